/*
 * Tests how CTagUsageEntry::SetLocation derives the source id, location and item, the tag lookup
 * by ID, and ReplaceTagReference's replacement by visit number, which the global TagReplaceState
 * drives. It also covers the listing of an expression's tag references and the copy remap list.
 * The replace and remap tests change process-wide state, so each sets it back afterwards and no
 * test depends on another.
 */
#include "tags/usage/TagUsage.h"

#include <gtest/gtest.h>

#include "tags/Expression.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// One SetLocation case: kind, item and location as input, then the expected location, source id
// and item.
struct LocationCase {
    const char* name;
    uint32_t kind;
    const char* item;
    const char* location;
    const char* expectLocation;
    int32_t expectSource;
    const char* expectItem;
};

// Ladder locations of the form "N - Title" give source N and location Title, and without a number
// the source is -1. Other locations get a setup id only when they begin with a setup caption. An
// empty item takes the location.
const LocationCase kLocationCases[] = {
    {"ladder main", TAG_USAGE_KIND_LADDER, "Timer - Rung :1", "1 - Main Logic", "Main Logic", 1, "Timer - Rung :1"},
    // A title with its own dash is split only at the first one.
    {"ladder subroutine with dash", TAG_USAGE_KIND_LADDER, "", "7 - Subroutine Logic - Fill-Tank",
     "Subroutine Logic - Fill-Tank", 7, "Subroutine Logic - Fill-Tank"},
    {"ladder without dash", TAG_USAGE_KIND_LADDER, "x", "Main Logic", "Main Logic", -1, "x"},
    {"ladder empty number", TAG_USAGE_KIND_LADDER, "x", " - Main Logic", "Main Logic", -1, "x"},
    {"pid loop", TAG_USAGE_KIND_OTHER, "Setpoint", "PID Loop 3", "PID Loop 3", TAG_USAGE_SOURCE_PID_LOOP, "Setpoint"},
    {"scanner", TAG_USAGE_KIND_OTHER, "", "EtherNet/IP Scanner", "EtherNet/IP Scanner",
     TAG_USAGE_SOURCE_ETHERNET_IP_SCANNER, "EtherNet/IP Scanner"},
    {"no caption", TAG_USAGE_KIND_OTHER, "Obj", "Screen 4", "Screen 4", -1, "Obj"},
    {"caption not at start", TAG_USAGE_KIND_OTHER, "Obj", "My Sparkplug", "My Sparkplug", -1, "Obj"},
};

TEST(TagUsageEntry, SetLocationCases)
{
    for (const LocationCase& c : kLocationCases) {
        // Names the failing case in the loop's output.
        SCOPED_TRACE(c.name);
        CTagUsageEntry entry;
        entry.m_kind = c.kind;
        entry.m_item = c.item;
        entry.SetLocation(c.location);
        EXPECT_EQ(entry.m_location, c.expectLocation);
        EXPECT_EQ(entry.m_sourceId, c.expectSource);
        EXPECT_EQ(entry.m_item, c.expectItem);
    }
}

// GetTag is expected to find the record added to the project tag list by its tag ID; the default
// id finds nothing.
TEST(TagUsageEntry, DefaultsAndLazyTag)
{
    CProjectTagList project;
    auto tag = std::make_unique<CTagList>();
    tag->m_nTagId = 9;
    CTagList* record = project.Tags().Add(std::move(tag));

    CTagUsageEntry entry;
    EXPECT_EQ(entry.m_imageKey, -1);
    EXPECT_EQ(entry.m_sourceId, -1);
    EXPECT_EQ(entry.m_kind, 0u);
    EXPECT_EQ(entry.GetTag(), nullptr);
    entry.m_tagId = 9;
    EXPECT_EQ(entry.GetTag(), record);
}

class TagReplaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_old.m_nTagId = 5;
        m_old.m_nUseCount = 2;
        m_new.m_nTagId = 8;
        m_map[&m_old] = &m_new;
        // The global state is reset before and after each test so one test's map or targets cannot
        // leak into another.
        GetTagReplaceState() = TagReplaceState{};
    }
    void TearDown() override { GetTagReplaceState() = TagReplaceState{}; }

    CTagList m_old, m_new;
    std::map<CTagList*, CTagList*> m_map;
};

// With no active map the reference stays as it is and false comes back, though the visit is still
// counted.
TEST_F(TagReplaceTest, NoReplaceRunning)
{
    uint32_t id = 5;
    EXPECT_FALSE(ReplaceTagReference(&id, false));
    EXPECT_EQ(id, 5u);
    EXPECT_EQ(GetTagReplaceState().visitCounter, 1u);
}

