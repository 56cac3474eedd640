// The editor's dialogs as its commands open them: the compile error list
// after a syntax check, which goes to the element at fault in the ladder
// window; the subroutine dialog of the Add, Rename and Delete commands; the
// Duplicate Tags dialog of the Tag Database's Duplicate button; the Project
// Options sheet of the ladder window's command and context menu; the device
// network sheet of "Device Network..." and "PLC Ethernet Setup..".

#include <gtest/gtest.h>

#include <algorithm>

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "FrameTestFixture.h"
#include "app/Globals.h"
#include "app/project/ProjectComponents.h"
#include "app/project/ProjectLifecycle.h"
#include "app/ui/Commands.h"
#include "app/ui/LadderWindowCommands.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MenuDefinitions.h"
#include "comm/ui/CommJobThread.h"
#include "online/ProjectTransfer.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/editor/LadderTools.h"
#include "ladder/editor/LadderViewRules.h"
#include "ladder/editor/ui/CompileErrDlg.h"
#include "ladder/editor/ui/LadderView.h"
#include "ladder/editor/ui/LadderWindow.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/LadderElementsStrings.h"
#include "ladder/model/CompileErrors.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderServices.h"
#include "ladder/pages/SubroutinePages.h"
#include "plcconfig/LadSystemAttr.h"
#include "app/sheets/ColourPicker.h"
#include "plcconfig/ui/DeviceNetworkSheet.h"
#include "plcconfig/ui/LadOptionsSheet.h"
#include "plcconfig/ui/NetworkMemoryMap.h"
#include "platform/ui/IdControls.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"
#include "tags/ui/CreateTagDlg.h"
#include "tags/ui/TagDatabaseDialog.h"
#include "tags/usage/TagUsageIndex.h"

