// The navigator's online status area under Xvfb: the connection, mode and
// PLC status rows in the online-edit state, the green online items, the
// layout of the bottom 73 pixels, and the offline pane without them.

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/settings.h>

#include "app/Globals.h"
#include "app/ui/panes/MainFramePanes.h"
#include "online/OnlineMgr.h"
#include "platform/ui/tests/UiTestShots.h"

namespace {

using plat::ui::testing::PumpUiEvents;

// Each test drives the navigator through this fixture. SetUp installs lambdas that read the
// fixture's members, so a test changes a member and then calls a refresh instead of touching any
// online manager. SetUp saves the two globals it writes and TearDown puts them back.
class NavigatorStatus : public testing::Test {
protected:
    void SetUp() override
    {
        // g_nComMode and g_strLastProjectName are process globals that GoOnlineEdit and SetUp
        // change. TearDown restores them from these copies so later tests start from the same
        // values.
        m_savedComMode = g_nComMode;
        m_savedProjectName = g_strLastProjectName;
        g_strLastProjectName = "Conveyor";
        // The lambdas capture this. TearDown destroys the frame and pumps events before it clears
        // them, so any event handled during destruction still finds a live fixture.
        CQvDockablePane::SetOnlineModeQuery([this] { return m_mode; });
        CTestDialog::NavigatorOnlineQueries queries;
        queries.onlineEdit = [this] { return m_onlineEdit; };
        queries.plcRunning = [this] { return m_running; };
        // Only the one command held in m_disabled reports unavailable. With the default 0, every
        // command with a nonzero id is enabled.
        queries.isCommandEnabled = [this](uint32_t command) { return m_disabled != command; };
        queries.commandText = [this](uint32_t command) {
            // Mode 1 yields the Edit caption and every other mode yields the Monitor one. Any
            // other command gets an empty caption, which leaves the tree item's text as it was
            // (see the Go Online check near the end).
            if (command == ID_MONITOR_MODE)
                return std::string(m_mode == 1 ? "Switch to Edit Mode" : "Switch to Monitor Mode");
            if (command == ID_DEBUG_OUTPUTS)
                return std::string(m_outputs ? "Disable Outputs" : "Enable Outputs");
            return std::string();
        };
        queries.ipAddress = [] { return std::array<uint8_t, 4>{10, 0, 0, 7}; };
        // The toolbar's Monitor Mode button: green while monitoring, else no state picture.
        queries.toolbarIcon = [this](int32_t command) {
            if (command != ID_MONITOR_MODE || m_mode != 1)
                return wxBitmap();
            wxImage image(16, 16);
            image.SetRGB(wxRect(0, 0, 16, 16), 0, 255, 0);
            return wxBitmap(image);
        };
        CTestDialog::SetOnlineQueries(std::move(queries));
        // The frame starts at 320 by 640, so the pane has room for the tree above the 73-pixel
        // status area.
        m_frame = new wxFrame(nullptr, wxID_ANY, "navigator", wxDefaultPosition, wxSize(320, 640));
        m_navigator = new CTestDialog;  // the frame's child: wx deletes it
        ASSERT_TRUE(m_navigator->Create(m_frame));
        m_frame->Show();
        // The tree is built before the first pump, so every test starts with all items present and
        // offline.
        m_navigator->RebuildNavigator(true);
        PumpUiEvents();
    }
    void TearDown() override
    {
        // Destroy defers the deletion to the event loop. Pumping here completes it before the
        // queries are cleared below.
        m_frame->Destroy();
        PumpUiEvents();
        CTestDialog::SetOnlineQueries({});
        CQvDockablePane::SetOnlineModeQuery(nullptr);
        g_nComMode = m_savedComMode;
        g_strLastProjectName = m_savedProjectName;
    }

