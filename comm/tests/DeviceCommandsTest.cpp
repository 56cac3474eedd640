/*
 * Checks the frames each CCommInterface command puts on the wire: RecordRequests runs a call and
 * returns the code and data of every request frame it sent, and each test compares that list with
 * expected frames built by hand. A table of GoldenCase calls pins the request bytes command by
 * command, and other tests check how tag reads and writes, nonzero register writes and tag
 * database transfers are split into messages and packets. A tag database with an unknown data type
 * must send nothing and show a dialog. A last test scripts replies from a TCP test device to check
 * which module codes ReadDetectedModules returns.
 */
#include "CommFixture.h"
#include "RecordedRequests.h"

#include "comm/StatusIdRecord.h"
#include "outside/comm/DeviceFrame.h"
#include "outside/comm/TextProgressCtrl.h"
#include "platform/base/File.h"
#include "simulator/SimulatorHost.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

// The process id suffix keeps test processes running at the same time from sharing temp files.
std::string CmdTempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))).string();
}

// One table row: member names the row in SCOPED_TRACE, call drives the comm object, and frames is
// the full expected list; an empty list means the call must send no frame.
struct GoldenCase {
    const char* member;
    std::function<void(CCommInterface&)> call;
    std::vector<CmdFrame> frames;
};

}  // namespace