namespace {

using plat::ui::testing::PumpUiEvents;
using plat::ui::testing::SaveWindowShot;
using plat::ui::testing::WhenModal;

// These ids go through the frame's RouteCommand and QueryCommandState just like the named ID_
// constants. Keeping them as named constants lets the tests share them.
constexpr uint32_t kWiringMainLogic = 33616;
constexpr uint32_t kWiringCheckAllLogic = 33620;
constexpr uint32_t kWiringLastCheckResults = 33733;
constexpr uint32_t kWiringAddSubroutine = 33465;
constexpr uint32_t kWiringRenameSubroutine = 33483;
constexpr uint32_t kWiringDeleteSubroutine = 33484;
constexpr uint32_t kWiringTagDatabase = 32923;

/// Presses a button of a dialog as a click does.
void PressButton(wxWindow& dialog, int id)
{
    // The event carries the button's id and has the child window found under that id as its
    // object, so handlers see what a real click gives them. If no child has the id, FindWindow
    // yields null and the event has no object.
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(dialog.FindWindow(id));
    dialog.GetEventHandler()->ProcessEvent(event);
}

/// Lets the X server map and draw the window, then saves its picture.
void WiringShot(wxWindow& window, const std::string& name)
{
    // Twenty rounds of pumping with 20 ms sleeps give the window about 400 ms of event handling
    // before the picture is taken. A single pump may save a window that is not yet drawn.
    for (int i = 0; i < 20; ++i) {
        PumpUiEvents(2);
        wxMilliSleep(20);
    }
    SaveWindowShot(window, name);
}

// Each test starts with a ladder project and a shown 1100x800 main frame. TearDown undoes this and
// also puts back the compile error dialog runner and clears the stored compile errors, so results
// do not carry into the next test.
class EditorWiringTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        AssumeLadderProject();
        ASSERT_NE(CreateFrame(), nullptr);
        // A fixed size and a shown frame give the view a real client area for LogicalToDevice and
        // for the screenshots.
        m_frame->SetSize(1100, 800);
        m_frame->Show();
    }
    void TearDown() override
    {
        // Puts back whatever runner ShowDialogsModally replaced. In a test that never called it,
        // the value set back is the default-constructed m_previousRunner.
        SetCompileErrDlgRunner(m_previousRunner);
        EndLadderProject();
        ClearCompileErrors();
        CloseFrame();
        FrameTest::TearDown();
    }

    /// The compile error dialogs run modally, as for the user.
    void ShowDialogsModally() { m_previousRunner = SetCompileErrDlgRunner({}); }

    // Callers need an open ladder window, for example after routing kWiringMainLogic. EXPECT_NE
    // reports a missing view, but the dereference below still follows.
    CLadderView& View() const
    {
        CLadderView* view = ActiveLadderView(*m_frame);
        EXPECT_NE(view, nullptr);
        return *view;
    }
    // The screen is the model that holds the rungs and m_compileErrors; the tests compare the
    // dialog's lines against it.
    CLadderScreen& Screen() const { return View().GetDocument().m_screen; }
    void Mouse(wxEventType type, plat::Point logical, bool leftDown)
    {
        // Logical coordinates go through the view's LogicalToDevice, so the event position is in
        // device pixels as a real mouse event's would be. m_leftDown is set by hand because the
        // constructor gives only the event type.
        const plat::Point at = View().LogicalToDevice(logical);
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(at.x, at.y));
        event.m_leftDown = leftDown;
        event.SetEventObject(&View());
        View().GetEventHandler()->ProcessEvent(event);
    }
    /// Picks the element's tool from its frame command and places it in the
    /// cell (page rows and columns from 1).
    void Place(int32_t kind, int32_t row, int32_t column)
    {
        // MapInstructionKindToCommand takes both arguments by reference and fills command, so it
        // works on a copy of kind.
        int32_t command = -1;
        int32_t k = kind;
        ASSERT_TRUE(MapInstructionKindToCommand(command, k));
        ASSERT_TRUE(m_frame->RouteCommand(static_cast<uint32_t>(command)));
        // Cells are 40 logical units square, with the grid starting at x = -420 and y = 1000 and y
        // falling downward; the point is the cell's centre. Example: row 2, column 3 gives x =
        // -420 + 80 + 20 = -320 and y = 1000 - 40 - 20 = 940.
        const plat::Point centre{-420 + 40 * (column - 1) + 20, 1000 - 40 * (row - 1) - 20};
        // Motion, then press, then release at the same point: the sequence a user's click on the
        // cell produces, with the tool picked above.
        Mouse(wxEVT_MOTION, centre, false);
        Mouse(wxEVT_LEFT_DOWN, centre, true);
        Mouse(wxEVT_LEFT_UP, centre, false);
    }
    /// Main logic of two rungs whose second holds a contact without its
    /// tag; the element at fault.
    CDrawObjLad* DrawFaultyMainLogic()
    {
        // The pump lets the main logic window and its view come up before ID_RUNG_INSERT_ABOVE is
        // routed to it.
        EXPECT_TRUE(m_frame->RouteCommand(kWiringMainLogic));
        PumpUiEvents();
        EXPECT_TRUE(m_frame->RouteCommand(ID_RUNG_INSERT_ABOVE));
        const CRung* second = Screen().GetRung(2);
        EXPECT_NE(second, nullptr);
        if (second == nullptr)
            return nullptr;
        // The row is the second rung's first row plus its shown header rows, so the contact lands
        // on that rung's first logic row in column 3. Placed without a tag, it is the error the
        // tests expect on rung 2.
        Place(LAD_KIND_NO_CONTACT, second->m_nFirstRow + second->m_nHeaderRowsShown, 3);
        const auto& elements = View().GetDocument().Elements();
        // Finds the first element of kind LAD_KIND_NO_CONTACT among the document's elements. The
        // screen holds no other element of that kind.
        const auto found = std::find_if(elements.begin(), elements.end(),
                                        [](const CDrawObjLad* e) { return e->m_nKind == LAD_KIND_NO_CONTACT; });
        EXPECT_NE(found, elements.end());
        // Clearing the selection left by the placement lets the tests show that only the double
        // click selects the element at fault.
        View().ClearSelection();
        return found != elements.end() ? *found : nullptr;
    }
    /// Double-clicks the list's line as the user does.
    static void DoubleClickLine(CCompileErrDlg& dialog, int line)
    {
        // The line is selected first, as a real double click selects it before the DCLICK event.
        // SetInt carries the line index the dialog's handler may read.
        dialog.List().SetSelection(line);
        wxCommandEvent event(wxEVT_LISTBOX_DCLICK, CCompileErrDlg::kIdList);
        event.SetEventObject(&dialog.List());
        event.SetInt(line);
        dialog.List().GetEventHandler()->ProcessEvent(event);
    }
    static void PressClose(CCompileErrDlg& dialog) { PressButton(dialog, plat::IDOK); }
    /// The subroutine items of the project navigator.
    [[nodiscard]] std::vector<std::string> NavigatorSubroutines() const
    {
        std::vector<std::string> names;
        wxTreeCtrl& tree = m_frame->Panes().m_dlgNavigator.m_tree;
        // The navigator keeps one tree node per section in m_arrNodeItems. If the subroutine node
        // is not valid, the result is an empty list rather than a walk over a bad parent.
        const wxTreeItemId parent = m_frame->Panes().m_dlgNavigator.m_arrNodeItems[CTestDialog::NAV_SUBROUTINES];
        if (!parent.IsOk())
            return names;
        wxTreeItemIdValue cookie;
        // The cookie carries the iteration state from GetFirstChild to each GetNextChild.
        for (wxTreeItemId c = tree.GetFirstChild(parent, cookie); c.IsOk(); c = tree.GetNextChild(parent, cookie))
            names.push_back(plat::ui::FromWx(tree.GetItemText(c)));
        return names;
    }
    /// Runs the command; the script sets the subroutine dialog and ends it.
    void RunSubroutineCommand(uint32_t command, std::function<void(CLadSubroutineRenameDlg&)> script)
    {
        bool shown = false;
        // The handler is registered before routing because the command shows the dialog modally
        // and blocks inside it. The script must end the dialog for RouteCommand to return.
        WhenModal<CLadSubroutineRenameDlg>([&](CLadSubroutineRenameDlg& dialog) {
            shown = true;
            script(dialog);
        });
        // The enabled state is checked first, so a disabled command fails here instead of being
        // routed. The streamed id names the command that failed.
        ASSERT_TRUE(m_frame->QueryCommandState(command).enabled) << command;
        ASSERT_TRUE(m_frame->RouteCommand(command));
        // shown stays false when the command returns without the dialog, as at the subroutine
        // limit, where a message appears instead.
        EXPECT_TRUE(shown) << command;
    }

    // The runner that ShowDialogsModally replaced, set back in TearDown.
    CCompileErrDlgRunner m_previousRunner;
};

