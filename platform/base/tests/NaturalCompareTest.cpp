/*
 * Tests natural ordering: digit runs compare by numeric value, so leading zeros do not count, and
 * other characters compare by character code with case mattering. CompareNaturalText works on
 * whole texts, CompareNatural on pointer ranges, and SortItemDataByText sorts ids by a text looked
 * up for each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/NaturalCompare.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, since the tests check only its sign.
int NaturalSign(int value) { return (value > 0) - (value < 0); }

struct NaturalCase {
    const char* first;
    const char* second;
    int expected;  // sign
};

TEST(NaturalCompare, OrdersTextsByTheValueOfTheirDigitRuns)
{
    const NaturalCase cases[] = {
        {"", "", 0},
        {"", "a", -1},
        {"Tag", "Tag", 0},
        {"Tag", "Tag1", -1},        // a text sorts after its own prefix
        {"Tag2", "Tag10", -1},
        {"Tag9", "Tag10", -1},
        {"Tag19", "Tag100", -1},    // common leading digit of the runs
        {"Tag101", "Tag19", 1},
        {"Tag01", "Tag1", 0},
        {"Tag007", "Tag7", 0},
        {"Tag007x", "Tag7y", -1},   // equal runs go on with what follows
        {"Tag2b", "Tag2a", 1},
        {"R10_3", "R10_12", -1},
        {"abc", "abd", -1},
        {"B", "a", -1},             // letter case counts: 'B' is below 'a'
        {"tag", "Tag", 1},
        {"a1", "ab", -1},           // digit against letter: by character
        {"x0", "x", 1},
    };
    for (const NaturalCase& c : cases) {
        EXPECT_EQ(NaturalSign(CompareNaturalText(c.first, c.second)), c.expected) << c.first << " vs " << c.second;
        // Swapping the arguments must give the opposite sign.
        EXPECT_EQ(NaturalSign(CompareNaturalText(c.second, c.first)), -c.expected) << c.second << " vs " << c.first;
    }
}

TEST(NaturalCompare, ComparesOnlyTheGivenRanges)
{
    const std::string a = "Tag2 and more";
    const std::string b = "Tag10";
    // Only "Tag2" of the first text takes part, so 2 against 10 decides.
    EXPECT_LT(CompareNatural(a.data(), a.data() + 4, b.data(), b.data() + b.size()), 0);
    // The first three characters, "Tag", are equal on both sides.
    EXPECT_EQ(CompareNatural(a.data(), a.data() + 3, b.data(), b.data() + 3), 0);
}

TEST(NaturalCompare, SortsItemDataByTextInBothDirectionsKeepingTies)
{
    const std::vector<std::string> texts = {"Motor10", "motor", "Motor2", "Motor02", "Motor1"};
    std::vector<uint32_t> data = {0, 1, 2, 3, 4};
    const auto textOf = [&](uint32_t d) { return texts[d]; };
    SortItemDataByText(data, textOf, true);
    // Ascending gives Motor1, Motor2 and Motor02 as a tie kept in input order, Motor10, then
    // motor, since 'm' sorts after 'M'.
    EXPECT_EQ(data, (std::vector<uint32_t>{4, 2, 3, 0, 1}));
    SortItemDataByText(data, textOf, false);
    // Descending reverses the order but keeps the tie Motor2 before Motor02, as they stood before.
    EXPECT_EQ(data, (std::vector<uint32_t>{1, 0, 2, 3, 4}));
}

}  // namespace