// Multi-frame requests: sequence 0, flags (1 first, 2 last), the header fields, then for writes a count byte.
TEST_F(CommTest, EveryCommandSendsItsRequestBytes)
{
    const std::string attributes = CmdTempPath("cmd-attributes.lsa");
    {
        // The expected attribute frame carries only 5,0,1,2,3, the five bytes from offset 4, so
        // the leading four-byte block and the trailing 0xCC are not sent.
        const CmdBytes bytes = {4, 0, 0xAA, 0xBB, 5, 0, 1, 2, 3, 0xCC};
        std::ofstream out(attributes, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string messages = CmdTempPath("cmd-messages.qmx");
    {
        std::ofstream out(messages, std::ios::binary);
        // The expected message frame replaces the first four file bytes with 0,0,0,8, which is the
        // six file bytes plus the two checksum bytes appended after them low byte first.
        out.write("\x09\x09\x09\x09\x0A\x0B", 6);
    }
    // The checksum is taken over the bytes as sent, with the rewritten length, not over the file
    // as stored.
    const uint16_t messageCrc = devframe::CalculateChecksum(1, CmdBytes{0, 0, 0, 8, 0xA, 0xB});
    // Worked rows: ClearPlcProgram sends two frames; SendNetworkHeader replace with 0x102 sends
    // 1,2 high byte first, DeleteImages 999 sends 0x03,0xE7, and ReadFifoData 0x0304 sends 4,3 low
    // byte first; WriteConfigurationSettings sends 13 for six fixed bytes plus the seven-byte
    // record, and 6 with no record; WritePlcClock writes nine type-7 records at addresses 9 to 17
    // with value bytes 1 to 9 from its arguments; WriteProjectDataFiles sends 22 as the four-byte
    // total, four-byte length 6, six bytes, and four zero bytes for each missing file.
    const std::vector<GoldenCase> cases = {
        {"RebootPlc", [](auto& c) { c.RebootPlc(); }, {{1, {}}}},
        {"SendDownloadPhase", [](auto& c) { c.SendDownloadPhase(2); }, {{4, {2}}}},
        {"ClearPlcMemory", [](auto& c) { c.m_bClearRegistersOnUpload = true; c.ClearPlcMemory(1, 0); }, {{5, {1, 0, 1}}}},
        {"ClearPlcMemoryEx", [](auto& c) { c.ClearPlcMemoryEx(0, 1, 1); }, {{5, {0, 1, 1}}}},
        {"ClearPlcProgram", [](auto& c) { c.ClearPlcProgram(); }, {{5, {1, 1, 0}}, {4, {2}}}},
        {"StopPlc", [](auto& c) { c.StopPlc(); }, {{29, {}}}},
        {"StartPlc", [](auto& c) { c.StartPlc(); }, {{30, {}}}},
        {"SendNetworkHeader insert", [](auto& c) { c.SendNetworkHeader(true, 2, CmdBytes{0xA, 0xB}); },
         {{12, {0, 3, 0, 2, 2, 0xA, 0xB}}}},
        {"SendNetworkHeader replace", [](auto& c) { c.SendNetworkHeader(false, 0x102, CmdBytes{0xA}); },
         {{13, {0, 3, 1, 2, 1, 0xA}}}},
        {"SendRung insert", [](auto& c) { c.SendRung(true, 2, 5, CmdBytes{9, 8, 7}); },
         {{7, {0, 3, 0, 2, 0, 5, 3, 9, 8, 7}}}},
        {"SendRung replace", [](auto& c) { c.SendRung(false, 3, 1, CmdBytes{9}); }, {{8, {0, 3, 0, 3, 0, 1, 1, 9}}}},
        {"ReadNetworkCounts", [](auto& c) { CmdBytes r; c.ReadNetworkCounts(r); }, {{17, {0, 1}}}},
        {"ReadNetworkHeader", [](auto& c) { CmdBytes r; c.ReadNetworkHeader(4, r); }, {{15, {0, 1, 0, 4}}}},
        {"ReadRung", [](auto& c) { CmdBytes r; c.ReadRung(4, 6, r); }, {{10, {0, 1, 0, 4, 0, 6}}}},
        {"WriteSystemAttributes", [&](auto& c) { c.WriteSystemAttributes(attributes); },
         {{3, {0, 3, 5, 5, 0, 1, 2, 3}}}},
        {"WriteSystemAttributes, no file", [](auto& c) { c.WriteSystemAttributes("/nonexistent/x.lsa"); },
         {{3, {0, 3, 0}}}},
        {"ReadIoConfiguration", [](auto& c) { CmdBytes r; c.ReadIoConfiguration(r); }, {{2, {0, 1}}}},
        {"WriteMemoryTypeImage", [](auto& c) { c.WriteMemoryTypeImage(5, CmdBytes{1, 2, 3, 4}); },
         {{39, {0, 3, 5, 4, 1, 2, 3, 4}}}},
        {"ReadMemoryTypeImage", [](auto& c) { CmdBytes r; c.ReadMemoryTypeImage(5, 100, r); }, {{38, {0, 1, 5}}}},
        {"WriteConfigurationSettings", [](auto& c) { c.WriteConfigurationSettings({{0, 1, 5, 0, 2, 0x12, 0x34}}); },
         {{54, {0, 3, 13, 0, 0, 0, 13, 0, 1, 0, 1, 5, 0, 2, 0x12, 0x34}}}},
        {"WriteConfigurationSettings, no record", [](auto& c) { c.WriteConfigurationSettings({}); },
         {{54, {0, 3, 6, 0, 0, 0, 6, 0, 0}}}},
        {"ReadConfigurationSettings", [](auto& c) { std::vector<CmdBytes> r; c.ReadConfigurationSettings(r); },
         {{55, {0, 1}}}},
        {"SendInitialValueSync", [](auto& c) { c.SendInitialValueSync(true, false); }, {{56, {1, 0}}}},
        {"WriteNetworkAttributes", [](auto& c) { c.WriteNetworkAttributes(CmdBytes{'a', 'b'}, 1); },
         {{42, {0, 3, 1, 2, 'a', 'b'}}}},
        {"ReadNetworkAttributes", [](auto& c) { CmdBytes r; c.ReadNetworkAttributes(2, r); }, {{43, {0, 1, 2}}}},
        {"WriteNetworkMapEntries", [](auto& c) { c.WriteNetworkMapEntries(CmdBytes{0, 0, 2, 7, 8}, 3); },
         {{44, {0, 3, 3, 2, 2, 7, 8}}}},
        {"WriteSignature", [](auto& c) { c.WriteSignature({1, 2, 3, 4, 5, 6, 7}); },
         {{64, {0, 7, 1, 2, 3, 4, 5, 6, 7}}}},
        {"ReadSignature", [](auto& c) { std::array<uint8_t, 7> s{}; c.ReadSignature(s); }, {{64, {1, 0}}}},
        {"ReadDetectedModules", [](auto& c) { CmdBytes r; c.ReadDetectedModules(r); }, {{62, {}}}},
        {"ClearErrorLog", [](auto& c) { c.ClearErrorLog(); }, {{49, {}}}},
        {"ReadErrorLog", [](auto& c) { CmdBytes r; c.ReadErrorLog(r); }, {{48, {0, 1}}}},
        {"ReadRegisterRange", [](auto& c) { CmdBytes r; c.ReadRegisterRange(5, 0x0102, 3, r); }, {{20, {5, 1, 2, 3}}}},
        {"ReadMacAddress", [](auto& c) { std::string t; c.ReadMacAddress(t); }, {{47, {0, 1}}}},
        {"CopyRamToFlash", [](auto& c) { c.CopyRamToFlash(); }, {{60, {}}}},
        {"BeginFirmwareUpdate", [](auto& c) { c.BeginFirmwareUpdate(); }, {{27, {}}}},
        {"EndFirmwareUpdate", [](auto& c) { c.EndFirmwareUpdate(); }, {{28, {}}}},
        {"BeginFirmwareUpdate2", [](auto& c) { c.BeginFirmwareUpdate2(); }, {{62, {}}}},
        {"EndFirmwareUpdate2", [](auto& c) { c.EndFirmwareUpdate2(); }, {{63, {}}}},
        {"RunMemoryTest", [](auto& c) { CCommInterface::MemoryTestResult r; c.RunMemoryTest(4, r); }, {{39, {4}}}},
        {"ReadTagValues", [](auto& c) { CmdBytes v; c.ReadTagValues(CmdBytes{5, 0, 1, 7, 0, 9}, v); },
         {{21, {2, 5, 0, 1, 7, 0, 9}}}},
        {"ForceTagValues", [](auto& c) { c.ForceTagValues(CmdBytes{0, 0, 3, 1, 1, 0, 4, 0}); },
         {{22, {2, 0, 0, 3, 1, 1, 0, 4, 0}}}},
        {"ReleaseForcedTags, all", [](auto& c) { c.ReleaseForcedTags(0, {}); }, {{23, {0}}}},
        {"ReleaseForcedTags", [](auto& c) { c.ReleaseForcedTags(1, CmdBytes{0, 0, 3, 1}); }, {{23, {1, 0, 0, 3, 1}}}},
        {"WriteTagValues", [](auto& c) { c.WriteTagValues(CmdBytes{5, 0, 2, 0x12, 0x34}); },
         {{25, {1, 5, 0, 2, 0x12, 0x34}}}},
        {"WriteNonzeroRegisters", [](auto& c) { c.WriteNonzeroRegisters(5, std::vector<uint16_t>{0, 7, 0, 0x1234}); },
         {{25, {2, 5, 0, 1, 0, 7, 5, 0, 3, 0x12, 0x34}}}},
        {"ReadPlcClock", [](auto& c) { std::array<uint8_t, 9> k{}; c.ReadPlcClock(k); },
         {{21, {9, 7, 0, 9, 7, 0, 10, 7, 0, 11, 7, 0, 12, 7, 0, 13, 7, 0, 14, 7, 0, 15, 7, 0, 16, 7, 0, 17}}}},
        {"WritePlcClock", [](auto& c) { c.WritePlcClock(0x04030201, 0x08070605, 9); },
         {{25, {9, 7, 0, 9, 0, 1, 7, 0, 10, 0, 2, 7, 0, 11, 0, 3, 7, 0, 12, 0, 4, 7, 0, 13, 0, 5, 7, 0, 14, 0, 6,
                7, 0, 15, 0, 7, 7, 0, 16, 0, 8, 7, 0, 17, 0, 9}}}},
        {"DisplayScreen", [](auto& c) { c.DisplayScreen(0x0102); }, {{54, {1, 2}}}},
        {"DeleteScreen", [](auto& c) { c.DeleteScreen(7); }, {{50, {0, 7}}}},
        {"DeleteImages", [](auto& c) { c.DeleteImages(1, 999); }, {{9, {0, 1, 0x03, 0xE7}}}},
        {"ClearAlarmData history", [](auto& c) { c.ClearAlarmData(true); }, {{20, {1, 0}}}},
        {"ClearAlarmData count", [](auto& c) { c.ClearAlarmData(false); }, {{20, {0, 1}}}},
        {"WriteTagBlock later packet", [](auto& c) { c.WriteTagBlock({}, 1, CmdBytes{9, 9}, 0, 1, 2); },
         {{97, {0, 3, 0, 1, 9, 9}}}},
        {"WriteTagInitialValueRecords", [](auto& c) { c.WriteTagInitialValueRecords({{1, 0, 1, 5}, {2, 0, 0}}); },
         {{88, {0, 3, 9, 0, 1, 0, 1, 5, 2, 0, 0}}}},
        {"WriteMessageDatabase", [&](auto& c) { c.WriteMessageDatabase(messages); },
         {{36, {0, 3, 0, 0, 0, 8, 0xA, 0xB, static_cast<uint8_t>(messageCrc), static_cast<uint8_t>(messageCrc >> 8)}}}},
        {"WriteMessageDatabase, no file", [](auto& c) { c.WriteMessageDatabase("/nonexistent/m.qmx"); }, {}},
        {"ReadMessageDatabase", [&](auto& c) { c.ReadMessageDatabase(messages + ".back"); }, {{37, {0, 1}}}},
        {"WriteProjectDataFiles", [&](auto& c) { c.WriteProjectDataFiles(messages, "/nonexistent/a", "/nonexistent/b"); },
         {{41, {0, 3, 0, 0, 0, 22, 0, 0, 0, 6, 9, 9, 9, 9, 0xA, 0xB, 0, 0, 0, 0, 0, 0, 0, 0}}}},
        {"ReadProjectDataFiles", [](auto& c) { CmdBytes a, b, d; c.ReadProjectDataFiles(a, b, d); }, {{40, {0, 1}}}},
        {"ReadAlarmHistory", [](auto& c) { CmdBytes d; uint32_t n = 0; c.ReadAlarmHistory(d, n); }, {{19, {0, 1}}}},
        {"ReadAlarmCount", [](auto& c) { CmdBytes d; uint32_t n = 0; c.ReadAlarmCount(d, n); }, {{86, {0, 1}}}},
        {"ReadLineGraphData", [](auto& c) { CmdBytes d; c.ReadLineGraphData(0x0102, 3, d, 0); }, {{87, {0, 1, 2, 1, 3}}}},
        {"ReadLineGraphData, variant", [](auto& c) { CmdBytes d; c.ReadLineGraphData(5, 1, d, 1); },
         {{102, {0, 1, 5, 0, 1}}}},
        {"ReadFifoData", [](auto& c) { CmdBytes d; c.ReadFifoData(0x0304, 2, d); }, {{95, {0, 1, 4, 3, 2}}}},
        {"ReadDowntimeData", [](auto& c) { CmdBytes d; c.ReadDowntimeData(7, d); }, {{101, {0, 1, 7, 0}}}},
        {"WriteTagInitialValueRecords, none", [](auto& c) { c.WriteTagInitialValueRecords({}); }, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.member);
        // The whole recorded list is compared, so an extra, missing or reordered frame fails the
        // row named by the trace.
        EXPECT_EQ(RecordRequests(test.call), test.frames);
    }
    // The temp files are removed only after every row has run.
    std::filesystem::remove(attributes);
    std::filesystem::remove(messages);
}

TEST_F(CommTest, TagReadsAndWritesAreSplitIntoMessages)
{
    struct SplitCase {
        size_t items;
        bool read;
        std::vector<size_t> perMessage;
    };
    // Reads go at most 50 items per message and writes at most 30; 51 reads give 50 then 1, and 31
    // writes give 30 then 1.
    for (const auto& test : std::vector<SplitCase>{
             {120, true, {50, 50, 20}}, {50, true, {50}}, {51, true, {50, 1}},
             {31, false, {30, 1}}, {30, false, {30}}, {60, false, {30, 30}}}) {
        SCOPED_TRACE(test.items);
        CmdBytes items;
        for (size_t i = 0; i < test.items; ++i) {
            // An item is type 5 and the index high byte first, and a write adds two value bytes,
            // so reads are 3 bytes and writes 5 per item.
            items.insert(items.end(), {5, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)});
            if (!test.read)
                items.insert(items.end(), {0, static_cast<uint8_t>(i)});
        }
        const auto frames = RecordRequests([&](CCommInterface& comm) {
            CmdBytes values;
            if (test.read)
                comm.ReadTagValues(items, values);
            else
                comm.WriteTagValues(items);
        });
        ASSERT_EQ(frames.size(), test.perMessage.size());
        CmdBytes joined;
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].code, test.read ? 21 : 25);
            // Byte 0 of each message is its item count, and the size check confirms the message
            // holds exactly that many items.
            EXPECT_EQ(frames[i].data[0], test.perMessage[i]);
            EXPECT_EQ(frames[i].data.size(), 1 + test.perMessage[i] * (test.read ? 3 : 5));
            joined.insert(joined.end(), frames[i].data.begin() + 1, frames[i].data.end());
        }
        // Joining the items after each count byte must give back the input, so no item is lost,
        // repeated or moved.
        EXPECT_EQ(joined, items) << "every item once, in order";
    }
}

