/*
 * Checks GroupOverlappingObjects, which reorders a list of screen objects so that overlapping
 * dynamic objects stand together, and flags the first and last member of each group.
 * TestScreenObject records the flags it is given. Every case compares the resulting order and the
 * flagged names as space-separated strings. The cases show that ungrouped objects come before
 * grouped ones, members keep their list order, and a chain of overlaps forms a single group.
 * Touching or empty rectangles and the static kinds never join a group, and flags set earlier are
 * not cleared.
 */
#include "app/project/OverlapGrouping.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Returns a fixed rectangle and kind, and stores whatever flag values it is given; m_name exists
// only to report the order.
class TestScreenObject : public COverlapObject {
public:
    TestScreenObject(std::string name, plat::Rect rect, int32_t kind) : m_name(std::move(name)), m_rect(rect), m_kind(kind) {}
    plat::Rect GetObjectRect() const override { return m_rect; }
    int32_t GetObjectKind() const override { return m_kind; }
    void SetGroupStart(uint8_t flag) override { m_start = flag; }
    void SetGroupEnd(uint8_t flag) override { m_end = flag; }

    std::string m_name;
    plat::Rect m_rect;
    int32_t m_kind;
    uint8_t m_start = 0;
    uint8_t m_end = 0;
};

struct PlacedObject {
    const char* name;
    plat::Rect rect;
    int32_t kind;
};

struct GroupingCase {
    const char* what;
    std::vector<PlacedObject> objects;
    std::string order;   ///< names after grouping
    std::string starts;  ///< names with the start flag
    std::string ends;    ///< names with the end flag
};

// The cases use these two kinds by name; later cases try further kinds by number.
constexpr int32_t kDynamicKind = 10;  // push button
constexpr int32_t kStaticBitmapKind = 9;

}  // namespace

TEST(OverlapGrouping, RectangleCases)
{
    // In the chain case, A overlaps B and B overlaps C while A and C are apart, yet all three form
    // one group from A to C. In the late-link case, C joins A and B only after both have been
    // passed. Reversed edges such as {10, 10, 0, 0} are normalised. A zero-width rectangle
    // crossing A and B links nothing, and kind 8, 22 or 2 next to a static kind still groups.
    const GroupingCase cases[] = {
        {"nothing overlaps",
         {{"A", {0, 0, 10, 10}, kDynamicKind}, {"B", {20, 0, 30, 10}, kDynamicKind}, {"C", {40, 0, 50, 10}, kDynamicKind}},
         "A B C ", "", ""},
        {"a chain through B is one group",
         {{"X", {100, 100, 110, 110}, kDynamicKind},
          {"A", {0, 0, 10, 10}, kDynamicKind},
          {"B", {8, 0, 18, 10}, kDynamicKind},
          {"C", {16, 0, 26, 10}, kDynamicKind},
          {"Y", {200, 200, 210, 210}, kDynamicKind}},
         "X Y A B C ", "A ", "C "},
        {"a static object across two dynamic ones does not join them",
         {{"A", {0, 0, 10, 10}, kDynamicKind},
          {"S", {5, 0, 25, 10}, kStaticBitmapKind},
          {"B", {20, 0, 30, 10}, kDynamicKind}},
         "A S B ", "", ""},
        {"two groups end up one after the other, each in its order",
         {{"C", {500, 500, 510, 510}, kDynamicKind},
          {"A1", {0, 0, 10, 10}, kDynamicKind},
          {"B1", {100, 0, 110, 10}, kDynamicKind},
          {"A2", {5, 5, 15, 15}, kDynamicKind},
          {"B2", {105, 5, 115, 15}, kDynamicKind}},
         "C A1 A2 B1 B2 ", "A1 B1 ", "A2 B2 "},
        {"a link found late restarts the scan; members keep their list order",
         {{"A", {0, 0, 10, 10}, kDynamicKind},
          {"B", {20, 0, 30, 10}, kDynamicKind},
          {"C", {5, 0, 25, 10}, kDynamicKind},
          {"D", {300, 0, 310, 10}, kDynamicKind}},
         "D A B C ", "A ", "C "},
        {"edges given in either order",
         {{"A", {10, 10, 0, 0}, kDynamicKind}, {"Z", {90, 0, 95, 5}, kDynamicKind}, {"B", {15, 15, 5, 5}, kDynamicKind}},
         "Z A B ", "A ", "B "},
        {"rectangles that only touch do not overlap",
         {{"A", {0, 0, 10, 10}, kDynamicKind}, {"B", {10, 0, 20, 10}, kDynamicKind}},
         "A B ", "", ""},
        {"an empty rectangle takes no part",
         {{"A", {0, 0, 10, 10}, kDynamicKind}, {"E", {5, 5, 5, 20}, kDynamicKind}, {"B", {0, 20, 10, 30}, kDynamicKind}},
         "A E B ", "", ""},
        {"every static kind stays out",
         {{"A", {0, 0, 10, 10}, 3}, {"B", {0, 0, 10, 10}, 4}, {"C", {0, 0, 10, 10}, 5}, {"D", {0, 0, 10, 10}, 6},
          {"E", {0, 0, 10, 10}, 7}, {"F", {0, 0, 10, 10}, 9}, {"G", {0, 0, 10, 10}, 21}, {"H", {0, 0, 10, 10}, 45},
          {"I", {0, 0, 10, 10}, 59}},
         "A B C D E F G H I ", "", ""},
        {"kinds next to the static ones are dynamic",
         {{"A", {0, 0, 10, 10}, 8}, {"K", {50, 50, 60, 60}, 2}, {"B", {0, 0, 10, 10}, 22}},
         "K A B ", "A ", "B "},
    };
    for (const GroupingCase& c : cases) {
        // owned keeps the objects alive, and the list holds the raw pointers the function takes.
        std::vector<std::unique_ptr<TestScreenObject>> owned;
        std::list<COverlapObject*> list;
        for (const PlacedObject& placed : c.objects) {
            owned.push_back(std::make_unique<TestScreenObject>(placed.name, placed.rect, placed.kind));
            list.push_back(owned.back().get());
        }
        GroupOverlappingObjects(list);
        std::string order, starts, ends;
        for (COverlapObject* object : list) {
            // Every entry in the list is a TestScreenObject, so the downcast holds.
            const auto* placed = static_cast<TestScreenObject*>(object);
            order += placed->m_name + " ";
            if (placed->m_start)
                starts += placed->m_name + " ";
            if (placed->m_end)
                ends += placed->m_name + " ";
        }
        EXPECT_EQ(order, c.order) << c.what;
        EXPECT_EQ(starts, c.starts) << c.what;
        EXPECT_EQ(ends, c.ends) << c.what;
    }
}

TEST(OverlapGrouping, FlagsSetEarlierAreKept)
{
    TestScreenObject a("A", {0, 0, 10, 10}, kDynamicKind);
    TestScreenObject b("B", {50, 0, 60, 10}, kDynamicKind);
    // Flags set in advance on objects that overlap nothing must survive grouping.
    a.m_start = 1;
    b.m_end = 1;
    std::list<COverlapObject*> list{&a, &b};
    GroupOverlappingObjects(list);
    EXPECT_EQ(a.m_start, 1);
    EXPECT_EQ(b.m_end, 1);
    std::list<COverlapObject*> empty;
    // An empty list is accepted and stays empty.
    GroupOverlappingObjects(empty);
    EXPECT_TRUE(empty.empty());
}
