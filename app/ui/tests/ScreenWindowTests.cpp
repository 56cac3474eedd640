// Screen windows in the real main frame: New Screen opens one, the Draw
// menu's commands reach its view, a user draws and resizes a rectangle,
// and closing the modified screen asks to save it.

#include <gtest/gtest.h>

#include <fstream>

#include <wx/listbox.h>

#include "FrameTestFixture.h"
#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MenuDefinitions.h"
#include "app/ui/ScreenWindowCommands.h"
#include "platform/base/File.h"
#include "platform/ui/tests/UiTestShots.h"
#include "screens/editor/DrawTools.h"
#include "screens/editor/ScreenDoc.h"
#include "screens/editor/ScreenSave.h"
#include "screens/editor/ScreenSaveChecks.h"
#include "screens/editor/ui/ConfirmChangeScreenNameDlg.h"
#include "screens/editor/ui/DeleteScreenDlg.h"
#include "screens/editor/ui/GridZoomDlgs.h"
#include "screens/editor/ui/ObjectsOverlappingErrDlg.h"
#include "screens/editor/ui/OpenScreenDlg.h"
#include "screens/editor/ui/ScreenDescriptionDlg.h"
#include "screens/model/ScreenFileIndex.h"
#include "screens/editor/ScreenViewCore.h"
#include "screens/editor/ui/TarvoView.h"
#include "screens/model/BasicShapes.h"
#include "screens/model/ScreenSettings.h"
#include "screens/editor/DrawTools.h"
#include "screens/objects/ClockObjects.h"
#include "screens/objects/DrawAsciiText.h"
#include "screens/objects/DrawFrame.h"
#include "screens/objects/DrawIncrementDecrementHour.h"

namespace {

// Copies every line of the list box, top to bottom, as UTF-8. An empty list gives an empty vector.
std::vector<std::string> ListLinesOf(const wxListBox& list)
{
    std::vector<std::string> lines;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        lines.push_back(list.GetString(i).utf8_string());
    return lines;
}

// If the screen list control is not found, this returns no lines, so a test comparing offered
// lines fails on the comparison instead of dereferencing null.
std::vector<std::string> ListLines(const COpenScreen& dialog)
{
    auto* list = dialog.FindCtrl<wxListBox>(COpenScreen::kIdScreenList);
    return list != nullptr ? ListLinesOf(*list) : std::vector<std::string>{};
}

/// A run of the chooser that types the number (empty: keeps the one offered)
/// and the title and presses OK.
ScreenDialogRunner ChooseScreen(std::string number, std::string title, std::vector<std::string>* offered = nullptr)
{
    // Captures by value so the runner can be stored and run after ChooseScreen returns. Only the
    // offered pointer is copied, so the vector it points at must still exist when the frame shows
    // the dialog.
    return [=](plat::ui::IdDialog& shown) {
        // Any dialog other than the screen chooser is reported as a test failure and cancelled, so
        // the command that raised it ends without opening a screen.
        auto* dialog = dynamic_cast<COpenScreen*>(&shown);
        if (dialog == nullptr) {
            ADD_FAILURE() << "unexpected dialog " << shown.GetTitle().utf8_string();
            return plat::IDCANCEL;
        }
        // OnInitDialog fills the screen list and the edits, so the list is read and the fields are
        // typed only after it has run.
        dialog->OnInitDialog();
        if (offered != nullptr)
            *offered = ListLines(*dialog);
        // An empty number leaves the number the dialog offers. For the first New Screen in a
        // project with no screen window, that is 1, as the tests expect.
        if (!number.empty())
            dialog->SetDlgItemText(COpenScreen::kIdNumber, number);
        dialog->SetDlgItemText(COpenScreen::kIdTitle, title);
        // OnOK can refuse the input and leave no result. value_or then reports IDCANCEL, so the
        // frame treats a refused choice like a cancelled one.
        dialog->OnOK();
        return dialog->GetResult().value_or(plat::IDCANCEL);
    };
}

// Declared here because StoreScreens uses both helpers before their definitions further down.
void DrawRectangle(CMainFrame& frame, CTarvoView& view, plat::Point from, plat::Point to);
void SendSave(CMainFrame& frame);

class ScreenWindowTest : public FrameTest {
protected:
    // The number must be decimal digits, because StoreScreens parses it with std::stoi to check
    // the opened document.
    struct Choice {
        const char* number;
        const char* title;
    };
    /// Opens each screen through Open Screen as a free number, draws in it and saves it.
    void StoreScreens(const std::vector<Choice>& choices)
    {
        // Each choice goes through Open Screen with a number that is not stored yet. That opens a
        // new screen, which is drawn in and saved before the next choice. Later choices therefore
        // see the earlier screens in the project file.
        for (const Choice choice : choices) {
            SetScreenDialogRunner(ChooseScreen(choice.number, choice.title));
            ASSERT_TRUE(m_frame->RouteCommand(32811));
            // Pumping lets the frame create and activate the child window before ActiveScreenView
            // looks for it.
            plat::ui::testing::PumpUiEvents();
            CTarvoView* view = ActiveScreenView(*m_frame);
            ASSERT_NE(view, nullptr);
            // For example, the choice "5" must open a document whose screen number is 5u.
            EXPECT_EQ(view->GetDocument().m_nScreenNumber, uint32_t(std::stoi(choice.number)));
            // One rectangle makes the document modified and gives Save one object to write.
            DrawRectangle(*m_frame, *view, {20, 20}, {40, 30});
            SendSave(*m_frame);
            EXPECT_FALSE(view->GetDocument().IsModified()) << choice.title;
        }
    }