TEST_F(CommTest, NonzeroRegistersGoInGroupsOfForty)
{
    std::vector<uint16_t> image(100, 0);
    // The 45 nonzero words sit at even indices 0 to 88 with values 1 to 45, and the 55 zero words
    // are skipped.
    for (size_t i = 0; i < 45; ++i)
        image[2 * i] = static_cast<uint16_t>(i + 1);
    const auto frames = RecordRequests([&](CCommInterface& comm) { comm.WriteNonzeroRegisters(5, image); });
    // 40 records (30 + 10), then the last 5.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].data[0], 30);
    EXPECT_EQ(frames[1].data[0], 10);
    EXPECT_EQ(frames[2].data[0], 5);
    // The last record is type 5, address 0,88 and value 0,45, the 45th nonzero word, image[88].
    EXPECT_EQ(CmdBytes(frames[2].data.end() - 5, frames[2].data.end()), (CmdBytes{5, 0, 88, 0, 45}));
}

namespace {

// Unless changed, the tag has access 1, data type 3 and value size 2, which the expected bytes
// below rely on.
PanelTagEntry CmdTag(uint16_t id, uint8_t ioType, std::string name, std::vector<uint8_t> address = {})
{
    PanelTagEntry tag;
    tag.id = id;
    tag.access = 1;
    tag.dataType = 3;
    tag.valueSize = 2;
    tag.ioType = ioType;
    tag.name = std::move(name);
    tag.addressOrExpression = std::move(address);
    return tag;
}

/// The code-97 packets of a recorded tag database transfer (their data after sequence, flags and kind).
std::vector<CmdBytes> TagPackets(const std::vector<CmdFrame>& frames)
{
    std::vector<CmdBytes> packets;
    for (const auto& frame : frames)
        if (frame.code == 97)
            packets.emplace_back(frame.data.begin() + 3, frame.data.end());
    return packets;
}

}  // namespace

