#pragma once
// A fresh application object, loader and string table per test, with every
// user folder inside a temporary folder and the dialogs recorded.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/TarvoApp.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/UserDialogs.h"

/// Window hooks that answer as set and record what was asked of them.
class RecordingWindowHooks : public CAppWindowHooks {
public:
    bool HasMainWindow() const override { return m_bHasWindow; }
    bool IsMainWindowMinimised() const override { return m_bMinimised; }
    bool GetMainWindowPlacement(CWindowPlacement& placement) const override
    {
        if (!m_bHasWindow)
            return false;
        placement = m_placement;
        return true;
    }
    void PostCloseMainWindow() override { ++m_nCloseRequests; }
    void PostQuitMessage(int exitCode) override
    {
        ++m_nQuitRequests;
        m_nQuitCode = exitCode;
        if (m_onQuit)
            m_onQuit();
    }

    bool m_bHasWindow = true;
    bool m_bMinimised = false;
    CWindowPlacement m_placement;
    int m_nCloseRequests = 0;
    int m_nQuitRequests = 0;
    int m_nQuitCode = -1;
    std::function<void()> m_onQuit;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Ends this run of the application object and starts the next one on the
    /// same settings file, with the program-wide values back at their defaults.
    void RestartApp();
    /// Full key path of a section under the application key.
    [[nodiscard]] static std::string Key(const std::string& section);
    [[nodiscard]] std::filesystem::path SettingsPath() const { return m_root / "config" / "Lumbrel" / "registry.ini"; }
    static void WriteFile(const std::filesystem::path& path, const std::string& text);
    [[nodiscard]] static std::string ReadFile(const std::filesystem::path& path);

    std::filesystem::path m_root;
    std::string m_programFolder;  ///< with '/'
    std::string m_documentsFolder;  ///< with '/'
    std::unique_ptr<CProgramLoader> m_loader;
    std::unique_ptr<CPanel> m_panel;
    std::unique_ptr<CTarvoApp> m_app;
    RecordingWindowHooks m_hooks;
    std::unique_ptr<plat::DialogRecorder> m_dialogs;

private:
    void StartApp();
};
