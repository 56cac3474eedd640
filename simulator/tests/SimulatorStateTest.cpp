/*
 * Exercises SimulatorState's handling of the program store: building, writing and restoring the
 * flash image, rejecting damaged or oversized images, resetting the store, validating sealed
 * regions, and moving tag values and configuration records between project data and simulator
 * memory in both directions. The helpers in the anonymous namespace build the byte layouts the
 * store expects. They are a little-endian reader for the flash image header, system attributes and
 * configuration blocks sealed with a trailing CRC, and a filled store with two networks and a
 * message region. Each case starts from a fresh SimulatorState, and the restoring cases call
 * ResetProgramStore first so the store starts empty.
 */
#include "simulator/SimulatorState.h"

#include "outside/comm/DeviceFrame.h"
#include "simulator/tests/StoreRecords.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

using namespace sim;
using simtest::Network;
using simtest::Rung;
using simtest::ProjectData;
using simtest::Tag;

namespace {

// Reads four bytes at offset at as an unsigned 32-bit value, lowest byte first; the top byte is
// cast before shifting so bit 31 does not land in a signed int.
uint32_t Le32(std::span<const uint8_t> b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

std::vector<uint8_t> SealedAttributes(std::vector<uint8_t> data)
{
    // Bytes 0 and 1 get the length before the CRC, low byte first, so the input needs at least two
    // bytes. Example: a 5-byte block gets 5, 0 and ends 7 bytes long.
    data[0] = static_cast<uint8_t>(data.size());
    data[1] = static_cast<uint8_t>(data.size() >> 8);
    // The CRC, seeded with 0, covers the whole block including the length just written and is
    // appended high byte first, the opposite order from the flash image's trailer.
    const uint16_t crc = devframe::CalculateChecksum(1, data, 0);
    data.push_back(static_cast<uint8_t>(crc >> 8));
    data.push_back(static_cast<uint8_t>(crc));
    return data;
}

std::vector<uint8_t> Configuration(const std::vector<uint8_t>& blocks, uint16_t count)
{
    // The header is six bytes. Byte 3 gets the length before the CRC, only its low byte, so the
    // record must stay under 256 bytes. Bytes 4 and 5 get the block count, high byte first.
    std::vector<uint8_t> r = {0, 0, 0, 0, static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count)};
    r.insert(r.end(), blocks.begin(), blocks.end());
    r[3] = static_cast<uint8_t>(r.size());
    // The CRC, seeded with 0, covers header and blocks and is appended high byte first, in the
    // form ConfigurationValid is expected to accept.
    const uint16_t crc = devframe::CalculateChecksum(1, r, 0);
    r.push_back(static_cast<uint8_t>(crc >> 8));
    r.push_back(static_cast<uint8_t>(crc));
    return r;
}

/// A store with a program, a message region and project data.
void FillStore(SimulatorState& s)
{
    // Network 1 gets one rung whose marker byte is 0xA1 while network 2 stays empty, so
    // CountNetworks is 2 afterwards.
    ASSERT_EQ(s.store.InsertNetwork(1, Network("MAIN")), edit::Ok);
    ASSERT_EQ(s.store.InsertRung(1, 1, Rung(0xA1)), edit::Ok);
    ASSERT_EQ(s.store.InsertNetwork(2, Network("SUB")), edit::Ok);
    ASSERT_TRUE(s.store.SetRegion(region::Messages, std::vector<uint8_t>{0, 0, 0, 8, 1, 2, 3, 4}));
}

// Copies a span into a vector so EXPECT_EQ can compare region contents and print them on failure.
std::vector<uint8_t> Bytes(std::span<const uint8_t> s) { return {s.begin(), s.end()}; }

}  // namespace

