// The function tree with the recent projects in the main frame, the check
// combo and tag filter combo, and the replace prompt.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include "FrameTestFixture.h"
#include "app/Globals.h"
#include "app/RecentProjects.h"
#include "app/ui/AllStrings.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MsgBox.h"
#include "app/ui/QvCheckComboBox.h"
#include "app/ui/panes/QvTabbedPane.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/TagList.h"

namespace {

using plat::ui::FromWx;

// Collects the tree's texts two levels deep: each child of the root is a group, written in
// brackets, followed by its own children's texts. The root itself and anything deeper are left
// out, so one group holding "Mixer" gives {"[Recent Projects]", "Mixer"}.
std::vector<std::string> TreeTexts(CFuncTree& tree)
{
    std::vector<std::string> texts;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId group = tree.GetFirstChild(tree.GetRootItem(), cookie); group.IsOk();
         group = tree.GetNextChild(tree.GetRootItem(), cookie)) {
        texts.push_back("[" + FromWx(tree.GetItemText(group)) + "]");
        // The inner loop needs its own cookie because wx keeps its place among the children in the
        // cookie; reusing the outer one would lose the outer loop's place among the groups.
        wxTreeItemIdValue inner;
        for (wxTreeItemId entry = tree.GetFirstChild(group, inner); entry.IsOk(); entry = tree.GetNextChild(group, inner))
            texts.push_back(FromWx(tree.GetItemText(entry)));
    }
    return texts;
}

// Adds two helpers to the frame fixture: real project files for the recent list, and the tree
// inside the recent pane.
class FuncTreeTest : public FrameTest {
protected:
    std::string MakeProject(const std::string& name)
    {
        // The file is named with the program loader's project extension and holds placeholder
        // text, so it exists on disk; the first test later deletes one of these files to see it
        // dropped.
        const std::string path = (m_root / "docs" / (name + GetProgramLoader().ExtWithDot(true))).string();
        std::ofstream(path) << "project";
        return path;
    }
    // Reaches the tree through the frame's panes, so it is valid only after CreateFrame has
    // returned a frame.
    CFuncTree& Tree() { return m_frame->Panes().m_mgrFuncTree.RecentPane().m_wndTree; }
};

TEST_F(FuncTreeTest, RecentProjectsShowNewestFirstInTheFramesPane)
{
    ASSERT_NE(CreateFrame(), nullptr);
    m_frame->Show();
    CFuncTreePaneWndMgr& mgr = m_frame->Panes().m_mgrFuncTree;
    // A fresh frame shows only the bold group, with no entries under it.
    EXPECT_EQ(TreeTexts(Tree()), (std::vector<std::string>{"[Recent Projects]"}));

    const std::string line1 = MakeProject("Line1");
    const std::string line2 = MakeProject("Line2");
    const std::string mixer = MakeProject("Mixer");
    mgr.AddRecentProject(line1);
    mgr.AddRecentProject(line2);
    mgr.AddRecentProject(mixer);
    // A blank path adds no entry, as the next expectation shows.
    mgr.AddRecentProject("  ");
    // The newest addition comes first: Mixer was added last.
    EXPECT_EQ(TreeTexts(Tree()), (std::vector<std::string>{"[Recent Projects]", "Mixer", "Line2", "Line1"}));
    // Adding a path already in the list moves it to the top without making a second entry: Line1,
    // Mixer, Line2.
    mgr.AddRecentProject(line1);
    EXPECT_EQ(TreeTexts(Tree()), (std::vector<std::string>{"[Recent Projects]", "Line1", "Mixer", "Line2"}));
    wxTreeItemIdValue cookie;
    const wxTreeItemId group = Tree().GetFirstChild(Tree().GetRootItem(), cookie);
    EXPECT_TRUE(Tree().IsBold(group));
    EXPECT_EQ(Tree().ItemData(group), CFuncTree::kRecentProjectsGroupId);
    const wxTreeItemId newest = Tree().GetFirstChild(group, cookie);
    EXPECT_EQ(Tree().ItemTip(newest), line1);
    // Only entries carry the full path as their tip.
    EXPECT_EQ(Tree().ItemTip(group), "") << "the group has no tip";
    EXPECT_EQ(Tree().ItemCommand(newest), CFuncTree::kRecentEntryCommand);
    // A tab beside the navigator: hidden under it until its tab is chosen.
    CFuncTreePaneWnd& pane = mgr.RecentPane();
    CQvTabbedPane* tabs = pane.GetTabHost();
    ASSERT_NE(tabs, nullptr);
    // Before its tab is chosen, the recent pane is hidden under the navigator's tab.
    EXPECT_FALSE(Tree().IsShownOnScreen());
    EXPECT_TRUE(m_frame->Panes().m_wndNavigator.IsShown());
    ASSERT_TRUE(tabs->SetActiveTab(tabs->FindTab(&pane)));
    EXPECT_TRUE(Tree().IsShownOnScreen());
    EXPECT_FALSE(m_frame->Panes().m_wndNavigator.IsShown());
    plat::ui::testing::SaveWindowShot(*m_frame, "recent_projects_pane");

    // The list is in the settings store for the next run, which drops a file that has gone.
    std::filesystem::remove(line2);
    // Line2's file was deleted just above, so the list stored for the next run must come back
    // without it.
    CloseFrame();
    RestartApp();
    ASSERT_NE(CreateFrame(), nullptr);
    // An empty path adds nothing, so what is expected is the stored list without the deleted
    // Line2: Line1 then Mixer.
    m_frame->Panes().m_mgrFuncTree.AddRecentProject("");
    EXPECT_EQ(TreeTexts(Tree()), (std::vector<std::string>{"[Recent Projects]", "Line1", "Mixer"}));
}

