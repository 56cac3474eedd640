/*
 * Implements the project lifecycle's user-interface hooks on top of the main frame. It also
 * registers the File menu's project commands, builds the window title and shows tag-file progress.
 * Each CProjectUi hook forwards to the frame's panes, its notebook, the screen-window helpers or a
 * modal dialog. Commands are registered with the router as a handler plus an optional enable
 * callback; most share the rule that a project is open and the program is not online. The start-up
 * dialog runner lives in a function-local static and can be replaced through
 * SetStartupDialogRunner before RunStartupDialog uses it.
 */
#include "app/ui/ProjectUi.h"

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/thread.h>

#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "app/ui/CommandRouter.h"
#include "app/ui/Commands.h"
#include "app/ui/InitialDlg.h"
#include "app/ui/MainFrame.h"
#include "app/ui/ProjectDialogs.h"
#include "app/ui/ScreenWindowCommands.h"
#include "app/ui/SelectPLC.h"
#include "app/sheets/ProjectAttributesSheet.h"
#include "app/sheets/ProtectionPage.h"
#include "comm/ui/CommDialogCommands.h"
#include "online/OnlineMgr.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "ladder/editor/LadderLogic.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/ui/WxString.h"
#include "app/AppMessages.h"
#include "platform/ui/QvProgressDlg.h"
#include "tags/TagDatabaseFile.h"
#include "tags/TagList.h"

namespace {

CProjectUi::StartupDialogRunner& StartupDialogRunnerSlot()
{
    // Initialised to RunInitialDlg on the first call. An empty runner set later means no dialog
    // runs.
    static CProjectUi::StartupDialogRunner runner = RunInitialDlg;
    return runner;
}

/// Project commands that change or copy the project: open project, not monitoring.
void EnableWhenProjectEditable(CCmdUI& ui) { ui.Enable(g_bProjectOpen && !IsOnline()); }

}  // namespace

void CProjectUi::SetStartupDialogRunner(StartupDialogRunner runner) { StartupDialogRunnerSlot() = std::move(runner); }

void CProjectUi::RunStartupDialog(CStartupChoice& choice)
{
    // Reset first, so that without a runner, or with one that returns without choosing, the result
    // is "no choice" rather than an earlier value.
    choice.m_nAction = PROJECT_MODE_NO_CHOICE;
    if (const StartupDialogRunner& runner = StartupDialogRunnerSlot())
        runner(choice);
}

void CProjectUi::RebuildNavigator()
{
    CTestDialog& navigator = m_frame.Panes().m_dlgNavigator;
    navigator.RebuildNavigator(g_bProjectOpen);
    const CLadderLogic& logic = LadderLogic();
    // Bounded by both arrays, so if their lengths differ the surplus entries are dropped. Name i
    // is paired with number i.
    for (size_t i = 0; i < logic.m_arrSubroutineNumbers.size() && i < logic.m_arrSubroutineNames.size(); ++i)
        navigator.SetSubroutineItem(logic.m_arrSubroutineNames[i], logic.m_arrSubroutineNumbers[i]);
}

void CProjectUi::ShowDefaultLogicWindows()
{
    // The interrupt logic is opened before the main logic.
    LadderLogic().ShowLogic(SCREEN_INTERRUPT_LOGIC);
    LadderLogic().ShowLogic(SCREEN_MAIN_LOGIC);
}

void CProjectUi::RefreshNavigatorAndMenus(bool embeddedPlcPanel)
{
    RebuildNavigator();
    m_frame.HandleMenus(embeddedPlcPanel);
}

void CProjectUi::ExpandNavigatorScreens()
{
    CTestDialog& navigator = m_frame.Panes().m_dlgNavigator;
    // Skipped while the tree has no native window or the first node item is not valid.
    if (navigator.m_tree.GetHandle() && navigator.m_arrNodeItems[0].IsOk())
        navigator.m_tree.Expand(navigator.m_arrNodeItems[0]);
}

void CProjectUi::RunTransferDialog() { RunWriteProjectDialog(&m_frame); }

void CProjectUi::AddRecentProject(const std::string& path) { m_frame.Panes().m_mgrFuncTree.AddRecentProject(path); }

void CProjectUi::InvalidateActiveView()
{
    // Repaints with the background erased, while InvalidateAllViews repaints each notebook page
    // without erasing.
    if (wxWindow* child = m_frame.GetActiveChild())
        child->Refresh(true);
}

void CProjectUi::InvalidateAllViews()
{
    if (wxAuiNotebook* notebook = m_frame.GetNotebook())
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
            notebook->GetPage(i)->Refresh(false);
}

bool CProjectUi::SaveOpenScreenDocuments() { return SaveAllScreenWindows(m_frame); }
bool CProjectUi::CloseScreenDocuments() { return CloseAllScreenWindows(m_frame); }

void CProjectUi::DispatchWaitingMessages()
{
    // Processes pending events. Passing true makes a nested call return instead of re-entering.
    if (wxTheApp != nullptr)
        wxTheApp->Yield(true);
}

bool CProjectUi::AskProtectionPassword(std::string& password)
{
    CLadProtectionPasswordEntryDlg dialog(&m_frame);
    // On cancel it returns false and leaves password untouched.
    if (dialog.DoModal() != plat::IDOK)
        return false;
    password = dialog.m_strPassword;
    return true;
}

void CProjectUi::ProjectStateChanged()
{
    m_frame.SetTitle(plat::ui::ToWx(MainWindowTitle()));
    m_frame.UpdateStatusBar();
}