    // The order matters. The ladder project is assumed before the frame exists. The shape sheet
    // runner answers true so drawing is not interrupted. The draw tool state is reset so no tool
    // checked by an earlier test carries over. The default chooser keeps the offered number and
    // types the title Main.
    void SetUp() override
    {
        FrameTest::SetUp();
        AssumeLadderProject();
        CreateFrame();
        SetShapeSheetRunner([](const CShapeSheetRequest&) { return true; });
        ResetDrawToolState();
        SetScreenDialogRunner(ChooseScreen("", "Main"));
    }
    // The test runners are cleared first, so no lambda holding references to a finished test's
    // locals runs while windows close. The queued No then answers the save question of any
    // modified screen still open, so teardown discards it.
    void TearDown() override
    {
        SetScreenDialogRunner({});
        SetShapeSheetRunner({});
        m_dialogs->QueueMessageAnswer(plat::IDNO);
        EndLadderProject();
        CloseFrame();
        FrameTest::TearDown();
    }
};

TEST_F(ScreenWindowTest, ADrawnRectangleIsPlacedResizedAndOfferedForSaving)
{
    // The Rectangle command stays disabled until a screen window exists.
    EXPECT_FALSE(m_frame->QueryCommandState(32773).enabled) << "no screen window yet";
    ASSERT_TRUE(m_frame->RouteCommand(32810));  // New Screen...
    plat::ui::testing::PumpUiEvents();
    CTarvoView* view = ActiveScreenView(*m_frame);
    ASSERT_NE(view, nullptr);
    CTarvoDoc& screen = view->GetDocument();
    EXPECT_EQ(screen.m_nScreenNumber, 1u);
    EXPECT_TRUE(m_frame->QueryCommandState(32773).enabled);

    ASSERT_TRUE(m_frame->RouteCommand(32773));  // Draw / Rectangle...
    // Routing the Draw command checks the tool, and the view receives the following mouse calls as
    // a drawing gesture.
    EXPECT_TRUE(m_frame->QueryCommandState(32773).checked.value_or(false));
    // The drag starts at panel point (200,120) and ends up and to the left, at (80,40). Each point
    // goes from panel to logical to client coordinates, because the mouse handlers take client
    // points.
    const plat::Point corner = view->DocToClient(PanelToLogical({200, 120}));
    view->OnLButtonDownAt(kScreenMouseLeftButton, corner);
    // A move at the press point comes before the move to the end point, as in a real drag.
    view->OnMouseMoveAt(kScreenMouseLeftButton, corner);
    view->OnMouseMoveAt(kScreenMouseLeftButton, view->DocToClient(PanelToLogical({80, 40})));
    // The release passes 0 for the button state, because no button is held any more.
    view->OnLButtonUpAt(0, view->DocToClient(PanelToLogical({80, 40})));
    ASSERT_EQ(screen.Objects().size(), 1u);
    // Normalizing orders the corners, because the drag ran from bottom right to top left.
    const plat::Rect placed = NormalizeLogicalRect(screen.Objects().front()->m_position);
    EXPECT_EQ(LogicalToPanel({placed.left, placed.top}), (plat::Point{80, 40}));
    // The stored far corner is panel (239,159), not the press point (200,120). The placed
    // rectangle is therefore not just the dragged box.
    EXPECT_EQ(LogicalToPanel({placed.right, placed.bottom}), (plat::Point{239, 159}));
    // Finishing one rectangle unchecks the tool, so each further rectangle needs the command
    // again. DrawRectangle relies on this.
    EXPECT_FALSE(m_frame->QueryCommandState(32773).checked.value_or(false));
    view->Update();
    plat::ui::testing::SaveWindowShot(*m_frame, "main-frame-screen");

    // A second New Screen opens the next number; the first keeps its own.
    ASSERT_TRUE(m_frame->RouteCommand(32810));
    plat::ui::testing::PumpUiEvents();
    ASSERT_NE(ActiveScreenView(*m_frame), nullptr);
    // Screen 1 already has a window, so the next New Screen is given 2, and the first document
    // keeps 1.
    EXPECT_EQ(ActiveScreenView(*m_frame)->GetDocument().m_nScreenNumber, 2u);

    // Earlier messages are cleared so that only the questions asked while closing are counted.
    m_dialogs->Clear();
    m_dialogs->QueueMessageAnswer(plat::IDCANCEL);
    // Only the drawn screen, titled Main, is modified, so exactly one question is asked. Answering
    // Cancel makes CloseAllScreenWindows return false.
    EXPECT_FALSE(CloseAllScreenWindows(*m_frame)) << "Cancel stops closing the project";
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Do you want to save changes to Main?");
    plat::ui::testing::PumpUiEvents();
    // After pumping, no screen view is active, even though the close was cancelled.
    EXPECT_EQ(ActiveScreenView(*m_frame), nullptr) << "closing the project closes the windows";
}

TEST_F(ScreenWindowTest, TheCloseBoxAsksAndCancelKeepsTheWindow)
{
    ASSERT_TRUE(m_frame->RouteCommand(32810));
    plat::ui::testing::PumpUiEvents();
    auto* window = dynamic_cast<CScreenChildFrame*>(m_frame->GetActiveChild());
    ASSERT_NE(window, nullptr);
    // Marking the document modified forces the save question without drawing anything.
    window->GetDocument().SetModified();
    m_dialogs->QueueMessageAnswer(plat::IDCANCEL);
    // With Cancel, Close returns false and the same window stays the active child.
    EXPECT_FALSE(window->Close());
    plat::ui::testing::PumpUiEvents();
    ASSERT_EQ(m_frame->GetActiveChild(), window);
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    // No discards the changes and lets the window close. Each Close asked once, which gives the
    // two messages counted below.
    EXPECT_TRUE(window->Close());
    plat::ui::testing::PumpUiEvents();
    EXPECT_EQ(dynamic_cast<CScreenChildFrame*>(m_frame->GetActiveChild()), nullptr);
    EXPECT_EQ(m_dialogs->Messages().size(), 2u);
}

TEST_F(ScreenWindowTest, TheScreenMenuCarriesTheDrawingTools)
{
    // The menu resource is read directly. The Draw submenu's command ids are compared in order, so
    // adding or reordering a Draw item breaks this check. The Objects menu must have three
    // entries, with Clock second and command 32835 as Clock's second item.
    const std::optional<CMenuDef> menu = LoadMenuResource(IDR_SCREEN_MENU);
    ASSERT_TRUE(menu.has_value());
    const auto draw = std::find_if(menu->items.begin(), menu->items.end(),
                                   [](const CMenuItem& item) { return item.text == "&Draw"; });
    ASSERT_NE(draw, menu->items.end());
    std::vector<uint32_t> ids;
    for (const CMenuItem& item : draw->items)
        ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{32773, 32840, 32846, 32843, 33024}));
    const auto objects = std::find_if(menu->items.begin(), menu->items.end(),
                                      [](const CMenuItem& item) { return item.text == "&Objects"; });
    ASSERT_NE(objects, menu->items.end());
    ASSERT_EQ(objects->items.size(), 3u);
    EXPECT_EQ(objects->items[1].text, "Clock");
    ASSERT_EQ(objects->items[1].items.size(), 2u);
    EXPECT_EQ(objects->items[1].items[1].id, 32835u);
}