TEST(SimulatorState, FlashImageLayoutFieldByField)
{
    SimulatorState s;
    FillStore(s);
    // The expected layout is a 4-byte total T, low byte first. Then comes, for each region of
    // kFlashRegions, a 4-byte size and its bytes, and last a 2-byte CRC over the first T bytes.
    const auto image = BuildFlashImage(s.store);
    const uint32_t total = Le32(image, 0);
    ASSERT_EQ(image.size(), total + 2u);
    size_t at = 4;
    uint32_t sizes = 0;
    for (const int r : kFlashRegions) {
        SCOPED_TRACE(r);
        const uint32_t size = Le32(image, at);
        EXPECT_EQ(size, s.store.RegionSize(r));
        EXPECT_EQ(std::vector<uint8_t>(image.begin() + static_cast<long>(at + 4), image.begin() + static_cast<long>(at + 4 + size)),
                  Bytes(s.store.Region(r)));
        sizes += size;
        at += 4 + size;
    }
    // Besides the region bytes, T counts its own 4 bytes and one 4-byte size per region, so 32
    // extra bytes means seven regions in kFlashRegions.
    EXPECT_EQ(total, sizes + 32);
    EXPECT_EQ(at, total);
    // The trailer CRC is seeded with 0x1234 and stored low byte first.
    const uint16_t crc = devframe::CalculateChecksum(1, std::span(image).first(total), 0x1234);
    EXPECT_EQ(image[total], crc & 0xFF);
    EXPECT_EQ(image[total + 1], crc >> 8);
}

TEST(SimulatorState, FlashImageRoundTrip)
{
    SimulatorState s;
    FillStore(s);
    // The sealed 5-byte block is 7 bytes with its CRC, so the system attributes region is not
    // empty when the image is written and compared.
    ASSERT_TRUE(s.store.SetRegion(region::SystemAttributes, SealedAttributes({0, 0, 0, 0, 0})));
    ASSERT_TRUE(s.WriteFlashImage());

    SimulatorState restored;
    ASSERT_TRUE(restored.flash.Write(s.flash.Bytes()));
    // Emptying the store first means everything compared afterwards came from the image.
    restored.ResetProgramStore();
    ASSERT_TRUE(restored.RestoreFlashImage());
    for (const int r : kFlashRegions)
        EXPECT_EQ(Bytes(restored.store.Region(r)), Bytes(s.store.Region(r))) << r;
    EXPECT_EQ(restored.store.CountNetworks(), 2u);
    // Entry 1 of the block table must match, and WalkProgram must accept the rebuilt program.
    EXPECT_EQ(restored.store.BlockTable()[1], s.store.BlockTable()[1]);
    EXPECT_TRUE(restored.store.WalkProgram());
}

TEST(SimulatorState, DamagedFlashImagesAreNotRestored)
{
    SimulatorState s;
    FillStore(s);
    const auto image = BuildFlashImage(s.store);
    auto badCrc = image;
    // Byte 8 is the first data byte of the first region, and the CRC is left as it was, so only
    // the CRC check can catch the change.
    badCrc[8] ^= 1;
    auto badSize = image;  // region 0's size runs past T, with a CRC that matches
    // Only the size field's low byte changes and the CRC is recomputed, so the rejection must come
    // from checking the region size against T.
    badSize[4] = 0xFF;
    const uint32_t total = Le32(badSize, 0);
    const uint16_t crc = devframe::CalculateChecksum(1, std::span(badSize).first(total), 0x1234);
    badSize[total] = static_cast<uint8_t>(crc);
    badSize[total + 1] = static_cast<uint8_t>(crc >> 8);
    std::vector<uint8_t> overLimit(16, 0);
    // Bytes 0 to 2 form the total low byte first: 0x01 + 0x18 * 256 + 0x04 * 65536, while the
    // image itself holds only 16 bytes.
    overLimit[0] = 0x01;
    overLimit[1] = 0x18;
    overLimit[2] = 0x04;  // T = 268289
    for (const auto& bytes : {badCrc, badSize, overLimit}) {
        SimulatorState fresh;
        fresh.flash.Erase();
        ASSERT_TRUE(fresh.flash.Write(bytes));
        fresh.ResetProgramStore();
        EXPECT_FALSE(fresh.RestoreFlashImage());
        // A rejected image must leave the store empty rather than partly restored.
        EXPECT_EQ(fresh.store.CountNetworks(), 0u);
    }
}

