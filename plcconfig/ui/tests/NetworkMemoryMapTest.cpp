// The memory map page and its entry dialog: entries are added, refused,
// edited and deleted, the diagram shows them and opens one on a double
// click, the map goes out to its file and comes back, and a DeviceNet area
// too large keeps the page from being entered.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/sheets/ColourPicker.h"
#include "app/tests/AppTestFixture.h"
#include "plcconfig/tests/PlcConfigTestFixture.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/ui/DeviceNetworkSheet.h"
#include "plcconfig/ui/LadOptionsSheet.h"
#include "plcconfig/ui/NetworkMemoryMap.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagList.h"

namespace {

using Dlg = CLadNetworkMapEntryDlg;
using MapPage = CLadNetworkMemoryMapPage;

// Turns a memory type code into its position in the dialog's memory type list.
int MemoryTypeIndex(uint8_t code) { return GetPlcMemoryTypeIndex(code); }

class NetworkMemoryMapTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Profibus with 8 input and 4 output words; the 4 output words are why a PLC to Network
        // offset must lie in 0 to 3.
        m_network.m_nNetworkType = DEVICE_NETWORK_PROFIBUS;
        m_network.m_nInputWords = 8;
        m_network.m_nOutputWords = 4;
    }
    void TearDown() override
    {
        // Both hooks are reset so no later test runs a lambda that captured this test's locals.
        SetNetworkMapEntryRunner({});
        SetOnlineQuery({});
        AppTest::TearDown();
    }
    /// The sheet opened on the memory map page.
    std::unique_ptr<CLadDeviceNetworkSheet> OpenSheet()
    {
        // The sheet edits its own network: the last check of the first test shows m_network stays
        // without entries.
        auto sheet = std::make_unique<CLadDeviceNetworkSheet>(LAD_DEVICE_NETWORK_MODE_NETWORK, "Network Type", nullptr,
                                                              m_network);
        sheet->OnInitDialog();
        // EXPECT rather than ASSERT, since a helper returning a value cannot use ASSERT; the sheet
        // is returned either way.
        EXPECT_TRUE(sheet->SetActivePage(sheet->MemoryMapPage()));
        return sheet;
    }
    /// Types an entry into the dialog.
    static void TypeEntry(Dlg& dialog, uint8_t type, int start, int end, int offset, int bit, const char* direction)
    {
        // The type goes first and OnMemoryTypeChanged runs before the rest, because the type
        // decides whether direction and start bit are enabled; they are set only when they are.
        dialog.SetDlgItemSel(Dlg::kIdMemoryType, MemoryTypeIndex(type));
        dialog.OnMemoryTypeChanged();
        if (dialog.GetDlgItem(Dlg::kIdDirection)->IsEnabled())
            dialog.SelectDlgItemString(Dlg::kIdDirection, direction);
        dialog.SetDlgItemInt(Dlg::kIdStart, start);
        dialog.SetDlgItemInt(Dlg::kIdEnd, end);
        dialog.SetDlgItemInt(Dlg::kIdOffset, offset);
        if (dialog.GetDlgItem(Dlg::kIdStartBit)->IsEnabled())
            dialog.SetDlgItemSel(Dlg::kIdStartBit, bit);
        // Recomputes the totals and end position shown from the values just typed.
        dialog.OnValuesChanged();
    }
    [[nodiscard]] std::string LastMessage() const
    {
        // Gives an empty string when no message was shown, so a test can check that one was.
        return m_dialogs->Messages().empty() ? std::string() : m_dialogs->Messages().back().text;
    }

    CLadDeviceNetwork m_network;
};

