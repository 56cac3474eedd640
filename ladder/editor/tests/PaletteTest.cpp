// The instruction palette's lists: the static table, the filter, the two
// views and the IO module catalogue's list.

#include <algorithm>
#include <cctype>

#include "EditorTestFixture.h"
#include "ladder/editor/LadderPalette.h"
#include "plcconfig/ModuleInformation.h"

namespace {

// Checks the instruction palette's lists. The static instruction table is built, prepared for its
// list kind and grouped under headings with a normalized filter. The result is read in the
// categorized view and in the single alphabetical group, and a record's name is cut to its fixed
// field. The IO module list is built from a module catalogue and goes through the same prepare and
// group steps. Groups runs build, prepare and group in that order, matching how the palette fills
// its lists, and Names flattens a group to its display names.
class PaletteTest : public EditorTest {
protected:
    static std::vector<CPaletteGroup> Groups(bool alphabetical, const std::string& filter)
    {
        std::vector<CPaletteRecord> records = BuildInstructionPaletteRecords();
        PreparePaletteRecords(records, PALETTE_LIST_INSTRUCTIONS);
        return GroupPaletteRecords(records, PALETTE_LIST_INSTRUCTIONS, alphabetical, NormalizePaletteFilter(filter));
    }
    static std::vector<std::string> Names(const CPaletteGroup& group)
    {
        std::vector<std::string> names;
        for (const auto& r : group.records)
            names.push_back(r.Name());
        return names;
    }
};

TEST_F(PaletteTest, StaticTableHasItsHeadingsAndEntries)
{
    const std::vector<CPaletteRecord> records = BuildInstructionPaletteRecords();
    EXPECT_EQ(records.size(), 97u);
    // 97 records with 15 headings leaves 82 instruction entries, the figure the alphabetical test
    // starts from.
    EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const CPaletteRecord& r) { return r.IsHeading(); }), 15);

    // A filter of spaces normalizes to no filter, so every heading keeps its group.
    const std::vector<CPaletteGroup> groups = Groups(false, "  ");
    ASSERT_EQ(groups.size(), 15u) << "an all-blank filter shows every heading";
    EXPECT_EQ(groups.front().caption, "Relay/Boolean");
    EXPECT_EQ(groups.front().records.front().Name(), "Normally Open Contact");
    const auto blocks = std::find_if(groups.begin(), groups.end(),
                                     [](const CPaletteGroup& g) { return g.caption == "Function Blocks"; });
    ASSERT_NE(blocks, groups.end());
    EXPECT_EQ(blocks->records.size(), 12u);
    EXPECT_TRUE(Groups(false, "no such instruction").empty());
}

TEST_F(PaletteTest, FilterShowsAMatchOnceInTheCategorizedView)
{
    // The surrounding spaces and mixed case in " ModBus " must not matter: the filter is
    // normalized and matched without regard to case.
    const std::vector<CPaletteGroup> modbus = Groups(false, " ModBus ");
    ASSERT_EQ(modbus.size(), 2u);
    EXPECT_EQ(modbus[0].caption, "Serial Communication");
    EXPECT_EQ(Names(modbus[0]), std::vector<std::string>{"Modbus Master (Serial)"});
    EXPECT_EQ(modbus[0].records[0].code, 33652);
    EXPECT_EQ(modbus[1].caption, "Ethernet Communication");
    // The expected name keeps the table's own spelling, since the match is against the stored
    // text.
    EXPECT_EQ(Names(modbus[1]), std::vector<std::string>{"Modbus Master (Etherent)"});
    EXPECT_EQ(modbus[1].records[0].code, 33736);

    const std::vector<CPaletteGroup> limit = Groups(false, "limit");
    // Limit is listed under Compare and under Function Blocks; in the categorized view a match is
    // shown only once, in the group it belongs to.
    ASSERT_EQ(limit.size(), 1u) << "the Function Blocks copy gives way";
    EXPECT_EQ(limit[0].caption, "Compare");
    EXPECT_EQ(Names(limit[0]), std::vector<std::string>{"Limit"});
}