TEST(SimulatorState, StoreTooLargeForTheFlashIsNotWritten)
{
    SimulatorState s;
    FillStore(s);
    // Project data alone reaches kFlashImageLimit, so with the other regions and the size fields
    // the image exceeds it and WriteFlashImage returns false.
    ASSERT_TRUE(s.store.ResizeRegion(region::ProjectData, kFlashImageLimit));
    EXPECT_FALSE(s.WriteFlashImage());
}

TEST(SimulatorState, ClearMemoryThroughTheStoreResetStopsRun)
{
    SimulatorState s;
    (void)s.memory.Write(mem::SD, sys::SD_Run, 1);
    (void)s.memory.ForcePoint(mem::O, 1, true);
    FillStore(s);
    // ResetProgramStore must also stop the run started through SD_Run and drop the force on O1,
    // not only empty the store.
    s.ResetProgramStore();
    EXPECT_FALSE(s.memory.Running());
    EXPECT_FALSE(s.memory.IsForced(mem::O, 1));
    EXPECT_EQ(s.store.CountNetworks(), 0u);
}

TEST(SimulatorState, FailingSystemAttributesEmptyRegion1AndUnlock)
{
    SimulatorState s;
    FillStore(s);
    // The 2 appended at index 10 is the value RebuildSystemAttributes is expected to yield as
    // lockLevel; sixteen 'k' bytes follow it.
    std::vector<uint8_t> attrs = {0, 0, 3, 0, 0, 0};  // no modules, no PID loop, lock follows
    attrs.insert(attrs.end(), {0, 0, 0, 0, 2});
    for (int k = 0; k < 16; ++k)
        attrs.push_back('k');
    attrs[5] = 0;
    // a PID block of zero loops is one byte: the count
    ASSERT_TRUE(s.store.SetRegion(region::SystemAttributes, SealedAttributes(attrs)));
    s.RebuildSystemAttributes();
    EXPECT_EQ(s.lockLevel, 2);
    EXPECT_TRUE(s.ValidateProgramStore());

    auto damaged = SealedAttributes(attrs);
    // Flipping the last CRC byte breaks the seal, and validation must then empty the region and
    // drop lockLevel to 0.
    damaged.back() ^= 1;
    ASSERT_TRUE(s.store.SetRegion(region::SystemAttributes, damaged));
    EXPECT_FALSE(s.ValidateProgramStore());
    EXPECT_EQ(s.store.RegionSize(region::SystemAttributes), 0u);
    EXPECT_EQ(s.lockLevel, 0);
}

TEST(SimulatorState, DamagedDirectoryOrStationResetsTheStore)
{
    SimulatorState s;
    FillStore(s);
    // After each failed validation the directory and station are valid again because the store was
    // reset, which also leaves no networks and station group 1.
    s.store.DamageDirectoryForTest();
    EXPECT_FALSE(s.ValidateProgramStore());
    EXPECT_TRUE(s.store.DirectoryValid());
    EXPECT_EQ(s.store.CountNetworks(), 0u);

    FillStore(s);
    // Writing 5 into the station region's first byte makes it invalid without touching the
    // directory.
    s.store.Region(region::Station)[0] = 5;
    EXPECT_FALSE(s.ValidateProgramStore());
    EXPECT_TRUE(s.store.StationValid());
    EXPECT_EQ(s.store.Station().group, 1);
}