TEST_F(EditorWiringTest, SyntaxCheckListsTheErrorsAndALineGoesToTheElement)
{
    CDrawObjLad* faulty = DrawFaultyMainLogic();
    ASSERT_NE(faulty, nullptr);
    ShowDialogsModally();
    bool shown = false;
    WhenModal<CCompileErrDlg>([&](CCompileErrDlg& dialog) {
        shown = true;
        // In error-list mode the dialog shows its list control and hides the text control used for
        // pseudo code.
        EXPECT_EQ(plat::ui::FromWx(dialog.GetTitle()), "Syntax Errors / Warnings");
        EXPECT_TRUE(dialog.List().IsShown());
        EXPECT_FALSE(dialog.Text().IsShown());
        const std::vector<std::string> lines = dialog.GetLines();
        ASSERT_FALSE(lines.empty());
        // One line per error stored on the screen.
        EXPECT_EQ(lines.size(), Screen().m_compileErrors.size());
        for (const std::string& line : lines)
            EXPECT_EQ(line.rfind("Main Logic - Rung 2: Error ", 0), 0u) << line;
        EXPECT_EQ(dialog.List().GetSelection(), 0) << "the first line is selected";
        // A positive extent means the dialog measured its lines for sideways scrolling.
        EXPECT_GT(dialog.GetHorizontalExtent(), 0);
        WiringShot(dialog, "wiring_compile_errors");
        // Checked before the double click, so the selection afterwards comes from the double click
        // alone.
        ASSERT_TRUE(View().Selection().empty());
        DoubleClickLine(dialog, 0);
        EXPECT_EQ(View().Selection(), std::vector<CDrawObjLad*>{faulty}) << "the element at fault is selected";
        EXPECT_TRUE(dialog.IsModal()) << "the list stays open for the next line";
        PressClose(dialog);
    });
    ASSERT_TRUE(m_frame->RouteCommand(ID_LAD_SYNTAX_CHECK));
    EXPECT_TRUE(shown);
    // The syntax check also leaves an error mark at (2, 1) among the main logic screen's row
    // marks.
    EXPECT_EQ(GetRowMark(SCREEN_MAIN_LOGIC, 2, 1), ROW_MARK_ERROR);
    WiringShot(*m_frame, "wiring_compile_error_selected");
}

TEST_F(EditorWiringTest, CheckOfAllLogicAndTheLastResultsOpenTheWindowAtFault)
{
    CDrawObjLad* faulty = DrawFaultyMainLogic();
    ASSERT_NE(faulty, nullptr);
    ASSERT_TRUE(m_frame->RouteCommand(ID_LAD_SAVE));
    EXPECT_FALSE(m_frame->QueryCommandState(kWiringLastCheckResults).enabled) << "no check yet";

    // The check of all logic: the list over the screens it compiled.
    ASSERT_TRUE(m_frame->RouteCommand(kWiringCheckAllLogic));
    // Without ShowDialogsModally, the fixture's runner records each list's lines. Exactly one list
    // means one dialog covering every screen the check compiled.
    ASSERT_EQ(m_compileErrorLists.size(), 1u);
    ASSERT_FALSE(m_compileErrorLists[0].empty());
    // The line names the screen before the rung, and error numbering starts at 1.
    EXPECT_EQ(m_compileErrorLists[0].front().rfind("Main Logic - Rung 2: Error 1 : ", 0), 0u)
        << m_compileErrorLists[0].front();
    EXPECT_TRUE(m_frame->QueryCommandState(kWiringLastCheckResults).enabled);

    // The last results after the window closed: a line opens it again at the element.
    LadderLogic().CloseAll();
    PumpUiEvents();
    ASSERT_EQ(ActiveLadderView(*m_frame), nullptr);
    ShowDialogsModally();
    bool shown = false;
    WhenModal<CCompileErrDlg>([&](CCompileErrDlg& dialog) {
        shown = true;
        // The last-results command shows the same lines the check of all logic listed.
        EXPECT_EQ(dialog.GetLines(), m_compileErrorLists[0]);
        DoubleClickLine(dialog, 0);
        CLadderView* view = ActiveLadderView(*m_frame);
        ASSERT_NE(view, nullptr) << "the main logic window opened";
        // The selection is compared by kind and rung rather than against faulty, because the
        // window was closed and opened again.
        ASSERT_EQ(view->Selection().size(), 1u);
        EXPECT_EQ(view->Selection().front()->m_nKind, LAD_KIND_NO_CONTACT);
        EXPECT_EQ(view->Selection().front()->GetRungNumber(), 2);
        WiringShot(*m_frame, "wiring_last_results_jump");
        PressClose(dialog);
    });
    ASSERT_TRUE(m_frame->RouteCommand(kWiringLastCheckResults));
    EXPECT_TRUE(shown);

    // Releasing the project's ladder (closing the project) empties the stored results.
    const CProjectComponent* ladder = ProjectComponents().Find(kLadderComponentName);
    // release is a callable member of the component, checked before it is called.
    ASSERT_TRUE(ladder != nullptr && ladder->release);
    ladder->release();
    EXPECT_TRUE(GetCompileErrorRecords().empty());
}

