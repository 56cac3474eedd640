/*
 * Checks ProgramStore, which holds the program and other regions in one data area with a
 * directory. The program region is a chain of records: each has a big-endian length in bytes 0 and
 * 1 and its type in byte 2. Each network is followed by its rungs and its own end mark, and one
 * program end record closes the chain. Edits address networks and rungs by 1-based position and
 * return edit codes. After each edit the directory, the walk of the records and the block table of
 * network offsets must still agree.
 */
#include "simulator/ProgramStore.h"

#include "outside/comm/DeviceFrame.h"
#include "simulator/tests/StoreRecords.h"

#include <gtest/gtest.h>

using namespace sim;
using simtest::Network;
using simtest::Rung;

namespace {

/// The marker byte (byte 3) of each rung of a network, in order.
std::vector<uint8_t> Markers(const ProgramStore& s, unsigned network)
{
    std::vector<uint8_t> out;
    // Rung numbers start at 1, and FindRung gives the byte offset of the rung's record in the
    // program region.
    for (unsigned k = 1; k <= s.CountRungs(network); ++k)
        out.push_back(s.RecordAt(s.FindRung(network, k).offset)[3]);
    return out;
}

// The block table has one entry per network holding the offset of its record, and the slot after
// the last network must be empty.
void ExpectConsistent(const ProgramStore& s)
{
    EXPECT_TRUE(s.DirectoryValid());
    EXPECT_TRUE(s.WalkProgram());
    const auto& blocks = s.BlockTable();
    for (unsigned n = 1; n <= s.CountNetworks(); ++n) {
        ASSERT_TRUE(blocks[n - 1].has_value()) << n;
        EXPECT_EQ(*blocks[n - 1], s.FindNetwork(n).offset) << n;
    }
    EXPECT_FALSE(blocks[s.CountNetworks()].has_value());
}

ProgramStore TwoNetworks()
{
    ProgramStore s;
    EXPECT_EQ(s.InsertNetwork(1, Network("MAIN")), edit::Ok);
    EXPECT_EQ(s.InsertNetwork(2, Network("SUB")), edit::Ok);
    EXPECT_EQ(s.InsertRung(1, 1, Rung(0xA1)), edit::Ok);
    EXPECT_EQ(s.InsertRung(2, 1, Rung(0xB1)), edit::Ok);
    return s;
}

}  // namespace

TEST(ProgramStore, ResetGivesTheEmptyStoreWithItsDefaults)
{
    ProgramStore s;
    EXPECT_TRUE(s.DirectoryValid());
    EXPECT_EQ(s.Directory().mark[0], 0x41);
    EXPECT_EQ(s.Directory().mark[1], 0x01);
    const auto program = s.Region(region::Program);
    // A reset store holds only the 4-byte program end record (type 4).
    EXPECT_EQ(std::vector<uint8_t>(program.begin(), program.end()), (std::vector<uint8_t>{0, 4, 4, 0}));
    EXPECT_FALSE(s.WalkProgram());  // the end record alone does not pass
    EXPECT_EQ(s.RegionSize(region::SystemAttributes), 0u);
    EXPECT_EQ(s.RegionSize(region::LogTable), 52u);
    // The free space is the data area minus the default regions, which are rounded to multiples of
    // four. The 8 is the configuration region shown in the next test.
    EXPECT_EQ(s.FreeBytes(), kRegionDataBytes - 4 - 20 - 8 - 52);
    EXPECT_TRUE(s.StationValid());
    EXPECT_TRUE(s.ConfigurationValid());
}