TEST(SimulatorState, TagValuesIntoMemoryAndBack)
{
    SimulatorState s;
    // The tag fields in order are id, data type, value size, memory type, index, name, value and,
    // for one tag, a bit. Data types 5, 6, 10, 12 and 0 are the unsigned 16-bit, unsigned 32-bit,
    // float, string and discrete codes of tags/DataTypes.h.
    const std::vector<Tag> internal = {{900, 5, 2, 0, 0, "PANEL", {0x11, 0x22}}};
    const std::vector<Tag> plc = {
        {1, 5, 2, mem::R, 0, "U16", {0x34, 0x12}},
        {2, 6, 4, mem::R, 1, "U32", {0x44, 0x33, 0x22, 0x11}},
        {3, 10, 4, mem::R, 3, "F32", {0x44, 0x33, 0x22, 0x11}},
        {4, 12, 5, mem::R, 5, "TEXT", {'A', 'B', 'C', 0, 0}},
        {5, 0, 1, mem::O, 7, "COIL", {1}},
        {6, 5, 2, mem::R, 20, "NOVALUE", {}},
        {7, 0, 1, mem::R, 30, "BIT9", {1}, 9},
    };
    ASSERT_TRUE(s.store.SetRegion(region::ProjectData, ProjectData(internal, plc)));
    s.ApplyTagValues(1);
    // Value bytes are little-endian: {0x34, 0x12} gives R0 = 0x1234, and the 32-bit 0x11223344
    // splits into R1 = 0x3344 and R2 = 0x1122.
    EXPECT_EQ(s.memory.Read(mem::R, 0), 0x1234);
    EXPECT_EQ(s.memory.Read(mem::R, 1), 0x3344);  // low word first
    EXPECT_EQ(s.memory.Read(mem::R, 2), 0x1122);
    EXPECT_EQ(s.memory.Read(mem::R, 3), 0x1122);  // floats high word first
    EXPECT_EQ(s.memory.Read(mem::R, 4), 0x3344);
    // Strings pack two characters per word, the first in the high byte: 'A', 'B' give 0x4142 and
    // 'C' with a NUL gives 0x4300.
    EXPECT_EQ(s.memory.Read(mem::R, 5), 0x4142);
    EXPECT_EQ(s.memory.Read(mem::R, 6), 0x4300);
    EXPECT_EQ(s.memory.Read(mem::O, 7), 1);
    // A tag with bit 9 sets only that bit: value 1 becomes 1 << 9 = 0x0200.
    EXPECT_EQ(s.memory.Read(mem::R, 30), 0x0200);
    // A tag without a value leaves its word untouched.
    EXPECT_EQ(s.memory.Read(mem::R, 20), 0);

    (void)s.memory.Write(mem::R, 0, 0xBEEF);
    (void)s.memory.Write(mem::R, 5, 0x5859);
    (void)s.memory.Write(mem::R, 6, 0x5A00);
    // Direction 0 writes memory back into the project data bytes. A second state loading those
    // bytes shows the values were stored, while R1, never rewritten, keeps its loaded value.
    s.ApplyTagValues(0);
    SimulatorState again;
    ASSERT_TRUE(again.store.SetRegion(region::ProjectData, s.store.Region(region::ProjectData)));
    again.ApplyTagValues(1);
    EXPECT_EQ(again.memory.Read(mem::R, 0), 0xBEEF);
    EXPECT_EQ(again.memory.Read(mem::R, 5), 0x5859);
    EXPECT_EQ(again.memory.Read(mem::R, 6), 0x5A00);
    EXPECT_EQ(again.memory.Read(mem::R, 1), 0x3344);

    // Names are found for PLC and internal tags alike, and a string tag's length is its value
    // size, 5 here.
    EXPECT_EQ(s.GetTagName(4), "TEXT");
    EXPECT_EQ(s.GetTagName(900), "PANEL");
    // An id matching no tag gives "Unknown" and a string length of 40.
    EXPECT_EQ(s.GetTagName(77), "Unknown");
    EXPECT_EQ(s.GetTagStringLength(4), 5u);
    EXPECT_EQ(s.GetTagStringLength(77), 40u);
}

