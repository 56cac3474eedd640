/*
 * Checks S-record parsing, image assembly, firmware scrambling and the USB loader file helpers.
 * ReadSRecordImage joins parsed records into one image, and ScrambleFirmware turns that image into
 * the loader format. ConvertSRecordToUsbFirmware does both from file to file. ReferenceScramble
 * redoes the scrambling on bit strings, and one test undoes it with the inverse exponent to show
 * the output decodes back to the image. The other tests cover the scrambler key settings, the
 * firmware version and type readers, the choice of the newest firmware file, and project file name
 * rules.
 */
#include "app/project/UsbLoaderFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/tests/AppTestFixture.h"
#include "platform/base/File.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

class UsbLoaderFilesTest : public AppTest {
protected:
    // Writes text to a file under the test root and returns its path for the readers under test.
    std::string Write(const std::string& name, const std::string& text)
    {
        const fs::path path = m_root / name;
        WriteFile(path, text);
        return path.string();
    }
    static Bytes FileBytes(const std::string& path)
    {
        Bytes bytes;
        EXPECT_TRUE(plat::ReadWholeFile(path, bytes)) << path;
        return bytes;
    }
};

/// The scrambling written out bit by bit as text, apart from the code under test.
Bytes ReferenceScramble(const Bytes& image, const UsbScramblerKey& key)
{
    // Image bits go most significant first, so 0x01 becomes 00000001.
    std::string in;
    for (const uint8_t byte : image)
        for (int b = 7; b >= 0; --b)
            in += ((byte >> b) & 1) ? '1' : '0';
    // Pads with 1-bits to whole 14-bit blocks: 7 bytes are 56 bits, which is already 4 blocks.
    while (in.size() % 14 != 0)
        in += '1';
    std::string out;
    uint32_t chain = key.initialChain;
    for (size_t at = 0; at < in.size(); at += 14) {
        const uint32_t block = std::stoul(in.substr(at, 14), nullptr, 2);
        uint64_t value = 1;
        for (uint32_t k = 0; k < key.exponent; ++k)
            value = value * (((chain & 0x3FFF) ^ block) % key.modulus) % key.modulus;
        chain = static_cast<uint32_t>(value);
        for (int b = 14; b >= 0; --b)
            out += ((value >> b) & 1) ? '1' : '0';
    }
    // The 15-bit outputs are padded with 1-bits to whole 32-bit words: 4 blocks give 60 bits plus
    // four 1-bits.
    while (out.size() % 32 != 0)
        out += '1';
    // The stream is preceded by the image length in four big-endian bytes.
    Bytes bytes{static_cast<uint8_t>(image.size() >> 24), static_cast<uint8_t>(image.size() >> 16),
                static_cast<uint8_t>(image.size() >> 8), static_cast<uint8_t>(image.size())};
    for (size_t at = 0; at < out.size(); at += 8)
        bytes.push_back(static_cast<uint8_t>(std::stoul(out.substr(at, 8), nullptr, 2)));
    return bytes;
}

}  // namespace

TEST(SRecordParse, FieldsByType)
{
    struct Case {
        const char* line;
        char type;
        uint32_t address;
        Bytes data;
        bool cutShort;
    };
    // The digit after S picks the address width: two bytes for types 0, 1 and 9, three for 2 and
    // 8, four for 3 and 7. The count covers address, data and checksum, so S1 with count 07 holds
    // 7 - 2 - 1 = 4 data bytes. Hex is read without case and the checksum is not checked, as XX
    // shows. A line that does not start with S and a known type digit gives type ' '.
    const Case cases[] = {
        {"S1070010A1B2C3D4XX", '1', 0x0010, {0xA1, 0xB2, 0xC3, 0xD4}, false},
        {"s1070010a1b2c3d4ff", '1', 0x0010, {0xA1, 0xB2, 0xC3, 0xD4}, false},
        {"S2060123450102FF", '2', 0x012345, {0x01, 0x02}, false},
        {"S3060000100099FF", '3', 0x00001000, {0x99}, false},
        {"S00600004844521B", '0', 0x0000, {0x48, 0x44, 0x52}, false},
        {"S9030100FB", '9', 0x0100, {}, false},
        {"S804123456FF", '8', 0x123456, {}, false},
        {"S70500002000DA", '7', 0x00002000, {}, false},
        {"S1030010EC", '1', 0x0010, {}, false},      // count covers only address and checksum
        {"S1070010A1B2", '1', 0x0010, {0xA1, 0xB2}, true},  // the count runs past the line
        {"S10", '1', 0, {}, true},
        {"S5030001FB", '5', 0, {}, false},            // an ignored type
        {"X1070010A1B2C3D4FF", ' ', 0, {}, false},
        {"SX070010A1B2C3D4FF", ' ', 0, {}, false},
        {"", ' ', 0, {}, false},
        {"S1070010G1B2C3D4FF", '1', 0x0010, {0x01, 0xB2, 0xC3, 0xD4}, false},  // a non-digit counts as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const SRecord record = ParseSRecord(c.line);
        EXPECT_EQ(record.type, c.type);
        EXPECT_EQ(record.address, c.address);
        EXPECT_EQ(record.data, c.data);
        EXPECT_EQ(record.cutShort, c.cutShort);
    }
}

