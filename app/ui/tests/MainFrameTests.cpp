// The main frame under Xvfb: toolbars and their stored visibility, the
// docking layout's discard rules, command routing through the loader
// library, menus, the status bar, command icons and the language switch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "FrameTestFixture.h"
#include "app/Globals.h"
#include "app/CommandImage.h"
#include "app/ui/Commands.h"
#include "app/ui/HelpViewer.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProgramLanguage.h"
#include "app/ui/QvToolbar.h"
#include "app/ui/SplitFrame.h"
#include "app/ui/ToolbarDefs.h"
#include "app/ui/panes/MainFramePanes.h"
#include "app/ui/panes/QvDlgToolBar.h"
#include "app/ui/panes/QvChildFrames.h"
#include "online/ui/OnlinePanes.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "plclib/Strivel.h"

namespace {

// Collects the shown toolbar indices in ascending order, so any vector compared against it must
// list indices in the same order.
std::vector<int> ShownToolbars(const CMainFrame& frame)
{
    std::vector<int> shown;
    for (int i = 0; i < kToolbarCount; ++i)
        if (frame.IsToolbarShown(i))
            shown.push_back(i);
    return shown;
}

// Toolbars shown on a first run and after restoring defaults. Because it is compared directly with
// ShownToolbars, it must stay in index order.
const std::vector<int> kDefaultShown{TB_STANDARD, TB_PLC, TB_DEBUG, TB_MONITOR};

// A null menu bar gives null, so callers can look up items on frames that have no bar.
wxMenuItem* FindMenuItem(wxMenuBar* bar, uint32_t command)
{
    return bar != nullptr ? bar->FindItem(CommandToWindowId(command)) : nullptr;
}

TEST_F(FrameTest, FirstRunShowsTheDefaultToolbarsAndStoresRestoreStates)
{
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    for (int i = 0; i < kToolbarCount; ++i)
        ASSERT_NE(frame->GetToolbar(i), nullptr) << "toolbar " << i;
    EXPECT_EQ(ShownToolbars(*frame), kDefaultShown);
    // The default of 1 makes a result of 0 show that the frame wrote RestoreStates on first run.
    EXPECT_EQ(Profile().GetProfileInt("", "RestoreStates", 1), 0);
    // The relay toolbar carries resource number 533, and its first button is the contact command
    // 33176.
    EXPECT_EQ(frame->GetToolbar(TB_RELAY)->m_nNumber, 533);
    EXPECT_EQ(frame->GetToolbar(TB_RELAY)->GetButtonCommands().front(), 33176u);
    EXPECT_EQ(frame->GetFrameStatusBar()->GetFieldsCount(), CMainFrame::kStatusPaneCount);
}

TEST_F(FrameTest, ToggledToolbarIsStoredByResourceIdAndRestoredNextStart)
{
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    // value_or(true) makes a command that reports no checked state fail this check instead of
    // passing it.
    EXPECT_FALSE(frame->QueryCommandState(33357).checked.value_or(true));
    ASSERT_TRUE(frame->RouteCommand(33357));
    EXPECT_TRUE(frame->IsToolbarShown(TB_RELAY));
    EXPECT_TRUE(frame->QueryCommandState(33357).checked.value_or(false));
    ASSERT_TRUE(frame->RouteCommand(33355));  // Standard off
    CloseFrame();

    // Visibility is stored under each toolbar's resource number, not its index. 533 is the relay
    // toolbar's number, checked in the first-run test.
    EXPECT_EQ(m_app->SettingsStore().GetInt(ToolbarKey(), "533", -1), 1);
    EXPECT_EQ(m_app->SettingsStore().GetInt(ToolbarKey(), "505", -1), 0);
    EXPECT_EQ(m_app->SettingsStore().GetInt(ToolbarKey(), "516", -1), 0);

    RestartApp();
    frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    // After the restart Standard stays off and Relay stays on, so Relay sits between PLC and Debug
    // in index order.
    EXPECT_EQ(ShownToolbars(*frame), (std::vector<int>{TB_PLC, TB_RELAY, TB_DEBUG, TB_MONITOR}));
}

// One restart scenario: name becomes the test name, version is written as the stored program
// version, and restoreStates is written as RestoreStates.
struct DiscardCase {
    const char* name;
    const char* version;  ///< null: the running version
    int restoreStates;
};

class DockingLayoutDiscard : public FrameTest, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(DockingLayoutDiscard, DiscardsLayoutAndToolbarsButKeepsOtherSettings)
{
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    // Turning Compare on before closing stores a non-default toolbar state and a layout, which the
    // discard cases must then remove.
    frame->RouteCommand(33358);  // Compare on
    CloseFrame();
    const std::string layoutKey = Profile().SectionKey(CMainFrame::kWorkspaceSection);
    ASSERT_FALSE(m_app->SettingsStore().GetString(layoutKey, CMainFrame::kLayoutValue, "").empty());
    // COM Mode is captured as a setting outside the layout, to show that a discard leaves it
    // alone.
    const int comMode = Profile().GetProfileInt("Communication", "COM Mode", -1);