TEST_F(ScreenWindowTest, EachBuiltObjectKindIsCreatedAsItsOwnClass)
{
    const plat::Rect at(0, 0, 39, -39);
    // Small helper that turns a failed dynamic_cast into false.
    const auto is = [](auto* object) { return object != nullptr; };
    // The same rectangle is used for every kind; only the class of the created object is checked.
    EXPECT_TRUE(is(dynamic_cast<CDrawFrame*>(CreateScreenObject(SCREEN_KIND_FRAME, at).get())));
    EXPECT_TRUE(is(dynamic_cast<CDrawAsciiText*>(CreateScreenObject(SCREEN_KIND_ASCII_TEXT, at).get())));
    EXPECT_TRUE(is(dynamic_cast<CDrawAnalogClock*>(CreateScreenObject(SCREEN_KIND_ANALOG_CLOCK, at).get())));
    EXPECT_TRUE(is(dynamic_cast<CDrawDigitalClock*>(CreateScreenObject(SCREEN_KIND_DIGITAL_CLOCK, at).get())));
    EXPECT_TRUE(is(dynamic_cast<CDrawIncrementDecrementHour*>(CreateScreenObject(SCREEN_KIND_INC_DEC_HOUR, at).get())));
    // SCREEN_KIND_METER has no class here, so CreateScreenObject returns null for it.
    EXPECT_EQ(CreateScreenObject(SCREEN_KIND_METER, at), nullptr) << "a kind without a class has no command";
}

TEST_F(ScreenWindowTest, TheTouchCellCommandsInvertTheirFlags)
{
    // Display settings are reset to their defaults, under which the touch cell command (32956)
    // starts checked.
    ScreenDisplaySettings() = {};
    EXPECT_TRUE(m_frame->QueryCommandState(32956).checked.value_or(false));
    ASSERT_TRUE(m_frame->RouteCommand(32956));
    // One routing turns showTouchCells to 0, and the command then reports itself unchecked.
    EXPECT_EQ(ScreenDisplaySettings().showTouchCells, 0);
    EXPECT_FALSE(m_frame->QueryCommandState(32956).checked.value_or(true));
    ASSERT_TRUE(m_frame->RouteCommand(32970));
    // Command 32970 turns show320x240 from its default to 1.
    EXPECT_EQ(ScreenDisplaySettings().show320x240, 1);
    // With the global small panel flag set, the 320 x 240 command is disabled. The flag and the
    // settings are restored so later tests start from defaults.
    g_bSmallPanelScreenFlag = 1;
    EXPECT_FALSE(m_frame->QueryCommandState(32970).enabled) << "a small panel has only 320 x 240";
    g_bSmallPanelScreenFlag = 0;
    ScreenDisplaySettings() = {};
}

/// A project file that holds the attributes record and no screen yet, its
/// annotation file, and no single project file to pack.
void WriteEmptyProjectFile(const std::string& path)
{
    std::vector<char> head(16, char(0xA5));
    head[0] = 16;
    head[1] = 0;
    // Writes a 16-byte header whose first two bytes are 16 and 0 and whose remaining bytes are
    // 0xA5. The stream is a temporary, so the file is closed at the end of the statement.
    std::ofstream(path, std::ios::binary).write(head.data(), std::streamsize(head.size()));
    // The annotation file name is derived from the project path, and the file receives a single
    // line break.
    std::ofstream(GetProjectFileName(path, PFK_ANNOTATIONS), std::ios::binary) << "\r\n";
    theApp().m_bSingleFileFormat = false;
}

/// Draws a rectangle from one panel corner to the other with the Draw menu's tool.
void DrawRectangle(CMainFrame& frame, CTarvoView& view, plat::Point from, plat::Point to)
{
    // The tool is routed on every call, because drawing a rectangle unchecks it.
    ASSERT_TRUE(frame.RouteCommand(32773));
    const plat::Point a = view.DocToClient(PanelToLogical(from));
    const plat::Point b = view.DocToClient(PanelToLogical(to));
    view.OnLButtonDownAt(kScreenMouseLeftButton, a);
    view.OnMouseMoveAt(kScreenMouseLeftButton, a);
    view.OnMouseMoveAt(kScreenMouseLeftButton, b);
    view.OnLButtonUpAt(0, b);
}