TEST_F(NetworkMemoryMapTest, EntriesAreAddedRefusedEditedAndDeleted)
{
    auto sheet = OpenSheet();
    MapPage& page = *sheet->MemoryMapPage();
    CLadDeviceNetwork& map = sheet->Network();
    // The runner stands in for showing the dialog modally: it drives the dialog and returns the
    // result code that OnAddMap then sees.
    SetNetworkMapEntryRunner([&](Dlg& dialog) {
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.GetTitle(), "Add Map Entry");
        EXPECT_EQ(dialog.GetDlgItemText(Dlg::kIdAdd), "Add");
        EXPECT_FALSE(dialog.GetDlgItem(Dlg::kIdDelete)->IsShown());
        EXPECT_EQ(dialog.GetDlgItemCount(Dlg::kIdMemoryType), kPlcMemoryTypeCount);
        // Sixteen start bits, one per bit of a word.
        EXPECT_EQ(dialog.GetDlgItemCount(Dlg::kIdStartBit), 16);

        // S 1-20 from word 2 bit 4 ends at word 3 bit 7: 2 bytes and 4 bits.
        TypeEntry(dialog, PLC_MEMORY_S, 1, 20, 2, 4, "Network to PLC");
        // Word 2 holds bits 4 to 15, twelve bits; the other eight run to word 3 bit 7, and 20 bits
        // make 2 bytes and 4 bits.
        EXPECT_EQ(dialog.GetDlgItemText(Dlg::kIdTotalBytes), "2");
        EXPECT_EQ(dialog.GetDlgItemText(Dlg::kIdTotalBits), "4");
        EXPECT_EQ(dialog.GetDlgItemText(Dlg::kIdEndOffset), "3");
        EXPECT_EQ(dialog.GetDlgItemText(Dlg::kIdEndBit), "7");
        plat::ui::testing::SaveWindowShot(dialog, "network_map_entry");
        EXPECT_TRUE(dialog.OnAdd());

        // Refusals, each keeping the dialog open.
        struct Case {
            uint8_t type;
            int start, end, offset, bit;
            const char* direction;
            const char* message;
        };
        // Limits traced: S addresses run 1 to 2048 and R addresses 1 to 16384; O 1 at word 2 bit 5
        // lies inside the S entry's word 2 bits 4 to 15; the largest int values still get the
        // range messages.
        const Case cases[] = {
            {PLC_MEMORY_S, 0, 3, 0, 0, "Network to PLC", "The Start at address should be in between 1 and 2048"},
            {PLC_MEMORY_S, 1, 2049, 0, 0, "Network to PLC", "The End at address should be in between 1 and 2048"},
            {PLC_MEMORY_S, 9, 3, 0, 0, "Network to PLC", "Start Address cannot be greater than End Address!"},
            {PLC_MEMORY_O, 1, 1, 2, 5, "Network to PLC", "This range is already defined"},
            {PLC_MEMORY_R, 1, 5, 0, 0, "PLC to Network", "Offset should be in between 0 and 3"},
            {PLC_MEMORY_R, 1, 5, 2147483647, 0, "PLC to Network", "Offset should be in between 0 and 3"},
            {PLC_MEMORY_R, 1, 2147483647, 0, 0, "PLC to Network", "The End at address should be in between 1 and 16384"},
        };
        for (const Case& c : cases) {
            TypeEntry(dialog, c.type, c.start, c.end, c.offset, c.bit, c.direction);
            // Clearing before OnAdd makes LastMessage this case's message and not an earlier one.
            m_dialogs->Clear();
            EXPECT_FALSE(dialog.OnAdd()) << c.message;
            EXPECT_EQ(LastMessage(), c.message);
        }
        // The same bits in the other direction are free.
        TypeEntry(dialog, PLC_MEMORY_O, 1, 1, 2, 5, "PLC to Network");
        // OK stores the O entry typed just before, making the second entry.
        dialog.OnOK();
        EXPECT_EQ(dialog.GetResult(), std::optional<int>(plat::IDOK)) << "OK stores what was not stored yet";
        return plat::IDOK;
    });
    page.OnAddMap();
    ASSERT_EQ(map.m_mapEntries.size(), 2u);
    EXPECT_EQ(map.m_mapEntries[0]->m_nMemoryType, PLC_MEMORY_S);
    EXPECT_EQ(map.m_mapEntries[0]->m_nCount, 20);
    // Direction 1 is "PLC to Network", the direction the O entry was typed with.
    EXPECT_EQ(map.m_mapEntries[1]->m_nDirection, 1);

    // The diagram shows the area chosen; a double click on a cell opens its entry.
    CLadNetworkMapDiagramDlg& diagram = *page.Diagram();
    // One cell per bit of the 20-bit S entry, the area shown first.
    EXPECT_EQ(diagram.Cells().size(), 20u);
    plat::ui::testing::SaveWindowShot(*sheet, "network_memory_map");
    // The x lands in the last bit column, bit 0, so bits run from 15 on the left to 0 on the
    // right; the y lands in the row of word 3, below the header rows.
    const wxPoint s13((CLadNetworkMapDiagramDlg::kOffsetWidth + 15 * CLadNetworkMapDiagramDlg::kBitWidth) + 5,
                      (CLadNetworkMapDiagramDlg::kHeaderRows + 3) * CLadNetworkMapDiagramDlg::kRowHeight + 5);
    EXPECT_EQ(diagram.EntryAt(s13), 0) << "word 3, bit 0";
    // A point in the header belongs to no entry and gives -1.
    EXPECT_EQ(diagram.EntryAt({5, 5}), -1);
    // Area 1 is the PLC to Network side, holding only the one-bit O entry.
    page.SetDlgItemSel(MapPage::kIdArea, 1);
    page.OnAreaChanged();
    EXPECT_EQ(diagram.Direction(), 1);
    ASSERT_EQ(diagram.Cells().size(), 1u);
    EXPECT_EQ(diagram.Cells()[0].label, "O1");

    // Edit: the title and button say so; Apply overwrites, Delete removes.
    SetNetworkMapEntryRunner([&](Dlg& dialog) {
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.GetTitle(), "Edit Map Entry");
        EXPECT_EQ(dialog.GetDlgItemText(Dlg::kIdAdd), "Apply");
        EXPECT_TRUE(dialog.GetDlgItem(Dlg::kIdDelete)->IsShown());
        EXPECT_EQ(dialog.GetDlgItemText(Dlg::kIdStart), "1");
        EXPECT_EQ(dialog.GetDlgItemText(Dlg::kIdEnd), "20");
        EXPECT_EQ(dialog.GetDlgItemSel(Dlg::kIdStartBit), 4);
        dialog.SetDlgItemInt(Dlg::kIdEnd, 24);
        dialog.OnValuesChanged();
        EXPECT_TRUE(dialog.OnAdd()) << "its own range is no overlap";
        // Cancel after Apply keeps what Apply stored, as the count of 24 shows.
        dialog.OnCancel();
        return plat::IDCANCEL;
    });
    page.OpenEntry(0);
    EXPECT_EQ(map.m_mapEntries[0]->m_nCount, 24);
    SetNetworkMapEntryRunner([&](Dlg& dialog) {
        dialog.OnInitDialog();
        // Delete removes the entry and closes the dialog with IDOK, leaving only the O entry.
        dialog.OnDelete();
        EXPECT_EQ(dialog.GetResult(), std::optional<int>(plat::IDOK));
        return plat::IDOK;
    });
    page.OpenEntry(0);
    ASSERT_EQ(map.m_mapEntries.size(), 1u);
    EXPECT_EQ(map.m_mapEntries[0]->m_nMemoryType, PLC_MEMORY_O);

    // The map emptied behind the diagram's back (another page) draws no stale cell.
    map.m_mapEntries.clear();
    // The diagram still holds its cells from the old map; drawing it then must finish without them
    // matching any entry.
    ASSERT_FALSE(diagram.Cells().empty());
    plat::ImageCanvas canvas(diagram.DiagramSize().x, diagram.DiagramSize().y);
    diagram.Draw(canvas);
    // One entry is put back so OnClearMap has something to clear from both map and diagram.
    map.m_mapEntries.push_back(MakeMapEntry(PLC_MEMORY_O, 1, 1, 2, 5, 1));

    page.OnClearMap();
    EXPECT_TRUE(map.m_mapEntries.empty());
    EXPECT_TRUE(diagram.Cells().empty());

    // OK takes the map into the record the sheet was made from only through its caller.
    EXPECT_TRUE(m_network.m_mapEntries.empty());
}