TEST_F(PaletteTest, AlphabeticalViewListsEachInstructionOnceInNameOrder)
{
    const std::vector<CPaletteGroup> groups = Groups(true, "");
    ASSERT_EQ(groups.size(), 1u);
    // The alphabetical view has one group with key -1 and no caption, not one group per heading.
    EXPECT_EQ(groups[0].key, -1);
    EXPECT_EQ(groups[0].caption, "");
    const std::vector<std::string> names = Names(groups[0]);
    const auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    // The order is checked case-insensitively, so names that differ only in case do not break it.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                               [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); }));
    std::vector<int32_t> codes;
    for (const auto& r : groups[0].records)
        codes.push_back(r.code);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end()) << "no instruction twice";
    // Of the 82 entries, 9 appear a second time under Function Blocks, so 73 distinct codes
    // remain.
    EXPECT_EQ(codes.size(), 73u) << "82 entries less the 9 repeated under Function Blocks";
    for (const char* both : {"Modbus Master (Etherent)", "Modbus Master (Serial)"})
        EXPECT_NE(std::find(names.begin(), names.end(), both), names.end()) << both;
}

TEST_F(PaletteTest, LongNamesAreCutToTheField)
{
    CPaletteRecord record;
    // The name field holds 100 characters including the terminator, so 150 characters keep 99, and
    // the last byte is the terminator.
    record.SetName(std::string(150, 'x'));
    EXPECT_EQ(record.Name(), std::string(99, 'x'));
    EXPECT_EQ(record.name.back(), '\0');
    record.SetName("Short");
    EXPECT_EQ(record.Name(), "Short");
}

TEST_F(PaletteTest, IoModuleListTakesListedModulesUnderTheirCategories)
{
    CIOModuleCatalog catalogue;
    catalogue.m_featureNames = {"Digital", "Analog", "Empty"};
    const auto module = [](const char* name, int32_t id, std::vector<uint8_t> flags) {
        CModuleInformation m;
        m.m_strName = name;
        m.m_nSerialId = id;
        m.m_featureFlags = std::move(flags);
        return m;
    };
    // Base has a flag for every feature yet appears under none, so the list leaves it out whatever
    // its flags. The Empty feature then has no listed module and gets no heading.
    catalogue.m_modules = {module("Base [B1]", 36, {1, 1, 1}), module("In 16 [X16]", 37, {1, 0, 0}),
                           module("Mixed", 40, {1, 1, 0})};
    const std::vector<CPaletteRecord> records = BuildIoModulePaletteRecords(catalogue);
    // Five records result: the Digital heading, modules 37 and 40, the Analog heading, and module
    // 40 again. A module with several features is listed once under each.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_TRUE(records[0].IsHeading());
    EXPECT_EQ(records[0].Name(), "Digital");
    EXPECT_EQ(records[1].code, 37);
    // The display name gets a line break before its bracketed part.
    EXPECT_EQ(records[1].Name(), "In 16 \n[X16]");
    EXPECT_EQ(records[2].code, 40);
    EXPECT_EQ(records[3].Name(), "Analog");
    EXPECT_EQ(records[4].code, 40);

    std::vector<CPaletteRecord> prepared = records;
    PreparePaletteRecords(prepared, PALETTE_LIST_IO_MODULES);
    EXPECT_EQ(prepared.size(), records.size()) << "module records stay as they are";
    // The filter matches Mixed under both headings, so both groups survive, each with its own
    // caption.
    const auto filtered = GroupPaletteRecords(prepared, PALETTE_LIST_IO_MODULES, false, "mixed");
    ASSERT_EQ(filtered.size(), 2u);
    EXPECT_EQ(filtered[0].caption, "Digital");
    EXPECT_EQ(filtered[1].caption, "Analog");
}

}  // namespace