/// The screen window's Save as its menu item sends it.
void SendSave(CMainFrame& frame)
{
    // The Save command event goes straight into the frame's event processing, as a menu selection
    // would. Pumping afterwards lets the save finish before callers check IsModified.
    wxCommandEvent save(wxEVT_MENU, 57603);
    save.SetEventObject(&frame);
    frame.ProcessWindowEvent(save);
    plat::ui::testing::PumpUiEvents();
}

TEST_F(ScreenWindowTest, ASavedRectangleIsThereWhenTheScreenIsOpenedAgain)
{
    // The empty project file gives Save a file to write the screen into.
    WriteEmptyProjectFile(g_strProjectPath);
    ASSERT_TRUE(m_frame->RouteCommand(32810));
    plat::ui::testing::PumpUiEvents();
    CTarvoView* view = ActiveScreenView(*m_frame);
    ASSERT_NE(view, nullptr);
    DrawRectangle(*m_frame, *view, {200, 120}, {80, 40});
    ASSERT_EQ(view->GetDocument().Objects().size(), 1u);
    // The position is copied now, to compare it with what is read back after reopening.
    const plat::Rect drawn = view->GetDocument().Objects().front()->m_position;
    ASSERT_TRUE(view->GetDocument().IsModified());

    SendSave(*m_frame);
    // Saving keeps the same view active; it does not replace the window.
    ASSERT_EQ(ActiveScreenView(*m_frame), view);
    EXPECT_FALSE(view->GetDocument().IsModified()) << "Save wrote the screen";
    // After the save, the project's screen index holds exactly one screen.
    EXPECT_EQ(ListProjectScreens(g_strProjectPath).size(), 1u);

    auto* window = dynamic_cast<CScreenChildFrame*>(m_frame->GetActiveChild());
    ASSERT_NE(window, nullptr);
    // An unmodified screen closes without asking. The loop at the end fails on any message that
    // was shown.
    EXPECT_TRUE(window->Close()) << "a saved screen closes without asking";
    plat::ui::testing::PumpUiEvents();
    EXPECT_EQ(ActiveScreenView(*m_frame), nullptr);

    std::vector<std::string> offered;
    SetScreenDialogRunner(ChooseScreen("1", "Main", &offered));
    ASSERT_TRUE(m_frame->RouteCommand(32811));  // Open Screen...
    // Stored screens are offered as lines of the form number, dash, title, for example "1 - Main".
    EXPECT_EQ(offered, (std::vector<std::string>{"1 - Main"}));
    plat::ui::testing::PumpUiEvents();
    view = ActiveScreenView(*m_frame);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetDocument().Objects().size(), 1u);
    EXPECT_EQ(view->GetDocument().Objects().front()->m_position, drawn);
    // The background colour read back is the document's default.
    EXPECT_EQ(view->GetDocument().m_crBackground, CTarvoDoc::kDefaultBackground);
    EXPECT_FALSE(view->GetDocument().IsModified());
    view->Update();
    plat::ui::testing::SaveWindowShot(*m_frame, "screen-reopened");
    for (const plat::MessageBoxRequest& message : m_dialogs->Messages())
        ADD_FAILURE() << message.text;
}

TEST_F(ScreenWindowTest, YesOnClosingSavesAndADamagedScreenIsNotOpened)
{
    WriteEmptyProjectFile(g_strProjectPath);
    ASSERT_TRUE(m_frame->RouteCommand(32810));
    plat::ui::testing::PumpUiEvents();
    CTarvoView* view = ActiveScreenView(*m_frame);
    ASSERT_NE(view, nullptr);
    auto* window = dynamic_cast<CScreenChildFrame*>(m_frame->GetActiveChild());
    DrawRectangle(*m_frame, *view, {10, 10}, {50, 50});
    // Yes to the save question makes Close save the screen and then close it, so the index
    // afterwards lists one screen.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    EXPECT_TRUE(window->Close());
    plat::ui::testing::PumpUiEvents();
    EXPECT_EQ(ListProjectScreens(g_strProjectPath).size(), 1u) << "Yes saved the screen";

    // A damaged project file: the stored screen is not opened over.
    std::ofstream(g_strProjectPath, std::ios::binary | std::ios::app).put(7);
    m_dialogs->Clear();
    EXPECT_EQ(OpenScreenWindow(*m_frame, 1, {}), nullptr);
    plat::ui::testing::PumpUiEvents();
    EXPECT_FALSE(m_dialogs->Messages().empty());
    EXPECT_EQ(ActiveScreenView(*m_frame), nullptr);
}

