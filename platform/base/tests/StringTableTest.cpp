/*
 * Exercises StringTable: entry arrays registered under owner names merge by id, the first text
 * registered for an id is kept, and a later entry with the same id but different text is logged as
 * a clash naming both owners and texts, whether the repeat comes from another registration or the
 * same one. Load gives empty text for an unknown id where Find gives no value, and Clear empties
 * entries and clashes.
 */
#include "platform/base/StringTable.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(StringTable, MergesKeepsFirstTextAndRecordsClashes)
{
    StringTable table;
    const StringEntry tags[] = {{300, "Tag name"}, {100, "Unable to load error string from resources."}, {200, "B"}};
    const StringEntry ladder[] = {{200, "B"}, {150, "Rung"}, {300, "Tag label"}, {150, "Rung"}};
    table.Register("tags", tags);
    table.Register("ladder", ladder);

    EXPECT_EQ(table.Size(), 4u);
    EXPECT_EQ(table.Load(100), "Unable to load error string from resources.");
    EXPECT_EQ(table.Load(150), "Rung");
    EXPECT_EQ(table.Load(300), "Tag name");
    EXPECT_FALSE(table.Find(101).has_value());
    EXPECT_EQ(table.Load(101), "");

    ASSERT_EQ(table.Clashes().size(), 1u);
    const StringClash& clash = table.Clashes()[0];
    EXPECT_EQ(clash.id, 300u);
    EXPECT_EQ(clash.owner1, "tags");
    EXPECT_EQ(clash.text1, "Tag name");
    EXPECT_EQ(clash.owner2, "ladder");
    EXPECT_EQ(clash.text2, "Tag label");
}

TEST(StringTable, ClashInsideOneRegistrationIsFound)
{
    StringTable table;
    const StringEntry entries[] = {{7, "first"}, {3, "x"}, {7, "second"}};
    table.Register("comm", entries);
    EXPECT_EQ(table.Load(7), "first");
    ASSERT_EQ(table.Clashes().size(), 1u);
    EXPECT_EQ(table.Clashes()[0].text2, "second");
    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
    EXPECT_TRUE(table.Clashes().empty());
}

}  // namespace
}  // namespace plat