TEST_F(EditorWiringTest, ACompileOnADeviceJobsThreadListsItsErrorsOnTheUserInterfaceThread)
{
    ASSERT_NE(DrawFaultyMainLogic(), nullptr);
    ASSERT_TRUE(m_frame->RouteCommand(ID_LAD_SAVE));
    // As the transfer's download compiles the stored program on its worker.
    CLadderScreen stored;
    // A separate screen object, so the worker's compile does not touch the screen of the open
    // window.
    ASSERT_TRUE(stored.Load({}, nullptr));
    std::optional<bool> compiled;
    CCommJobThread job(*m_frame);
    // The first callable runs on the job's thread. compiled is set only by the second, the
    // completion callback, which the loop below waits for by pumping UI events.
    job.Start([&stored] { return stored.Compile(true, true, true); }, [&](bool result) { compiled = result; });
    // Up to 500 rounds of 10 ms, about five seconds, before the test gives up on the job.
    for (int i = 0; i < 500 && !compiled.has_value(); ++i) {
        PumpUiEvents(1);
        wxMilliSleep(10);
    }
    ASSERT_TRUE(compiled.has_value()) << "the job ran to its end";
    // Compile returns false because the program has an error.
    EXPECT_FALSE(*compiled);
    ASSERT_EQ(m_compileErrorLists.size(), 1u) << "listed once, by the user-interface thread";
    ASSERT_FALSE(m_compileErrorLists[0].empty());
    EXPECT_EQ(m_compileErrorLists[0][0].rfind("Main Logic - Rung 2: Error 1 : ", 0), 0u) << m_compileErrorLists[0][0];
}

TEST_F(EditorWiringTest, ErrorDialogWithoutErrorsShowsThePseudoCodeOrNothing)
{
    // With no screen and no code there is nothing to show, so OnInitDialog ends the dialog. The
    // dialog is never run modally, so GetResult reports its end code directly.
    CCompileErrDlg empty(m_frame, nullptr, {}, false);
    empty.OnInitDialog();
    EXPECT_EQ(empty.GetResult(), std::optional<int>(plat::IDOK)) << "nothing to show: it ends at once";

    // Code text without errors switches the dialog to its text view and keeps it open.
    CCompileErrDlg code(m_frame, nullptr, "STR T1\nOUT O1\n", false);
    code.OnInitDialog();
    EXPECT_FALSE(code.GetResult().has_value());
    EXPECT_EQ(plat::ui::FromWx(code.GetTitle()), "Pseudo Code in Mnemonic Form");
    EXPECT_FALSE(code.List().IsShown());
    EXPECT_EQ(plat::ui::FromWx(code.Text().GetValue()), "STR T1\nOUT O1\n");

    // The pre-download check's network-setting errors: the messages alone.
    CCompileErrorList network;
    network.push_back(std::make_unique<CCompileErrorItem>(0, 0, 0, "Connection 1 has no device", 1));
    ASSERT_TRUE(ProjectTransferServices().showCompileErrors);
    // The transfer service lists only the messages, with no screen and rung prefix in front of
    // them.
    ProjectTransferServices().showCompileErrors(network);
    ASSERT_EQ(m_compileErrorLists.size(), 1u);
    EXPECT_EQ(m_compileErrorLists[0], std::vector<std::string>{"Connection 1 has no device"});

    // A message without a place (a network setting) stands alone, and a
    // double click on it goes nowhere.
    CLadderScreen screen;
    screen.m_compileErrors.push_back(std::make_unique<CCompileErrorItem>(0, 0, 0, "Network setting wrong", 1));
    screen.m_compileErrors.push_back(std::make_unique<CCompileErrorItem>(4, 1, 2, "Rung 4: Error 1 : x", 0));
    CCompileErrDlg placeless(m_frame, &screen, {}, true);
    placeless.OnInitDialog();
    // The placed error gains its screen's name as a prefix ("Main Logic - "), while the placeless
    // one keeps its message alone. Lines follow insertion order.
    EXPECT_EQ(placeless.GetLines(), (std::vector<std::string>{"Network setting wrong", "Main Logic - Rung 4: Error 1 : x"}));
    DoubleClickLine(placeless, 0);
    EXPECT_EQ(ActiveLadderView(*m_frame), nullptr) << "no window opened";
}

TEST_F(EditorWiringTest, ErrorListScrollsSidewaysToTheEndOfItsLongestLine)
{
    CLadderScreen screen;
    const std::string message = "Rung 2: Error 1 : Tag \"Preset\" is not defined in element \"Timer\" present at row: 1 "
                                "and column: \"C\"! Rung 2: Error 1 : Tag \"Preset\" is not defined in element \"Timer\"";
    screen.m_compileErrors.push_back(std::make_unique<CCompileErrorItem>(2, 1, 3, message, 1));
    CCompileErrDlg dialog(m_frame, &screen, {}, true);
    dialog.OnInitDialog();
    // Shown and pumped so the list has a real client width to compare the extent against.
    dialog.Show();
    PumpUiEvents();
    const int visible = dialog.List().GetClientSize().GetWidth();
    ASSERT_GT(dialog.GetHorizontalExtent(), visible) << "the line is wider than the list";
    // A scroll width of at least the extent means the far end of the line can be reached.
    EXPECT_GE(plat::ui::GetListBoxScrollWidth(dialog.List()), dialog.GetHorizontalExtent())
        << "the whole line can be scrolled into view";
    EXPECT_TRUE(plat::ui::ListBoxShowsHorizontalScrollBar(dialog.List())) << "the user sees that the line goes on";
    WiringShot(dialog, "wiring_compile_errors_long_line");
    // Hidden so the dialog does not stay on screen while the fixture tears down.
    dialog.Hide();
}

