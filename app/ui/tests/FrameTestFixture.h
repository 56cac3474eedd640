#pragma once
// A fresh loader, application object and settings file per test, with the
// user's folders inside a temporary folder, dialogs recorded and no splash.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/TarvoApp.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/UserDialogs.h"

class CMainFrame;

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Builds and creates the main frame; fails the test when creation fails.
    CMainFrame* CreateFrame();
    /// Closes the frame through its close path (which saves) and destroys it.
    void CloseFrame();
    /// The settings as a new run reads them: the file is written and read again.
    void RestartApp();
    [[nodiscard]] plat::AppProfile& Profile() { return m_app->Profile(); }
    [[nodiscard]] std::string ToolbarKey() const;
    /// A project path and the open flag without project files, with the
    /// ladder elements and their texts, for tests of the ladder windows.
    void AssumeLadderProject();
    /// Closes the ladder windows and forgets the assumed project.
    void EndLadderProject();

    std::filesystem::path m_root;
    std::filesystem::path m_settingsPath;
    std::unique_ptr<CProgramLoader> m_loader;
    std::unique_ptr<CPanel> m_panel;
    std::unique_ptr<CTarvoApp> m_app;
    std::unique_ptr<plat::DialogRecorder> m_dialogs;
    /// The lines of every compile error dialog shown; the dialogs are closed at once.
    std::vector<std::vector<std::string>> m_compileErrorLists;
    CMainFrame* m_frame = nullptr;

private:
    void StartApp();
};
