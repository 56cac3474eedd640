#include "outside/comm/MultiFrame.h"

#include "outside/comm/DeviceFrame.h"

#include <gtest/gtest.h>

using namespace devframe;
using Bytes = std::vector<uint8_t>;

TEST(MultiFrame, RungWriteIsCutIntoNumberedFramesWithHeaderAndCount)
{
    Bytes rung(500);
    for (size_t i = 0; i < rung.size(); ++i)
        rung[i] = static_cast<uint8_t>(i * 7);
    RequestFields fields;
    fields.network = 0x0102;
    fields.rung = 0x0304;
    const auto frames = SplitWrite(LayoutForCommand(7, rung.size()), fields, rung, kMaxRequestDataBytes);
    ASSERT_EQ(frames.size(), 3u);

    Bytes joined;
    const uint8_t expectedFlags[] = {kFlagFirst, 0, kFlagLast};
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& f = frames[i];
        ASSERT_LE(f.size(), kMaxRequestDataBytes);
        EXPECT_EQ(f[0], i);                 // sequence
        EXPECT_EQ(f[1], expectedFlags[i]);  // flags
        EXPECT_EQ(f[2], 0x01);              // network, high byte first
        EXPECT_EQ(f[3], 0x02);
        EXPECT_EQ(f[4], 0x03);              // rung
        EXPECT_EQ(f[5], 0x04);
        EXPECT_EQ(f[6], f.size() - 7);      // count of the piece
        joined.insert(joined.end(), f.begin() + 7, f.end());
    }
    EXPECT_EQ(frames[0].size(), kMaxRequestDataBytes);
    EXPECT_EQ(joined, rung);
}

TEST(MultiFrame, EmptyWriteAndRawWrites)
{
    const auto empty = SplitWrite(LayoutForCommand(3, 0), {}, {}, kMaxRequestDataBytes);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0], (Bytes{0, kFlagFirst | kFlagLast, 0}));

    // Codes 36 and 41 carry L - 8 bytes per frame and no count byte.
    const Bytes files(kMaxRequestDataBytes - 2 + 1, 0x11);
    const auto frames = SplitWrite(LayoutForCommand(41, files.size()), {}, files, kMaxRequestDataBytes);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].size(), kMaxRequestDataBytes);
    EXPECT_EQ(frames[1], (Bytes{1, kFlagLast, 0x11}));
}

TEST(MultiFrame, ALimitWithoutRoomForDataGivesNoFrames)
{
    RequestFields fields;
    const Bytes data(10, 0x5A);
    const struct {
        uint8_t code;
        size_t overhead;  ///< sequence, flags, header and count byte
    } cases[] = {
        {7, 2 + 4 + 1},   // network and rung, count byte
        {41, 2},          // raw
        {42, 2 + 1 + 1},  // device type on the first frame only, count byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.code));
        const MultiFrameLayout layout = LayoutForCommand(c.code, data.size());
        for (size_t limit = 0; limit <= c.overhead; ++limit)
            EXPECT_TRUE(SplitWrite(layout, fields, data, limit).empty()) << limit;
        const auto frames = SplitWrite(layout, fields, data, c.overhead + 1);
        ASSERT_FALSE(frames.empty());
        EXPECT_LE(frames.size(), data.size());
        EXPECT_EQ(frames.back()[1] & kFlagLast, kFlagLast);
        for (const auto& f : frames) {
            EXPECT_LE(f.size(), c.overhead + 1);
            EXPECT_EQ(f.back(), 0x5A);
        }
    }
}

TEST(MultiFrame, HeaderOnTheFirstFrameOnly)
{
    RequestFields fields;
    fields.deviceType = 9;
    const Bytes text(300, 'a');
    const auto frames = SplitWrite(LayoutForCommand(42, text.size()), fields, text, kMaxRequestDataBytes);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0][2], 9);                          // the type, then the count
    EXPECT_EQ(frames[0][3], frames[0].size() - 4);
    EXPECT_EQ(frames[1][2], frames[1].size() - 3);       // later: the count at D2
}

TEST(MultiFrame, ReadRequestsAndReplyPieces)
{
    RequestFields fields;
    fields.network = 5;
    fields.rung = 6;
    const auto layout = LayoutForCommand(10, 0);
    EXPECT_EQ(ReadRequest(layout, fields, {}, 0), (Bytes{0, kFlagFirst, 0, 5, 0, 6}));
    EXPECT_EQ(ReadRequest(layout, fields, {}, 257), (Bytes{1, 0, 0, 5, 0, 6}));

    // R0 sequence, R1 flags, R2-R3 rung, R4 count, then the piece.
    const Bytes first{0, kFlagFirst, 0, 6, 2, 0xAB, 0xCD};
    auto piece = TakeReadPiece(layout, first, 0, true);
    EXPECT_EQ(piece.result, 0);
    EXPECT_FALSE(piece.last);
    EXPECT_EQ(Bytes(piece.bytes.begin(), piece.bytes.end()), (Bytes{0xAB, 0xCD}));

    const Bytes last{1, kFlagLast, 0, 6, 1, 0xEF};
    piece = TakeReadPiece(layout, last, 1, false);
    EXPECT_TRUE(piece.last);
    EXPECT_EQ(Bytes(piece.bytes.begin(), piece.bytes.end()), (Bytes{0xEF}));

    EXPECT_EQ(TakeReadPiece(layout, last, 2, false).result, result::kWrongNumber);
    EXPECT_EQ(TakeReadPiece(layout, Bytes{1}, 1, false).result, result::kWrongLength);
    EXPECT_EQ(TakeReadPiece(layout, Bytes{1, 0, 0}, 1, false).result, result::kWrongLength);
    EXPECT_EQ(TakeReadPiece(layout, Bytes{1, kFlagLast}, 1, false).result, 0) << "an empty last piece";
}

