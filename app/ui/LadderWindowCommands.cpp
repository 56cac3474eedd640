/*
 * Connects the ladder editor to the main frame. RegisterLadderWindowCommands installs the ladder
 * windows and dialogs, wraps the ladder model and transfer services so that compile error lists
 * are shown on the UI thread, registers the ladder project component, and routes menu commands to
 * handlers. Ladder view commands go to whichever ladder view is active, which also decides their
 * enabled and checked state. Ladder windows get a frame menu built from the no-document menu. Many
 * installed callbacks capture a reference to the frame, so a destroy handler on the frame clears
 * them when it goes away.
 */
#include "app/ui/LadderWindowCommands.h"

#include <algorithm>

#include <wx/statusbr.h>

#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "app/AppMessages.h"
#include "app/project/ProjectComponents.h"
#include "app/project/ProjectLifecycle.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MenuDefinitions.h"
#include "comm/ui/CommJobThread.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/editor/LadderViewRules.h"
#include "ladder/editor/ui/CompileErrDlg.h"
#include "ladder/editor/ui/LadderView.h"
#include "ladder/editor/ui/LadderWindow.h"
#include "ladder/editor/ui/RungDialogs.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/CompileErrors.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/pages/SubroutinePages.h"
#include "online/OnlineMgr.h"
#include "online/ProjectTransfer.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/ui/DeviceNetworkSheet.h"
#include "plcconfig/ui/HighSpeedCounterPage.h"
#include "plcconfig/ui/LadPIDDlg.h"
#include "plcconfig/ui/LadOptionsSheet.h"
#include "plcconfig/ui/RemoteIOModulesPage.h"
#include "platform/ui/WxString.h"

namespace {

CMenuItem LadderMenuCommand(uint32_t id, const char* text) { return CMenuItem::Command(id, text); }

// The frame menu of a ladder window: the project menu with the ladder's
// Edit popup and its "&Rung" popup.
CMenuDef LadderFrameMenu()
{
    // Without the base menu resource an empty menu definition is returned, and neither popup is
    // added.
    std::optional<CMenuDef> menu = LoadMenuResource(IDR_NO_DOCUMENT_MENU);
    if (!menu)
        return {};
    std::vector<CMenuItem> edit{
        LadderMenuCommand(ID_LAD_UNDO, "&Undo\tCtrl+Z"),
        LadderMenuCommand(ID_LAD_REDO, "&Redo\tCtrl+Y"),
        CMenuItem::Separator(),
        LadderMenuCommand(ID_LAD_CUT, "Cu&t\tCtrl+X"),
        LadderMenuCommand(ID_LAD_COPY, "&Copy\tCtrl+C"),
        LadderMenuCommand(ID_LAD_PASTE, "&Paste\tCtrl+V"),
        LadderMenuCommand(ID_LAD_DELETE, "&Delete \tDel"),
        LadderMenuCommand(ID_LAD_SELECT_ALL, "Select &All\tCtrl+A"),
        CMenuItem::Separator(),
        LadderMenuCommand(ID_LAD_EDIT, "&Edit"),
        LadderMenuCommand(ID_LAD_SELECTION, "Selection"),
        LadderMenuCommand(ID_LAD_LINE, "Line"),
        LadderMenuCommand(ID_LAD_OVERLAP_OPTIONS, "Overlapping Warning Options..."),
        CMenuItem::Separator(),
        LadderMenuCommand(ID_LAD_GOTO_RUNG, "Go to Rung...\tCtrl+R"),
        LadderMenuCommand(ID_LAD_GOTO_LABEL, "Go to Label...\tCtrl+L"),
        LadderMenuCommand(ID_LAD_PARALLEL, "Draw Parallel Connection\tShift+P"),
        LadderMenuCommand(ID_LAD_BRANCH, "Draw Branch Connection\tShift+B"),
    };
    std::vector<CMenuItem> rung;
    for (const uint32_t id : LadderRungCommands())
        rung.push_back(CMenuItem::Command(id, LadderRungCommandText(id)));
    // Every popup titled "Set&up" gets the item before id 33440; when no such item exists, find_if
    // yields end() and the item is appended last.
    for (CMenuItem& popup : menu->items) {
        if (popup.text != "Set&up")
            continue;
        // Beside the other configuration of the PLC, before "I/O Configuration...".
        auto at = std::find_if(popup.items.begin(), popup.items.end(),
                               [](const CMenuItem& item) { return item.id == 33440; });
        popup.items.insert(at, LadderMenuCommand(ID_LAD_PROJECT_OPTIONS, "Project Options..."));
    }
    // Only the first "&Edit" popup is changed: edit and rung are moved out here, so the break
    // keeps later matches from getting empty lists. Inserting at i + 1 puts Rung right after Edit,
    // e.g. [File, Edit, Setup] becomes [File, Edit, Rung, Setup].
    for (size_t i = 0; i < menu->items.size(); ++i) {
        if (menu->items[i].text != "&Edit")
            continue;
        menu->items[i].items = std::move(edit);
        menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                           CMenuItem::Popup("&Rung", std::move(rung)));
        break;
    }
    return *menu;
}

