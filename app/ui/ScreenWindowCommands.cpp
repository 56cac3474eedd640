/*
 * Connects screen editing to the main frame. Screen windows are pages of the frame's notebook, and
 * ScreenWindows collects them for opening, numbering, saving, closing and repainting. Each
 * CScreenChildFrame owns one CTarvoDoc, gives it a close callback, and handles its own Save and
 * close events. Its m_bInCloseEvent and m_bDestroying flags keep the window from being destroyed
 * twice. RegisterScreenWindowCommands runs once when the frame is made and installs the object
 * creators, the pane view factory, the document's save hooks, and the router commands for New and
 * Open Screen, the description, the drawing tools and the display flags. Every dialog runs through
 * a replaceable runner.
 */
#include "app/ui/ScreenWindowCommands.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/weakref.h>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/TextUtil.h"
#include "app/TarvoApp.h"
#include "outside/project/Harrowin.h"
#include "platform/base/File.h"
#include "app/ui/MainFrame.h"
#include "platform/ui/WxString.h"
#include "screens/editor/DrawTools.h"
#include "screens/editor/ScreenDoc.h"
#include "screens/editor/ScreenSave.h"
#include "screens/editor/ScreenSaveChecks.h"
#include "screens/editor/ui/ConfirmChangeScreenNameDlg.h"
#include "screens/editor/ui/ObjectsOverlappingErrDlg.h"
#include "screens/editor/ui/OpenScreenDlg.h"
#include "screens/editor/ui/ScreenDescriptionDlg.h"
#include "screens/editor/ui/TarvoView.h"
#include "screens/model/DrawObj.h"
#include "screens/model/ScreenFileIndex.h"
#include "screens/model/ScreenSettings.h"
#include "screens/objects/ClockObjects.h"
#include "screens/objects/DrawAsciiText.h"
#include "screens/objects/DrawFrame.h"
#include "screens/objects/DrawIncrementDecrementHour.h"

