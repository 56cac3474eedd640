// The Modbus master page.

#include <gtest/gtest.h>

#include "PagesTestFixture.h"
#include "ladder/elements/ModbusMaster.h"
#include "ladder/pages/IpAddressCtrl.h"
#include "ladder/pages/ModbusMasterPage.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagList.h"

namespace {

using Page = CLadModbusMasterPage;

// Row indices in the command list. Row 5 reads as "Read Holding Registers (03)" and stores command
// 3. Rows 2 and 6 are the single-item writes that force a length of one.
constexpr int kRowReadCoils = 1;
constexpr int kRowWriteSingleCoil = 2;
constexpr int kRowReadHolding = 5;
constexpr int kRowWriteSingleRegister = 6;

// Adds register tags 10 to 16 and discrete tags 20 and 21 for every Modbus page test.
class ModbusMasterPageTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // Saved because accepting the page writes the chosen byte order into this global, which
        // new elements then start with. TearDown puts it back so one test's choice does not reach
        // the next.
        m_savedByteOrder = g_nModbusLastByteOrder;
        for (const auto& [id, name, number] : {std::tuple{10u, "SLAVE", 10}, {11u, "CMD", 11}, {12u, "ADDR", 12},
                                               {13u, "LEN", 13}, {14u, "CTRL", 14}, {15u, "ERR", 15},
                                               {16u, "REGS", 20}})
            AddRegisterTag(id, name, UNSIGNED_INT_16, number);
        AddDiscreteTag(20, "COIL", PLC_MEMORY_S);
        AddDiscreteTag(21, "INPUT", PLC_MEMORY_I);
    }
    void TearDown() override
    {
        g_nModbusLastByteOrder = m_savedByteOrder;
        PagesTest::TearDown();
    }
    void AddDiscreteTag(uint32_t id, const std::string& name, uint8_t memoryType)
    {
        // Both discrete tags belong to the first PLC.
        CTagList* tag = AddProjectTag(id, name, DISCRETE);
        tag->m_nIoType = TAG_IO_PLC1;
        // The first byte is the memory type checked on OK; only PLC_MEMORY_S is allowed for bit
        // destinations. The tag id is reused as the third address byte.
        const uint8_t bytes[4] = {memoryType, 0, static_cast<uint8_t>(id), 0};
        tag->SetAddressBytes(4, bytes);
    }
    static void Constant(Page& page, size_t param, const char* text)
    {
        // Passing false selects the constant radio; passing true, as other tests do, selects the
        // tag combo.
        page.OnSourceClicked(param, false);
        SetText(page, Page::ParamId(param, Page::kOffValue), text);
    }
    static void Command(Page& page, int row)
    {
        page.SetDlgItemSel(Page::ParamId(Page::kCommand, Page::kOffValue), row);
        // Changes of destination control, length limits and forced lengths come from this handler,
        // so it is called right after the selection.
        page.OnCommandSelected();
    }
    static void Communications(Page& page, int index)
    {
        page.SetDlgItemSel(Page::kIdCommunications, index);
        // Index 0 is the serial port and index 1 is Ethernet.
        page.OnCommunicationsSelected();
    }
    /// A register read that OK accepts: slave 1, holding registers from offset 1, one register.
    static void FillValid(Page& page, bool withControl = true)
    {
        Constant(page, Page::kSlaveId, "1");
        Command(page, kRowReadHolding);
        Constant(page, Page::kAddress, "1");
        Constant(page, Page::kDataLength, "1");
        PickTag(page, Page::kIdRegisterDestination, "REGS");
        // Passing false leaves the control tag empty, for the case refused for a missing control
        // tag.
        if (withControl)
            PickTag(page, Page::kIdControl, "CTRL");
        PickTag(page, Page::kIdError, "ERR");
        // Timeouts are valid from 1 to 255; 0 and 256 are refused below.
        SetText(page, Page::kIdTimeout, "30");
    }
    // Reads the value's first two bytes as a little-endian 16-bit word. For example, bytes {0xFF,
    // 0xFF} give 65535.
    static uint32_t Word(const ValueImage& image) { return static_cast<uint32_t>(image[0] | (image[1] << 8)); }

    uint8_t m_savedByteOrder = 0;
};

