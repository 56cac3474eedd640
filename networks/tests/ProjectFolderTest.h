#pragma once
// A temporary folder that stands for the open project's: g_strProjectPath
// names "Cell.lmc" in it for the test's length.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/Globals.h"

class ProjectFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("networks-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
        m_savedProjectPath = g_strProjectPath;
        g_strProjectPath = (m_folder / "Cell.lmc").string();
    }
    void TearDown() override
    {
        g_strProjectPath = m_savedProjectPath;
        std::filesystem::remove_all(m_folder);
    }

    std::filesystem::path m_folder;
    std::string m_savedProjectPath;
};