namespace {

constexpr uint32_t kNewScreenCommand = 32810;
constexpr uint32_t kOpenScreenCommand = 32811;
constexpr uint32_t kScreenDescriptionCommand = 32808;
constexpr uint32_t kShowTouchCellsCommand = 32956;
constexpr uint32_t kShow320x240Command = 32970;
// Screen numbers handed out run from 1 up to this value.
constexpr uint32_t kLastScreenNumber = 999;
constexpr int kSaveScreenCommand = 57603;

/// The Draw menu's commands: command, tool kind, object kind.
struct DrawCommand {
    uint32_t id;
    int32_t toolKind;
    int32_t objectKind;
};
// The tool kind and the object kind differ only for the polyline, whose tool kind is
// kPolylineToolKind.
constexpr std::array<DrawCommand, 9> kDrawCommands{{
    {32773, SCREEN_KIND_RECTANGLE, SCREEN_KIND_RECTANGLE},
    {32840, SCREEN_KIND_LINE, SCREEN_KIND_LINE},
    {32846, SCREEN_KIND_CIRCLE, SCREEN_KIND_CIRCLE},
    {32843, kPolylineToolKind, SCREEN_KIND_POLYLINE},
    {33024, SCREEN_KIND_FRAME, SCREEN_KIND_FRAME},
    {32831, SCREEN_KIND_ASCII_TEXT, SCREEN_KIND_ASCII_TEXT},
    {32834, SCREEN_KIND_ANALOG_CLOCK, SCREEN_KIND_ANALOG_CLOCK},
    {32835, SCREEN_KIND_DIGITAL_CLOCK, SCREEN_KIND_DIGITAL_CLOCK},
    {33052, SCREEN_KIND_INC_DEC_HOUR, SCREEN_KIND_INC_DEC_HOUR},
}};

/// The object kinds built beside the basic shapes, for their creation commands.
void RegisterObjectKindCreators()
{
    RegisterScreenObjectCreator(SCREEN_KIND_FRAME, ScreenObjectCreatorOf<CDrawFrame>());
    RegisterScreenObjectCreator(SCREEN_KIND_ASCII_TEXT, ScreenObjectCreatorOf<CDrawAsciiText>());
    RegisterScreenObjectCreator(SCREEN_KIND_ANALOG_CLOCK, ScreenObjectCreatorOf<CDrawAnalogClock>());
    RegisterScreenObjectCreator(SCREEN_KIND_DIGITAL_CLOCK, ScreenObjectCreatorOf<CDrawDigitalClock>());
    RegisterScreenObjectCreator(SCREEN_KIND_INC_DEC_HOUR, ScreenObjectCreatorOf<CDrawIncrementDecrementHour>());
}

// Only notebook pages that are screen frames are included. The list is empty when the frame has no
// notebook.
std::vector<CScreenChildFrame*> ScreenWindows(CMainFrame& frame)
{
    std::vector<CScreenChildFrame*> windows;
    if (wxAuiNotebook* notebook = frame.GetNotebook())
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (auto* child = dynamic_cast<CScreenChildFrame*>(notebook->GetPage(i)))
                windows.push_back(child);
    return windows;
}

void RepaintScreenWindows(CMainFrame& frame)
{
    for (CScreenChildFrame* window : ScreenWindows(frame))
        for (CTarvoViewCore* view : window->GetDocument().Views())
            view->InvalidateAll(true);
}

/// The lowest screen number that neither the project file nor an open window uses.
uint32_t NextFreeScreenNumber(CMainFrame& frame)
{
    // Numbers come from both the project file and the open windows, including new screens not yet
    // stored. For example, if 1, 2 and 4 are used the result is 3. If every number from 1 to 999
    // is used the result is 0.
    std::set<uint32_t> used;
    if (g_bProjectOpen)
        for (const CScreenNameIDOffSet& screen : ListProjectScreens(g_strProjectPath))
            used.insert(screen.m_screenNumber.GetValue());
    for (CScreenChildFrame* window : ScreenWindows(frame))
        used.insert(window->GetDocument().m_nScreenNumber);
    for (uint32_t number = 1; number <= kLastScreenNumber; ++number)
        if (used.count(number) == 0)
            return number;
    return 0;
}

int RunScreenDialogModal(plat::ui::IdDialog& dialog) { return dialog.DoModal(); }

ScreenDialogRunner& ScreenDialogRun()
{
    // A function-local static lets SetScreenDialogRunner replace the runner for every later
    // dialog.
    static ScreenDialogRunner runner = RunScreenDialogModal;
    return runner;
}

/// The chosen screen of the chooser.
struct ChosenScreen {
    uint32_t number = 0;
    std::string name;
};

/// Runs the chooser in the mode, offering the number first; nothing on Cancel.
std::optional<ChosenScreen> ChooseScreen(CMainFrame& frame, const char* mode, uint32_t number)
{
    COpenScreen dialog(&frame);
    dialog.m_strMode = mode;
    dialog.m_nScreenNumber = static_cast<int>(number);
    if (ScreenDialogRun()(dialog) != plat::IDOK)
        return std::nullopt;
    // The entered title is trimmed, and a blank one becomes "Scr N". For example, number 7 with
    // the title "  " gives "Scr 7".
    ChosenScreen chosen{static_cast<uint32_t>(dialog.m_nScreenNumber), app_text::Trim(dialog.m_strTitle)};
    if (chosen.name.empty())
        chosen.name = FormatString("Scr %u", chosen.number);
    return chosen;
}

/// Gives the stored screen the name in the project file; false, said, when it could not.
bool RenameStoredScreen(uint32_t number, const std::string& name)
{
    CScreenFileIndex index;
    {
        plat::File file;
        if (!file.Open(g_strProjectPath, plat::File::Mode::Read) || !index.LoadScreens(file))
            return false;
    }
    return index.RenameScreenInFile(number, name, g_strProjectPath);
}

/// A stored screen of the chosen number opens as stored, asking first which
/// title it keeps when another one was entered; a free number opens a new screen.
void OpenChosenScreen(CMainFrame& frame, const ChosenScreen& chosen)
{
    const std::vector<CScreenNameIDOffSet> screens = ListProjectScreens(g_strProjectPath);
    const auto stored = std::find_if(screens.begin(), screens.end(), [&](const CScreenNameIDOffSet& screen) {
        return screen.m_screenNumber.GetValue() == chosen.number;
    });
    // A number that is not stored opens a new, empty screen, since readStored is false.
    if (stored == screens.end()) {
        OpenScreenWindow(frame, chosen.number, chosen.name, false);
        return;
    }
    const auto windows = ScreenWindows(frame);
    const bool shown = std::any_of(windows.begin(), windows.end(), [&](CScreenChildFrame* window) {
        return window->GetDocument().m_nScreenNumber == chosen.number;
    });
    // An open window keeps its screen's title: renaming the block under it would lose its edits.
    if (shown || app_text::EqualNoCase(stored->m_strName, chosen.name)) {
        OpenScreenWindow(frame, chosen.number, stored->m_strName);
        return;
    }
    CConfirmChangeScreenName confirm(&frame);
    confirm.m_strScreenNumber = std::to_string(chosen.number);
    confirm.m_strCurrentTitle = stored->m_strName;
    confirm.m_strEnteredTitle = chosen.name;
    // The runner's return value is ignored and only m_nResult decides. Any result other than the
    // two handled below opens no window.
    ScreenDialogRun()(confirm);
    switch (confirm.m_nResult) {
    case CConfirmChangeScreenName::kChangeToEntered:
        // When the rename fails, no window is opened.
        if (RenameStoredScreen(chosen.number, chosen.name))
            OpenScreenWindow(frame, chosen.number, chosen.name);
        break;
    case CConfirmChangeScreenName::kKeepCurrent:
        OpenScreenWindow(frame, chosen.number, stored->m_strName);
        break;
    default:
        break;
    }
}

}  // namespace

