// The checks before a screen is saved: overlapping active objects (asked
// once, refused when the question is declined), passive shapes above active
// ones moved below, the bitmap size limits, the screen length limit, and
// the two size figures of the save.

#include "ScreenEditorTestFixture.h"

#include "screens/editor/ScreenSaveChecks.h"

namespace {

// An object of any kind with a stored size of its own.
class SizedObject : public CDrawObj {
public:
    // Sets m_nKind after the base constructor, so one class can stand for any kind number the
    // checks look at, with 20 stored bytes unless the test gives another figure.
    SizedObject(int32_t kind, const plat::Rect& position, uint32_t storedSize = 20)
        : CDrawObj(position), m_nStored(storedSize)
    {
        m_nKind = kind;
    }
    // The size checks read this figure, and m_nStored stays public so a test can change it after
    // the object is in the document, as the length test does.
    [[nodiscard]] uint32_t GetStoredSize() const override { return m_nStored; }
    uint32_t m_nStored;
};

constexpr int32_t kPushButton = 10;
constexpr int32_t kNumericDisplay = 18;
constexpr int32_t kLineGraph = 29;
constexpr int32_t kRectangle = 5;
constexpr int32_t kStaticBitmap = 9;

class ScreenSaveChecksTest : public ScreenEditorTest {
protected:
    // The question service records each message it is given and answers with m_bConsent as it is
    // at the time of asking; the services it replaces are kept for TearDown, and a warning flag of
    // 1 makes overlaps a question by default.
    void SetUp() override
    {
        ScreenEditorTest::SetUp();
        m_previous = SetScreenCheckServices({[this](const std::string& message) {
            m_questions.push_back(message);
            return m_bConsent;
        }});
        OverlappingWarningFlag() = 1;
    }
    // The services, the bitmap size check for kStaticBitmap and the warning flag outlive the
    // fixture, so each is put back here; otherwise one test's settings would reach the next.
    void TearDown() override
    {
        SetScreenCheckServices(std::move(m_previous));
        RegisterBitmapSizeCheck(kStaticBitmap, {});
        OverlappingWarningFlag() = 1;
        ScreenEditorTest::TearDown();
    }
    // Each object gets the next id, 1, 2, 3 and so on, in the order of adding.
    CDrawObj* Add(int32_t kind, const plat::Rect& position, uint32_t stored = 20)
    {
        CDrawObj* object = m_screen->Add(std::make_unique<SizedObject>(kind, position, stored));
        object->m_nObjectId = ++m_nNextId;
        return object;
    }
    // The two out-parameters receive whether a passive shape lies over an active object and
    // whether active objects overlap; the last argument is always true here.
    bool Check(bool& passive, bool& overlap) { return CheckOverlaps(*m_view, passive, overlap, true); }
    // Kinds in document order, the bottom object first, as the expected list of the passive test
    // shows.
    [[nodiscard]] std::vector<int32_t> Kinds() const
    {
        std::vector<int32_t> kinds;
        for (const auto& object : m_screen->Objects())
            kinds.push_back(object->m_nKind);
        return kinds;
    }

