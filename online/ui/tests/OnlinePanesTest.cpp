// The online panes: the event log's parsing and file, and the tag lists fed
// by the program's online manager while it monitors the simulator.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include "app/CommandImage.h"
#include "app/ProjectFiles.h"
#include "app/ui/panes/MainFramePanes.h"
#include "app/ui/panes/QvDlgToolBar.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/ui/RulerSplitter.h"
#include "ladder/model/LadderServices.h"
#include "online/OnlineMgr.h"
#include "online/tests/OnlineTestFixture.h"
#include "online/ui/OnlinePanes.h"
#include "online/ui/tests/UiEventually.h"
#include "online/ui/OnlineUi.h"
#include "outside/comm/SerialComm.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

using namespace std::chrono_literals;

TEST(OnlineEventLogTest, RepliesBecomeRowsAndSavedLogsAppend)
{
    // No bytes give no rows.
    EXPECT_TRUE(ParseEventLog({}).empty());
    EXPECT_TRUE(ParseEventLog({1, 2, 3, 4, 5, 6, 'A'}).empty()) << "shorter than 8 bytes";
    // Each record is hour, minute, second, then three date bytes, then a zero-ended description,
    // so the two records here are 12 and 11 bytes long.
    const std::vector<uint8_t> reply = {9, 5, 7, 24, 12, 31, 'P', 'o', 'w', 'e', 'r', 0,
                                        23, 59, 0, 1, 2, 3, 'S', 't', 'o', 'p', 0};
    const std::vector<OnlineEventRow> rows = ParseEventLog(reply);
    ASSERT_EQ(rows.size(), 2u);
    // Rows are numbered from 1, and the date bytes are written in the order they arrive: 24, 12,
    // 31 give "24/12/31".
    EXPECT_EQ(rows[0], (OnlineEventRow{"1", "09:05:07", "24/12/31", "Power"}));
    EXPECT_EQ(rows[1], (OnlineEventRow{"2", "23:59:00", "01/02/03", "Stop"}));

    const std::filesystem::path path = std::filesystem::temp_directory_path() / "online_panes_event.log";
    // Removed first so the first append creates the file and writes its header.
    std::filesystem::remove(path);
    ASSERT_TRUE(AppendEventLogFile(path.string(), rows));
    ASSERT_TRUE(AppendEventLogFile(path.string(), {rows[1]}));
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header and a blank line are written only for a new file; each later append begins with
    // two line breaks and has no header.
    EXPECT_EQ(text, "#  \tTime    \tDate    \tDescription\n\n"
                    "1\t09:05:07\t24/12/31\tPower\n2\t23:59:00\t01/02/03\tStop\n"
                    "\n\n2\t23:59:00\t01/02/03\tStop\n");
    std::filesystem::remove(path);
}

