// The IO modules page and its module entry dialog: modules added in turn
// take the free addresses their kind allows and get their IO tags; delete,
// move and base change keep the rows and tags in step; OK stores the modules
// into the system attributes (and their file), Cancel changes nothing; each
// refusal says why.

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/timer.h>
#include <wx/listctrl.h>

#include "app/Globals.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/tests/PlcConfigTestFixture.h"
#include "plcconfig/ui/LadOptionsSheet.h"
#include "plcconfig/ui/PwmModuleSheet.h"
#include "plcconfig/ui/CounterModuleSheet.h"
#include "plcconfig/ui/RemoteIOModulesPage.h"
#include "plcconfig/ui/ThermoCoupleDlg.h"
#include "tags/ui/CreateTagDlg.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"

namespace {

using IOPage = CLadRemoteIOModulesPage;
using IOEntry = CLadOmbrelRemoteIOModuleEntryDlg;
using IOAddr = CLadIOModuleAddrDlg;

// Drives the IO modules page inside an options sheet, and its module entry dialog, which stays
// open across applies. OpenPage builds the sheet on the fixture's system attributes; AddModules
// opens the entry dialog with no row selected and applies one module per serial, each apply moving
// the dialog to the next free position. The page keeps its own module list and local tag list: the
// entry dialog's Apply changes only these, the sheet's OK copies modules into the attributes and
// tags into the project's list, and Cancel drops them. Refusals are read from the recorded message
// boxes, and QueueMessageAnswer supplies Yes or No to questions.
class RemoteIOModulesPageTest : public PlcConfigTest {
protected:
    void SetUp() override
    {
        PlcConfigTest::SetUp();
        g_bProjectOpen = true;
        // The defaults give the three-module rack.
        m_attr.ResetToDefaults();
    }
    void TearDown() override
    {
        // The sheet, and the page it holds, go before the hooks and the project flag are reset.
        m_sheet.reset();
        SetIOConfigurationSheetRunner({});
        g_bProjectOpen = false;
        PlcConfigTest::TearDown();
    }
    IOPage& OpenPage()
    {
        m_sheet = std::make_unique<CLadOptionsSheet>("IO Configuration", LAD_OPTIONS_IO_CONFIGURATION, nullptr, m_attr);
        auto* page = new IOPage(m_sheet->GetBookCtrl(), m_attr);
        m_sheet->AddPage(page);
        // Initializes the sheet, which fills the page's rows from m_attr.
        m_sheet->OnInitDialog();
        return *page;
    }
    static std::string Cell(const IOPage& page, int row, int column)
    {
        // Column 0 is the position, 1 the module, 2 the input range and 3 the output range.
        return plat::ui::FromWx(page.List().GetItemText(row, column));
    }
    /// Chooses the module of the serial id in the open entry dialog.
    static void ChooseModule(IOEntry& entry, int serial)
    {
        auto* combo = entry.FindCtrl<wxChoice>(IOEntry::kIdModuleCombo);
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            if (reinterpret_cast<intptr_t>(combo->GetClientData(i)) == serial) {
                combo->SetSelection(static_cast<int>(i));
                entry.OnModuleChosen();
                return;
            }
        // The test is marked failed but goes on, with the previous module still chosen.
        ADD_FAILURE() << "serial " << serial << " not offered";
    }
    static std::vector<std::string> Items(const wxChoice& combo)
    {
        std::vector<std::string> items;
        for (unsigned i = 0; i < combo.GetCount(); ++i)
            items.push_back(plat::ui::FromWx(combo.GetString(i)));
        return items;
    }
    static wxChoice& StartCombo(IOEntry& entry, bool input, size_t dialog = 0)
    {
        // at() throws if the module has fewer address dialogs than asked; dialog 1 is the second
        // range pair of a module that has two.
        return *entry.AddressDialogs().at(dialog)->FindCtrl<wxChoice>(input ? IOAddr::kIdInputStart : IOAddr::kIdOutputStart);
    }
    /// Adds the modules in turn through Add / Edit with no row selected.
    IOEntry& AddModules(IOPage& page, const std::vector<int>& serials)
    {
        // No selected row opens the dialog in add mode.
        page.SelectRow(-1);
        page.OnAddEdit();
        IOEntry* entry = page.EntryDialog();
        EXPECT_NE(entry, nullptr);
        for (const int serial : serials) {
            ChooseModule(*entry, serial);
            // Apply must accept each module; the dialog then moves to the next free position.
            EXPECT_TRUE(entry->OnApplyButton()) << serial;
        }
        return *entry;
    }
    static const CTagList* FindTag(const CTagListArray& list, const std::string& name)
    {
        // Returns the first tag of exactly that name, or null.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]->m_strName == name)
                return list[i];
        return nullptr;
    }
    [[nodiscard]] std::string LastMessage() const
    {
        return m_dialogs->Messages().empty() ? std::string() : m_dialogs->Messages().back().text;
    }

