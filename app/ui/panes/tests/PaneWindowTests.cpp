// The panes in a real MDI frame under Xvfb: they follow the editor kind of
// the active child frame, tabbed panes re-select the tab remembered per
// kind, child frames carry their tab texts, and the frame's pane objects
// have the values their construction and creation fix.

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>
#include <wx/aui/framemanager.h>
#include <wx/aui/tabmdi.h>
#include <wx/dcmemory.h>

#include "app/Globals.h"
#include "app/ui/panes/MainFramePanes.h"
#include "app/ui/panes/QvChildFrames.h"
#include "app/ui/panes/QvDlgToolBar.h"
#include "app/ui/panes/QvTabbedPane.h"

namespace {

// The online mode returned by the query installed in SetUp: 0 offline, 1 monitor and 2 debug, as
// the tests below set it.
int g_onlineMode = 0;

/// A main frame as the editor builds it: an AUI MDI frame whose document
/// notebook is the centre pane of its manager, with the pane objects as members.
class TestFrame : public wxAuiMDIParentFrame {
public:
    TestFrame() : wxAuiMDIParentFrame(nullptr, wxID_ANY, "frame", wxDefaultPosition, wxSize(1000, 700))
    {
        m_mgr.SetManagedWindow(this);
        m_mgr.AddPane(GetClientWindow(), wxAuiPaneInfo().CenterPane().Name("documents"));
    }
    // wxAuiManager must be uninitialised before the frame it manages is gone.
    ~TestFrame() override { m_mgr.UnInit(); }

    wxAuiManager m_mgr;
    // The pane objects exist with the frame but get their windows only from CreatePanes.
    CMainFramePanes m_panes;
};

/// Closes the frame at the end of a test (its child frames first, as the
/// MDI frame's close does) and lets wx delete it.
struct FrameDeleter {
    // Close(true) closes even if a handler would veto it. ProcessIdle then runs wx's delayed
    // deletion of the closed top-level frame, so the frame and its panes are gone before TearDown
    // goes on.
    void operator()(wxWindow* window) const
    {
        window->Close(true);
        wxTheApp->ProcessIdle();
    }
};

class PaneWindows : public testing::Test {
protected:
    void SetUp() override
    {
        // Every hook set here is static, so SetUp installs fresh ones and TearDown removes them,
        // which keeps one test's lambdas from reaching the next.
        g_onlineMode = 0;
        CQvDockablePane::SetOnlineModeQuery([] { return g_onlineMode; });
        // No application object here: the navigator is never edited online.
        CTestDialog::SetOnlineQueries({.onlineEdit = [] { return false; }});
        // Command 99999 gets an invalid bitmap, which is the icon-less command that
        // ChildFramesCarryTheirTabTexts uses. Every other command gets an 18 by 18 bitmap.
        CQvMDIChildWndEx::SetCommandIconProvider([](int command) {
            wxBitmap bitmap(18, 18);
            return command == 99999 ? wxBitmap() : bitmap;
        });
        m_frame.reset(new TestFrame);
        m_frame->Show();
        // Clears any child-destroyed handler, so closing a child does nothing extra unless a test
        // installs one.
        CQvMDIChildWndEx::SetChildDestroyedHandler(nullptr);
    }
    void TearDown() override
    {
        // The frame is closed and deleted first, because the check at the end needs its tabbed
        // panes already gone.
        m_frame.reset();
        CQvDockablePane::SetOnlineModeQuery(nullptr);
        CTestDialog::SetOnlineQueries({});
        CQvMDIChildWndEx::SetCommandIconProvider(nullptr);
        EXPECT_TRUE(CQvTabbedPane::AllTabbedPanes().empty()) << "tabbed panes go with their frame";
    }

    /// A child frame of the given class made active.
    template <class Frame>
    Frame* OpenChild(const std::string& title)
    {
        // The MDI parent owns the child once it is created, so the tests close children and never
        // delete them.
        auto* child = new Frame;
        EXPECT_TRUE(child->Create(m_frame.get(), wxID_ANY, title));
        // Activation makes this child the one whose editor kind the panes follow.
        child->Activate();
        return child;
    }

    /// The frame's panes created and docked as the frame's creation does it.
    CMainFramePanes& CreateAndDockPanes()
    {
        CMainFramePanes& panes = m_frame->m_panes;
        // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in
        // functions returning void.
        EXPECT_TRUE(panes.CreatePanes(m_frame.get()));
        panes.DockPanes(true);
        return panes;
    }

    // Resetting the pointer closes the frame through FrameDeleter instead of deleting it directly.
    std::unique_ptr<TestFrame, FrameDeleter> m_frame;
};

/// A pane whose child records its own deletion.
struct WatchedChild : wxPanel {
    // The flag is held by reference, so it has to outlive the window. The destructor sets it no
    // matter who deletes the panel.
    WatchedChild(wxWindow* parent, bool& deleted) : wxPanel(parent), m_deleted(deleted) {}
    ~WatchedChild() override { m_deleted = true; }
    bool& m_deleted;
};

struct PaneWithChild : CQvDockablePane {
    explicit PaneWithChild(bool& deleted) : m_deleted(deleted) {}
    // The pane base keeps what this returns as its m_pChild, which lets the test see whether the
    // pane deletes it.
    wxWindow* CreateChildWindow() override { return new WatchedChild(this, m_deleted); }
    bool& m_deleted;
};

}  // namespace