TEST_F(CommTest, OneSmallTagDatabaseIsOneFirstAndLastPacket)
{
    std::vector<PanelTagEntry> tags = {CmdTag(7, 1, "Pump", {5, 0, 1}), CmdTag(3, 3, "Run"),
                                       CmdTag(9, 4, "Sum", {1, 2, 3, 4, 5})};
    // Run is given a value size of 1, which shows as the fifth byte of its record.
    tags[1].valueSize = 1;
    uint8_t kind = 0;
    const auto frames = RecordRequests([&](CCommInterface& comm) {
        EXPECT_TRUE(comm.WriteTagDatabase(tags, 3, 0, {{7, 0, 1, 0, 5}}));
        // The request kind is read while the comm object is still inside the recorder, and it is
        // expected to equal the 3 passed as the second argument.
        kind = comm.SerialComm().m_byRequestKind;
    });
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(kind, 3);
    const CmdBytes expected = {
        0, 9, 0,                  // highest id
        1, 0, 1, 0, 3, 0, 0, 0,   // internal, PLC 1 count and address length, PLC 2
        1, 0, 5, 0, 0, 0,         // expressions and their bytes
        5 + 2, 0, 0, 0,           // value bytes plus the value size of the tag packed last
        4 + 5 + 4, 0, 0, 0,       // name bytes
        3,                        // records
        3, 0, 1, 3, 1, 'R', 'u', 'n', 0,                  // internal first, no address
        7, 0, 1, 3, 2, 5, 0, 1, 'P', 'u', 'm', 'p', 0,   // then the PLC tags
        9, 0, 1, 3, 2, 1, 2, 3, 4, 5, 'S', 'u', 'm', 0,  // then expressions
    };
    EXPECT_EQ(TagPackets(frames).at(0), expected);
    // The initial value record goes out as a separate code-88 frame after the tag packet.
    EXPECT_EQ(frames[1], (CmdFrame{88, {0, 3, 7, 0, 7, 0, 1, 0, 5}}));
}

