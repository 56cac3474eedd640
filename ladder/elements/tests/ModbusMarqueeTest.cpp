/*
 * Tests the Modbus Master and Send Marquee elements: stored record layout, PLC image, decoding
 * from both forms, and older shorter records. It also covers resolution, verification, tooltips
 * and menus, the per-device restriction applied while reading a row, and drawing. BackFromBoth
 * returns the elements read back from a stored record and from its image, so one set of checks
 * covers both paths. Tests change global state (the Modbus-over-Ethernet flag, the restriction
 * flag, the installed panel and the element services), and TearDown puts the flags and the panel
 * back before the base fixture tears down.
 */
#include <gtest/gtest.h>

#include "CommElementsTestFixture.h"
#include "ladder/elements/ModbusMaster.h"
#include "ladder/elements/SendMarquee.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"
#include "tags/DataTypes.h"

namespace {

class ModbusMarqueeTest : public CommElementsTest {
protected:
    // These globals and the installed panel are reset before the base teardown, so a test that
    // sets them cannot affect the next one.
    void TearDown() override
    {
        g_bModbusOverEthernet = 0;
        g_bRestrictedInstruction = 0;
        InstallPanel(nullptr);
        CommElementsTest::TearDown();
    }
    /// The project's PLC device, as the restriction checks see it.
    void SelectDevice(char device)
    {
        // A new panel is created on each call and owned by m_panel. It is installed globally, and
        // TearDown uninstalls it before m_panel destroys it.
        m_panel = std::make_unique<CPanel>(1, m_loader->GetPL());
        InstallPanel(m_panel.get());
        // The restriction checks read the device code through the element services, so the lambda
        // makes them see the requested device.
        SetLadderElementServices(With([device](CLadderElementServices& s) { s.getPlcDeviceCode = [device] { return device; }; }));
    }
    /// Reads the records as the ladder file's row reader does, restriction flag included.
    bool ReadRowRestricted(const Bytes& stored)
    {
        InstallLadderElementFactory();
        // The flag and message are cleared first, so each call reports only on the records it is
        // given.
        g_bRestrictedInstruction = 0;
        g_strRestrictedInstructionMessage.clear();
        Bytes row = stored;
        // A 3-byte row-end record is appended so that ReadElements stops after the given elements.
        row.insert(row.end(), {3, 0, LAD_KIND_ROW_END});
        plat::MemoryFile file(row);
        CRowRung rowObject;
        rowObject.m_pRung = &m_rung;
        EXPECT_TRUE(rowObject.ReadElements(file, nullptr));
        return g_bRestrictedInstruction != 0;
    }
    std::unique_ptr<CPanel> m_panel;
};

// Puts the low 16 bits in little-endian order into a four-byte image; 247 becomes {F7,00,00,00}.
ValueImage ModbusWord(uint32_t v) { return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8), 0, 0}; }

// ---- Modbus master --------------------------------------------------------------------

TEST_F(ModbusMarqueeTest, ModbusNewElementsFollowTheMenuEntryAndTheLastByteOrder)
{
    auto serial = MakePlaced<CLadDrawModbusMasterElements>(67, 2, 3);
    LadderCode code;
    serial->EncodeForPlc(code);
    // The image of a default serial element: 52 bytes long, with row 2 and column 3 near the end
    // of the third chunk.
    EXPECT_EQ(code, JoinBytes({{52, 57, 0, 255, 0, 0, 0, 1}, Zeros(15), {2, 0, 0, 0, 0, 30, 0, 0, 0, 1, 0, 0, 0, 2, 3},
                               Zeros(14)}));
    g_bModbusOverEthernet = 1;
    // The constructor reads both globals, choosing Ethernet from the flag and copying the last
    // byte order. The byte order is set back to 0 at once because TearDown does not reset it.
    g_nModbusLastByteOrder = 1;
    const CLadDrawModbusMasterElements ethernet;
    g_nModbusLastByteOrder = 0;
    EXPECT_EQ(ethernet.m_nCommunications, kCommEthernet);
    EXPECT_EQ(ethernet.m_nByteOrder, 1);
}