TEST_F(ModbusMasterPageTest, OkStoresARegisterReadOverTheSerialPort)
{
    CLadDrawModbusMasterElements modbus;
    EXPECT_EQ(Refusal<Page>(modbus, [&](Page& page) {
                  FillValid(page);
                  // 247 is the largest slave ID accepted; 248 is refused in the refusal cases.
                  Constant(page, Page::kSlaveId, "247");
                  Constant(page, Page::kAddress, "65535");
                  // For holding registers the address display puts 4 in front of the offset, so
                  // 65535 shows as 465535.
                  EXPECT_EQ(page.GetDlgItemText(Page::kIdAddressDisplay), "465535");
                  Constant(page, Page::kDataLength, "100");
                  // Holding-register reads allow a length of 1 to 100.
                  EXPECT_EQ(page.GetDlgItemText(Page::kIdCountRange), "( 1 - 100 )");
                  PickTag(page, Page::kIdControl, "CTRL");
                  SetText(page, Page::kIdTimeout, "255");
                  // Low-high is stored as byte order 1.
                  page.CheckRadioButton(Page::kIdLowHigh, Page::kIdHighLow, Page::kIdLowHigh);
                  page.SetDlgItemSel(Page::kIdPort, 1);
              }),
              "accepted");
    const auto read = ReadBack(modbus);
    // The first four parameters were all entered as constants, which is source 0.
    for (size_t param = 0; param < 4; ++param)
        EXPECT_EQ(read->m_operands[param].source, 0) << param;
    EXPECT_EQ(Word(read->m_operands[Page::kSlaveId].constant), 247u);
    EXPECT_EQ(Word(read->m_operands[Page::kCommand].constant), 3u);
    EXPECT_EQ(Word(read->m_operands[Page::kAddress].constant), 65535u);
    EXPECT_EQ(Word(read->m_operands[Page::kDataLength].constant), 100u);
    // Tag 16 (REGS) is stored because the register destination is the one shown for this command.
    EXPECT_EQ(read->m_nPlcTagId, 16u);
    EXPECT_EQ(read->m_nControlTagId, 14u);
    EXPECT_EQ(read->m_nErrorTagId, 15u);
    EXPECT_EQ(read->m_nTimeout, 255);
    EXPECT_EQ(read->m_nCommunications, kCommSerialRs422);
    // On the serial port the IP address stays all zero.
    EXPECT_EQ(read->m_ipAddress, CIpAddress{});
    EXPECT_EQ(read->m_nByteOrder, 1);
    EXPECT_EQ(read->m_nPort, 0);
    // The byte order chosen is the one the next new element starts with.
    EXPECT_EQ(CLadDrawModbusMasterElements().m_nByteOrder, 1);

    // Reopened, the page shows what was stored.
    Open(modbus, [&](CCircleSheet& sheet) {
        auto& page = *sheet.FindPage<Page>();
        Shot(sheet, "modbus-master-serial");
        // Reopening restores the command row from the stored command constant 3.
        EXPECT_EQ(page.CurrentRow(), kRowReadHolding);
        EXPECT_EQ(page.GetDlgItemText(Page::ParamId(Page::kCommand, Page::kOffValue)), "Read Holding Registers (03)");
        EXPECT_EQ(page.GetDlgItemText(Page::ParamId(Page::kAddress, Page::kOffValue)), "65535");
        EXPECT_EQ(page.GetDlgItemText(Page::kIdAddressDisplay), "465535");
        EXPECT_EQ(page.GetDlgItemText(Page::kIdRegisterDestination), "REGS");
        EXPECT_TRUE(page.GetDlgItem(Page::kIdRegisterDestination)->IsShown());
        EXPECT_FALSE(page.GetDlgItem(Page::kIdBitDestination)->IsShown());
        EXPECT_EQ(page.IsDlgButtonChecked(Page::kIdLowHigh), plat::ui::BST_CHECKED);
        EXPECT_TRUE(page.GetDlgItem(Page::kIdLowHigh)->IsEnabled());
        EXPECT_EQ(page.GetDlgItemText(Page::kIdTimeout), "255");
        EXPECT_EQ(page.GetDlgItemText(Page::kIdPort), "Secondary Port ( COM 2 )");
        EXPECT_TRUE(page.GetDlgItem(Page::kIdPort)->IsShown());
        EXPECT_FALSE(page.GetDlgItem(Page::kIdIp)->IsShown());
    });
}