    const DiscardCase& c = GetParam();
    // A null version writes the running version back, so in those cases only RestoreStates can
    // trigger a discard.
    Profile().WriteProfileString("", "Version", c.version != nullptr ? c.version : m_loader->GetAppVersionDisplayStr());
    Profile().WriteProfileInt("", "RestoreStates", c.restoreStates);
    Profile().WriteProfileString("", "PathToProjectFolder", "/kept/folder/");
    ASSERT_TRUE(m_app->SettingsStore().Save());
    RestartApp();

    frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    // The layout is expected to be discarded whenever a version other than the running one is
    // written or RestoreStates is nonzero. This includes " v1.00", which differs from the others
    // only in letter case.
    const bool discarded = c.version != nullptr || c.restoreStates != 0;
    if (discarded) {
        EXPECT_EQ(ShownToolbars(*frame), kDefaultShown);
        EXPECT_EQ(m_app->SettingsStore().GetString(layoutKey, CMainFrame::kLayoutValue, ""), "");
        // The discard removes the stored toolbar entries themselves, not just their values.
        EXPECT_FALSE(m_app->SettingsStore().HasValue(ToolbarKey(), "516"));
    } else {
        EXPECT_TRUE(frame->IsToolbarShown(TB_COMPARE));
    }
    // Every case, discarded or not, leaves RestoreStates at 0 and keeps the project folder and COM
    // Mode.
    EXPECT_EQ(Profile().GetProfileInt("", "RestoreStates", 1), 0);
    EXPECT_EQ(Profile().GetProfileString("", "PathToProjectFolder"), "/kept/folder/");
    EXPECT_EQ(Profile().GetProfileInt("Communication", "COM Mode", -1), comMode);
}

// The last argument names each instance after DiscardCase::name, so a failure reports its case by
// name.
INSTANTIATE_TEST_SUITE_P(Cases, DockingLayoutDiscard,
                         ::testing::Values(DiscardCase{"SameVersionKept", nullptr, 0},
                                           DiscardCase{"ChangedVersion", " V0.99", 0},
                                           DiscardCase{"VersionDiffersOnlyInCase", " v1.00", 0},
                                           DiscardCase{"RestoreStatesSet", nullptr, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pane left floating stands over the frame when the frame comes up at the
// next start; under it the navigator and its recent projects are lost.
TEST_F(FrameTest, APaneLeftFloatingStandsOverTheFrameAtTheNextStart)
{
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    frame->Show();
    // "QvTabs1534" is the name the navigator pane is registered under in the docking manager.
    wxAuiPaneInfo& navigator = frame->Manager().GetPane("QvTabs1534");
    ASSERT_TRUE(navigator.IsOk());
    // The floating position and size are set before Show, and Update applies them, so the layout
    // saved on close records a floating pane.
    navigator.Float().FloatingPosition(wxPoint(200, 200)).FloatingSize(wxSize(250, 200)).Show();
    frame->Manager().Update();
    CloseFrame();
    RestartApp();

    frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    const wxAuiPaneInfo& restored = frame->Manager().GetPane("QvTabs1534");
    ASSERT_TRUE(restored.IsFloating());
    ASSERT_NE(restored.frame, nullptr);
    // The frame is raised before both stacking positions are read.
    frame->ShowInFront();
    const int paneIndex = plat::ui::testing::StackingIndex(*restored.frame);
    const int frameIndex = plat::ui::testing::StackingIndex(*frame);
    // A negative index means the frame was not found in the stacking order, so that case is ruled
    // out before the two positions are compared.
    ASSERT_GE(frameIndex, 0);
    EXPECT_GT(paneIndex, frameIndex) << "the floating navigator is under the main frame";
}

// The Breakpoints pane's tool bar takes its pictures from the frame's icon
// service: no button is left blank, and no two look alike.
TEST_F(FrameTest, BreakpointsPaneButtonsShowTheirPictures)
{
    // The command pictures are installed before the frame is created, so the pane's tool bar can
    // load them when it is built.
    InstallCommandPictures();
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    COnlineTabDlg* pane = OnlinePaneContent().breakpoints;
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(pane->m_pToolBar, nullptr);
    std::vector<wxImage> seen;
    // Each of these tool ids must exist on the pane's tool bar and show its own picture.
    for (uint32_t id : {3045u, 3029u, 3030u, 3031u, 3032u, 3033u, 3034u, 3035u, 3036u}) {
        SCOPED_TRACE(id);
        wxToolBarToolBase* tool = pane->m_pToolBar->FindById(static_cast<int>(id));
        ASSERT_NE(tool, nullptr);
        const wxImage image = tool->GetNormalBitmap().ConvertToImage();
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), 16);
        // A picture counts as drawn if it has no alpha channel, or if any pixel's alpha is above
        // 128.
        bool drawn = false;
        for (int y = 0; y < image.GetHeight() && !drawn; ++y)
            for (int x = 0; x < image.GetWidth() && !drawn; ++x)
                drawn = !image.HasAlpha() || image.GetAlpha(x, y) > 128;
        EXPECT_TRUE(drawn) << "a blank button";
        for (const wxImage& other : seen)
            EXPECT_FALSE(std::equal(image.GetData(), image.GetData() + 16 * 16 * 3, other.GetData()));
        seen.push_back(image);
    }
    // Only when LUM_UI_SHOTS is set, a separate frame hosting a fresh pane is shown and captured.
    // It is destroyed and pumped before the test goes on.
    if (std::getenv("LUM_UI_SHOTS") != nullptr) {
        // The pane shows only online; its content alone, for a person to look at.
        auto* host = new wxFrame(nullptr, wxID_ANY, "Breakpoints", wxDefaultPosition, wxSize(420, 200));
        auto* shown = new COnlineTabDlg(host, 1);
        host->Show();
        shown->SetSize(host->GetClientSize());
        shown->Layout();
        plat::ui::testing::PumpUiEvents();
        plat::ui::testing::SaveWindowShot(*shown, "breakpoints_pane_buttons");
        host->Destroy();
        plat::ui::testing::PumpUiEvents();
    }
    // Clearing both providers stops later tests from inheriting this test's picture sources.
    CQvDlgToolBar::SetImageProvider({});
    SetCommandImageDrawer({});
}

TEST_F(FrameTest, CommandTheLoaderMarksUnavailableIsDisabled)
{
    m_loader->SetCommandUnavailable(ID_EDIT_MULTIPLE_TOOLBARS, true);
    // Marked unavailable before the frame is built, because the frame reads these marks when it
    // creates its commands and toolbars.
    m_loader->SetCommandUnavailable(33687, true);  // the only button of Data Logging
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);

    // The loader's mark overrides the frame's own handler. Restore, which is not marked, stays
    // enabled.
    EXPECT_FALSE(frame->QueryCommandState(ID_EDIT_MULTIPLE_TOOLBARS).enabled)
        << "disabled although the frame handles it";
    EXPECT_TRUE(frame->QueryCommandState(ID_RESTORE_TOOLBARS).enabled);
    EXPECT_FALSE(frame->QueryCommandState(32910).enabled) << "a command nobody handles is disabled";

    // The same answer must come through wxUpdateUIEvent: GetSetEnabled shows that a handler
    // decided, and GetEnabled gives that decision.
    wxUpdateUIEvent event(CommandToWindowId(ID_EDIT_MULTIPLE_TOOLBARS));
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
    EXPECT_TRUE(event.GetSetEnabled());
    EXPECT_FALSE(event.GetEnabled());

    // The toolbar the product lacks stays hidden even when toggled on.
    frame->RouteCommand(33366);
    EXPECT_FALSE(frame->IsToolbarShown(TB_DATA_LOGGING));
}

TEST_F(FrameTest, UpdateMenuCommandUIRunsOverSubmenus)
{
    // Marking Restore unavailable lets the test see whether the update reaches an item that sits
    // only inside the popup.
    m_loader->SetCommandUnavailable(ID_RESTORE_TOOLBARS, true);
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    const std::unique_ptr<wxMenu> menu(frame->BuildMenu(
        {CMenuItem::Popup("Sub", {CMenuItem::Command(ID_RESTORE_TOOLBARS, "Restore"),
                                  CMenuItem::Command(33357, "Relay/Boolean")}),
         CMenuItem::Command(ID_EDIT_MULTIPLE_TOOLBARS, "Edit"), CMenuItem::Command(32910, "Close Project")}));
    // One pass sets enabled state through the nested popup: the marked Restore, the handled Edit,
    // and 32910, which has no handler.
    frame->UpdateMenuCommandUI(frame, menu.get());
    EXPECT_FALSE(menu->IsEnabled(CommandToWindowId(ID_RESTORE_TOOLBARS)));
    EXPECT_TRUE(menu->IsEnabled(CommandToWindowId(ID_EDIT_MULTIPLE_TOOLBARS)));
    EXPECT_FALSE(menu->IsEnabled(CommandToWindowId(32910)));
    EXPECT_FALSE(menu->IsChecked(CommandToWindowId(33357)));
    // After 33357 is toggled, a second pass is needed for the menu's check mark to follow.
    frame->RouteCommand(33357);
    frame->UpdateMenuCommandUI(frame, menu.get());
    EXPECT_TRUE(menu->IsChecked(CommandToWindowId(33357)));
}

TEST_F(FrameTest, RestoreFactoryDefaultsLeavesTheFourToolbars)
{
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    // Two toolbars are turned on and PLC is turned off, so Restore has to undo all three changes.
    frame->RouteCommand(33357);
    frame->RouteCommand(33371);
    frame->RouteCommand(33356);  // PLC off
    ASSERT_TRUE(frame->RouteCommand(ID_RESTORE_TOOLBARS));
    EXPECT_EQ(ShownToolbars(*frame), kDefaultShown);
    // Restore also shows the navigator pane, not only the four toolbars.
    EXPECT_TRUE(frame->Panes().m_wndNavigator.IsPaneVisible());
}

TEST_F(FrameTest, SelectionDialogValuesDriveTheFirstSeventeenToolbars)
{
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    // The array covers kSelectableToolbarCount entries. Zeros hide toolbars such as Standard and
    // PLC, and ones show Math and Ethernet.
    std::array<int32_t, kSelectableToolbarCount> values{};
    values[TB_MATH] = 1;
    values[TB_ETHERNET] = 1;
    frame->ApplyToolbarSelection(values);
    EXPECT_EQ(ShownToolbars(*frame), (std::vector<int>{TB_MATH, TB_ETHERNET, TB_DEBUG, TB_MONITOR}))
        << "Debug and Monitor keep their state";
}

TEST_F(FrameTest, HandleMenusRemovesWhatThePanelLacks)
{
    // Commands that HandleMenus(true) keeps and HandleMenus(false) removes from both menu
    // definitions and from the live menu bar.
    const std::vector<uint32_t> plcOnly{33157, 33672, 33311, 33312, 33277, 33279, 33321, 33384};
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(FindMenuItem(frame->GetMenuBar(), ID_OPEN_PROJECT), nullptr);

    frame->HandleMenus(true);
    for (uint32_t id : plcOnly)
        EXPECT_TRUE(MenuHasCommand(frame->DefaultMenu().items, id)) << id;
    // Even with true, ID_IO_CONFIGURATION is taken out of both the default and the screen menu.
    EXPECT_FALSE(MenuHasCommand(frame->DefaultMenu().items, ID_IO_CONFIGURATION));
    EXPECT_FALSE(MenuHasCommand(frame->ScreenMenu().items, ID_IO_CONFIGURATION));
    EXPECT_NE(FindMenuItem(frame->GetMenuBar(), 33157), nullptr);

    frame->HandleMenus(false);
    for (uint32_t id : plcOnly) {
        EXPECT_FALSE(MenuHasCommand(frame->DefaultMenu().items, id)) << id;
        EXPECT_FALSE(MenuHasCommand(frame->ScreenMenu().items, id)) << id;
        EXPECT_EQ(FindMenuItem(frame->GetMenuBar(), id), nullptr) << id;
    }
}

TEST_F(FrameTest, LoaderRemovesLackingMenuItems)
{
    // A command the loader marks unavailable is removed from the menu definition and from the
    // Standard toolbar's buttons.
    m_loader->SetCommandUnavailable(32923, true);
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    frame->HandleMenus(true);
    EXPECT_FALSE(MenuHasCommand(frame->DefaultMenu().items, 32923));
    EXPECT_FALSE(frame->GetToolbar(TB_STANDARD)->HasCommand(32923));
}

TEST_F(FrameTest, MergeSubMenuFromResource)
{
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    CMenuDef context{{CMenuItem::Command(57634, "&Copy")}};
    // An unknown popup title and a null target both return false. The failed lookup leaves the
    // context menu with its single item.
    EXPECT_FALSE(frame->MergeSubMenuFromResource(&context, 355, "No Such Popup"));
    EXPECT_EQ(context.items.size(), 1u) << "nothing changes";
    EXPECT_FALSE(frame->MergeSubMenuFromResource(nullptr, 355, "&Screen"));
    // The title match ignores case: "&screen" finds "&Screen". The merge turns 1 item into 8: a
    // separator at 1, popup items 32810 through to a separator at 6, and 32808 at 7.
    ASSERT_TRUE(frame->MergeSubMenuFromResource(&context, 355, "&screen"));
    ASSERT_EQ(context.items.size(), 8u);
    EXPECT_TRUE(context.items[1].IsSeparator());
    EXPECT_EQ(context.items[2].id, 32810u);
    EXPECT_TRUE(context.items[6].IsSeparator());
    EXPECT_EQ(context.items[7].id, 32808u);
}

TEST_F(FrameTest, StatusBarShowsTheConnectionState)
{
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    // Offline, status field 3 reads "OFF-LINE Mode", field 2 is empty and the status icon is 0.
    frame->UpdateStatusBar();
    wxStatusBar* bar = frame->GetFrameStatusBar();
    EXPECT_EQ(bar->GetStatusText(3), "OFF-LINE Mode");
    EXPECT_EQ(bar->GetStatusText(2), "");
    EXPECT_EQ(frame->GetStatusIcon(), 0);

    // The query answers in place of a live connection, so each FrameOnlineState value can be
    // traced to the text, icon and Debug toolbar image it produces.
    CMainFrame::SetOnlineStateQuery([] { return FrameOnlineState{2, true, false}; });
    m_app->m_nProjectMode = PROJECT_MODE_ONLINE_EDIT;
    frame->UpdateStatusBar();
    const std::string mode = plat::ui::FromWx(bar->GetStatusText(3));
    EXPECT_EQ(mode.substr(0, 22), "ON-LINE - DEBUG Mode  ");
    // The mode text starts with the 22 characters checked above and is padded to 30 in total.
    EXPECT_EQ(mode.size(), 30u) << mode;
    EXPECT_EQ(bar->GetStatusText(2), "PLC STARTED");
    EXPECT_EQ(frame->GetStatusIcon(), 765);
    EXPECT_EQ(frame->GetToolbar(TB_DEBUG)->ButtonImages()[0], 4);

    // The second state switches the text to monitor mode, the PLC to stopped, the icon to 766 and
    // Debug button image 3 to 5.
    CMainFrame::SetOnlineStateQuery([] { return FrameOnlineState{1, false, true}; });
    frame->UpdateStatusBar();
    EXPECT_EQ(plat::ui::FromWx(bar->GetStatusText(3)).substr(0, 24), "ON-LINE - MONITOR Mode  ");
    EXPECT_EQ(bar->GetStatusText(2), "PLC STOPPED");
    EXPECT_EQ(frame->GetStatusIcon(), 766);
    EXPECT_EQ(frame->GetToolbar(TB_DEBUG)->ButtonImages()[3], 5);
    // The query is reset so the static hook does not carry into other tests.
    CMainFrame::SetOnlineStateQuery({});
}

TEST_F(FrameTest, CommandIconsComeFromBuiltInSetsAndToolbars)
{
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    // An icon is found on a toolbar, in a built-in set, or for a subroutine screen id given as a
    // base plus offset. 32910 is in none of these, and loads only when the second argument is
    // true.
    EXPECT_TRUE(frame->LoadCommandIcon(33176, false, 0)) << "on the Relay/Boolean toolbar";
    EXPECT_TRUE(frame->LoadCommandIcon(92001, false, 0)) << "a navigator item of the built-in set";
    EXPECT_TRUE(frame->LoadCommandIcon(4124 + 7, false, 0)) << "a subroutine screen";
    EXPECT_FALSE(frame->LoadCommandIcon(32910, false, 0)) << "on no toolbar and in no set";
    EXPECT_TRUE(frame->LoadCommandIcon(32910, true, 0));
    EXPECT_EQ(frame->CommandIconList().GetImageCount(), 1);
    // Icons taken from toolbars are not offered as tree icons, while 33616 has a tree icon.
    EXPECT_FALSE(frame->GetTreeCommandIcon(33176).IsOk()) << "toolbar icons are not tree icons";
    EXPECT_TRUE(frame->GetTreeCommandIcon(33616).IsOk());
    // A null window gets no icon and returns false.
    EXPECT_FALSE(frame->SetWindowCommandIcon(nullptr, 33616));
    EXPECT_TRUE(frame->SetWindowCommandIcon(frame, 33616));
}

TEST_F(FrameTest, PanesFollowTheActiveEditorKind)
{
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    frame->Show();
    // The existing comment on this line notes the pane's rule: it is shown for screen and ladder
    // views only.
    CQvDockablePane& objects = frame->Panes().m_mgrScrObjsList.m_wndPane;  // screen and ladder views only
    frame->OnActiveChildChanged();
    EXPECT_FALSE(objects.IsPaneVisible()) << "no view";

    auto* ladder = new CChildFrameLad;
    ASSERT_TRUE(ladder->Create(frame, wxID_ANY, "Plant.lmp - 1 - Main Logic"));
    ladder->SetActiveViewInfo(CViewEditorInfo{EDITOR_KIND_LADDER, 33616, "Plant.lmp - 1 - Main Logic", false});
    // With a ladder child active, the pane editor mode is 1 and the objects pane is shown.
    frame->OnActiveChildChanged();
    EXPECT_EQ(frame->GetPaneEditorMode(), 1);
    EXPECT_TRUE(objects.IsPaneVisible());

    ladder->Destroy();
    // The destroyed frame is only gone after idle processing, so ProcessIdle runs before the frame
    // looks for the active child again. The mode then becomes 2 and the pane is hidden.
    wxTheApp->ProcessIdle();
    frame->OnActiveChildChanged();
    EXPECT_EQ(frame->GetPaneEditorMode(), 2);
    EXPECT_FALSE(objects.IsPaneVisible());
}

TEST_F(FrameTest, ScreenChildFramesShowTheScreenMenu)
{
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    auto* screen = new CChildFrame;
    ASSERT_TRUE(screen->Create(frame, wxID_ANY, "Screen 1"));
    // ReloadMenus gives the screen child frame the screen menu, which has 32956. A bar built from
    // the default menu lacks it.
    frame->ReloadMenus();
    EXPECT_NE(FindMenuItem(screen->GetMenuBar(), 32956), nullptr) << "Show Touch Cells is a screen item";
    // The unique_ptr owns this bar because it is never attached to a frame.
    const std::unique_ptr<wxMenuBar> plain(frame->BuildMenuBar(frame->DefaultMenu()));
    EXPECT_EQ(FindMenuItem(plain.get(), 32956), nullptr);
    screen->Destroy();
}

TEST_F(FrameTest, SplitFrameSplitsIntoAtMostTwoRowsAndTwoColumns)
{
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    int views = 0;
    // The factory counts the views the split frame creates: one on creation and one for each new
    // pane, 4 in total after splitting both ways.
    CSplitFrame::SetViewFactory([&](wxWindow* parent) {
        ++views;
        return new wxPanel(parent);
    });
    auto* split = new CSplitFrame;
    ASSERT_TRUE(split->Create(frame, wxID_ANY, "Screen 1"));
    EXPECT_EQ(split->GetViewEditorKind(), EDITOR_KIND_SCREEN);
    EXPECT_EQ(views, 1);
    EXPECT_EQ(split->GetSplitter()->GetMinimumPaneSize(), CSplitFrame::kMinPaneSize);
    EXPECT_EQ(WindowIdToCommand(split->GetSplitter()->GetId()), CSplitFrame::kFirstPaneId);
    // Each direction splits only once. The second call returns false and adds no view, so the grid
    // stops at 2 by 2.
    EXPECT_TRUE(split->SplitColumns());
    EXPECT_FALSE(split->SplitColumns());
    EXPECT_TRUE(split->SplitRows());
    EXPECT_FALSE(split->SplitRows());
    EXPECT_EQ(split->GetRowCount(), 2);
    EXPECT_EQ(split->GetColumnCount(), 2);
    EXPECT_EQ(views, 4);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            EXPECT_NE(split->GetPane(row, column), nullptr);
    // A row outside the 2 by 2 grid gives null.
    EXPECT_EQ(split->GetPane(2, 0), nullptr);
    CSplitFrame::SetViewFactory({});
    split->Destroy();
}

// A command event (a navigator item posts one unasked) runs only what is
// enabled, and one nothing carries says so.
TEST_F(FrameTest, CommandEventsRunOnlyEnabledCommandsAndSayWhatIsMissing)
{
    ASSERT_NE(CreateFrame(), nullptr);
    // Sends the event through the frame's handler, as a navigator post would, instead of calling
    // RouteCommand.
    const auto send = [this](uint32_t command) {
        wxCommandEvent event(wxEVT_MENU, CommandToWindowId(command));
        event.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(event);
    };
    constexpr uint32_t kUnbuiltCommand = 33021;
    // With no handler, sending the command shows one message that names it as "Print Preview".
    ASSERT_FALSE(m_frame->Router().IsHandled(kUnbuiltCommand));
    send(kUnbuiltCommand);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text,
              "\"Print Preview\" is not available in this version of the program.");