TEST_F(ModbusMarqueeTest, ModbusRecordAndImageFieldByField)
{
    auto element = MakePlaced<CLadDrawModbusMasterElements>(67, 1, 2);
    // Operands in order: slave ID, command (kCommand), Modbus address, and data length given as a
    // tag.
    element->m_operands = {ConstantOperand(ModbusWord(247)), ConstantOperand(ModbusWord(16)), ConstantOperand(ModbusWord(123)),
                           TagOperand(0x14)};
    element->m_nPlcTagId = 0x15;
    element->m_nControlTagId = 0x16;
    element->m_nErrorTagId = 0x17;
    element->m_nTimeout = 12;
    element->m_nCommunications = kCommEthernet;
    element->m_ipAddress = {192, 168, 1, 9};
    element->m_nByteOrder = 1;
    element->m_nPort = 0;
    const Bytes stored = Write(*element);
    ASSERT_EQ(stored.size(), 59u);
    EXPECT_EQ(Bytes(stored.begin() + 23, stored.end()),
              (Bytes{0, 0, 0, 247, 0, 0, 0, 0, 16, 0, 0, 0, 0, 122, 0, 1, 0x14, 0, 0, 0, 0x15, 0, 0x16, 0, 0x17, 0, 12,
                     16, 192, 168, 1, 9, 1, 0, 0, 0}));
    LadderCode code;
    element->EncodeForPlc(code);
    EXPECT_EQ(code, JoinBytes({{52, 57, 255, 255, 0, 247, 0, 16, 255, 0, 0, 122, 0, 0}, Zeros(9),
                               {16, 192, 168, 1, 9, 12, 1, 0, 0, 0, 0, 0, 0, 1, 2},
                               {0, 0, 0, 0, 0, 0, 0, 0x14, 0, 0x15, 0, 0x17, 0, 0x16}}));
    for (const auto& back : BackFromBoth(stored, code)) {
        const auto& b = dynamic_cast<const CLadDrawModbusMasterElements&>(*back);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(b.m_operands[i].source, element->m_operands[i].source) << i;
            EXPECT_EQ(b.m_operands[i].TagIdIfTag(), element->m_operands[i].TagIdIfTag()) << i;
        }
        EXPECT_EQ(b.m_operands[0].constant, ModbusWord(247));
        EXPECT_EQ(b.m_operands[1].constant, ModbusWord(16));
        EXPECT_EQ(b.m_operands[2].constant, ModbusWord(123));  // counted from 1 again
        EXPECT_EQ(b.m_nPlcTagId, 0x15u);
        EXPECT_EQ(b.m_nControlTagId, 0x16u);
        EXPECT_EQ(b.m_nErrorTagId, 0x17u);
        EXPECT_EQ(b.m_nTimeout, 12);
        EXPECT_EQ(b.m_nCommunications, kCommEthernet);
        EXPECT_EQ(b.m_ipAddress, (CIpAddress{192, 168, 1, 9}));
        EXPECT_EQ(b.m_nByteOrder, 1);
        EXPECT_EQ(b.m_nPort, 0);
    }

    // Saving on the serial port clears the IP address in the element and the record.
    element->m_nCommunications = kCommSerialRs422;
    const Bytes serial = Write(*element);
    EXPECT_EQ(Bytes(serial.begin() + 23 + 28, serial.begin() + 23 + 32), Zeros(4));
    EXPECT_EQ(element->m_ipAddress, CIpAddress{});

    // Older records: 55 bytes end before the byte order, 58 before the port.
    for (const size_t length : {55u, 58u}) {
        SCOPED_TRACE(length);
        Bytes old(serial.begin(), serial.begin() + static_cast<std::ptrdiff_t>(length));
        old[0] = static_cast<uint8_t>(length);
        const auto row = ReadRow(JoinBytes({old, old}));
        ASSERT_EQ(row.size(), 2u);
        const auto& b = dynamic_cast<const CLadDrawModbusMasterElements&>(*row[1]);
        EXPECT_EQ(b.m_nByteOrder, length == 55 ? 0 : 1);
        EXPECT_EQ(b.m_nPort, 1);
    }

    // A 48-byte uploaded entry has no port: row and column at 32 and 33.
    Bytes upload(code.begin(), code.begin() + 48);
    upload[0] = 48;
    upload[32] = 5;
    upload[33] = 6;
    const auto decoded = CreateElementForPlcRecord(upload, 1);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->m_nRow, 6);
    EXPECT_EQ(decoded->m_nColumn, 6);
    EXPECT_EQ(dynamic_cast<const CLadDrawModbusMasterElements&>(*decoded).m_nPort, 1);
}

