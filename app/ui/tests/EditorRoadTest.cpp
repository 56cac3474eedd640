// The main road through the editor, as a user walks it: a project created in
// the start-up dialog, main logic drawn in the ladder window with each
// operand set in its page and its tags created there, the syntax check with
// a wrong rung (its errors listed and gone to) and a right one, save, close
// and reopen, Transfer to PLC with the simulator the editor starts, online
// with power flow and the timer live in the ladder view and inputs set from
// the view, offline again, and the project read back from the simulator.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include <wx/app.h>
#include <wx/listbox.h>
#include <wx/tglbtn.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "ProjectFrameFixture.h"
#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/sheets/CircleSheet.h"
#include "app/ui/Commands.h"
#include "app/ui/InitialDlg.h"
#include "app/ui/LumbrelApp.h"
#include "app/ui/MainFrame.h"
#include "comm/CommInterface.h"
#include "comm/StatusIdRecord.h"
#include "comm/SimulatorBinding.h"
#include "comm/ui/CommSelectionDlg.h"
#include "comm/ui/ProjectTransferDlgs.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/editor/LadderTools.h"
#include "ladder/editor/LadderViewRules.h"
#include "ladder/editor/ui/LadderView.h"
#include "ladder/editor/ui/CompileErrDlg.h"
#include "ladder/editor/ui/LadderWindow.h"
#include "ladder/model/CompileErrors.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderServices.h"
#include "ladder/pages/CreateObjectPage.h"
#include "ladder/pages/LadInstructionPage.h"
#include "ladder/pages/TimerCounterPage.h"
#include "online/CommTagDevice.h"
#include "online/OnlineMgr.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/IdControls.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/OnlineTagValues.h"
#include "tags/TagList.h"
#include "tags/ui/TagControls.h"

namespace fs = std::filesystem;

namespace {

using plat::ui::testing::PumpUiEvents;
using plat::ui::testing::SaveWindowShot;
using plat::ui::testing::WhenModal;

constexpr int32_t kRoadTimerKind = 31;

/// Lets the X server map and draw what was just shown, then saves its picture.
void RoadShot(wxWindow& window, const std::string& name)
{
    window.Show();
    window.Raise();
    for (int i = 0; i < 25; ++i) {
        PumpUiEvents(2);
        wxMilliSleep(20);
    }
    SaveWindowShot(window, name);
}

/// Calls action once condition holds, while a modal loop runs.
void WhenTrue(std::function<bool()> condition, std::function<void()> action, int tries = 3000)
{
    wxTheApp->CallAfter([condition = std::move(condition), action = std::move(action), tries]() mutable {
        if (condition()) {
            action();
            return;
        }
        if (tries <= 0) {
            ADD_FAILURE() << "waited in vain";
            action();
            return;
        }
        wxMilliSleep(10);
        WhenTrue(std::move(condition), std::move(action), tries - 1);
    });
}

/// Once the job dialog of type T runs modally: the script prepares it and
/// presses Start; when the job has ended, its outcome is kept, its picture
/// taken and the dialog closed with its OK.
template <class T>
void RunJobWhenModal(std::function<void(T&)> start, std::optional<bool> (T::*outcome)() const, void (T::*close)(),
                     std::string shot, std::optional<bool>& result, T** shown = nullptr)
{
    WhenModal<T>([start = std::move(start), outcome, close, shot = std::move(shot), &result, shown](T& dialog) {
        if (shown != nullptr)
            *shown = &dialog;
        start(dialog);
        WhenTrue([&dialog, outcome] { return (dialog.*outcome)().has_value(); },
                 [&dialog, outcome, close, shot, &result] {
                     result = (dialog.*outcome)();
                     SaveWindowShot(dialog, shot);
                     (dialog.*close)();
                 });
    });
}

int RoadFreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

std::vector<uint8_t> RoadFileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(plat::ReadWholeFile(path, bytes)) << path;
    return bytes;
}