    CScreenCheckServices m_previous;
    std::vector<std::string> m_questions;
    bool m_bConsent = true;
    int32_t m_nNextId = 0;
};

// The two buttons overlap, yet an unmodified screen passes with both flags set back to false and
// no question.
TEST_F(ScreenSaveChecksTest, AnUnmodifiedScreenIsNotCompared)
{
    Add(kPushButton, {0, 100, 100, 0});
    Add(kPushButton, {50, 150, 150, 50});
    m_screen->SetModified(false);
    bool passive = true, overlap = true;
    EXPECT_TRUE(Check(passive, overlap));
    EXPECT_FALSE(passive);
    EXPECT_FALSE(overlap);
    EXPECT_TRUE(m_questions.empty());
}

// The third object overlaps both others, so there are three overlapping pairs, yet only one
// question is asked.
TEST_F(ScreenSaveChecksTest, OverlapsAreAskedAboutOnceAndRefusedOnNo)
{
    CDrawObj* first = Add(kPushButton, {0, 100, 100, 0});
    Add(kNumericDisplay, {50, 150, 150, 50});
    Add(kPushButton, {90, 120, 200, 10});
    first->m_bGroupStart = 1;
    bool passive = false, overlap = false;
    EXPECT_TRUE(Check(passive, overlap));
    EXPECT_TRUE(overlap);
    EXPECT_FALSE(passive);
    ASSERT_EQ(m_questions.size(), 1u);
    EXPECT_NE(m_questions[0].find(" and  "), std::string::npos);
    EXPECT_NE(m_questions[0].find(" are overlapping  on the screen named "), std::string::npos);
    EXPECT_NE(m_questions[0].find(".\nDo you want objects on the screen to overlap?"), std::string::npos);
    EXPECT_EQ(first->m_bGroupStart, 0) << "the groups are cleared for the grouping that follows";

    m_questions.clear();
    // Declining makes the check fail and leaves only the first object selected.
    m_bConsent = false;
    EXPECT_FALSE(Check(passive, overlap));
    ASSERT_EQ(m_view->Selection().size(), 1u);
    EXPECT_EQ(m_view->Selection()[0], first);

    // Without the warning flag nothing is asked and the overlap is reported.
    m_questions.clear();
    OverlappingWarningFlag() = 0;
    overlap = false;
    EXPECT_TRUE(Check(passive, overlap));
    EXPECT_TRUE(overlap);
    EXPECT_TRUE(m_questions.empty());
}

// The right edge of the first and the left edge of the second are both 100: a shared edge is no
// overlap.
TEST_F(ScreenSaveChecksTest, ObjectsTouchingAlongAnEdgeDoNotOverlap)
{
    Add(kPushButton, {0, 100, 100, 0});
    Add(kPushButton, {100, 100, 200, 0});
    bool passive = false, overlap = false;
    EXPECT_TRUE(Check(passive, overlap));
    EXPECT_FALSE(overlap);
    EXPECT_TRUE(m_questions.empty());
}

TEST_F(ScreenSaveChecksTest, APassiveShapeAboveAnActiveObjectMovesBelowIt)
{
    Add(kRectangle, {300, 400, 400, 300});  // below everything already
    Add(kNumericDisplay, {0, 100, 100, 0});
    // A real rectangle shape overlaps the numeric display from 50 to 100 on both axes; it is the
    // passive shape found above an active one.
    CDrawObj* cover = m_screen->Add(std::make_unique<CDrawRect>(plat::Rect{50, 150, 150, 50}));
    cover->m_nObjectId = ++m_nNextId;
    Add(kPushButton, {500, 600, 600, 500});
    bool passive = false, overlap = false;
    EXPECT_TRUE(Check(passive, overlap));
    EXPECT_TRUE(passive);
    EXPECT_FALSE(overlap);
    m_view->SelectObj(cover);
    // The two rectangles go to the bottom and the active objects follow them, with the selection
    // on cover kept.
    EXPECT_TRUE(MovePassiveObjectsToBack(*m_view));
    EXPECT_EQ(Kinds(), (std::vector<int32_t>{kRectangle, kRectangle, kNumericDisplay, kPushButton}));
    EXPECT_EQ(std::next(m_screen->Objects().begin())->get(), cover) << "the passive objects keep their order";
    EXPECT_TRUE(m_view->IsSelected(cover));
}

TEST_F(ScreenSaveChecksTest, TheFirstBitmapPastItsLimitIsSaidAndSelected)
{
    CDrawObj* fits = Add(kStaticBitmap, {0, 100, 100, 0});
    CDrawObj* tooLarge = Add(kStaticBitmap, {200, 300, 300, 200});
    // The first function of the registration decides whether an object fits; here only tooLarge
    // fails it, and the second function is left empty.
    RegisterBitmapSizeCheck(kStaticBitmap, {[tooLarge](CDrawObj& object) { return &object != tooLarge; }, {}});
    // The check stops at that object: it fails, shows the BMP_27 error and selects just that
    // object.
    EXPECT_FALSE(CheckBitmapObjectSizes(*m_view));
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_EQ(m_dialogs->Messages().back().text.rfind("Error BMP_27: Static Bitmap OBJECT SIZE LIMIT", 0), 0u);
    ASSERT_EQ(m_view->Selection().size(), 1u);
    EXPECT_EQ(m_view->Selection()[0], tooLarge);
    (void)fits;
}

TEST_F(ScreenSaveChecksTest, TheScreenLengthLimitCountsGraphsGroupsAndLeavesImagesOut)
{
    // 18 three-byte units of overhead: 512,000 - 54 stored bytes just fit.
    CDrawObj* big = Add(kPushButton, {0, 100, 100, 0}, kMaxScreenLength - 54);
    EXPECT_FALSE(IsScreenTooLarge(*m_view));
    // One more stored byte puts the counted total one byte past the limit.
    static_cast<SizedObject*>(big)->m_nStored += 1;
    EXPECT_TRUE(IsScreenTooLarge(*m_view));
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_NE(m_dialogs->Messages().back().text.find("Screen length exceeds the maximum: 512000 bytes."),
              std::string::npos);

    // A line graph adds its slot, a group its two markers; image data does not count.
    static_cast<SizedObject*>(big)->m_nStored = kMaxScreenLength - 54 - 3 - 6 - 10;
    CDrawObj* graph = Add(kLineGraph, {300, 400, 400, 300}, 0);
    graph->m_bGroupStart = 1;
    Add(kStaticBitmap, {500, 600, 600, 500}, 510);
    RegisterBitmapSizeCheck(kStaticBitmap, {{}, [](const CDrawObj&) { return 500u; }});
    EXPECT_FALSE(IsScreenTooLarge(*m_view));
    RegisterBitmapSizeCheck(kStaticBitmap, {{}, [](const CDrawObj&) { return 499u; }});
    EXPECT_TRUE(IsScreenTooLarge(*m_view));
}

TEST_F(ScreenSaveChecksTest, SizeFigures)
{
    // An empty screen has 0 stored bytes and a table figure of 3.
    EXPECT_EQ(GetScreenStoredSize(*m_view), 0u);
    EXPECT_EQ(GetObjectTableFigure(*m_view), 3u);
    Add(kPushButton, {0, 10, 10, 0}, 40);
    Add(kRectangle, {20, 30, 30, 20}, 14);
    Add(21, {40, 50, 50, 40}, 30);  // static text has its annotation lines
    Add(45, {60, 70, 70, 60}, 16);  // the frame has none
    // The stored size is the sum 40 + 14 + 30 + 16 = 100; the table figure goes from 3 to 7 with
    // the four objects.
    EXPECT_EQ(GetScreenStoredSize(*m_view), 100u);
    EXPECT_EQ(GetObjectTableFigure(*m_view), 7u);
}

}  // namespace