// Without targets every visit replaces a mapped id: 5 becomes 8, and one use moves from the old
// tag (2 to 1) to the new (0 to 1); unmapped 6 and the locked visit stay.
TEST_F(TagReplaceTest, EveryVisitIsATargetWithoutTargets)
{
    GetTagReplaceState().activeMap = &m_map;
    uint32_t id = 5, other = 6, locked = 5;
    EXPECT_TRUE(ReplaceTagReference(&id, false));
    EXPECT_TRUE(ReplaceTagReference(&other, false));
    EXPECT_TRUE(ReplaceTagReference(&locked, true));
    EXPECT_EQ(id, 8u);
    EXPECT_EQ(other, 6u);
    EXPECT_EQ(locked, 5u);
    EXPECT_EQ(m_old.m_nUseCount, 1u);
    EXPECT_EQ(m_new.m_nUseCount, 1u);
    EXPECT_EQ(GetTagReplaceState().visitCounter, 4u);
}

// Targets match by serial against the visit number, not by list order: visit 1 hits first (serial
// 1) and replaces it; visit 3 hits second (serial 3), but it is locked, so second lands in skipped
// and keeps tag 5.
TEST_F(TagReplaceTest, OnlyChosenEntriesAreReplaced)
{
    CTagUsageEntry first, second;
    first.m_serial = 1;
    first.m_tagId = 5;
    second.m_serial = 3;
    second.m_tagId = 5;
    TagReplaceState& state = GetTagReplaceState();
    state.activeMap = &m_map;
    state.targets = {&second, &first};

    uint32_t ids[4] = {5, 5, 5, 5};
    EXPECT_TRUE(ReplaceTagReference(&ids[0], false));  // visit 1: target
    EXPECT_TRUE(ReplaceTagReference(&ids[1], false));  // visit 2: not chosen
    EXPECT_TRUE(ReplaceTagReference(&ids[2], true));   // visit 3: target, may not be replaced
    EXPECT_TRUE(ReplaceTagReference(&ids[3], false));  // visit 4: not chosen
    EXPECT_EQ(ids[0], 8u);
    EXPECT_EQ(ids[1], 5u);
    EXPECT_EQ(ids[2], 5u);
    EXPECT_EQ(ids[3], 5u);
    EXPECT_EQ(first.m_tagId, 8u);
    EXPECT_EQ(second.m_tagId, 5u);
    ASSERT_EQ(state.skipped.size(), 1u);
    EXPECT_EQ(state.skipped[0], &second);
}

// The old tag's use count stops at zero while the new tag still gains one.
TEST_F(TagReplaceTest, UseCountAtZeroStaysZero)
{
    m_old.m_nUseCount = 0;
    GetTagReplaceState().activeMap = &m_map;
    uint32_t id = 5;
    EXPECT_TRUE(ReplaceTagReference(&id, false));
    EXPECT_EQ(id, 8u);
    EXPECT_EQ(m_old.m_nUseCount, 0u);
    EXPECT_EQ(m_new.m_nUseCount, 1u);
}

}  // namespace

namespace {

// Each EXPR_TAG token yields one entry in token order, repeats included, and the operator token
// yields none.
TEST(ExpressionTagReferences, OneEntryPerTagReferenceInOrder)
{
    CExpressionTokenList tokens;
    COpratOprand first(EXPR_TAG);
    first.m_nTagId = 12;
    COpratOprand plus(EXPR_POSITIVE);
    COpratOprand second(EXPR_TAG);
    second.m_nTagId = 7;
    COpratOprand again(EXPR_TAG);
    again.m_nTagId = 12;
    tokens = {first, plus, second, again};

    CTagUsageList entries;
    entries.push_back(std::make_unique<CTagUsageEntry>());  // earlier entries stay
    ListExpressionTagReferences(entries, tokens, "PID Loop 2", "Process Value");
    // One earlier entry plus three tag tokens make four.
    ASSERT_EQ(entries.size(), 4u);
    const uint32_t ids[] = {12, 7, 12};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CTagUsageEntry& entry = *entries[i + 1];
        EXPECT_EQ(entry.m_tagId, ids[i]);
        EXPECT_EQ(entry.m_item, "Process Value");
        EXPECT_EQ(entry.m_location, "PID Loop 2");
        EXPECT_EQ(entry.m_sourceId, TAG_USAGE_SOURCE_PID_LOOP);
    }
}

// Remapping reads the one global pair list: only an active list changes ids, and an id with no
// pair is left alone.
TEST(TagIdRemap, CopyRemapOfTagRecordsReadsTheSameList)
{
    InstallTagIdCopyRemap();
    CTagIdRemapList& remap = GetTagIdRemapList();
    remap.pairs = {{5, 40}, {6, 41}};

    uint32_t id = 5;
    remap.active = false;
    RemapTagIdForCopy(&id);
    EXPECT_EQ(id, 5u) << "an inactive list changes nothing";

    remap.active = true;
    RemapTagIdForCopy(&id);
    EXPECT_EQ(id, 40u);
    uint32_t unknown = 9;
    RemapTagIdForCopy(&unknown);
    EXPECT_EQ(unknown, 9u);

    // The global list is reset so later tests see no active remap.
    remap.active = false;
    remap.pairs.clear();
}

}  // namespace
