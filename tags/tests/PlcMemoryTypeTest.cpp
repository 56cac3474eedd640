/*
 * Checks the PLC memory-type table and CPlcMemoryImage, which keeps one byte buffer per memory
 * type. Values are written either through a four-byte address (type code, word number high byte
 * first, bit number) or by byte offset and type code, and the tests pin the byte order each data
 * type lands in. The image is saved as a run of sections, each a code byte, a length stored low
 * byte first and the raw bytes, and loaded back. The project-level helpers put that .mem file
 * beside the project file. The fixture allocates a fresh image for each test, while the round-trip
 * tests use the shared image returned by PlcMemoryImage().
 */
#include "tags/PlcMemoryType.h"

#include "platform/base/File.h"
#include "platform/base/testing/FailingStream.h"
#include "platform/base/testing/TempDir.h"
#include "tags/DataTypes.h"

#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>

namespace {

using Bytes = std::vector<uint8_t>;

// Codes are not contiguous: 8 to 16 are absent, and XR and #R take 17 and 18, so from XR on the
// table index and the code differ. Code 9 maps to index 0 yet is reported as no memory type, so
// the index alone cannot tell whether a code is valid.
TEST(PlcMemoryTypeTest, TableRows)
{
    struct Row {
        const char* name;
        uint8_t code;
        uint32_t byteSize;
        bool discrete;
        uint8_t input;
    };
    // One entry per table row, in table order. The loop indexes it up to kPlcMemoryTypeCount, so
    // both must have the same length.
    const Row rows[] = {
        {"I", 0, 256, true, 1},     {"O", 1, 256, true, 0},   {"S", 2, 4096, true, 0},   {"IR", 3, 256, false, 1},
        {"OR", 4, 256, false, 0},   {"R", 5, 32768, false, 0}, {"SD", 6, 128, true, 0},   {"SR", 7, 128, false, 0},
        {"XR", 17, 128, false, 0},  {"#R", 18, 128, false, 0},
    };
    for (int i = 0; i < kPlcMemoryTypeCount; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(g_PlcMemoryTypes[static_cast<size_t>(i)].name, row.name);
        EXPECT_EQ(g_PlcMemoryTypes[static_cast<size_t>(i)].firstAddress, 1);
        EXPECT_EQ(g_PlcMemoryTypes[static_cast<size_t>(i)].inputFlag, row.input);
        EXPECT_EQ(GetPlcMemoryTypeIndex(row.code), i);
        EXPECT_EQ(GetPlcMemoryTypeByteSize(row.code), row.byteSize);
        EXPECT_EQ(IsPlcMemoryTypeDiscrete(row.code), row.discrete);
        EXPECT_TRUE(IsPlcMemoryTypeCode(row.code));
    }
    EXPECT_EQ(GetPlcMemoryTypeIndex(9), 0);
    EXPECT_FALSE(IsPlcMemoryTypeCode(9));
}

class PlcMemoryImageTest : public ::testing::Test {
protected:
    // Each test starts from newly allocated buffers, which the tests expect to read as zero
    // without a Clear.
    void SetUp() override { m_image.Alloc(); }

    // Maps a memory-type code to its table index, so tests can name buffers by code rather than by
    // position.
    const Bytes& Buffer(uint8_t code) const { return m_image.Buffer(GetPlcMemoryTypeIndex(code)); }
    // Copies count bytes starting at a byte offset. Nothing checks the range, so the slice must
    // lie inside the buffer.
    Bytes Slice(uint8_t code, size_t offset, size_t count) const
    {
        const Bytes& buffer = Buffer(code);
        return Bytes(buffer.begin() + static_cast<std::ptrdiff_t>(offset),
                     buffer.begin() + static_cast<std::ptrdiff_t>(offset + count));
    }
    // Builds the four-byte address that SetValueAtAddress reads: the code, the word number high
    // byte first, then a bit number. Whole-word writes here use the default 255. For example, word
    // 10 of R gives {5, 0, 10, 255}.
    static std::array<uint8_t, 4> Address(uint8_t code, uint16_t word, uint8_t bit = 255)
    {
        return {code, static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF), bit};
    }

    CPlcMemoryImage m_image;
};