    CLadSystemAttr m_attr;
    std::unique_ptr<CLadOptionsSheet> m_sheet;
};

TEST_F(RemoteIOModulesPageTest, AddedModulesTakeFreeAddressesAndGetTheirTags)
{
    // Base index 1 gives five rows, M1 to M5.
    m_attr.m_nBaseSizeIndex = 1;
    IOPage& page = OpenPage();
    ASSERT_EQ(page.RowCount(), 5);
    EXPECT_EQ(Cell(page, 4, 0), "M5");
    EXPECT_EQ(page.GetDlgItemText(IOPage::kIdLimit), "Maximum number of RemoteIO Modules: 7");

    IOEntry& entry = AddModules(page, {37});
    EXPECT_EQ(Cell(page, 0, 1), "16 DC Inputs [LX-16DI]");
    EXPECT_EQ(Cell(page, 0, 2), "I1 - I16");
    // An input-only module leaves the output column empty.
    EXPECT_EQ(Cell(page, 0, 3), "");
    // The dialog starts again on the next free position; 8 AC inputs step by 8 past I1-I16.
    EXPECT_EQ(entry.GetDlgItemText(IOEntry::kIdPosition), "M2");
    EXPECT_EQ(entry.GetTitle(), "Add IO  Modules");
    ChooseModule(entry, 38);
    const std::vector<std::string> inputs = Items(StartCombo(entry, true));
    ASSERT_GE(inputs.size(), 2u);
    EXPECT_EQ(inputs[0], "I17");
    EXPECT_EQ(inputs[1], "I25");
    EXPECT_FALSE(StartCombo(entry, false).IsEnabled()) << "no outputs";
    EXPECT_TRUE(entry.OnApplyButton());
    // A register module may start anywhere: analog in and out at IR1 and OR1.
    ChooseModule(entry, 45);
    // Register starts step by one, so the second offered start is IR2.
    EXPECT_EQ(Items(StartCombo(entry, true)).at(1), "IR2");
    ASSERT_TRUE(entry.OnApplyButton());
    EXPECT_EQ(Cell(page, 1, 2), "I17 - I24");
    EXPECT_EQ(Cell(page, 2, 1), "8 Analog In, 4 Analog Out Current [LX-8AI4AOC]");
    EXPECT_EQ(Cell(page, 2, 2), "IR1 - IR8");
    EXPECT_EQ(Cell(page, 2, 3), "OR1 - OR4");
    // The preview lists the tags of the module being added.
    ChooseModule(entry, 39);
    // Serial 39, previewed at M4, lists eight output tags before it is applied.
    ASSERT_EQ(entry.PreviewOutputTags().size(), 8u);
    EXPECT_EQ(entry.PreviewOutputTags()[0]->m_strName, "M4.OUTPUT_1");

    // The page's tag list has the applied modules' IO tags, the project's not yet.
    const CTagListArray& pageTags = page.TagAccess().LocalTags();
    ASSERT_NE(FindTag(pageTags, "M1.INPUT_16"), nullptr);
    EXPECT_EQ(FindTag(pageTags, "M1.INPUT_16")->m_strAddress, "I16");
    EXPECT_EQ(FindTag(pageTags, "M2.INPUT_1")->m_strAddress, "I17");
    EXPECT_EQ(FindTag(pageTags, "M3.OUTPUT_REG_4")->m_strAddress, "OR4");
    EXPECT_EQ(FindTag(pageTags, "M4.OUTPUT_1"), nullptr) << "not applied";
    // Nothing reaches the project's tag list before the sheet's OK.
    EXPECT_EQ(GetProjectTagList().size(), 0u);

    // Cancel closes the dialog without applying serial 39, so three modules are stored.
    entry.OnCancel();
    EXPECT_EQ(page.EntryDialog(), nullptr);
    m_sheet->PressOK();
    EXPECT_EQ(m_sheet->GetResult(), plat::IDOK);
    ASSERT_EQ(m_attr.m_remoteIOModules.size(), 3u);
    EXPECT_NE(FindTag(GetProjectTagList(), "M3.INPUT_REG_8"), nullptr);

    // Through the attribute file and back.
    ASSERT_EQ(m_attr.SaveFile(ProjectPath()), 1);
    CLadSystemAttr back;
    ASSERT_EQ(back.LoadFile(ProjectPath()), 1);
    ASSERT_EQ(back.m_remoteIOModules.size(), 3u);
    EXPECT_EQ(back.m_nBaseSizeIndex, 1);
    // Serial, position, input start, output start; 0 marks a module without that range.
    const std::vector<std::array<int32_t, 4>> expected{{37, 0, 1, 0}, {38, 1, 17, 0}, {45, 2, 1, 1}};
    for (size_t i = 0; i < expected.size(); ++i) {
        const CLadRemoteIOModule& module = *back.m_remoteIOModules[i];
        EXPECT_EQ(module.m_nSerialId, expected[i][0]) << i;
        EXPECT_EQ(module.m_nPosition, expected[i][1]) << i;
        EXPECT_EQ(module.m_nInputStart, expected[i][2]) << i;
        EXPECT_EQ(module.m_nOutputStart, expected[i][3]) << i;
    }
}

TEST_F(RemoteIOModulesPageTest, ChosenStartIsStoredOnApplyAndShown)
{
    IOPage& page = OpenPage();
    IOEntry& entry = AddModules(page, {37});
    // Serial 40 at M2 takes 16 outputs, so the start O17 gives the end O32.
    ChooseModule(entry, 40);
    wxChoice& outputs = StartCombo(entry, false);
    ASSERT_GE(outputs.GetCount(), 3u);
    EXPECT_EQ(plat::ui::FromWx(outputs.GetString(1)), "O17");
    outputs.SetSelection(1);
    // Called by hand to update the end field, as SetSelection raises no event.
    entry.AddressDialogs()[0]->OnStartChanged(false);
    EXPECT_EQ(entry.AddressDialogs()[0]->GetDlgItemText(IOAddr::kIdOutputEnd), "O32");
    EXPECT_EQ(page.Modules()[1]->m_nOutputStart, 0) << "only Apply changes the module";
    ASSERT_TRUE(entry.OnApplyButton());
    EXPECT_EQ(Cell(page, 1, 3), "O17 - O32");
    EXPECT_NE(FindTag(page.TagAccess().LocalTags(), "M2.OUTPUT_16"), nullptr);
}

TEST_F(RemoteIOModulesPageTest, DeleteAsksThenClearsTheRowsAndTheirTags)
{
    IOPage& page = OpenPage();
    // The dialog is closed since the page's buttons rest while it is open.
    AddModules(page, {37, 39}).OnCancel();
    ASSERT_NE(FindTag(page.TagAccess().LocalTags(), "M2.OUTPUT_8"), nullptr);
    page.SelectRow(1);
    EXPECT_TRUE(page.GetDlgItem(IOPage::kIdDelete)->IsEnabled());

    // A No answer leaves the row and its tags.
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    page.OnDelete();
    EXPECT_EQ(LastMessage(), "Do you want to delete selected modules(s)?\n\nBy deleting the module(s), all associated "
                             "tags will be deleted.\nIf any associated tags are used in ladder then those tag names will "
                             "be prefixed with \"WAS_\"\n\nDo you want to proceed?\t");
    EXPECT_EQ(Cell(page, 1, 1), "8 Relay Outputs [LX-8RO]");

    m_dialogs->QueueMessageAnswer(plat::IDYES);
    // Yes clears the module but keeps its position row.
    page.OnDelete();
    EXPECT_EQ(Cell(page, 1, 0), "M2");
    EXPECT_EQ(Cell(page, 1, 1), "");
    EXPECT_EQ(FindTag(page.TagAccess().LocalTags(), "M2.OUTPUT_8"), nullptr);
    EXPECT_NE(FindTag(page.TagAccess().LocalTags(), "M1.INPUT_1"), nullptr);
    m_sheet->PressOK();
    // Only configured rows are stored, so one module.
    ASSERT_EQ(m_attr.m_remoteIOModules.size(), 1u);
    EXPECT_EQ(m_attr.m_remoteIOModules[0]->m_nSerialId, 37);
}

TEST_F(RemoteIOModulesPageTest, CancelLeavesAttributesAndTagsAsTheyWere)
{
    m_attr.AddRemoteIOModule(38, 0, 1, 0);
    // Replaces the sheet's modal run: adds a module, deletes the existing one and cancels.
    SetIOConfigurationSheetRunner([this](CLadOptionsSheet& sheet) {
        sheet.OnInitDialog();
        auto* page = dynamic_cast<IOPage*>(sheet.GetPage(0));
        EXPECT_NE(page, nullptr);
        EXPECT_EQ(sheet.GetPage(0)->GetPageTitle(), "Select I/O Modules and Location");
        EXPECT_EQ(Cell(*page, 0, 1), "8 AC Inputs [LX-8AI]");
        AddModules(*page, {39}).OnCancel();
        page->SelectRow(0);
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        page->OnDelete();
        sheet.PressCancel();
        return sheet.GetResult() == plat::IDOK;
    });
    // Returns the runner's result; after Cancel the attributes, the project's tags and the
    // modified flag are as before.
    EXPECT_FALSE(EditIOConfigurationSheet(nullptr, m_attr));
    ASSERT_EQ(m_attr.m_remoteIOModules.size(), 1u);
    EXPECT_EQ(m_attr.m_remoteIOModules[0]->m_nSerialId, 38);
    EXPECT_EQ(GetProjectTagList().size(), 0u);
    EXPECT_EQ(m_attr.m_bModified, 0);

    // OK with a changed list is an online apply: the attributes are modified.
    SetIOConfigurationSheetRunner([this](CLadOptionsSheet& sheet) {
        sheet.OnInitDialog();
        AddModules(*dynamic_cast<IOPage*>(sheet.GetPage(0)), {39}).OnCancel();
        sheet.PressOK();
        return sheet.GetResult() == plat::IDOK;
    });
    EXPECT_TRUE(EditIOConfigurationSheet(nullptr, m_attr));
    EXPECT_EQ(m_attr.m_remoteIOModules.size(), 2u);
    EXPECT_EQ(m_attr.m_bModified, 1);
}

TEST_F(RemoteIOModulesPageTest, MoveSwapsModulesAndRenamesTheirTags)
{
    IOPage& page = OpenPage();
    AddModules(page, {37, 39}).OnCancel();
    page.SelectRow(0);
    EXPECT_FALSE(page.GetDlgItem(IOPage::kIdMoveUp)->IsEnabled());
    ASSERT_TRUE(page.GetDlgItem(IOPage::kIdMoveDown)->IsEnabled());
    // Moving M1 down swaps it with M2, and the selection follows the module.
    page.OnMoveDown();
    EXPECT_EQ(Cell(page, 0, 1), "8 Relay Outputs [LX-8RO]");
    EXPECT_EQ(Cell(page, 1, 1), "16 DC Inputs [LX-16DI]");
    EXPECT_EQ(page.SelectedRows(), std::vector<int>{1});
    // The tags take the new position's prefix but keep their addresses: M2.INPUT_1 is still I1.
    const CTagList* input = FindTag(page.TagAccess().LocalTags(), "M2.INPUT_1");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->m_strAddress, "I1");
    EXPECT_NE(FindTag(page.TagAccess().LocalTags(), "M1.OUTPUT_1"), nullptr);
}