TEST_F(ModbusMarqueeTest, ModbusResolutionAndVerification)
{
    SetAddress(*AddTag(0x11, "SLAVE", "R1"), 5, 0x0001);
    SetAddress(*AddTag(0x15, "COILS", "R100"), 5, 0x0064);
    SetAddress(*AddTag(0x16, "CTRL", "R2"), 5, 0x0002);
    SetAddress(*AddTag(0x17, "ERR", "R3"), 5, 0x0003);
    auto element = MakePlaced<CLadDrawModbusMasterElements>(67, 1, 2);
    element->m_operands = {TagOperand(0x11), ConstantOperand(ModbusWord(1)), ConstantOperand(ModbusWord(1)),
                           ConstantOperand(ModbusWord(8))};
    element->m_nPlcTagId = 0x15;
    element->m_nControlTagId = 0x16;
    element->m_nErrorTagId = 0x17;
    LadderCode code;
    element->EncodeForPlc(code);
    const Bytes resolved = ResolveCode(code);
    // After resolution, the slave tag's type 5 lands at byte 2 and its word 0x0001 at bytes 4–5.
    // The PLC tag's word 0x0064 lands at bytes 16–17, followed by error 0x0003 and control 0x0002.
    EXPECT_EQ(Bytes(resolved.begin(), resolved.begin() + 24),
              (Bytes{52, 57, 5, 255, 0x00, 0x01, 0, 1, 255, 255, 0, 0, 0, 8, 5, 5, 0x00, 0x64, 0x00, 0x03, 0x00, 0x02,
                     5, 2}));

    // Read Coils needs an S-memory PLC tag; the same register passes for Read Holding Registers.
    int counter = 1;
    CCompileErrorList errors;
    EXPECT_FALSE(element->Verify(counter, errors));
    EXPECT_EQ(Messages(errors),
              (std::vector<std::string>{"Rung 1: Error 1 : In element Modbus Master present at row: 1 and column: B. "
                                        "Tag \"COILS\" can not be used.\nOnly S memory type is allowed."}));
    // Command 3 makes the same R-memory PLC tag acceptable.
    element->m_operands[CLadDrawModbusMasterElements::kCommand].constant = ModbusWord(3);
    errors.clear();
    EXPECT_TRUE(element->Verify(counter, errors));

    // Missing tags, in the order the checks run; constant operands are not checked.
    auto empty = MakePlaced<CLadDrawModbusMasterElements>(67, 1, 2);
    counter = 1;
    errors.clear();
    EXPECT_FALSE(empty->Verify(counter, errors));
    const std::vector<std::string> messages = Messages(errors);
    ASSERT_EQ(messages.size(), 6u);
    // The six missing-tag messages come in this fixed order: the default operands are tag operands
    // with ID 0, so all four are checked.
    for (const auto& [i, caption] : std::vector<std::pair<size_t, std::string>>{
             {0, "Slave ID"}, {1, "Modbus Addr"}, {2, "Data Length"}, {3, "PLC"}, {4, "Error"}, {5, "Control Tag"}})
        EXPECT_NE(messages[i].find("Tag \"" + caption + "\" is not defined"), std::string::npos) << messages[i];

    EXPECT_EQ(element->GetTooltipText(),
              "Modbus Master\nSlave ID Tag: SLAVE\nPLC Tag: COILS\nControl Tag: CTRL\nError Tag: ERR");
    CLadderMenu menu;
    EXPECT_TRUE(element->AppendTagMenuItems(&menu));
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].commandId, 454u);
}