class EditorRoadTest : public ScriptedStartupFrameTest {
protected:
    void SetUp() override
    {
        ScriptedStartupFrameTest::SetUp();
        // As the program's globals and its start-up install them.
        InstallTagIdCopyRemap();
        InstallLadderElementFactory();
        InstallEditorServices();
        // The simulator the editor starts: the editor's own library, on free ports.
        const std::string simulator = std::string(LUM_TEST_PROGRAM_FOLDER) + "libRavletLib.so";
        m_simulator = ::dlopen(simulator.c_str(), RTLD_NOW);
        ASSERT_NE(m_simulator, nullptr) << ::dlerror();
        const int port = RoadFreePort();
        reinterpret_cast<void (*)(int)>(::dlsym(m_simulator, "SetSimulatorPort"))(port);
        reinterpret_cast<void (*)(const char*, int)>(::dlsym(m_simulator, "SetSimulatorModbusServer"))(
            "127.0.0.1", RoadFreePort());
        SetSimulatorLibraryPath(simulator);
        theApp().m_nEthernetPort = port;
        g_nComMode = COM_MODE_SIMULATOR;
        // The syntax errors dialog runs modally, as for the user.
        m_previousErrorRunner = SetCompileErrDlgRunner({});
        m_previousDriver = SetLadderSheetDriver([this](CCircleSheet& sheet) {
            sheet.OnInitDialog();
            if (m_sheetScript)
                m_sheetScript(sheet);
            if (!sheet.GetResult())
                sheet.PressCancel();
            return sheet.GetResult().value_or(plat::IDCANCEL);
        });
    }
    void TearDown() override
    {
        SetLadderSheetDriver(std::move(m_previousDriver));
        SetCompileErrDlgRunner(std::move(m_previousErrorRunner));
        StopSimulatorLibrary();
        SetSimulatorLibraryPath({});
        g_nComMode = COM_MODE_SERIAL;
        ScriptedStartupFrameTest::TearDown();
        if (m_simulator != nullptr)
            ::dlclose(m_simulator);
    }

