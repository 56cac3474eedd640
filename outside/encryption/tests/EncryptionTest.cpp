/*
 * Tests the field cipher. Enciphering keeps the length and changes the bytes, and deciphering
 * under the same key restores them. The same key always gives the same bytes, while a key
 * differing in one letter gives other bytes. Bad algorithm, key or data arguments are refused with
 * the matching code.
 */
#include "outside/encryption/Encryption.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(Encryption, RoundTripKeepsLengthAndHidesText)
{
    // Covers a single byte, a 16-byte text and non-ASCII bytes; each must keep its length and
    // differ from the plain text.
    for (const std::string plain : {"a", "secret", "exactly16chars!!", "\xE9t\xE9"}) {
        SCOPED_TRACE(plain);
        const auto data = Bytes(plain);
        std::vector<uint8_t> cipher;
        ASSERT_EQ(trellack::EncryptData(data.data(), static_cast<uint32_t>(data.size()), trellack::kDefaultKey,
                                        trellack::kAlgorithmStream, cipher),
                  trellack::ENC_OK);
        EXPECT_EQ(cipher.size(), data.size());
        EXPECT_NE(cipher, data);
        std::vector<uint8_t> back;
        ASSERT_EQ(trellack::DecryptData(cipher.data(), static_cast<uint32_t>(cipher.size()), trellack::kDefaultKey,
                                        trellack::kAlgorithmStream, back),
                  trellack::ENC_OK);
        EXPECT_EQ(back, data);
    }
}

TEST(Encryption, SameKeyGivesSameBytesAnotherKeyOthers)
{
    const auto data = Bytes("password");
    std::vector<uint8_t> first, second, other;
    // Literal 4 is kAlgorithmStream and 0 is ENC_OK; the keys differ only in their last letter.
    ASSERT_EQ(trellack::EncryptData(data.data(), 8, "ABCDEF", 4, first), 0);
    ASSERT_EQ(trellack::EncryptData(data.data(), 8, "ABCDEF", 4, second), 0);
    ASSERT_EQ(trellack::EncryptData(data.data(), 8, "ABCDEG", 4, other), 0);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    std::vector<uint8_t> wrong;
    // Deciphering succeeds under a wrong key but does not give back the plain text.
    ASSERT_EQ(trellack::DecryptData(first.data(), 8, "ABCDEG", 4, wrong), 0);
    EXPECT_NE(wrong, data);
}

TEST(Encryption, RefusesBadArguments)
{
    const auto data = Bytes("pw");
    // Starts non-empty so the first refusal can show that output is cleared.
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_EQ(trellack::EncryptData(data.data(), 2, "ABCDEF", 3, out), trellack::ENC_BAD_ALGORITHM);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(trellack::EncryptData(data.data(), 2, "", 4, out), trellack::ENC_BAD_ARGUMENT);
    EXPECT_EQ(trellack::EncryptData(data.data(), 2, nullptr, 4, out), trellack::ENC_BAD_ARGUMENT);
    EXPECT_EQ(trellack::DecryptData(nullptr, 2, "ABCDEF", 4, out), trellack::ENC_BAD_ARGUMENT);
    // Null data is accepted when the length is zero, and the output comes back empty.
    EXPECT_EQ(trellack::EncryptData(nullptr, 0, "ABCDEF", 4, out), trellack::ENC_OK);
    EXPECT_TRUE(out.empty());
}

}  // namespace
