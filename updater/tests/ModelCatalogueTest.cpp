// The model catalogue, the model families and the firmware rules.

#include <gtest/gtest.h>

#include "updater/ModelCatalogue.h"

namespace {

using framsey::CModelCatalogue;
using framsey::ModelFamilyIs;

// Each set number builds a catalogue that must hold the paired count, and set 11 must be empty.
// Every entry's position field must equal its index in Entries(), so positions run 0, 1, 2 and on
// with no gaps.
TEST(ModelCatalogueTest, EachSetHoldsItsNumberOfEntries)
{
    for (const auto& [set, count] : std::vector<std::pair<int, int>>{{0, 57}, {12, 34}, {13, 19}, {14, 1}, {11, 0}}) {
        const CModelCatalogue catalogue(set);
        EXPECT_EQ(catalogue.Count(), count) << set;
        for (int i = 0; i < catalogue.Count(); ++i)
            EXPECT_EQ(catalogue.Entries()[static_cast<size_t>(i)].position, i);
    }
}

TEST(ModelCatalogueTest, TheFirstRowOfAModelDecidesItsFamily)
{
    struct Case {
        uint8_t model;
        int family;
        int subKind;
        bool member;
    };
    // The same family accepts different sub-kinds per model. Model 161 is in family 5 with
    // sub-kind 1 but not 2, while 160 is in family 5 with both 2 and 0. Model 80 is family 0 and
    // not 1, and 99 is not family 0.
    for (const auto& c : std::vector<Case>{{80, 0, 0, true},   {94, 1, 0, true},  {161, 5, 1, true},
                                           {161, 5, 2, false}, {160, 5, 2, true}, {160, 5, 0, true},
                                           {187, 9, 2, true},  {188, 9, 1, true}, {196, 13, 1, true},
                                           {196, 13, 2, false}, {80, 1, 0, false}, {99, 0, 0, false}}) {
        EXPECT_EQ(ModelFamilyIs(c.model, c.family, c.subKind), c.member)
            << int(c.model) << " " << c.family << "/" << c.subKind;
    }
}

TEST(ModelCatalogueTest, DisplayCodesFallIntoGroups)
{
    // For model 80, display codes 1 and 7 both fall into group 7 and 19 into group 5, while 17 and
    // 3 stay their own groups. For model 161, 17 falls into 11, so the model takes part in the
    // grouping.
    EXPECT_EQ(CModelCatalogue::DisplayGroup(80, 1), 7);
    EXPECT_EQ(CModelCatalogue::DisplayGroup(80, 7), 7);
    EXPECT_EQ(CModelCatalogue::DisplayGroup(80, 19), 5);
    EXPECT_EQ(CModelCatalogue::DisplayGroup(161, 17), 11) << "family 5";
    EXPECT_EQ(CModelCatalogue::DisplayGroup(80, 17), 17);
    EXPECT_EQ(CModelCatalogue::DisplayGroup(80, 3), 3);
}

TEST(ModelCatalogueTest, APanelIsFoundByModelDisplayGroupAndColourDepth)
{
    const CModelCatalogue set0(0);
    uint8_t model = 0, display = 0, depth = 0;
    // Arguments are display, model and depth in that order. The entry found for display 7 reads
    // back with display 1, because both share group 7.
    const int found = set0.FindEntry(7, 80, 8);  // display 7 is in the group of display 1
    ASSERT_GE(found, 0);
    ASSERT_TRUE(set0.GetEntry(found, model, display, depth));
    EXPECT_EQ(model, 80);
    EXPECT_EQ(display, 1);
    EXPECT_EQ(set0.FindEntry(1, 91, 0), found) << "model 91 counts as 80";
    EXPECT_EQ(set0.FindEntry(1, 80, 16), -1) << "no 16-bit entry of model 80";
    EXPECT_GE(set0.FindEntry(1, 80, 4), 0) << "an unknown depth matches any";
    EXPECT_EQ(set0.FindEntry(9, 80, 8), -1);
    // GetEntry refuses indices outside 0 to Count() - 1. Index 57 is one past the last of set 0's
    // 57 entries.
    EXPECT_FALSE(set0.GetEntry(-1, model, display, depth));
    EXPECT_FALSE(set0.GetEntry(57, model, display, depth));

    const CModelCatalogue set12(12);
    // The model an entry reads back with can differ from the one searched. In set 12, model 84 is
    // stored as 164 and model 179 as 162.
    ASSERT_TRUE(set12.GetEntry(set12.FindEntry(1, 84, 8), model, display, depth));
    EXPECT_EQ(model, 164) << "model 84 counts as 164 in set 12";
    ASSERT_TRUE(set12.GetEntry(set12.FindEntry(3, 179, 16), model, display, depth));
    EXPECT_EQ(model, 162);
    EXPECT_EQ(CModelCatalogue(0).FindEntry(1, 84, 8), -1) << "only in set 12";
}

TEST(ModelCatalogueTest, RevisionsCompareLetterThenNumberThenCase)
{
    // The letter decides first, compared without case: 'c',3 ranks below 'D',1 although 3 is above
    // 1. The number decides next. Only when both match does case count: uppercase ranks above
    // lowercase, and the result is exactly 1 or -1.
    EXPECT_GT(CModelCatalogue::CompareRevisions('d', 17, 'c', 9), 0);
    EXPECT_LT(CModelCatalogue::CompareRevisions('c', 3, 'D', 1), 0);
    EXPECT_GT(CModelCatalogue::CompareRevisions('c', 3, 'c', 2), 0);
    EXPECT_EQ(CModelCatalogue::CompareRevisions('c', 3, 'c', 3), 0);
    EXPECT_EQ(CModelCatalogue::CompareRevisions('C', 3, 'c', 3), 1);
    EXPECT_EQ(CModelCatalogue::CompareRevisions('c', 3, 'C', 3), -1);
}

TEST(ModelCatalogueTest, FirmwareTypesSuitTheirPanels)
{
    struct Case {
        uint8_t type;
        uint32_t size;
        uint8_t model;
        uint8_t display;
        uint8_t depth;
        bool compatible;
    };
    // Type 0 needs a size of at least 0x80000, since 0x7FFFF is refused, and takes models 80, 87
    // and 94 but not 92. Type 1 on model 161 takes display 12 or 17 at 16 bits and display 1 at 8
    // bits, but not display 1 at 16 bits. Types 3 and 6 pass none of these cases.
    for (const auto& c : std::vector<Case>{
             {0, 0x80000, 80, 1, 8, true},  {0, 0x7FFFF, 80, 1, 8, false}, {0, 0x80000, 87, 1, 8, true},
             {0, 0x80000, 94, 1, 8, true},  {0, 0x80000, 92, 1, 8, false}, {1, 1, 161, 12, 16, true},
             {1, 1, 161, 17, 16, true},     {1, 1, 161, 1, 8, true},       {1, 1, 161, 1, 16, false},
             {2, 1, 160, 3, 16, true},      {2, 1, 160, 7, 16, true},      {2, 1, 160, 12, 16, false},
             {2, 1, 80, 3, 16, false},      {4, 1, 184, 3, 16, true},      {4, 1, 183, 3, 16, false},
             {5, 1, 189, 3, 16, true},      {5, 1, 196, 3, 16, true},      {5, 1, 195, 3, 16, true},
             {5, 1, 182, 3, 16, false},     {3, 1, 80, 1, 8, false},       {6, 1, 80, 1, 8, false}}) {
        EXPECT_EQ(CModelCatalogue::IsFirmwareCompatible(c.type, c.size, c.model, c.display, c.depth), c.compatible)
            << "type " << int(c.type) << " model " << int(c.model) << " display " << int(c.display);
    }
}

}  // namespace