TEST_F(ScreenWindowTest, TheOverlapQuestionSetsTheWarningFlag)
{
    struct Case {
        int answer;
        bool tick;
        uint8_t flag;
    };
    // Clicking OK with the box ticked clears the flag to 0. OK without the tick leaves it at 1.
    // Cancel leaves it at 1 even when ticked.
    for (const Case c : {Case{plat::IDOK, true, 0}, Case{plat::IDOK, false, 1}, Case{plat::IDCANCEL, true, 1}}) {
        // Each case starts from flag 1. The flag is set back to 1 after the loop so later tests
        // see that value.
        OverlappingWarningFlag() = 1;
        CObjectsOverlappingErrDlg dialog(m_frame);
        // The message is shown exactly as assigned, doubled spaces included.
        dialog.m_strMessage = "Push Button and  Lamp are overlapping  on the screen named Main.";
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.GetDlgItemText(CObjectsOverlappingErrDlg::kIdMessage), dialog.m_strMessage);
        dialog.CheckDlgButton(CObjectsOverlappingErrDlg::kIdDoNotDisplay, c.tick ? 1 : 0);
        if (c.answer == plat::IDOK)
            dialog.OnOK();
        else
            dialog.OnCancel();
        EXPECT_EQ(dialog.GetResult(), std::optional<int>(c.answer));
        EXPECT_EQ(OverlappingWarningFlag(), c.flag) << c.answer << " " << c.tick;
        if (c.answer == plat::IDOK && c.tick)
            plat::ui::testing::SaveWindowShot(dialog, "objects-overlapping");
    }
    OverlappingWarningFlag() = 1;
}

TEST_F(ScreenWindowTest, ScreenDescriptionEditsTheTextThroughItsDialog)
{
    // First the dialog alone: the text round-trips, including its line break, and OK copies the
    // edited text back into m_strDescription.
    CScreenDescription dialog(m_frame);
    dialog.m_strDescription = "Boiler\nfeed";
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetDlgItemText(CScreenDescription::kIdDescription), "Boiler\nfeed");
    plat::ui::testing::SaveWindowShot(dialog, "screen-description");
    dialog.SetDlgItemText(CScreenDescription::kIdDescription, "Pumps");
    dialog.OnOK();
    EXPECT_EQ(dialog.m_strDescription, "Pumps");
    EXPECT_EQ(dialog.GetResult(), std::optional<int>(plat::IDOK));

    // The description command (32808) is disabled while no screen window exists.
    EXPECT_FALSE(m_frame->QueryCommandState(32808).enabled) << "no screen window";
    ASSERT_TRUE(m_frame->RouteCommand(32810));
    plat::ui::testing::PumpUiEvents();
    CTarvoView* view = ActiveScreenView(*m_frame);
    ASSERT_NE(view, nullptr);
    // The hooks are copied, checked to hold the frame's description dialog, and then replaced. The
    // replacement appends text and returns true, after which the command stores the text and marks
    // the document modified.
    CScreenDocHooks hooks = ScreenDocHooks();
    ASSERT_TRUE(hooks.editDescription) << "the frame installs the dialog";
    hooks.editDescription = [](std::string& text) {
        text += " and valves";
        return true;
    };
    SetScreenDocHooks(hooks);
    view->GetDocument().m_strDescription = "Pumps";
    EXPECT_TRUE(m_frame->QueryCommandState(32808).enabled);
    ASSERT_TRUE(m_frame->RouteCommand(32808));
    EXPECT_EQ(view->GetDocument().m_strDescription, "Pumps and valves");
    EXPECT_TRUE(view->GetDocument().IsModified());
}

TEST_F(ScreenWindowTest, OpenScreenCreatesAFreeNumberAndListsStoredScreensByNumber)
{
    WriteEmptyProjectFile(g_strProjectPath);
    // Screens are stored in the order 5, then 2, so any sorting by number is visible in the list.
    StoreScreens({{"5", "Boiler"}, {"2", "Pumps"}});

    // The stored screens are offered by number, not in file order; Cancel opens nothing.
    std::vector<std::string> offered;
    std::string caption;
    // The runner captures locals by reference. This works because RouteCommand runs the dialog
    // before returning.
    SetScreenDialogRunner([&](plat::ui::IdDialog& shown) {
        auto& dialog = dynamic_cast<COpenScreen&>(shown);
        dialog.OnInitDialog();
        offered = ListLines(dialog);
        caption = dialog.GetTitle().utf8_string();
        plat::ui::testing::SaveWindowShot(dialog, "open-screen");
        dialog.OnCancel();
        return plat::IDCANCEL;
    });
    // The page count is taken before the command and compared after it, to show that Cancel opened
    // no window.
    const size_t windows = m_frame->GetNotebook()->GetPageCount();
    ASSERT_TRUE(m_frame->RouteCommand(32811));
    // The list is ordered by screen number, not by the order the screens were stored in.
    EXPECT_EQ(offered, (std::vector<std::string>{"2 - Pumps", "5 - Boiler"}));
    EXPECT_EQ(caption, "Open Screen");
    EXPECT_EQ(m_frame->GetNotebook()->GetPageCount(), windows);
    for (const plat::MessageBoxRequest& message : m_dialogs->Messages())
        ADD_FAILURE() << message.text;
}

TEST_F(ScreenWindowTest, OpenScreenModesSetTheOkButtonAndTheTitleEdit)
{
    struct Case {
        const char* mode;
        const char* okText;
        bool titleEnabled;
    };
    // In every mode the caption is the mode string itself. The OK button reads Open for both Open
    // and New, Rename for Rename, and Display for Display, and only Display disables the title
    // edit.
    for (const Case c : {Case{COpenScreen::kModeOpen, "Open", true}, Case{COpenScreen::kModeNew, "Open", true},
                         Case{COpenScreen::kModeRename, "Rename", true},
                         Case{COpenScreen::kModeDisplay, "Display", false}}) {
        COpenScreen dialog(m_frame);
        dialog.m_strMode = c.mode;
        dialog.m_nScreenNumber = 12;
        dialog.m_strTitle = "Main";
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.GetTitle().utf8_string(), c.mode);
        EXPECT_EQ(dialog.GetDlgItemText(plat::IDOK), c.okText) << c.mode;
        EXPECT_EQ(dialog.GetDlgItem(COpenScreen::kIdTitle)->IsEnabled(), c.titleEnabled) << c.mode;
        // The edits keep what the caller filled in; the fields start over.
        EXPECT_EQ(dialog.GetDlgItemText(COpenScreen::kIdNumber), "12");
        EXPECT_EQ(dialog.GetDlgItemText(COpenScreen::kIdTitle), "Main");
        // OnInitDialog resets the member fields to 1 and an empty title, while the edits show the
        // values the caller set.
        EXPECT_EQ(dialog.m_nScreenNumber, 1);
        EXPECT_EQ(dialog.m_strTitle, "");
    }
}

