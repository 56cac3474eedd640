// The tag merge between projects.

#include "TagTestFixture.h"

#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagAutoUtil.h"

namespace {

// Each test fills m_source and m_target through Reg or AddTag, then calls Merge, which points the
// shared context at both sides and has the target pull in the listed source tags.
class TagMergeTest : public TagTest {
protected:
    static CTagList* Reg(CTagDialogUtilities& side, uint32_t id, const std::string& name, uint8_t type,
                         uint16_t number, uint8_t memory = PLC_MEMORY_R)
    {
        CTagList* tag = AddTag(side.LocalTags(), id, name, type, TAG_IO_PLC1);
        // Numbers are one-based: the stored word is number - 1 and the text is the memory's table
        // name plus number. So VALVE at 11 in memory R gets word 10 and the "R11" that the first
        // test expects after the merge.
        SetAddress(*tag, memory, static_cast<uint16_t>(number - 1));
        tag->m_strAddress = g_PlcMemoryTypes[static_cast<size_t>(GetPlcMemoryTypeIndex(memory))].name +
                            std::to_string(number);
        return tag;
    }

    /// Merges the source tags of the IDs; returns their target IDs.
    std::vector<uint32_t> Merge(const std::vector<uint32_t>& sourceIds)
    {
        m_context.pSource = &m_source;
        m_context.pTarget = &m_target;
        // Items are cleared on every call, so one test can run several merges with the same
        // context.
        m_context.items.clear();
        for (const uint32_t id : sourceIds)
            m_context.items.push_back({id, 0});
        m_target.MergeProjectTags(m_context);
        std::vector<uint32_t> targets;
        // Results keep the order of sourceIds, so callers read them by position.
        for (const CTagMergeItem& item : m_context.items)
            targets.push_back(item.nTargetTagId);
        return targets;
    }

    // Returns null when no target tag has the name, which the tests use to assert absence.
    const CTagList* Target(const std::string& name) const { return m_target.FindTagByName(name, true); }