TEST_F(NetworkMemoryMapTest, TypesFixDirectionAndStartBit)
{
    // Index -1 opens the dialog with no entry to edit.
    Dlg dialog(nullptr, m_network, -1, {});
    dialog.OnInitDialog();
    TypeEntry(dialog, PLC_MEMORY_I, 1, 8, 0, 3, "PLC to Network");
    // Inputs force the direction to Network to PLC and lock it, whatever was chosen.
    EXPECT_EQ(dialog.GetDlgItemText(Dlg::kIdDirection), "Network to PLC") << "inputs come from the network";
    EXPECT_FALSE(dialog.GetDlgItem(Dlg::kIdDirection)->IsEnabled());
    EXPECT_TRUE(dialog.GetDlgItem(Dlg::kIdStartBit)->IsEnabled());
    EXPECT_EQ(dialog.GetDlgItemText(Dlg::kIdStartBit), "3");
    TypeEntry(dialog, PLC_MEMORY_R, 1, 3, 0, 5, "PLC to Network");
    // Registers lock the start bit at 0; 3 registers are 6 bytes from word 0 through word 2 bit
    // 15.
    EXPECT_EQ(dialog.GetDlgItemSel(Dlg::kIdStartBit), 0) << "registers fill whole words";
    EXPECT_FALSE(dialog.GetDlgItem(Dlg::kIdStartBit)->IsEnabled());
    EXPECT_TRUE(dialog.GetDlgItem(Dlg::kIdDirection)->IsEnabled());
    EXPECT_EQ(dialog.GetDlgItemText(Dlg::kIdTotalBytes), "6");
    EXPECT_EQ(dialog.GetDlgItemText(Dlg::kIdEndOffset), "2");
    EXPECT_EQ(dialog.GetDlgItemText(Dlg::kIdEndBit), "15");
    // An end of 0 below the start of 1 leaves no range to total.
    dialog.SetDlgItemInt(Dlg::kIdEnd, 0);
    dialog.OnValuesChanged();
    EXPECT_EQ(dialog.GetDlgItemText(Dlg::kIdTotalBytes), "") << "a start above the end empties the totals";
    EXPECT_EQ(dialog.GetDlgItemText(Dlg::kIdTotalBits), "");
    dialog.SetDlgItemSel(Dlg::kIdStartBit, 0);
    EXPECT_EQ(dialog.GetDlgItemText(Dlg::kIdStartBit), "0 (lsb)");
    dialog.SetDlgItemSel(Dlg::kIdStartBit, 15);
    EXPECT_EQ(dialog.GetDlgItemText(Dlg::kIdStartBit), "15 (msb)");
}