    int runs = 0;
    bool enabled = false;
    // With a handler registered, the update callback decides: disabled, the command neither runs
    // nor adds a message; enabled, it runs once.
    m_frame->Router().Register(
        kUnbuiltCommand, [&runs](uint32_t) { ++runs; }, [&enabled](CCmdUI& ui) { ui.Enable(enabled); });
    send(kUnbuiltCommand);
    EXPECT_EQ(runs, 0) << "disabled";
    enabled = true;
    send(kUnbuiltCommand);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(m_dialogs->Messages().size(), 1u);
    // Unregistered so the router keeps no lambda that refers to this test's locals.
    m_frame->Router().Unregister(kUnbuiltCommand);
}

// Help Topics and a dialog's Help button with no help book beside the
// program: one clear message each, not silence.
TEST_F(FrameTest, HelpWithoutItsBookSaysSoOnce)
{
    // HelpBookPath swaps the .chm extension for .htb in the same folder, as this example shows.
    EXPECT_EQ(HelpBookPath("/opt/prog/Lumbrel.chm"), "/opt/prog/Lumbrel.htb");
    ASSERT_NE(CreateFrame(), nullptr);
    const std::string book = HelpBookPath(CStrivel().GetHelpFileName());
    ASSERT_FALSE(std::filesystem::exists(book));
    ASSERT_TRUE(m_frame->RouteCommand(ID_HELP_FINDER));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "The help file \"" + book + "\" was not found.");
    // The Help button path still returns true and adds exactly one message of its own, for 2 in
    // total.
    EXPECT_TRUE(CStrivel().DisplayContextSensitiveHelp(nullptr, 10001));
    EXPECT_EQ(m_dialogs->Messages().size(), 2u) << "no second message for the context id";
}