class OnlinePanesTest : public OnlineTest {
protected:
    void SetUp() override
    {
        OnlineTest::SetUp();
        // The same long timer preset as the dialog tests, so the accumulator keeps rising during a
        // test.
        m_timerPreset = 200;
        SetAddress(*AddTag(5, "SETPOINT", "R20", TAG_IO_PLC1, UNSIGNED_INT_16), PLC_MEMORY_R, 20);
        DownloadAndStart();
        m_frame = new wxFrame(nullptr, wxID_ANY, "online panes", wxDefaultPosition, wxSize(900, 600));
        COnlineUiHost host;
        host.frame = m_frame;
        // Counts each refresh the manager asks for, so a test can see that monitoring drove the
        // frame.
        host.refreshOnlineState = [this] { ++m_refreshes; };
        AddOnlineManagerUiHooks(host);
        // A longer timeout on the manager's own connection, used by every poll in these tests.
        OnlineManager().Comm().SerialComm().SetTimeoutOverride(3000);
        m_panes = std::make_unique<COnlinePaneWndMgr>();
        ASSERT_TRUE(m_panes->CreatePanes(m_frame, 5000));
    }
    void TearDown() override
    {
        // The hooks go first so nothing the manager does while it is being reset reaches the frame
        // that is about to be destroyed.
        RemoveOnlineManagerUiHooks();
        COnlineMgr& manager = OnlineManager();
        manager.SetViewMode(0);
        manager.CloseSession();
        manager.SetServices({});
        SetOnlineQuery({});
        CQvDockablePane::SetOnlineModeQuery({});
        m_panes.reset();  // the pane objects are not the frame's to delete
        m_frame->Destroy();
        // Destroy on a frame takes effect when events are processed, so they are pumped before the
        // base fixture tears down.
        plat::ui::testing::PumpUiEvents();
        OnlineTest::TearDown();
    }
    // Rows without a tag are skipped; -1 means the tag is not in the list.
    static long RowOf(COnlineTagListCtrl& list, const std::string& name)
    {
        for (long row = 0; row < list.GetItemCount(); ++row)
            if (list.TagOfRow(row) != nullptr && list.TagOfRow(row)->m_strName == name)
                return row;
        return -1;
    }
    static std::string ValueOf(COnlineTagListCtrl& list, const std::string& name)
    {
        const long row = RowOf(list, name);
        // An absent tag gives an empty string, which callers treat as no value yet.
        return row < 0 ? std::string() : list.GetCellText(list.TagOfRow(row)->m_nTagId, row, 4, 1);
    }

    wxFrame* m_frame = nullptr;
    std::unique_ptr<COnlinePaneWndMgr> m_panes;
    int m_refreshes = 0;
};