TEST(ProgramStore, StationRecordBytes)
{
    const auto bytes = StationRecord{}.Encode();
    // The sixteen field bytes are followed by their checksum, seeded with 0xFFFF and stored low
    // byte first.
    const std::array<uint8_t, 16> head = {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    const uint16_t crc = devframe::CalculateChecksum(1, head, 0xFFFF);
    EXPECT_EQ(bytes[16], crc & 0xFF);
    EXPECT_EQ(bytes[17], crc >> 8);
    StationRecord r;
    r.group = 3;
    r.unit = 0x123;
    r.value1 = 0x01020304;
    r.value2 = 0xA0B0C0D0;
    auto encoded = r.Encode();
    const auto back = StationRecord::Decode(encoded);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->group, 3);
    EXPECT_EQ(back->unit, 0x123);
    EXPECT_EQ(back->value1, 0x01020304u);
    EXPECT_EQ(back->value2, 0xA0B0C0D0u);
    // Flipping one field bit makes Decode refuse the record.
    encoded[8] ^= 1;
    EXPECT_FALSE(StationRecord::Decode(encoded));
}

TEST(ProgramStore, DefaultConfigurationBytes)
{
    ProgramStore s;
    const auto r = s.Region(region::Configuration);
    // Unlike the station record, this checksum is seeded with 0 and stored high byte first.
    const std::array<uint8_t, 6> head = {0, 0, 0, 6, 0, 0};
    const uint16_t crc = devframe::CalculateChecksum(1, head, 0);
    EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.end()),
              (std::vector<uint8_t>{0, 0, 0, 6, 0, 0, static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)}));
}

// InsertNetwork writes the network record together with its own 4-byte end mark (type 3). Rung 1
// therefore goes between the two, and the program end record follows the end mark.
TEST(ProgramStore, InsertingRung1IntoAnEmptyNetworkGoesBeforeItsEndMark)
{
    ProgramStore s;
    ASSERT_EQ(s.InsertNetwork(1, Network("MAIN")), edit::Ok);
    EXPECT_EQ(s.CountRungs(1), 0u);
    ASSERT_EQ(s.InsertRung(1, 1, Rung(0xA1)), edit::Ok);
    const auto net = s.FindNetwork(1);
    const size_t rungAt = net.offset + s.RecordAt(net.offset).size();
    EXPECT_EQ(s.RecordAt(rungAt)[2], record::Rung);
    const size_t endAt = rungAt + s.RecordAt(rungAt).size();
    const auto end = s.RecordAt(endAt);
    EXPECT_EQ(std::vector<uint8_t>(end.begin(), end.end()), (std::vector<uint8_t>{0, 4, 3, 0}));
    EXPECT_EQ(s.RecordAt(endAt + 4)[2], record::ProgramEnd);
    ExpectConsistent(s);
}

TEST(ProgramStore, RungEditsKeepTheStoreConsistent)
{
    ProgramStore s = TwoNetworks();
    // Position count + 1 appends at the end, and any other position inserts in front of the rung
    // now there.
    ASSERT_EQ(s.InsertRung(1, 2, Rung(0xA3)), edit::Ok);   // behind the last
    ASSERT_EQ(s.InsertRung(1, 2, Rung(0xA2)), edit::Ok);   // in the middle
    ASSERT_EQ(s.InsertRung(1, 1, Rung(0xA0)), edit::Ok);   // in front
    EXPECT_EQ(Markers(s, 1), (std::vector<uint8_t>{0xA0, 0xA1, 0xA2, 0xA3}));
    ExpectConsistent(s);

    const size_t free = s.FreeBytes();
    // The longer rung shifts everything after it, network 2 included, so free space falls by
    // exactly the growth, and ExpectConsistent then shows the block table was updated.
    ASSERT_EQ(s.ReplaceRung(1, 2, Rung(0xAA, 40)), edit::Ok);  // longer: network 2 moves
    EXPECT_EQ(free - s.FreeBytes(), Rung(0xAA, 40).size() - Rung(0xA1).size());
    EXPECT_EQ(Markers(s, 1), (std::vector<uint8_t>{0xA0, 0xAA, 0xA2, 0xA3}));
    EXPECT_EQ(Markers(s, 2), (std::vector<uint8_t>{0xB1}));
    ExpectConsistent(s);

    // Rungs are renumbered after each delete. Deleting rung 1 leaves AA, A2, A3, so the old rung 4
    // (A3) is now rung 3.
    ASSERT_EQ(s.DeleteRung(1, 1), edit::Ok);
    ASSERT_EQ(s.DeleteRung(1, 3), edit::Ok);
    EXPECT_EQ(Markers(s, 1), (std::vector<uint8_t>{0xAA, 0xA2}));
    ExpectConsistent(s);
}

