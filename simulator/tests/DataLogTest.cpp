// The data-log instruction: triggers, file names, header and line formats,
// and files written only inside the log folder.

#include "simulator/tests/DataLogRecords.h"
#include "simulator/tests/ScanScript.h"

#include <gtest/gtest.h>

#include <bit>
#include <unistd.h>

using namespace sim;
using namespace simtest;

namespace {

// Flags 0 select the rising-edge mode; TriggerModes uses the other modes at steps of 0x10 up to
// 0x50, and the suffix tests add bits 0x0300 and 0x0400.
constexpr uint16_t kRisingEdge = 0x0000;
constexpr uint16_t kIntervalWhileOn = 0x0030;

/// The trigger in R0 goes from 0 to 1 across two executions.
void Fire(DataLogBench& bench, const Bytes& e, uint32_t identity = 1)
{
    // Running once with R0 = 0 lets the record remember a low trigger, so the second Run with 1 is
    // a 0-to-1 change. A caller that passes a new identity, as SuffixesAndTheNameFromWords does,
    // gets a fresh record, so no trigger state carries over from an earlier Fire.
    bench.Set(0, 0);
    bench.Run(e, identity);
    bench.Set(0, 1);
    bench.Run(e, identity);
}

TEST(DataLogTest, ARisingTriggerLogsOncePerEdgeBehindOneHeader)
{
    TempDocuments docs;
    DataLogBench bench(docs);
    const Bytes e = DataLogRecord(kRisingEdge, "Run", {{R, 100, 1}});
    bench.Set(100, 42);
    bench.Run(e);  // the trigger's first value is taken when the record is taken
    bench.Set(0, 1);
    // The first 0-to-1 change after the record was taken logs R100 = 42, and Run reports 1 for
    // that execution.
    EXPECT_EQ(bench.Run(e), 1u);
    // The trigger stays 1, so there is no edge and no line.
    bench.Run(e);
    bench.Set(0, 0);
    // Going back to 0 logs nothing in rising mode but lets the next 0-to-1 change count as an
    // edge.
    bench.Run(e);
    bench.Set(100, 43);
    bench.Set(0, 1);
    // The second rising edge logs the new value 43. The expected text holds a single header line,
    // written before the first data line only.
    bench.Run(e);
    EXPECT_EQ(docs.Read("Run"), "\"Unknown\"\r\n42\r\n43\r\n");
    // headerPending is 0 once the header has gone out, which is why the second line is not
    // preceded by another header.
    EXPECT_EQ(bench.state.dataLog.DataLogTriggerTable()[0].headerPending, 0);
}

TEST(DataLogTest, TriggerModes)
{
    struct Case {
        const char* name;
        uint16_t flags;
        std::vector<uint16_t> trigger;  ///< per execution
        size_t lines;
    };
    const std::vector<Case> cases = {
        {"falling edge", 0x0010, {1, 0, 0, 1, 0}, 2},
        {"both edges", 0x0020, {0, 1, 1, 0}, 2},
        {"an interval of 2 s while on, stopped by 0", kIntervalWhileOn, {1, 1, 1, 1, 0, 1}, 2},
        {"an interval while off", 0x0040, {0, 0, 0, 0}, 2},
        {"mode 5 never logs", 0x0050, {0, 1, 0, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDocuments docs;
        DataLogBench bench(docs);
        const Bytes e = DataLogRecord(c.flags, "T", {{R, 100, 1}}, 3, 2);
        // The first trigger value is set before the loop, so the record is taken with it and the
        // first execution sees no change. For example, falling edge {1, 0, 0, 1, 0} logs only at
        // the two 1-to-0 steps, which makes 2 lines.
        bench.Set(0, c.trigger.front());
        for (const uint16_t t : c.trigger) {
            bench.Set(0, t);
            bench.Run(e, 1, 1);
        }
        const std::string text = docs.Read("T");
        const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
        // A mode that logs writes one header line and then its data lines, so falling edge expects
        // 3 newlines. A mode that never logs must not even write the header.
        EXPECT_EQ(lines, c.lines == 0 ? 0 : c.lines + 1);
    }
}

TEST(DataLogTest, InvalidNamesSetTheStatusAndWriteNothing)
{
    for (const std::string name : {"COM1", "com1", "a:b", "..", "x/y", ".hidden"}) {
        SCOPED_TRACE(name);
        TempDocuments docs;
        DataLogBench bench(docs);
        const Bytes e = DataLogRecord(0x0020, name, {{R, 100, 1}});
        // Bit 0x0100 is preset so the check shows that a refused name adds bit 0 and keeps the
        // other bits: 0x0100 becomes 0x0101.
        bench.Set(1, 0x0100);
        Fire(bench, e);
        EXPECT_EQ(bench.Get(1), 0x0101);
        // Neither the name inside the log folder nor the "y" part of "x/y" at the documents root
        // may appear as a file.
        EXPECT_FALSE(std::filesystem::exists(docs.path / "Halvexa" / (name + ".csv")));
        EXPECT_FALSE(std::filesystem::exists(docs.path / "y.csv"));
    }
    TempDocuments docs;
    DataLogBench bench(docs);
    // Only bit 0 is preset, so a successful write must leave R1 at 0.
    bench.Set(1, 0x0001);
    Fire(bench, DataLogRecord(0x0020, "Good", {{R, 100, 1}}));
    EXPECT_EQ(bench.Get(1), 0);  // a valid name clears the bit
}

TEST(DataLogTest, SuffixesAndTheNameFromWords)
{
    TempDocuments docs;
    DataLogBench bench(docs);
    Fire(bench, DataLogRecord(0x0020 | 0x0300, "Log", {{R, 100, 1}}));
    EXPECT_TRUE(std::filesystem::exists(docs.File("LogMar05")));
    // Identity 2 gives this record its own slot, so the first record's trigger history does not
    // affect it.
    Fire(bench, DataLogRecord(0x0020 | 0x0400, "Log", {{R, 100, 1}}), 2);
    EXPECT_TRUE(std::filesystem::exists(docs.File("Log14")));

    // A name held in words, first character in the high byte.
    Bytes e = DataLogRecord(0x0020, "", {});
    // Bytes 22-23 (0 and R) make the name come from registers, and bytes 24-25 give the word
    // address 200 in big-endian order.
    e[22] = 0;
    e[23] = R;
    e[24] = 0;
    e[25] = 200;
    bench.Set(200, 0x5462);  // "Tb"
    // The zero low byte ends the name after three characters, which gives the file name Tbl.
    bench.Set(201, 0x6C00);  // "l"
    Fire(bench, e, 3);
    EXPECT_TRUE(std::filesystem::exists(docs.File("Tbl")));
}

TEST(DataLogTest, ColumnFormats)
{
    TempDocuments docs;
    DataLogBench bench(docs);
    // The high bit 0x8000 marks a bit column, (3 << 8) selects bit 3, and the low byte is type R.
    // With R100 = 0x0008, bit 3 is set and the column prints 1.
    const uint16_t bit3 = static_cast<uint16_t>(0x8000 | (3 << 8) | R);
    const Bytes e = DataLogRecord(0x0023, "F", {
        {bit3, 100, 0},
        {R, 101, 1, 2},     // hexadecimal
        {R, 101, 1, 1},     // octal
        {R, 102, 3},        // signed 16
        {R, 103, 4},        // signed 32, low word first
        {R, 105, 5},        // float, high word first
        {R, 107, 6, 5},     // text left-aligned in 5
        {R, 107, 6, 0xFE},  // text right-aligned, cut to 2
        {R, 100, 9},        // a format above 6 ends the line
        {R, 100, 1},
    });
    bench.Set(100, 0x0008);
    // 255 prints as 0xff in the hexadecimal column and as 0377 in the octal one.
    bench.Set(101, 255);
    // 0xFFFE read as a signed 16-bit value gives -2.
    bench.Set(102, 0xFFFE);
    // Both words are 0xFFFF, so the signed 32-bit column gives -1 whichever word comes first.
    bench.Set(103, 0xFFFF);
    bench.Set(104, 0xFFFF);
    // The bits of 1.5f are split with the high word in R105 and the low word in R106, matching the
    // float column's order, and the column prints them as 1.50000.
    const uint32_t f = std::bit_cast<uint32_t>(1.5f);
    bench.Set(105, static_cast<uint16_t>(f >> 16));
    bench.Set(106, static_cast<uint16_t>(f));
    // The embedded quote is doubled in the output. The left-aligned column pads the three
    // characters A"B to width 5 with a space, and the right-aligned one cuts them to A".
    bench.Set(107, 0x4122);  // A"
    bench.Set(108, 0x4200);  // B
    Fire(bench, e);
    const std::string text = docs.Read("F");
    // The header lists all ten columns, but the data line stops at the format-9 column and so
    // holds only eight values after the date and time.
    const std::string header = "Date,Time,\"Unknown\",\"Unknown\",\"Unknown\",\"Unknown\",\"Unknown\",\"Unknown\","
                               "\"Unknown\",\"Unknown\",\"Unknown\",\"Unknown\"\r\n";
    EXPECT_EQ(text, header + "3/5/2026,14:07:09,1,0xff,0377,-2,-1,1.50000,\"A\"\"B \",\"A\"\"\r\n");
}

TEST(DataLogTest, UnsignedThirtyTwoBitValuesStayUnsigned)
{
    TempDocuments docs;
    DataLogBench bench(docs);
    bench.Set(100, 0xFFFF);
    bench.Set(101, 0xFFFF);
    // The same two 0xFFFF words give 4294967295 in format 2 and -1 in format 4, so format 2 stays
    // unsigned.
    Fire(bench, DataLogRecord(0x0020, "U", {{R, 100, 2}, {R, 100, 4}}));
    EXPECT_EQ(docs.Read("U"), "\"Unknown\",\"Unknown\"\r\n4294967295,-1\r\n");
}

TEST(DataLogTest, ANinthInstructionFindsNoRecord)
{
    TempDocuments docs;
    DataLogBench bench(docs);
    const Bytes e = DataLogRecord(0x0020, "N", {{R, 100, 1}});
    // Each of the eight identities takes its own record without setting StatusNoRecord. The ninth
    // finds no record left and sets that bit in R1.
    for (uint32_t id = 1; id <= 8; ++id)
        bench.Run(e, id);
    EXPECT_EQ(bench.Get(1) & datalog::StatusNoRecord, 0);
    bench.Run(e, 9);
    EXPECT_EQ(bench.Get(1) & datalog::StatusNoRecord, datalog::StatusNoRecord);
}

TEST(DataLogTest, TheLogFolderAndFileAreNeverFollowedThroughLinks)
{
    TempDocuments docs;
    DataLog log(docs.path.string());
    ASSERT_EQ(log.AppendCsvLine("a\r\n", "Plain"), datalog::Appended);
    // A file name that is a link to a file elsewhere: refused, the target untouched.
    const auto outside = docs.path / "outside.txt";
    { std::ofstream(outside) << "keep"; }
    // A link is placed where the file Linked would be, and it points at outside.txt, which holds
    // "keep".
    std::filesystem::create_symlink(outside, docs.File("Linked"));
    EXPECT_EQ(log.AppendCsvLine("b\r\n", "Linked"), datalog::CannotOpen);
    EXPECT_EQ(docs.Read("Linked"), "keep");
    // A log folder that is a link: refused.
    TempDocuments other;
    std::filesystem::create_directory(other.path / "elsewhere");
    // The log folder itself is replaced by a directory link to "elsewhere". The append must fail
    // and create no file through the link.
    std::filesystem::create_directory_symlink(other.path / "elsewhere", other.path / "Halvexa");
    EXPECT_EQ(DataLog(other.path.string()).AppendCsvLine("c\r\n", "X"), datalog::CannotOpen);
    EXPECT_FALSE(std::filesystem::exists(other.path / "elsewhere" / "X.csv"));
    // A name that would leave the folder never reaches the file system.
    EXPECT_EQ(log.AppendCsvLine("d\r\n", "../escape"), datalog::CannotOpen);
    EXPECT_FALSE(std::filesystem::exists(docs.path / "escape.csv"));
}

TEST(DataLogTest, ThePositionLiesBehindTheNameAndTheColumns)
{
    Bytes inline3 = DataLogRecord(0x0010, "Abc", {{R, 100, 1}, {R, 101, 1}});  // P = 4: row at 24 + 4 + 20
    inline3[48] = 3;
    inline3[49] = 4;
    EXPECT_EQ(GetElementPosition(inline3).row, 3);
    EXPECT_EQ(GetElementPosition(inline3).column, 4);
    Bytes fromWords = inline3;
    fromWords[22] = 0;
    // A name held in words leaves two bytes fewer before the columns, so the position moves from
    // bytes 48-49 to bytes 46-47.
    fromWords[23] = R;  // a name in words: row at 26 + 20
    fromWords[46] = 5;
    fromWords[47] = 6;
    EXPECT_EQ(GetElementPosition(fromWords).row, 5);
    EXPECT_EQ(GetElementPosition(fromWords).column, 6);
}

TEST(DataLogTest, TheScanRunsTheDataLogOnItsPowerFlow)
{
    TempDocuments docs;
    Sim sim;
    sim.State().dataLog.SetDocumentsFolder(docs.path.string());
    // The rung loads R9 as power flow, runs the data log, and stores the resulting power flow into
    // R50.
    sim.Load({{RungImage({Point(INST_LDA, R, 9), DataLogRecord(0x0020, "Scan", {{R, 100, 1}}), Point(INST_STA, R, 50)})}});
    sim.Set(R, 100, 7);
    // R0 is already 1 before power flows, so the record is taken with 1. Flags 0x0020 log on both
    // edges, which makes the later change to 0 the logged edge.
    sim.Set(R, 0, 1);
    sim.Pass();  // no power flow: nothing
    EXPECT_FALSE(std::filesystem::exists(docs.File("Scan")));
    sim.Set(R, 9, 1);
    sim.Pass();  // the record is taken with the trigger's value now: no change yet
    sim.Set(R, 0, 0);
    // The trigger falls from 1 to 0 under power flow, so one line with R100 = 7 is logged behind
    // the header.
    sim.Pass();
    EXPECT_EQ(docs.Read("Scan"), "\"Unknown\"\r\n7\r\n");
    // The data log passes its power flow on, so the STA stores 1 into R50.
    EXPECT_EQ(sim.Get(R, 50), 1);
}

}  // namespace