TEST_F(ScreenWindowTest, OpenScreenSplitsTheSelectedLineAtItsFirstDash)
{
    COpenScreen dialog(m_frame);
    dialog.OnInitDialog();
    auto* list = dialog.FindCtrl<wxListBox>(COpenScreen::kIdScreenList);
    ASSERT_NE(list, nullptr);
    struct Case {
        const char* line;
        const char* number;
        const char* title;
    };
    // The number is the text before the first dash and the title is everything after it, with
    // spaces trimmed. For example, "7 - Pumps - North" gives 7 and "Pumps - North", "3 - " gives 3
    // and an empty title, and a lone dash empties both.
    for (const Case c : {Case{"7 - Pumps - North", "7", "Pumps - North"}, Case{"12 - Main", "12", "Main"},
                         Case{"3 - ", "3", ""}, Case{"-", "", ""}}) {
        list->Clear();
        list->Append(wxString::FromUTF8(c.line));
        list->SetSelection(0);
        dialog.OnSelectScreen();
        EXPECT_EQ(dialog.GetDlgItemText(COpenScreen::kIdNumber), c.number) << c.line;
        EXPECT_EQ(dialog.GetDlgItemText(COpenScreen::kIdTitle), c.title) << c.line;
    }
}

TEST_F(ScreenWindowTest, OpenScreenRefusesABadTitleOrNumberAndStaysOpen)
{
    struct Case {
        std::string title;
        const char* number;
        bool accepted;
        const char* message;  ///< null: none shown
    };
    // A title may have 32 characters. The first case trims to 33 characters and is refused with
    // the length message. A colon, an empty title or an empty number is refused as an invalid
    // name. Numbers 0 and 1000 are refused without a message, while 999 is accepted.
    const std::string longest(32, 'A');
    const char* invalid = "Error M07_1:  Invalid Screen Name.";
    for (const Case& c : {Case{"  " + longest + "B  ", "4", false, "Screen name must be less than 32 characters."},
                          Case{"Pump:1", "4", false, invalid}, Case{"", "4", false, invalid},
                          Case{"Pumps", "", false, invalid}, Case{"Pumps", "0", false, nullptr},
                          Case{"Pumps", "1000", false, nullptr}, Case{longest, "999", true, nullptr},
                          Case{"Main", "1", true, nullptr}}) {
        m_dialogs->Clear();
        COpenScreen dialog(m_frame);
        dialog.OnInitDialog();
        dialog.SetDlgItemText(COpenScreen::kIdTitle, c.title);
        dialog.SetDlgItemText(COpenScreen::kIdNumber, c.number);
        dialog.OnOK();
        const std::string label = c.title + " / " + c.number;
        std::vector<std::string> shown;
        for (const plat::MessageBoxRequest& message : m_dialogs->Messages())
            shown.push_back(message.text);
        EXPECT_EQ(shown, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << label;
        if (!c.accepted) {
            // A refused entry leaves the result unset, so the dialog stays open for another try.
            EXPECT_FALSE(dialog.GetResult().has_value()) << label;
            continue;
        }
        EXPECT_EQ(dialog.GetResult(), std::optional<int>(plat::IDOK)) << label;
        EXPECT_EQ(dialog.m_strTitle, c.title);
        // An accepted entry copies the title and number into the members, for example 999 with the
        // 32-character title.
        EXPECT_EQ(dialog.m_nScreenNumber, std::stoi(c.number));
    }
}

TEST_F(ScreenWindowTest, NewScreenOffersTheNextFreeNumberAndNamesAnEmptyTitle)
{
    WriteEmptyProjectFile(g_strProjectPath);
    // Two New Screens are run through the same runner. The second dialog offers 2 because screen 1
    // already has a window, even though it was never saved.
    std::string offeredNumber;
    std::string caption;
    SetScreenDialogRunner([&](plat::ui::IdDialog& shown) {
        auto& dialog = dynamic_cast<COpenScreen&>(shown);
        dialog.OnInitDialog();
        offeredNumber = dialog.GetDlgItemText(COpenScreen::kIdNumber);
        caption = dialog.GetTitle().utf8_string();
        dialog.SetDlgItemText(COpenScreen::kIdTitle, "Boiler");
        dialog.OnOK();
        return dialog.GetResult().value_or(plat::IDCANCEL);
    });
    ASSERT_TRUE(m_frame->RouteCommand(32810));
    plat::ui::testing::PumpUiEvents();
    ASSERT_TRUE(m_frame->RouteCommand(32810));
    plat::ui::testing::PumpUiEvents();
    EXPECT_EQ(caption, "Open New Screen");
    EXPECT_EQ(offeredNumber, "2") << "screen 1 has a window";
    CTarvoView* view = ActiveScreenView(*m_frame);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument().m_nScreenNumber, 2u);
    EXPECT_EQ(view->GetDocument().m_strScreenName, "Boiler");
}