std::string MainWindowTitle()
{
    const CProgramLoader& loader = GetProgramLoader();
    std::string title = loader.GetAppName() + loader.GetAppVersionDisplayStr();
    // The project's name is appended as " - <name>" only while a project is open and the name is
    // not empty.
    if (g_bProjectOpen && !g_strLastProjectName.empty())
        title += " - " + g_strLastProjectName;
    return title;
}

void RunStartupLoop()
{
    // The start-up dialog repeats while RunStartupDialog returns 2; any other value ends the loop.
    // Afterwards the status bar is updated if the main frame exists.
    while (theApp().RunStartupDialog() == 2) {
    }
    if (CMainFrame* frame = GetMainFrame())
        frame->UpdateStatusBar();
}

void OpenProjectFromMenu()
{
    // When the open project refuses to close, the start-up loop is not shown and that project
    // stays open.
    if (g_bProjectOpen && !theApp().CloseProject())
        return;
    RunStartupLoop();
}

void RegisterProjectCommands(CCommandRouter& router)
{
    // The sheets edit the application's one attributes object.
    InstallProjectAttributes(&AppProjectAttributes());
    router.Register(
        ID_PROJECT_ATTRIBUTES,
        [](uint32_t) {
            // The project is marked modified only when the sheet ends with OK.
            if (RunProjectAttributesSheet(GetMainFrame(), g_nPanelType) == plat::IDOK)
                SetProjectModified();
        },
        EnableWhenProjectEditable);
    router.Register(ID_OPEN_PROJECT, [](uint32_t) { OpenProjectFromMenu(); });
    router.Register(ID_SAVE_PROJECT, [](uint32_t) { theApp().SaveProject(); }, EnableWhenProjectEditable);
    router.Register(ID_COPY_PROJECT_AS, [](uint32_t) { theApp().SaveProjectAs(false, false); },
                    EnableWhenProjectEditable);
    // Besides the shared editable rule, the command is disabled when the hooks report no password
    // dialog.
    router.Register(
        ID_SAVE_PROJECT_PROTECTED, [](uint32_t) { theApp().SaveProjectAs(true, false); },
        [](CCmdUI& ui) {
            EnableWhenProjectEditable(ui);
            if (!theApp().ProjectUi().HasProtectionPasswordDialog())
                ui.Enable(false);
        });
    router.Register(
        ID_PROJECT_DESCRIPTION,
        [](uint32_t) {
            CProjectDescription dialog(GetMainFrame());
            // The dialog edits a copy, so Cancel leaves the project description unchanged.
            dialog.m_strText = theApp().m_strProjectDescription;
            if (dialog.DoModal() == plat::IDOK)
                theApp().m_strProjectDescription = dialog.m_strText;
        },
        EnableWhenProjectEditable);
    router.Register(
        ID_SELECT_PLC, [](uint32_t) { OnSelectPlc(); },
        [](CCmdUI& ui) {
            // Returns before GetPlcDetailsList is consulted when no details list exists.
            if (!g_bProjectOpen || !HasPlcDetailsList()) {
                ui.Enable(false);
                return;
            }
            // In an online edit only the Ethernet driver's set-up may be looked at.
            const bool onlineEdit = theApp().m_nProjectMode == PROJECT_MODE_ONLINE_EDIT;
            ui.Enable(!IsOnline() && (!onlineEdit || GetPlcDetailsList().IsMfgCode21Model1OnAnyPort()));
        });
    // Close Project runs the same path as Open Project: it closes the project, then shows the
    // start-up loop.
    router.Register(ID_CLOSE_PROJECT, [](uint32_t) { OpenProjectFromMenu(); },
                    [](CCmdUI& ui) { ui.Enable(g_bProjectOpen); });
    router.Register(
        ID_TRANSFER_TO_PLC, [](uint32_t) { theApp().OnTransferToPlc(); },
        [](CCmdUI& ui) {
            // Online with the PLC (monitoring or not) the project is not written again.
            ui.Enable(g_bProjectOpen && !IsOnline() && OnlineManager().IsCommandEnabled(ID_TRANSFER_TO_PLC) &&
                      theApp().ProjectUi().HasTransferDialog());
        });
}

void InstallTagFileProgressDialog(bool install)
{
    // One dialog is shared by the three callbacks below and survives between installs.
    static std::unique_ptr<plat::ui::CQvProgressDlg> dialog;
    if (!install) {
        // The callbacks are cleared before the dialog is destroyed, so no later callback reaches a
        // freed window.
        SetTagFileProgress({});
        dialog.reset();
        return;
    }
    // A device job's worker reads tag files too (a project read from a PLC);
    // the window belongs to the user-interface thread, so it shows only there.
    CTagFileProgress progress;
    progress.begin = [] {
        if (!wxIsMainThread())
            return;
        // Created with empty text and a range of 0 to 100 to match the percent steps. A step of 37
        // shows "37%" and moves the bar to 37.
        dialog = std::make_unique<plat::ui::CQvProgressDlg>(GetMainFrame(), std::string());
        dialog->SetRange(0, 100);
    };
    progress.step = [](int percent) {
        if (!dialog || !wxIsMainThread())
            return;
        dialog->SetText2(FormatString("%d%%", percent));
        dialog->SetPos(percent);
    };
    progress.end = [] {
        if (!wxIsMainThread())
            return;
        if (dialog)
            dialog->Close();
        // The reset runs even when no dialog exists, so a later begin always starts fresh.
        dialog.reset();
    };
    SetTagFileProgress(std::move(progress));
}