TEST_F(RemoteIOModulesPageTest, RefusalsSayWhy)
{
    // A counter module is allowed up to M5 only.
    m_attr.m_nBaseSizeIndex = 2;
    // Serial 47 at M5, with input and output start 1.
    m_attr.AddRemoteIOModule(47, 4, 1, 1);
    IOPage& page = OpenPage();
    page.SelectRow(4);
    // M6 is refused for this module, and the row keeps it.
    page.OnMoveDown();
    EXPECT_EQ(LastMessage(), "Position M6 not allowed for selected module!");
    EXPECT_EQ(Cell(page, 4, 1), "High Speed 2-Counter Module [LX-2HSC]");

    // A module of a restricted position or of a built-in type refuses OK.
    page.Modules()[5]->CopyFrom(CLadRemoteIOModule(47, 5, 9, 30));
    EXPECT_FALSE(page.OnApply());
    EXPECT_EQ(LastMessage(), "IO Module is present in a restricted position!");
    // The refusal selects the row at fault.
    EXPECT_EQ(page.SelectedRows(), std::vector<int>{5});
    page.Modules()[5]->CopyFrom(CLadRemoteIOModule(0, 5, 9, 0));
    EXPECT_FALSE(page.OnApply());
    EXPECT_EQ(LastMessage(), "Please reassign IO module type at position M6");
    EXPECT_EQ(m_dialogs->Messages().back().type & plat::MB_ICONMASK, plat::MB_ICONERROR);

    // The entry dialog refuses a built-in type too.
    page.SelectRow(5);
    // With row 5 selected the dialog opens in edit mode on M6.
    page.OnAddEdit();
    IOEntry* entry = page.EntryDialog();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetTitle(), "Edit IO Module Data");
    EXPECT_FALSE(entry->OnApplyButton());
    EXPECT_EQ(LastMessage(), "Please reassign IO module type");
    // While it is open the page cannot be left and its buttons rest.
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_FALSE(page.GetDlgItem(IOPage::kIdAddEdit)->IsEnabled());
    EXPECT_FALSE(page.GetDlgItem(IOPage::kIdBaseCombo)->IsEnabled());
    entry->OnCancel();
    // Once the dialog is closed the page can be left again.
    EXPECT_TRUE(page.OnKillActive());
}