void SetScreenDialogRunner(ScreenDialogRunner runner)
{
    // An empty runner puts back the plain modal run.
    ScreenDialogRun() = runner ? std::move(runner) : ScreenDialogRunner(RunScreenDialogModal);
}

// ---- the screen window ----------------------------------------------------------------

CScreenChildFrame::CScreenChildFrame(std::unique_ptr<CTarvoDoc> document) : m_document(std::move(document))
{
    // The document calls this when it wants its windows closed.
    m_document->m_fnCloseWindows = [this] {
        // Inside its own close event the window goes through the event's
        // default handling; otherwise it goes once the caller has returned,
        // as the document that asks is the window's own.
        if (m_bInCloseEvent || m_bDestroying)
            return;
        m_bDestroying = true;
        if (wxAuiMDIParentFrame* parent = GetMDIParentFrame())
            parent->CallAfter([self = wxWeakRef<CScreenChildFrame>(this)] {
                if (self)
                    self->Destroy();
            });
    };
    Bind(wxEVT_CLOSE_WINDOW, &CScreenChildFrame::OnCloseFrame, this);
    Bind(wxEVT_ACTIVATE, &CScreenChildFrame::OnActivateFrame, this);
    // The screen's own Save (the menu item and Ctrl+S) reaches the window
    // before the frame's command of the same id.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { SaveActiveView(); }, kSaveScreenCommand);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(CanSave()); }, kSaveScreenCommand);
    const wxAcceleratorEntry save(wxACCEL_CTRL, 'S', kSaveScreenCommand);
    // Ctrl+S is bound to the window itself, so it reaches this window's Save handler.
    SetAcceleratorTable(wxAcceleratorTable(1, &save));
}

CTarvoView* CScreenChildFrame::ActiveView() const
{
    // The first active pane that is a CTarvoView wins; otherwise the first pane's view is used.
    for (CTarvoViewCore* view : m_document->Views())
        if (view->m_bActive)
            if (auto* window = dynamic_cast<CTarvoView*>(view))
                return window;
    return GetFirstView();
}

bool CScreenChildFrame::CanSave() const
{
    // The alarm preview is always saved into its area; other screens only offline.
    const CTarvoView* view = ActiveView();
    return view != nullptr && (m_document->IsAlarmPreview() || !view->IsEditingLocked());
}

bool CScreenChildFrame::SaveActiveView()
{
    CTarvoView* view = ActiveView();
    if (view == nullptr)
        return false;
    const bool saved = OnSaveScreen(*view);
    // The title is refreshed whether or not the save succeeded, so the modified mark follows the
    // document.
    OnUpdateFrameTitle(true);
    return saved;
}

CScreenChildFrame::~CScreenChildFrame()
{
    // The views refer to the document: they go first.
    DestroyChildren();
}

CTarvoView* CScreenChildFrame::GetFirstView() const { return ScreenViewOf(GetPane(0, 0)); }

CViewEditorInfo CScreenChildFrame::GetActiveViewInfo() const
{
    return {EDITOR_KIND_SCREEN, 0, m_document->GetTitle(), m_document->IsModified()};
}