TEST(SimulatorState, TagWalkEndsAtABadAddressOrTheEndOfTheBytes)
{
    SimulatorState s;
    // Memory type 30 is not a valid type, so the walk stops at BADTYPE. AFTER is never applied,
    // though A before it is.
    const std::vector<Tag> plc = {
        {1, 5, 2, mem::R, 0, "A", {1, 0}},
        {2, 5, 2, 30, 0, "BADTYPE", {2, 0}},
        {3, 5, 2, mem::R, 1, "AFTER", {3, 0}},
    };
    ASSERT_TRUE(s.store.SetRegion(region::ProjectData, ProjectData({}, plc)));
    s.ApplyTagValues(1);
    EXPECT_EQ(s.memory.Read(mem::R, 0), 1);
    EXPECT_EQ(s.memory.Read(mem::R, 1), 0);

    SimulatorState cut;
    auto bytes = ProjectData({}, {{1, 5, 2, mem::R, 0, "A", {1, 0}}, {2, 6, 4, mem::R, 1, "B", {5, 0, 0, 0}}});
    bytes.resize(bytes.size() - 2);  // the last value runs past the data
    // Byte 3 is the low byte of the region's big-endian total, set to the shortened size; the file
    // length in bytes 4 to 7 stays as built.
    bytes[3] = static_cast<uint8_t>(bytes.size());
    ASSERT_TRUE(cut.store.SetRegion(region::ProjectData, bytes));
    cut.ApplyTagValues(1);
    EXPECT_EQ(cut.memory.Read(mem::R, 0), 1);
    // B's value, cut to two of its four bytes, is not applied, while A's is.
    EXPECT_EQ(cut.memory.Read(mem::R, 1), 0);
}

TEST(SimulatorState, ConfigurationRecordsBothWays)
{
    SimulatorState s;
    // Each block holds a word count, a one-byte memory type and an address, then the words
    // themselves; every multi-byte field is high byte first. The first block therefore gives R10 =
    // 0x1234 and R11 = 0x5678.
    const std::vector<uint8_t> blocks = {0, 2, mem::R, 0, 10, 0x12, 0x34, 0x56, 0x78,
                                         0, 1, mem::SR, 0, 200, 0xFF, 0xFF};  // outside SR: skipped
    ASSERT_TRUE(s.store.SetRegion(region::Configuration, Configuration(blocks, 2)));
    ASSERT_TRUE(s.store.ConfigurationValid());
    s.ApplyConfigurationRecords(1);
    EXPECT_EQ(s.memory.Read(mem::R, 10), 0x1234);
    EXPECT_EQ(s.memory.Read(mem::R, 11), 0x5678);

    (void)s.memory.Write(mem::R, 11, 0xCAFE);
    // Direction 0 copies memory back into the blocks. The 6-byte header and the first block's
    // 5-byte head put R10 at bytes 11 and 12 and R11 at 13 and 14, and the region must still
    // validate afterwards.
    s.ApplyConfigurationRecords(0);
    EXPECT_TRUE(s.store.ConfigurationValid());
    const auto r = s.store.Region(region::Configuration);
    EXPECT_EQ(r[13], 0xCA);
    EXPECT_EQ(r[14], 0xFE);

    // Only one data word is present for the 50 claimed, so the block is not applied at all and R0
    // keeps the 9 written before.
    auto overlong = Configuration({0, 50, mem::R, 0, 0, 1, 2}, 1);  // block claims 50 words
    ASSERT_TRUE(s.store.SetRegion(region::Configuration, overlong));
    (void)s.memory.Write(mem::R, 0, 9);
    s.ApplyConfigurationRecords(1);
    EXPECT_EQ(s.memory.Read(mem::R, 0), 9);
}