TEST_F(RemoteIOModulesPageTest, FullBaseRefusesToAddAndEditsTheFirstPosition)
{
    IOPage& page = OpenPage();
    AddModules(page, {37, 38}).OnCancel();
    m_dialogs->Clear();
    page.SelectRow(-1);
    page.OnAddEdit();
    // The third position was taken by the restart after the second add.
    IOEntry* entry = page.EntryDialog();
    ASSERT_NE(entry, nullptr);
    ChooseModule(*entry, 39);
    // Apply accepts serial 39 at M3; with all three positions then taken, the dialog says so and
    // turns to editing M1 with row 0 selected.
    ASSERT_TRUE(entry->OnApplyButton());
    EXPECT_EQ(LastMessage(), "Maximum Positions reached.\nUnable to add.");
    EXPECT_EQ(entry->GetTitle(), "Edit IO Module Data");
    EXPECT_EQ(entry->GetDlgItemText(IOEntry::kIdPosition), "M1");
    EXPECT_EQ(page.SelectedRows(), std::vector<int>{0});
    entry->OnCancel();
}

TEST_F(RemoteIOModulesPageTest, StartsSkipTheRangesOfOtherModules)
{
    // M1 holds I1 to I16 and M3 holds I33 to I48 of the same 16-input module.
    m_attr.AddRemoteIOModule(37, 0, 1, 0);
    m_attr.AddRemoteIOModule(37, 2, 33, 0);
    IOPage& page = OpenPage();
    page.SelectRow(1);
    page.OnAddEdit();
    IOEntry* entry = page.EntryDialog();
    ASSERT_NE(entry, nullptr);
    ChooseModule(*entry, 37);
    // For another 16-input module at M2 the starts skip both ranges: I17, then I49 in steps of 16
    // up to I113, six in all.
    const std::vector<std::string> free = Items(StartCombo(*entry, true));
    ASSERT_EQ(free.size(), 6u);
    EXPECT_EQ(free[0], "I17");
    EXPECT_EQ(free[1], "I49");
    EXPECT_EQ(free.back(), "I113");
    entry->OnCancel();
}