TEST_F(CommTest, TagDatabasePacketsStayBelow204Bytes)
{
    // PLC tags with a 20-character name and a 4-byte address: 30-byte records.
    std::vector<PanelTagEntry> tags;
    for (uint16_t id = 1; id <= 14; ++id)
        tags.push_back(CmdTag(id, 1, std::string(20, static_cast<char>('a' + id)), {5, 0, 0, static_cast<uint8_t>(id)}));
    const auto frames = RecordRequests(
        [&](CCommInterface& comm) { EXPECT_TRUE(comm.WriteTagDatabase(tags, 4, 0, {})); });
    const auto packets = TagPackets(frames);
    std::vector<uint8_t> kinds;
    for (const auto& frame : frames)
        if (frame.code == 97)
            kinds.push_back(frame.data[2]);
    EXPECT_EQ(kinds, (std::vector<uint8_t>{1, 0, 2})) << "first, middle, last on the wire";
    // First packet: 26-byte header and 5 records (176 bytes; a sixth would make 206).
    // Later packets: count byte and 6 records (181 bytes); the rest in the last.
    ASSERT_EQ(packets.size(), 3u);
    // The 14 records split 5, 6 and 3; each packet stays at or below 203 bytes, since 176 + 30 =
    // 206 and 181 + 30 = 211 would exceed it.
    EXPECT_EQ(packets[0].size(), 26u + 5 * 30);
    EXPECT_EQ(packets[0][25], 5);
    EXPECT_EQ(packets[1].size(), 1u + 6 * 30);
    EXPECT_EQ(packets[1][0], 6);
    EXPECT_EQ(packets[2].size(), 1u + 3 * 30);
    EXPECT_EQ(packets[2][0], 3);
    // Records start with the id low byte, so the second packet begins with id 6 and the third
    // record of the last packet is id 14.
    EXPECT_EQ(packets[1][1], 6) << "the records go on in order";
    EXPECT_EQ(packets[2][1 + 2 * 30], 14);

    // A packet of 173 bytes takes one more 30-byte record (203); 174 would not.
    std::vector<PanelTagEntry> exact;
    // An internal tag has no address, so its record is five bytes plus the name and its zero byte:
    // 5 + 21 = 26 after the 26-byte header.
    exact.push_back(CmdTag(1, 3, std::string(20, 'x')));                 // 26 + 26 bytes
    exact.push_back(CmdTag(2, 3, std::string(115, 'y')));                // + 121 = 173
    exact.push_back(CmdTag(3, 1, std::string(20, 'z'), {1, 2, 3, 4}));  // 30
    const auto fits = TagPackets(RecordRequests(
        [&](CCommInterface& comm) { EXPECT_TRUE(comm.WriteTagDatabase(exact, 4, 0, {})); }));
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0].size(), 203u);
    // One more name character makes the first packet 174 bytes; adding the 30-byte record would
    // give 204, so it moves to a second packet.
    exact[1].name += 'y';
    const auto split = TagPackets(RecordRequests(
        [&](CCommInterface& comm) { EXPECT_TRUE(comm.WriteTagDatabase(exact, 4, 0, {})); }));
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[0].size(), 174u);
}