TEST_F(OnlinePanesTest, MonitoredTagsShowLiveValuesAndMoveWriteAndClear)
{
    COnlinePaneContent& content = OnlinePaneContent();
    ASSERT_NE(content.monitoredTags, nullptr);
    ASSERT_NE(content.allTags, nullptr);
    ASSERT_NE(content.eventLog, nullptr);
    COnlineMgr& manager = OnlineManager();
    CTagDialogUtilities access;
    // DELAY is put in the monitored list before monitoring starts, so it is not in the list of all
    // tags.
    manager.SetMonitoredListTag(*access.GetTagByName("DELAY", false), true);
    manager.SetViewMode(2);
    // START on, so DELAY's timer runs and its value rises.
    const uint8_t start[] = {PLC_MEMORY_S, 0, 1, 0, 1};
    ASSERT_TRUE(Connect()->WriteTagValues(start));
    manager.OnCommand(ID_MONITOR_MODE);
    ASSERT_EQ(manager.GetMode(), 1);

    COnlineTagListCtrl& monitored = *content.monitoredTags->m_pTagList;
    COnlineTagListCtrl& unmonitored = *content.allTags->m_pList;
    ASSERT_EQ(monitored.GetItemCount(), 1);
    EXPECT_EQ(RowOf(unmonitored, "DELAY"), -1);
    ASSERT_GE(RowOf(unmonitored, "SETPOINT"), 0);
    int first = -1;
    ASSERT_TRUE(UiEventually([&] {
        const std::string value = ValueOf(monitored, "DELAY");
        first = value.empty() ? -1 : std::stoi(value);
        return first > 0;
    })) << "the poll's values reach the pane";
    EXPECT_TRUE(UiEventually([&] { return std::stoi(ValueOf(monitored, "DELAY")) > first; }));
    // The polls asked the frame for at least one refresh through the hook set up in SetUp.
    EXPECT_GT(m_refreshes, 0);

    // "Add Selected Tag(s) to Monitored List", then a value typed into its row.
    unmonitored.SetItemSelected(RowOf(unmonitored, "SETPOINT"), true, false);
    // Moves the selected row from the list of all tags to the monitored list.
    unmonitored.OnListCommand(COnlineTagListCtrl::ID_MOVE_SELECTED);
    EXPECT_EQ(RowOf(unmonitored, "SETPOINT"), -1);
    const long row = RowOf(monitored, "SETPOINT");
    ASSERT_GE(row, 0);
    // Blanks around the number are accepted; the value read back is 77.
    EXPECT_TRUE(monitored.ApplyCellText(row, COnlineTagListCtrl::kColValue, " 77 "));
    EXPECT_TRUE(UiEventually([&] { return ValueOf(monitored, "SETPOINT") == "77"; }));

    // The hexadecimal format of the list.
    monitored.OnListCommand(COnlineTagListCtrl::ID_FORMAT_HEX);
    EXPECT_EQ(content.monitoredTags->m_pFormat->GetSelection(), 1);
    EXPECT_EQ(ValueOf(monitored, "SETPOINT"), "4D");

    EXPECT_TRUE(content.eventLog->ReadEventLog(false));
    ASSERT_NE(content.breakpoints->m_pToolBar, nullptr);
    EXPECT_EQ(content.breakpoints->m_pToolBar->GetToolTipOf(ID_BP_DELETE_SELECTED), "Delete Selected Break Point(s)");
    // The breakpoint pane's toolbar is built although breakpoints are not used in this test.
    EXPECT_EQ(content.breakpoints->m_pToolBar->GetToolsCount(), 11u);

    manager.OnCommand(ID_MONITOR_MODE);
    EXPECT_EQ(manager.GetMode(), 0);
    // Leaving monitor mode empties the local tags list.
    EXPECT_EQ(content.localTags->m_pTagList->GetItemCount(), 0);
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(OnlinePanesTest, TheBreakpointListShowsEnabledHitCounterAndTheHaltRowAndOffersItsMenu)
{
    COnlinePaneContent& content = OnlinePaneContent();
    ASSERT_NE(content.breakpoints, nullptr);
    ASSERT_NE(content.breakpoints->m_pBreakpoints, nullptr);
    wxListCtrl& list = *content.breakpoints->m_pBreakpoints;
    // Seven columns, and "Enabled" is column 5, which the checks below read.
    const std::vector<std::string> headers = {"#", "Network", "Rung", "Row", "Column", "Enabled", "Hit Counter"};
    ASSERT_EQ(list.GetColumnCount(), static_cast<int>(headers.size()));
    for (size_t c = 0; c < headers.size(); ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        ASSERT_TRUE(list.GetColumn(static_cast<int>(c), column));
        EXPECT_EQ(column.GetText().ToStdString(), headers[c]);
    }

    COnlineMgr& manager = OnlineManager();
    manager.SetViewMode(2);
    // The debug command brings the manager to mode 2, needed before breakpoints are set.
    manager.OnCommand(ID_START_DEBUG);
    ASSERT_EQ(manager.GetMode(), 2);
    BreakPointRecord location;
    location.network = 1;
    location.rung = 2;
    location.row = 1;
    location.column = 1;
    // "Add Break Point" from an element's context menu in the ladder view.
    CLadderModelServices ladder;
    AddOnlineManagerLadderHooks(ladder);
    ASSERT_TRUE(ladder.onlineMenuItems && ladder.onlineMenuCommand);
    using Items = std::vector<std::pair<uint32_t, std::string>>;
    // A separator entry and then "Add Break Point" while the element has no breakpoint.
    EXPECT_EQ(ladder.onlineMenuItems(1, 2, 1, 1, 3), (Items{{0, ""}, {ID_BP_TOGGLE, "Add Break Point"}}));
    EXPECT_EQ(ladder.onlineMenuItems(1, 2, 1, 0, 0), Items{}) << "no element at column 0";
    // Toggling at network 1, rung 2, row 1, column 1 adds the breakpoint that location describes.
    ladder.onlineMenuCommand(ID_BP_TOGGLE, 1, 2, 1, 1);
    ASSERT_EQ(manager.Breakpoints().size(), 1u);
    EXPECT_TRUE(manager.Breakpoints()[0].SameLocation(location));
    // Once a breakpoint is there, the same element offers disable, reset and remove instead.
    EXPECT_EQ(ladder.onlineMenuItems(1, 2, 1, 1, 0), (Items{{ID_BP_DISABLE, "Disable Break Point"},
                                                           {ID_BP_RESET_COUNTER, "Reset Break Point Counter"},
                                                           {ID_BP_REMOVE, "Remove Break Point"}}));
    content.breakpoints->RefreshBreakpoints();
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 5).ToStdString(), "Yes");
    EXPECT_NE(list.GetItemTextColour(0), *wxRED) << "not halted yet";
    manager.DebugCommand(ID_BP_DISABLE, location);
    content.breakpoints->RefreshBreakpoints();
    EXPECT_EQ(list.GetItemText(0, 5).ToStdString(), "No");
    // Enabled again, so the run below can halt on it.
    manager.DebugCommand(ID_BP_ENABLE, location);

    const uint8_t start[] = {PLC_MEMORY_S, 0, 1, 0, 1};
    ASSERT_TRUE(Connect()->WriteTagValues(start));
    manager.OnCommand(ID_DEBUG_RUN);
    ASSERT_TRUE(UiEventually([&] { return manager.HaltPosition().SameLocation(location); }));
    content.breakpoints->RefreshBreakpoints();
    // The row of the breakpoint where the PLC halted is drawn red.
    EXPECT_EQ(list.GetItemTextColour(0), *wxRED) << "the PLC stands at this breakpoint";
    plat::ui::testing::SaveWindowShot(*content.breakpoints, "online_breakpoints");

    // The list's own pop-up menu: the selected row's items, then those of all rows.
    const auto commands = [&] {
        std::vector<uint32_t> ids;
        for (const COnlineMenuItem& item : content.breakpoints->BreakpointMenuItems())
            ids.push_back(item.commandId);
        return ids;
    };
    const std::vector<uint32_t> all = {ID_BP_ENABLE_ALL, ID_BP_DISABLE_ALL, ID_BP_RESET_ALL, ID_BP_DELETE_ALL};
    EXPECT_EQ(commands(), all) << "no row selected";
    list.SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // The selected row's commands come first, with zero entries among them, and the all-rows
    // commands follow.
    std::vector<uint32_t> one = {ID_BP_GO_TO_SELECTED, 0, ID_BP_DISABLE_SELECTED, ID_BP_RESET_SELECTED,
                                 ID_BP_DELETE_SELECTED, 0};
    one.insert(one.end(), all.begin(), all.end());
    EXPECT_EQ(commands(), one);
    content.breakpoints->OnBreakpointCommand(ID_BP_DELETE_SELECTED);
    EXPECT_TRUE(manager.Breakpoints().empty());
    EXPECT_EQ(list.GetItemCount(), 0);
    // With the list empty the pane offers no menu at all.
    EXPECT_TRUE(commands().empty()) << "no rows, no menu";

    // The same debug command leaves debug mode, back to mode 0.
    manager.OnCommand(ID_START_DEBUG);
    EXPECT_EQ(manager.GetMode(), 0);
}