TEST_F(ModbusMasterPageTest, EthernetMakesTheSlaveTheConstantOne)
{
    CLadDrawModbusMasterElements modbus;
    EXPECT_EQ(Refusal<Page>(modbus, [&](Page& page) {
                  FillValid(page);
                  page.OnSourceClicked(Page::kSlaveId, true);
                  PickTag(page, Page::ParamId(Page::kSlaveId, Page::kOffCombo), "SLAVE");
                  // Selecting Ethernet switches the slave ID back to a constant and sets it to 1,
                  // even though a tag was picked just before.
                  Communications(page, 1);
                  const int tagRadio = Page::ParamId(Page::kSlaveId, Page::kOffTag);
                  const int constantRadio = Page::ParamId(Page::kSlaveId, Page::kOffConstant);
                  EXPECT_EQ(page.IsDlgButtonChecked(constantRadio), plat::ui::BST_CHECKED);
                  EXPECT_EQ(page.GetDlgItemText(Page::ParamId(Page::kSlaveId, Page::kOffValue)), "1");
                  for (int id : {tagRadio, constantRadio, Page::ParamId(Page::kSlaveId, Page::kOffCombo),
                                 Page::ParamId(Page::kSlaveId, Page::kOffValue)})
                      EXPECT_FALSE(page.GetDlgItem(id)->IsEnabled()) << id;
                  EXPECT_TRUE(page.GetDlgItem(Page::kIdIp)->IsShown());
                  EXPECT_FALSE(page.GetDlgItem(Page::kIdPort)->IsShown());
                  // Back on the serial port the slave ID can be chosen again, still a constant.
                  Communications(page, 0);
                  EXPECT_TRUE(page.GetDlgItem(tagRadio)->IsEnabled());
                  EXPECT_TRUE(page.GetDlgItem(Page::ParamId(Page::kSlaveId, Page::kOffValue))->IsEnabled());
                  EXPECT_FALSE(page.GetDlgItem(Page::ParamId(Page::kSlaveId, Page::kOffCombo))->IsEnabled());
                  EXPECT_EQ(page.IsDlgButtonChecked(constantRadio), plat::ui::BST_CHECKED);
                  Communications(page, 1);
                  page.FindCtrl<CLadIpAddressCtrl>(Page::kIdIp)->SetAddress({192, 168, 1, 20});
                  Shot(*page.GetCircleSheet(), "modbus-master-ethernet");
              }),
              "accepted");
    const auto read = ReadBack(modbus);
    EXPECT_EQ(read->m_nCommunications, kCommEthernet);
    EXPECT_EQ(read->m_ipAddress, (CIpAddress{192, 168, 1, 20}));
    EXPECT_EQ(read->m_operands[Page::kSlaveId].source, 0);
    EXPECT_EQ(Word(read->m_operands[Page::kSlaveId].constant), 1u);
    // The tag of the parameter now given as a constant is kept.
    EXPECT_EQ(read->m_operands[Page::kSlaveId].tagId, 10u);
}

TEST_F(ModbusMasterPageTest, SingleItemCommandsForceTheConstantLengthOne)
{
    for (const int row : {kRowWriteSingleCoil, kRowWriteSingleRegister}) {
        SCOPED_TRACE(row);
        CLadDrawModbusMasterElements modbus;
        Open(modbus, [&](CCircleSheet& sheet) {
            auto& page = *sheet.FindPage<Page>();
            // The length is first set to come from a tag so that the forced switch to a constant
            // can be seen.
            page.OnSourceClicked(Page::kDataLength, true);
            PickTag(page, Page::ParamId(Page::kDataLength, Page::kOffCombo), "LEN");
            Command(page, row);
            // This reads the element itself while the page is still open, showing the forced
            // constant is written through at once.
            EXPECT_EQ(modbus.m_operands[Page::kDataLength].source, 0);
            const int countId = Page::ParamId(Page::kDataLength, Page::kOffValue);
            EXPECT_EQ(page.GetDlgItemText(countId), "1");
            EXPECT_EQ(page.IsDlgButtonChecked(Page::ParamId(Page::kDataLength, Page::kOffConstant)),
                      plat::ui::BST_CHECKED);
            // Both the count box and the tag radio are locked while the single-item command is
            // chosen.
            EXPECT_FALSE(page.GetDlgItem(countId)->IsEnabled());
            EXPECT_FALSE(page.GetDlgItem(Page::ParamId(Page::kDataLength, Page::kOffTag))->IsEnabled());
            // A multi-item command gives the length back to the user.
            Command(page, kRowReadHolding);
            EXPECT_TRUE(page.GetDlgItem(countId)->IsEnabled());
            EXPECT_TRUE(page.GetDlgItem(Page::ParamId(Page::kDataLength, Page::kOffTag))->IsEnabled());
        });
    }
}