    // The order matters: the query state changes first, then item texts, then the status area,
    // then a pump so the layout and paint settle. Setting the simulator as the connection makes
    // the Connected To value read "Simulator".
    void GoOnlineEdit(int mode, bool running)
    {
        m_onlineEdit = true;
        g_nComMode = COM_MODE_SIMULATOR;
        m_mode = mode;
        m_running = running;
        // As the main frame's status bar refresh does after a change of online mode.
        m_navigator->UpdateOnlineItemTexts(true);
        m_navigator->RefreshStatusArea();
        PumpUiEvents();
    }
    // Rows past the last shown one read as empty strings, which is how the tests check that a row
    // is absent.
    [[nodiscard]] std::string Cell(long row, int column) const { return m_navigator->m_listStatus.CellText(row, column); }
    [[nodiscard]] wxColour ItemColour(int32_t command) const
    {
        return m_navigator->m_tree.GetItemTextColour(m_navigator->FindItemByData(command));
    }

    wxFrame* m_frame = nullptr;
    CTestDialog* m_navigator = nullptr;
    // The tests map 0 to "ON-LINE", 1 to "ON-LINE MONITOR" and 2 to "ON-LINE DEBUG". Mode 1 also
    // picks the Edit caption and the green toolbar picture.
    int m_mode = 0;
    bool m_running = false;
    bool m_outputs = false;
    uint32_t m_disabled = 0;
    int32_t m_savedComMode = 0;
    bool m_onlineEdit = false;
    std::string m_savedProjectName;
};

// The text colour expected on online items that match the current state: the connection, the mode
// and Go Online.
const wxColour kGreen(57, 181, 74);

TEST_F(NavigatorStatus, OnlineEditMonitorShowsTheThreeRowsUnderTheTreeAndGreenOnlineItems)
{
    GoOnlineEdit(1, true);
    EXPECT_EQ(Cell(0, 0), "Connected To  ");
    EXPECT_EQ(Cell(0, 1), "Simulator");
    EXPECT_EQ(Cell(1, 0), "Mode");
    EXPECT_EQ(Cell(1, 1), "ON-LINE MONITOR");
    EXPECT_EQ(Cell(2, 0), "PLC Status");
    EXPECT_EQ(Cell(2, 1), "PLC STARTED");
    // Only three rows are filled. A fourth row reads empty.
    EXPECT_EQ(Cell(3, 0), "");
    // A running PLC's status value is drawn in steady blue, unlike the stopped value's blink.
    EXPECT_EQ(m_navigator->m_listStatus.OnGetCellTextColor(2, 1), wxColour(0, 0, 255));

    const wxSize client = m_navigator->GetClientSize();
    ASSERT_TRUE(m_navigator->m_listStatus.IsShown());
    EXPECT_FALSE(m_navigator->m_editStatus.IsShown()) << "the rich-edit copy is never shown";
    // The list takes the bottom 73 pixels at full width, and the tree ends 75 pixels above the
    // bottom, leaving a 2-pixel gap. With a client height of 600, the list spans y 527 to 600 and
    // the tree is 525 high.
    EXPECT_EQ(m_navigator->m_listStatus.GetRect(), wxRect(0, client.y - 73, client.x, 73));
    EXPECT_EQ(m_navigator->m_tree.GetRect(), wxRect(0, 0, client.x, client.y - 75));
    // The value column is as wide as the whole client area.
    EXPECT_EQ(m_navigator->m_listStatus.GetColumnWidth(1), client.x);

    EXPECT_EQ(ItemColour(ID_GO_ONLINE), kGreen);
    EXPECT_EQ(ItemColour(ID_MONITOR_MODE), kGreen);
    EXPECT_EQ(ItemColour(ID_SIMULATE), kGreen);
    // In mode 1 the debug item is not green, even though the PLC is running.
    EXPECT_NE(ItemColour(ID_START_DEBUG), kGreen) << "debug is not the mode";
    EXPECT_EQ(ItemColour(ID_START_PLC), *wxBLACK);
    EXPECT_EQ(m_navigator->m_tree.GetItemText(m_navigator->FindItemByData(ID_MONITOR_MODE)), "Switch to Edit Mode");

    // m_strLastStatus keeps the last RTF text composed. Both the hidden rich-edit copy and the
    // rebuild check in OnlyThePlcStatusIsWritten... compare against it.
    const std::string& rtf = m_navigator->m_strLastStatus;
    EXPECT_NE(rtf.find("\\intbl Connected To\\cell Simulator\\cell\\row"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\b\\cf2 PLC STARTED"), std::string::npos) << "bold blue";
    // Scrolling the outputs item into view makes the screenshot show the lower online items.
    m_navigator->m_tree.EnsureVisible(m_navigator->FindItemByData(ID_DEBUG_OUTPUTS));
    PumpUiEvents();
    plat::ui::testing::SaveWindowShot(*m_frame, "navigator-online-monitor");
}

TEST_F(NavigatorStatus, OfflineTheStatusAreaIsHiddenAndTheTreeFillsThePane)
{
    GoOnlineEdit(1, true);
    // Only the online-edit query changes, and the item texts are not updated. A bare
    // RefreshStatusArea must still hide the area and clear the colours.
    m_onlineEdit = false;
    m_navigator->RefreshStatusArea();
    PumpUiEvents();
    EXPECT_FALSE(m_navigator->m_listStatus.IsShown());
    // Offline, the tree takes the whole client rect, including the 75 pixels the status area used.
    EXPECT_EQ(m_navigator->m_tree.GetRect(), wxRect(wxPoint(0, 0), m_navigator->GetClientSize()));
    EXPECT_EQ(m_navigator->m_strLastStatus, "");
    EXPECT_EQ(Cell(0, 1), "");
    EXPECT_EQ(Cell(1, 1), "");
    EXPECT_NE(ItemColour(ID_GO_ONLINE), kGreen) << "green only in the online-edit state";
    EXPECT_NE(ItemColour(ID_SIMULATE), kGreen);
    plat::ui::testing::SaveWindowShot(*m_frame, "navigator-offline");
}

TEST_F(NavigatorStatus, ModeZeroLeavesThePlcStatusRowOut)
{
    // Mode 0 shows only the connection and mode rows, and Monitor Mode loses its green.
    GoOnlineEdit(0, true);
    EXPECT_EQ(Cell(1, 1), "ON-LINE");
    EXPECT_EQ(Cell(2, 0), "");
    EXPECT_EQ(Cell(2, 1), "");
    EXPECT_EQ(m_navigator->m_strLastStatus.find("PLC Status"), std::string::npos);
    EXPECT_TRUE(m_navigator->m_listStatus.IsShown()) << "still the online-edit state";
    EXPECT_EQ(ItemColour(ID_GO_ONLINE), kGreen);
    EXPECT_NE(ItemColour(ID_MONITOR_MODE), kGreen);
}

TEST_F(NavigatorStatus, AStoppedPlcBlinksRedAndWhiteAndDebugIsNamed)
{
    GoOnlineEdit(2, false);
    EXPECT_EQ(Cell(1, 1), "ON-LINE DEBUG");
    EXPECT_EQ(Cell(2, 1), "PLC STOPPED");
    EXPECT_NE(m_navigator->m_strLastStatus.find("\\b\\cf1 PLC STOPPED"), std::string::npos) << "bold red";
    EXPECT_EQ(ItemColour(ID_START_DEBUG), kGreen);
    auto& list = m_navigator->m_listStatus;
    // Each call to OnGetCellTextColor flips the blink phase for the stopped value. Two calls in a
    // row must therefore return the two colours, white and red, in either order.
    const wxColour first = list.OnGetCellTextColor(2, 1);
    const wxColour second = list.OnGetCellTextColor(2, 1);
    EXPECT_NE(first, second);
    EXPECT_TRUE((first == *wxWHITE && second == wxColour(255, 0, 0)) ||
                (first == wxColour(255, 0, 0) && second == *wxWHITE));
    EXPECT_NE(list.OnGetCellTextColor(1, 1), wxColour(255, 0, 0)) << "only the PLC status value blinks";
    // Two refreshes: the stopped value blinks, one picture of each phase.
    plat::ui::testing::SaveWindowShot(*m_frame, "navigator-online-debug-stopped-a");
    m_navigator->RefreshStatusArea();
    PumpUiEvents();
    plat::ui::testing::SaveWindowShot(*m_frame, "navigator-online-debug-stopped-b");
}

TEST_F(NavigatorStatus, OnlyThePlcStatusIsWrittenWhileTheStatusTextStaysTheSame)
{
    GoOnlineEdit(1, true);
    // Both cells are overwritten behind the list's back to see which ones RefreshStatusArea
    // rewrites.
    m_navigator->m_listStatus.SetCellText(0, 1, "stale");
    m_navigator->m_listStatus.SetCellText(2, 1, "stale");
    m_navigator->RefreshStatusArea();
    // The composed text equals m_strLastStatus, so the rows are not rebuilt.
    EXPECT_EQ(Cell(0, 1), "stale") << "an unchanged status text rebuilds nothing";
    EXPECT_EQ(Cell(2, 1), "PLC STARTED") << "the PLC status is written on every refresh";
    // Stopping the PLC changes the composed text, so the next refresh rebuilds every row.
    m_running = false;
    m_navigator->RefreshStatusArea();
    EXPECT_EQ(Cell(0, 1), "Simulator") << "a new status text rebuilds the rows";
    EXPECT_EQ(Cell(2, 1), "PLC STOPPED");
}

TEST_F(NavigatorStatus, EthernetShowsTheConfiguredAddress)
{
    GoOnlineEdit(1, true);
    // The connection global changes after going online, and only the status area is refreshed.
    // That is enough to replace the simulator name with the configured address.
    g_nComMode = COM_MODE_ETHERNET;
    m_navigator->RefreshStatusArea();
    EXPECT_EQ(Cell(0, 1), "10.0.0.7");
    EXPECT_NE(ItemColour(ID_SIMULATE), kGreen) << "the simulator is not the selected connection";
}

TEST_F(NavigatorStatus, StatusTextJoinsModeLinesAndKeepsValuesLiteral)
{
    // In C++ the first argument is COM{1} followed by one backslash. Braces and the backslash each
    // get a backslash in the RTF, giving COM\{1\}\\. The "<br>" in the mode becomes a space.
    const std::string text = CTestDialog::ComposeStatusText("COM{1}\\", "ON-LINE<br>MONITOR", "PLC STARTED", true);
    EXPECT_NE(text.find("\\cell COM\\{1\\}\\\\\\cell"), std::string::npos) << text;
    EXPECT_NE(text.find("\\cell ON-LINE MONITOR\\cell"), std::string::npos) << text;
    // rfind with position 0 only matches at the start, so this checks that the text begins with
    // the RTF header.
    EXPECT_EQ(text.rfind("{\\rtf1", 0), 0u);
    // These are the RTF right edges of the label and value columns.
    EXPECT_NE(text.find("\\cellx1300"), std::string::npos);
    EXPECT_NE(text.find("\\cellx3200"), std::string::npos);
    EXPECT_NE(text.find("Segoe UI"), std::string::npos);
    // With the last argument false and no PLC text, no PLC Status row is written.
    EXPECT_EQ(CTestDialog::ComposeStatusText("x", "ON-LINE", "", false).find("PLC Status"), std::string::npos);
}

TEST_F(NavigatorStatus, OnlineItemTextsFollowTheOnlineManagersCaptions)
{
    m_outputs = true;
    m_mode = 1;
    // Passing false updates only the outputs item from its caption. The Monitor Mode item keeps
    // its tree text until true is passed.
    m_navigator->UpdateOnlineItemTexts(false);
    CTestDialog& nav = *m_navigator;
    EXPECT_EQ(nav.m_tree.GetItemText(nav.FindItemByData(ID_DEBUG_OUTPUTS)), "Disable Outputs");
    EXPECT_EQ(nav.m_tree.GetItemText(nav.FindItemByData(ID_MONITOR_MODE)), "Monitor Mode") << "only Enable Outputs";
    nav.UpdateOnlineItemTexts(true);
    EXPECT_EQ(nav.m_tree.GetItemText(nav.FindItemByData(ID_MONITOR_MODE)), "Switch to Edit Mode");
    // Go Online gets an empty caption, so it keeps its built text, trailing space included.
    EXPECT_EQ(nav.m_tree.GetItemText(nav.FindItemByData(ID_GO_ONLINE)), "Go Online ") << "no caption: unchanged";
}

TEST_F(NavigatorStatus, AnUnavailableCommandIsGreyUnlessItIsActive)
{
    // A disabled command that is not active for the state is drawn in the system's grey text
    // colour.
    m_disabled = ID_START_PLC;
    GoOnlineEdit(1, true);
    EXPECT_EQ(ItemColour(ID_START_PLC), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
    // Go Online is active online, so its green wins over being disabled. Start PLC is enabled
    // again and returns to black.
    m_disabled = ID_GO_ONLINE;
    m_navigator->RefreshStatusArea();
    EXPECT_EQ(ItemColour(ID_GO_ONLINE), kGreen) << "green replaces grey";
    EXPECT_EQ(ItemColour(ID_START_PLC), *wxBLACK);
}

TEST_F(NavigatorStatus, OnlineItemsTakeTheCurrentToolbarImage)
{
    // The command's own icon: red.
    COpTaskPane::SetIconProvider([](int) {
        wxImage image(16, 16);
        image.SetRGB(wxRect(0, 0, 16, 16), 255, 0, 0);
        return wxBitmap(image);
    });
    // Rebuilding after the provider is set makes the tree items take the red command icons.
    m_navigator->RebuildNavigator(true);
    const auto centreGreen = [this] {
        const int index = m_navigator->m_tree.GetItemImage(m_navigator->FindItemByData(ID_MONITOR_MODE));
        // Pixel (9, 9) is sampled: 0 green means the red command icon, 255 means the green
        // monitoring picture from toolbarIcon.
        return m_navigator->m_pImageList->GetBitmap(index).ConvertToImage().GetGreen(9, 9);
    };
    const int images = m_navigator->m_pImageList->GetImageCount();
    EXPECT_EQ(centreGreen(), 0);
    GoOnlineEdit(1, true);
    EXPECT_EQ(centreGreen(), 255) << "the toolbar button's monitoring picture";
    m_navigator->RefreshStatusArea();
    // A refresh swaps the item's picture in place, so the image list keeps the count it had before
    // going online.
    EXPECT_EQ(m_navigator->m_pImageList->GetImageCount(), images) << "images are replaced, never piled up";
    COpTaskPane::SetIconProvider(nullptr);
}

TEST_F(NavigatorStatus, TheFixedImagesWithoutAPictureAreClear)
{
    // The project's root item takes fixed image 7, which no toolbar draws.
    const int index = m_navigator->m_tree.GetItemImage(m_navigator->m_tree.GetRootItem());
    // The root item uses fixed slot 7.
    ASSERT_EQ(index, 7);
    const wxImage image = m_navigator->m_pImageList->GetBitmap(index).ConvertToImage();
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetAlpha(9, 9), wxIMAGE_ALPHA_TRANSPARENT);
    // Two sample points, the centre and (0, 17), are both fully transparent.
    EXPECT_EQ(image.GetAlpha(0, 17), wxIMAGE_ALPHA_TRANSPARENT);
}

TEST_F(NavigatorStatus, EscapeIsSwallowed)
{
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    // True means the pane consumed the key, so Escape does not reach the frame. Any other key
    // returns false and passes on.
    EXPECT_TRUE(m_navigator->PreTranslateMessage(escape));
    wxKeyEvent other(wxEVT_CHAR_HOOK);
    other.m_keyCode = 'A';
    EXPECT_FALSE(m_navigator->PreTranslateMessage(other));
}

}  // namespace
