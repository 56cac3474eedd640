/*
 * Pins down the byte layout of a screen block and how it is checked. The layout is a header with
 * the block length, screen number, format, line-graph slots, name and colour, then framed object
 * records, a three-byte end record and a check byte that brings the byte sum to zero. The frame
 * tests cover short and long record frames. The header tests read blocks built by
 * ScreenTestBlockBytes back through CScreenInfoEntry. The block tests have CheckScreenBlock walk
 * whole blocks and report each kind of damage with the offset where it was found.
 */
#include "screens/model/ScreenBlock.h"

#include <gtest/gtest.h>

#include <numeric>

#include "app/project/ScreenRecordConversion.h"
#include "platform/base/File.h"
#include "screens/model/ScreenRecordFrame.h"
#include "screens/model/tests/ScreenFileTestSupport.h"

namespace {

// Adds the bytes in an unsigned accumulator and keeps the low eight bits, so a block whose check
// byte is right sums to 0.
uint8_t ScreenTestSum(const ScreenBytes& bytes)
{
    return static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

/// A line graph record, a rectangle, a grouped pair and a second line graph.
ScreenTestBlock ScreenTestBusyBlock()
{
    ScreenTestBlock block{7, "Pumps", 0x2A, {}};
    // The frames are 23, 11, 3, 9, 15, 3 and 23 bytes long: a three-byte frame plus each body. The
    // later offset arithmetic adds up exactly these numbers.
    block.records = {ScreenTestRecord(29, ScreenBytes(20, 0x11)), ScreenTestRecord(5, ScreenBytes(8, 0x22)),
                     ScreenTestRecord(kScreenKindGroupBegin, {}), ScreenTestRecord(4, ScreenBytes(6, 0x33)),
                     ScreenTestRecord(10, ScreenBytes(12, 0x44)), ScreenTestRecord(kScreenKindGroupEnd, {}),
                     ScreenTestRecord(29, ScreenBytes(20, 0x55))};
    return block;
}

}  // namespace

TEST(ScreenRecordFrameTest, MarkerRecordsAreTheirFrameAlone)
{
    plat::MemoryFile file;
    ASSERT_TRUE(WriteScreenRecordFrame(file, kScreenFrameShortBytes, kScreenKindGroupBegin));
    ASSERT_TRUE(WriteScreenRecordFrame(file, kScreenFrameShortBytes, kScreenKindGroupEnd));
    ASSERT_TRUE(WriteEndOfScreenRecord(file));
    // Each marker frame is its length 3 as two little-endian bytes, then its kind. Group begin is
    // kind 1 and group end is kind 2. The end record is the same frame with kind 0.
    EXPECT_EQ(file.Bytes(), (ScreenBytes{3, 0, 1, 3, 0, 2, 3, 0, 0}));
    // A length past the long-record limit is refused before anything is written, so the file keeps
    // its nine bytes.
    EXPECT_FALSE(WriteScreenRecordFrame(file, kScreenLongRecordLimit + 1, 9));
    EXPECT_EQ(file.Length(), 9u);
}

TEST(ScreenRecordFrameTest, LengthsTakeTheLongFormFrom65536BytesOn)
{
    struct Case {
        uint32_t body;
        uint32_t length;
        uint32_t frameBytes;
    };
    // Bodies up to 65532 fit a 16-bit length with the 3-byte frame. From 65533 on, the 6-byte long
    // frame is used, so 65533 becomes 65539. A body of 0xFFFFFF - 5 would need a length past 24
    // bits, and ScreenRecordLength answers 0 for it.
    const Case cases[] = {
        {0, 3, 3}, {65532, 65535, 3}, {65533, 65539, 6}, {70000, 70006, 6}, {0xFFFFFF - 6, 0xFFFFFF, 6}, {0xFFFFFF - 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(ScreenRecordLength(c.body), c.length);
        // Lengths of 0 have no frame to read, and the largest bodies are only checked by
        // arithmetic so the test allocates no 16 MB buffers.
        if (c.length == 0 || c.body > 70000)
            continue;
        plat::MemoryFile file(ScreenTestRecord(31, ScreenBytes(c.body, 0x7E)));
        if (c.frameBytes == 6) {
            const ScreenBytes& bytes = file.Bytes();
            // A long frame is two zero bytes, the 24-bit little-endian length and then the kind.
            EXPECT_EQ((ScreenBytes{bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]}),
                      (ScreenBytes{0, 0, uint8_t(c.length), uint8_t(c.length >> 8), uint8_t(c.length >> 16), 31}));
        }
        CScreenRecordFrame frame;
        // A problem without an error converts to false, so ASSERT_FALSE means the frame was
        // accepted. The reader stops at the body, where the next check expects the position.
        ASSERT_FALSE(ReadScreenRecordFrame(file, file.Length(), frame));
        EXPECT_EQ(frame.start, 0u);
        EXPECT_EQ(frame.length, c.length);
        EXPECT_EQ(frame.frameBytes, c.frameBytes);
        EXPECT_EQ(frame.kind, 31);
        EXPECT_EQ(file.Tell(), c.frameBytes);  // at the body
        EXPECT_EQ(frame.BodyBytes(), c.body);
    }
}

TEST(ScreenRecordFrameTest, FramesThatDoNotFitAreRefusedAtTheirStart)
{
    struct Case {
        const char* what;
        ScreenBytes bytes;
        uint64_t bytesLeft;
        ScreenBlockError error;
    };
    // Each case breaks one rule: a length shorter than its own frame, a length past the bytes left
    // to the objects, or a file that ends before the frame is complete. Every problem is reported
    // at the frame's start, offset 0.
    const Case cases[] = {
        {"length below its frame", {2, 0, 5, 0, 0}, 5, ScreenBlockError::BadRecordLength},
        {"long length below its frame", {0, 0, 5, 0, 0, 9}, 6, ScreenBlockError::BadRecordLength},
        {"longer than the objects left", {10, 0, 5, 1, 2, 3, 4, 5, 6, 7}, 9, ScreenBlockError::BadRecordLength},
        {"frame bytes past the objects", {0, 0, 9, 0, 0, 9}, 4, ScreenBlockError::BadRecordLength},
        {"file ends inside the frame", {0, 0, 9}, 100, ScreenBlockError::Truncated},
        {"file ends before the kind", {3, 0}, 100, ScreenBlockError::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::MemoryFile file(c.bytes);
        CScreenRecordFrame frame;
        const CScreenBlockProblem problem = ReadScreenRecordFrame(file, c.bytesLeft, frame);
        EXPECT_EQ(problem.error, c.error);
        EXPECT_EQ(problem.offset, 0u);
        EXPECT_FALSE(ScreenBlockErrorText(problem.error).empty());
    }
}

TEST(ScreenInfoEntryTest, AnEmptyScreenIsItsHeaderTheEndRecordAndTheCheckByte)
{
    const ScreenBytes block = ScreenTestBlockBytes({12, "Pumps", 0x5C, {}});
    // Bytes 0 to 2 hold the block length 19, bytes 3 and 4 hold screen 12, byte 5 is reserved,
    // byte 6 holds format 2 and byte 7 holds no line graphs. The name follows with its terminating
    // 0, then the colour and the end record.
    ScreenBytes expected = {0x13, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x02, 0x00, 'P', 'u', 'm', 'p', 's', 0x00, 0x5C,
                            0x03, 0x00, 0x00};
    // The check byte is chosen so that all 19 bytes sum to 0 modulo 256.
    expected.push_back(static_cast<uint8_t>(0x100 - ScreenTestSum(expected)));
    EXPECT_EQ(block, expected);
    EXPECT_EQ(ScreenTestSum(block), 0);

    // The global format is set to 7 first, so the final expectation shows that ReadHeader replaced
    // it with the header's format byte 2.
    SetScreenFileFormat(7);
    plat::MemoryFile file(block);
    CScreenInfoEntry header;
    ASSERT_TRUE(header.ReadHeader(file));
    EXPECT_EQ(file.Tell(), 15u);  // at the first object record: here the end record
    EXPECT_EQ(header.m_nBlockLength, 19u);
    EXPECT_EQ(header.m_screenNumber.GetValue(), 12);
    EXPECT_EQ(header.m_nReserved, 0);
    EXPECT_EQ(header.m_nFormat, 2);
    EXPECT_EQ(header.m_nLineGraphCount, 0);
    EXPECT_EQ(header.m_strName, "Pumps");
    EXPECT_EQ(header.m_nBackgroundColor, 0x5C);
    // The block length less the 15 header bytes, the 3-byte end record and the check byte leaves 0
    // object bytes.
    EXPECT_EQ(header.ObjectBytes(), 0u);
    EXPECT_EQ(ScreenFileFormat(), 2);
}

TEST(ScreenInfoEntryTest, LineGraphSlotsPointAtTheirRecordsAndPushTheNameBack)
{
    const ScreenBytes block = ScreenTestBlockBytes(ScreenTestBusyBlock());
    // Slots at 8 to 13, the name from 14; the records start after name, 0 and colour.
    const uint32_t firstRecord = 14 + 5 + 2;
    EXPECT_EQ(ScreenBytes(block.begin() + 14, block.begin() + 19), (ScreenBytes{'P', 'u', 'm', 'p', 's'}));
    EXPECT_EQ(block[7], 2);
    // The second line graph starts after the records 23, 11, 3, 9, 15 and 3 bytes long, at offset
    // 85 from the block start. The slot holds that offset as three little-endian bytes, which is
    // why block[secondGraph + 2] is its kind.
    const uint32_t secondGraph = firstRecord + 23 + 11 + 3 + 9 + 15 + 3;
    EXPECT_EQ(ScreenBytes(block.begin() + 8, block.begin() + 14),
              (ScreenBytes{uint8_t(firstRecord), 0, 0, uint8_t(secondGraph), 0, 0}));
    EXPECT_EQ(block[secondGraph + 2], 29);

    plat::MemoryFile file(block);
    CScreenInfoEntry header;
    ASSERT_TRUE(header.ReadHeader(file));
    EXPECT_EQ(file.Tell(), firstRecord);
    EXPECT_EQ(header.HeaderBytes(), firstRecord);
    EXPECT_EQ(header.m_nBlockLength, block.size());
    // The 4 bytes left out are the end record and the check byte.
    EXPECT_EQ(header.ObjectBytes(), block.size() - firstRecord - 4);
}

TEST(ScreenInfoEntryTest, NamesAreStoredInTheSingleByteCodePage)
{
    const ScreenBytes block = ScreenTestBlockBytes({3, "Kühlung", 1, {}});
    // The block length is 8 fixed header bytes, the terminator and the colour (10), plus 7 name
    // bytes, plus the end record and the check byte (4). That gives 21 bytes, so ü takes one byte.
    EXPECT_EQ(block[0], 10 + 7 + 4);
    // With no line-graph slots the name starts at byte 8, and its second character is at byte 9.
    EXPECT_EQ(block[9], 0xFC);
    plat::MemoryFile file(block);
    CScreenInfoEntry header;
    ASSERT_TRUE(header.ReadHeader(file));
    EXPECT_EQ(header.m_strName, "Kühlung");
    EXPECT_EQ(header.StoredNameBytes(), 7u);
}

TEST(ScreenInfoEntryTest, ANameLongerThanTheChecksAllowIsReadWhole)
{
    const std::string name(40, 'L');
    // The single record has a 24-byte body and a 3-byte frame, so ObjectBytes is 27 however long
    // the name is.
    plat::MemoryFile file(ScreenTestBlockBytes({5, name, 0, {ScreenTestRecord(21, ScreenBytes(24, 0))}}));
    CScreenInfoEntry header;
    ASSERT_TRUE(header.ReadHeader(file));
    EXPECT_EQ(header.m_strName, name);
    EXPECT_EQ(header.ObjectBytes(), 27u);
}

TEST(ScreenBlockTest, TheCheckWalksEveryRecordFrame)
{
    const ScreenBytes block = ScreenTestBlockBytes(ScreenTestBusyBlock());
    // Five foreign bytes in front show that offsets in the layout are file positions, not block
    // offsets.
    ScreenBytes file = ScreenBytes(5, 0xEE);  // the block need not start the file
    file.insert(file.end(), block.begin(), block.end());
    plat::MemoryFile stream(file);
    ASSERT_TRUE(stream.Seek(5));
    CScreenBlockLayout layout;
    // No problem converts to false. A successful check leaves the stream just past the check byte.
    ASSERT_FALSE(CheckScreenBlock(stream, &layout));
    EXPECT_EQ(stream.Tell(), file.size());
    EXPECT_EQ(layout.start, 5u);
    EXPECT_EQ(layout.header.m_strName, "Pumps");
    // The group markers are listed as records with kinds 1 and 2. The end record is not listed.
    const std::vector<uint8_t> kinds = {29, 5, 1, 4, 10, 2, 29};
    ASSERT_EQ(layout.records.size(), kinds.size());
    uint64_t offset = 5 + 21;
    for (size_t k = 0; k < kinds.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(layout.records[k].kind, kinds[k]);
        EXPECT_EQ(layout.records[k].start, offset);
        offset += layout.records[k].length;
    }
    // The records end 4 bytes before the file does, which leaves room for the end record and the
    // check byte.
    EXPECT_EQ(offset + 4, file.size());
}

TEST(ScreenBlockTest, ALongRecordIsWalkedWhole)
{
    const ScreenBytes block = ScreenTestBlockBytes({2, "Logo", 0, {ScreenTestRecord(9, ScreenBytes(70000, 0x3C))}});
    plat::MemoryFile stream(block);
    CScreenBlockLayout layout;
    ASSERT_FALSE(CheckScreenBlock(stream, &layout));
    ASSERT_EQ(layout.records.size(), 1u);
    // A 70000-byte body needs the long frame: 70000 + 6 = 70006.
    EXPECT_EQ(layout.records[0].length, 70006u);
    EXPECT_EQ(layout.records[0].frameBytes, 6u);
}

TEST(ScreenBlockTest, ChangingAnySingleByteIsFound)
{
    const ScreenBytes block = ScreenTestBlockBytes(ScreenTestBusyBlock());
    for (size_t k = 0; k < block.size(); ++k) {
        SCOPED_TRACE(k);
        ScreenBytes damaged = block;
        // Adding 1 to any single byte changes the sum modulo 256. So even a change that leaves the
        // structure valid is caught by the checksum, and the check must report something for every
        // position.
        damaged[k] = static_cast<uint8_t>(damaged[k] + 1);
        plat::MemoryFile stream(damaged);
        EXPECT_TRUE(CheckScreenBlock(stream));
        EXPECT_EQ(stream.Bytes(), damaged);  // a check changes nothing
    }
}

TEST(ScreenBlockTest, BrokenBlocksAreRefusedWithTheirProblemAndPlace)
{
    const ScreenTestBlock good = ScreenTestBusyBlock();
    const ScreenBytes block = ScreenTestBlockBytes(good);
    const uint32_t firstRecord = 21;
    // The last byte is zeroed before summing so the old check byte does not count. The new byte
    // then makes the whole block sum to 0.
    const auto withChecksum = [](ScreenBytes bytes) {
        bytes.back() = 0;
        bytes.back() = static_cast<uint8_t>(0x100 - ScreenTestSum(bytes));
        return bytes;
    };
    // Each damaged copy gets a correct check byte again, so the structural problem is reported
    // instead of BadChecksum.
    const auto with = [&](size_t at, uint8_t value) {
        ScreenBytes bytes = block;
        bytes[at] = value;
        return withChecksum(bytes);
    };
    struct Case {
        const char* what;
        ScreenBytes bytes;
        ScreenBlockError error;
        uint64_t offset;
    };
    ScreenBytes cut = block;
    cut.resize(block.size() - 1);
    ScreenBytes noEnd = block;
    // Byte size - 2 is the end record's kind byte. Changing it to 9 turns the end record into a
    // body-less kind-9 record, after which the block ends.
    noEnd[block.size() - 2] = 9;
    const uint32_t groupBegin = firstRecord + 23 + 11;
    const uint32_t secondGraph = groupBegin + 3 + 9 + 15 + 3;
    ScreenBytes unendedName = ScreenTestBlockBytes({12, "Pumps", 0x5C, {}});
    // Byte 13 is the name's terminating 0 (8 + 5), so without it the name runs on into the end
    // record.
    unendedName[13] = 'x';
    unendedName = withChecksum(unendedName);
    // A block length of 13 is one byte under the 14 bytes of a block with an empty name, no slots
    // and no records. A line-graph count of 1 makes the name start at byte 11, where the second
    // slot lies, so the first record is read at 14 from the name's bytes. Kind bytes sit two bytes
    // into a short frame. The third line graph is reported where it is met, at the original second
    // graph.
    const Case cases[] = {
        {"the file ends before the block does", cut, ScreenBlockError::BadBlockLength, 0},
        {"a block length below the smallest block", with(0, 13), ScreenBlockError::BadBlockLength, 0},
        {"a name that runs into the end record", unendedName, ScreenBlockError::BadHeader, 0},
        {"a line-graph count that moves the name", with(7, 1), ScreenBlockError::BadRecordLength, 14},
        {"a record length past the objects", with(firstRecord, 0xF0), ScreenBlockError::BadRecordLength, firstRecord},
        {"a record length below its frame", with(firstRecord, 2), ScreenBlockError::BadRecordLength, firstRecord},
        {"kind 8", with(firstRecord + 23 + 2, 8), ScreenBlockError::UnknownKind, firstRecord + 23},
        {"kind 59", with(firstRecord + 23 + 2, 59), ScreenBlockError::UnknownKind, firstRecord + 23},
        {"an end record among the objects", with(firstRecord + 23 + 2, 0), ScreenBlockError::UnknownKind,
         firstRecord + 23},
        {"a marker with a body", with(groupBegin, 4), ScreenBlockError::BadRecordLength, groupBegin},
        {"a third line graph", with(firstRecord + 23 + 2, 29), ScreenBlockError::TooManyLineGraphs, secondGraph},
        {"no end record", withChecksum(noEnd), ScreenBlockError::MissingEndRecord, block.size() - 4},
        {"a changed body byte", [&] { ScreenBytes b = block; b[firstRecord + 5] ^= 0x40; return b; }(),
         ScreenBlockError::BadChecksum, block.size() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plat::MemoryFile stream(c.bytes);
        const CScreenBlockProblem problem = CheckScreenBlock(stream);
        EXPECT_EQ(problem.error, c.error);
        EXPECT_EQ(problem.offset, c.offset);
    }
}

TEST(ScreenBlockTest, ClosingABlockNeedsItsLengthToLandOnTheCheckByte)
{
    CScreenInfoEntry header;
    header.m_screenNumber.SetValue(4);
    header.m_strName = "A";
    // The header counts no records: only the end record and the check byte follow it.
    header.m_nBlockLength = header.HeaderBytes() + 4;
    plat::MemoryFile file;
    ASSERT_TRUE(header.WriteHeader(file));
    // A length 3 over the counted one would need another record, so CloseScreenBlock refuses and
    // adds no bytes.
    EXPECT_FALSE(CloseScreenBlock(file, 0, header.m_nBlockLength + 3));  // a record short of what was counted
    EXPECT_EQ(file.Length(), header.HeaderBytes());
    // With the counted length it appends the end record and the check byte, and the result passes
    // the full check.
    ASSERT_TRUE(CloseScreenBlock(file, 0, header.m_nBlockLength));
    ASSERT_TRUE(file.Seek(0));
    EXPECT_FALSE(CheckScreenBlock(file));
}

TEST(ScreenBlockTest, SumsReadTheirBytesInSteps)
{
    // 130001 bytes is an odd size with a varying pattern, so a sum read in several steps has an
    // uneven last step whose bytes still count.
    ScreenBytes bytes(130001);
    for (size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<uint8_t>(k * 7 + 3);
    plat::MemoryFile file(bytes);
    // The sum is the byte total modulo 256, and reading leaves the position after the last byte
    // summed.
    const std::optional<uint8_t> sum = SumFileBytes(file, bytes.size());
    ASSERT_TRUE(sum.has_value());
    EXPECT_EQ(*sum, ScreenTestSum(bytes));
    EXPECT_EQ(file.Tell(), bytes.size());
    ASSERT_TRUE(file.Seek(10));
    // From offset 10 only size - 10 bytes remain, so the sum is refused rather than taken over
    // fewer bytes.
    EXPECT_FALSE(SumFileBytes(file, bytes.size()).has_value());  // fewer bytes than asked

    ASSERT_TRUE(file.Seek(file.Length()));
    // AppendRecordChecksum sums the given number of bytes before the write position and appends
    // the byte that makes them total 0.
    ASSERT_TRUE(AppendRecordChecksum(file, static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(ScreenTestSum(file.Bytes()), 0);
}