TEST_F(FuncTreeTest, ClickReopensAProjectOnlyWhileOneIsOpenAndNotTheOpenOne)
{
    ASSERT_NE(CreateFrame(), nullptr);
    std::vector<uint32_t> posted;
    // Posted commands are collected in the vector instead of going to the frame, so each click's
    // effect can be checked.
    CFuncTree::SetCommandPoster([&](uint32_t command) { posted.push_back(command); });
    const std::string tank = MakeProject("Tank");
    const std::string pump = MakeProject("Pump");
    m_frame->Panes().m_mgrFuncTree.AddRecentProject(tank);
    m_frame->Panes().m_mgrFuncTree.AddRecentProject(pump);
    wxTreeItemIdValue cookie;
    const wxTreeItemId group = Tree().GetFirstChild(Tree().GetRootItem(), cookie);
    const wxTreeItemId pumpItem = Tree().GetFirstChild(group, cookie);
    const wxTreeItemId tankItem = Tree().GetNextChild(group, cookie);

    // With no project open, entries get no enabled value and are drawn in the system's grey text
    // colour.
    g_bProjectOpen = false;
    Tree().UpdateItemColours();
    EXPECT_FALSE(Tree().EnabledValue(pumpItem).has_value());
    EXPECT_EQ(Tree().GetItemTextColour(pumpItem), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    Tree().ClickItem(pumpItem);
    EXPECT_TRUE(posted.empty()) << "nothing while no project is open";

    // The open project is named after Pump's file in the docs folder, so Pump counts as the open
    // one.
    g_bProjectOpen = true;
    g_strProjectFolder = (m_root / "docs").string() + "/";
    g_strLastProjectName = std::filesystem::path(pump).filename().string();
    Tree().UpdateItemColours();
    Tree().ClickItem(pumpItem);
    EXPECT_TRUE(posted.empty());
    // Clicking the open project shows one message and posts nothing.
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Project Already Opened");

    Tree().ClickItem(group);
    EXPECT_TRUE(posted.empty()) << "the group opens nothing";
    // Tank is neither the group nor the open project, so the click sets the project file name to
    // its path and posts the open command.
    Tree().ClickItem(tankItem);
    EXPECT_EQ(posted, (std::vector<uint32_t>{CFuncTree::kOpenProjectCommand}));
    EXPECT_EQ(g_strProjectFileName, tank);
    // These globals are shared by every test, so they are reset to the closed state here.
    g_bProjectOpen = false;
    g_strLastProjectName.clear();
    g_strProjectFileName.clear();
}

// ---- check combo and tag filter ------------------------------------------------------------------

class ComboTest : public ::testing::Test {
protected:
    // Each test gets its own parentless frame, destroyed in TearDown.
    void SetUp() override { m_frame = new wxFrame(nullptr, wxID_ANY, "combo", wxDefaultPosition, wxSize(400, 300)); }
    void TearDown() override { m_frame->Destroy(); }
    wxFrame* m_frame = nullptr;
};

// The memory type goes into the first of four address bytes and the rest are zero; uses becomes
// the tag's use count.
std::unique_ptr<CTagList> MakeTag(const std::string& name, uint8_t dataType, uint8_t memoryType, uint32_t uses)
{
    auto tag = std::make_unique<CTagList>();
    tag->m_strName = name;
    tag->m_nDataType = dataType;
    tag->m_nUseCount = uses;
    const uint8_t address[4] = {memoryType, 0, 0, 0};
    tag->SetAddressBytes(4, address);
    return tag;
}

TEST_F(ComboTest, TagFilterShowsItsChecksAndFiltersTheBoundLists)
{
    auto* panel = new wxPanel(m_frame);
    auto* combo = new CTagFilterComboBox;
    ASSERT_TRUE(combo->Create(panel, 1029, wxPoint(10, 10), wxSize(250, -1)));
    combo->AddUsedInProjectItems(false);
    auto speed = MakeTag("Speed", 5, 5, 0);
    auto start = MakeTag("Start", 0, 0, 2);
    auto level = MakeTag("Level", 5, 3, 1);
    auto bare = std::make_unique<CTagList>();
    bare->m_strName = "Bare";
    std::vector<CTagList*> input = {speed.get(), start.get(), level.get(), bare.get()};
    std::vector<CTagList*> output;
    // The combo reads the input list and writes its filtered result into the output list through
    // these pointers, so both vectors must outlive its toggles.
    combo->m_pInputTags = &input;
    combo->m_pOutputTags = &output;
    EXPECT_EQ(combo->GetSummaryText(), "Show All Tags");
    EXPECT_EQ(FromWx(combo->GetValue()), "Show All Tags");

    int changes = 0;
    panel->Bind(wxEVT_COMBOBOX, [&](wxCommandEvent&) { ++changes; });
    // Checking item 10 keeps only Speed and Level, the two tags made with data type 5.
    combo->ToggleItem(10);  // U16
    EXPECT_EQ(output, (std::vector<CTagList*>{speed.get(), level.get()}));
    EXPECT_EQ(combo->GetSummaryText(), "U16") << "Show All Tags went off";
    combo->ToggleItem(13);  // S32
    EXPECT_EQ(combo->GetSummaryText(), "U16" + LocaleListSeparator() + " S32");
    combo->ToggleItem(13);
    // Checking "[or] used" adds Start, whose use count is 2, to the U16 tags, keeping input order.
    combo->ToggleItem(17);  // [or] used
    EXPECT_EQ(output, (std::vector<CTagList*>{speed.get(), start.get(), level.get()}));
    // "[and] used" unchecks "[or] used" and narrows the U16 tags to the used ones: Level has one
    // use, and Speed has none.
    combo->ToggleItem(18);  // [and] used: [or] goes
    EXPECT_EQ(combo->GetCheck(17), 0u);
    EXPECT_EQ(output, (std::vector<CTagList*>{level.get()}));
    // Five toggles were made: 10, 13, 13, 17, 18.
    EXPECT_EQ(changes, 5) << "the parent hears of every toggle";
    EXPECT_EQ(combo->m_nToggledItem, -1);

    // Item 0 brings back every input tag, Bare included even though its address bytes were never
    // set.
    combo->ToggleItem(0);
    EXPECT_EQ(output, input) << "all tags, the one without an address too";
    // U16 and S32 are checked again so the pictures show a two-item summary.
    combo->ToggleItem(10);
    combo->ToggleItem(13);
    m_frame->Show();
    combo->Popup();
    plat::ui::testing::SaveWindowShot(*m_frame, "tag_filter_closed");
    // The popup window may be missing, so its picture is taken only when it exists.
    if (wxWindow* popup = combo->GetPopupWindow())
        plat::ui::testing::SaveWindowShot(*popup, "tag_filter_open");
    combo->Dismiss();
    combo->ToggleItem(0);
    // After Show All Tags is restored, the text "  ST " matches only Start, so the spaces are
    // dropped and case is ignored.
    combo->FilterTagsWithText("  ST ");
    EXPECT_EQ(output, (std::vector<CTagList*>{start.get()}));

    combo->RemoveDataTypeItem(0);
    // Removing data type item 0 leaves fourteen items.
    EXPECT_EQ(combo->GetCount(), 19 - 5);
}

TEST(ReplacePrompt, CaptionNamesTheNumberAndTheButtonsAnswer)
{
    struct Case {
        // Button 0 takes the cancel path instead of a click, with expected answer 1.
        int button;  // 0: Escape
        int32_t answer;
    };
    const Case cases[] = {{CMsgBox::kIdReplace, 2}, {CMsgBox::kIdReplaceAll, 3}, {CMsgBox::kIdDoNotReplace, 4},
                          {CMsgBox::kIdDoNotReplaceAny, 5}, {0, 1}};
    RegisterAllStrings();
    for (const Case& c : cases) {
        auto* prompt = new CMsgBox(nullptr);
        prompt->m_nMessageNumber = 12;
        prompt->OnInitDialog();
        EXPECT_EQ(FromWx(prompt->GetTitle()), "Replace : Message Number - 12");
        // The prompt hides the OK button and shows the replace buttons.
        EXPECT_FALSE(prompt->GetDlgItem(plat::IDOK)->IsShown());
        EXPECT_TRUE(prompt->GetDlgItem(CMsgBox::kIdReplace)->IsShown());
        // Only the Escape case takes a picture, so the prompt is saved once.
        if (c.button == 0) {
            prompt->Show();
            plat::ui::testing::SaveWindowShot(*prompt, "replace_prompt");
        }
        if (c.button != 0) {
            // The click goes through the button's own event handler, as a real press would, with
            // the button as its source.
            wxCommandEvent click(wxEVT_BUTTON, c.button);
            click.SetEventObject(prompt->GetDlgItem(c.button));
            prompt->GetDlgItem(c.button)->GetEventHandler()->ProcessEvent(click);
        } else {
            prompt->OnCancel();
        }
        EXPECT_EQ(prompt->m_nAnswer, c.answer) << c.button;
        // Each prompt is created with new and has no parent, so it is destroyed here before the
        // next case.
        prompt->Destroy();
    }
}

}  // namespace
