// The rules behind the program-wide controls: the recent-projects list and
// the tag filter of the check combo box.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/CheckComboItems.h"
#include "app/RecentProjects.h"
#include "app/TextUtil.h"
#include "app/tests/AppTestFixture.h"

namespace {

// ---- recent projects --------------------------------------------------------

std::vector<std::string> NumberedProjectPaths(int first, int last)
{
    // Paths /p/Project<first>.kpr through /p/Project<last>.kpr, both ends included.
    std::vector<std::string> list;
    for (int i = first; i <= last; ++i)
        list.push_back("/p/Project" + std::to_string(i) + ".kpr");
    return list;
}

TEST(RecentProjectRules, AddingMovesRepeatsToTheNewestPlaceAndKeepsTwenty)
{
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::string added;
        std::vector<std::string> after;
        bool changed;
    };
    std::vector<std::string> full = NumberedProjectPaths(1, 20);
    std::vector<std::string> fullAfter = NumberedProjectPaths(2, 20);
    fullAfter.push_back("/p/New.kpr");
    // The newest path goes last. Surrounding blanks are trimmed, and a repeat matched without
    // regard to case moves to the end in its new spelling. At twenty the oldest is dropped unless
    // the new path is a repeat. Empty or blank input returns false and leaves the list as it was.
    const Case cases[] = {
        {"first entry", {}, "/p/A.kpr", {"/p/A.kpr"}, true},
        {"trimmed", {"/p/A.kpr"}, "  /p/B.kpr\t", {"/p/A.kpr", "/p/B.kpr"}, true},
        {"repeat in another case keeps the new spelling",
         {"/p/A.kpr", "/p/B.kpr", "/p/C.kpr"}, "/P/a.KPR", {"/p/B.kpr", "/p/C.kpr", "/P/a.KPR"}, true},
        {"twenty stored: the oldest goes", full, "/p/New.kpr", fullAfter, true},
        {"twenty stored: a repeat drops only itself", full, "/p/Project5.kpr",
         [] {
             auto l = NumberedProjectPaths(1, 20);
             // Index 4 is Project5, which moves to the end.
             l.erase(l.begin() + 4);
             l.push_back("/p/Project5.kpr");
             return l;
         }(),
         true},
        {"empty path", {"/p/A.kpr"}, "", {"/p/A.kpr"}, false},
        {"blank path", {"/p/A.kpr"}, " \t ", {"/p/A.kpr"}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> list = c.before;
        EXPECT_EQ(AddRecentProjectPath(list, c.added), c.changed) << c.name;
        EXPECT_EQ(list, c.after) << c.name;
    }
}

TEST(RecentProjectRules, StoredValueIsAMultiStringEndingInTwoNuls)
{
    // An empty list stores one NUL; two paths store 6 + 1 + 6 + 1 + 1 = 15 bytes.
    EXPECT_EQ(EncodeRecentProjects({}), std::string(1, '\0'));
    EXPECT_EQ(EncodeRecentProjects({"/a.kpr", "/b.kpr"}), std::string("/a.kpr\0/b.kpr\0\0", 15));
    // Decoding stops at the double NUL, so /c.kpr after it is ignored, and a last path without a
    // terminator is still read.
    EXPECT_EQ(DecodeRecentProjects(std::string("/a.kpr\0/b.kpr\0\0/c.kpr\0", 23)),
              (std::vector<std::string>{"/a.kpr", "/b.kpr"}));
    EXPECT_EQ(DecodeRecentProjects(std::string("/a.kpr", 6)), (std::vector<std::string>{"/a.kpr"}));
    EXPECT_TRUE(DecodeRecentProjects(std::string(1, '\0')).empty());
    // Only the folders and the last extension are removed.
    EXPECT_EQ(RecentProjectDisplayName("/home/u/Projects/Line 3.v2.kpr"), "Line 3.v2");
}

// Creates a one-byte file in the test's documents folder so the loader finds it present.
class RecentProjectStoreTest : public AppTest {
protected:
    std::string MakeProject(const std::string& name)
    {
        const std::string path = m_documentsFolder + name;
        std::ofstream(path) << "x";
        return path;
    }
};

TEST_F(RecentProjectStoreTest, LoadingDropsMissingFilesAndOtherExtensions)
{
    // The loader's two extensions must differ even ignoring case; the list keeps only the first,
    // matched in either case.
    const std::string ext = GetProgramLoader().ExtWithDot(true);
    const std::string older = GetProgramLoader().ExtWithDot(false);
    ASSERT_NE(app_text::Lower(ext), app_text::Lower(older));
    const std::string kept1 = MakeProject("One" + ext);
    const std::string kept2 = MakeProject("Two" + app_text::Lower(ext));
    const std::string otherExt = MakeProject("Old" + older);
    const std::string gone = m_documentsFolder + "Gone" + ext;
    // A file named only by the extension has no project name and is dropped as well.
    const std::string noName = MakeProject(ext);

    std::vector<std::string> stored = {kept1, otherExt, gone, noName, kept2};
    ASSERT_TRUE(SaveRecentProjectList(m_app->Profile(), kRecentProjectsSection, kRecentProjectsValue, stored));
    // The load then runs in a fresh application object on the same settings file.
    RestartApp();

    std::vector<std::string> list;
    ASSERT_TRUE(LoadRecentProjectList(m_app->Profile(), kRecentProjectsSection, kRecentProjectsValue, list, ext));
    EXPECT_EQ(list, (std::vector<std::string>{kept1, kept2}));

    // A list in memory is not read again.
    list = {"/in/memory" + ext};
    EXPECT_TRUE(LoadRecentProjectList(m_app->Profile(), kRecentProjectsSection, kRecentProjectsValue, list, ext));
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(RecentProjectStoreTest, NoValueOrANumberIsAFailedLoad)
{
    std::vector<std::string> list;
    EXPECT_FALSE(LoadRecentProjectList(m_app->Profile(), kRecentProjectsSection, kRecentProjectsValue, list, ".kpr"));
    // An integer stored under the name fails just as a missing value does, and the list stays
    // empty.
    m_app->Profile().WriteProfileInt(kRecentProjectsSection, kRecentProjectsValue, 7);
    EXPECT_FALSE(LoadRecentProjectList(m_app->Profile(), kRecentProjectsSection, kRecentProjectsValue, list, ".kpr"));
    EXPECT_TRUE(list.empty());
}

// ---- tag filter ---------------------------------------------------------------

int IndexOfData(const CCheckComboItems& items, int32_t data)
{
    for (int i = 0; i < items.GetCount(); ++i)
        if (items.GetItemData(i) == data)
            return i;
    return -1;
}

void ToggleFilterItem(CCheckComboItems& items, int index)
{
    // Flips the check as a click would, then lets the filter rules adjust the other items.
    items.SetCheck(index, items.GetCheck(index) == 0 ? 1 : 0);
    ApplyTagFilterToggle(items, index);
}

std::vector<int> CheckedIndexes(const CCheckComboItems& items)
{
    std::vector<int> checked;
    for (int i = 0; i < items.GetCount(); ++i)
        if (items.GetCheck(i) != 0)
            checked.push_back(i);
    return checked;
}

TEST(TagFilterRules, ItemsTableAndSummaryText)
{
    CCheckComboItems items;
    InitTagFilterItems(items);
    // Seventeen items with a separator mark on index 0; with nothing checked the summary is Show
    // All Tags.
    ASSERT_EQ(items.GetCount(), 17);
    EXPECT_EQ(items.GetItem(1).text, "Discrete Inputs(I)");
    EXPECT_EQ(items.GetItemData(7), 52);
    EXPECT_EQ(items.GetItem(16).text, "Strings");
    EXPECT_EQ(items.GetItemData(16), 12);
    EXPECT_EQ(items.m_setSeparators, (std::set<int32_t>{0}));
    EXPECT_EQ(items.BuildText(","), "Show All Tags");
    ToggleFilterItem(items, IndexOfData(items, 5));
    ToggleFilterItem(items, IndexOfData(items, 3));
    // The separator ends in exactly one space whatever trailing blanks it had, and an empty
    // separator becomes a semicolon.
    EXPECT_EQ(items.BuildText(","), "U16, S32");
    EXPECT_EQ(items.BuildText(" ;  "), "U16 ; S32");
    EXPECT_EQ(items.BuildText(""), "U16; S32");
}

TEST(TagFilterRules, TogglesKeepShowAllAndTheUsedItemsConsistent)
{
    CCheckComboItems items;
    InitTagFilterItems(items);
    AddTagFilterUsedInProjectItems(items, false);
    const int orItem = IndexOfData(items, kFilterUsedOr);
    const int andItem = IndexOfData(items, kFilterUsedAnd);
    // The or and and items are added at 17 and 18, with a new separator mark on index 16.
    EXPECT_EQ(orItem, 17);
    EXPECT_EQ(andItem, 18);
    EXPECT_TRUE(items.m_setSeparators.count(16));
    EXPECT_EQ(items.GetItem(orItem).text, "[or]    Tags Used In Project");

    ToggleFilterItem(items, 1);
    EXPECT_EQ(CheckedIndexes(items), (std::vector<int>{1})) << "a kind unchecks Show All Tags";
    ToggleFilterItem(items, 1);
    EXPECT_EQ(CheckedIndexes(items), (std::vector<int>{0})) << "no kind left: Show All Tags alone";

    // The or and and items exclude each other: checking one unchecks the other.
    ToggleFilterItem(items, orItem);
    ToggleFilterItem(items, andItem);
    EXPECT_EQ(CheckedIndexes(items), (std::vector<int>{andItem}));
    ToggleFilterItem(items, orItem);
    EXPECT_EQ(CheckedIndexes(items), (std::vector<int>{orItem}));

    ToggleFilterItem(items, 2);
    ToggleFilterItem(items, 0);
    EXPECT_EQ(CheckedIndexes(items), (std::vector<int>{0})) << "Show All Tags clears the rest";

    CCheckComboItems kinds;
    InitTagFilterItems(kinds);
    // Checking the kinds 1 to 15 leaves fifteen checked; adding the sixteenth checks every kind,
    // which folds back to Show All Tags.
    for (int i = 1; i < 16; ++i)
        ToggleFilterItem(kinds, i);
    EXPECT_EQ(kinds.GetCheckedData().size(), 15u);
    ToggleFilterItem(kinds, 16);
    EXPECT_EQ(CheckedIndexes(kinds), (std::vector<int>{0})) << "every kind is all again";

    CCheckComboItems orAlone;
    InitTagFilterItems(orAlone);
    // Passing true adds the items with the or item already checked and Show All Tags cleared.
    AddTagFilterUsedInProjectItems(orAlone, true);
    EXPECT_EQ(CheckedIndexes(orAlone), (std::vector<int>{17}));
}

TEST(TagFilterRules, TagMatching)
{
    const CTagFilterFacts unusedU16{true, 5, 5, 0, "Speed"};
    const CTagFilterFacts usedU16{true, 5, 5, 3, "SpeedSet"};
    const CTagFilterFacts usedBit{true, 0, 0, 1, "Start"};
    const CTagFilterFacts unusedInput{true, 0, 0, 0, "LimitSwitch"};
    const CTagFilterFacts noAddress{false, 5, 5, 9, "Speed2"};
    struct Case {
        const char* name;
        std::vector<int32_t> checked;
        std::string search;
        std::vector<bool> expected;  // unusedU16, usedU16, usedBit, unusedInput, noAddress
    };
    // With no checks every tag with an address is shown, and the tag without one never matches.
    // The and item with no kind matches nothing. The search is a case-insensitive prefix of the
    // name, so sp finds Speed and SpeedSet but set finds neither.
    const Case cases[] = {
        {"all", {}, "", {true, true, true, true, false}},
        {"U16", {5}, "", {true, true, false, false, false}},
        {"U16 or used", {5, 49}, "", {true, true, true, false, false}},
        {"U16 and used", {5, 48}, "", {false, true, false, false, false}},
        {"and used alone", {48}, "", {false, false, false, false, false}},
        {"inputs by memory type", {50}, "", {false, false, true, true, false}},
        {"search", {}, "sp", {true, true, false, false, false}},
        {"search is a prefix only", {}, "set", {false, false, false, false, false}},
        {"search and kind", {0}, "li", {false, false, false, true, false}},
    };
    for (const Case& c : cases) {
        const CTagFilterFacts* tags[] = {&unusedU16, &usedU16, &usedBit, &unusedInput, &noAddress};
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(TagFilterMatches(tags[i], c.checked, c.search), c.expected[i]) << c.name << " tag " << i;
    }
    EXPECT_FALSE(TagFilterMatches(nullptr, {}, ""));
}

TEST(TagFilterRules, RemovingItems)
{
    CCheckComboItems items;
    InitTagFilterItems(items);
    items.SetCheck(12, 1);  // "S16"
    // Removing data type 0 takes five entries, 0, 52, 50, 51 and 56, leaving 12 of 17.
    RemoveTagFilterDataType(items, 0);
    for (int32_t gone : {0, 52, 50, 51, 56})
        EXPECT_EQ(IndexOfData(items, gone), -1) << gone;
    EXPECT_EQ(items.GetCount(), 12);
    // The check set on index 12 stays at index 12 after the removal.
    EXPECT_EQ(items.GetCheck(12), 1u) << "checks stay with their index";
    EXPECT_FALSE(items.RemoveItemByData(kFilterShowAll)) << "Show All Tags is never removed";

    CCheckComboItems typed;
    InitTagFilterItems(typed);
    // Disallowing all but 5 and 6 leaves the seven data values below, in table order.
    RemoveTagFilterDisallowedDataTypes(typed, {5, 6});
    std::vector<int32_t> left;
    for (int i = 0; i < typed.GetCount(); ++i)
        left.push_back(typed.GetItemData(i));
    EXPECT_EQ(left, (std::vector<int32_t>{-1, 53, 54, 57, 55, 5, 6}));
}

}  // namespace