TEST_F(RemoteIOModulesPageTest, BaseChangeAsksBeforeDroppingModules)
{
    m_attr.m_nBaseSizeIndex = 1;
    // Serial 39 at M4, which a three-module rack does not have.
    m_attr.AddRemoteIOModule(39, 3, 0, 1);
    IOPage& page = OpenPage();
    auto* combo = page.FindCtrl<wxChoice>(IOPage::kIdBaseCombo);
    ASSERT_EQ(Items(*combo), (std::vector<std::string>{"3 Modules", "5 Modules", "7 Modules"}));
    EXPECT_EQ(combo->GetSelection(), 1);
    combo->SetSelection(0);
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    // No restores the combo and keeps the rack size and rows.
    page.OnBaseChanged();
    // Only the start of the long question is compared.
    EXPECT_EQ(LastMessage().substr(0, 69), "You selected an I/O base that supports lower number of I/O modules.\nI");
    EXPECT_EQ(combo->GetSelection(), 1);
    EXPECT_EQ(m_attr.m_nBaseSizeIndex, 1);
    EXPECT_EQ(page.RowCount(), 5);

    combo->SetSelection(0);
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    // Yes shrinks the list to three rows and unconfigures the module at M4.
    page.OnBaseChanged();
    EXPECT_EQ(m_attr.m_nBaseSizeIndex, 0);
    EXPECT_EQ(page.List().GetItemCount(), 3);
    EXPECT_EQ(page.Modules()[3]->m_bConfigured, 0);
    combo->SetSelection(2);
    // Growing to seven rows does not bring the dropped module back.
    page.OnBaseChanged();
    EXPECT_EQ(page.List().GetItemCount(), 7);
    EXPECT_EQ(Cell(page, 3, 1), "");
}

TEST_F(RemoteIOModulesPageTest, PageAndEntryDialogAsTheUserSeesThem)
{
    m_attr.m_nBaseSizeIndex = 1;
    m_attr.AddRemoteIOModule(37, 0, 1, 0);
    // Serial 53 at M3 has a second range pair, with second input start 9 and second output start
    // 5.
    m_attr.AddRemoteIOModule(53, 2, 1, 1);
    m_attr.m_remoteIOModules.back()->m_nSecondInputStart = 9;
    m_attr.m_remoteIOModules.back()->m_nSecondOutputStart = 5;
    IOPage& page = OpenPage();
    m_sheet->Show();
    plat::ui::testing::PumpUiEvents();
    plat::ui::testing::SaveWindowShot(*m_sheet, "io_modules_page");
    // Each column must be as wide as its text in the row, and all columns together must fit the
    // client width.
    const auto expectColumnsFit = [](const wxListCtrl& list, long row) {
        int total = 0;
        for (int column = 0; column < list.GetColumnCount(); ++column) {
            EXPECT_GE(list.GetColumnWidth(column), list.GetTextExtent(list.GetItemText(row, column)).x)
                << "column " << column << " cuts its text";
            total += list.GetColumnWidth(column);
        }
        EXPECT_LE(total, list.GetClientSize().x) << "the last columns lie out of sight";
    };
    expectColumnsFit(page.List(), 2);
    page.SelectRow(2);
    page.OnAddEdit();
    IOEntry* entry = page.EntryDialog();
    ASSERT_NE(entry, nullptr);
    // One address dialog per range pair.
    ASSERT_EQ(entry->AddressDialogs().size(), 2u) << "two ranges";
    EXPECT_EQ(StartCombo(*entry, true, 1).GetStringSelection(), "IR9");
    plat::ui::testing::PumpUiEvents();
    plat::ui::testing::SaveWindowShot(*entry, "io_module_entry");
    expectColumnsFit(*entry->FindCtrl<wxListCtrl>(IOEntry::kIdTagList), 0);
    auto* module = entry->FindCtrl<wxChoice>(IOEntry::kIdModuleCombo);
    // The module combo leaves at least 30 pixels beside its chosen text.
    EXPECT_GE(module->GetSize().x, module->GetTextExtent(module->GetStringSelection()).x + 30);
    const wxRect first = entry->AddressDialogs()[0]->GetScreenRect();
    const wxRect second = entry->AddressDialogs()[1]->GetScreenRect();
    // The two address dialogs do not overlap, and the second ends inside the entry dialog.
    EXPECT_FALSE(first.Intersects(second));
    EXPECT_TRUE(entry->GetClientRect().Contains(entry->ScreenToClient(second.GetBottomRight())));
    entry->OnCancel();
    m_sheet->Hide();
}

}  // namespace