TEST_F(EditorWiringTest, MenuItemsTakeTheTextOfTheirStateBeforeTheirMenuOpens)
{
    // GTK keeps a menu as wide as its texts were when it began to open.
    const auto label = [this](uint32_t command) {
        wxMenuBar* bar = m_frame->GetMenuBar();
        wxMenuItem* item = bar != nullptr ? bar->FindItem(CommandToWindowId(command)) : nullptr;
        return item != nullptr ? plat::ui::FromWx(item->GetItemLabelText()) : std::string("(no item)");
    };
    ASSERT_TRUE(m_frame->RouteCommand(kWiringMainLogic));
    PumpUiEvents();
    EXPECT_EQ(label(33277), "Switch to Monitor Mode");
    EXPECT_EQ(label(33688), "Go Online");
    // The flag is saved so the second toggle can be checked to restore it.
    const bool longNames = g_bLongTagNames;
    ASSERT_TRUE(m_frame->RouteCommand(ID_SHOW_ABBREVIATED_TAGS));
    PumpUiEvents();
    // The label offers the state the next toggle switches to. For example, with g_bLongTagNames
    // true before the toggle, the item then reads "Show full Tag Names".
    EXPECT_EQ(label(ID_SHOW_ABBREVIATED_TAGS), longNames ? "Show full Tag Names" : "Show  Abbreviated Tag Names")
        << "the text follows the state without the menu opening";
    // The second toggle puts the global back for later tests.
    ASSERT_TRUE(m_frame->RouteCommand(ID_SHOW_ABBREVIATED_TAGS));
    PumpUiEvents();
    EXPECT_EQ(g_bLongTagNames, longNames);
}

TEST_F(EditorWiringTest, SubroutineCommandsAddRenameAndDeleteThroughTheirDialog)
{
    // static keeps the program object alive beyond the test body, while it is registered by
    // pointer. The pointer is cleared with SetLadSubroutineProgram(nullptr) at the end.
    static CLadderLogicSubroutines program(LadderLogic());
    SetLadSubroutineProgram(&program);
    // Rebuilt so the navigator has the subroutine node that NavigatorSubroutines reads.
    m_frame->Panes().m_dlgNavigator.RebuildNavigator(true);
    CLadderLogic& logic = LadderLogic();
    // Cleared so the counts checked after the rename and the delete come only from those commands.
    g_fullDownloadReasons.fill(0);
    EXPECT_TRUE(m_frame->QueryCommandState(kWiringAddSubroutine).enabled);
    EXPECT_FALSE(m_frame->QueryCommandState(kWiringRenameSubroutine).enabled) << "no subroutine yet";
    EXPECT_FALSE(m_frame->QueryCommandState(kWiringDeleteSubroutine).enabled);

    // Cancel adds nothing; the action button waits for a name.
    RunSubroutineCommand(kWiringAddSubroutine, [](CLadSubroutineRenameDlg& dialog) {
        EXPECT_EQ(plat::ui::FromWx(dialog.GetTitle()), "Add Subroutine");
        // OK stays disabled while the name is empty. The name typed afterwards shows that Cancel
        // adds nothing even with a name present.
        EXPECT_FALSE(dialog.FindWindow(wxID_OK)->IsEnabled());
        dialog.SetDlgItemText(CLadSubroutineRenameDlg::kIdName, "FILLER");
        PressButton(dialog, wxID_CANCEL);
    });
    EXPECT_TRUE(logic.m_arrSubroutineNames.empty());
    RunSubroutineCommand(kWiringAddSubroutine, [](CLadSubroutineRenameDlg& dialog) {
        dialog.SetDlgItemText(CLadSubroutineRenameDlg::kIdName, "FILLER");
        EXPECT_TRUE(dialog.FindWindow(wxID_OK)->IsEnabled());
        WiringShot(dialog, "wiring_add_subroutine");
        PressButton(dialog, wxID_OK);
    });
    ASSERT_EQ(logic.m_arrSubroutineNames, std::vector<std::string>{"FILLER"});
    // The first subroutine gets the screen number SCREEN_FIRST_SUBROUTINE.
    EXPECT_EQ(logic.m_arrSubroutineNumbers, std::vector<int32_t>{SCREEN_FIRST_SUBROUTINE});
    EXPECT_EQ(NavigatorSubroutines(), std::vector<std::string>{"FILLER"});
    EXPECT_TRUE(m_frame->QueryCommandState(kWiringRenameSubroutine).enabled);

    RunSubroutineCommand(kWiringRenameSubroutine, [](CLadSubroutineRenameDlg& dialog) {
        EXPECT_EQ(plat::ui::FromWx(dialog.GetTitle()), "Rename Subroutine");
        // The rename dialog opens with the existing subroutine selected.
        EXPECT_EQ(dialog.GetDlgItemText(CLadSubroutineRenameDlg::kIdSelect), "FILLER");
        dialog.SetDlgItemText(CLadSubroutineRenameDlg::kIdName, "CAPPER");
        PressButton(dialog, wxID_OK);
    });
    EXPECT_EQ(logic.m_arrSubroutineNames, std::vector<std::string>{"CAPPER"});
    EXPECT_EQ(NavigatorSubroutines(), std::vector<std::string>{"CAPPER"});
    EXPECT_EQ(g_fullDownloadReasons[2], 1) << "online editing downloads the whole program";

    RunSubroutineCommand(kWiringDeleteSubroutine,
                         [](CLadSubroutineRenameDlg& dialog) { PressButton(dialog, wxID_CANCEL); });
    EXPECT_EQ(logic.m_arrSubroutineNames, std::vector<std::string>{"CAPPER"}) << "Cancel deletes nothing";
    // A use of a tag in the subroutine, as the cross reference lists it.
    auto use = std::make_unique<CTagUsageEntry>();
    use->m_tagId = 7;
    use->m_sourceId = SCREEN_FIRST_SUBROUTINE;
    GetTagUsageIndex().m_entries.push_back(std::move(use));
    RunSubroutineCommand(kWiringDeleteSubroutine, [](CLadSubroutineRenameDlg& dialog) {
        EXPECT_EQ(plat::ui::FromWx(dialog.GetTitle()), "Delete Subroutine");
        PressButton(dialog, wxID_OK);
    });
    EXPECT_TRUE(logic.m_arrSubroutineNames.empty());
    EXPECT_TRUE(NavigatorSubroutines().empty());
    EXPECT_EQ(g_fullDownloadReasons[3], 1);
    EXPECT_TRUE(GetTagUsageIndex().EntriesOfTag(7).empty()) << "the cross reference drops the subroutine's uses";
    EXPECT_FALSE(m_frame->QueryCommandState(kWiringDeleteSubroutine).enabled);

    // At the limit the command says so instead of opening the dialog.
    logic.m_arrSubroutineNumbers.assign(CLadderLogic::kMaxSubroutines, SCREEN_FIRST_SUBROUTINE);
    // Cleared so only the limit message is counted.
    m_dialogs->Clear();
    ASSERT_TRUE(m_frame->RouteCommand(kWiringAddSubroutine));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Maximum Subroutines limit of 64 reached.");
    // The lists and globals are put back, since the static program object and the globals outlive
    // the test.
    logic.m_arrSubroutineNumbers.clear();
    g_fullDownloadReasons.fill(0);
    SetLadSubroutineProgram(nullptr);
}