TEST(PaneObjects, ConstructionFixesTheStartValues)
{
    CMainFramePanes panes;

    EXPECT_EQ(panes.m_dlgNavigator.m_pImageList, nullptr);
    EXPECT_EQ(panes.m_dlgNavigator.m_pParentWnd, nullptr);
    EXPECT_EQ(panes.m_dlgNavigator.m_bInitialised, 0);
    EXPECT_FALSE(panes.m_dlgNavigator.GetHandle()) << "no window before the frame creates it";

    struct Online {
        const COnlinePaneWndMgr::COnlineTabPaneWnd& pane;
        uint8_t kind;
        uint8_t defaultTab;
    };
    // Breakpoints and Local Tags both start as default tabs. After creation and docking only one
    // is left, as OnlinePanesShowOnlyOnlineWithTheDefaultTabOfTheMode checks.
    const Online online[] = {{panes.m_mgrOnline.m_wndBreakpoints, 1, 1},
                             {panes.m_mgrOnline.m_wndLocalTags, 2, 1},
                             {panes.m_mgrOnline.m_wndMonitoredTags, 3, 0},
                             {panes.m_mgrOnline.m_wndIoTags, 4, 0}};
    for (const Online& o : online) {
        SCOPED_TRACE(int(o.kind));
        EXPECT_EQ(o.pane.m_nPaneKind, o.kind);
        EXPECT_EQ(o.pane.m_bDefaultTab, o.defaultTab);
    }
    EXPECT_EQ(panes.m_mgrOnline.m_wndEventLog.m_bDefaultTab, 0);
    EXPECT_TRUE(panes.m_mgrOnline.m_wndAllTags.m_arrInputTags.empty());

    // The pane base's defaults, here on the navigator pane.
    const CQvDockablePane& base = panes.m_wndNavigator;
    // These values come from the pane base: background filled, all eight kind bits set, no tab
    // colour, not a default tab, no child and not closable.
    EXPECT_EQ(base.m_bFillBackground, 1);
    EXPECT_EQ(base.m_nEditorKinds, 0xFF);
    EXPECT_EQ(base.m_nTabColour, 0);
    EXPECT_EQ(base.m_bDefaultTab, 0);
    EXPECT_EQ(base.m_pChild, nullptr);
    EXPECT_TRUE(base.CanBeClosed() == false);

    // The instruction pane starts on list 0 and its PLC list on index 0; CreatePane later gives
    // that list index 1.
    EXPECT_EQ(panes.m_wndInstructions.m_nShownTaskPane, 0);
    EXPECT_EQ(panes.m_wndInstructions.m_bUpdatingText, 0);
    EXPECT_EQ(panes.m_wndInstructions.m_wndTaskPaneIo.m_bAlphabetical, 0);
    EXPECT_EQ(panes.m_wndInstructions.m_wndTaskPanePlc.m_nTaskPaneIndex, 0);
    EXPECT_EQ(panes.m_wndInstructions.m_wndToolBar.m_bRouteToOwner, 1);

    for (const CFuncTreePaneWnd& tree : panes.m_mgrFuncTree.m_arrPanes)
        EXPECT_EQ(tree.m_wndTree.m_nKind, 0);

    EXPECT_EQ(panes.m_mgrScrObjsList.m_pLastView, nullptr);
    // The screen objects manager starts its change number at the current tick count, which the
    // check bounds to within a minute.
    EXPECT_LE(SystemTickCount() - panes.m_mgrScrObjsList.m_nLastChange, 60000U);
    EXPECT_EQ(panes.m_mgrScrObjsList.m_wndPane.GetPaneKind(), 0);
    EXPECT_EQ(panes.m_mgrScrObjsList.m_wndPane.m_listInstructions.m_pSourceList, nullptr);

    // The tag list has colour 4 from construction, before any window exists.
    EXPECT_EQ(panes.m_mgrTagList.m_wndTagList.m_nTabColour, 4);
    EXPECT_EQ(panes.m_mgrTagList.m_wndTagList.m_bOwnsTags, 0);
    EXPECT_EQ(panes.m_mgrTagList.m_wndCrossRef.m_bShowAll, 0);
    EXPECT_EQ(panes.m_mgrTagList.m_wndCrossRef.m_bRefreshPending, 0);
}