TEST_F(FrameTest, MissingSymbolLibraryProgramIsReported)
{
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    // Points at a program that does not exist under the test root. The global is cleared at the
    // end so later tests do not inherit it.
    g_strSymbolProgramPath = (m_root / "program" / "no-such-program").string();
    EXPECT_FALSE(frame->LaunchSymbolLibrary());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Error M09_3:  Unable to find Symbol Factory application.");
    // Only the icon bits of the message type are compared, through MB_ICONMASK.
    EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_ICONMASK, plat::MB_ICONEXCLAMATION);
    g_strSymbolProgramPath.clear();
}

TEST_F(FrameTest, SpanishWithoutTheLanguageFileFallsBackToEnglish)
{
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    // No language file is written under the test root, so switching to Spanish fails. It reports
    // one plain OK message and sets the language back to English.
    g_nProgramLanguage = PROGRAM_LANGUAGE_SPANISH;
    frame->ApplyProgramLanguage();
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text,
              "Unable to load Tarvo_Res.dll. Setting language option back to English.");
    EXPECT_EQ(m_dialogs->Messages()[0].type, static_cast<uint32_t>(plat::MB_OK));
    EXPECT_EQ(g_nProgramLanguage, PROGRAM_LANGUAGE_ENGLISH);
    EXPECT_FALSE(UsingLanguageResources());
}