TEST_F(EditorWiringTest, TagDatabaseDuplicateAsksHowManyCopies)
{
    CProjectTagList project;
    auto tag = std::make_unique<CTagList>();
    tag->m_nTagId = 5;
    tag->m_strName = "PUMP";
    tag->m_nDataType = UNSIGNED_INT_16;
    tag->m_nIoType = TAG_IO_INTERNAL;
    tag->m_strAddress = "R5";
    const uint8_t address[4] = {5, 0, 4, 255};
    tag->SetAddressBytes(4, address);
    GetProjectTagList().Add(std::move(tag));

    bool shown = false;
    WhenModal<CTagDatabaseDialog>([&](CTagDatabaseDialog& database) {
        shown = true;
        // Row 0 is the only tag, so the Duplicate button has a target.
        database.SelectOnly(0, true);
        ASSERT_TRUE(database.FindWindow(CTagDatabaseDialog::kIdDuplicate)->IsEnabled());
        bool asked = false;
        WhenModal<CDlgDuplicateTags>([&](CDlgDuplicateTags& duplicate) {
            asked = true;
            EXPECT_FALSE(duplicate.FindWindow(CDlgDuplicateTags::kIdChangeAddress)->IsEnabled())
                << "an internal tag keeps its address";
            // A count typed before Cancel shows that Cancel ignores it.
            duplicate.SetDlgItemText(CDlgDuplicateTags::kIdTotalTags, "5");
            PressButton(duplicate, plat::IDCANCEL);
        });
        PressButton(database, CTagDatabaseDialog::kIdDuplicate);
        EXPECT_TRUE(asked);
        EXPECT_EQ(database.GridCtrl()->GetItemCount(), 1) << "Cancel makes no copies";
        asked = false;
        database.SelectOnly(0, true);
        WhenModal<CDlgDuplicateTags>([&](CDlgDuplicateTags& duplicate) {
            asked = true;
            duplicate.SetDlgItemText(CDlgDuplicateTags::kIdTotalTags, "2");
            WiringShot(duplicate, "wiring_duplicate_tags");
            PressButton(duplicate, plat::IDOK);
        });
        PressButton(database, CTagDatabaseDialog::kIdDuplicate);
        EXPECT_TRUE(asked);
        // Two copies plus the original.
        EXPECT_EQ(database.GridCtrl()->GetItemCount(), 3);
        WiringShot(database, "wiring_duplicated_tags");
        PressButton(database, plat::IDOK);
    });
    ASSERT_TRUE(m_frame->RouteCommand(kWiringTagDatabase));
    ASSERT_TRUE(shown);
    std::vector<std::string> names;
    for (const auto& each : GetProjectTagList())
        names.push_back(each->m_strName);
    std::sort(names.begin(), names.end());
    // Sorted because the list's order is not under test. The copies get the _1 and _2 suffixes.
    EXPECT_EQ(names, (std::vector<std::string>{"PUMP", "PUMP_1", "PUMP_2"}));
    // Deleted because the project tag list is shared beyond this test.
    DeleteAllTags(GetProjectTagList());
}

