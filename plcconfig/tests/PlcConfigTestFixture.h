#pragma once
// A fresh application object, project tag list, memory image and IO module
// catalogue (the shipped data file) per test, with the dialogs recorded.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/TarvoApp.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/UserDialogs.h"
#include "tags/TagDialogUtilities.h"

class CLadNetworkMapData;

/// A network map entry with its end computed.
[[nodiscard]] std::unique_ptr<CLadNetworkMapData> MakeMapEntry(int32_t type, int32_t start, int32_t count,
                                                               int32_t offset, int32_t bit, uint8_t direction);

class PlcConfigTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    [[nodiscard]] std::string ProjectPath() const { return (m_folder / "Plant.lmc").string(); }
    [[nodiscard]] static std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
    [[nodiscard]] static std::filesystem::path DataFile(const std::string& name);
    /// Compares with a golden file; LUM_UPDATE_GOLDEN=1 rewrites it instead.
    void ExpectGolden(const std::vector<uint8_t>& bytes, const std::string& name) const;

    std::filesystem::path m_folder;
    std::unique_ptr<CProgramLoader> m_loader;
    std::unique_ptr<CPanel> m_panel;
    std::unique_ptr<CTarvoApp> m_app;
    std::unique_ptr<CProjectTagList> m_projectTags;
    std::unique_ptr<plat::DialogRecorder> m_dialogs;
};
