/*
 * These tests turn a StatusIdRecord's raw bytes into six label and text lines with
 * EipDeviceDetailsLines. From byte 40, six 4-byte fields are read high byte first, and the two
 * version fields are shown as "major.minor". The product name is read as text from byte 64.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "networks/EipStatusDetails.h"

namespace {

TEST(EipStatusDetailsTest, IdentityFieldsHighByteFirstFromByte40)
{
    StatusIdRecord record;
    // Reading high byte first, 0x00 0x00 0x01 0x2C is 1 × 256 + 0x2C = 300, and 0x00 0x01 0x00
    // 0x00 is 65536.
    const uint8_t identity[] = {0x00, 0x00, 0x01, 0x2C,   // vendor 300
                                0x00, 0x00, 0x00, 0x0C,   // product type 12
                                0x00, 0x00, 0x00, 0x02,   // version 2.
                                0x00, 0x00, 0x00, 0x0B,   // .11
                                0xDE, 0xAD, 0xBE, 0xEF,   // serial
                                0x00, 0x01, 0x00, 0x00};  // product code 65536
    std::memcpy(record.bytes.data() + 40, identity, sizeof identity);
    // The seven bytes include the terminating zero that ends the name.
    std::memcpy(record.bytes.data() + 64, "CPU 24", 7);
    const auto lines = EipDeviceDetailsLines(record);
    ASSERT_EQ(lines.size(), 6u);
    const std::pair<const char*, const char*> expected[] = {
        {"Vendor ID :", "300"},      {"Product Type :", "12"},       {"Version Number :", "2.11"},
        {"Serial Number :", "3735928559"}, {"Product Code :", "65536"}, {"Product Name :", "CPU 24"},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].label, expected[i].first);
        EXPECT_EQ(lines[i].text, expected[i].second);
    }
}

TEST(EipStatusDetailsTest, ANameWithoutItsZeroEndsWithTheRecord)
{
    StatusIdRecord record;
    // With no zero byte after the 32 letters, the name still comes out as exactly those 32
    // letters.
    std::memset(record.bytes.data() + 64, 'A', 32);
    EXPECT_EQ(EipDeviceDetailsLines(record).back().text, std::string(32, 'A'));
}

}  // namespace