    CLadderView& View() const
    {
        CLadderView* view = ActiveLadderView(*m_frame);
        EXPECT_NE(view, nullptr);
        return *view;
    }
    CLadderScreen& Screen() const { return View().GetDocument().m_screen; }
    [[nodiscard]] size_t CountOf(int32_t kind) const
    {
        const auto& elements = View().GetDocument().Elements();
        return static_cast<size_t>(
            std::count_if(elements.begin(), elements.end(), [kind](const CDrawObjLad* e) { return e->m_nKind == kind; }));
    }
    /// The client point of a page cell's centre (page rows and columns from 1).
    plat::Point ClientOf(int32_t row, int32_t column) const
    {
        return View().LogicalToDevice({-420 + 40 * (column - 1) + 20, 1000 - 40 * (row - 1) - 20});
    }
    void Mouse(wxEventType type, int32_t row, int32_t column, bool leftDown)
    {
        const plat::Point at = ClientOf(row, column);
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(at.x, at.y));
        event.m_leftDown = leftDown;
        event.SetEventObject(&View());
        View().GetEventHandler()->ProcessEvent(event);
    }
    void Click(int32_t row, int32_t column)
    {
        Mouse(wxEVT_MOTION, row, column, false);
        Mouse(wxEVT_LEFT_DOWN, row, column, true);
        Mouse(wxEVT_LEFT_UP, row, column, false);
    }
    /// Picks the element's tool from the frame's command and places it.
    void Place(int32_t kind, int32_t row, int32_t column)
    {
        int32_t command = -1;
        int32_t k = kind;
        ASSERT_TRUE(MapInstructionKindToCommand(command, k));
        ASSERT_TRUE(m_frame->RouteCommand(static_cast<uint32_t>(command)));
        Click(row, column);
    }
    /// Opens the element in the cell with a double click; the script sets its page.
    void Edit(int32_t row, int32_t column, std::function<void(CCircleSheet&)> script)
    {
        m_sheetScript = std::move(script);
        Click(row, column);
        Mouse(wxEVT_LEFT_DCLICK, row, column, true);
        Mouse(wxEVT_LEFT_UP, row, column, false);
        m_sheetScript = {};
    }
    /// Types a tag name into the page's tag combo and leaves it, as a user
    /// names a tag that the project does not have yet.
    static void TypeTag(wxWindow& page, int comboId, const std::string& name)
    {
        auto* combo = dynamic_cast<CTagComboBox*>(page.FindWindow(comboId));
        ASSERT_NE(combo, nullptr) << comboId;
        combo->SetValue(plat::ui::ToWx(name));
        wxFocusEvent leave(wxEVT_KILL_FOCUS, comboId);
        leave.SetEventObject(combo);
        combo->ProcessWindowEvent(leave);
    }
    /// Sets a contact's or coil's tag in its page.
    void EditDiscrete(int32_t row, int32_t column, const std::string& tag)
    {
        bool shown = false;
        Edit(row, column, [&](CCircleSheet& sheet) {
            auto* page = sheet.FindPage<CLadderDisPage>();
            ASSERT_NE(page, nullptr);
            shown = true;
            TypeTag(*page, CLadderDisPage::kIdTagCombo, tag);
            if (tag == "RUN")
                RoadShot(sheet, "road_contact_page");
            sheet.PressOK();
        });
        EXPECT_TRUE(shown) << tag;
    }
    [[nodiscard]] static const CTagList* ProjectTag(const std::string& name)
    {
        for (const auto& tag : GetProjectTagList())
            if (tag->m_strName == name)
                return tag;
        return nullptr;
    }
    /// A command as the user picks it: only when its menu item is enabled.
    void Command(uint32_t id)
    {
        EXPECT_TRUE(m_frame->QueryCommandState(id).enabled) << id;
        EXPECT_TRUE(m_frame->RouteCommand(id)) << id;
        PumpUiEvents();
    }
    /// Pumps events until the condition holds or the time is up.
    static bool WaitFor(const std::function<bool()>& condition, int milliseconds = 5000)
    {
        for (int waited = 0; waited < milliseconds; waited += 20) {
            if (condition())
                return true;
            PumpUiEvents(2);
            wxMilliSleep(20);
        }
        return condition();
    }
    /// A discrete tag's bit as the simulator holds it, read over the device protocol.
    static std::optional<bool> SimulatorBit(const std::string& name)
    {
        const CTagList* tag = ProjectTag(name);
        if (tag == nullptr)
            return std::nullopt;
        CTagList copy(*tag);
        CCommInterface device;
        CCommTagDevice commands(device);
        if (!ReadTagValuesInBatches(&commands, {&copy}))
            return std::nullopt;
        return copy.GetOnlineBitState();
    }
    [[nodiscard]] static bool SimulatorRunning()
    {
        CCommInterface device;
        return device.ReadPlcStatusId() && (ProgramStatusIdRecord().bytes[27] & 1) != 0;
    }
    /// The element of a kind in the view's document.
    [[nodiscard]] CDrawObjLad* ElementOf(int32_t kind) const
    {
        for (CDrawObjLad* element : View().GetDocument().Elements())
            if (element->m_nKind == kind)
                return element;
        return nullptr;
    }
    /// Whether the view paints the element's cell in the powered or the
    /// unpowered fill (whichever covers more of it); nothing for neither.
    [[nodiscard]] std::optional<bool> PaintedPowered(int32_t kind) const
    {
        CDrawObjLad* element = ElementOf(kind);
        if (element == nullptr)
            return std::nullopt;
        const wxSize size = View().GetClientSize();
        plat::ImageCanvas canvas(size.x, size.y);
        View().Draw(canvas, {0, 0, size.x, size.y});
        const plat::Point a = View().LogicalToDevice({element->m_rect.left, element->m_rect.top});
        const plat::Point b = View().LogicalToDevice({element->m_rect.right, element->m_rect.bottom});
        const plat::Color on = LadderColour("DiscOnBackColor");
        const plat::Color off = LadderColour("DiscOffBackColor");
        int onCount = 0;
        int offCount = 0;
        for (int y = std::min(a.y, b.y); y < std::max(a.y, b.y); ++y)
            for (int x = std::min(a.x, b.x); x < std::max(a.x, b.x); ++x) {
                const plat::Color colour = canvas.GetDevicePixel(x, y);
                onCount += colour == on ? 1 : 0;
                offCount += colour == off ? 1 : 0;
            }
        if (onCount == offCount)
            return std::nullopt;
        return onCount > offCount;
    }
    /// Picks an item of the online menu that a right click on the element
    /// shows; false when the menu does not hold it.
    bool OnlineMenuCommand(int32_t kind, uint32_t command)
    {
        CDrawObjLad* element = ElementOf(kind);
        if (element == nullptr)
            return false;
        const plat::Point at = View().LogicalToDevice(element->m_rect.CenterPoint());
        const CMenuDef menu = View().BuildContextMenu(at);
        const bool offered = std::any_of(menu.items.begin(), menu.items.end(),
                                         [command](const CMenuItem& item) { return item.id == command; });
        if (!offered)
            return false;
        wxCommandEvent pick(wxEVT_MENU, static_cast<int>(command));
        pick.SetEventObject(&View());
        View().GetEventHandler()->ProcessEvent(pick);
        return true;
    }
    /// The open main logic as it matters: each rung's label and comment, and
    /// each element's kind, row in its rung, column, width and operand fields
    /// (its record past the position). How many empty label rows a rung
    /// shows is the view's business.
    [[nodiscard]] std::vector<std::string> LogicRows() const
    {
        std::vector<std::string> rows;
        for (const auto& rung : Screen().m_rungs) {
            rows.push_back("rung " + rung->m_strLabel + "|" + rung->m_strComment);
            for (size_t row = 0; row < rung->m_rows.size(); ++row)
                for (const auto& element : rung->m_rows[row]->Elements()) {
                    plat::MemoryFile record;
                    EXPECT_TRUE(element->WriteRecord(record));
                    std::string text = std::to_string(element->m_nKind) + " r" + std::to_string(row) + " c" +
                                       std::to_string(element->m_nColumn) + " w" +
                                       std::to_string(element->m_rect.Width()) + ":";
                    for (size_t i = kLadderBaseRecordSize; i < record.Bytes().size(); ++i)
                        text += " " + std::to_string(record.Bytes()[i]);
                    rows.push_back(std::move(text));
                }
        }
        return rows;
    }
    /// Every project tag: id, name, address, data type, IO type.
    [[nodiscard]] static std::vector<std::string> TagRows()
    {
        std::vector<std::string> rows;
        for (const auto& tag : GetProjectTagList())
            rows.push_back(std::to_string(tag->m_nTagId) + " " + tag->m_strName + " " + tag->m_strAddress + " " +
                           std::to_string(tag->m_nDataType) + " " + std::to_string(tag->m_nIoType));
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    void* m_simulator = nullptr;
    std::function<void(CCircleSheet&)> m_sheetScript;
    CLadderSheetDriver m_previousDriver;
    CCompileErrDlgRunner m_previousErrorRunner;
};

