// The working form of an assembly's data: where mapped tags are placed,
// how many words they take, and the field records it loads and stores.

#include "networks/EipFirstVersion.h"
#include "networks/tests/EipTestFixture.h"
#include "tags/PlcMemoryType.h"

namespace {

// Adds 17 discrete tags (IDs 1 to 17) and three register tags of 16, 32 and 8 bits (IDs 20, 21,
// 22), so layouts can mix bits and words.
class EipBlockHelperTest : public EipTest {
protected:
    // Adapts the project tag list to the TagLookup callback that the helper's methods take.
    static CEIP_BlockHelper::TagLookup Lookup()
    {
        return [](uint32_t id) -> const CTagList* { return GetProjectTagList().FindById(id); };
    }
    // Appends the tags in order as the ">>" button does.
    static CEIP_BlockHelper Map(const std::vector<uint32_t>& ids)
    {
        CEIP_BlockHelper helper;
        helper.dataMode = CEIP_Assembly::kTagListMode;
        // Each entry's position comes from the previous entry and that entry's tag, so the order
        // of ids decides the whole layout.
        for (uint32_t id : ids) {
            const CEIP_MappedEntry* previous = helper.entries.empty() ? nullptr : &helper.entries.back();
            helper.entries.push_back(CEIP_BlockHelper::NextPosition(
                previous, previous != nullptr ? Lookup()(previous->tagId) : nullptr, Lookup()(id)));
        }
        return helper;
    }
    // Flattens entries to (wordOffset, bitOffset) pairs for comparison.
    static std::vector<std::pair<uint32_t, int>> Offsets(const CEIP_BlockHelper& helper)
    {
        std::vector<std::pair<uint32_t, int>> offsets;
        for (const CEIP_MappedEntry& entry : helper.entries)
            offsets.emplace_back(entry.wordOffset, entry.bitOffset);
        return offsets;
    }
    void SetUp() override
    {
        EipTest::SetUp();
        // Seventeen bits are one more than a 16-bit word holds, so the last one has to wrap.
        for (uint32_t id = 1; id <= 17; ++id)
            AddTag(id, "B" + std::to_string(id), DISCRETE, PLC_MEMORY_O, static_cast<uint16_t>(id));
        AddTag(20, "W", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
        AddTag(21, "D", UNSIGNED_INT_32, PLC_MEMORY_R, 2);
        AddTag(22, "C", UNSIGNED_INT_8, PLC_MEMORY_R, 4);
    }
};

TEST_F(EipBlockHelperTest, TagsArePlacedByTheirTypes)
{
    using Offs = std::vector<std::pair<uint32_t, int>>;
    const struct {
        const char* name;
        std::vector<uint32_t> ids;
        Offs offsets;
        int32_t words;
    } cases[] = {
        {"three bits then a word", {1, 2, 3, 20}, {{0, 0}, {0, 1}, {0, 2}, {1, 0}}, 2},
        {"a 32-bit tag then a bit", {21, 1}, {{0, 0}, {2, 0}}, 3},
        {"a byte takes a whole word", {22, 20}, {{0, 0}, {1, 0}}, 2},
        {"a word then a bit starts a new word", {20, 1, 2}, {{0, 0}, {1, 0}, {1, 1}}, 2},
    };
    for (const auto& c : cases) {
        const CEIP_BlockHelper helper = Map(c.ids);
        EXPECT_EQ(Offsets(helper), c.offsets) << c.name;
        // GetMappedWords counts through the last word any entry uses, with the tag sizes found
        // through the lookup.
        EXPECT_EQ(helper.GetMappedWords(Lookup()), c.words) << c.name;
    }
    std::vector<uint32_t> bits;
    for (uint32_t id = 1; id <= 17; ++id)
        bits.push_back(id);
    const CEIP_BlockHelper seventeen = Map(bits);
    // The 16th bit fills bit 15 of word 0, and the 17th wraps to bit 0 of word 1.
    EXPECT_EQ(Offsets(seventeen)[15], (std::pair<uint32_t, int>{0, 15}));
    EXPECT_EQ(Offsets(seventeen)[16], (std::pair<uint32_t, int>{1, 0}));
    // A helper without entries maps no words.
    EXPECT_EQ(CEIP_BlockHelper().GetMappedWords(Lookup()), 0);
}

TEST_F(EipBlockHelperTest, OffsetsAreRecomputedAfterAMove)
{
    CEIP_BlockHelper helper = Map({21, 1, 2, 20});
    std::swap(helper.entries[0], helper.entries[3]);  // the word first, the 32-bit tag last
    // After the swap the stored offsets are stale; recomputing from index 0 gives the 16-bit tag
    // word 0, the two bits word 1 at bits 0 and 1, and the 32-bit tag words 2 and 3, so 4 words.
    helper.RecomputeOffsets(0, Lookup());
    EXPECT_EQ(Offsets(helper), (std::vector<std::pair<uint32_t, int>>{{0, 0}, {1, 0}, {1, 1}, {2, 0}}));
    EXPECT_EQ(helper.entries[3].tagId, 21u);
    EXPECT_EQ(helper.GetMappedWords(Lookup()), 4);
}

TEST_F(EipBlockHelperTest, FieldsAreLoadedAndStoredInBothModes)
{
    CEIP_Assembly record(CEIP_Assembly::kInput, 150);
    CEIP_List<CEIP_Field> fields;
    CEIP_BlockHelper helper;
    // LoadHelper takes the instance from the record and reads the field list into the helper.
    helper.LoadHelper(record, fields);
    EXPECT_EQ(helper.instance, 150);
    ASSERT_EQ(fields.size(), 1u);  // an empty list gets one empty field, in R
    EXPECT_EQ(helper.memoryType, PLC_MEMORY_R);

    // A block without a size keeps no field, and the record stays a block.
    helper.StoreFields(record, fields);
    EXPECT_TRUE(fields.empty());

    helper.memoryType = PLC_MEMORY_OR;
    helper.startAddress = 9;
    helper.sizeBits = 5 * 16;
    // In block mode StoreFields writes one field: the memory type, the start address as
    // wordAddress, the size in bits (5 words, 80) and no tag.
    helper.StoreFields(record, fields);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0]->memoryType, PLC_MEMORY_OR);
    EXPECT_EQ(fields[0]->wordAddress, 9u);
    EXPECT_EQ(fields[0]->size, 80u);
    EXPECT_EQ(fields[0]->tagId, 0u);
    CEIP_BlockHelper block;
    block.LoadHelper(record, fields);
    EXPECT_EQ(block.memoryType, PLC_MEMORY_OR);
    EXPECT_EQ(block.startAddress, 9u);
    EXPECT_EQ(block.sizeBits, 80u);

    CEIP_BlockHelper tags = Map({1, 2, 21});
    // In tag list mode it writes one field per entry and sets the record's dataMode; the 32-bit
    // tag follows two bits in word 0, so it sits at word 1.
    tags.StoreFields(record, fields);
    EXPECT_EQ(record.dataMode, CEIP_Assembly::kTagListMode);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[1]->bitOffset, 1);
    EXPECT_EQ(fields[2]->wordOffset, 1u);
    EXPECT_EQ(fields[2]->tagId, 21u);
    EXPECT_EQ(fields[2]->size, 4u);  // filled from the tag
    CEIP_BlockHelper back;
    // Loading the stored fields back gives the same offsets as the helper that wrote them.
    back.LoadHelper(record, fields);
    EXPECT_EQ(Offsets(back), Offsets(tags));
    EXPECT_EQ(back.entries[2].tagId, 21u);

    // An empty tag list stores as a block.
    CEIP_BlockHelper none;
    none.dataMode = CEIP_Assembly::kTagListMode;
    none.StoreFields(record, fields);
    EXPECT_EQ(record.dataMode, CEIP_Assembly::kBlockMode);
}

}  // namespace