TEST_F(PaneWindows, FrameCreatesItsPanesWithTheirCaptionsIdsAndSizes)
{
    CMainFramePanes& panes = CreateAndDockPanes();
    // Run once so that visibility reflects the offline, no-view state checked at the end.
    panes.OnEditorKindChanged();

    struct Expect {
        const CQvDockablePane& pane;
        const char* caption;
        uint32_t id;
        int width, height;
        uint8_t kinds, colour, defaultTab;
    };
    // Colour 0 means no tab colour. The screen objects and tag list panes have kinds 6, screen and
    // ladder views only, and two captions begin with a space that is part of the expected text.
    const Expect expected[] = {
        {panes.m_wndNavigator, "KestrinPLC", 1534, 250, 200, 0xFF, 3, 1},
        {panes.m_mgrFuncTree.RecentPane(), "Recent", 1546, 200, 200, 0xFF, 7, 0},
        {panes.m_mgrOnline.m_wndBreakpoints, "Breakpoints", 1554, 350, 200, 0xFF, 0, 1},
        {panes.m_mgrOnline.m_wndLocalTags, "Local Tags", 1555, 200, 200, 0xFF, 0, 0},
        {panes.m_mgrOnline.m_wndMonitoredTags, "Monitored Tags", 1556, 200, 200, 0xFF, 0, 0},
        {panes.m_mgrOnline.m_wndIoTags, "IO Tags", 1557, 200, 200, 0xFF, 0, 0},
        {panes.m_mgrOnline.m_wndAllTags, "Unmonitored Tags", 1558, 200, 200, 0xFF, 0, 0},
        {panes.m_mgrOnline.m_wndEventLog, "Event Log", 1564, 200, 200, 0xFF, 0, 0},
        {panes.m_wndInstructions, "PLC Instructions", 1584, 200, 200, 0xFF, 0, 0},
        {panes.m_mgrScrObjsList.m_wndPane, "Instructions", 1594, 200, 200, 6, 1, 1},
        {panes.m_mgrTagList.m_wndTagList, " All Tags", 1604, 200, 400, 6, 4, 0},
        {panes.m_mgrTagList.m_wndCrossRef, " Tag Cross Reference", 1607, 200, 200, 0xFF, 0, 0},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.caption);
        EXPECT_EQ(e.pane.m_strCaption, e.caption);
        EXPECT_EQ(e.pane.m_nId, e.id);
        // The stored id is also the window's id.
        EXPECT_EQ(e.pane.GetId(), static_cast<int>(e.id));
        EXPECT_EQ(e.pane.m_nDefaultWidth, e.width);
        EXPECT_EQ(e.pane.m_nDefaultHeight, e.height);
        EXPECT_EQ(e.pane.m_nEditorKinds, e.kinds);
        EXPECT_EQ(e.pane.m_nTabColour, e.colour);
        EXPECT_EQ(e.pane.m_bDefaultTab, e.defaultTab);
        // A non-null manager shows the pane was docked.
        EXPECT_NE(e.pane.GetManager(), nullptr) << "docked in the frame's manager";
    }

    // The navigator hosts the frame's dialog; the groups are formed.
    EXPECT_EQ(panes.m_wndNavigator.m_pChild, &panes.m_dlgNavigator);
    // The navigator, Recent and the tag list share one tabbed group, the event log joins
    // Breakpoints in another, and the cross reference joins the screen objects pane in a third.
    EXPECT_EQ(panes.m_dlgNavigator.GetParent(), &panes.m_wndNavigator);
    CQvTabbedPane* navGroup = panes.m_wndNavigator.GetTabHost();
    ASSERT_NE(navGroup, nullptr);
    EXPECT_EQ(panes.m_mgrFuncTree.RecentPane().GetTabHost(), navGroup);
    EXPECT_EQ(panes.m_mgrTagList.m_wndTagList.GetTabHost(), navGroup);
    EXPECT_EQ(panes.m_mgrOnline.m_wndEventLog.GetTabHost(), panes.m_mgrOnline.m_wndBreakpoints.GetTabHost());
    EXPECT_EQ(panes.m_mgrTagList.m_wndCrossRef.GetTabHost(), panes.m_mgrScrObjsList.m_wndPane.GetTabHost());
    EXPECT_EQ(navGroup->GetTabWnd(navGroup->GetActiveTab()), &panes.m_wndNavigator);
    EXPECT_EQ(m_frame->m_mgr.GetPane(navGroup).dock_direction, wxAUI_DOCK_LEFT);
    // Laid out for real: the navigator's tree takes room in the docked group.
    m_frame->m_mgr.Update();
    wxTheApp->ProcessIdle();
    EXPECT_GT(navGroup->GetSize().GetWidth(), 100);
    EXPECT_GT(panes.m_dlgNavigator.m_tree.GetSize().GetHeight(), 20);

    // Offline: the online panes are hidden, the instruction pane is shown.
    for (auto* pane : panes.m_mgrOnline.Panes())
        EXPECT_FALSE(pane->IsPaneVisible()) << pane->m_strCaption;
    EXPECT_TRUE(panes.m_wndInstructions.IsPaneVisible());
}

TEST_F(PaneWindows, PanesFollowTheEditorKindOfTheActiveChild)
{
    // A screen-only pane (the objects-outside-screen kind).
    CScrObjsListPaneWnd outside;
    // With 1 as the last argument the pane comes up screen-only: kinds 2, colour 6 and its own
    // caption.
    ASSERT_TRUE(outside.Create(m_frame.get(), 1700, 1));
    EXPECT_EQ(outside.m_nEditorKinds, 2);
    EXPECT_EQ(outside.m_nTabColour, 6);
    EXPECT_EQ(outside.m_strCaption, "Objects Outside Screen");
    m_frame->m_mgr.Update();

    EXPECT_EQ(outside.GetActiveEditorKind(), EDITOR_KIND_NONE);
    // With no active child the kind is none, which lies outside kinds 2, so the request to show is
    // ignored.
    outside.ShowPane(true);
    EXPECT_FALSE(outside.IsPaneVisible()) << "no view: the screen-only pane stays hidden";

    OpenChild<CChildFrame>("screen");
    EXPECT_EQ(outside.GetActiveEditorKind(), EDITOR_KIND_SCREEN);
    outside.ShowPane(true);
    EXPECT_TRUE(outside.IsPaneVisible());

    auto* ladder = OpenChild<CChildFrameLad>("ladder");
    EXPECT_EQ(outside.GetActiveEditorKind(), EDITOR_KIND_LADDER);
    // IsShownForActiveView answers false for the ladder kind, and forcing the pane to show is
    // refused as well.
    outside.ShowPane(outside.IsShownForActiveView());
    EXPECT_FALSE(outside.IsPaneVisible()) << "activating a ladder view hides it";
    outside.ShowPane(true);
    EXPECT_FALSE(outside.IsPaneVisible()) << "and refuses to show it";

    // Close and an idle pass destroy the ladder child, which leaves the screen child active again.
    ladder->Close();
    wxTheApp->ProcessIdle();
    EXPECT_EQ(outside.GetActiveEditorKind(), EDITOR_KIND_SCREEN);
    outside.ShowPane(true);
    EXPECT_TRUE(outside.IsPaneVisible()) << "a screen view lets it show again";
}