// The rung ruler beside the downloaded main logic, painted while the PLC
// is debugged: each breakpoint's image at its row, the halt arrow where the
// PLC stands, and the hit counter in red under the image.
TEST_F(OnlinePanesTest, TheRungRulerDrawsTheBreakpointMarksOfTheDebuggedPlc)
{
    // The pictures are the main frame's; here each image is a coloured square, and recorded.
    std::vector<std::pair<uint32_t, int32_t>> drawn;
    struct DrawerScope {
        CommandImageDrawer previous;
        ~DrawerScope() { SetCommandImageDrawer(std::move(previous)); }
    } drawerScope{SetCommandImageDrawer([&drawn](plat::Canvas& canvas, int32_t x, int32_t y, uint32_t id) {
        drawn.emplace_back(id, y);
        // Each image id gets its own shade of blue, so the marks can be told apart in the saved
        // shot.
        const uint8_t shade = static_cast<uint8_t>((id - 92015) * 50);
        canvas.FillSolidRect({x, y, x + 18, y + 18}, plat::RGB(shade, shade, 255));
    })};
    auto document = std::make_unique<CLadderDoc>();
    document->m_screen.m_nScreenNumber = SCREEN_MAIN_LOGIC;
    ASSERT_TRUE(document->m_screen.Load(GetProjectFileName(g_strProjectPath, PFK_LADDER), document.get()));
    // The downloaded main logic must have the two rungs the ruler rows below expect.
    ASSERT_EQ(document->m_screen.m_rungs.size(), 2u);
    m_frame->Show();
    auto* splitter = new CRulerSplitterWnd(m_frame, *document);
    // The window goes before its document, however the test ends.
    struct WindowScope {
        wxWindow* window;
        ~WindowScope() { window->Destroy(); }
    } splitterScope{splitter};
    splitter->SetSize(700, 300);
    splitter->ShowRulers(true);
    CRulerView& ruler = *splitter->GetRungRuler();
    ruler.UpdateRuler(0, 0, 0, 0, 0, 840, 2000, 1.0f);
    plat::ui::testing::PumpUiEvents();

    // Rung 1's one row starts at the ruler's top, rung 2's first row one row lower.
    constexpr int32_t kRung1 = 0;
    constexpr int32_t kRung2 = 40;
    // Same width and height as the area DrawRuler is asked to paint.
    plat::ImageCanvas canvas(40, 160);
    const auto paint = [&] {
        drawn.clear();
        ruler.DrawRuler(canvas, {40, 160});
        return drawn;
    };
    // Whether the red pixels under a row's image are those of the counter's digits.
    const auto isRed = [](plat::Color c) {
        return plat::GetRValue(c) > 200 && plat::GetGValue(c) < 120 && plat::GetBValue(c) < 120;
    };
    // Draws the expected digits in red on a white canvas at the same place and compares only which
    // pixels are red, in the 20 rows below the image. Empty digits mean no red may be there.
    const auto counterShows = [&](int32_t top, const std::string& digits) {
        plat::ImageCanvas reference(40, 160);
        reference.FillSolidRect({0, 0, 40, 160}, plat::RGB(255, 255, 255));
        plat::Font font;
        font.face = "Segoe UI";
        font.height = -11;  // 8 points at 96 pixels per inch
        reference.SelectFont(font);
        reference.SetBkMode(plat::BkMode::Transparent);
        reference.SetTextColor(plat::RGB(255, 0, 0));
        if (!digits.empty())
            reference.DrawText(digits, plat::Rect(3, top + 20, 100, top + 70), plat::DT_SINGLELINE | plat::DT_NOPREFIX);
        for (int32_t y = top + 20; y < top + 40; ++y)
            for (int32_t x = 0; x < 40; ++x)
                if (isRed(canvas.GetDevicePixel(x, y)) != isRed(reference.GetDevicePixel(x, y)))
                    return false;
        return true;
    };
    using Marks = std::vector<std::pair<uint32_t, int32_t>>;
    // Asks at 20 pixels below a row's top and joins title and text with ": ", or gives the text
    // alone when there is no title.
    const auto tip = [&ruler](int32_t top) {
        std::string title, text;
        ruler.TipAt({5, top + 20}, title, text);
        return title.empty() ? text : title + ": " + text;
    };

    COnlineMgr& manager = OnlineManager();
    manager.SetViewMode(2);
    EXPECT_EQ(paint(), Marks{}) << "no marks before debug mode";
    manager.OnCommand(ID_START_DEBUG);
    ASSERT_EQ(manager.GetMode(), 2);
    // A double click on a row of the ruler sets its breakpoint; the first
    // rung's is disabled from the rung menu.
    ruler.OnLButtonDblClkAt({5, kRung2 + 20});
    ruler.OnLButtonDblClkAt({5, kRung1 + 20});
    ASSERT_EQ(manager.Breakpoints().size(), 2u);
    LadderModelServices().onlineMenuCommand(ID_BP_DISABLE, SCREEN_MAIN_LOGIC, 1, 1, 1);
    ASSERT_FALSE(manager.Breakpoints()[1].enabled);
    // Each mark is drawn 2 pixels below its row's top; the disabled one has its own image.
    EXPECT_EQ(paint(), (Marks{{ID_MARK_BREAKPOINT_DISABLED, kRung1 + 2}, {ID_MARK_BREAKPOINT, kRung2 + 2}}));
    EXPECT_TRUE(counterShows(kRung1, "0"));
    EXPECT_TRUE(counterShows(kRung2, "0"));
    EXPECT_EQ(tip(kRung1), "BreakPoint: BreakPoint Disabled");
    EXPECT_EQ(tip(kRung2), "BreakPoint: BreakPoint");
    EXPECT_EQ(tip(kRung2 + 40), "") << "a row without a breakpoint";

    const uint8_t start[] = {PLC_MEMORY_S, 0, 1, 0, 1};
    ASSERT_TRUE(Connect()->WriteTagValues(start));
    manager.OnCommand(ID_DEBUG_RUN);
    BreakPointRecord second;
    second.network = SCREEN_MAIN_LOGIC;
    second.rung = 2;
    second.row = 1;
    ASSERT_TRUE(UiEventually([&] { return manager.HaltPosition().SameLocation(second); }));
    // The PLC halted at rung 2, and that breakpoint's hit counter has gone above zero.
    ASSERT_TRUE(UiEventually([&] { return manager.Breakpoints()[0].hitCounter > 0; }));
    EXPECT_EQ(paint(), (Marks{{ID_MARK_BREAKPOINT_DISABLED, kRung1 + 2}, {ID_MARK_BREAKPOINT_HALT, kRung2 + 2}}));
    EXPECT_TRUE(counterShows(kRung2, std::to_string(manager.Breakpoints()[0].hitCounter)));
    // Also proves the counter comparison can fail, so the check above is not empty.
    EXPECT_FALSE(counterShows(kRung2, "0"));
    EXPECT_EQ(tip(kRung2), "BreakPoint: BreakPoint Hit");
    ruler.Refresh();
    plat::ui::testing::PumpUiEvents();
    plat::ui::testing::SaveWindowShot(*splitter, "online_rung_ruler_halted");

    // A step on, the PLC stands at rung 1: with its breakpoint removed the arrow stays alone.
    manager.OnCommand(ID_DEBUG_SINGLE_STEP);
    BreakPointRecord first = second;
    first.rung = 1;
    ASSERT_TRUE(UiEventually([&] { return manager.HaltPosition().SameLocation(first); }));
    // Rung 1's disabled breakpoint now carries the halt, and rung 2's is a plain breakpoint again.
    EXPECT_EQ(paint(), (Marks{{ID_MARK_BREAKPOINT_DISABLED_HALT, kRung1 + 2}, {ID_MARK_BREAKPOINT, kRung2 + 2}}));
    // A second double click on rung 1 removes its breakpoint instead of adding one.
    ruler.OnLButtonDblClkAt({5, kRung1 + 20});
    ASSERT_EQ(manager.Breakpoints().size(), 1u);
    EXPECT_EQ(paint(), (Marks{{ID_MARK_HALT, kRung1 + 2}, {ID_MARK_BREAKPOINT, kRung2 + 2}}));
    EXPECT_TRUE(counterShows(kRung1, "")) << "the arrow alone has no counter";
    EXPECT_EQ(tip(kRung1), "") << "no breakpoint, no tip";

    manager.OnCommand(ID_START_DEBUG);
    EXPECT_EQ(manager.GetMode(), 0);
    // Outside debug mode nothing is drawn, not even the remaining breakpoint.
    EXPECT_EQ(paint(), Marks{});
}