void CScreenChildFrame::OnCloseFrame(wxCloseEvent& event)
{
    // A close that is already under way is passed straight to wx without asking the document
    // again.
    if (m_bDestroying) {
        event.Skip();
        return;
    }
    // While the flag is set, a call to m_fnCloseWindows from inside CloseScreen does nothing,
    // because this event's default handling destroys the window.
    m_bInCloseEvent = true;
    // When the close cannot be vetoed, CloseScreen is told that it is forced.
    const bool closed = m_document->CloseScreen(!event.CanVeto());
    m_bInCloseEvent = false;
    if (!closed) {
        event.Veto();
        return;
    }
    m_bDestroying = true;
    event.Skip();
}

void CScreenChildFrame::OnActivateFrame(wxActivateEvent& event)
{
    const std::vector<CTarvoViewCore*>& views = m_document->Views();
    const bool anyActive = std::any_of(views.begin(), views.end(), [](const CTarvoViewCore* v) { return v->m_bActive; });
    // On deactivation every view is told. On activation the first view is activated only when no
    // pane is active already, so a pane that already had focus keeps it.
    if (!event.GetActive()) {
        for (CTarvoViewCore* view : views)
            view->OnActivateView(false);
    } else if (!anyActive) {
        if (CTarvoView* view = GetFirstView())
            view->OnActivateView(true);
    }
    event.Skip();
}

// ---- opening and closing ------------------------------------------------------------------

CScreenChildFrame* OpenScreenWindow(CMainFrame& frame, uint32_t number, const std::string& name, bool readStored)
{
    // A screen that is already shown is activated rather than opened a second time.
    for (CScreenChildFrame* window : ScreenWindows(frame))
        if (window->GetDocument().m_nScreenNumber == number) {
            window->Activate();
            return window;
        }
    ScreenToOpen() = {number, name};
    auto document = std::make_unique<CTarvoDoc>();
    const std::string title = document->GetTitle();
    auto* window = new CScreenChildFrame(std::move(document));
    // A window without a first view cannot show the screen, so it is destroyed just as a failed
    // Create is.
    if (!window->Create(&frame, wxID_ANY, title) || window->GetFirstView() == nullptr) {
        window->Destroy();
        return nullptr;
    }
    CTarvoView* view = window->GetFirstView();
    // A damaged screen was said by the reader; an empty window on it could be saved over it.
    if (readStored && !LoadScreen(*view)) {
        window->Destroy();
        return nullptr;
    }
    window->SetTitle(plat::ui::ToWx(window->GetDocument().GetTitle()));
    // Each screen window gets its own menu bar from the frame.
    window->SetMenuBar(frame.BuildScreenMenuBar());
    window->Activate();
    window->Layout();
    view->OnActivateView(true);
    view->SetFocus();
    window->OnUpdateFrameTitle(true);
    return window;
}

CTarvoView* ActiveScreenView(CMainFrame& frame)
{
    auto* window = dynamic_cast<CScreenChildFrame*>(frame.GetActiveChild());
    if (window == nullptr)
        return nullptr;
    for (CTarvoViewCore* view : window->GetDocument().Views())
        if (view->m_bActive)
            return dynamic_cast<CTarvoView*>(view);
    return window->GetFirstView();
}

bool SaveAllScreenWindows(CMainFrame& frame)
{
    for (CScreenChildFrame* window : ScreenWindows(frame))
        for (CTarvoViewCore* view : std::vector<CTarvoViewCore*>(window->GetDocument().Views()))
            if (!CheckAndSaveScreen(*view))
                return false;
    return true;
}

bool CloseAllScreenWindows(CMainFrame& frame)
{
    // The flag is reset before the loop. Every window is closed even after one sets the flag to
    // false, and the flag is read only at the end.
    ContinueClosing() = true;
    for (CScreenChildFrame* window : ScreenWindows(frame))
        window->GetDocument().CloseScreen(true);
    return ContinueClosing();
}

// ---- the commands ---------------------------------------------------------------------