TEST_F(ScreenWindowTest, AnotherTitleForAStoredScreenAsksWhichOneItKeeps)
{
    struct Case {
        int result;
        bool opened;
        const char* stored;
    };
    // Each case starts from a freshly written empty project and stores screen 1 titled Main.
    // Opening 1 as Pumps then asks which title to keep. Choosing the entered title renames the
    // stored screen and opens it, keeping the current title opens it as Main, and closing the
    // question opens nothing.
    for (const Case c : {Case{CConfirmChangeScreenName::kChangeToEntered, true, "1 - Pumps"},
                         Case{CConfirmChangeScreenName::kKeepCurrent, true, "1 - Main"},
                         Case{CConfirmChangeScreenName::kNoChoice, false, "1 - Main"}}) {
        WriteEmptyProjectFile(g_strProjectPath);
        SetScreenDialogRunner(ChooseScreen("", "Main"));
        ASSERT_TRUE(m_frame->RouteCommand(32810));
        plat::ui::testing::PumpUiEvents();
        CTarvoView* view = ActiveScreenView(*m_frame);
        ASSERT_NE(view, nullptr);
        DrawRectangle(*m_frame, *view, {20, 20}, {40, 30});
        SendSave(*m_frame);
        ASSERT_TRUE(dynamic_cast<CScreenChildFrame*>(m_frame->GetActiveChild())->Close());
        plat::ui::testing::PumpUiEvents();
        ASSERT_EQ(ActiveScreenView(*m_frame), nullptr);

        std::vector<std::string> texts;
        const ScreenDialogRunner choose = ChooseScreen("1", "Pumps");
        // One runner serves both dialogs. The chooser is handed to ChooseScreen, which types 1 and
        // Pumps. The confirmation dialog reads its three labels and then answers according to the
        // case.
        SetScreenDialogRunner([&](plat::ui::IdDialog& shown) {
            auto* confirm = dynamic_cast<CConfirmChangeScreenName*>(&shown);
            if (confirm == nullptr)
                return choose(shown);
            confirm->OnInitDialog();
            for (const int id : {CConfirmChangeScreenName::kIdNumber, CConfirmChangeScreenName::kIdCurrentTitle,
                                 CConfirmChangeScreenName::kIdEnteredTitle})
                texts.push_back(confirm->GetDlgItemText(id));
            if (c.result == CConfirmChangeScreenName::kChangeToEntered) {
                plat::ui::testing::SaveWindowShot(*confirm, "screen-title");
                confirm->OnChangeToEntered();
            } else if (c.result == CConfirmChangeScreenName::kKeepCurrent) {
                confirm->OnKeepCurrent();
            } else {
                // Closing the confirmation without a button leaves kNoChoice.
                confirm->Close();
            }
            EXPECT_EQ(confirm->m_nResult, c.result);
            // Only the entered-title choice ends the dialog with IDOK. Keep Current ends it with
            // IDCANCEL, yet the screen still opens, so m_nResult is what separates the two.
            EXPECT_EQ(confirm->GetResult(),
                      std::optional<int>(c.result == CConfirmChangeScreenName::kChangeToEntered ? plat::IDOK
                                                                                               : plat::IDCANCEL));
            return confirm->GetResult().value_or(plat::IDCANCEL);
        });
        ASSERT_TRUE(m_frame->RouteCommand(32811));
        plat::ui::testing::PumpUiEvents();
        EXPECT_EQ(texts, (std::vector<std::string>{"Screen No. :1", "Current Title : Main", "Entered Title : Pumps"}));
        std::vector<std::string> stored;
        for (const CScreenNameIDOffSet& screen : ListProjectScreens(g_strProjectPath))
            stored.push_back(screen.DisplayText());
        EXPECT_EQ(stored, std::vector<std::string>{c.stored}) << c.result;
        view = ActiveScreenView(*m_frame);
        ASSERT_EQ(view != nullptr, c.opened) << c.result;
        if (view == nullptr)
            continue;
        EXPECT_EQ(view->GetDocument().Objects().size(), 1u) << "the stored objects are read";
        // The opened document's name matches the title the index reports.
        EXPECT_EQ(c.stored, "1 - " + view->GetDocument().m_strScreenName);
        ASSERT_TRUE(dynamic_cast<CScreenChildFrame*>(m_frame->GetActiveChild())->Close());
        plat::ui::testing::PumpUiEvents();
    }
    for (const plat::MessageBoxRequest& message : m_dialogs->Messages())
        ADD_FAILURE() << message.text;
}