TEST_F(ModbusMarqueeTest, ModbusUnknownCommandSaysSoAndGivesTheFirstKind)
{
    auto element = MakePlaced<CLadDrawModbusMasterElements>(67, 1, 2);
    // The default command is not in the table, so the first kind (1) is returned. Command 16 maps
    // to 111, and no dialog appears for either.
    EXPECT_EQ(element->GetPlcTagOperandKind(), 1);
    element->m_operands[CLadDrawModbusMasterElements::kCommand].constant = ModbusWord(16);
    EXPECT_EQ(element->GetPlcTagOperandKind(), 111);
    EXPECT_TRUE(m_dialogs->Messages().empty());
    element->m_operands[CLadDrawModbusMasterElements::kCommand].constant = ModbusWord(7);
    AddTag(0x15, "PLC", "R1");
    element->m_nPlcTagId = 0x15;
    // AddTagUsages with unknown command 7 shows the "Invalid Command code" dialog once;
    // GetPlcTagOperandKind above showed none.
    element->AddTagUsages();
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Invalid Command code");
    EXPECT_EQ(FindModbusCommand(7), nullptr);
    EXPECT_EQ(ModbusCommands().size(), 8u);
}

// ---- send to marquee ------------------------------------------------------------------

TEST_F(ModbusMarqueeTest, MarqueeRecordAndImageFieldByField)
{
    auto element = MakePlaced<CLadDrawSendMarqueeElements>(64, 2, 3);
    LadderCode code;
    element->EncodeForPlc(code);
    // The image of a default marquee: 32 bytes, with row 2 and column 3 at bytes 26–27.
    EXPECT_EQ(code, JoinBytes({{32, 53, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0x01}, Zeros(4), {0, 0, 0, 2}, Zeros(6),
                               {2, 3, 0, 0, 0, 0}}));

    element->m_source = ConstantOperand({0x34, 0x12, 0, 0});
    element->m_nSourceDataType = UNSIGNED_INT_16;
    element->m_nValueFormat = 3;
    element->m_mask = {0xFF, 0x00, 0xFF, 0x00};  // 0x00FF00FF
    element->m_nStatusTagId = 0x21;
    element->m_nUnmatchedAction = 2;
    element->m_nOffset = 500;
    element->m_nCommunications = kCommEthernet;
    element->m_ipAddress = {10, 0, 0, 7};
    const Bytes stored = Write(*element);
    EXPECT_EQ(stored[0], 31);  // the length field, whatever follows
    EXPECT_EQ(Bytes(stored.begin() + 23, stored.end()),
              (Bytes{5, 3, 1, 0, 2, 0xFF, 0x00, 0xFF, 0x00, 0, 16, 10, 0, 0, 7, 0, 0, 0, 0, 0, 0x34, 0x12, 0x21, 0,
                     0xF4, 0x01}));
    code.clear();
    element->EncodeForPlc(code);
    // The image reverses the source constant (12 34) and the mask (00 FF 00 FF), and writes offset
    // 500 as 01 F4. The stored record writes it F4 01.
    EXPECT_EQ(code, (Bytes{32, 53, 255, 0, 0x12, 0x34, 0, 0, 1, 0, 2, 0x11, 0x00, 0xFF, 0x00, 0xFF, 0x01, 0xF4, 0, 16,
                           10, 0, 0, 7, 0, 0, 2, 3, 0, 0, 0, 0x21}));
    // Read back as a row does, the next element's record right after the constant.
    const Bytes next = Write(*MakePlaced<CLadDrawSendMarqueeElements>(64, 1, 1));
    for (const auto& back : BackFromBoth(stored, code, 1)) {
        const auto& b = dynamic_cast<const CLadDrawSendMarqueeElements&>(*back);
        EXPECT_FALSE(b.m_source.IsTag());
        EXPECT_EQ(b.m_source.constant, (ValueImage{0x34, 0x12, 0, 0}));
        EXPECT_EQ(b.m_nSourceDataType, UNSIGNED_INT_16);
        EXPECT_EQ(b.m_nValueFormat, 3);
        EXPECT_EQ(b.m_mask, element->m_mask);
        EXPECT_EQ(b.m_nStatusTagId, 0x21u);
        EXPECT_EQ(b.m_nUnmatchedAction, 2);
        EXPECT_EQ(b.m_nOffset, 500u);
        EXPECT_EQ(b.m_nCommunications, kCommEthernet);
        EXPECT_EQ(b.m_ipAddress, (CIpAddress{10, 0, 0, 7}));
        EXPECT_EQ(b.m_nReservedA, 1);
        EXPECT_EQ(b.m_nReservedB, 0);
    }
    // The reader must find the next record right after the 16-bit constant, even though the length
    // field says 31.
    EXPECT_EQ(ReadRow(JoinBytes({stored, next})).size(), 2u);

    // A 32-bit constant stores four bytes: two more than a 16-bit one, same length field.
    element->m_nSourceDataType = UNSIGNED_INT_32;
    const Bytes wide = Write(*element);
    // The length field stays 31 for the 4-byte constant, so the reader must size the record from
    // the data type.
    EXPECT_EQ(wide.size(), stored.size() + 2);
    EXPECT_EQ(wide[0], 31);
    EXPECT_EQ(ReadRow(JoinBytes({wide, next})).size(), 2u);

    // A tag source stores the tag's data type; the source tag ID moves into the image.
    AddTag(0x22, "MSGNO", "R5", TAG_IO_PLC1, UNSIGNED_INT_32);
    element->m_source = TagOperand(0x22);
    const Bytes tagged = Write(*element);
    // A tag source stores the tag's own type at byte 23 rather than m_nSourceDataType. The image's
    // source marker becomes 0 instead of 255, and the ID is written at bytes 28–29.
    EXPECT_EQ(tagged[23], UNSIGNED_INT_32);
    code.clear();
    element->EncodeForPlc(code);
    EXPECT_EQ(code[2], 0);
    EXPECT_EQ(Bytes(code.begin() + 28, code.begin() + 30), (Bytes{0x00, 0x22}));

    // Older forms: a length field of 24 has no communications block, a
    // 24-byte entry no communications and IP.
    Bytes old = stored;
    // The 8 removed bytes are the communications block (the communications byte and the IP
    // address). With length 24 the reader falls back to serial but still reads the offset.
    old.erase(old.begin() + 23 + 9, old.begin() + 23 + 17);
    old[0] = 24;
    const auto& oldBack = dynamic_cast<const CLadDrawSendMarqueeElements&>(*ReadRow(old).at(0));
    EXPECT_EQ(oldBack.m_nCommunications, kCommSerialRs422);
    EXPECT_EQ(oldBack.m_nOffset, 500u);
    // In the 24-byte entry, row and column sit at bytes 18–19, the source tag ID at 20–21 and the
    // status tag ID at 22–23.
    const Bytes oldEntry{24, 53, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0x01, 0, 0, 0, 0, 0, 0, 4, 5, 0, 0x31, 0, 0x32};
    const auto decoded = CreateElementForPlcRecord(oldEntry, 0);
    ASSERT_NE(decoded, nullptr);
    const auto& d = dynamic_cast<const CLadDrawSendMarqueeElements&>(*decoded);
    EXPECT_EQ(d.m_nRow, 4);
    EXPECT_EQ(d.m_nColumn, 5);
    EXPECT_EQ(d.m_source.tagId, 0x31u);
    EXPECT_EQ(d.m_nStatusTagId, 0x32u);
    EXPECT_EQ(d.m_nReservedB, 2);
    EXPECT_EQ(d.m_nCommunications, kCommSerialRs422);
}