    CTagDialogUtilities m_source;
    CTagDialogUtilities m_target;
    CTagMergeContext m_context;
};

// PUMP matches the target's pump, whose name and address differ only in case, so it maps to 40 and
// that tag's use count rises from 2 to 3. VALVE clashes with a VALVE at another address and
// VALVE_1 is taken, so it arrives as VALVE_2 with the next ID, 43. FAN is new and gets 44.
TEST_F(TagMergeTest, SameTagIsSharedDifferentOneRenamed)
{
    Reg(m_source, 5, "PUMP", UNSIGNED_INT_16, 10);
    Reg(m_source, 6, "VALVE", UNSIGNED_INT_16, 11);
    Reg(m_source, 7, "FAN", DISCRETE, 3, PLC_MEMORY_S);
    CTagList* pump = Reg(m_target, 40, "pump", UNSIGNED_INT_16, 10);
    pump->m_strAddress = "r10";  // case of texts is ignored
    pump->m_nUseCount = 2;
    Reg(m_target, 41, "VALVE", UNSIGNED_INT_16, 99);
    Reg(m_target, 42, "VALVE_1", DISCRETE, 1, PLC_MEMORY_S);

    EXPECT_EQ(Merge({5, 6, 7}), (std::vector<uint32_t>{40, 43, 44}));
    EXPECT_EQ(pump->m_nUseCount, 3U);
    const CTagList* valve = Target("VALVE_2");
    ASSERT_NE(valve, nullptr);
    EXPECT_EQ(valve->m_nTagId, 43U);
    EXPECT_EQ(valve->m_strAddress, "R11");
    EXPECT_EQ(valve->m_bReferenceFlag, 1);
    EXPECT_EQ(Target("FAN")->m_nTagId, 44U);
    // The three registered target tags plus the two new ones.
    EXPECT_EQ(m_target.LocalTags().size(), 5U);
}

TEST_F(TagMergeTest, TimerArrivesWithItsMembersRenamedWhenTheBaseDiffers)
{
    CTagList* t1 = Reg(m_source, 1, "T1", UNSIGNED_INT_16, 100);
    std::vector<CTagSlot> members;
    bool created = false;
    // An empty returned string means the member tags were created.
    ASSERT_EQ(m_source.CreateMemberTags(t1, TAG_MEMBER_TIMER_COUNTER, 0, members, created, true), "");
    const uint32_t dnId = m_source.FindTagByName("T1.DN", true)->m_nTagId;

    // Only in the other project: base and members come along.
    std::vector<uint32_t> ids = Merge({dnId, 1});
    // The merge listed only the DN member first, yet its base T1 came along too.
    ASSERT_NE(Target("T1"), nullptr);
    EXPECT_EQ(ids[1], Target("T1")->m_nTagId);
    ASSERT_NE(Target("T1.DN"), nullptr);
    EXPECT_EQ(ids[0], Target("T1.DN")->m_nTagId);
    EXPECT_EQ(Target("T1.DN")->m_strAddress, "R101/15");
    // The base and its five members: ACC, RST, EN, DN and PRE.
    EXPECT_EQ(m_target.LocalTags().size(), 6U);

    // This project has another T1: the base arrives as T1_1 with its members.
    m_target.LocalTags().DeleteAll();
    // A T1 at R500 differs from the source T1 at R100, so the source base must be renamed, and its
    // members follow the new name.
    Reg(m_target, 70, "T1", UNSIGNED_INT_16, 500);
    // The order is reversed from the first merge, so ids[0] is now the base.
    ids = Merge({1, dnId});
    ASSERT_NE(Target("T1_1"), nullptr);
    EXPECT_EQ(ids[0], Target("T1_1")->m_nTagId);
    for (const char* name : {"T1_1.ACC", "T1_1.RST", "T1_1.EN", "T1_1.DN", "T1_1.PRE"})
        EXPECT_NE(Target(name), nullptr) << name;
    EXPECT_EQ(ids[1], Target("T1_1.DN")->m_nTagId);
    EXPECT_EQ(Target("T1_1.PRE")->m_strAddress, "R102");
    // The target's own T1 keeps its address.
    EXPECT_EQ(Target("T1")->m_strAddress, "R500");
}

TEST_F(TagMergeTest, BitMembersIoTagsAndTheIdLimit)
{
    Reg(m_source, 1, "ALARM", UNSIGNED_INT_16, 20);
    CTagList* bit = AddTag(m_source.LocalTags(), 2, "ALARM.5", DISCRETE, TAG_IO_PLC1);
    SetAddress(*bit, PLC_MEMORY_R, 19, 5);
    bit->m_strAddress = "R20/5";
    CTagList* io = AddTag(m_source.LocalTags(), 3, "M1.INPUT_1", DISCRETE, TAG_IO_PLC1);
    SetAddress(*io, PLC_MEMORY_I, 0);
    io->m_strAddress = "I1";
    Reg(m_target, 10, "ALARM", UNSIGNED_INT_16, 20);

    EXPECT_EQ(Merge({2, 3}), (std::vector<uint32_t>{11, 0}));
    EXPECT_EQ(Target("ALARM.5")->m_strAddress, "R20/5");
    EXPECT_EQ(Target("M1.INPUT_1"), nullptr);

    m_target.LocalTags().DeleteAll();
    // With ID 65535 in use, the expected zeros show that no ID is handed out and nothing is added,
    // not even the base.
    Reg(m_target, 65535, "TOP", UNSIGNED_INT_16, 1);
    EXPECT_EQ(Merge({1, 2}), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(m_target.LocalTags().size(), 1U);
}

TEST_F(TagMergeTest, ImportNamesAvoidThisProjectAndTheTarget)
{
    m_context.pTarget = &m_target;
    m_target.MergeProjectTags(m_context);  // stores the context; no source: nothing merged
    Reg(m_target, 1, "AB", UNSIGNED_INT_16, 1);
    AddTag(GetProjectTagList(), 2, "AB_1", UNSIGNED_INT_16);
    // The dot is dropped. AB is taken in the target and AB_1 in the project tag list, so the first
    // free name is AB_2.
    EXPECT_EQ(m_target.MakeImportName("A.B"), "AB_2");
    EXPECT_EQ(m_target.MakeImportName("C.D"), "CD");
    EXPECT_EQ(m_target.MakeImportName(std::string(40, 'Q')), std::string(40, 'Q'));
    Reg(m_target, 3, std::string(40, 'Q'), UNSIGNED_INT_16, 2);
    // A free 40-character name comes back unchanged, but once it is taken the result is empty
    // rather than a suffixed name.
    EXPECT_EQ(m_target.MakeImportName(std::string(40, 'Q')), "");
}

}  // namespace
