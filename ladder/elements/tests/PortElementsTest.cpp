/*
 * Exercises the open port, close port and send/receive port elements through their PLC images,
 * their stored records and the older, shorter layouts of both. The older layouts have no port byte
 * and read back as the primary port. The tests also check that the next record is found right
 * after a short one. Further tests cover tag resolution, verification messages, tooltip and debug
 * texts, menu and combo contents, and where the boxes draw.
 */
#include <gtest/gtest.h>

#include "CommElementsTestFixture.h"
#include "ladder/elements/PortElements.h"
#include "ladder/model/LadderServices.h"
#include "platform/gfx/Canvas.h"

namespace {

class PortElementsTest : public CommElementsTest {};

// ---- open port ------------------------------------------------------------------------

TEST_F(PortElementsTest, OpenPortImageRecordAndOldLayouts)
{
    auto port = MakePlaced<CLadDrawOpenPort>(50, 2, 3);
    EXPECT_EQ(port->GetSize(), (plat::Size{160, 80}));
    LadderCode code;
    port->EncodeForPlc(code);
    // Length 40, opcode 38; row 2 and column 3 sit at bytes 35 and 36, after the 20 zero bytes.
    EXPECT_EQ(code, JoinBytes({{40, 38, 3, 0, 0, 1, 1, 0, 0, 0, 0}, Zeros(20), {1, 0, 0, 0, 2, 3, 0, 0, 0}}));
    EXPECT_EQ(ResolveCode(code), code);  // no tag operands: the PLC gets what was written

    // Every field set apart, through the stored record and the image.
    port->m_nBaudRate = 5;
    port->m_nStopBits = 1;
    port->m_nParity = 2;
    port->m_nDataBits = 0;
    port->m_nMode = 2;
    port->m_nControlRts = 1;
    port->m_nRequireCts = 1;
    port->m_nProtocol = 1;
    port->m_bReceiveSameAsStart = true;
    port->m_startChars = {2, {0x02, 0x03, 0, 0}};
    port->m_endChars = {1, {0x0D, 0, 0, 0}};
    port->m_receiveStartChars = {3, {'a', 'b', 'c', 0}};
    port->m_receiveEndChars = {4, {'w', 'x', 'y', 'z'}};
    port->m_nPort = kPortSecondary;
    const Bytes stored = Write(*port);
    // 23-byte header plus 30 bytes of settings, the last of them the port byte.
    ASSERT_EQ(stored.size(), 53u);
    EXPECT_EQ(stored[0], 53);
    // Settings in field order; each character set is a count followed by four bytes.
    EXPECT_EQ(Bytes(stored.begin() + 23, stored.end()),
              (Bytes{5, 1, 2, 0, 2, 1, 1, 1, 1, 2, 2, 3, 0, 0, 1, 0x0D, 0, 0, 0, 3, 'a', 'b', 'c', 0, 4, 'w', 'x',
                     'y', 'z', 0}));
    code.clear();
    port->EncodeForPlc(code);
    // The third argument is a row offset used by the image reader.
    for (const auto& back : BackFromBoth(stored, code, 4)) {
        const auto& b = dynamic_cast<const CLadDrawOpenPort&>(*back);
        EXPECT_EQ(b.m_nBaudRate, 5);
        EXPECT_EQ(b.m_nStopBits, 1);
        EXPECT_EQ(b.m_nParity, 2);
        EXPECT_EQ(b.m_nDataBits, 0);
        EXPECT_EQ(b.m_nMode, 2);
        EXPECT_EQ(b.m_nControlRts, 1);
        EXPECT_EQ(b.m_nRequireCts, 1);
        EXPECT_EQ(b.m_nProtocol, 1);
        EXPECT_TRUE(b.m_bReceiveSameAsStart);
        EXPECT_EQ(b.m_nSlaveId, 1);
        EXPECT_EQ(b.m_startChars, port->m_startChars);
        EXPECT_EQ(b.m_endChars, port->m_endChars);
        EXPECT_EQ(b.m_receiveStartChars, port->m_receiveStartChars);
        EXPECT_EQ(b.m_receiveEndChars, port->m_receiveEndChars);
        EXPECT_EQ(b.m_nPort, kPortSecondary);
    }
    // The offset is added to the decoded row: 2 + 4 = 6.
    EXPECT_EQ(CreateElementForPlcRecord(code, 4)->m_nRow, 6);

    // A Modbus slave keeps its ID in byte 8 in place of the receive-same flag.
    port->m_nProtocol = 3;
    port->m_nSlaveId = 17;
    const Bytes slave = Write(*port);
    // With protocol 3, byte 8 of the settings carries the slave ID.
    EXPECT_EQ(slave[23 + 8], 17);
    const auto& slaveBack = dynamic_cast<const CLadDrawOpenPort&>(*ReadRow(slave).at(0));
    EXPECT_EQ(slaveBack.m_nSlaveId, 17);
    EXPECT_FALSE(slaveBack.m_bReceiveSameAsStart);

    // A 52-byte record has no port byte; the next record follows it directly.
    Bytes old = slave;
    // Removing the last byte (offset 52) and fixing the length gives the older record.
    old.erase(old.begin() + 52);
    old[0] = 52;
    const Bytes close = Write(*MakePlaced<CLadDrawClosePort>(53, 1, 1));
    const auto row = ReadRow(JoinBytes({old, close}));
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(dynamic_cast<const CLadDrawOpenPort&>(*row[0]).m_nPort, kPortPrimary);
    EXPECT_EQ(row[1]->m_nKind, 53);

    // A 36-byte uploaded entry: no port, row and column at 31 and 32.
    Bytes upload = JoinBytes({{36, 38, 3, 0, 0, 1, 1, 0, 0, 0, 0}, Zeros(20), {7, 9, 0, 0, 0}});
    const auto decoded = CreateElementForPlcRecord(upload, 1);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(dynamic_cast<const CLadDrawOpenPort&>(*decoded).m_nPort, kPortPrimary);
    EXPECT_EQ(decoded->m_nRow, 8);
    EXPECT_EQ(decoded->m_nColumn, 9);
    // A 32-byte entry ends before index 32, where the column would be, so it is refused.
    upload.resize(32);
    upload[0] = 32;
    EXPECT_EQ(CreateElementForPlcRecord(upload, 0), nullptr);

    EXPECT_EQ(port->GetDebugText(), "Open Port: row= 2, col=C");
}

TEST_F(PortElementsTest, ClosePortImageAndOldLayouts)
{
    auto port = MakePlaced<CLadDrawClosePort>(53, 4, 2);
    EXPECT_EQ(port->GetSize(), (plat::Size{120, 40}));
    port->m_nPort = kPortSecondary;
    LadderCode code;
    port->EncodeForPlc(code);
    // Length 8, opcode 41; row 4 and column 2 are the last two bytes.
    EXPECT_EQ(code, (Bytes{8, 41, 0, 0, 0, 0, 4, 2}));
    const Bytes stored = Write(*port);
    ASSERT_EQ(stored.size(), 24u);
    // The secondary port is stored as 0 in the one byte after the header.
    EXPECT_EQ(stored[23], 0);
    EXPECT_EQ(dynamic_cast<const CLadDrawClosePort&>(*ReadRow(stored).at(0)).m_nPort, kPortSecondary);
    EXPECT_EQ(dynamic_cast<const CLadDrawClosePort&>(*CreateElementForPlcRecord(code, 0)).m_nPort, kPortSecondary);

    // Older forms: a 23-byte record and a 4-byte entry keep the primary port.
    Bytes old(stored.begin(), stored.begin() + 23);
    old[0] = 23;
    EXPECT_EQ(dynamic_cast<const CLadDrawClosePort&>(*ReadRow(old).at(0)).m_nPort, kPortPrimary);
    // A 4-byte entry holds only length, opcode, row and column; offset 0 leaves row 5.
    const auto decoded = CreateElementForPlcRecord(Bytes{4, 41, 5, 6}, 0);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(dynamic_cast<const CLadDrawClosePort&>(*decoded).m_nPort, kPortPrimary);
    EXPECT_EQ(decoded->m_nRow, 5);
    EXPECT_EQ(decoded->m_nColumn, 6);
    EXPECT_EQ(port->GetDebugText(), "Close Port: row= 4, col=B");
}

// ---- send and receive -----------------------------------------------------------------

TEST_F(PortElementsTest, SendReceiveImageRecordAndOldLayouts)
{
    auto send = MakePlaced<CLadDrawSendRecPort>(51, 1, 2);
    LadderCode code;
    send->EncodeForPlc(code);
    // Send (kind 51) encodes with opcode 39; receive (kind 52) uses 40.
    EXPECT_EQ(code, JoinBytes({{28, 39}, Zeros(11), {0, 0, 0, 1, 0, 0, 0, 1, 2}, Zeros(6)}));

    auto receive = MakePlaced<CLadDrawSendRecPort>(52, 3, 4);
    receive->m_nTagId = {0x1234, 0x10022, 0x23};  // above 65535 keeps its low 16 bits
    receive->m_nValueFormat = 3;
    receive->m_nMaxChars = 9;
    receive->m_bStartChar = true;
    receive->m_nPort = kPortSecondary;
    const Bytes stored = Write(*receive);
    ASSERT_EQ(stored.size(), 35u);
    // Stored tag ids take two bytes each, low byte first, so 0x10022 becomes 0x22,0x00.
    EXPECT_EQ(Bytes(stored.begin() + 23, stored.end()),
              (Bytes{5, 3, 0x34, 0x12, 0x22, 0x00, 0x23, 0x00, 9, 1, 0, 0}));
    code.clear();
    receive->EncodeForPlc(code);
    // The image ends with the same tag ids high byte first, after max chars 9, the start flag and
    // row 3, column 4.
    EXPECT_EQ(code, JoinBytes({{28, 40}, Zeros(11), {9, 1, 0, 0, 0, 0, 0, 3, 4, 0x12, 0x34, 0x00, 0x22, 0x00, 0x23}}));
    for (const auto& back : BackFromBoth(stored, code)) {
        const auto& b = dynamic_cast<const CLadDrawSendRecPort&>(*back);
        EXPECT_EQ(b.m_nKind, 52);
        // Both readers return the cut-down 0x22, not 0x10022.
        EXPECT_EQ(b.m_nTagId, (std::array<uint32_t, 3>{0x1234, 0x22, 0x23}));
        EXPECT_EQ(b.m_nMaxChars, 9);
        EXPECT_TRUE(b.m_bStartChar);
        EXPECT_FALSE(b.m_bEndChar);
        EXPECT_EQ(b.m_nPort, kPortSecondary);
    }
    EXPECT_EQ(dynamic_cast<const CLadDrawSendRecPort&>(*ReadRow(stored).at(0)).m_nValueFormat, 3);

    // A 34-byte record and a 24-byte entry have no port.
    Bytes old(stored.begin(), stored.begin() + 34);
    old[0] = 34;
    // Two 34-byte records back to back show the reader takes exactly 34 bytes each; the second
    // also has no port byte.
    EXPECT_EQ(dynamic_cast<const CLadDrawSendRecPort&>(*ReadRow(JoinBytes({old, old})).at(1)).m_nPort, kPortPrimary);
    // Older 24-byte entry: row 6 + offset 2 = 8, with the tag ids in the last six bytes.
    const auto decoded = CreateElementForPlcRecord(
        JoinBytes({{24, 39}, Zeros(11), {0, 1, 1, 6, 7, 0x00, 0x11, 0x00, 0x12, 0x00, 0x13}}), 2);
    ASSERT_NE(decoded, nullptr);
    const auto& oldBack = dynamic_cast<const CLadDrawSendRecPort&>(*decoded);
    EXPECT_EQ(oldBack.m_nPort, kPortPrimary);
    EXPECT_EQ(oldBack.m_nRow, 8);
    EXPECT_EQ(oldBack.m_nColumn, 7);
    EXPECT_EQ(oldBack.m_nTagId, (std::array<uint32_t, 3>{0x11, 0x12, 0x13}));
}

TEST_F(PortElementsTest, SendReceiveResolutionVerifyAndTexts)
{
    CTagList* text = AddTag(0x11, "MSG", "R10", TAG_IO_PLC1, 12);
    text->m_nCharCount = 40;
    SetAddress(*text, 5, 0x0102);
    SetAddress(*AddTag(0x12, "CTRL", "R20"), 5, 0x0304);
    SetAddress(*AddTag(0x13, "COUNT", "R30"), 5, 0x0506);
    auto send = MakePlaced<CLadDrawSendRecPort>(51, 1, 2);
    send->m_nTagId = {0x11, 0x12, 0x13};
    LadderCode code;
    send->EncodeForPlc(code);
    // Resolution writes the three tags' addresses 0x0102, 0x0304 and 0x0506 into bytes 6 to 11 and
    // the source's 40-character count into byte 13. The tag ids at the end stay as they were.
    EXPECT_EQ(ResolveCode(code),
              JoinBytes({{28, 39, 0, 5, 0, 5, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 5, 40, 0, 0, 1, 0, 0, 0, 1, 2},
                         {0x00, 0x11, 0x00, 0x12, 0x00, 0x13}}));
    int counter = 1;
    CCompileErrorList errors;
    EXPECT_TRUE(send->Verify(counter, errors));
    EXPECT_EQ(send->GetTooltipText(), "Send to Port\nSrc Tag: MSG\nCtrl Tag: CTRL\nCnt Tag: COUNT");
    EXPECT_EQ(send->GetDebugText(), "MSG");
    CLadderMenu menu;
    EXPECT_TRUE(send->AppendTagMenuItems(&menu));
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[2].commandId, 456u);
    EXPECT_EQ(menu[2].text, "COUNT...");