TEST_F(EditorRoadTest, CreateDrawCompileSaveReopenTransferMonitorAndReadBack)
{
    ASSERT_NE(CreateFrame(), nullptr);
    m_frame->SetSize(1200, 900);
    m_frame->Show();

    // 1. A new project through the start-up dialog.
    m_startupScript = [](CInitialDlg& dialog) {
        dialog.SetDlgItemText(CInitialDlg::kIdProjectList, "Conveyor");
        dialog.OnProjectNameEdited();
        dialog.OnStart();
        // SHOT
        dialog.OnStart();
    };
    ASSERT_TRUE(m_frame->RouteCommand(ID_OPEN_PROJECT));
    ASSERT_TRUE(g_bProjectOpen);
    EXPECT_EQ(NavigatorRoot(), "Conveyor.lmp");
    RoadShot(*m_frame, "road_created");

    // 2. Main logic: RUN or (not STOP) drives MOTOR, and MOTOR times T1.
    ASSERT_TRUE(m_frame->RouteCommand(33616));  // Main Logic...
    PumpUiEvents();
    ASSERT_NE(ActiveLadderView(*m_frame), nullptr);
    const size_t rungsBefore = Screen().m_rungs.size();
    ASSERT_TRUE(m_frame->RouteCommand(ID_RUNG_INSERT_ABOVE));
    ASSERT_TRUE(m_frame->RouteCommand(ID_RUNG_INSERT_ABOVE));
    ASSERT_EQ(Screen().m_rungs.size(), rungsBefore + 2);
    const auto firstRow = [this](int32_t rung) {
        const CRung* r = Screen().GetRung(rung);
        return r->m_nFirstRow + r->m_nHeaderRowsShown;
    };
    const int32_t row1 = firstRow(1);
    Place(LAD_KIND_NO_CONTACT, row1, 3);
    Place(LAD_KIND_NO_COIL, row1, 21);
    Click(row1, 3);
    ASSERT_TRUE(m_frame->RouteCommand(ID_LAD_PARALLEL));
    Place(LAD_KIND_NC_CONTACT, row1 + 1, 3);
    // Each new bit gets the next free address.
    EditDiscrete(row1, 3, "RUN");
    EditDiscrete(row1 + 1, 3, "STOP");
    EditDiscrete(row1, 21, "MOTOR");
    for (const auto& [name, address] : {std::pair{"RUN", "S1"}, {"STOP", "S2"}, {"MOTOR", "S3"}}) {
        const CTagList* tag = ProjectTag(name);
        ASSERT_NE(tag, nullptr) << name << " created from its page";
        EXPECT_EQ(tag->m_strAddress, address);
    }
    EXPECT_EQ(CountOf(LAD_KIND_NO_CONTACT), 1u);
    EXPECT_EQ(CountOf(LAD_KIND_NC_CONTACT), 1u);
    EXPECT_EQ(CountOf(LAD_KIND_NO_COIL), 1u);
    View().Refresh();
    RoadShot(*m_frame, "road_rung_one");

    // 3. Rung 2: MOTOR times T1; the timer's register is not set yet, so the
    //    syntax check lists an error at rung 2.
    const int32_t row2 = firstRow(2);
    Place(LAD_KIND_NO_CONTACT, row2, 3);
    Place(kRoadTimerKind, row2, 8);
    EditDiscrete(row2, 3, "MOTOR");
    ASSERT_EQ(CountOf(kRoadTimerKind), 1u);
    m_dialogs->Clear();
    // The errors are listed in their dialog; a double click on one shows its element.
    Click(row2, 3);
    ASSERT_EQ(View().Selection().size(), 1u);
    ASSERT_EQ(View().Selection().front()->m_nKind, LAD_KIND_NO_CONTACT);
    std::vector<std::string> listed;
    const CDrawObjLad* shown = nullptr;
    WhenModal<CCompileErrDlg>([&](CCompileErrDlg& dialog) {
        listed = dialog.GetLines();
        SaveWindowShot(dialog, "road_syntax_errors");
        wxListBox& list = dialog.List();
        for (unsigned line = 0; line < list.GetCount(); ++line)
            if (plat::ui::FromWx(list.GetString(line)).starts_with("Main Logic - Rung 2:"))
                list.SetSelection(static_cast<int>(line));
        wxCommandEvent twice(wxEVT_LISTBOX_DCLICK, CCompileErrDlg::kIdList);
        twice.SetEventObject(&list);
        twice.SetInt(list.GetSelection());
        list.GetEventHandler()->ProcessEvent(twice);
        if (View().Selection().size() == 1)
            shown = View().Selection().front();
        dialog.EndDialog(plat::IDCANCEL);
    });
    Command(ID_LAD_SYNTAX_CHECK);
    EXPECT_FALSE(listed.empty()) << "the syntax errors dialog lists the errors";
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                            [](const std::string& line) { return line.starts_with("Main Logic - Rung 2:"); }))
        << (listed.empty() ? std::string() : listed.front());
    ASSERT_NE(shown, nullptr) << "a double click on the error selects its element";
    EXPECT_EQ(shown->m_nKind, kRoadTimerKind);
    const auto& errors = GetCompileErrorRecords();
    ASSERT_FALSE(errors.empty()) << "a timer without its register";
    EXPECT_TRUE(std::all_of(errors.begin(), errors.end(),
                            [](const CompileErrorRecord& e) { return e.rungNumber == 2 && e.kind != 0; }))
        << errors.front().message;
    EXPECT_EQ(GetRowMark(1, 2, static_cast<uint8_t>(1)), ROW_MARK_ERROR);

    // The timer's page: a new register tag typed in, a constant preset.
    bool timerShown = false;
    Edit(row2, 8, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<CLadTimerCounterPage>();
        ASSERT_NE(page, nullptr);
        timerShown = true;
        TypeTag(*page, CLadTimerCounterPage::kIdRegister, "T1");
        page->CheckDlgButton(CLadTimerCounterPage::kIdConstantPreset, plat::ui::BST_CHECKED);
        page->OnConstantPresetClicked();
        ASSERT_TRUE(plat::ui::SetItemText(*page, CLadTimerCounterPage::kIdPreset, "50"));
        // 100 ms: five seconds to watch it count.
        page->CheckRadioButton(CLadTimerCounterPage::kIdTimeBaseFirst, CLadTimerCounterPage::kIdTimeBaseFirst + 3,
                               CLadTimerCounterPage::kIdTimeBaseFirst + 2);
        RoadShot(sheet, "road_timer_page");
        sheet.PressOK();
    });
    ASSERT_TRUE(timerShown);
    ASSERT_NE(ProjectTag("T1"), nullptr);
    m_dialogs->Clear();
    ASSERT_TRUE(m_frame->RouteCommand(ID_LAD_SYNTAX_CHECK));
    EXPECT_TRUE(GetCompileErrorRecords().empty()) << GetCompileErrorRecords().front().message;
    for (const auto& rung : Screen().m_rungs) {
        std::vector<uint8_t> image;
        EXPECT_TRUE(rung->EncodeForPlc(image));
        EXPECT_FALSE(image.empty()) << "the compiled image of every rung";
    }
    View().Refresh();
    RoadShot(*m_frame, "road_compiled");

    // 4. Save, close and reopen.
    m_dialogs->Clear();
    ASSERT_TRUE(m_frame->RouteCommand(ID_SAVE_PROJECT));
    EXPECT_FALSE(m_app->m_bProjectModified);
    const std::string ladFile = GetProjectFileName(g_strProjectPath, PFK_LADDER);
    const std::string ptdFile = GetProjectFileName(g_strProjectPath, PFK_TAG_DATABASE);
    EXPECT_TRUE(ptdFile.ends_with(".ptd")) << ptdFile;
    const std::vector<uint8_t> savedLadder = RoadFileBytes(ladFile);
    const std::vector<uint8_t> savedTags = RoadFileBytes(ptdFile);
    ASSERT_FALSE(savedLadder.empty());
    ASSERT_FALSE(savedTags.empty());
    m_startupScript = [](CInitialDlg& dialog) { dialog.OnCloseWindow(); };
    ASSERT_TRUE(m_frame->RouteCommand(ID_CLOSE_PROJECT));
    ASSERT_FALSE(g_bProjectOpen);
    PumpUiEvents();
    EXPECT_EQ(ProjectTag("MOTOR"), nullptr);
    m_startupScript = [](CInitialDlg& dialog) {
        dialog.SetDlgItemText(CInitialDlg::kIdProjectList, "Conveyor");
        dialog.OnProjectNameEdited();
        dialog.OnStart();
        if (!dialog.GetResult())
            dialog.OnStart();
    };
    ASSERT_TRUE(m_frame->RouteCommand(ID_OPEN_PROJECT));
    ASSERT_TRUE(g_bProjectOpen);
    for (const char* name : {"RUN", "STOP", "MOTOR", "T1"})
        EXPECT_NE(ProjectTag(name), nullptr) << name << " reopened";
    ASSERT_TRUE(m_frame->RouteCommand(33616));
    PumpUiEvents();
    ASSERT_NE(ActiveLadderView(*m_frame), nullptr);
    EXPECT_EQ(CountOf(LAD_KIND_NO_CONTACT), 2u);
    EXPECT_EQ(CountOf(LAD_KIND_NO_COIL), 1u);
    EXPECT_EQ(CountOf(kRoadTimerKind), 1u);
    EXPECT_EQ(RoadFileBytes(GetProjectFileName(g_strProjectPath, PFK_LADDER)), savedLadder);

    // 5. Transfer to PLC: the simulator the editor starts.
    CUploadProgressDlg* writeDialog = nullptr;
    std::optional<bool> written;
    RunJobWhenModal<CUploadProgressDlg>(
        [](CUploadProgressDlg& dialog) {
            auto* panel = dynamic_cast<CCommSelectionDlg*>(dialog.FindWindow(CCommSelectionDlg::kTemplateId));
            if (panel != nullptr)
                panel->SelectKind(CCommSelectionDlg::kIdSimulator);
            dialog.OnStart();
        },
        &CUploadProgressDlg::DownloadOutcome, &CUploadProgressDlg::OnCancel, "road_written", written, &writeDialog);
    ASSERT_TRUE(m_frame->RouteCommand(ID_TRANSFER_TO_PLC));
    ASSERT_NE(writeDialog, nullptr);
    ASSERT_TRUE(written.has_value()) << "the write job ran to its end";
    EXPECT_TRUE(*written) << "the project is written to the simulator";
    EXPECT_EQ(g_nComMode, COM_MODE_SIMULATOR);
    // The simulator the editor started answers over the device protocol.
    CCommInterface device;
    EXPECT_TRUE(device.ReadPlcStatusId());
    for (const auto& message : m_dialogs->Messages())
        ADD_FAILURE() << message.text;
    m_dialogs->Clear();

    // 6. Online: going online with the simulator writes the project again,
    //    then the PLC runs it and the ladder view monitors it.
    EXPECT_EQ(m_frame->QueryCommandState(ID_GO_ONLINE).text.value_or(""), "Go Online");
    Command(ID_GO_ONLINE);
    ASSERT_EQ(OnlineManager().ViewMode(), 2) << "online";
    EXPECT_EQ(m_frame->QueryCommandState(ID_GO_ONLINE).text.value_or(""), "Go Offline");
    EXPECT_FALSE(m_frame->QueryCommandState(ID_TRANSFER_TO_PLC).enabled);
    if (SimulatorRunning())
        Command(ID_STOP_PLC);
    EXPECT_FALSE(SimulatorRunning());
    Command(ID_START_PLC);
    EXPECT_TRUE(SimulatorRunning()) << "the simulator runs the program";
    Command(ID_MONITOR_MODE);
    ASSERT_EQ(OnlineManager().GetMode(), 1) << "monitoring";
    EXPECT_TRUE(View().IsMonitoring());
    const CTagList* motor = ProjectTag("MOTOR");
    const CTagList* timer = ProjectTag("T1");
    ASSERT_NE(motor, nullptr);
    ASSERT_NE(timer, nullptr);
    const auto timerValue = [timer] { return timer->GetOnlineValueText(0); };
    const auto timerCount = [&] { return timerValue().empty() ? -1 : std::stoi(timerValue()); };
    // Power flows through the closed STOP contact into MOTOR, and T1 counts.
    EXPECT_TRUE(WaitFor([&] { return motor->GetOnlineBitState(); })) << "MOTOR on in the view";
    int counted = -1;
    EXPECT_TRUE(WaitFor([&] {
        counted = timerCount();
        return counted > 0 && counted < 50;
    })) << "T1 counting: " << timerValue();
    RoadShot(*m_frame, "road_online_timing");
    EXPECT_TRUE(WaitFor([&] { return timerCount() > counted; })) << "T1 on from " << counted << ": " << timerValue();
    // The whole rung width in sight, the coil included.
    Command(ID_LAD_ZOOM_OUT);
    Command(ID_LAD_ZOOM_OUT);
    EXPECT_EQ(PaintedPowered(LAD_KIND_NC_CONTACT), true) << "STOP is off: its closed contact passes power";
    EXPECT_EQ(PaintedPowered(LAD_KIND_NO_COIL), true) << "MOTOR painted on";
    EXPECT_EQ(SimulatorBit("MOTOR"), true);
    RoadShot(*m_frame, "road_online_powered");

    // 7. STOP set on from the contact's online menu: MOTOR drops; RUN set on
    //    brings it back.
    ASSERT_TRUE(OnlineMenuCommand(LAD_KIND_NC_CONTACT, ID_TAG_SET_ON));
    EXPECT_TRUE(WaitFor([] { return SimulatorBit("MOTOR") == false; })) << "MOTOR follows STOP";
    EXPECT_TRUE(WaitFor([&] { return !motor->GetOnlineBitState() && timerValue() == "0"; }))
        << "the view shows MOTOR off and T1 reset: " << timerValue();
    EXPECT_EQ(PaintedPowered(LAD_KIND_NO_COIL), false) << "MOTOR painted off";
    EXPECT_EQ(PaintedPowered(LAD_KIND_NC_CONTACT), false);
    RoadShot(*m_frame, "road_online_stopped");
    ASSERT_TRUE(OnlineMenuCommand(LAD_KIND_NO_CONTACT, ID_TAG_SET_ON));
    EXPECT_TRUE(WaitFor([] { return SimulatorBit("MOTOR") == true; })) << "MOTOR follows RUN";
    EXPECT_TRUE(WaitFor([&] { return motor->GetOnlineBitState(); }));
    EXPECT_EQ(PaintedPowered(LAD_KIND_NO_COIL), true);
    RoadShot(*m_frame, "road_online_run");
    ASSERT_TRUE(OnlineMenuCommand(LAD_KIND_NO_CONTACT, ID_TAG_SET_OFF));
    EXPECT_TRUE(WaitFor([] { return SimulatorBit("MOTOR") == false; }));
    ASSERT_TRUE(OnlineMenuCommand(LAD_KIND_NC_CONTACT, ID_TAG_SET_OFF));
    EXPECT_TRUE(WaitFor([] { return SimulatorBit("MOTOR") == true; }));

    // 8. Stop, leave monitoring and go offline.
    Command(ID_MONITOR_MODE);
    EXPECT_EQ(OnlineManager().GetMode(), 0);
    Command(ID_STOP_PLC);
    EXPECT_FALSE(SimulatorRunning());
    Command(ID_GO_ONLINE);
    EXPECT_NE(OnlineManager().ViewMode(), 2) << "offline";
    EXPECT_FALSE(View().IsMonitoring());
    EXPECT_TRUE(m_frame->QueryCommandState(ID_TRANSFER_TO_PLC).enabled);
    Command(ID_LAD_ZOOM_DEFAULT);
    RoadShot(*m_frame, "road_offline");
    for (const auto& message : m_dialogs->Messages())
        ADD_FAILURE() << message.text;
    m_dialogs->Clear();

    // 9. Close, and read the project back from the simulator through the
    //    start-up dialog's "Read From PLC"; Start opens what was read.
    const std::vector<std::string> writtenLogic = LogicRows();
    const std::vector<std::string> writtenTags = TagRows();
    std::optional<bool> read;
    m_startupScript = [&](CInitialDlg& dialog) {
        RunJobWhenModal<CDownloadProgressDlg>(
            [](CDownloadProgressDlg& reading) {
                reading.SetDlgItemText(CDownloadProgressDlg::kIdName, "ConveyorReadBack");
                reading.OnStart();
            },
            &CDownloadProgressDlg::ReadOutcome, &CDownloadProgressDlg::OnAbortOrOk, "road_read", read);
        auto* button = dialog.FindWindow(CInitialDlg::kIdReadFromPlc);
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_TOGGLEBUTTON, CInitialDlg::kIdReadFromPlc);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
        RoadShot(dialog, "road_read_startup");
        EXPECT_EQ(dialog.GetDlgItemText(CInitialDlg::kIdProjectList), "ConveyorReadBack.lmp");
        dialog.OnStart();
        if (!dialog.GetResult())
            dialog.OnStart();
    };
    Command(ID_CLOSE_PROJECT);
    ASSERT_TRUE(read.has_value()) << "the read ran";
    EXPECT_TRUE(*read) << "the project is read from the simulator";
    ASSERT_TRUE(g_bProjectOpen) << "the read project is opened";
    EXPECT_EQ(NavigatorRoot(), "ConveyorReadBack.lmp");
    EXPECT_TRUE(fs::exists(g_strProjectFolder + "ConveyorReadBack.lmp")) << "packed into its project file";
    EXPECT_EQ(TagRows(), writtenTags);
    EXPECT_EQ(RoadFileBytes(GetProjectFileName(g_strProjectPath, PFK_TAG_DATABASE)), savedTags);
    Command(33616);
    ASSERT_NE(ActiveLadderView(*m_frame), nullptr);
    EXPECT_EQ(LogicRows(), writtenLogic) << "rungs, elements and operands as written";
    RoadShot(*m_frame, "road_read_back");
    for (const auto& message : m_dialogs->Messages())
        ADD_FAILURE() << message.text;
}

}  // namespace