TEST_F(PlcMemoryImageTest, ValueLayoutsAtAddresses)
{
    struct Case {
        uint32_t dataType;
        ValueImage value;
        Bytes stored;
    };
    // Word 10 is byte offset 20. A 32-bit integer given as the little-endian bytes of 0x11223344
    // is stored low word first, each word high byte first (33 44 11 22). A float is stored fully
    // big-endian (11 22 33 44). A discrete value without a bit number fills a whole 16-bit word.
    const Case cases[] = {
        {UNSIGNED_INT_32, {0x44, 0x33, 0x22, 0x11}, {0x33, 0x44, 0x11, 0x22}},
        {FLOATING_PT_32, {0x44, 0x33, 0x22, 0x11}, {0x11, 0x22, 0x33, 0x44}},
        {SIGNED_INT_16, {0x34, 0x12, 0, 0}, {0x12, 0x34, 0, 0}},
        {UNSIGNED_INT_8, {0xAB, 0, 0, 0}, {0xAB, 0, 0, 0}},
        {DISCRETE, {1, 0, 0, 0}, {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataType);
        // Cleared between cases so that bytes left by the previous layout cannot hide a shorter
        // write.
        m_image.Clear(false);
        const auto address = Address(PLC_MEMORY_R, 10);
        m_image.SetValueAtAddress(address.data(), c.value, c.dataType, "", 0);
        EXPECT_EQ(Slice(PLC_MEMORY_R, 20, 4), c.stored);
    }
}

TEST_F(PlcMemoryImageTest, DiscreteBitsOfAWord)
{
    // Word 3 covers bytes 6 and 7. Bits 8-15 live in the first byte, so bit 9 is 0x02 at byte 6
    // and bit 2 is 0x04 at byte 7.
    const auto bit9 = Address(PLC_MEMORY_SR, 3, 9);
    m_image.SetValueAtAddress(bit9.data(), {1, 0, 0, 0}, DISCRETE, "", 0);
    EXPECT_EQ(Buffer(PLC_MEMORY_SR)[6], 0x02);
    const auto bit2 = Address(PLC_MEMORY_SR, 3, 2);
    m_image.SetValueAtAddress(bit2.data(), {1, 0, 0, 0}, DISCRETE, "", 0);
    EXPECT_EQ(Buffer(PLC_MEMORY_SR)[7], 0x04);
    // Clearing one bit must leave the other bit of the same word set.
    m_image.SetValueAtAddress(bit9.data(), {0, 0, 0, 0}, DISCRETE, "", 0);
    EXPECT_EQ(Slice(PLC_MEMORY_SR, 6, 2), (Bytes{0x00, 0x04}));
}

TEST_F(PlcMemoryImageTest, StringsArePaddedToTheCharacterCount)
{
    const auto address = Address(PLC_MEMORY_R, 1);
    // The UTF-8 text is stored one byte per character, so the two-byte é becomes the single byte
    // 0xE9. The count therefore counts characters, not UTF-8 bytes.
    m_image.SetValueAtAddress(address.data(), {}, ASCII_STRING, "AB\xC3\xA9", 5);  // "ABé"
    EXPECT_EQ(Slice(PLC_MEMORY_R, 2, 6), (Bytes{'A', 'B', 0xE9, 0, 0, 0}));
    // Text longer than the count is cut to it, so three characters keep only LON.
    m_image.SetValueAtAddress(address.data(), {}, ASCII_STRING, "LONGER TEXT", 3);
    EXPECT_EQ(Slice(PLC_MEMORY_R, 2, 6), (Bytes{'L', 'O', 'N', 0, 0, 0}));
}

TEST_F(PlcMemoryImageTest, WritesThatWouldPassTheBufferDoNothing)
{
    // SD holds 128 bytes. A 32-bit value at bytes 126-129 would run past the end, so it is dropped
    // whole rather than written in part, while a 16-bit value still fits.
    const auto last = Address(PLC_MEMORY_SD, 63);  // bytes 126-127 of 128
    m_image.SetValueAtAddress(last.data(), {1, 2, 3, 4}, UNSIGNED_INT_32, "", 0);
    EXPECT_EQ(Slice(PLC_MEMORY_SD, 124, 4), (Bytes{0, 0, 0, 0}));
    m_image.SetValueAtAddress(last.data(), {1, 2, 0, 0}, UNSIGNED_INT_16, "", 0);
    // The 16-bit input 0x0201 lands high byte first.
    EXPECT_EQ(Slice(PLC_MEMORY_SD, 126, 2), (Bytes{2, 1}));

    // A null address and the unknown code 9 are both ignored. Code 9 must not fall through to
    // index 0.
    m_image.SetValueAtAddress(nullptr, {1, 0, 0, 0}, DISCRETE, "", 0);
    const auto unknown = Address(9, 0);
    m_image.SetValueAtAddress(unknown.data(), {0xFF, 0, 0, 0}, UNSIGNED_INT_8, "", 0);
    EXPECT_EQ(Buffer(PLC_MEMORY_I)[0], 0);  // an unknown memory type is not taken for I

    // The offset forms apply the same bound, since a 16-bit value at byte 127 would need byte 128.
    m_image.SetValue(0x1234, 127, UNSIGNED_INT_16, PLC_MEMORY_SD);
    EXPECT_EQ(Buffer(PLC_MEMORY_SD)[127], 1);  // unchanged
    int32_t value = 99;
    // A refused read still writes 0 to the output rather than leaving the 99 in place.
    m_image.GetValue(&value, 127, UNSIGNED_INT_16, PLC_MEMORY_SD);
    EXPECT_EQ(value, 0);
}

TEST_F(PlcMemoryImageTest, SetAndGetValueByOffset)
{
    struct Case {
        uint32_t dataType;
        int32_t value;
        Bytes stored;
    };
    // Offsets here are bytes, not words. BCD stores decimal digits as nibbles, so 1234 becomes 12
    // 34. The 32-bit forms store the low word first, so -2 (0xFFFFFFFE) is FF FE FF FF and
    // 12345678 in BCD is 56 78 12 34.
    const Case cases[] = {
        {DISCRETE, 1, {0, 1, 0, 0}},
        {SIGNED_INT_16, -2, {0xFF, 0xFE, 0, 0}},
        {UNSIGNED_INT_16, 0x1234, {0x12, 0x34, 0, 0}},
        {BCD_INT_16, 1234, {0x12, 0x34, 0, 0}},
        {SIGNED_INT_32, -2, {0xFF, 0xFE, 0xFF, 0xFF}},
        {UNSIGNED_INT_32, 0x11223344, {0x33, 0x44, 0x11, 0x22}},
        {BCD_INT_32, 12345678, {0x56, 0x78, 0x12, 0x34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataType);
        m_image.Clear(false);
        m_image.SetValue(c.value, 40, c.dataType, PLC_MEMORY_R);
        EXPECT_EQ(Slice(PLC_MEMORY_R, 40, 4), c.stored);
        int32_t back = 0;
        m_image.GetValue(&back, 40, c.dataType, PLC_MEMORY_R);
        EXPECT_EQ(back, c.value);
    }
    m_image.Clear(false);
    // Unlike the address form, the offset form neither writes nor reads floats: the buffer stays
    // zero and the output is set to 0.
    m_image.SetValue(std::bit_cast<int32_t>(1.5f), 40, FLOATING_PT_32, PLC_MEMORY_R);
    EXPECT_EQ(Slice(PLC_MEMORY_R, 40, 4), (Bytes{0, 0, 0, 0}));  // floats are not written by offset
    int32_t back = 5;
    m_image.GetValue(&back, 40, FLOATING_PT_32, PLC_MEMORY_R);
    EXPECT_EQ(back, 0);
}

TEST_F(PlcMemoryImageTest, SavesTheFullFileInTableOrder)
{
    plat::MemoryFile file;
    ASSERT_TRUE(m_image.Save(file));
    const Bytes& bytes = file.Bytes();
    // The size is the sum of the ten buffers, 256 x 4 + 4096 + 32768 + 128 x 4 = 38400 bytes, plus
    // a three-byte header for each section.
    ASSERT_EQ(bytes.size(), 38430u);
    size_t position = 0;
    for (const auto& row : g_PlcMemoryTypes) {
        SCOPED_TRACE(row.name);
        // Each header is the code followed by the byte length, low byte first. R's 32768 bytes
        // still fit the 16-bit field.
        const uint32_t length = row.sizeInWords * 2u;
        EXPECT_EQ(bytes[position], row.code);
        EXPECT_EQ(bytes[position + 1], length & 0xFF);
        EXPECT_EQ(bytes[position + 2], length >> 8);
        position += 3 + length;
    }
    EXPECT_EQ(position, bytes.size());
}

TEST_F(PlcMemoryImageTest, RefusedWriteIsReported)
{
    // A stream that refuses writes must make Save return false rather than report the file as
    // saved.
    plat::testkit::FailingStream stream({}, plat::testkit::FailingStream::kNever, 1000);
    EXPECT_FALSE(m_image.Save(stream));
}

TEST_F(PlcMemoryImageTest, RoundTripThroughTheMemFile)
{
    plat::testkit::TempDir folder;
    // The .mem file is expected beside the project file with the extension replaced, so
    // Machine.qvt gives Machine.mem.
    const std::string project = (folder.Path() / "Machine.qvt").string();

    // This test uses the shared image because SavePlcMemoryImage and LoadPlcMemoryImage work on
    // it, not on the fixture's image.
    CPlcMemoryImage& image = PlcMemoryImage();
    image.Alloc();
    const auto r10 = Address(PLC_MEMORY_R, 10);
    const auto hashR = Address(PLC_MEMORY_HASH_R, 63);
    image.SetValueAtAddress(r10.data(), {0x44, 0x33, 0x22, 0x11}, UNSIGNED_INT_32, "", 0);
    image.SetValueAtAddress(hashR.data(), {0x34, 0x12, 0, 0}, UNSIGNED_INT_16, "", 0);
    std::string error;
    ASSERT_TRUE(SavePlcMemoryImage(project, &error)) << error;

    const auto fileName = folder.Path() / "Machine.mem";
    ASSERT_EQ(std::filesystem::file_size(fileName), 38430u);
    // Zeroed but kept allocated, so the load has to restore both values.
    image.Clear(false);
    ASSERT_TRUE(LoadPlcMemoryImage(project));
    // Buffer 5 is R and buffer 9 is #R. Word 63 of #R is bytes 126-127.
    EXPECT_EQ(Bytes(image.Buffer(5).begin() + 20, image.Buffer(5).begin() + 24), (Bytes{0x33, 0x44, 0x11, 0x22}));
    EXPECT_EQ(image.Buffer(9)[126], 0x12);
    EXPECT_EQ(image.Buffer(9)[127], 0x34);

    // Without a path the current project's is taken.
    SetPlcMemoryImageProjectPathSource([&] { return project; });
    image.Clear(false);
    EXPECT_TRUE(LoadPlcMemoryImage(""));
    EXPECT_EQ(image.Buffer(9)[127], 0x34);
    SetPlcMemoryImageProjectPathSource(nullptr);
    EXPECT_FALSE(SavePlcMemoryImage("", &error));
    EXPECT_FALSE(error.empty());

    // A file that cannot be opened leaves the image zero.
    EXPECT_FALSE(LoadPlcMemoryImage((folder.Path() / "Missing.qvt").string()));
    EXPECT_EQ(image.Buffer(9)[127], 0);
    // Clear(true) frees the buffers rather than zeroing them, leaving the shared image
    // unallocated.
    image.Clear(true);
    EXPECT_FALSE(image.IsAllocated());
}

TEST_F(PlcMemoryImageTest, FailedSaveKeepsTheOldFile)
{
    plat::testkit::TempDir folder;
    const auto fileName = folder.Path() / "Plant.mem";
    {
        std::ofstream old(fileName, std::ios::binary);
        old << "old";
    }
    PlcMemoryImage().Alloc();
    // The injected fault is switched off again straight after the save so it cannot reach other
    // tests. The old three-byte file must survive the failed save.
    plat::InjectFileFault(plat::FileFault::Write);
    std::string error;
    EXPECT_FALSE(SavePlcMemoryImage((folder.Path() / "Plant.qvt").string(), &error));
    plat::InjectFileFault(plat::FileFault::None);
    EXPECT_EQ(std::filesystem::file_size(fileName), 3u);
}

TEST_F(PlcMemoryImageTest, LoadingStopsAtABadSection)
{
    struct Case {
        const char* name;
        Bytes file;
        bool complete;
        Bytes oFirstBytes;  // what O holds afterwards
    };
    // Hand-built sections of two data bytes each: code, length 2 low byte first, then the data. A
    // section may be shorter than its buffer.
    const Bytes iSection = {0, 2, 0, 0xAA, 0xBB};
    const Bytes oSection = {1, 2, 0, 0xCC, 0xDD};
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // R's length 0x9C40 is 40000, more than its 32768 bytes, and code 9 is unknown; both stop
    // loading before O is read. A section cut short keeps the byte it had (0xCC) and reports
    // failure. A cut inside the length field reads nothing of O.
    const Case cases[] = {
        {"two short sections", join({iSection, oSection}), true, {0xCC, 0xDD}},
        {"R claims 40000 bytes", join({iSection, Bytes{5, 0x40, 0x9C}, oSection}), false, {0, 0}},
        {"unknown code", join({iSection, Bytes{9, 2, 0, 1, 2}, oSection}), false, {0, 0}},
        {"cut inside a section", join({iSection, Bytes{1, 4, 0, 0xCC}}), false, {0xCC, 0}},
        {"cut inside a length", join({iSection, Bytes{1, 4}}), false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // S is dirtied before each load to prove that Load zeroes the whole image first. The same
        // zeroing resets O after the previous case.
        m_image.SetValue(0x7777, 0, UNSIGNED_INT_16, PLC_MEMORY_S);
        plat::MemoryFile file(c.file);
        EXPECT_EQ(m_image.Load(file), c.complete);
        EXPECT_EQ(Slice(PLC_MEMORY_I, 0, 2), (Bytes{0xAA, 0xBB}));  // kept what was read
        EXPECT_EQ(Slice(PLC_MEMORY_O, 0, 2), c.oFirstBytes);
        EXPECT_EQ(Slice(PLC_MEMORY_S, 0, 2), (Bytes{0, 0}));  // zeroed first
    }
}

}  // namespace