TEST_F(ScreenWindowTest, GridSettingsChecksTheVerticalSizeFirstAndRestoresARefusedValue)
{
    CGrid dialog(m_frame);
    dialog.m_nHorizontalSize = 10;
    dialog.m_nVerticalSize = 20;
    dialog.m_bShowGrid = true;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetDlgItemText(CGrid::kIdHorizontal), "10");
    EXPECT_EQ(dialog.GetDlgItemText(CGrid::kIdVertical), "20");
    EXPECT_EQ(dialog.IsDlgButtonChecked(CGrid::kIdShowGrid), 1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CGrid::kIdSnapToGrid), 0);
    plat::ui::testing::SaveWindowShot(dialog, "grid-settings");

    // The vertical size is checked first. Its refusal restores the value the dialog started with
    // and leaves no result, and the horizontal size is only reported on the next OK.
    dialog.SetDlgItemText(CGrid::kIdVertical, "2");
    dialog.SetDlgItemText(CGrid::kIdHorizontal, "200");
    dialog.OnOK();
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Vertical grid size 2 is not within the 3..100 range.");
    EXPECT_EQ(dialog.GetDlgItemText(CGrid::kIdVertical), "20") << "back to the value it started with";
    EXPECT_FALSE(dialog.GetResult().has_value());
    dialog.OnOK();
    ASSERT_EQ(m_dialogs->Messages().size(), 2u);
    EXPECT_EQ(m_dialogs->Messages()[1].text, "Horizontal grid size 200 is not within the 3..100 range.");
    EXPECT_EQ(dialog.GetDlgItemText(CGrid::kIdHorizontal), "10");
    EXPECT_FALSE(dialog.GetResult().has_value());
    // The members stay unchanged until an OK is accepted.
    EXPECT_EQ(dialog.m_nVerticalSize, 20) << "nothing taken before OK succeeds";

    struct Case {
        const char* vertical;
        const char* horizontal;
        bool accepted;
    };
    // The range 3..100 includes both ends. Values of 101, 0 or an empty edit are each refused with
    // one message.
    for (const Case c : {Case{"3", "100", true}, Case{"101", "50", false}, Case{"50", "0", false},
                         Case{"", "50", false}}) {
        m_dialogs->Clear();
        CGrid grid(m_frame);
        grid.OnInitDialog();
        grid.SetDlgItemText(CGrid::kIdVertical, c.vertical);
        grid.SetDlgItemText(CGrid::kIdHorizontal, c.horizontal);
        grid.CheckDlgButton(CGrid::kIdSnapToGrid, 1);
        grid.OnOK();
        EXPECT_EQ(grid.GetResult().has_value(), c.accepted) << c.vertical << " " << c.horizontal;
        EXPECT_EQ(m_dialogs->Messages().size(), c.accepted ? 0u : 1u);
        if (c.accepted) {
            EXPECT_EQ(grid.m_nVerticalSize, 3);
            EXPECT_EQ(grid.m_nHorizontalSize, 100);
            EXPECT_TRUE(grid.m_bSnapToGrid);
            // The show-grid box is not ticked in a fresh dialog, so after OK m_bShowGrid is false.
            EXPECT_FALSE(grid.m_bShowGrid);
        }
    }

    CGrid touch(m_frame);
    touch.OnInitDialog();
    // The touch pad size button sets both sizes to 40, and OK keeps them.
    touch.OnTouchPadSize();
    touch.OnOK();
    EXPECT_EQ(touch.m_nHorizontalSize, 40);
    EXPECT_EQ(touch.m_nVerticalSize, 40);
}

TEST_F(ScreenWindowTest, CustomZoomShowsTheCurrentLevelAndADoubleClickChoosesAtOnce)
{
    CCustomZoom dialog(m_frame);
    // m_nZoomLevel counts from zero: level 2 shows "300 %", and the label at index 4 reads "500
    // %". The radio buttons run from id 124 to 131, so level 2 checks 124 + 2 = 126.
    dialog.m_nZoomLevel = 3 - 1;  // the view's zoom factor 3
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetDlgItemText(CCustomZoom::kIdCurrentLevel), "300 %");
    EXPECT_EQ(dialog.GetDlgItemText(CCustomZoom::kIdFirstLevel + 4), "500 %");
    EXPECT_EQ(dialog.GetCheckedRadioButton(124, 131), 126);
    plat::ui::testing::SaveWindowShot(dialog, "custom-zoom");
    // A double click on level 4 ends the dialog with OK at once and stores 4.
    dialog.OnDoubleClickLevel(4);
    EXPECT_EQ(dialog.GetResult(), std::optional<int>(plat::IDOK));
    EXPECT_EQ(dialog.m_nZoomLevel, 4);

    CCustomZoom chosen(m_frame);
    chosen.OnInitDialog();
    // Checking the last radio button, 131, gives level 131 - 124 = 7 on OK.
    chosen.CheckRadioButton(124, 131, 131);
    chosen.OnOK();
    EXPECT_EQ(chosen.m_nZoomLevel, 7);
}

TEST_F(ScreenWindowTest, DeleteScreenListsTheIndexByNumberAndReturnsTheChosenNumbers)
{
    WriteEmptyProjectFile(g_strProjectPath);
    // Screens are stored as 9, 2, 5. The index is then loaded from the project file inside a
    // block, so the file is closed before any dialog reads the index.
    StoreScreens({{"9", "Alarms"}, {"2", "Pumps"}, {"5", "Boiler"}});
    CScreenFileIndex index;
    {
        plat::File file;
        ASSERT_TRUE(file.Open(g_strProjectPath, plat::File::Mode::Read));
        ASSERT_TRUE(index.LoadScreens(file));
    }
    struct Case {
        std::vector<int> lines;
        std::vector<uint32_t> numbers;
    };
    for (const Case& c : {Case{{}, {}}, Case{{0, 2}, {2, 9}}, Case{{1}, {5}}}) {
        CDeleteScreen dialog(m_frame);
        dialog.m_pScreenIndex = &index;
        ASSERT_TRUE(dialog.OnInitDialog());
        auto* list = dialog.FindCtrl<wxListBox>(CDeleteScreen::kIdScreenList);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ListLinesOf(*list), (std::vector<std::string>{"2 - Pumps", "5 - Boiler", "9 - Alarms"}));
        for (const int line : c.lines)
            list->SetSelection(line);
        if (c.lines.size() == 2)
            plat::ui::testing::SaveWindowShot(dialog, "delete-screen");
        dialog.OnOK();
        EXPECT_EQ(dialog.GetResult(), std::optional<int>(plat::IDOK));
        EXPECT_EQ(dialog.m_screenNumbers, c.numbers);
        // m_nCount always equals the number of chosen screens.
        EXPECT_EQ(dialog.m_nCount, c.numbers.size());
    }
}

}  // namespace