TEST_F(UsbLoaderFilesTest, RecordsOutOfOrderAndOverlappingGiveTheSortedImageWithZeroGaps)
{
    // Data lands at 0100 AA, 0101 BB and 0104 CC. The gap at 0102 and 0103 comes out as zero, and
    // the S9 record gives the execution address and sets flags to 1.
    const std::string sorted = Write("sorted.hex_plc",
                                     "S0030000FC\r\n"
                                     "S1050100AABBFF\r\n"
                                     "S1040104CCFF\r\n"
                                     "S9030100FB\r\n");
    // The same bytes, the later record of 0101 overwriting what the first put there.
    const std::string shuffled = Write("shuffled.hex_plc",
                                       "S1040104CCFF\n"
                                       "S1050100AA11FF\n"
                                       "junk line\n"
                                       "S1040101BBFF\n"
                                       "S9030100FB\n");
    for (const std::string& path : {sorted, shuffled}) {
        SCOPED_TRACE(path);
        const auto image = ReadSRecordImage(path, 0);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->lowestAddress, 0x0100);
        EXPECT_EQ(image->image, (Bytes{0xAA, 0xBB, 0x00, 0x00, 0xCC}));
        EXPECT_EQ(image->executionAddress, 0x0100u);
        EXPECT_EQ(image->flags, 1u);
    }
}

TEST_F(UsbLoaderFilesTest, FilesThatGiveNoImageAreRefused)
{
    EXPECT_FALSE(ReadSRecordImage((m_root / "missing.hex_plc").string(), 0));
    EXPECT_FALSE(ReadSRecordImage(Write("none.hex_plc", "S0030000FC\nS9030000FC\n"), 0)) << "no data record";
    EXPECT_FALSE(ReadSRecordImage(Write("cut.hex_plc", "S1060100AABBFF\nS1090200AABB\n"), 0)) << "a record cut short";
    // Records at 00000000 and FFFFFF00 would need an image of about 4 GB, which is refused.
    EXPECT_FALSE(ReadSRecordImage(Write("wide.hex_plc", "S30600000000AAFF\nS306FFFFFF00BBFF\n"), 0))
        << "an image of 4 GB";
    // A file without an end record still gives an image, but flags stays 0.
    const auto noEnd = ReadSRecordImage(Write("noend.hex_plc", "S1040000AAFF\n"), 0);
    ASSERT_TRUE(noEnd);
    EXPECT_EQ(noEnd->flags, 0u);
}

TEST(UsbScrambler, ModPow)
{
    EXPECT_EQ(ModPow(7, 0, 32749), 1u);
    EXPECT_EQ(ModPow(2, 10, 32749), 1024u);
    EXPECT_EQ(ModPow(3, 5, 7), 5u);  // 243 = 34 * 7 + 5
    // The base is reduced modulo 32749 before use: 40000 becomes 7251.
    EXPECT_EQ(ModPow(40000, 1, 32749), 40000u - 32749u) << "the base is reduced first";
    // Thirteen plain multiplications, each reduced, serve as a check on the fast result.
    uint64_t slow = 1;
    for (int k = 0; k < 13; ++k)
        slow = slow * 16383 % 32749;
    EXPECT_EQ(ModPow(16383, 13, 32749), slow);
}

