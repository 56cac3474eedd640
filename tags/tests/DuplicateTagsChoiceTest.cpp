/*
 * Checks CDuplicateTagsChoice against a settings file in the test folder. Load on a new store
 * replaces whatever the fields held with defaults, Save writes under "Duplicate Tags", and a later
 * Load reads the saved choice back. The tests also check when the address controls are enabled and
 * which totals and increments count as in range.
 */
#include "TagTestFixture.h"

#include "platform/base/Settings.h"
#include "tags/DuplicateTagsChoice.h"

namespace {

using DuplicateTagsChoiceTest = TagTest;

TEST_F(DuplicateTagsChoiceTest, FirstUseDefaultsThenRemembered)
{
    ASSERT_TRUE(m_app->OpenSettingsStore(m_folder / "registry.ini"));
    m_app->SetRegistryKey("Tests");
    plat::AppProfile& profile = m_app->Profile();
    CDuplicateTagsChoice first;
    first.nTotalTags = 99;
    first.bChangeAddress = true;
    // The store is empty, so Load overrides the preset 99 and true with the defaults checked
    // below.
    first.Load(profile);
    EXPECT_FALSE(first.bChangeAddress);
    EXPECT_EQ(first.nTotalTags, 1U);
    EXPECT_EQ(first.nIncrement, 1U);
    EXPECT_EQ(first.nFormat, DUPLICATE_FORMAT_DECIMAL);

    CDuplicateTagsChoice chosen;
    chosen.bChangeAddress = true;
    chosen.nTotalTags = 250;
    chosen.nFormat = DUPLICATE_FORMAT_HEX;
    chosen.nIncrement = 4;
    chosen.Save(profile);
    // The saved total can be read straight from the profile, which shows the section and key names
    // Save uses.
    EXPECT_EQ(profile.GetProfileInt("Duplicate Tags", "TotalTags", 0), 250);
    CDuplicateTagsChoice back;
    back.Load(profile);
    EXPECT_TRUE(back.bChangeAddress);
    EXPECT_EQ(back.nTotalTags, 250U);
    EXPECT_EQ(back.nFormat, DUPLICATE_FORMAT_HEX);
    EXPECT_EQ(back.nIncrement, 4U);
    EXPECT_TRUE(back.AreAddressStepsEnabled());
    back.bAddressFixed = true;  // an internal tag: nothing about the address may change
    // Both checks turn false once the address is fixed, even though bChangeAddress is still true.
    EXPECT_FALSE(back.IsChangeAddressEnabled());
    EXPECT_FALSE(back.AreAddressStepsEnabled());
}

TEST_F(DuplicateTagsChoiceTest, Ranges)
{
    struct Case { uint32_t total; uint32_t increment; bool ok; };
    // Totals from 1 to 1000 and increments from 1 to 100 pass; a single step past either end
    // fails.
    for (const Case& c : {Case{1, 1, true}, Case{1000, 100, true}, Case{0, 1, false}, Case{1001, 1, false},
                          Case{5, 0, false}, Case{5, 101, false}}) {
        SCOPED_TRACE(std::to_string(c.total) + "/" + std::to_string(c.increment));
        CDuplicateTagsChoice choice;
        choice.nTotalTags = c.total;
        choice.nIncrement = c.increment;
        EXPECT_EQ(choice.IsInRange(), c.ok);
    }
}

}  // namespace