TEST_F(NetworkMemoryMapTest, TheMapGoesToItsFileAndComesBack)
{
    auto add = [this](int32_t type, int32_t start, int32_t count, int32_t offset, int32_t bit, uint8_t direction) {
        m_network.m_mapEntries.push_back(MakeMapEntry(type, start, count, offset, bit, direction));
    };
    add(PLC_MEMORY_S, 5, 20, 2, 4, 0);
    add(PLC_MEMORY_R, 100, 3, 0, 0, 1);
    // The byte image built before the round trip is what the read must reproduce.
    const std::vector<uint8_t> before = m_network.BuildMapEntries();
    // The file is removed first so the first OnRead meets a missing file.
    std::filesystem::remove(MemoryMapExportPath());
    {
        Dlg dialog(nullptr, m_network, 0, {});
        dialog.OnInitDialog();
        m_dialogs->Clear();
        dialog.OnRead();
        EXPECT_FALSE(LastMessage().empty()) << "a missing file says so";
        EXPECT_EQ(m_network.m_mapEntries.size(), 2u) << "and the map stays";
        dialog.OnSave();
        EXPECT_TRUE(std::filesystem::exists(MemoryMapExportPath()));
    }
    EXPECT_EQ(MemoryMapExportPath().filename(), "Memorymap.txt");
    // One count byte plus two 10-byte records gives 21 bytes.
    EXPECT_EQ(std::filesystem::file_size(MemoryMapExportPath()), 21u) << "a count byte and two 10-byte records";
    m_network.m_mapEntries.clear();
    int redraws = 0;
    // The callback runs after a read that changes the map, once here.
    Dlg dialog(nullptr, m_network, -1, [&redraws] { ++redraws; });
    dialog.OnInitDialog();
    dialog.OnRead();
    EXPECT_EQ(m_network.BuildMapEntries(), before);
    EXPECT_EQ(redraws, 1);

    // A file cut short is refused and the map kept.
    std::filesystem::resize_file(MemoryMapExportPath(), 15);
    m_dialogs->Clear();
    dialog.OnRead();
    EXPECT_EQ(LastMessage(), "The memory map file is damaged.");
    EXPECT_EQ(m_network.BuildMapEntries(), before);
}