TEST_F(CommTest, TagDatabaseWithAnUnknownDataTypeSendsNothing)
{
    // Types 11 and 13 each fail before any frame is sent, and each adds one dialog, giving two in
    // total.
    for (const uint8_t type : {11, 13}) {
        std::vector<PanelTagEntry> tags = {CmdTag(1, 3, "A"), CmdTag(2, 3, "B")};
        tags[1].dataType = type;
        const auto frames = RecordRequests(
            [&](CCommInterface& comm) { EXPECT_FALSE(comm.WriteTagDatabase(tags, 0, 0, {})); });
        EXPECT_TRUE(frames.empty());
    }
    ASSERT_EQ(m_dialogs->Messages().size(), 2u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Error T03_1:  Unable to get the datatype.");
    // An empty tag list succeeds and sends no frame.
    EXPECT_TRUE(RecordRequests([](CCommInterface& comm) { EXPECT_TRUE(comm.WriteTagDatabase({}, 0, 0, {})); }).empty());
}

TEST_F(CommTest, DetectedModulesTakeTheCountTheLastByteSelects)
{
    struct ModulesCase {
        CmdBytes reply;
        bool ok;
        CmdBytes modules;
    };
    // Byte 0 is the count and the result is the bytes after it, cut to the smaller of count minus
    // one and 255 minus the last byte: 248 gives 7, 250 gives 5, 252 gives 3, and {3,17,18,19}
    // gives 2 from its count.
    const std::vector<ModulesCase> cases = {
        {{8, 1, 2, 3, 4, 5, 6, 7, 248}, true, {1, 2, 3, 4, 5, 6, 7}},
        {{3, 17, 18, 19}, true, {17, 18}},
        {{6, 1, 2, 3, 4, 5, 250}, true, {1, 2, 3, 4, 5}},
        {{4, 1, 2, 3, 252}, true, {1, 2, 3}},
        {{2, 1, 248}, true, {1}},  // 248 asks for 7 codes, the reply holds 1
        {{0}, true, {}},
        {{5, 1, 2}, false, {}},    // the count says more than arrived
    };
    testdev::TestDevice device;
    testdev::TcpDeviceServer server(device);
    UseTcp(server.Port());
    // MakeComm comes after UseTcp so the comm object talks to the scripted device's port.
    auto comm = MakeComm();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.reply.size());
        // Dialogs are cleared for each case so the message count belongs to that reply alone.
        m_dialogs->Clear();
        device.scriptedReplies[62] = test.reply;
        // The output starts as {99}, so each case also shows that the call replaces it, with an
        // empty list when the reply is short.
        CmdBytes modules = {99};
        EXPECT_EQ(comm->ReadDetectedModules(modules), test.ok);
        EXPECT_EQ(modules, test.modules);
        EXPECT_EQ(m_dialogs->Messages().size(), test.ok ? 0u : 1u);
    }
    // The one dialog left is from the last, short reply.
    EXPECT_EQ(m_dialogs->Messages().at(0).text, "Unable to Read Detected Modules.");
}