TEST_F(FrameTest, SpanishMenusComeFromTheLanguageFileLoadedOnce)
{
    std::filesystem::create_directories(m_root / "program" / "lang");
    {
        std::ofstream out(m_root / "program" / "lang" / kLanguageFileName);
        // Tab-separated lines that give Spanish text for the File popup, one menu command and
        // status text 57345.
        out << "# test\nP\t&File\t&Archivo\nM\t32884\t&Abrir Proyecto...\nS\t57345\tListo\n";
    }
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    g_nProgramLanguage = PROGRAM_LANGUAGE_SPANISH;
    frame->ApplyProgramLanguage();
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabel(0), "&Archivo");
    EXPECT_EQ(FindMenuItem(frame->GetMenuBar(), ID_OPEN_PROJECT)->GetItemLabel(), "&Abrir Proyecto...");
    EXPECT_EQ(frame->GetFrameStatusBar()->GetStatusText(0), "Listo");

    // The file stays loaded: gone from disk, Spanish works again.
    std::filesystem::remove(m_root / "program" / "lang" / kLanguageFileName);
    g_nProgramLanguage = PROGRAM_LANGUAGE_ENGLISH;
    frame->ApplyProgramLanguage();
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabel(0), "&File");
    g_nProgramLanguage = PROGRAM_LANGUAGE_SPANISH;
    frame->ApplyProgramLanguage();
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabel(0), "&Archivo");
}