TEST(MultiFrame, NetworkCountsKeepTheFirstHeaderOnly)
{
    // Joined, network k's rung count stands at bytes 2k + 1 and 2k + 2.
    const auto layout = LayoutForCommand(17, 0);
    const Bytes first{0, kFlagFirst, 0, 3, 2, 0, 10, 0, 11};
    const Bytes second{1, kFlagLast, 0, 3, 1, 0, 12};
    Bytes joined;
    for (auto [reply, seq] : {std::pair{&first, 0}, std::pair{&second, 1}}) {
        const auto piece = TakeReadPiece(layout, *reply, static_cast<uint8_t>(seq), seq == 0);
        ASSERT_EQ(piece.result, 0);
        joined.insert(joined.end(), piece.bytes.begin(), piece.bytes.end());
    }
    EXPECT_EQ(joined, (Bytes{0, 3, 2, 0, 10, 0, 11, 0, 12}));
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(joined[2 * k + 2], 9 + k);
}

TEST(MultiFrame, OneCodeTwoMeanings)
{
    // 48 reads a PLC's error log, and with data it writes a panel screen.
    EXPECT_EQ(LayoutForCommand(48, 0).direction, TransferDirection::Read);
    EXPECT_EQ(LayoutForCommand(48, 100).direction, TransferDirection::Write);
    EXPECT_FALSE(LayoutForCommand(48, 100).countByte);

    // A panel read names its object in every request frame.
    const auto lineGraph = LayoutForCommand(87, 3);
    ASSERT_EQ(lineGraph.direction, TransferDirection::Read);
    const Bytes request{0x05, 0x00, 0x02};
    EXPECT_EQ(ReadRequest(lineGraph, {}, request, 0), (Bytes{0, kFlagFirst, 5, 0, 2}));
    EXPECT_EQ(ReadRequest(lineGraph, {}, request, 1), (Bytes{1, 0, 5, 0, 2}));
    // A read whose request is its header takes no caller bytes.
    EXPECT_EQ(ReadRequest(LayoutForCommand(10, 0), {}, request, 0), (Bytes{0, kFlagFirst, 0, 0, 0, 0}));

    // Unknown codes: data means a write, none a read.
    EXPECT_EQ(LayoutForCommand(150, 1).direction, TransferDirection::Write);
    EXPECT_EQ(LayoutForCommand(150, 0).direction, TransferDirection::Read);
}

TEST(MultiFrame, PanelRequestsNameTheirScreenKindAndDeviceType)
{
    RequestFields fields;
    fields.screenId = 0x0BB9;
    fields.requestKind = 3;
    fields.deviceType = 2;
    // A screen names its number in its first frame; 300 bytes take two frames.
    const Bytes screen(300, 7);
    const auto pieces = SplitWrite(LayoutForCommand(48, screen.size()), fields, screen, kMaxRequestDataBytes);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(Bytes(pieces[0].begin(), pieces[0].begin() + 4), (Bytes{0, kFlagFirst, 0x0B, 0xB9}));
    EXPECT_EQ(Bytes(pieces[1].begin(), pieces[1].begin() + 4), (Bytes{1, kFlagLast, 7, 7}));
    // A tag packet and an image list read carry the request kind on their first frame.
    EXPECT_EQ(SplitWrite(LayoutForCommand(97, 2), fields, Bytes{5, 6}, kMaxRequestDataBytes).at(0),
              (Bytes{0, kFlagFirst | kFlagLast, 3, 5, 6}));
    EXPECT_EQ(ReadRequest(LayoutForCommand(53, 4), fields, Bytes{0, 1, 3, 0xE7}, 0), (Bytes{0, kFlagFirst, 3, 0, 1, 3, 0xE7}));
    EXPECT_EQ(ReadRequest(LayoutForCommand(53, 4), fields, Bytes{0, 1, 3, 0xE7}, 1), (Bytes{1, 0}));
    // Map entries are read by device type, as the attributes are.
    EXPECT_EQ(ReadRequest(LayoutForCommand(45, 0), fields, {}, 0), (Bytes{0, kFlagFirst, 2}));
}