TEST_F(PaneWindows, OnlinePanesShowOnlyOnlineWithTheDefaultTabOfTheMode)
{
    CMainFramePanes& panes = CreateAndDockPanes();
    COnlinePaneWndMgr& online = panes.m_mgrOnline;

    EXPECT_EQ(online.m_wndBreakpoints.m_bDefaultTab, 1);
    // After creation and docking only Breakpoints holds the default flag.
    EXPECT_EQ(online.m_wndLocalTags.m_bDefaultTab, 0) << "a refresh leaves exactly one default tab";

    g_onlineMode = 1;  // monitor
    // In monitor mode the default flag moves to Local Tags.
    online.RefreshPanes(true);
    EXPECT_EQ(online.m_wndLocalTags.m_bDefaultTab, 1);
    EXPECT_EQ(online.m_wndBreakpoints.m_bDefaultTab, 0);
    for (auto* pane : online.Panes()) {
        // Breakpoints belong to debug mode; IO Tags need a project with IO modules.
        const bool shown = pane != &online.m_wndBreakpoints && pane != &online.m_wndIoTags;
        EXPECT_EQ(pane->IsPaneVisible(), shown) << pane->m_strCaption;
    }
    CQvTabbedPane* group = online.m_wndBreakpoints.GetTabHost();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(m_frame->m_mgr.GetPane(group).IsShown());
    // Resetting with -1 remembers each kind's default tab, which is Local Tags here.
    group->ResetRememberedTabs(-1);
    EXPECT_EQ(group->RememberedTab(EDITOR_KIND_NONE), group->FindTab(&online.m_wndLocalTags));

    // The instruction pane leaves while online.
    panes.OnEditorKindChanged();
    // Online, the instruction pane is hidden once the editor kind is handled again.
    EXPECT_FALSE(panes.m_wndInstructions.IsPaneVisible());

    g_onlineMode = 2;  // debug
    online.RefreshPanes(true);
    EXPECT_EQ(online.m_wndBreakpoints.m_bDefaultTab, 1);
    EXPECT_EQ(online.m_wndLocalTags.m_bDefaultTab, 0);
    EXPECT_TRUE(online.m_wndBreakpoints.IsPaneVisible());
    EXPECT_FALSE(online.m_wndIoTags.IsPaneVisible());

    g_onlineMode = 0;
    // Going offline takes effect here through OnEditorKindChanged, not RefreshPanes. It hides
    // every online pane and their group.
    panes.OnEditorKindChanged();
    for (auto* pane : online.Panes())
        EXPECT_FALSE(pane->IsPaneVisible()) << pane->m_strCaption;
    EXPECT_FALSE(m_frame->m_mgr.GetPane(group).IsShown()) << "the group hides with its last tab";
    EXPECT_TRUE(panes.m_wndInstructions.IsPaneVisible());
}

TEST_F(PaneWindows, InstructionPaneShowsTheCatalogueOfTheView)
{
    COperatorPaneWnd& pane = m_frame->m_panes.m_wndInstructions;
    ASSERT_TRUE(pane.CreatePane(m_frame.get()));
    // CreatePane fixes these ids: the IO list gets 500 and the filter box 8026, and the
    // alphabetical button 8025 is one of two tools.
    EXPECT_EQ(pane.m_wndTaskPaneIo.GetId(), 500);
    EXPECT_EQ(pane.m_wndTaskPanePlc.m_nTaskPaneIndex, 1);
    EXPECT_EQ(pane.m_editDescription.GetId(), 8026);
    EXPECT_EQ(pane.m_wndToolBar.GetToolsCount(), 2U);
    EXPECT_EQ(pane.m_wndToolBar.GetToolTipOf(8025), "Alphabetical");
    const wxAuiPaneInfo& info = m_frame->m_mgr.GetPane(&pane);
    EXPECT_TRUE(info.IsLeftDockable() && info.IsRightDockable());
    EXPECT_FALSE(info.IsTopDockable() || info.IsBottomDockable());

    auto* io = OpenChild<CChildFrame>("io");
    // The view info makes the child an IO layout editor, and ShowPaneNow applies it at once.
    io->SetActiveViewInfo({EDITOR_KIND_IO_LAYOUT, kCmdIoLayout, "io", false});
    pane.ShowPaneNow(true);
    EXPECT_EQ(pane.m_nShownTaskPane, 0);
    EXPECT_EQ(pane.m_strCaption, "IO Modules");
    EXPECT_TRUE(pane.m_wndTaskPaneIo.IsShown());
    EXPECT_FALSE(pane.m_wndTaskPanePlc.IsShown());

    // The description is set on the PLC list before that list is shown. It is copied into the box
    // when the ladder view brings the list forward, and m_bUpdatingText is 0 again afterwards.
    pane.m_wndTaskPanePlc.m_strDescription = "Ladder instructions";
    OpenChild<CChildFrameLad>("ladder");
    pane.ShowPaneNow(true);
    EXPECT_EQ(pane.m_nShownTaskPane, 1);
    EXPECT_EQ(pane.m_strCaption, "PLC Instructions");
    EXPECT_TRUE(pane.m_wndTaskPanePlc.IsShown());
    EXPECT_EQ(pane.m_editDescription.GetValue(), "Ladder instructions");
    EXPECT_EQ(pane.m_bUpdatingText, 0);
}