TEST_F(EditorWiringTest, ProjectOptionsOfTheLadderWindowCommitOnOkOnly)
{
    constexpr uint32_t kProjectOptions = 33431;
    // Disabled before any ladder window is open.
    EXPECT_FALSE(m_frame->QueryCommandState(kProjectOptions).enabled) << "a command of the ladder window";
    ASSERT_TRUE(m_frame->RouteCommand(kWiringMainLogic));
    PumpUiEvents();
    EXPECT_TRUE(m_frame->QueryCommandState(kProjectOptions).enabled);
    {
        // A copy of the services with isOnline replaced. SetLadderModelServices returns the set in
        // place, which is restored right after the check.
        CLadderModelServices online = LadderModelServices();
        online.isOnline = [] { return true; };
        const CLadderModelServices offline = SetLadderModelServices(online);
        EXPECT_FALSE(m_frame->QueryCommandState(kProjectOptions).enabled) << "offline only";
        SetLadderModelServices(offline);
    }
    // The command must appear both in the ladder frame's menu resource and in the view's context
    // menu.
    const std::optional<CMenuDef> menu = LoadMenuResource(kLadderFrameMenu);
    ASSERT_TRUE(menu.has_value());
    EXPECT_TRUE(MenuHasCommand(menu->items, kProjectOptions)) << "Setup menu of the ladder window";
    EXPECT_TRUE(MenuHasCommand(View().BuildContextMenu({10, 10}).items, kProjectOptions)) << "&Ladder Options...";

    CLadAttributeSettings& settings = theApp().m_ladAttributes;
    // The colour is saved so it can be compared after Cancel.
    const uint32_t lineColour = settings.colours[HVLineColor];
    // Both modified flags are cleared, so any change slipping through Cancel would show.
    ProjectSystemAttributes().m_bModified = 0;
    View().GetDocument().SetLadderModified(false);
    // Cancel after a switch and a colour reset changes nothing.
    const auto previous = SetLadOptionsSheetRunner([](CLadOptionsSheet& sheet) {
        sheet.OnInitDialog();
        sheet.GeneralPage()->CheckDlgButton(CLadMiscellaneousOptionPage::kIdCompilerWarning, 0);
        // OnSwitchClicked is called by hand after CheckDlgButton to run the page's click handling
        // for that box.
        sheet.GeneralPage()->OnSwitchClicked(CLadMiscellaneousOptionPage::kIdCompilerWarning);
        sheet.SetActivePage(sheet.ColourPage());
        sheet.ColourPage()->Picker(HVLineColor)->SetColour(0x0000FF);
        sheet.PressCancel();
        return false;
    });
    ASSERT_TRUE(m_frame->RouteCommand(kProjectOptions));
    // The compiler warning switch, the line colour and the project attributes all keep their
    // values after Cancel.
    EXPECT_TRUE(settings.bCompilerWarning);
    EXPECT_EQ(settings.colours[HVLineColor], lineColour);
    EXPECT_EQ(ProjectSystemAttributes().m_bModified, 0);
    EXPECT_EQ(ProjectSystemAttributes().m_bCompilerWarning, 1);

    // OK: the editor takes the switch and the colour; the attributes are changed.
    SetLadOptionsSheetRunner([](CLadOptionsSheet& sheet) {
        sheet.OnInitDialog();
        sheet.GeneralPage()->CheckDlgButton(CLadMiscellaneousOptionPage::kIdCompilerWarning, 0);
        sheet.GeneralPage()->OnSwitchClicked(CLadMiscellaneousOptionPage::kIdCompilerWarning);
        sheet.SetActivePage(sheet.ColourPage());
        sheet.ColourPage()->Picker(HVLineColor)->SetColour(0x0000FF);
        WiringShot(sheet, "wiring_project_options");
        sheet.PressOK();
        return sheet.GetResult() == std::optional<int>(plat::IDOK);
    });
    ASSERT_TRUE(m_frame->RouteCommand(kProjectOptions));
    // After OK the switch, now off, reaches the settings, the colour is stored and the project
    // attributes are marked modified.
    EXPECT_FALSE(settings.bCompilerWarning);
    EXPECT_EQ(settings.colours[HVLineColor], 0x0000FFu);
    EXPECT_EQ(ProjectSystemAttributes().m_bModified, 1);

    // "Multiple drop of elements in single selection": a placing tool stays selected.
    EXPECT_EQ(g_bMultipleDrop, 0);
    SetLadOptionsSheetRunner([](CLadOptionsSheet& sheet) {
        sheet.OnInitDialog();
        // The sheet opens with the compiler warning box unchecked, reflecting the OK above.
        EXPECT_EQ(sheet.GeneralPage()->IsDlgButtonChecked(CLadMiscellaneousOptionPage::kIdCompilerWarning), 0);
        sheet.GeneralPage()->CheckDlgButton(CLadMiscellaneousOptionPage::kIdSingleDrop, 1);
        sheet.GeneralPage()->OnSwitchClicked(CLadMiscellaneousOptionPage::kIdSingleDrop);
        sheet.PressOK();
        return true;
    });
    ASSERT_TRUE(m_frame->RouteCommand(kProjectOptions));
    // Checking the kIdSingleDrop box turns bSingleDrop off and g_bMultipleDrop on; the box is the
    // multiple drop option, the inverse of bSingleDrop.
    EXPECT_FALSE(settings.bSingleDrop);
    EXPECT_EQ(g_bMultipleDrop, 1);
    // The global, the runner and the settings are put back because they outlive the test.
    g_bMultipleDrop = 0;
    SetLadOptionsSheetRunner(previous);
    settings = CLadAttributeSettings{};
}