TEST_F(ModbusMasterPageTest, EachBadValueIsRefusedWithItsMessage)
{
    struct Case {
        const char* name;
        std::function<void(Page&)> edit;
        const char* message;
    };
    // Builds an edit that fills a valid page and then overwrites one constant. Each case therefore
    // differs from an accepted page by one value.
    const auto constant = [](size_t param, const char* text) {
        return [=](Page& page) {
            FillValid(page);
            Constant(page, param, text);
        };
    };
    const Case cases[] = {
        {"slave 0", constant(Page::kSlaveId, "0"), "Slave ID Value is not valid"},
        {"slave 248", constant(Page::kSlaveId, "248"), "Slave ID Value is not valid"},
        {"slave empty", constant(Page::kSlaveId, ""), "Slave ID Value is not valid"},
        {"no command",
         [](Page& page) {
             FillValid(page);
             page.SetDlgItemSel(Page::ParamId(Page::kCommand, Page::kOffValue), -1);
         },
         "Modbus Command Value is not valid"},
        {"offset 0", constant(Page::kAddress, "0"), "Modbus Address Value is not valid"},
        {"offset 00", constant(Page::kAddress, "00"), "Modbus Address Value is not valid"},
        {"offset 65536", constant(Page::kAddress, "65536"), "Modbus Address Value is not valid"},
        {"holding 101", constant(Page::kDataLength, "101"), "Data Length Value is not valid"},
        {"length 0", constant(Page::kDataLength, "0"), "Data Length Value is not valid"},
        {"coils 1025",
         [](Page& page) {
             FillValid(page);
             Command(page, kRowReadCoils);
             PickTag(page, Page::kIdBitDestination, "COIL");
             SetText(page, Page::ParamId(Page::kDataLength, Page::kOffValue), "1025");
         },
         "Data Length Value is not valid"},
        {"timeout 0",
         [](Page& page) {
             FillValid(page);
             SetText(page, Page::kIdTimeout, "0");
         },
         "Time Out Value is not valid"},
        {"timeout 256",
         [](Page& page) {
             FillValid(page);
             SetText(page, Page::kIdTimeout, "256");
         },
         "Time Out Value is not valid"},
        {"bit command, empty bit combo",
         [](Page& page) {
             FillValid(page);
             Command(page, kRowReadCoils);
             EXPECT_TRUE(page.GetDlgItem(Page::kIdBitDestination)->IsShown());
             EXPECT_FALSE(page.GetDlgItem(Page::kIdRegisterDestination)->IsShown());
             EXPECT_EQ(page.GetDlgItemText(Page::kIdBitDestination), "");
         },
         "Error T01_1:  Define a valid tag for  PLC Tag"},
        {"bit command, tag outside S memory",
         [](Page& page) {
             FillValid(page);
             Command(page, kRowReadCoils);
             PickTag(page, Page::kIdBitDestination, "INPUT");
         },
         "Tag \"INPUT\" can not be used.\nOnly S memory type is allowed."},
        {"slave from a tag, none chosen",
         [](Page& page) {
             FillValid(page);
             page.OnSourceClicked(Page::kSlaveId, true);
         },
         "Error T01_1:  Define a valid tag for  Slave ID Tag"},
        {"no control tag", [](Page& page) { FillValid(page, false); },
         "Error T01_1:  Define a valid tag for  Control Tag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh element per case keeps an earlier case's stored values from affecting the next.
        CLadDrawModbusMasterElements modbus;
        EXPECT_EQ(Refusal<Page>(modbus, c.edit), c.message);
    }
    CLadDrawModbusMasterElements modbus;
    // The unedited FillValid page is accepted, so each refusal above comes from its own edit.
    EXPECT_EQ(Refusal<Page>(modbus, [](Page& page) { FillValid(page); }), "accepted");
}

TEST_F(ModbusMasterPageTest, CommandFromATagFollowsTheFirstRow)
{
    CLadDrawModbusMasterElements modbus;
    EXPECT_EQ(Refusal<Page>(modbus, [&](Page& page) {
                  FillValid(page);
                  page.OnSourceClicked(Page::kCommand, true);
                  PickTag(page, Page::ParamId(Page::kCommand, Page::kOffCombo), "CMD");
                  // With the command taken from a tag, the command list is disabled.
                  EXPECT_FALSE(page.GetDlgItem(Page::ParamId(Page::kCommand, Page::kOffValue))->IsEnabled());
              }),
              "accepted");
    EXPECT_EQ(modbus.m_operands[Page::kCommand].source, 1);
    EXPECT_EQ(modbus.m_operands[Page::kCommand].tagId, 11u);
    Open(modbus, [&](CCircleSheet& sheet) {
        auto& page = *sheet.FindPage<Page>();
        // A command taken from a tag is shown as row 0. The bit destination, the 1 to 1024 range
        // and the disabled high-low choice all follow that row.
        EXPECT_EQ(page.CurrentRow(), 0);
        EXPECT_TRUE(page.GetDlgItem(Page::kIdBitDestination)->IsShown());
        EXPECT_EQ(page.GetDlgItemText(Page::kIdCountRange), "( 1 - 1024 )");
        EXPECT_FALSE(page.GetDlgItem(Page::kIdHighLow)->IsEnabled());
    });
}

TEST_F(ModbusMasterPageTest, AGaldoroJrDeviceTalksModbusOverEthernetOnly)
{
    CLadderElementServices services = LadderElementServices();
    // Device code 'h' replaces the services so the page sees a device that allows only Ethernet.
    services.getPlcDeviceCode = [] { return 'h'; };
    SetLadderElementServices(std::move(services));
    CLadDrawModbusMasterElements modbus;
    ASSERT_EQ(modbus.m_nCommunications, kCommSerialRs422);
    Open(modbus, [&](CCircleSheet& sheet) {
        auto& page = *sheet.FindPage<Page>();
        // Opening the page changes the element from the serial default to Ethernet and locks the
        // choice.
        EXPECT_EQ(modbus.m_nCommunications, kCommEthernet);
        EXPECT_EQ(page.GetDlgItemText(Page::kIdCommunications), "Ethernet (Modbus TCP/IP)");
        EXPECT_FALSE(page.GetDlgItem(Page::kIdCommunications)->IsEnabled());
        EXPECT_TRUE(page.GetDlgItem(Page::kIdIp)->IsShown());
    });
}

TEST_F(ModbusMasterPageTest, OnlyTheShownPlcTagKeepsItsUse)
{
    CLadDrawModbusMasterElements modbus;
    EXPECT_EQ(Refusal<Page>(modbus, [&](Page& page) {
                  FillValid(page);
                  Command(page, kRowReadCoils);
                  PickTag(page, Page::kIdBitDestination, "COIL");
              }),
              "accepted");
    EXPECT_EQ(modbus.m_nPlcTagId, 20u);
    // Only the shown bit destination counts one use. REGS (16), picked by FillValid and then
    // hidden by the coil command, is left with none.
    EXPECT_EQ(UseCount(20), 1);
    EXPECT_EQ(UseCount(16), 0);
}

TEST_F(ModbusMasterPageTest, CancelLeavesTheRecordUnchanged)
{
    CLadDrawModbusMasterElements modbus;
    ASSERT_EQ(Refusal<Page>(modbus, [](Page& page) { FillValid(page); }), "accepted");
    // The stored record bytes are compared whole, so any field changed by the edits below would
    // show.
    const Bytes before = Record(modbus);
    // Open returns false when the sheet is cancelled.
    EXPECT_FALSE(Open(modbus, [&](CCircleSheet& sheet) {
        auto& page = *sheet.FindPage<Page>();
        Command(page, kRowReadCoils);
        Communications(page, 1);
        page.OnSourceClicked(Page::kAddress, true);
        PickTag(page, Page::ParamId(Page::kAddress, Page::kOffCombo), "ADDR");
        PickTag(page, Page::kIdError, "CTRL");
        sheet.PressCancel();
    }));
    EXPECT_EQ(Record(modbus), before);
}

}  // namespace
