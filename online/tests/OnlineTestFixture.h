#pragma once
// A project in a temporary folder (tags, system attributes, main and
// interrupt logic) beside a simulator on a free port on 127.0.0.1, with the
// strings registered and every message recorded.

#include "comm/CommInterface.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/model/LadderScreen.h"
#include "ladder/model/tests/LadderTestFixture.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "simulator/SimulatorHost.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class OnlineTest : public LadderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// folder/name with the project extension.
    [[nodiscard]] std::string BasePath(const std::string& name) const { return (m_folder / (name + ".lmc")).string(); }
    [[nodiscard]] static std::vector<uint8_t> FileBytes(const std::string& basePath, int32_t kind);
    /// Tags: S2 "START" (1), S3 "RUNNING" (2), R11 "DELAY" (3), S4 "DONE" (4) (words 1, 2, 10, 3).
    void AddProjectTags();
    /// Rung 1: START → RUNNING; rung 2: START → timer DELAY (preset m_timerPreset, 100 ms) → DONE.
    [[nodiscard]] std::unique_ptr<CLadderScreen> MainLogic() const;
    /// Writes the project's tag, attribute, message and ladder files.
    void SaveProject();
    [[nodiscard]] std::unique_ptr<CCommInterface> Connect(int timeoutMs = 3000) const;
    /// The project saved, downloaded (the running simulator stopped on the
    /// user's Yes) and started; the messages cleared.
    void DownloadAndStart();
    /// The main logic in a ladder document, the only one the transfers see open; null when it cannot be read.
    [[nodiscard]] std::unique_ptr<CLadderDoc> OpenMainLogic();
    /// S2 to S4 as bits 0 to 2, as the PLC holds them now.
    [[nodiscard]] uint16_t ReadSWord(CCommInterface& comm) const;

    std::filesystem::path m_folder;
    std::unique_ptr<CPanel> m_panel;
    std::unique_ptr<CPlcDetailsList> m_drivers;
    CPlcDetailsList* m_previousDrivers = nullptr;
    std::unique_ptr<sim::SimulatorHost> m_host;
    /// The timer's preset in tenths of a second.
    uint8_t m_timerPreset = 5;
    /// START on the input point I2 (a module's point, "M1.START") instead of S2.
    bool m_startOnInput = false;
};