TEST(UsbScrambler, SevenBytesGiveFourBlocksInTwoWordsEndingInOnes)
{
    const UsbScramblerKey key;
    const Bytes image{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD};
    const Bytes out = ScrambleFirmware(image, key);
    ASSERT_EQ(out.size(), 4u + 8u);
    EXPECT_EQ(out, ReferenceScramble(image, key));
    // The prefix is the image length in big-endian order: 7.
    EXPECT_EQ((Bytes{out[0], out[1], out[2], out[3]}), (Bytes{0, 0, 0, 7}));
    EXPECT_EQ(out.back() & 0x0F, 0x0F) << "60 stream bits, then four 1-bits";

    // The first block by hand: bits 00000100100011 of 01 23.
    const uint32_t first = ModPow((key.initialChain & 0x3FFF) ^ 0x0123 >> 2, key.exponent, key.modulus);
    // The first 15 output bits are all of out[4] and the top seven bits of out[5]. On the input
    // side, 0x0123 >> 2 is the first 14 image bits.
    EXPECT_EQ(static_cast<uint32_t>(out[4] << 7 | out[5] >> 1), first);
}

TEST(UsbScrambler, AnImageNotAMultipleOf14BitsIsPaddedWithOnesAndCanBeUndone)
{
    const UsbScramblerKey key;
    // The decoding exponent of the device's loader: the inverse modulo modulus - 1.
    uint32_t decode = 1;
    // Looks for the smallest d with d * exponent equal to 1 modulo modulus - 1.
    while ((uint64_t{decode} * key.exponent) % (key.modulus - 1) != 1)
        ++decode;
    // 1, 3 and 5 bytes give 8, 24 and 40 bits. These are padded to 14, 28 and 42 with 6, 4 and 2
    // one-bits.
    for (const Bytes& image : {Bytes{0xFF}, Bytes{0x00, 0x00, 0x00}, Bytes{0x5A, 0xC3, 0x00, 0x7E, 0x81}}) {
        const Bytes out = ScrambleFirmware(image, key);
        EXPECT_EQ(out, ReferenceScramble(image, key));
        std::string bits;
        for (size_t k = 4; k < out.size(); ++k)
            for (int b = 7; b >= 0; --b)
                bits += ((out[k] >> b) & 1) ? '1' : '0';
        std::string plain;
        uint32_t chain = key.initialChain;
        const size_t blocks = (image.size() * 8 + 13) / 14;
        for (size_t n = 0; n < blocks; ++n) {
            // Each 15-bit value is decoded and then XORed with the low 14 bits of the previous
            // encoded value, because the chain follows the output and not the plain block.
            const uint32_t value = std::stoul(bits.substr(15 * n, 15), nullptr, 2);
            const uint32_t block = ModPow(value, decode, key.modulus) ^ (chain & 0x3FFF);
            chain = value;
            for (int b = 13; b >= 0; --b)
                plain += ((block >> b) & 1) ? '1' : '0';
        }
        std::string expected;
        for (const uint8_t byte : image)
            for (int b = 7; b >= 0; --b)
                expected += ((byte >> b) & 1) ? '1' : '0';
        EXPECT_EQ(plain.substr(0, expected.size()), expected);
        // Everything after the image bits must be the 1-bit padding.
        EXPECT_EQ(plain.substr(expected.size()), std::string(plain.size() - expected.size(), '1'));
    }
}

TEST_F(UsbLoaderFilesTest, ConvertingAnSRecordFileWritesTheScrambledImage)
{
    const std::string input = Write("fw.hex_plc",
                                    "S0030000FC\n"
                                    "S1050000DEADFF\n"
                                    "S1040004BEFF\n"
                                    "S9030000FC\n");
    const std::string output = (m_root / "out" / kUsbFirmwareFileName).string();
    fs::create_directories(m_root / "out");
    // 0 means the file was written; -1 comes back for a missing input or an output folder that
    // does not exist.
    ASSERT_EQ(ConvertSRecordToUsbFirmware(output, input), 0);
    // Addresses 0002 and 0003 have no record and come out as zero between AD and BE.
    EXPECT_EQ(FileBytes(output), ReferenceScramble({0xDE, 0xAD, 0x00, 0x00, 0xBE}, UsbScramblerKey{}));
    EXPECT_EQ(ConvertSRecordToUsbFirmware(output, (m_root / "missing").string()), -1);
    EXPECT_EQ(ConvertSRecordToUsbFirmware((m_root / "no" / "such" / "x.mme").string(), input), -1);
}