TEST_F(FrameTest, StatusBarRefreshShowsTheNavigatorsOnlineStatus)
{
    CMainFrame* frame = CreateFrame();
    ASSERT_NE(frame, nullptr);
    CTestDialog& navigator = frame->Panes().m_dlgNavigator;
    ASSERT_TRUE(navigator.GetHandle());
    // The navigator is rebuilt before the status refresh, so its status list exists to show the
    // online state.
    navigator.RebuildNavigator(true);
    m_app->m_nProjectMode = PROJECT_MODE_ONLINE_EDIT;
    frame->UpdateStatusBar();
    plat::ui::testing::PumpUiEvents();
    // In online edit mode, the refresh writes "ON-LINE" into cell (1, 1) of the navigator's status
    // list and shows the list.
    EXPECT_EQ(navigator.m_listStatus.CellText(1, 1), "ON-LINE");
    EXPECT_TRUE(navigator.m_listStatus.IsShown());
    // Go Online shows the picture its toolbar button shows in the online-edit state.
    wxAuiToolBarItem* button = nullptr;
    // Searches every toolbar for the first one that carries the Go Online command 33688.
    for (int index = 0; index < kToolbarCount && button == nullptr; ++index)
        if (CQvToolbar* toolbar = frame->GetToolbar(index))
            button = toolbar->FindTool(CommandToWindowId(33688));
    ASSERT_NE(button, nullptr);
    // The toolbar picture is scaled to 18 by 18 before comparison, and the RGB bytes of the tree
    // image must match it exactly.
    const wxImage expected = button->GetBitmapBundle().GetBitmap(wxDefaultSize).ConvertToImage().Rescale(18, 18);
    const wxTreeItemId goOnline = navigator.FindItemByData(33688);
    const wxImage shown = navigator.m_pImageList->GetBitmap(navigator.m_tree.GetItemImage(goOnline)).ConvertToImage();
    ASSERT_EQ(shown.GetSize(), expected.GetSize());
    EXPECT_TRUE(std::equal(shown.GetData(), shown.GetData() + 18 * 18 * 3, expected.GetData()));
    plat::ui::testing::SaveWindowShot(*frame, "frame-navigator-online-edit");
    // Back on disk, the refresh hides the status list again.
    m_app->m_nProjectMode = PROJECT_MODE_ON_DISK;
    frame->UpdateStatusBar();
    plat::ui::testing::PumpUiEvents();
    EXPECT_FALSE(navigator.m_listStatus.IsShown());
}

}  // namespace