TEST_F(NetworkMemoryMapTest, TooLargeDeviceNetAreasAndNoNetworkShowNoMap)
{
    // The type page lets no such count through; a project viewed online can hold one.
    SetOnlineQuery([] { return true; });
    m_network.m_nNetworkType = DEVICE_NETWORK_DEVICENET;
    // One word over the 128-word DeviceNet input limit.
    m_network.m_nInputWords = 129;
    auto sheet = std::make_unique<CLadDeviceNetworkSheet>(LAD_DEVICE_NETWORK_MODE_NETWORK, "Network Type", nullptr,
                                                          m_network);
    sheet->OnInitDialog();
    m_dialogs->Clear();
    sheet->MemoryMapPage()->Show();
    sheet->SetActivePage(sheet->MemoryMapPage());
    EXPECT_EQ(LastMessage(), "The Maximum Input Word for DeviceNet is 128");
    EXPECT_FALSE(sheet->MemoryMapPage()->GetDlgItem(MapPage::kIdAddMap)->IsShown());
    // The switch back to the type page happens through an event, hence the pump.
    plat::ui::testing::PumpUiEvents();
    EXPECT_EQ(sheet->GetActivePage(), sheet->TypePage()) << "back to the type page";
    SetOnlineQuery({});

    // With no network type the page hides its add button and the diagram.
    m_network.m_nNetworkType = DEVICE_NETWORK_NONE;
    m_network.m_nInputWords = 16;
    auto none = OpenSheet();
    EXPECT_FALSE(none->MemoryMapPage()->GetDlgItem(MapPage::kIdAddMap)->IsShown());
    EXPECT_FALSE(none->MemoryMapPage()->Diagram()->IsShown());
}

TEST_F(NetworkMemoryMapTest, OnlineTheEntryDialogOnlyShows)
{
    m_network.m_mapEntries.push_back(std::make_unique<CLadNetworkMapData>());
    m_network.m_mapEntries[0]->m_nStartAddress = 1;
    m_network.m_mapEntries[0]->m_nCount = 1;
    SetOnlineQuery([] { return true; });
    Dlg dialog(nullptr, m_network, 0, {});
    dialog.OnInitDialog();
    // Online, every control that edits, reads or saves the map is disabled, and OnDelete changes
    // nothing.
    for (const int id : {Dlg::kIdMemoryType, Dlg::kIdStart, Dlg::kIdEnd, Dlg::kIdOffset, Dlg::kIdAdd, Dlg::kIdDelete,
                         Dlg::kIdRead, Dlg::kIdSave})
        EXPECT_FALSE(dialog.GetDlgItem(id)->IsEnabled()) << id;
    EXPECT_TRUE(dialog.GetDlgItem(Dlg::kIdClose)->IsEnabled());
    dialog.OnDelete();
    EXPECT_EQ(m_network.m_mapEntries.size(), 1u);
}

TEST_F(NetworkMemoryMapTest, PanelColoursPageSetsDefaultsAndTakesTheApplicationColours)
{
    CLadSystemAttr attr;
    // Each source is filled with its own colour so the checks show which one a picker took.
    attr.m_applicationColors.fill(0x00FF00);
    attr.m_applicationColors[HVLineColor] = 0x0000FF;
    attr.m_applicationColors[RungGridColor] = 0x111111;
    attr.m_panelColors.fill(0x123456);
    plat::ui::IdSheet sheet(nullptr, "Panel Colors");
    auto* page = new CLadColorOptionsPanelPage(sheet.GetBookCtrl(), attr);
    sheet.AddPage(page);
    sheet.OnInitDialog();
    EXPECT_EQ(page->GetPageTitle(), "Panel Colors");
    EXPECT_EQ(page->Picker(18)->GetColour(), 0x123456u);
    EXPECT_EQ(CLadColorOptionsPanelPage::kLabels[18], std::string("Line Color"));
    EXPECT_EQ(CLadColorOptionsPanelPage::kLabels[17], std::string("Rung background color"));
    // Picker 18, "Line Color", takes HVLineColor; the application colours themselves are left as
    // they were.
    page->OnSetApplicationColors();
    EXPECT_EQ(page->Picker(0)->GetColour(), 0x00FF00u);
    EXPECT_EQ(page->Picker(18)->GetColour(), 0x0000FFu);
    EXPECT_EQ(attr.m_applicationColors[RungGridColor], 0x111111u) << "the application colours stay";
    plat::ui::testing::SaveWindowShot(sheet, "panel_colours");
    // The defaults give TagNameBackColor light grey and picker 18 black.
    page->OnSetDefault();
    EXPECT_EQ(page->Picker(TagNameBackColor)->GetColour(), plat::RGB(240, 240, 240));
    EXPECT_EQ(page->Picker(18)->GetColour(), 0u);
    page->Picker(3)->SetColour(0x0A0B0C);
    // Only OK writes the pickers back into the panel colours.
    sheet.PressOK();
    EXPECT_EQ(attr.m_panelColors[3], 0x0A0B0Cu);
}

}  // namespace
