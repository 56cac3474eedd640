/*
 * Checks CLsbMsb, a 16-bit value stored with a chosen byte order, and CLsbMsbFourBytes, a 32-bit
 * value stored least significant byte first. The tests cover the value accessors, writing and
 * reading through plat::MemoryFile, storing to and loading from buffers, and the static one-line
 * ReadValue/WriteValue helpers. They also cover the edge cases: short reads, null files and
 * streams that refuse part of a write.
 */
#include "tags/LsbMsb.h"

#include "platform/base/File.h"
#include "platform/base/testing/FailingStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(LsbMsbTest, WritesAndReadsBothByteOrders)
{
    struct Case {
        uint8_t order;
        Bytes stored;
    };
    const Case cases[] = {
        {CLsbMsb::LowByteFirst, {0x34, 0x12}},
        {CLsbMsb::HighByteFirst, {0x12, 0x34}},
        {7, {0x34, 0x12}},  // any nonzero flag is low byte first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.order));
        CLsbMsb field(c.order);
        // SetValue returns the value it stored.
        EXPECT_EQ(field.SetValue(0x1234), 0x1234);
        EXPECT_EQ(field.GetValue(), 0x1234);
        EXPECT_EQ(field.GetSwappedValue(), 0x3412);
        EXPECT_EQ(field.GetLowByte(), 0x34);
        EXPECT_EQ(field.GetHighByte(), 0x12);

        plat::MemoryFile file;
        EXPECT_EQ(field.WriteToFile(&file), 2);
        EXPECT_EQ(file.Bytes(), c.stored);

        // The write leaves the position at the end, so the file is rewound before it is read back.
        ASSERT_TRUE(file.Seek(0));
        CLsbMsb back(c.order);
        EXPECT_EQ(back.ReadFromFile(&file), 2);
        EXPECT_EQ(back.GetValue(), 0x1234);

        uint8_t buffer[2] = {};
        // StoreTo writes exactly two bytes in the field's order, the same bytes WriteToFile
        // produces.
        field.StoreTo(buffer);
        EXPECT_EQ(Bytes(buffer, buffer + 2), c.stored);
        CLsbMsb loaded(c.order);
        loaded.LoadFrom(c.stored);
        EXPECT_EQ(loaded.GetValue(), 0x1234);
    }
}

TEST(LsbMsbTest, SameBytesReadInTheOtherOrderSwap)
{
    plat::MemoryFile file(Bytes{0x34, 0x12});
    CLsbMsb highFirst(CLsbMsb::HighByteFirst);
    EXPECT_EQ(highFirst.ReadFromFile(&file), 2);
    // The same two bytes read high byte first give the swapped value: 0x34 0x12 becomes 0x3412.
    EXPECT_EQ(highFirst.GetValue(), 0x3412);
}

TEST(LsbMsbTest, SetValueKeepsLowSixteenBits)
{
    CLsbMsb field;
    // Only the low 16 bits are kept: 0x12345 becomes 0x2345, and -1 becomes 65535, which the
    // signed view reads back as -1.
    field.SetValue(0x12345);
    EXPECT_EQ(field.GetValue(), 0x2345);
    field.SetValue(-1);
    EXPECT_EQ(field.GetValue(), 65535);
    EXPECT_EQ(field.GetSignedValue(), -1);
    field.SetValue(-32768);
    EXPECT_EQ(field.GetSignedValue(), -32768);
}

TEST(LsbMsbTest, ShortReadReportsTheBytesRead)
{
    struct Case {
        uint8_t order;
        Bytes present;
        int result;
        uint16_t value;
    };
    const Case cases[] = {
        {CLsbMsb::LowByteFirst, {}, 0, 0},
        {CLsbMsb::LowByteFirst, {0xAB}, 1, 0x00AB},   // the byte becomes the low byte
        {CLsbMsb::HighByteFirst, {0xAB}, 1, 0xAB00},  // ... or the high byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.present.size());
        plat::MemoryFile file(c.present);
        // The starting value 0x7777 does not survive. The bytes not read become 0, and the byte
        // that was read is placed as the chosen order says. Read on the same short input returns
        // false.
        CLsbMsb field(c.order, 0x7777);
        EXPECT_EQ(field.ReadFromFile(&file), c.result);
        EXPECT_EQ(field.GetValue(), c.value);
        EXPECT_EQ(file.LastError(), plat::FileError::ShortRead);
        EXPECT_FALSE(CLsbMsb(c.order).Read(file));
    }
}