TEST_F(UsbLoaderFilesTest, TheScramblerKeyComesFromTheSettingsWhenItIsValid)
{
    // With nothing in the settings the default key is used.
    EXPECT_EQ(UsbScramblerKeyFromSettings().modulus, UsbScramblerKey{}.modulus);
    m_app->Profile().WriteProfileInt("USB Firmware", "Initial Chaining Value", 0x0101);
    m_app->Profile().WriteProfileInt("USB Firmware", "Exponent", 7);
    m_app->Profile().WriteProfileInt("USB Firmware", "Modulus", 20011);
    const UsbScramblerKey set = UsbScramblerKeyFromSettings();
    EXPECT_EQ(set.initialChain, 0x0101u);
    EXPECT_EQ(set.exponent, 7u);
    EXPECT_EQ(set.modulus, 20011u);
    m_app->Profile().WriteProfileInt("USB Firmware", "Modulus", 100);
    // A modulus below 2^14 is not taken, and the default modulus comes back.
    EXPECT_EQ(UsbScramblerKeyFromSettings().modulus, UsbScramblerKey{}.modulus) << "a modulus below 2^14";
}

TEST_F(UsbLoaderFilesTest, FirmwareHeaderReadersAndTheNewestFile)
{
    // Data bytes 8 and 9 the revision, 11 the type.
    const auto header = [](char type, const char* revision) {
        // Builds an S2 or S3 record whose count, 0x10 or 0x11, covers the address, 12 data bytes
        // and the checksum. The data is eight zero bytes, the two revision bytes, a zero, then the
        // type byte, followed by a checksum that is not checked.
        const std::string address(type == '2' ? 6 : 8, '0');
        return std::string("S") + type + (type == '2' ? "10" : "11") + address + std::string(16, '0') + revision +
               "006AFF\n";
    };
    const std::string older = Write("fw/old.hex_plc", "S0030000FC\n" + header('2', "4102"));
    const std::string newer = Write("fw/new.hex_plc", header('3', "4203"));
    Write("fw/nohead.hex_plc", "S1040000AAFF\n");
    Write("fw/other.txt", header('3', "5A09"));
    uint8_t letter = 0;
    uint8_t number = 0;
    // Revision 4102 gives letter 'A' and number 2, written as A.2.
    EXPECT_EQ(ReadFirmwareFileVersion(older, &letter, &number), "A.2");
    EXPECT_EQ(letter, 'A');
    EXPECT_EQ(number, 2);
    EXPECT_EQ(ReadFirmwareFileVersion(newer), "B.3");
    EXPECT_EQ(ReadFirmwareType(older), 'j');
    // A file without the header record gives an empty version and type 0.
    EXPECT_EQ(ReadFirmwareFileVersion((m_root / "fw/nohead.hex_plc").string()), "");
    EXPECT_EQ(ReadFirmwareType((m_root / "fw/nohead.hex_plc").string()), 0);
    // other.txt carries a higher revision yet is not chosen, so only the .hex_plc files compete. A
    // folder that does not exist gives an empty path.
    EXPECT_EQ(FindNewestFirmwareFile((m_root / "fw").string()), newer);
    EXPECT_EQ(FindNewestFirmwareFile((m_root / "none").string()), "");
}

TEST(UsbProjectFileName, Rules)
{
    // 0 means valid. The .plc extension matches without regard to case, and spaces around the name
    // are accepted. The characters ; | [ ] and a path separator are refused. A name of spaces only
    // fails on its extension rather than as empty.
    const std::pair<const char*, uint32_t> cases[] = {
        {"", IDS_EMPTY_FILE_NAME},
        {"kyx.plc", 0},
        {"KYX.PLC", 0},
        {"kyx.plc ", 0},
        {"  line 2.plc", 0},
        {"a;b.plc", IDS_INVALID_FILE_NAME_CHARACTERS},
        {"a|b.plc", IDS_INVALID_FILE_NAME_CHARACTERS},
        {"a[1].plc", IDS_INVALID_FILE_NAME_CHARACTERS},
        {"dir/kyx.plc", IDS_INVALID_FILE_NAME_CHARACTERS},
        {"kyx", IDS_INVALID_FILE_EXTENSION},
        {"kyx.plc.bak", IDS_INVALID_FILE_EXTENSION},
        {"kyx.pl", IDS_INVALID_FILE_EXTENSION},
        {"   ", IDS_INVALID_FILE_EXTENSION},
    };
    for (const auto& [name, id] : cases)
        EXPECT_EQ(ValidateUsbProjectFileName(name), id) << '"' << name << '"';
}