TEST_F(PaneWindows, LayoutResetActivatesTheDefaultTabForEveryKind)
{
    CMainFramePanes& panes = CreateAndDockPanes();
    CQvTabbedPane* group = panes.m_wndNavigator.GetTabHost();
    ASSERT_NE(group, nullptr);
    const int navigator = group->FindTab(&panes.m_wndNavigator);
    const int recent = group->FindTab(&panes.m_mgrFuncTree.RecentPane());

    // Recent belongs to every kind, so remembering it writes it for every kind, the screen kind
    // included.
    group->SetActiveTab(recent);
    group->RememberTab(recent);
    EXPECT_EQ(group->RememberedTab(EDITOR_KIND_SCREEN), recent);

    // kResetTabs puts each kind back on its group's default tab, the navigator, and
    // kSelectRemembered then makes that tab active.
    CQvTabbedPane::SelectTabsForActiveView(CQvTabbedPane::kResetTabs | CQvTabbedPane::kSelectRemembered);
    for (int kind = 0; kind < kEditorKindCount; ++kind)
        EXPECT_EQ(group->RememberedTab(kind), navigator) << kind;
    EXPECT_EQ(group->GetActiveTab(), navigator);

    // A reset hides every group; docking shows the navigator's again.
    for (CQvTabbedPane* tabbed : CQvTabbedPane::AllTabbedPanes())
        m_frame->m_mgr.GetPane(tabbed).Hide();
    EXPECT_FALSE(panes.m_wndNavigator.IsPaneVisible());
    // DockPanes shows the navigator's group again through the same tabbed pane objects, so
    // AllTabbedPanes keeps its count of three.
    panes.DockPanes(true);
    EXPECT_TRUE(panes.m_wndNavigator.IsPaneVisible());
    EXPECT_TRUE(m_frame->m_mgr.GetPane(group).IsShown());
    EXPECT_EQ(CQvTabbedPane::AllTabbedPanes().size(), 3U) << "docking again forms no new groups";
}

TEST_F(PaneWindows, TabbedPaneReselectsTheTabRememberedPerKind)
{
    CMainFramePanes& panes = CreateAndDockPanes();
    CQvTabbedPane* group = panes.m_wndNavigator.GetTabHost();
    ASSERT_NE(group, nullptr);
    const int navigator = group->FindTab(&panes.m_wndNavigator);
    const int tags = group->FindTab(&panes.m_mgrTagList.m_wndTagList);
    const int recent = group->FindTab(&panes.m_mgrFuncTree.RecentPane());
    // The other indexes are compared against the navigator at 0.
    ASSERT_EQ(navigator, 0);

    auto* screen = OpenChild<CChildFrame>("screen");
    auto* ladder = OpenChild<CChildFrameLad>("ladder");
    // Ladder is active now, and the navigator is the tab for every kind until the user picks
    // another.
    panes.OnEditorKindChanged();
    EXPECT_EQ(group->GetActiveTab(), navigator);

    // The user picks the tag list (a screen and ladder pane) in the ladder view.
    ASSERT_TRUE(group->IsTabVisible(tags));
    // Selecting the notebook page is all it takes. The group records the choice for the active
    // ladder kind only, because the tag list's kinds are screen and ladder, and the screen kind
    // stays on the navigator.
    group->GetNotebook()->SetSelection(static_cast<size_t>(tags));
    EXPECT_EQ(group->RememberedTab(EDITOR_KIND_LADDER), tags);
    EXPECT_EQ(group->RememberedTab(EDITOR_KIND_SCREEN), navigator);

    screen->Activate();
    // OnEditorKindChanged after each activation makes the group select the tab remembered for the
    // new kind.
    panes.OnEditorKindChanged();
    EXPECT_EQ(group->GetActiveTab(), navigator) << "the screen kind keeps its own tab";
    ladder->Activate();
    panes.OnEditorKindChanged();
    EXPECT_EQ(group->GetActiveTab(), tags) << "the ladder kind returns to its tab";

    // A pane of every kind chosen by the user is remembered for all kinds.
    group->GetNotebook()->SetSelection(static_cast<size_t>(recent));
    for (int kind = 0; kind < kEditorKindCount; ++kind)
        EXPECT_EQ(group->RememberedTab(kind), recent) << kind;
    screen->Activate();
    panes.OnEditorKindChanged();
    EXPECT_EQ(group->GetActiveTab(), recent);
}