    auto receive = MakePlaced<CLadDrawSendRecPort>(52, 1, 2);
    // Errors are numbered from the counter, which the passing send verify left at 1.
    EXPECT_FALSE(receive->Verify(counter, errors));
    const std::string at = "present at row: 1 and column: \"B\"!";
    EXPECT_EQ(Messages(errors),
              (std::vector<std::string>{
                  "Rung 1: Error 1 : Tag \"Destination\" is not defined in element \"Receive from Port\" " + at,
                  "Rung 1: Error 2 : Tag \"Control\" is not defined in element \"Receive from Port\" " + at,
                  "Rung 1: Error 3 : Tag \"Character Count\" is not defined in element \"Receive from Port\" " + at}));
    EXPECT_EQ(receive->GetTooltipText(), "");
    EXPECT_EQ(receive->GetDebugText(), "Receive from Port: row= 1, col=B");
    CLadderComboContent combo;
    receive->FillOperandCombo(combo);
    EXPECT_EQ(combo.items, (std::vector<std::string>{"Destination", "Control", "Character Count"}));
    EXPECT_EQ(receive->GetTagTypeForIndex(2), 24);
    EXPECT_EQ(receive->GetTagTypeForIndex(7), 34);
}

TEST_F(PortElementsTest, BoxesDrawAtTheirEdges)
{
    auto open = MakePlaced<CLadDrawOpenPort>(50, 1, 1);
    open->m_nBaudRate = 6;  // "unknown value"
    ExpectBoxAt(*open, 80, 140);
    ExpectBoxAt(*MakePlaced<CLadDrawSendRecPort>(51, 3, 1), 80, 120);

    plat::ImageCanvas canvas(480, 400);
    canvas.SetScaleMapping(840, 2000, 2, -2);
    auto close = MakePlaced<CLadDrawClosePort>(53, 1, 1);
    close->Draw(canvas);
    const plat::Color outline = LadderColour("DataBoxOutlineColor");
    const plat::Rect& r = close->m_rect;
    const int middle = (r.top + r.bottom) / 2;
    // Outline pixels lie just inside both ends at mid-height, and 8 units above the middle near
    // the left.
    EXPECT_EQ(canvas.GetPixel(r.left + 2, middle), outline);
    EXPECT_EQ(canvas.GetPixel(r.right - 2, middle), outline);
    EXPECT_EQ(canvas.GetPixel(r.left + 5, middle - 8), outline);
}

}  // namespace