TEST_F(OnlinePanesTest, TheLocalTagsPaneFollowsTheTagsAViewRegisters)
{
    COnlineMgr& manager = OnlineManager();
    manager.SetViewMode(2);
    manager.OnCommand(ID_MONITOR_MODE);
    ASSERT_EQ(manager.GetMode(), 1);
    COnlineTagListCtrl& local = *OnlinePaneContent().localTags->m_pTagList;
    CTagDialogUtilities access;
    const uint32_t delay = access.GetTagByName("DELAY", false)->m_nTagId;
    const uint32_t setpoint = access.GetTagByName("SETPOINT", false)->m_nTagId;

    // As a ladder view does after it painted: the tags of the elements it shows.
    const int view = 0;
    // The manager accepts a view with its visible rectangle; the tags added until
    // EndMonitoredViewChange are that view's local tags.
    ASSERT_TRUE(manager.SetMonitoredView(&view, plat::Rect(0, 100, 200, 0)));
    manager.AddMonitoredTag(delay);
    manager.AddMonitoredTag(setpoint);
    manager.EndMonitoredViewChange();
    EXPECT_TRUE(UiEventually([&] { return local.GetItemCount() == 2; })) << "the registered tags are listed";
    EXPECT_GE(RowOf(local, "DELAY"), 0);
    EXPECT_GE(RowOf(local, "SETPOINT"), 0);

    // Scrolled on: only what is in view now.
    ASSERT_TRUE(manager.SetMonitoredView(&view, plat::Rect(0, 50, 200, -50)));
    manager.AddMonitoredTag(setpoint);
    manager.EndMonitoredViewChange();
    EXPECT_TRUE(UiEventually([&] { return local.GetItemCount() == 1 && RowOf(local, "SETPOINT") == 0; }));

    // No view is refused, and the local list empties.
    EXPECT_FALSE(manager.SetMonitoredView(nullptr, {}));
    EXPECT_TRUE(UiEventually([&] { return local.GetItemCount() == 0; })) << "no view, no local tags";
    manager.OnCommand(ID_MONITOR_MODE);
}

