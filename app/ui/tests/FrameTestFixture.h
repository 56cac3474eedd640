#pragma once
// A fresh loader, application object and settings file per test, with the
// user's folders inside a temporary folder, dialogs recorded and no splash.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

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

    std::filesystem::path m_root;
    std::filesystem::path m_settingsPath;
    std::unique_ptr<CProgramLoader> m_loader;
    std::unique_ptr<CPanel> m_panel;
    std::unique_ptr<CTarvoApp> m_app;
    std::unique_ptr<plat::DialogRecorder> m_dialogs;
    CMainFrame* m_frame = nullptr;

private:
    void StartApp();
};