TEST(LsbMsbTest, NullFileTouchesNothing)
{
    CLsbMsb field(CLsbMsb::LowByteFirst, 0x1234);
    EXPECT_EQ(field.WriteToFile(nullptr), 0);
    EXPECT_EQ(field.ReadFromFile(nullptr), 0);
    // A null file makes the 16-bit field report 0 and clear its value.
    EXPECT_EQ(field.GetValue(), 0);

    CLsbMsbFourBytes four(0x11223344);
    EXPECT_EQ(four.WriteToFile(nullptr), 0);
    EXPECT_EQ(four.ReadFromFile(nullptr), 0);
    // The four-byte field, unlike the 16-bit one, keeps its value after a null read.
    EXPECT_EQ(four.GetValue(), 0x11223344u);
}

TEST(LsbMsbTest, RefusedWriteIsReported)
{
    // The stream accepts one byte here. Writing high byte first puts only 0x12 out, and the call
    // returns 1.
    plat::testkit::FailingStream stream({}, plat::testkit::FailingStream::kNever, 1);
    EXPECT_EQ(CLsbMsb(CLsbMsb::HighByteFirst, 0x1234).WriteToFile(&stream), 1);
    EXPECT_EQ(stream.Bytes(), Bytes{0x12});

    plat::testkit::FailingStream four({}, plat::testkit::FailingStream::kNever, 3);
    EXPECT_EQ(CLsbMsbFourBytes(0x11223344).WriteToFile(&four), 3);
    // The stream takes only 3 bytes in all, so it has no room left and the static helper reports a
    // later write as failed.
    EXPECT_FALSE(CLsbMsbFourBytes::WriteValue(four, 1));
}

TEST(LsbMsbFourBytesTest, LeastSignificantByteFirst)
{
    CLsbMsbFourBytes field;
    EXPECT_EQ(field.GetValue(), 0u);
    field.SetValue(0x11223344);
    EXPECT_EQ(field.GetValue(), 0x11223344u);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(field.GetByte(k), Bytes({0x44, 0x33, 0x22, 0x11})[k]);

    plat::MemoryFile file;
    EXPECT_EQ(field.WriteToFile(&file), 4);
    EXPECT_EQ(file.Bytes(), (Bytes{0x44, 0x33, 0x22, 0x11}));

    ASSERT_TRUE(file.Seek(0));
    uint32_t value = 0;
    EXPECT_TRUE(CLsbMsbFourBytes::ReadValue(file, value));
    EXPECT_EQ(value, 0x11223344u);

    CLsbMsbFourBytes negative(0xFFFFFFFE);
    // The signed view of 0xFFFFFFFE is -2.
    EXPECT_EQ(negative.GetSignedValue(), -2);
}

TEST(LsbMsbFourBytesTest, ShortReadKeepsTheBytesNotRead)
{
    plat::MemoryFile file(Bytes{0xAA, 0xBB});
    CLsbMsbFourBytes field(0x11223344);
    EXPECT_EQ(field.ReadFromFile(&file), 2);
    // Unlike the 16-bit field, a short read here replaces only the bytes it got, the low two. The
    // high bytes 0x1122 stay.
    EXPECT_EQ(field.GetValue(), 0x1122BBAAu);
    EXPECT_EQ(file.LastError(), plat::FileError::ShortRead);
}

TEST(LsbMsbTest, OneLineFormsRoundTrip)
{
    plat::MemoryFile file;
    ASSERT_TRUE(CLsbMsb::WriteValue(file, 0xBEEF));
    ASSERT_TRUE(CLsbMsb::WriteValue(file, 0xBEEF, CLsbMsb::HighByteFirst));
    ASSERT_TRUE(CLsbMsbFourBytes::WriteValue(file, 0xCAFEF00D));
    // Eight bytes: BEEF low first, BEEF high first, then CAFEF00D least significant first.
    EXPECT_EQ(file.Bytes(), (Bytes{0xEF, 0xBE, 0xBE, 0xEF, 0x0D, 0xF0, 0xFE, 0xCA}));

    ASSERT_TRUE(file.Seek(0));
    uint16_t low = 0;
    uint16_t high = 0;
    uint32_t four = 0;
    EXPECT_TRUE(CLsbMsb::ReadValue(file, low));
    EXPECT_TRUE(CLsbMsb::ReadValue(file, high, CLsbMsb::HighByteFirst));
    EXPECT_TRUE(CLsbMsbFourBytes::ReadValue(file, four));
    EXPECT_EQ(low, 0xBEEF);
    EXPECT_EQ(high, 0xBEEF);
    EXPECT_EQ(four, 0xCAFEF00Du);
    // Reading at the end of the file returns false.
    EXPECT_FALSE(CLsbMsb::ReadValue(file, low));
}

}  // namespace