namespace {

TEST_F(RemoteIOModulesPageTest, PreviewTagsAreRenamedInTheirModuleFormAndRetyped)
{
    IOPage& page = OpenPage();
    IOEntry& entry = AddModules(page, {37});
    // Back to M1: its tags are in the preview.
    page.SelectRow(0);
    ASSERT_EQ(entry.GetPosition(), 0);
    CIOTagListCtrl& list = entry.TagList();
    ASSERT_EQ(list.GetItemCount(), 16);
    int column = 1;
    // Column 1 is the tag name, edited in a box.
    EXPECT_EQ(list.GetCellEditKind(0, column), CIOTagListCtrl::kEditBox);
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {"Start", "Tag Name should be in M1.XXX format for current IO Tag."},
             {"M1.", "Tag Name should be in M1.XXX format for current IO Tag."},
             {"M1.Start.Button", "Tag Name should be in M1.XXX format for current IO Tag."},
             {"M1.Input_2", "Tag Name already exists.\nPlease select another tagname."}}) {
        // Each name is refused: it must be M1. and one more part, and M1.Input_2 clashes with
        // M1.INPUT_2 regardless of case.
        EXPECT_FALSE(list.ValidateCellText(0, 1, text)) << text;
        EXPECT_EQ(LastMessage(), message) << text;
    }
    ASSERT_TRUE(list.ValidateCellText(0, 1, "M1.Start"));
    list.OnCellTextChanged(0, 1, "M1.Start");
    // Accepted names are stored in upper case.
    EXPECT_EQ(list.RowTag(0)->m_strName, "M1.START");
    // A discrete tag keeps its type.
    column = 2;
    EXPECT_EQ(list.GetCellEditKind(0, column), CIOTagListCtrl::kEditNone);
    // Apply puts the renamed tag in place of M1.INPUT_1 in the page's list.
    ASSERT_TRUE(entry.OnApplyButton());
    EXPECT_NE(FindTag(page.TagAccess().LocalTags(), "M1.START"), nullptr);
    EXPECT_EQ(FindTag(page.TagAccess().LocalTags(), "M1.INPUT_1"), nullptr);

    // An unused 16-bit register tag turns S16 and back; a used one does not.
    page.SelectRow(1);
    // Serial 45 chosen at M2; its first tag is a register tag with an editable type.
    ChooseModule(entry, 45);
    ASSERT_GT(list.GetItemCount(), 0);
    column = 2;
    ASSERT_EQ(list.GetCellEditKind(0, column), CIOTagListCtrl::kEditDropDown);
    list.OnCellTextChanged(0, 2, "S16");
    EXPECT_EQ(list.RowTag(0)->m_nDataType, SIGNED_INT_16);
    // The type is accepted in lower case.
    list.OnCellTextChanged(0, 2, "u16");
    EXPECT_EQ(list.RowTag(0)->m_nDataType, UNSIGNED_INT_16);
    list.RowTag(0)->m_nUseCount = 1;
    // Once the tag is in use its type can no longer be edited.
    EXPECT_EQ(list.GetCellEditKind(0, column), CIOTagListCtrl::kEditNone);
    entry.OnCancel();
}

}  // namespace

