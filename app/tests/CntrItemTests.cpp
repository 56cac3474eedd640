// The embedded-object item: its record survives unchanged, and the owner's
// position and extent follow the reported extent.

#include <gtest/gtest.h>

#include <vector>

#include "app/TarvoCntrItem.h"
#include "platform/gfx/Canvas.h"

namespace {

// Owner that counts Invalidate calls; those are the redraws the tests check.
class CountingOwner : public CDrawOleObjLink {
public:
    void Invalidate() override { ++m_nRedraws; }
    int m_nRedraws = 0;
};

// Client coordinates are the document's shifted by (10, 20) with y turned round.
class ShiftedView : public CCntrItemView {
public:
    plat::Rect DocToClient(const plat::Rect& r) const override { return {r.left + 10, 20 - r.top, r.right + 10, 20 - r.bottom}; }
    plat::Rect ClientToDoc(const plat::Rect& r) const override { return {r.left - 10, 20 - r.top, r.right - 10, 20 - r.bottom}; }
};

TEST(CntrItem, RecordIsKeptByteForByteAndTheOwnerForgetsAGoneItem)
{
    const std::vector<uint8_t> record = {0xD0, 0xCF, 0x11, 0xE0, 0x00, 0xFF, 0x7A};
    CountingOwner owner;
    {
        CTarvoCntrItem item(&owner);
        owner.m_pClientItem = &item;
        ASSERT_TRUE(item.Load(record));
        EXPECT_EQ(item.Record(), record);
        EXPECT_EQ(item.CloneRecord(), record);
    }
    EXPECT_EQ(owner.m_pClientItem, nullptr);
}

TEST(CntrItem, ExtentUpdates)
{
    struct Case {
        const char* name;
        plat::Size ownerExtent;
        plat::Size reported;
        int state;
        bool changed;
        plat::Rect position;  // after
        plat::Size extent;    // after
    };
    const plat::Rect start(100, 500, 300, 400);  // 200 wide, 100 high (y up)
    // With no owner extent, 2540 by 1270 HIMETRIC is 100 by 50 hundredths of an inch, so the box
    // becomes 100 to 200 wide and 500 down to 450. From 1000 by 1000 to 2000 by 500, the 200 by
    // 100 box scales to 400 by 50. An unchanged or zero report leaves the position, and so does an
    // active item.
    const Case cases[] = {
        {"first update: HIMETRIC to hundredths of an inch", {0, 0}, {2540, 1270}, CTarvoCntrItem::kLoadedState, true,
         {100, 500, 200, 450}, {2540, 1270}},
        {"same extent again", {2540, 1270}, {2540, 1270}, CTarvoCntrItem::kLoadedState, false, start, {2540, 1270}},
        {"unknown extent", {2540, 1270}, {0, 0}, CTarvoCntrItem::kLoadedState, false, start, {2540, 1270}},
        {"new extent scales the position", {1000, 1000}, {2000, 500}, CTarvoCntrItem::kLoadedState, true,
         {100, 500, 500, 450}, {2000, 500}},
        {"active in place: extent only", {1000, 1000}, {2000, 500}, CTarvoCntrItem::kActiveState, true, start,
         {2000, 500}},
        {"active with its interface: extent only", {1000, 1000}, {2000, 500}, CTarvoCntrItem::kActiveUIState, true,
         start, {2000, 500}},
    };
    for (const Case& c : cases) {
        CountingOwner owner;
        owner.m_position = start;
        owner.m_extent = c.ownerExtent;
        CTarvoCntrItem item(&owner);
        item.m_sizeItemExtent = c.reported;
        item.m_nItemState = c.state;
        EXPECT_EQ(item.UpdateExtent(), c.changed) << c.name;
        EXPECT_EQ(owner.m_position, c.position) << c.name;
        EXPECT_EQ(owner.m_extent, c.extent) << c.name;
        // One redraw for each changed case, none otherwise.
        EXPECT_EQ(owner.m_nRedraws, c.changed ? 1 : 0) << c.name;
    }
}

TEST(CntrItem, InPlaceWindowMovesTheOwnerOnlyWhenItsRectangleChanges)
{
    CountingOwner owner;
    owner.m_position = {100, 500, 300, 400};
    owner.m_extent = {1000, 1000};
    CTarvoCntrItem item(&owner);
    item.m_sizeItemExtent = {1500, 800};
    const ShiftedView view;
    // Through ShiftedView, document (100, 500, 300, 400) becomes client (110, -480, 310, -380).
    const plat::Rect client = item.OnGetItemPosition(view);
    EXPECT_EQ(client, plat::Rect(110, -480, 310, -380));

    // Reporting the same rectangle returns true but moves and redraws nothing.
    EXPECT_TRUE(item.OnChangeItemPosition(view, client));
    EXPECT_EQ(owner.m_nRedraws, 0) << "the same place redraws nothing";
    EXPECT_EQ(owner.m_extent, plat::Size(1000, 1000));

    // Back in document space this is (110, 500, 320, 400); the owner also takes the item's 1500 by
    // 800 extent.
    EXPECT_TRUE(item.OnChangeItemPosition(view, {120, -480, 330, -380}));
    EXPECT_EQ(owner.m_position, plat::Rect(110, 500, 320, 400));
    EXPECT_EQ(owner.m_extent, plat::Size(1500, 800));
    EXPECT_EQ(owner.m_nRedraws, 2) << "old place and new place";
}

TEST(CntrItem, PlaceholderDrawsAFrameWithTheName)
{
    plat::ImageCanvas canvas(120, 60);
    CTarvoCntrItem item;
    item.m_strName = "Chart";
    item.DrawPlaceholder(canvas, plat::Rect(10, 10, 110, 50));
    // The frame is gray at both corners of the rectangle, 109 and 49 being its last pixels inside,
    // while a pixel outside stays white.
    EXPECT_EQ(canvas.GetPixel(10, 10), plat::RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(canvas.GetPixel(109, 49), plat::RGB(0x80, 0x80, 0x80));
    EXPECT_EQ(canvas.GetPixel(5, 5), plat::RGB(255, 255, 255));
    int textPixels = 0;
    // Inside the frame the background is 0xF0 gray, so pixels of another colour there are taken as
    // the name's text.
    for (int y = 12; y < 48; ++y)
        for (int x = 12; x < 108; ++x)
            textPixels += canvas.GetPixel(x, y) != plat::RGB(0xF0, 0xF0, 0xF0) ? 1 : 0;
    EXPECT_GT(textPixels, 10) << "the name is drawn inside the frame";
}

}  // namespace