TEST_F(ModbusMarqueeTest, MarqueeVerifiesItsStatusAndTagSource)
{
    const std::string at = "present at row: 1 and column: \"B\"!";
    auto element = MakePlaced<CLadDrawSendMarqueeElements>(64, 1, 2);
    AddTag(0x22, "MSGNO", "R5");
    element->m_source = TagOperand(0x22);
    int counter = 1;
    CCompileErrorList errors;
    EXPECT_FALSE(element->Verify(counter, errors));
    // A missing status tag is reported under the caption "Element".
    EXPECT_EQ(Messages(errors), (std::vector<std::string>{"Rung 1: Error 1 : Tag \"Element\" is not defined in "
                                                          "element \"Send Marquee\" " + at}));
    // The source tag is checked when the source is a tag, not as a constant.
    element->m_nStatusTagId = 0x22;
    element->m_source = TagOperand(0);
    errors.clear();
    EXPECT_FALSE(element->Verify(counter, errors));
    EXPECT_EQ(Messages(errors), (std::vector<std::string>{"Rung 1: Error 2 : Tag \"Source\" is not defined in "
                                                          "element \"Send Marquee\" " + at}));
    element->m_source = ConstantOperand(ModbusWord(3));
    errors.clear();
    EXPECT_TRUE(element->Verify(counter, errors));
    EXPECT_EQ(element->GetTooltipText(), "Send Marquee\nCtrl Tag: MSGNO");
}