namespace {

using plat::ui::testing::WhenModal;

TEST_F(RemoteIOModulesPageTest, SetupButtonEditsTheThermocoupleSetWhichTheAttributesStore)
{
    IOPage& page = OpenPage();
    // Serial 45 applied at M1, so the dialog stands at M2.
    IOEntry& entry = AddModules(page, {45});
    ChooseModule(entry, 38);
    EXPECT_FALSE(entry.GetDlgItem(IOEntry::kIdSetup)->IsEnabled()) << "a discrete module has no setup";

    // The thermocouple module at M2 gets the starts its address dialog shows.
    ChooseModule(entry, 48);
    ASSERT_TRUE(entry.GetDlgItem(IOEntry::kIdSetup)->IsEnabled());
    StartCombo(entry, false).SetSelection(1);
    // The second output start is chosen, so it differs from the record's own start.
    entry.AddressDialogs()[0]->OnStartChanged(false);
    const std::string outputStart = plat::ui::FromWx(StartCombo(entry, false).GetStringSelection());
    // WhenModal runs the script once the dialog is shown modally; this run picks a type and
    // cancels.
    WhenModal<CThermoCoupleDlg>([](CThermoCoupleDlg& dialog) {
        dialog.FindCtrl<wxChoice>(CThermoCoupleDlg::kIdFirstType)->SetSelection(5);
        dialog.OnComboChanged(0);
        dialog.OnCancel();
    });
    entry.OnSetupParameters();
    EXPECT_EQ(entry.Record().m_thermoParams.m_words[0], 0) << "Cancel leaves the words";
    std::string configRegister;
    WhenModal<CThermoCoupleDlg>([&](CThermoCoupleDlg& dialog) {
        configRegister = dialog.GetDlgItemText(CThermoCoupleDlg::kIdFirstConfigRegister);
        // Type index 1 for the second channel, then OK.
        dialog.FindCtrl<wxChoice>(CThermoCoupleDlg::kIdFirstType + 1)->SetSelection(1);
        dialog.OnComboChanged(1);
        dialog.OnOK();
    });
    entry.OnSetupParameters();
    // The setup dialog gets the start shown in the address dialog, not the record's.
    EXPECT_EQ(configRegister, outputStart);
    EXPECT_EQ(entry.Record().m_nOutputStart, 0) << "the record keeps its own starts until Apply";
    EXPECT_EQ(entry.Record().m_thermoParams.m_words[1], 1);
    ASSERT_TRUE(entry.OnApplyButton());
    entry.OnCancel();

    // Stored with the attributes: the set travels through the memory image file.
    m_sheet->PressOK();
    ASSERT_EQ(m_sheet->GetResult(), plat::IDOK);
    ASSERT_EQ(m_attr.SaveFile(ProjectPath()), 1);
    // The PLC memory image is cleared before loading, so what comes back was read from the file.
    ClearPlcMemoryImage(false);
    CLadSystemAttr back;
    ASSERT_EQ(back.LoadFile(ProjectPath()), 1);
    ASSERT_EQ(back.m_remoteIOModules.size(), 2u);
    EXPECT_EQ("OR" + std::to_string(back.m_remoteIOModules[1]->m_nOutputStart), outputStart);
    EXPECT_EQ(back.m_remoteIOModules[1]->m_thermoParams.m_words, (std::array<int32_t, 4>{0, 1, 0, 0}));
}

TEST_F(RemoteIOModulesPageTest, SetupButtonEditsThePwmSetOfAnOlderModule)
{
    // The PWM modules belong to the older family (catalogue ids below 37).
    m_attr.AddRemoteIOModule(31, 0, 1, 5);
    IOPage& page = OpenPage();
    page.SelectRow(0);
    page.OnAddEdit();
    IOEntry& entry = *page.EntryDialog();
    ASSERT_TRUE(entry.GetDlgItem(IOEntry::kIdSetup)->IsEnabled());
    int32_t sheetOutputStart = 0;
    int sheetPages = 0;
    // Records what the sheet was given, then types channel 1's values and presses OK.
    WhenModal<CPWMModuleSheet>([&](CPWMModuleSheet& sheet) {
        sheetOutputStart = sheet.m_nOutputStart;
        sheetPages = sheet.GetPageCount();
        CPWMModuleOutputChannelPage& one = *sheet.ChannelPage(1);
        for (const auto& [row, text] : std::initializer_list<std::pair<int32_t, const char*>>{
                 {PWM_ROW_RAMP_UP, "100"}, {PWM_ROW_RAMP_DOWN, "200"}, {PWM_ROW_FREQUENCY, "50"},
                 {PWM_ROW_PULSE_COUNT, "70000"}})
            one.SetDlgItemText(CPWMModuleOutputChannelPage::EditId(row), text);
        sheet.PressOK();
    });
    entry.OnSetupParameters();
    EXPECT_EQ(sheetPages, 2);
    // The sheet got the module's output start and two channel pages.
    EXPECT_EQ(sheetOutputStart, 5);
    // OK copied the sheet's values into the entry dialog's record, the pulse count unsigned.
    EXPECT_EQ(entry.Record().m_pwmParams.m_nPulseCount[0], 70000u);
    EXPECT_EQ(entry.Record().m_pwmParams.m_nRampDown[0], 200);
    // An older module is not applied until it is reassigned to a current type.
    EXPECT_FALSE(entry.OnApplyButton());
    EXPECT_EQ(LastMessage(), "Please reassign IO module type");
    entry.OnCancel();
}

// Scripts a chain of modal dialogs: each script runs once its dialog's loop
// shows it. A timer, unlike a chain of queued calls, lets an ended loop return.
class ModalChain : public wxTimer {
public:
    template <class T>
    void Then(std::function<void(T&)> script)
    {
        // Each step searches the top-level windows for a modal one of type T, runs the script on
        // it and reports whether it found one.
        m_steps.push_back([script = std::move(script)]() {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<T*>(window); dialog != nullptr && dialog->IsModal()) {
                    script(*dialog);
                    return true;
                }
            return false;
        });
    }
    // Ticks every 10 ms while an event loop runs.
    void Run() { Start(10); }
    void Notify() override
    {
        // A step that found no dialog is tried again on the next tick.
        if (m_next < m_steps.size() && m_steps[m_next]())
            ++m_next;
        // Stops when every step has run or after 1000 ticks, about ten seconds, so a dialog that
        // never appears cannot hang the test.
        if (m_next == m_steps.size() || ++m_ticks > 1000)
            Stop();
    }
    // True only if every step found its dialog.
    [[nodiscard]] bool Done() const { return m_next == m_steps.size(); }

private:
    std::vector<std::function<bool()>> m_steps;
    // Index of the next step to try.
    size_t m_next = 0;
    int m_ticks = 0;
};