TEST_F(EditorWiringTest, DeviceNetworkCommandsStoreTheSheetOnOkOnly)
{
    constexpr uint32_t kDeviceNetwork = 33602;
    constexpr uint32_t kEthernetSetup = 33603;
    // The command is enabled without any ladder window open.
    EXPECT_TRUE(m_frame->QueryCommandState(kDeviceNetwork).enabled);
    CLadSystemAttr& attributes = ProjectSystemAttributes();
    attributes.m_bModified = 0;
    // The sheet as the menu opens it, modal over the frame: a DeviceNet slave with one map entry.
    WhenModal<CLadDeviceNetworkSheet>([](CLadDeviceNetworkSheet& sheet) {
        EXPECT_EQ(sheet.GetTitle(), "Network Type");
        CLadDeviceNetworkTypePage& page = *sheet.TypePage();
        page.SetDlgItemSel(CLadDeviceNetworkTypePage::kIdType, 1);
        // OnTypeChanged is called by hand so the page reacts as it would to the user's choice.
        page.OnTypeChanged();
        page.SetDlgItemText(CLadDeviceNetworkTypePage::kIdNodeAddress, "7");
        ASSERT_TRUE(sheet.SetActivePage(sheet.MemoryMapPage()));
        // The runner replaces the map entry dialog's modal run: it picks memory type R, sets the
        // end to 4, confirms and returns IDOK. The old runner is restored right after OnAddMap.
        const auto previous = SetNetworkMapEntryRunner([](CLadNetworkMapEntryDlg& dialog) {
            dialog.OnInitDialog();
            dialog.SetDlgItemSel(CLadNetworkMapEntryDlg::kIdMemoryType, GetPlcMemoryTypeIndex(PLC_MEMORY_R));
            dialog.OnMemoryTypeChanged();
            dialog.SetDlgItemText(CLadNetworkMapEntryDlg::kIdEnd, "4");
            dialog.OnValuesChanged();
            dialog.OnOK();
            return plat::IDOK;
        });
        sheet.MemoryMapPage()->OnAddMap();
        SetNetworkMapEntryRunner(previous);
        WiringShot(sheet, "wiring_device_network");
        sheet.PressOK();
    });
    ASSERT_TRUE(m_frame->RouteCommand(kDeviceNetwork));
    // Entry 0 is the record this sheet stores; entry 1 is the Ethernet record used below.
    const CLadDeviceNetwork& fieldbus = attributes.m_deviceNetworks[0];
    EXPECT_EQ(fieldbus.m_nNetworkType, DEVICE_NETWORK_DEVICENET);
    EXPECT_EQ(fieldbus.m_nNodeAddress, 7);
    ASSERT_EQ(fieldbus.m_mapEntries.size(), 1u);
    EXPECT_EQ(fieldbus.m_mapEntries[0]->m_nCount, 4);
    EXPECT_EQ(attributes.m_bModified, 1);

    // Cancel of the Ethernet setup keeps the Ethernet record.
    attributes.m_bModified = 0;
    // The record built before the sheet is compared after Cancel to show it is unchanged.
    const auto before = attributes.m_deviceNetworks[1].BuildAttributeRecord();
    WhenModal<CLadDeviceNetworkSheet>([](CLadDeviceNetworkSheet& sheet) {
        EXPECT_EQ(sheet.GetTitle(), "PLC Ethernet Setup");
        // Configure is checked and handled, then thrown away by Cancel.
        sheet.EthernetPage()->CheckDlgButton(CLadEthernetSetupPage::kIdConfigure, 1);
        sheet.EthernetPage()->OnConfigureClicked();
        sheet.PressCancel();
    });
    ASSERT_TRUE(m_frame->RouteCommand(kEthernetSetup));
    EXPECT_EQ(attributes.m_deviceNetworks[1].BuildAttributeRecord(), before);
    EXPECT_EQ(attributes.m_bModified, 0);

    // OK with nothing changed (a look at the settings) leaves the project unmodified.
    WhenModal<CLadDeviceNetworkSheet>([](CLadDeviceNetworkSheet& sheet) { sheet.PressOK(); });
    ASSERT_TRUE(m_frame->RouteCommand(kDeviceNetwork));
    EXPECT_EQ(attributes.m_bModified, 0);
    // Reset because the system attributes are shared with later tests.
    attributes.ResetToDefaults();
}

}  // namespace