TEST_F(ModbusMarqueeTest, SerialRecordsAreRestrictedOnTheSmallPlcModel)
{
    auto modbus = MakePlaced<CLadDrawModbusMasterElements>(67, 1, 2);
    auto marquee = MakePlaced<CLadDrawSendMarqueeElements>(64, 1, 4);
    const Bytes serial = JoinBytes({Write(*modbus), Write(*marquee)});
    modbus->m_nCommunications = kCommEthernet;
    marquee->m_nCommunications = kCommEthernet;
    const Bytes ethernet = JoinBytes({Write(*modbus), Write(*marquee)});

    // Device 'j' restricts nothing. On 'h', serial records are restricted and Ethernet ones are
    // not.
    SelectDevice('j');
    EXPECT_FALSE(ReadRowRestricted(serial));
    SelectDevice('h');
    EXPECT_FALSE(ReadRowRestricted(ethernet));
    EXPECT_TRUE(ReadRowRestricted(serial));
    // With both elements serial in one row, the message names Send Marquee. The '%s' stays
    // unfilled in the stored message.
    EXPECT_EQ(g_strRestrictedInstructionMessage,
              "Restricted Instruction (Send Marquee) Present in '%s:Rung-1'\nCannot open PLC Ladder Logic.");
    EXPECT_TRUE(ReadRowRestricted(Write(*MakePlaced<CLadDrawModbusMasterElements>(67, 1, 2))));
    EXPECT_EQ(g_strRestrictedInstructionMessage,
              "Restricted Instruction (Modbus Master) Present in '%s:Rung-1'\nCannot open PLC Ladder Logic.");
}

TEST_F(ModbusMarqueeTest, BoxesDrawAtTheirEdges)
{
    auto modbus = MakePlaced<CLadDrawModbusMasterElements>(67, 1, 1);
    modbus->m_nCommunications = kCommEthernet;
    // ExpectBoxAt checks the outline at the two given offsets. An Ethernet Modbus box and a
    // constant-source marquee are the cases drawn.
    ExpectBoxAt(*modbus, 80, 120);
    auto marquee = MakePlaced<CLadDrawSendMarqueeElements>(64, 3, 1);
    marquee->m_source = ConstantOperand(ModbusWord(7));
    ExpectBoxAt(*marquee, 80, 140);
}

}  // namespace