// Gathers every command id that is routed to the active ladder view: the fixed list, the rung
// commands, one command per instruction kind, and the replace and cross-reference ranges.
std::vector<uint32_t> LadderViewCommandIds()
{
    std::vector<uint32_t> ids{ID_LAD_SAVE, ID_LAD_UNDO, ID_LAD_REDO, ID_LAD_CUT, ID_LAD_COPY, ID_LAD_PASTE,
                              ID_LAD_SELECT_ALL, ID_LAD_DELETE, ID_LAD_EDIT, ID_LAD_CANCEL_SELECTION,
                              ID_LAD_SELECTION, ID_LAD_LINE, ID_LAD_OVERLAP_OPTIONS, ID_LAD_GOTO_RUNG,
                              ID_LAD_GOTO_LABEL, ID_LAD_SYNTAX_CHECK, ID_LAD_ZOOM_DEFAULT, ID_LAD_ZOOM_IN,
                              ID_LAD_ZOOM_OUT, ID_LAD_PARALLEL, ID_LAD_BRANCH, ID_LAD_PROJECT_OPTIONS,
                              kModbusMasterEthernetCommand};
    for (const uint32_t id : LadderRungCommands())
        ids.push_back(id);
    // The kind is passed through a copy because the mapping takes it by reference; kinds that map
    // to no command, or to one that is not positive, add nothing.
    for (int32_t kind = 0; kind < kLadderKindCount; ++kind) {
        int32_t command = -1;
        int32_t k = kind;
        if (MapInstructionKindToCommand(command, k) && command > 0)
            ids.push_back(static_cast<uint32_t>(command));
    }
    // Both ranges are inclusive of their first and last ids.
    for (uint32_t id = ID_LAD_REPLACE_FIRST; id <= ID_LAD_REPLACE_LAST; ++id)
        ids.push_back(id);
    for (uint32_t id = ID_LAD_CROSS_REF_FIRST; id <= ID_LAD_CROSS_REF_LAST; ++id)
        ids.push_back(id);
    return ids;
}

// The ladder part of a project: the PLC system attributes and the logic
// screens, kept by the ladder logic manager.
void RegisterLadderComponent()
{
    // The current hooks are copied so that only the system-attribute save changes; it saves to the
    // project path and counts a nonzero SaveFile result as success.
    CLadderLogicHooks hooks = LadderLogic().Hooks();
    hooks.saveSystemAttributes = [] { return ProjectSystemAttributes().SaveFile(g_strProjectPath) != 0; };
    LadderLogic().SetHooks(std::move(hooks));
    // Starts from a component already registered under the ladder name, so its other callbacks are
    // kept; create, load and release are wrapped around the existing ones.
    const CProjectComponent* built = ProjectComponents().Find(kLadderComponentName);
    CProjectComponent ladder = built != nullptr ? *built : CProjectComponent{};
    ladder.strName = kLadderComponentName;
    const auto create = ladder.create;
    // The previous create runs first, and its failure is returned without touching the subroutine
    // numbering; the same pattern applies to load below.
    ladder.create = [create] {
        if (create && !create())
            return false;
        LadderLogic().UpdateNextSubroutineNumber();
        return true;
    };
    const auto load = ladder.load;
    ladder.load = [load] {
        if (load && !load())
            return false;
        LadderLogic().UpdateNextSubroutineNumber();
        return true;
    };
    // The flag is ignored; all screens are processed in the register-and-list pass with no target
    // screen.
    ladder.countTagUsage = [](bool) {
        return LadderLogic().ProcessAllScreens({}, false, false, LAD_PASS_REGISTER_AND_LIST, nullptr);
    };
    ladder.save = [] { return LadderLogic().SaveLadderProject(); };
    const auto release = ladder.release;
    // Ladder windows are closed and compile errors cleared before the previous release runs.
    ladder.release = [release] {
        LadderLogic().CloseAll();
        ClearCompileErrors();
        if (release)
            release();
    };
    ProjectComponents().Register(std::move(ladder));
}