TEST_F(PaneWindows, HiddenTabKeepsItsIndexAndAHiddenRememberedTabIsNotActivated)
{
    CMainFramePanes& panes = CreateAndDockPanes();
    CQvTabbedPane* group = panes.m_wndNavigator.GetTabHost();
    CTagListPaneWnd& tagPane = panes.m_mgrTagList.m_wndTagList;
    const int tags = group->FindTab(&tagPane);
    const int recent = group->FindTab(&panes.m_mgrFuncTree.RecentPane());

    OpenChild<CChildFrameLad>("ladder");
    panes.OnEditorKindChanged();
    group->GetNotebook()->SetSelection(static_cast<size_t>(tags));
    ASSERT_EQ(group->RememberedTab(EDITOR_KIND_LADDER), tags);

    // The tag list belongs to screen and ladder views; with no view it leaves.
    m_frame->GetActiveChild()->Close();
    wxTheApp->ProcessIdle();
    panes.OnEditorKindChanged();
    EXPECT_FALSE(group->IsTabVisible(tags));
    // The hidden tab leaves the notebook, so there is one page fewer than the group has tabs, but
    // the group's own indexes do not shift.
    EXPECT_EQ(group->GetNotebook()->GetPageCount(), static_cast<size_t>(group->GetTabsNum() - 1));
    EXPECT_EQ(group->FindTab(&panes.m_mgrFuncTree.RecentPane()), recent) << "indexes stay put";
    // With its tab gone the group falls back to the navigator.
    EXPECT_EQ(group->GetTabWnd(group->GetActiveTab()), &panes.m_wndNavigator);

    // Offline, the online group remembers "Breakpoints", which is not shown:
    // it is not brought forward, and the tabbed panes after it (the
    // navigator's) are still visited.
    CQvTabbedPane* onlineGroup = panes.m_mgrOnline.m_wndBreakpoints.GetTabHost();
    ASSERT_NE(onlineGroup, nullptr);
    // Breakpoints is remembered for the none kind but is hidden offline.
    EXPECT_EQ(onlineGroup->GetTabWnd(onlineGroup->RememberedTab(EDITOR_KIND_NONE)), &panes.m_mgrOnline.m_wndBreakpoints);
    const auto& all = CQvTabbedPane::AllTabbedPanes();
    // This holds the online group ahead of the navigator's in the visiting order. In that order,
    // stopping at a hidden remembered tab would leave the navigator's group unvisited.
    ASSERT_LT(std::find(all.begin(), all.end(), onlineGroup), std::find(all.begin(), all.end(), group));
    CQvTabbedPane* scrGroup = panes.m_mgrScrObjsList.m_wndPane.GetTabHost();
    ASSERT_NE(scrGroup, nullptr);
    group->RememberTab(recent);  // recent belongs to every kind: remembered for all
    // The navigator is made active, so selecting Recent below is an actual change.
    group->SetActiveTab(group->FindTab(&panes.m_wndNavigator));
    CQvTabbedPane::SelectTabsForActiveView(CQvTabbedPane::kSelectRemembered);
    EXPECT_EQ(group->GetActiveTab(), recent);
    // The third group is visited as well and ends on the cross reference tab.
    EXPECT_EQ(scrGroup->GetActiveTab(), scrGroup->FindTab(&panes.m_mgrTagList.m_wndCrossRef));
}

TEST_F(PaneWindows, ChildFramesCarryTheirTabTexts)
{
    // The project name is global; it is cleared at the end so that it cannot reach other tests.
    g_strLastProjectName = "Plant.qvt";
    auto* ladder = OpenChild<CChildFrameLad>("ladder");
    wxAuiMDIClientWindow* client = m_frame->GetClientWindow();
    // Reads a child's tab text from the MDI notebook, where the user sees it.
    const auto pageText = [client](wxWindow* child) {
        return client->GetPageText(static_cast<size_t>(client->GetPageIndex(child))).utf8_string();
    };

    ladder->SetActiveViewInfo({EDITOR_KIND_LADDER, kCmdLadderSubroutine, "Plant.qvt - 3 - Mixer", false});
    // OnUpdateFrameTitle puts the cut text on the tab and remembers the command whose icon goes
    // with it, while the frame title keeps the full text.
    ladder->OnUpdateFrameTitle(true);
    EXPECT_EQ(ladder->m_strTabText, "3");
    EXPECT_EQ(ladder->m_nIconCommand, kCmdLadderSubroutine);
    EXPECT_EQ(pageText(ladder), "3");
    EXPECT_EQ(ladder->GetTitle(), "Plant.qvt - 3 - Mixer");

    ladder->SetActiveViewInfo({EDITOR_KIND_LADDER, kCmdLadderSubroutine, "Plant.qvt - 3 - Mixer", true});
    ladder->OnUpdateFrameTitle(true);
    EXPECT_EQ(pageText(ladder), "3 *");
    // Returns false when neither the text nor the icon would change.
    EXPECT_FALSE(ladder->UpdateTabTextAndIcon()) << "nothing changed since";

    // A command without an icon leaves text and icon as they were.
    ladder->SetActiveViewInfo({EDITOR_KIND_LADDER, 99999, "Plant.qvt - 4 - Other", false});
    // SetUp's provider gives 99999 an invalid bitmap, so the whole update is dropped, including
    // the new title's text "4".
    EXPECT_FALSE(ladder->UpdateTabTextAndIcon());
    EXPECT_EQ(ladder->m_strTabText, "3 *");
    EXPECT_EQ(ladder->m_nIconCommand, kCmdLadderSubroutine);

    // Screen frames keep their title as the tab text.
    auto* screen = OpenChild<CChildFrame>("Screen 1");
    // Screen frames leave m_strTabText empty, and the notebook shows the full title.
    screen->SetActiveViewInfo({EDITOR_KIND_SCREEN, 0, "Plant.qvt - 1 - Home", false});
    screen->OnUpdateFrameTitle(true);
    EXPECT_EQ(screen->m_strTabText, "");
    EXPECT_EQ(pageText(screen), "Plant.qvt - 1 - Home");
    g_strLastProjectName.clear();
}

TEST_F(PaneWindows, LadderChildFrameTakesTheClientOfTheFactory)
{
    wxWindow* made = nullptr;
    // The factory is static. It is cleared right after the first child, so the second child gets
    // the default client, whose parent is that frame.
    CChildFrameLad::SetClientFactory([&made](CChildFrameLad& frame) { return made = new wxPanel(&frame); });
    auto* ladder = OpenChild<CChildFrameLad>("ladder");
    CChildFrameLad::SetClientFactory(nullptr);
    EXPECT_EQ(ladder->GetClient(), made);
    auto* plain = OpenChild<CChildFrameLad>("ladder 2");
    ASSERT_NE(plain->GetClient(), nullptr);
    EXPECT_EQ(plain->GetClient()->GetParent(), plain);
}

