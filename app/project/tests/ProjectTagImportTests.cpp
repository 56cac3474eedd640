// Tags read from another project file that the lifecycle made and saved,
// merged into the open project: shared, renamed and duplicate tags, the log,
// and the open project's own path, drivers and tags left alone until the
// merge ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/Globals.h"
#include "app/project/ProjectLifecycle.h"
#include "app/project/ProjectStrings.h"
#include "app/project/tests/LifecycleTestWorld.h"
#include "app/tests/AppTestFixture.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "outside/project/Harrowin.h"
#include "tags/DataTypes.h"
#include "tags/TagAutoUtil.h"
#include "tags/TagImport.h"
#include "tags/TagsStrings.h"

namespace {

class ChosenProjectUi : public CProjectUiHooks {
public:
    void RunStartupDialog(CStartupChoice& choice) override { choice = m_choice; }
    CStartupChoice m_choice;
};

class ProjectTagImportTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterProjectStrings();
        RegisterTagsStrings();
        m_world.Start(m_root);
        m_app->SetProjectUiHooks(&m_ui);
        SetTagLogDialog([this](const std::string&, const std::string& log) { m_logs.push_back(log); });
    }
    void TearDown() override
    {
        SetTagLogDialog({});
        m_world.Stop();
        AppTest::TearDown();
    }
    /// Creates the project file with the lifecycle, gives it the tags, saves and closes it.
    void MakeProject(const std::string& name, const std::vector<std::tuple<const char*, uint8_t, const char*>>& tags)
    {
        ASSERT_TRUE(LifecycleTestWorld::Choose(m_ui.m_choice, name, "010203P"));
        ASSERT_EQ(m_app->RunStartupDialog(), 1);
        uint32_t id = 0;
        for (const auto& [tagName, type, address] : tags)
            AddTag(++id, tagName, type, address);
        SetProjectModified();
        ASSERT_TRUE(m_app->SaveProject());
        ASSERT_TRUE(m_app->CloseProject());
    }
    void OpenProject(const std::string& name)
    {
        ASSERT_TRUE(LifecycleTestWorld::Choose(m_ui.m_choice, name, "040506P"));
        ASSERT_EQ(m_app->RunStartupDialog(), 1);
    }
    static CTagList* AddTag(uint32_t id, const std::string& name, uint8_t type, const std::string& address)
    {
        return LifecycleTestWorld::AddProjectTag(id, name, type, address);
    }
    static std::vector<std::string> ProjectTags()
    {
        std::vector<std::string> tags;
        for (const CTagList* tag : GetProjectTagList())
            tags.push_back(tag->m_strName + "@" + tag->m_strAddress + "#" + std::to_string(tag->m_nTagId));
        std::sort(tags.begin(), tags.end());
        return tags;
    }

    LifecycleTestWorld m_world;
    ChosenProjectUi m_ui;
    std::vector<std::string> m_logs;
};

TEST_F(ProjectTagImportTest, TagsOfASavedProjectMergeIntoTheOpenOne)
{
    // The other project runs a PLC whose tag files may be imported.
    CPlcDetailsList importDrivers(TAGS_TEST_DRIVER_FOLDER);
    ASSERT_TRUE(importDrivers.LoadDriversByCode(20, 6, 0, 0));
    CPlcDetailsList* openDrivers = SetPlcDetailsList(&importDrivers);
    MakeProject("Other.lmp", {{"PUMP", UNSIGNED_INT_16, "R10"},
                              {"VALVE", SIGNED_INT_32, "R20"},
                              {"FRESH", UNSIGNED_INT_16, "R30"},
                              {"NOTE", UNSIGNED_INT_16, ""}});
    SetPlcDetailsList(openDrivers);

    OpenProject("Tank.lmp");
    AddTag(40, "PUMP", UNSIGNED_INT_16, "R99")->m_nUseCount = 3;
    AddTag(41, "VALVE", UNSIGNED_INT_16, "R50");
    AddTag(42, "VALVE_1", UNSIGNED_INT_16, "R51");
    const std::string openPath = g_strProjectPath;
    const std::vector<std::string> before = ProjectTags();

    CProjectTagImport import(TAGS_TEST_DRIVER_FOLDER);
    import.m_unpackSingleFile = [](const std::string& file, const std::string& base) {
        return CHarrowin::CreateProjectFilesFromSingleFileFormat(file, base);
    };
    ASSERT_TRUE(import.ReadProjectTagsFromSingleFile(g_strProjectFolder + "Other.lmp", true));
    EXPECT_EQ(import.ReadTags().size(), 4U);
    EXPECT_EQ(g_strProjectPath, openPath);
    EXPECT_EQ(&GetPlcDetailsList(), openDrivers);
    EXPECT_EQ(ProjectTags(), before);

    // Cancelled at the first duplicate: nothing of the merge reaches the project.
    import.m_askDuplicate = [](bool, const CTagList&, const CTagList&) { return CReadTagsAnswer{true}; };
    EXPECT_FALSE(import.MergeIntoProject());
    EXPECT_EQ(ProjectTags(), before);

    import.m_nIdenticalAction = READ_TAGS_UPDATE;
    import.m_nDifferentAction = READ_TAGS_UPDATE;
    std::vector<std::string> progress;
    import.m_progress = [&](const CTagList* tag, size_t index, size_t count) {
        progress.push_back(tag != nullptr ? tag->m_strName + " " + std::to_string(index) + "/" + std::to_string(count)
                                          : "end");
    };
    ASSERT_TRUE(import.MergeIntoProject());
    ASSERT_EQ(progress.size(), 5U);
    EXPECT_EQ(progress[3].substr(progress[3].find(' ')), " 3/4");
    EXPECT_EQ(progress[4], "end");
    // The shared PUMP keeps its ID and uses; VALVE of another type comes renamed past the
    // taken VALVE_1; FRESH is new; NOTE without an address is only logged.
    EXPECT_EQ(ProjectTags(), (std::vector<std::string>{"FRESH@R30#43", "PUMP@R10#40", "VALVE@R50#41",
                                                       "VALVE_1@R51#42", "VALVE_1_1@R20#44"}));
    CTagDialogUtilities access;
    EXPECT_EQ(access.FindTagByName("PUMP", false)->m_nUseCount, 3U);
    EXPECT_EQ(access.FindTagByName("VALVE_1_1", false)->m_nDataType, SIGNED_INT_32);
    ASSERT_EQ(m_logs.size(), 1U);
    EXPECT_EQ(m_logs[0], "Tag with TagName  NOTE  -- Unable to add to TagData Base. Reason: Tag address is Empty!\r\n\r\n");

    // The merged tags are the project's: they are saved with it and come back.
    SetProjectModified();
    ASSERT_TRUE(m_app->SaveProject());
    ASSERT_TRUE(m_app->CloseProject());
    OpenProject("Tank.lmp");
    EXPECT_EQ(ProjectTags().size(), 5U);
}

}  // namespace
