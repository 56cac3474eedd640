/*
 * GetIoModulePoints turns each remote I/O module into one point record with its position, type
 * code and input and output starts and counts. A module given second input and output starts also
 * gets one sub-module holding them. UpdateIoTags then builds tags from those records, each named
 * after the module's one-based slot, and the test checks both steps on three modules.
 */
#include "PlcConfigTestFixture.h"

#include "plcconfig/IoModulePoints.h"
#include "tags/DataTypes.h"

namespace {

using IoModulePointsTest = PlcConfigTest;

TEST_F(IoModulePointsTest, ModulesBecomeTheirPointsAndTags)
{
    CLadRemoteIOModuleList modules;
    modules.push_back(std::make_unique<CLadRemoteIOModule>(37, 0, 1, 0));
    modules.push_back(std::make_unique<CLadRemoteIOModule>(47, 1, 10, 300));
    // Setting the second starts is what gives this module a sub-module; the other two keep an
    // empty sub-module list.
    auto twoRanges = std::make_unique<CLadRemoteIOModule>(53, 4, 9, 5);
    twoRanges->m_nSecondInputStart = 17;
    twoRanges->m_nSecondOutputStart = 9;
    modules.push_back(std::move(twoRanges));

    const CIoModuleList points = GetIoModulePoints(modules);
    ASSERT_EQ(points.size(), 3U);
    EXPECT_EQ(points[0].nPosition, 0);
    EXPECT_EQ(points[0].nInputStart, 1);
    EXPECT_EQ(points[0].nInputCount, 16);
    EXPECT_TRUE(points[0].IsDiscrete());
    EXPECT_TRUE(points[0].subModules.empty());
    EXPECT_EQ(points[1].nTypeCode, 9);
    EXPECT_EQ(points[1].nOutputStart, 300);
    const CLadRemoteIOModule& last = *modules[2];
    ASSERT_EQ(points[2].subModules.size(), 1U);
    EXPECT_EQ(points[2].nInputCount, last.GetInputCount());
    EXPECT_EQ(points[2].subModules[0].nInputStart, 17);
    EXPECT_EQ(points[2].subModules[0].nOutputStart, 9);
    EXPECT_EQ(points[2].subModules[0].nInputCount, last.m_info.m_nSecondInputCount);
    EXPECT_EQ(points[2].subModules[0].nOutputCount, last.m_info.m_nSecondOutputCount);

    CTagDialogUtilities access;
    access.UpdateIoTags(true, &points);
    // The module at position 1 is named M2, and its counter count tag takes that module's input
    // start 10 as IR10.
    const CTagList* counts = access.FindTagByName("M2.CNTR1_COUNTS", true);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->m_strAddress, "IR10");
    EXPECT_EQ(access.FindTagByName("M2.CNTR_OUTPUT_ST", true)->m_nDataType, UNSIGNED_INT_16);
    EXPECT_EQ(access.FindTagByName("M1.INPUT_16", true)->m_strAddress, "I16");
}

}  // namespace