TEST_F(PaneWindows, ClosingAChildFrameEmptiesTheScreenObjectList)
{
    CScrObjsListPaneWndMgr& mgr = m_frame->m_panes.m_mgrScrObjsList;
    ASSERT_TRUE(mgr.CreatePane(m_frame.get()));
    int calls = 0;
    // The handler runs once per destroyed child; here it calls EmptyPane, whose effects the checks
    // below look at.
    CQvMDIChildWndEx::SetChildDestroyedHandler([&] {
        ++calls;
        mgr.EmptyPane();
    });
    int view = 0;
    // Update makes view the last view, and a row is pushed directly so that emptying has something
    // to remove.
    mgr.Update(&view);
    mgr.m_wndPane.m_listInstructions.m_arrRows.push_back(&view);
    auto* child = OpenChild<CChildFrame>("screen");
    child->Close();
    wxTheApp->ProcessIdle();
    CQvMDIChildWndEx::SetChildDestroyedHandler(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(mgr.m_wndPane.m_listInstructions.m_arrRows.empty());
    // EmptyPane clears both the rows and the last view.
    EXPECT_EQ(mgr.m_pLastView, nullptr);
}

TEST_F(PaneWindows, PaneDeletesItsOwnChildButNeverTheNavigatorDialog)
{
    bool deleted = false;
    {
        // The pane lives on the stack. Leaving the block runs its destructor, which deletes the
        // child it made and takes the pane out of the manager.
        PaneWithChild pane(deleted);
        ASSERT_TRUE(pane.Create(m_frame.get(), "Event Log", 1564, PANE_ALIGN_BOTTOM, 200, 200));
        ASSERT_NE(pane.m_pChild, nullptr);
        EXPECT_TRUE(pane.m_pChild->IsShown());
        m_frame->m_mgr.Update();
        EXPECT_EQ(pane.m_pChild->GetSize(), pane.GetClientSize()) << "the child covers the client area";
    }
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(m_frame->m_mgr.GetPane("QvPane1564").IsOk()) << "the manager lets go of a destroyed pane";

    CTestDialog dialog;
    {
        // While this pane exists the dialog is its child. When the pane goes, the dialog is
        // reparented to the frame rather than deleted.
        CTestDlgPaneWnd pane;
        ASSERT_TRUE(pane.CreatePane(m_frame.get(), dialog));
        EXPECT_EQ(dialog.GetParent(), &pane);
        EXPECT_NE(dialog.FindWindow(CTestDialog::kIdTree), nullptr);
    }
    ASSERT_TRUE(dialog.GetHandle()) << "the navigator dialog outlives its pane";
    EXPECT_EQ(dialog.GetParent(), m_frame.get());
}

TEST_F(PaneWindows, TabColoursComeFromThePanes)
{
    CMainFramePanes& panes = m_frame->m_panes;
    ASSERT_TRUE(panes.CreatePanes(m_frame.get()));
    // Pane colour n maps to automatic colour n - 1: the navigator's 3 gives 2, the tag list's 4
    // gives 3 and Recent's 7 gives 6, matching TabAutoColourIndex.
    EXPECT_EQ(CQvTabCtrl::TabColourOf(&panes.m_wndNavigator), CQvTabCtrl::AutoColour(2));
    EXPECT_EQ(CQvTabCtrl::TabColourOf(&panes.m_mgrTagList.m_wndTagList), CQvTabCtrl::AutoColour(3));
    EXPECT_EQ(CQvTabCtrl::TabColourOf(&panes.m_mgrFuncTree.RecentPane()), CQvTabCtrl::AutoColour(6));
    // Colour 0 and windows that are not panes give an invalid wxColour.
    EXPECT_FALSE(CQvTabCtrl::TabColourOf(&panes.m_mgrOnline.m_wndBreakpoints).IsOk()) << "colour 0: default";
    EXPECT_FALSE(CQvTabCtrl::TabColourOf(m_frame.get()).IsOk()) << "not a pane";
    EXPECT_NE(CQvTabCtrl::AutoColour(0), CQvTabCtrl::AutoColour(1));
    // The automatic colours wrap at kTabAutoColourCount.
    EXPECT_EQ(CQvTabCtrl::AutoColour(kTabAutoColourCount), CQvTabCtrl::AutoColour(0));
}

TEST_F(PaneWindows, IconComboItemsAreTwentyPixelsHighWhateverTheFont)
{
    CScrObjsListPaneWnd& pane = m_frame->m_panes.m_mgrScrObjsList.m_wndPane;
    ASSERT_TRUE(m_frame->m_panes.m_mgrScrObjsList.CreatePane(m_frame.get()));
    CIconComboBox& combo = pane.m_cmbFilter;
    ASSERT_TRUE(combo.GetHandle()) << "kind 0 creates the icon combo box";
    EXPECT_EQ(combo.GetId(), 1029);
    // AppendCommand returns the new item's index and stores the command with it.
    EXPECT_EQ(combo.AppendCommand("Contact", 33176), 0);
    EXPECT_EQ(combo.GetCommand(0), 33176);
    // Tripling the font leaves the measured height at kItemHeight.
    combo.SetFont(combo.GetFont().Scaled(3.0f));
    EXPECT_EQ(combo.OnMeasureItem(0), CIconComboBox::kItemHeight);
    EXPECT_EQ(CIconComboBox::kItemHeight, 20);

    int asked = 0;
    // Drawing item 0 asks the icon provider for that item's command. The provider is static and is
    // reset right after.
    CIconComboBox::SetIconProvider([&asked](int command) {
        asked = command;
        return wxBitmap(18, 18);
    });
    wxBitmap target(200, 20);
    // The item is drawn into a memory bitmap, so no window has to be painted.
    wxMemoryDC dc(target);
    combo.OnDrawItem(dc, wxRect(0, 0, 200, 20), 0, 0);
    CIconComboBox::SetIconProvider(nullptr);
    EXPECT_EQ(asked, 33176);
}

TEST_F(PaneWindows, DialogToolBarRoutesUpdatesToItsOwner)
{
    wxPanel owner(m_frame.get());
    int asked = 0;
    owner.Bind(wxEVT_UPDATE_UI, [&asked](wxUpdateUIEvent& event) {
        ++asked;
        event.Enable(event.GetId() != 3030);
    });
    static const uint32_t kIds[] = {3045, 0, 3029, 3030};
    // Id 0 becomes a separator. The tips run parallel to the ids, with an empty entry for the
    // separator.
    const std::vector<std::string> tips{"Delete", "", "Enable", "Disable"};
    CQvDlgToolBar bar;
    ASSERT_TRUE(bar.Create(&owner, kIds, 4, &tips, 874, 18));
    EXPECT_EQ(bar.GetToolsCount(), 4U) << "three buttons and a separator";
    EXPECT_EQ(bar.GetToolTipOf(3029), "Enable");
    EXPECT_EQ(bar.GetToolShortHelp(3045), "Delete");
    // An id that is not on the bar has no tip.
    EXPECT_EQ(bar.GetToolTipOf(1), "");
    // Update-UI events for the bar's buttons go to the owner panel, which disables 3030 and
    // enables the rest; asked counts at least the three buttons.
    bar.UpdateWindowUI(wxUPDATE_UI_NONE);
    EXPECT_GE(asked, 3);
    EXPECT_TRUE(bar.GetToolEnabled(3029));
    EXPECT_FALSE(bar.GetToolEnabled(3030));

    CQvDlgToolBar broken;
    // Creating without a parent fails and returns false.
    EXPECT_FALSE(broken.Create(nullptr, kIds, 4, nullptr, 874, 18));
}

TEST_F(PaneWindows, FloatingPanesStillFollowAndGoWithTheFrame)
{
    CMainFramePanes& panes = CreateAndDockPanes();
    CQvTabbedPane* group = panes.m_wndNavigator.GetTabHost();
    // Floating the navigator's group and the instruction pane moves each into its own floating
    // frame.
    m_frame->m_mgr.GetPane(group).Float();
    m_frame->m_mgr.GetPane(&panes.m_wndInstructions).Float();
    m_frame->m_mgr.Update();
    ASSERT_TRUE(m_frame->m_mgr.GetPane(group).IsFloating());

    // Lookups still reach the main frame and its manager, so floating panes keep following the
    // active child's editor kind.
    EXPECT_EQ(FindMainFrameOf(&panes.m_wndNavigator), m_frame.get());
    EXPECT_EQ(panes.m_wndInstructions.GetManager(), &m_frame->m_mgr) << "the owner's manager, not the float's";
    EXPECT_EQ(panes.m_wndNavigator.GetManager(), &m_frame->m_mgr);

    OpenChild<CChildFrame>("screen");
    EXPECT_EQ(panes.m_wndNavigator.GetActiveEditorKind(), EDITOR_KIND_SCREEN);
    panes.m_mgrTagList.m_wndTagList.ShowPane(true);
    EXPECT_TRUE(panes.m_mgrTagList.m_wndTagList.IsPaneVisible());
    m_frame->GetActiveChild()->Close();
    wxTheApp->ProcessIdle();
    // Once the screen child has closed the kind is none: the tag list hides inside its floating
    // group while the navigator stays.
    panes.OnEditorKindChanged();
    EXPECT_FALSE(panes.m_mgrTagList.m_wndTagList.IsPaneVisible());
    EXPECT_TRUE(panes.m_wndNavigator.IsPaneVisible());
}

// Hardware items whose windows are not there go the commands' way (which
// says so) instead of doing nothing.
TEST_F(PaneWindows, NavigatorHardwareItemsWithoutTheirWindowsPostTheirCommands)
{
    CTestDialog navigator;
    ASSERT_TRUE(navigator.Create(m_frame.get()));
    g_strLastProjectName = "proj.prj";
    navigator.RebuildNavigator(true);
    std::vector<int32_t> posted;
    CTestDialog::NavigatorActions actions;
    actions.postCommand = [&posted](int32_t command) { posted.push_back(command); };
    // The action hook is static. Posted commands land in the vector, and the hook is cleared at
    // the end.
    CTestDialog::SetNavigatorActions(actions);
    navigator.OnTreeDoubleClick(navigator.m_arrNodeItems[CTestDialog::NAV_IO_TABLE]);
    navigator.OnTreeDoubleClick(navigator.m_arrNodeItems[CTestDialog::NAV_IO_GRAPHICAL]);
    // The IO table item posts 33440 and the graphical IO item posts kIoGraphicalId, in click
    // order.
    EXPECT_EQ(posted, (std::vector<int32_t>{33440, CTestDialog::kIoGraphicalId}));
    CTestDialog::SetNavigatorActions({});
    g_strLastProjectName.clear();
}