// The Project Options sheet over the project's PLC system attributes. The
// editor draws and checks with the colours and switches of its settings:
// the sheet shows those, and OK gives them back.
bool RunProjectOptions(wxWindow* parent)
{
    // The sheet edits the system attributes, so the application's settings are copied into them
    // first; the callback redraws every ladder view while the sheet is open.
    CLadSystemAttr& attributes = ProjectSystemAttributes();
    CLadAttributeSettings& settings = theApp().m_ladAttributes;
    std::copy(settings.colours.begin(), settings.colours.end(), attributes.m_applicationColors.begin());
    attributes.m_bSingleDrop = settings.bSingleDrop ? 1 : 0;
    attributes.m_bClearIO = settings.bClearIO ? 1 : 0;
    attributes.m_bCompilerWarning = settings.bCompilerWarning ? 1 : 0;
    const bool accepted = EditProjectOptions(parent, attributes, [] { LadderLogic().UpdateAllLadderViews(); });
    if (!accepted)
        return false;
    // On OK the attributes are marked modified and copied back into the settings. Multiple drop is
    // the inverse of single drop: bSingleDrop true gives g_bMultipleDrop 0.
    attributes.m_bModified = 1;
    std::copy(attributes.m_applicationColors.begin(), attributes.m_applicationColors.end(), settings.colours.begin());
    settings.bSingleDrop = attributes.m_bSingleDrop != 0;
    settings.bClearIO = attributes.m_bClearIO != 0;
    settings.bCompilerWarning = attributes.m_bCompilerWarning != 0;
    g_bMultipleDrop = settings.bSingleDrop ? 0 : 1;
    LadderLogic().UpdateAllLadderViews();
    return true;
}

// The dialog that adds (mode 0), renames (1) or deletes (2) a subroutine;
// the entry to preselect counts from 0 and is taken only above 0.
void RunSubroutineDialog(wxWindow* parent, int32_t mode, int32_t preselect)
{
    CLadSubroutineRenameDlg dialog(mode, parent);
    // A preselect of 0 or below leaves the dialog's own default in place.
    if (preselect > 0)
        dialog.m_nPreselect = preselect;
    dialog.DoModal();
}

void AddSubroutineCommand(wxWindow* parent)
{
    // Once the subroutine count reaches kMaxSubroutines, a stop message is shown and the add
    // dialog is not opened.
    if (LadderLogic().m_arrSubroutineNumbers.size() >= CLadderLogic::kMaxSubroutines) {
        theApp().AppMessageBox(FormatString("Maximum Subroutines limit of %d reached.",
                                            static_cast<int>(CLadderLogic::kMaxSubroutines)),
                               plat::MB_OK | plat::MB_ICONSTOP);
        return;
    }
    RunSubroutineDialog(parent, 0, 0);
}

}  // namespace