void RegisterScreenWindowCommands(CMainFrame& frame)
{
    RegisterObjectKindCreators();
    CSplitFrame::SetViewFactory([](wxWindow* parent) -> wxWindow* {
        // Walking up the parents finds the screen frame that owns the new pane. Outside a screen
        // frame the factory makes no view.
        for (wxWindow* w = parent; w != nullptr; w = w->GetParent())
            if (auto* window = dynamic_cast<CScreenChildFrame*>(w))
                return new CTarvoView(parent, window->GetDocument());
        return nullptr;
    });
    frame.Bind(wxEVT_DESTROY, [&frame](wxWindowDestroyEvent& event) {
        event.Skip();
        // The factory is cleared only when the frame itself is destroyed; destroy events of its
        // child windows leave it in place.
        if (event.GetEventObject() == &frame)
            CSplitFrame::SetViewFactory({});
    });

    // Saving and its checks, as the document's close asks for them.
    CScreenDocHooks hooks = ScreenDocHooks();
    hooks.preSaveChecks = [](CTarvoViewCore& view) { return CheckBeforeSave(view); };
    hooks.saveScreen = [](CTarvoViewCore& view) { return SaveScreen(view); };
    hooks.packProject = [] {
        const CTarvoApp& app = theApp();
        // The hook succeeds without the single-file format. Otherwise its result is whether the
        // single-format file could be made.
        return !app.m_bSingleFileFormat || CHarrowin::CreateSingleFormatFile(g_strProjectPath, app.m_strSingleFilePath);
    };
    hooks.editDescription = [&frame](std::string& text) { return EditScreenDescription(&frame, text); };
    SetScreenDocHooks(std::move(hooks));
    SetScreenCheckServices({[&frame](const std::string& message) { return AskObjectsOverlapping(&frame, message); }});

    CCommandRouter& router = frame.Router();
    const auto projectOpen = [](CCmdUI& ui) { ui.Enable(g_bProjectOpen); };
    // New Screen offers the next free number; both open the chosen screen.
    router.Register(
        kNewScreenCommand,
        [&frame](uint32_t) {
            const uint32_t free = NextFreeScreenNumber(frame);
            // When every number is used, the chooser offers 1.
            if (const auto chosen = ChooseScreen(frame, COpenScreen::kModeNew, free != 0 ? free : 1))
                OpenChosenScreen(frame, *chosen);
        },
        projectOpen);
    router.Register(
        kOpenScreenCommand,
        [&frame](uint32_t) {
            if (const auto chosen = ChooseScreen(frame, COpenScreen::kModeOpen, 1))
                OpenChosenScreen(frame, *chosen);
        },
        projectOpen);
    router.Register(
        kScreenDescriptionCommand,
        [&frame](uint32_t) {
            if (CTarvoView* view = ActiveScreenView(frame))
                view->GetDocument().OnScreenDescription();
        },
        [&frame](CCmdUI& ui) { ui.Enable(ActiveScreenView(frame) != nullptr); });
    for (const DrawCommand& command : kDrawCommands)
        router.Register(
            command.id,
            [&frame, command](uint32_t) {
                // Drawing commands do nothing while editing is locked. Their check mark follows
                // the current tool kind, which for the polyline is kPolylineToolKind.
                if (CTarvoView* view = ActiveScreenView(frame); view != nullptr && !view->IsEditingLocked())
                    view->CreateNewObject(command.toolKind, command.objectKind);
            },
            [&frame, command](CCmdUI& ui) {
                const CTarvoView* view = ActiveScreenView(frame);
                ui.Enable(view != nullptr && !view->IsEditingLocked());
                ui.SetCheck(CDrawTool::s_currentKind == command.toolKind);
            });
    // The display flags: each command inverts its flag and repaints every screen view.
    const auto toggle = [&frame, &router](uint32_t id, uint8_t CScreenDisplaySettings::*flag,
                                          std::function<bool()> enabled) {
        router.Register(
            id,
            [&frame, flag](uint32_t) {
                uint8_t& value = ScreenDisplaySettings().*flag;
                // A zero flag becomes 1, and any other value becomes 0.
                value = value != 0 ? 0 : 1;
                RepaintScreenWindows(frame);
            },
            [flag, enabled](CCmdUI& ui) {
                ui.Enable(enabled());
                ui.SetCheck(ScreenDisplaySettings().*flag != 0);
            });
    };
    toggle(kShowTouchCellsCommand, &CScreenDisplaySettings::showTouchCells, [] { return g_bProjectOpen; });
    // The 320×240 flag is also disabled on small-panel screens.
    toggle(kShow320x240Command, &CScreenDisplaySettings::show320x240,
           [] { return g_bProjectOpen && !IsSmallPanelScreen(); });
}