TEST_F(RemoteIOModulesPageTest, PwmCreateTagKeepsTheNewTagsInThePagesList)
{
    // The port-1 driver checks the addresses of the tags.
    CPlcDetailsList drivers(PLCCONFIG_DRIVER_FOLDER);
    // Loads the driver list for the given code and installs it, keeping the previous one to
    // restore at the end.
    ASSERT_TRUE(drivers.LoadDriversByCode(20, 5, 0, 0));
    CPlcDetailsList* previous = SetPlcDetailsList(&drivers);
    // Serial 32 at M2.
    m_attr.AddRemoteIOModule(32, 1, 1, 1);
    IOPage& page = OpenPage();
    page.SelectRow(1);
    page.OnAddEdit();
    IOEntry& entry = *page.EntryDialog();
    ModalChain chain;
    // Three dialogs in turn: the PWM sheet with tag creation on, the create-tag dialog in PWM
    // mode, then the report of created tags.
    chain.Then<CPWMModuleSheet>([](CPWMModuleSheet& sheet) {
        EXPECT_EQ(sheet.GetPageCount(), 1) << "the one-channel module";
        sheet.CreateTagBox()->SetValue(true);
        // Set directly, as SetValue raises no event.
        sheet.m_bCreateTag = true;
        sheet.PressOK();
    });
    chain.Then<CCreateTagDlg>([](CCreateTagDlg& dialog) {
        EXPECT_EQ(dialog.m_nMode, CREATE_TAG_PWM);
        EXPECT_TRUE(dialog.m_pwm.bSingleOutput);
        dialog.OnOK();
    });
    chain.Then<CreatedTagDetails>([](CreatedTagDetails& report) { report.OnCancel(); });
    // Started before OnSetupParameters so the timer fires inside its modal loops.
    chain.Run();
    entry.OnSetupParameters();
    // Every scripted dialog appeared.
    ASSERT_TRUE(chain.Done());
    ASSERT_NE(FindTag(GetProjectTagList(), "M2_PWM_PERSONALITY"), nullptr);
    // The page's list, which OK makes the project's, has it too.
    EXPECT_NE(FindTag(page.TagAccess().LocalTags(), "M2_PWM_PERSONALITY"), nullptr);
    entry.OnCancel();
    SetPlcDetailsList(previous);
}

TEST_F(RemoteIOModulesPageTest, CounterSetupOpensTheCounterSheetOrAnInstalledOne)
{
    IOPage& page = OpenPage();
    // Two modules applied, so serial 47 is chosen at M3.
    IOEntry& entry = AddModules(page, {37, 38});
    ChooseModule(entry, 47);
    ASSERT_TRUE(entry.GetDlgItem(IOEntry::kIdSetup)->IsEnabled()) << "the counter module sheet is there";
    int sheetPages = 0;
    int32_t counterKind = 0;
    // Reads the sheet's page count and counter kind, types a preset of 77 on page 0 and presses
    // OK.
    SetLadCounterSheetRunner([&sheetPages, &counterKind](CLadCounterSheet& sheet) {
        sheetPages = static_cast<int>(sheet.GetPageCount());
        counterKind = sheet.GetTagSource().nCounterKind;
        sheet.OnInitDialog();
        sheet.GetPage(0)->SetDlgItemText(CLadCounterValuesPage::kIdPreset, "77");
        sheet.PressOK();
        return sheet.GetResult() == plat::IDOK;
    });
    entry.OnSetupParameters();
    // Reset so the next setup call does not reach this runner.
    SetLadCounterSheetRunner({});
    EXPECT_EQ(sheetPages, 4) << "the two-counter module gets the two-counter pages";
    EXPECT_EQ(counterKind, 2);
    EXPECT_EQ(entry.Record().m_counterParams.m_nC1Preset, 77) << "OK copies the set back";

    CCounterModuleSetup seen;
    // With a setup runner installed, the setup goes to it; it records what it gets and sets a
    // preset of 1234.
    CCounterModuleSetupRunner sheetRunner = SetCounterModuleSetupRunner([&seen](wxWindow*, CCounterModuleSetup& setup) {
        seen = setup;
        setup.params.m_nC1Preset = 1234;
        return true;
    });
    ChooseModule(entry, 47);
    ASSERT_TRUE(entry.GetDlgItem(IOEntry::kIdSetup)->IsEnabled());
    entry.OnSetupParameters();
    // Puts back the runner that was installed before.
    SetCounterModuleSetupRunner(std::move(sheetRunner));
    EXPECT_EQ(seen.caption, "Counter module configuration");
    EXPECT_EQ(seen.setupValue, 21);
    // Position 2 is M3, and the module's output start is 1.
    EXPECT_EQ(seen.position, 2);
    EXPECT_EQ(seen.outputStart, 1);
    EXPECT_EQ(entry.Record().m_counterParams.m_nC1Preset, 1234);
    entry.OnCancel();
}

}  // namespace