void RegisterLadderWindowCommands(CMainFrame& frame)
{
    // Windows and dialogs are installed before the services below are wrapped and the component is
    // registered.
    InstallLadderWindows();
    InstallLadderRungDialogs();
    InstallCompileErrorDialog();
    // A placing tool stays selected after a drop as the settings say.
    g_bMultipleDrop = theApp().m_ladAttributes.bSingleDrop ? 0 : 1;
    {
        // A transfer compiles on its job's worker thread: its error list is shown on this one.
        CLadderModelServices services = LadderModelServices();
        // Each wrapper captures the previous show function by value and runs it through
        // RunOnUiThread, so a compile started by a transfer job shows its errors on the UI thread.
        services.showCompileErrors = [show = services.showCompileErrors](CLadderScreen& screen,
                                                                        const std::string& pseudoCode) {
            CCommJobThread::RunOnUiThread([&] { show(screen, pseudoCode); });
        };
        services.showScreensCompileErrors = [show = services.showScreensCompileErrors](
                                                const std::vector<CLadderScreen*>& screens) {
            CCommJobThread::RunOnUiThread([&] { show(screens); });
        };
        SetLadderModelServices(std::move(services));
        // The pre-download check lists the network settings' errors, which have no place in a screen.
        CProjectTransferServices transfer = ProjectTransferServices();
        // The dialog reads errors from a screen, so each error is copied into a temporary screen.
        // The dialog's parent is the topmost modal dialog, or the frame when none is open.
        transfer.showCompileErrors = [&frame](const CCompileErrorList& errors) {
            CCommJobThread::RunOnUiThread([&] {
                CLadderScreen holder;
                for (const auto& item : errors)
                    holder.m_compileErrors.push_back(std::make_unique<CCompileErrorItem>(*item));
                CCompileErrDlg dialog(plat::ui::TopModalDialogOr(&frame), &holder, {}, true);
                RunCompileErrDlg(dialog);
            });
        };
        SetProjectTransferServices(std::move(transfer));
    }
    CLadderViewDialogs dialogs = LadderViewDialogs();
    dialogs.projectOptions = [&frame] { return RunProjectOptions(&frame); };
    SetLadderViewDialogs(std::move(dialogs));
    // The navigator's add, rename and delete requests open the subroutine dialog with the frame as
    // parent.
    InstallLadderLogicWindows(frame, &frame.Panes().m_dlgNavigator, [&frame](int32_t mode, int32_t preselect) {
        RunSubroutineDialog(&frame, mode, preselect);
    });
    RegisterLadderComponent();
    // The services lent to the ladder editor end with the frame they refer to.
    frame.Bind(wxEVT_DESTROY, [&frame](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() != &frame)
            return;
        CLadderLogicHooks hooks;
        hooks.saveSystemAttributes = LadderLogic().Hooks().saveSystemAttributes;
        LadderLogic().SetHooks(std::move(hooks));
        CTestDialog::SetNavigatorActions({});
        SetLadderViewFrameServices({});
        SetLadderMenuBarFactory({});
        CLadderViewDialogs dialogs = LadderViewDialogs();
        dialogs.projectOptions = nullptr;
        SetLadderViewDialogs(std::move(dialogs));
        CProjectTransferServices transfer = ProjectTransferServices();
        transfer.showCompileErrors = nullptr;
        SetProjectTransferServices(std::move(transfer));
        CLadderModelServices services = LadderModelServices();
        services.clearNavigatorSubroutines = nullptr;
        services.addNavigatorSubroutine = nullptr;
        services.renameNavigatorSubroutine = nullptr;
        SetLadderModelServices(std::move(services));
    });
    // Status text goes only to a pane the status bar has; the second callback sets the pane editor
    // mode to 1.
    SetLadderViewFrameServices({[&frame](int pane, const std::string& text) {
                                    if (wxStatusBar* bar = frame.GetFrameStatusBar();
                                        bar != nullptr && pane < bar->GetFieldsCount())
                                        bar->SetStatusText(plat::ui::ToWx(text), pane);
                                },
                                [&frame] { frame.SetPaneEditorMode(1); }});
    // The ladder menu is built and registered once; the factory loads it for each new menu bar and
    // returns nullptr when it cannot be found.
    RegisterMenuResource(kLadderFrameMenu, LadderFrameMenu());
    SetLadderMenuBarFactory([&frame]() -> wxMenuBar* {
        const std::optional<CMenuDef> menu = LoadMenuResource(kLadderFrameMenu);
        return menu ? frame.BuildMenuBar(*menu) : nullptr;
    });
    CCommandRouter& router = frame.Router();
    // Shared enable rule: the command is enabled only while a project is open.
    const auto projectOpen = [](CCmdUI& ui) { ui.Enable(g_bProjectOpen); };
    router.Register(33616, [](uint32_t) { LadderLogic().ShowLogic(SCREEN_MAIN_LOGIC); }, projectOpen);
    router.Register(33617, [](uint32_t) { LadderLogic().ShowLogic(SCREEN_INTERRUPT_LOGIC); }, projectOpen);
    router.Register(33620, [](uint32_t) { LadderLogic().VerifyAllScreens(); }, projectOpen);
    // "I/O Configuration..." (the navigator's "I/O Table Layout" posts it).
    router.Register(ID_IO_CONFIGURATION, [&frame](uint32_t) {
        if (EditIOConfigurationSheet(&frame, ProjectSystemAttributes()))
            ProjectSystemAttributes().m_bModified = 1;
    }, projectOpen);
    router.Register(33425, [&frame](uint32_t) {
        if (EditHighSpeedCountersSheet(&frame, ProjectSystemAttributes()))
            ProjectSystemAttributes().m_bModified = 1;
    }, projectOpen);
    router.Register(33650, [&frame](uint32_t) {
        if (PIDSetupCommand(&frame, ProjectSystemAttributes()))
            ProjectSystemAttributes().m_bModified = 1;
    }, projectOpen);
    // "Device Network..." and "PLC Ethernet Setup.." (the navigator's "PLC Ethernet Setup" posts it).
    router.Register(33602, [&frame](uint32_t) {
        if (EditDeviceNetworkSheet(&frame, ProjectSystemAttributes(), LAD_DEVICE_NETWORK_MODE_NETWORK))
            ProjectSystemAttributes().m_bModified = 1;
    }, [](CCmdUI& ui) {
        // Device Network is enabled only with a project open, the online manager in mode 0, and
        // command 33602 not restricted.
        ui.Enable(g_bProjectOpen && OnlineManager().GetMode() == 0 && !IsInstructionRestricted(-1, 33602));
    });
    router.Register(ID_PLC_ETHERNET_SETUP, [&frame](uint32_t) {
        if (EditDeviceNetworkSheet(&frame, ProjectSystemAttributes(), LAD_DEVICE_NETWORK_MODE_ETHERNET))
            ProjectSystemAttributes().m_bModified = 1;
    }, [](CCmdUI& ui) { ui.Enable(OnlineManager().IsCommandEnabled(ID_PLC_ETHERNET_SETUP)); });
    // Lists all compile errors; it is enabled only when error records exist.
    router.Register(33733, [](uint32_t) { ShowAllCompileErrors(); },
                    [](CCmdUI& ui) { ui.Enable(g_bProjectOpen && !GetCompileErrorRecords().empty()); });
    const auto onlineEdit = [] { return theApp().m_nProjectMode == PROJECT_MODE_ONLINE_EDIT; };
    const auto subroutinesExist = [] { return !LadderLogic().m_arrSubroutineNumbers.empty(); };
    // Adding a subroutine is disabled during online edit. Renaming only needs subroutines to
    // exist, while deleting needs both subroutines and no online edit.
    router.Register(33465, [&frame](uint32_t) { AddSubroutineCommand(&frame); },
                    [onlineEdit](CCmdUI& ui) { ui.Enable(g_bProjectOpen && !onlineEdit()); });
    router.Register(33483, [&frame](uint32_t) { frame.Panes().m_dlgNavigator.OnRenameSubroutine(); },
                    [subroutinesExist](CCmdUI& ui) { ui.Enable(g_bProjectOpen && subroutinesExist()); });
    router.Register(33484, [&frame](uint32_t) { frame.Panes().m_dlgNavigator.OnDeleteSubroutine(); },
                    [onlineEdit, subroutinesExist](CCmdUI& ui) {
                        ui.Enable(g_bProjectOpen && subroutinesExist() && !onlineEdit());
                    });
    // Gives the router the current subroutine numbers and a way to show the logic of one of them.
    router.SetLadderScreens([] { return LadderLogic().m_arrSubroutineNumbers; },
                            [](int32_t number) { LadderLogic().ShowLogic(number); });
    // Ids that are already registered, such as the frame's Save Project, keep their existing
    // handler.
    for (const uint32_t id : LadderViewCommandIds()) {
        // The frame's own commands of the same id (Save Project) stay its own.
        if (router.IsHandled(id))
            continue;
        router.Register(
            id,
            [&frame](uint32_t command) {
                // With no active ladder view the command does nothing.
                if (CLadderView* view = ActiveLadderView(frame))
                    view->OnLadderCommand(command);
            },
            [&frame](CCmdUI& ui) {
                CLadderView* view = ActiveLadderView(frame);
                // The command stays disabled without an active view; the check state is set only
                // when the view supplies one.
                bool enabled = false;
                std::optional<bool> checked;
                if (view != nullptr)
                    view->UpdateLadderCommand(ui.id, enabled, checked);
                ui.Enable(enabled);
                if (checked)
                    ui.SetCheck(*checked);
            });
    }
}