TEST_F(OnlinePanesTest, RemovingTheHooksLeavesNoServiceThatReachesTheFrame)
{
    ASSERT_TRUE(OnlineManager().Services().monitoredViewChanged);
    // Each of the six services that reaches the frame is empty after the hooks are removed.
    RemoveOnlineManagerUiHooks();
    const COnlineMgrServices& services = OnlineManager().Services();
    EXPECT_FALSE(services.postCommand);
    EXPECT_FALSE(services.postMessage);
    EXPECT_FALSE(services.refreshOnlineState);
    EXPECT_FALSE(services.showOnlinePanes);
    EXPECT_FALSE(services.monitoredViewChanged);
    EXPECT_FALSE(services.runOptionsDialog);
}

TEST_F(OnlinePanesTest, ANarrowTagPaneKeepsTheClearForcesButtonWhole)
{
    COnlineTabDlg* pane = OnlinePaneContent().monitoredTags;
    ASSERT_NE(pane, nullptr);
    m_frame->Show();
    // 260 pixels is narrower than the pane's usual width, which tests the layout of its buttons.
    pane->SetSize(260, 300);
    pane->Layout();
    plat::ui::testing::PumpUiEvents();
    auto* button = dynamic_cast<wxButton*>(wxWindow::FindWindowByLabel("Clear All Applied Forces", pane));
    ASSERT_NE(button, nullptr);
    // The button is at least as wide as its best size and ends inside the pane's client area.
    EXPECT_GE(button->GetSize().GetWidth(), button->GetBestSize().GetWidth()) << "the caption is not cut";
    EXPECT_LE(button->GetRect().GetRight(), pane->GetClientSize().GetWidth());
}

}  // namespace