TEST(ProgramStore, RungEditsAtMissingPositions)
{
    ProgramStore s = TwoNetworks();
    struct Case { const char* what; int result; };
    // Each call runs as the array is built, in order, and every one must leave the store
    // unchanged. Position count + 1 is the highest allowed, so rung 3 fails where rung 2 would
    // append and network 4 fails where network 3 would be allowed. Position 2 in a network with
    // one rung is its end mark, which cannot be replaced or deleted.
    const Case cases[] = {
        {"insert beyond count + 1", s.InsertRung(1, 3, Rung(1))},
        {"insert rung 0", s.InsertRung(1, 0, Rung(1))},
        {"insert into a missing network", s.InsertRung(5, 1, Rung(1))},
        {"replace the end mark", s.ReplaceRung(1, 2, Rung(1))},
        {"delete the end mark", s.DeleteRung(2, 2)},
        {"delete in a missing network", s.DeleteRung(9, 1)},
        {"replace network 3", s.ReplaceNetwork(3, Network("X"))},
        {"insert network 4", s.InsertNetwork(4, Network("X"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, edit::NotFound) << c.what;
    EXPECT_EQ(Markers(s, 1), (std::vector<uint8_t>{0xA1}));
    ExpectConsistent(s);
}

TEST(ProgramStore, StagedBytesMustBeOneWholeRecord)
{
    ProgramStore s = TwoNetworks();
    auto badSum = Rung(0xC1);
    badSum[4] ^= 1;
    auto longLength = Rung(0xC1);
    longLength[1] = static_cast<uint8_t>(longLength[1] + 4);
    auto unaligned = Rung(0xC1);
    unaligned[1] = static_cast<uint8_t>(unaligned[1] - 2);
    // The bytes are refused for a wrong checksum, a length past the bytes given, a length two
    // short of the record, a record of the wrong type, or a header alone.
    const std::vector<std::vector<uint8_t>> bad = {badSum, longLength, unaligned, Network("N"), {0, 4}};
    for (const auto& bytes : bad)
        EXPECT_EQ(s.InsertRung(1, 1, bytes), edit::BadRecord);
    EXPECT_EQ(s.InsertNetwork(1, Rung(1)), edit::BadRecord);
    EXPECT_EQ(Markers(s, 1), (std::vector<uint8_t>{0xA1}));
    ExpectConsistent(s);
}

TEST(ProgramStore, NetworkEditsMoveTheBlockTable)
{
    ProgramStore s = TwoNetworks();
    // A new network 1 starts empty, and the old networks become 2 and 3.
    ASSERT_EQ(s.InsertNetwork(1, Network("FIRST")), edit::Ok);  // in front: the others move up
    EXPECT_EQ(s.CountNetworks(), 3u);
    EXPECT_EQ(s.CountRungs(1), 0u);
    EXPECT_EQ(Markers(s, 2), (std::vector<uint8_t>{0xA1}));
    ExpectConsistent(s);

    ASSERT_EQ(s.ReplaceNetwork(2, Network("A MUCH LONGER NAME")), edit::Ok);
    // A network's name starts at byte 8 of its record and ends with a NUL.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.RecordAt(s.FindNetwork(2).offset).data() + 8)),
              "A MUCH LONGER NAME");
    EXPECT_EQ(Markers(s, 3), (std::vector<uint8_t>{0xB1}));
    ExpectConsistent(s);

    ASSERT_EQ(s.DeleteNetwork(2), edit::Ok);  // with its rung and end mark
    EXPECT_EQ(s.CountNetworks(), 2u);
    EXPECT_EQ(Markers(s, 2), (std::vector<uint8_t>{0xB1}));
    ExpectConsistent(s);
    EXPECT_EQ(s.DeleteNetwork(7), edit::NotFound);
}

TEST(ProgramStore, NoRoomLeavesTheProgramUnchanged)
{
    ProgramStore s = TwoNetworks();
    // Growing ProjectData leaves only 8 free bytes, so none of the edits below fits.
    ASSERT_TRUE(s.ResizeRegion(region::ProjectData, s.RegionSize(region::ProjectData) + s.FreeBytes() - 8));
    const std::vector<uint8_t> before(s.Region(region::Program).begin(), s.Region(region::Program).end());
    EXPECT_EQ(s.InsertRung(1, 1, Rung(0xC1, 20)), edit::NoRoom);
    EXPECT_EQ(s.ReplaceRung(1, 1, Rung(0xC1, 20)), edit::NoRoom);
    EXPECT_EQ(s.InsertNetwork(1, Network("N")), edit::NoRoom);
    // The program region is byte for byte as before the refused edits.
    EXPECT_EQ(std::vector<uint8_t>(s.Region(region::Program).begin(), s.Region(region::Program).end()), before);
    ExpectConsistent(s);
}

TEST(ProgramStore, ResizeMovesLaterRegionsAndRoundsUp)
{
    ProgramStore s;
    const auto station = std::vector<uint8_t>(s.Region(region::Station).begin(), s.Region(region::Station).end());
    // Sizes round up to a multiple of four, so 13 becomes 16. The regions after it move, but their
    // bytes stay the same.
    ASSERT_TRUE(s.ResizeRegion(region::SystemAttributes, 13));
    EXPECT_EQ(s.RegionSize(region::SystemAttributes), 16u);
    EXPECT_EQ(std::vector<uint8_t>(s.Region(region::Station).begin(), s.Region(region::Station).end()), station);
    EXPECT_TRUE(s.DirectoryValid());
    // Region 9 is refused, and so is a size as large as the whole data area.
    EXPECT_FALSE(s.ResizeRegion(9, 4));
    EXPECT_FALSE(s.ResizeRegion(region::Messages, kRegionDataBytes));
    EXPECT_TRUE(s.StationValid());
}

TEST(ProgramStore, WalkRefusesDamagedRecords)
{
    struct Case { const char* what; std::vector<uint8_t> program; bool valid; };
    auto net = Network("N");
    auto rung = Rung(1);
    auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    auto badSum = rung;
    badSum[3] ^= 1;
    const std::vector<uint8_t> end = {0, 4, 4, 0};
    const std::vector<uint8_t> mark = {0, 4, 3, 0};
    const std::vector<uint8_t> longMark = {0, 8, 3, 0, 0, 0, 0, 0};
    const std::vector<uint8_t> type0 = {0, 4, 0, 0};
    const std::vector<uint8_t> pastEnd = {0x40, 0, 1, 0};
    const Case cases[] = {
        {"network, rung, mark, end", join({net, rung, mark, end}), true},
        {"bad sum", join({net, badSum, mark, end}), false},
        {"end mark of 8 bytes", join({net, longMark, end}), false},
        {"type 0", join({net, type0, end}), false},
        {"record longer than the region", join({net, pastEnd}), false},
        {"no end record", join({net, rung}), false},
    };
    for (const Case& c : cases) {
        ProgramStore s;
        ASSERT_TRUE(s.SetRegion(region::Program, c.program));
        EXPECT_EQ(s.WalkProgram(), c.valid) << c.what;
    }
}

TEST(ProgramStore, StagingBufferLimits)
{
    StagingBuffer b;
    const std::vector<uint8_t> bytes(100, 1);
    // Staging needs Allocate first.
    EXPECT_EQ(b.StageBytes(0, bytes), edit::NoBuffer);
    b.Allocate();
    EXPECT_EQ(b.StageBytes(0, bytes), edit::Ok);
    // The buffer holds 4095 bytes. 3995 + 100 ends exactly at 4095, while 3996 would end at 4096.
    EXPECT_EQ(b.StageBytes(3995, bytes), edit::Ok);  // ends at 4095
    EXPECT_EQ(b.StageBytes(3996, bytes), edit::NoRoom);
    // Staged() reaches to the end of the highest staged byte.
    EXPECT_EQ(b.Staged().size(), 4095u);
    b.Free();
    EXPECT_FALSE(b.Allocated());
}
