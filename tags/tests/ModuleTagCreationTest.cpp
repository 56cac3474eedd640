// Module and PID loop tag creation and the created-tag report.

#include "TagTestFixture.h"

#include "app/Globals.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"
#include "tags/ModuleTagCreation.h"
#include "tags/PlcMemoryType.h"

namespace {

// The creation functions add tags to the project list, so Project looks them up there with the
// false argument.
class ModuleTagCreationTest : public TagDriverTest {
protected:
    const CTagList* Project(const std::string& name) const { return m_access.FindTagByName(name, false); }
    CTagDialogUtilities m_access;
};

TEST_F(ModuleTagCreationTest, CounterModuleTagsOnceOnly)
{
    LoadOne();
    CModuleTagCreation one;
    // One counter at module position 1 (prefix M2) makes 12 tags. SP1_ON is 32 bit at output start
    // OR10, CONFIG_RGTR is at OR30, COUNTS is at input start IR20, and OUTPUT_ST is at IR24. Ids
    // start at 1 in the empty project.
    one.CreateCounterModuleTags({10, 20, 1, 1});
    ASSERT_EQ(one.m_createdNames.size(), 12U);
    EXPECT_TRUE(one.m_notCreatedNames.empty());
    EXPECT_EQ(one.m_createdNames.front(), "M2_CNTR_SP1_ON");
    const CTagList* sp1 = Project("M2_CNTR_SP1_ON");
    EXPECT_EQ(sp1->m_strAddress, "OR10");
    EXPECT_EQ(sp1->m_nDataType, UNSIGNED_INT_32);
    EXPECT_EQ(sp1->m_nIoType, TAG_IO_PLC1);
    EXPECT_EQ(sp1->m_nTagId, 1U);
    EXPECT_EQ(Project("M2_CNTR_CONFIG_RGTR")->m_strAddress, "OR30");
    EXPECT_EQ(Project("M2_CNTR_COUNTS")->m_strAddress, "IR20");
    EXPECT_EQ(Project("M2_CNTR_OUTPUT_ST")->m_strAddress, "IR24");
    EXPECT_EQ(Project("M2_CNTR_OUTPUT_ST")->m_nAccess, TAG_ACCESS_READ_ONLY);  // as the driver reports
    // Creation leaves the global default data type at 16 bit.
    EXPECT_EQ(g_nDefaultDataType, UNSIGNED_INT_16);

    CModuleTagCreation again;
    // Each of the 12 names already exists, so all 12 go to the not-created list and none is made.
    again.CreateCounterModuleTags({10, 20, 1, 1});
    EXPECT_TRUE(again.m_createdNames.empty());
    EXPECT_EQ(again.m_notCreatedNames.size(), 12U);

    CModuleTagCreation two;
    // With 2 counters at position 0 the names take the form M1__CNTR1_ and M1__CNTR2_, 16 in all.
    // Counter 2's config is at output start 40 + 20 = OR60, and its counts at input start 60 + 2 =
    // IR62.
    two.CreateCounterModuleTags({40, 60, 2, 0});
    ASSERT_EQ(two.m_createdNames.size(), 16U);
    EXPECT_EQ(two.m_createdNames.front(), "M1__CNTR1_SP1_ON");
    EXPECT_EQ(Project("M1__CNTR2_CONFIG_RGTR")->m_strAddress, "OR60");
    EXPECT_EQ(Project("M1__CNTR2_COUNTS")->m_strAddress, "IR62");
    // Past the driver's registers nothing is made.
    CModuleTagCreation beyond;
    // With an output start of 120, the config register lies past the driver's registers. It is
    // listed once as not created.
    beyond.CreateCounterModuleTags({120, 1, 1, 5});
    EXPECT_EQ(std::count(beyond.m_notCreatedNames.begin(), beyond.m_notCreatedNames.end(), "M6_CNTR_CONFIG_RGTR"), 1);
}

TEST_F(ModuleTagCreationTest, PidLoopTags)
{
    LoadOne();
    // The loops name their base tags by id. Tag 50 sits at R100 and tag 51 at S10.
    CTagList* reg = AddTag(GetProjectTagList(), 50, "PIDBASE", UNSIGNED_INT_16, TAG_IO_PLC1);
    SetAddress(*reg, PLC_MEMORY_R, 99);
    CTagList* bits = AddTag(GetProjectTagList(), 51, "PIDBITS", DISCRETE, TAG_IO_PLC1);
    SetAddress(*bits, PLC_MEMORY_S, 9);
    CModuleTagCreation creation;
    // The third loop names id 9000, which no tag has, so only its 6 bit tags are made. Its other
    // 14 tags, 20 − 6, form the whole not-created list.
    creation.CreatePidLoopTags({{50, 51, false}, {50, 51, true}, {9000, 51, false}});
    const auto count = [&](const std::string& prefix) {
        return std::count_if(creation.m_createdNames.begin(), creation.m_createdNames.end(),
                             [&](const std::string& n) { return n.starts_with(prefix); });
    };
    EXPECT_EQ(count("PID1_"), 20);
    EXPECT_EQ(count("PID2_"), 21);
    EXPECT_EQ(count("PID3_"), 6);  // its register base is gone
    EXPECT_EQ(creation.m_notCreatedNames.size(), 14U);
    // Register tags sit at the base plus an offset: R100 + 7 = R107. Bit tags work the same way:
    // S10 + 5 = S15.
    EXPECT_EQ(Project("PID1_SPHIGH")->m_strAddress, "R107");
    EXPECT_EQ(Project("PID1_ERROR")->m_nDataType, SIGNED_INT_16);
    EXPECT_EQ(Project("PID2_CYCLETIME")->m_strAddress, "R114");
    EXPECT_EQ(Project("PID1_TUNINGTYPE")->m_strAddress, "S15");
    EXPECT_EQ(Project("PID1_TUNINGTYPE")->m_nDataType, DISCRETE);
    // Only a loop with the true flag gets CYCLETIME, which is why PID2 has 21 tags against PID1's
    // 20.
    EXPECT_EQ(Project("PID1_CYCLETIME"), nullptr);
}

TEST_F(ModuleTagCreationTest, PwmTagsByOutputMode)
{
    LoadOne();
    CModuleTagCreation single;
    single.CreatePwmModuleTags({10, 30, 0, PWM_MODE_PLS, PWM_MODE_PTO, true});
    EXPECT_EQ(single.m_createdNames,
              (std::vector<std::string>{"M1_PWM_PERSONALITY", "M1_PWM_OUTPUT_CTRL", "M1_PWM_OUTPUT_PLSON",
                                        "M1_PWM_OUTPUT_PLSOFF", "M1_PWM_OUTPUT_PLS2ON", "M1_PWM_OUTPUT_PLS2OFF",
                                        "M1_PWM_PERSONALITY_STATUS", "M1_PWM_IOSTATUS", "M1_PWM_OUTPUT_PLS_STATUS"}));
    // PLS2ON is output start 10 + 9 = OR19; PLS_STATUS is input start 30 + 4 = IR34.
    EXPECT_EQ(Project("M1_PWM_OUTPUT_PLS2ON")->m_strAddress, "OR19");
    EXPECT_EQ(Project("M1_PWM_OUTPUT_PLS_STATUS")->m_strAddress, "IR34");

    CModuleTagCreation both;
    // Each output gets only the tags of its mode: DUTYCYCLE for PWM on output 1, PULSECOUNT for
    // PTO on output 2. No PLS tags are made for output 1.
    both.CreatePwmModuleTags({50, 70, 1, PWM_MODE_PWM, PWM_MODE_PTO, false});
    const std::vector<std::string>& made = both.m_createdNames;
    const auto has = [&](const char* name) { return std::find(made.begin(), made.end(), name) != made.end(); };
    EXPECT_TRUE(has("M2_PWM_OUTPUT1_DUTYCYCLE"));
    EXPECT_FALSE(has("M2_PWM_OUTPUT1_PULSECOUNT"));
    EXPECT_TRUE(has("M2_PWM_OUTPUT2_PULSECOUNT"));
    EXPECT_FALSE(has("M2_PWM_OUTPUT2_DUTYCYCLE"));
    EXPECT_FALSE(has("M2_PWM_OUTPUT1_PLS1ON"));
    EXPECT_EQ(made.size(), 5U + 8U + 9U);
}

TEST_F(ModuleTagCreationTest, CreatedTagReport)
{
    // Empty lists give an empty report. Each section has a header line underlined with dashes,
    // then a blank line and one tab-indented name per line.
    EXPECT_EQ(BuildCreatedTagReport({}, {}), "");
    EXPECT_EQ(BuildCreatedTagReport({"A", "B"}, {}),
              "\r\nSuccessfully created tag(s):\r\n" + std::string(44, '-') + "\r\n\r\n\tA\r\n\tB");
    const std::string both = BuildCreatedTagReport({"A"}, {"C"});
    EXPECT_EQ(both.substr(both.find("\r\n\r\nUnable")),
              "\r\n\r\nUnable to create tag(s): (Reason: Duplicate name found for the following tag(s))\r\n" +
                  std::string(125, '-') + "\r\n\r\n\tC");
    const std::string path = (m_folder / "report.txt").string();
    ASSERT_TRUE(SaveCreatedTagReport(path, both));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(path, bytes));
    // The saved file holds exactly the report's bytes, with no line-ending change.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), both);
}

}  // namespace
