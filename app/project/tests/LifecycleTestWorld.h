#pragma once
// What a project needs around it in a test: the project tag list, the shipped
// PLC driver of port 1, the IO module catalogue, the PLC memory image, the
// temporary and project folders and the built-in parts of a project; and the
// choice the start-up dialog leaves for a project file of the folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Globals.h"
#include "app/project/ProjectComponents.h"
#include "app/project/ProjectAttributes.h"
#include "app/project/ProjectLifecycle.h"
#include "plcconfig/LadSystemAttr.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "outside/project/Harrowin.h"
#include "plcconfig/ModuleInformation.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"

class LifecycleTestWorld {
public:
    void Start(const std::filesystem::path& root)
    {
        m_projectTags = std::make_unique<CProjectTagList>();
        g_strProgramFolder = std::string(LUM_TEST_RESOURCES_DIR) + "/";
        ASSERT_TRUE(IOModuleCatalog().Load());
        g_strProgramFolder = LUM_TEST_PROGRAM_FOLDER;
        m_drivers = std::make_unique<CPlcDetailsList>();
        m_previousDrivers = SetPlcDetailsList(m_drivers.get());
        ASSERT_TRUE(m_drivers->LoadDriversByCode(20, 5, 0, 0));
        AllocPlcMemoryImage();
        ClearPlcMemoryImage(false);
        g_strTempFolder = (root / "tmp").string() + "/";
        g_strProjectFolder = (root / "projects").string() + "/";
        std::filesystem::create_directories(g_strTempFolder);
        std::filesystem::create_directories(g_strProjectFolder);
        g_bProjectOpen = false;
        g_bDoNotSaveProject = false;
        CHarrowin::m_bGoingOnline = false;
        ProjectComponents() = CProjectComponents{};
        RegisterBuiltInProjectComponents();
    }
    void Stop()
    {
        // The program-wide attributes would carry one test's project into the next.
        ProjectSystemAttributes().ResetToDefaults();
        ProjectSystemAttributes().SetProtectionPassword("");
        ProjectComponents() = CProjectComponents{};
        IOModuleCatalog().Clear();
        SetPlcDetailsList(m_previousDrivers);
        m_drivers.reset();
        m_projectTags.reset();
        g_bProjectOpen = false;
        g_strProjectPath.clear();
    }

    /// The applied choice of a project file of the project folder: an
    /// existing one is unpacked into its working copy. False when that fails.
    static bool Choose(CStartupChoice& choice, const std::string& name, const std::string& timeText)
    {
        choice = CStartupChoice{};
        choice.m_nAction = PROJECT_MODE_ON_DISK;
        choice.m_strFolder = g_strProjectFolder;
        choice.m_strFileName = name;
        choice.m_strFilePath = g_strProjectFolder + name;
        choice.m_strTimeText = timeText;
        choice.MakeWorkingNames();
        const bool exists = std::filesystem::exists(choice.m_strFilePath);
        if (exists && !CHarrowin::CreateProjectFilesFromSingleFileFormat(choice.m_strFilePath, choice.m_strWorkPath))
            return false;
        choice.m_nProjectKind = exists ? STARTUP_PROJECT_EXISTING : STARTUP_PROJECT_NEW;
        choice.m_strChosenFolder = g_strProjectFolder;
        choice.m_strChosenFileName = name;
        choice.m_strComponentPath = choice.m_strWorkPath;
        choice.m_strPlc1Name = choice.m_strPlc1Choice = GetPlcDetailsList().GetPlcName(1);
        return true;
    }

    /// A tag of the project tag list; an address is checked by the port-1
    /// driver and parsed, none makes an internal tag.
    static CTagList* AddProjectTag(uint32_t id, const std::string& name, uint8_t type, const std::string& address)
    {
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = id;
        tag->m_strName = name;
        tag->m_nDataType = type;
        tag->m_strAddress = address;
        tag->m_nIoType = address.empty() ? TAG_IO_INTERNAL : TAG_IO_PLC1;
        if (!address.empty()) {
            std::string checked = address;
            uint8_t parsed[kAddressByteCount] = {};
            uint8_t access = 0;
            EXPECT_EQ(CTagDialogUtilities().ValidatePlcAddress(checked, type, parsed, access, 1, 2, 1, false),
                      PLC_ADDRESS_VALID)
                << address;
            tag->SetAddressBytes(kAddressByteCount, parsed);
        }
        return GetProjectTagList().Add(std::move(tag));
    }

    std::unique_ptr<CPlcDetailsList> m_drivers;

private:
    std::unique_ptr<CProjectTagList> m_projectTags;
    CPlcDetailsList* m_previousDrivers = nullptr;
};
