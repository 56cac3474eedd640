#pragma once
// The windows' side of the project lifecycle: the start-up dialog loop, the
// navigator's project entry, menus, titles and the recent-projects list as a
// project opens and closes, and the project commands of the File menu.

#include <functional>

#include "app/project/ProjectLifecycle.h"

class CMainFrame;
class CCommandRouter;

class CProjectUi : public CProjectUiHooks {
public:
    explicit CProjectUi(CMainFrame& frame) : m_frame(frame) {}

    /// The start-up dialog (CInitialDlg unless replaced); without one nothing is chosen.
    using StartupDialogRunner = std::function<void(CStartupChoice& choice)>;
    static void SetStartupDialogRunner(StartupDialogRunner runner);

    void RunStartupDialog(CStartupChoice& choice) override;
    void RebuildNavigator() override;
    void ShowDefaultLogicWindows() override;
    void RefreshNavigatorAndMenus(bool embeddedPlcPanel) override;
    void ExpandNavigatorScreens() override;
    void AddRecentProject(const std::string& path) override;
    bool AskProtectionPassword(std::string& password) override;
    void InvalidateActiveView() override;
    void InvalidateAllViews() override;
    /// Closes every screen window; Cancel in one stops the closing.
    bool SaveOpenScreenDocuments() override;
    bool CloseScreenDocuments() override;
    void DispatchWaitingMessages() override;
    [[nodiscard]] bool HasProtectionPasswordDialog() const override { return true; }
    void ProjectStateChanged() override;
    void RunTransferDialog() override;
    [[nodiscard]] bool HasTransferDialog() const override { return true; }

private:
    CMainFrame& m_frame;
};

/// Shows the start-up dialog again as long as the start-up loop asks for it.
void RunStartupLoop();
/// Open Project and Close Project: closes the open project, then the start-up loop.
void OpenProjectFromMenu();
/// The File menu's project commands, enabled by the project's state.
void RegisterProjectCommands(CCommandRouter& router);
/// The main window's title: the program, and the open project's file name.
[[nodiscard]] std::string MainWindowTitle();
/// Shows the tag database's reading and writing in the modeless progress
/// dialog (false: no longer).
void InstallTagFileProgressDialog(bool install);
