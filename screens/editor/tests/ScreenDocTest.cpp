// The screen document: its object list, the hit test, the description and
// what closing a screen asks and does.

#include <stdexcept>

#include "screens/editor/tests/ScreenEditorTestFixture.h"

namespace {

using ScreenDocTest = ScreenEditorTest;

TEST_F(ScreenDocTest, TakesTheScreenToOpenAndStartsUnmodified)
{
    // These values come from the fixture's ScreenToOpen and the document's defaults.
    EXPECT_EQ(m_screen->m_nScreenNumber, 7u);
    EXPECT_EQ(m_screen->m_strScreenName, "Main");
    EXPECT_EQ(m_screen->m_crBackground, 0xF0F0F0u);
    EXPECT_FALSE(m_screen->IsModified());
    // DocumentSize is global, and constructing a document resets it to 850 by 1100.
    DocumentSize() = {100, 100};
    CTarvoDoc other;
    EXPECT_EQ(DocumentSize().width, 850);
    EXPECT_EQ(DocumentSize().height, 1100);
}

TEST_F(ScreenDocTest, OfOverlappingObjectsTheOneOnTopIsHit)
{
    // The object added later is drawn on top, and the hit test returns the topmost object under
    // the point.
    CDrawObj& below = AddRect({0, 100, 100, 0});
    CDrawObj& above = AddRect({50, 150, 150, 50});
    EXPECT_EQ(m_screen->FindObjectAtPoint({75, 75}), &above);
    EXPECT_EQ(m_screen->FindObjectAtPoint({25, 25}), &below);
    // The point (125, 25) lies below the upper rectangle's y range of 50..150 and right of the
    // lower one's, so nothing is hit.
    EXPECT_EQ(m_screen->FindObjectAtPoint({125, 25}), nullptr);
}

TEST_F(ScreenDocTest, ALineIsHitInItsBand)
{
    struct Case {
        const char* name;
        plat::Rect line;
        plat::Point point;
        bool hit;
    };
    // The cases bracket the band's edge: above a flat line reaching y = 2 it catches y = 5 but not
    // 7, and beside a vertical line it catches x = 4 but not 6.
    const Case cases[] = {
        {"flat line, inside the band", {0, 0, 100, 2}, {50, 5}, true},
        {"flat line, above the band", {0, 0, 100, 2}, {50, 7}, false},
        {"vertical line, inside the band", {0, 100, 0, 0}, {4, 50}, true},
        {"vertical line, beside the band", {0, 100, 0, 0}, {6, 50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The document is emptied for each case so that only the line can be hit.
        m_screen->DeleteObjects();
        CDrawObj* line = m_screen->Add(std::make_unique<CDrawLine>(c.line));
        EXPECT_EQ(m_screen->FindObjectAtPoint(c.point) == line, c.hit);
    }
}

TEST_F(ScreenDocTest, AKindWithItsOwnHitTestIsHitOnlyWhereItSays)
{
    CDrawObj& arc = AddRect({0, 100, 100, 0});
    arc.m_nKind = SCREEN_KIND_ARC;
    // A registered hit test replaces the bounds test for that kind; registering an empty one
    // restores the bounds test.
    RegisterScreenObjectHitTest(SCREEN_KIND_ARC, [](const CDrawObj&, plat::Point p) { return p.x > 90; });
    EXPECT_EQ(m_screen->FindObjectAtPoint({50, 50}), nullptr);
    EXPECT_EQ(m_screen->FindObjectAtPoint({95, 50}), &arc);
    RegisterScreenObjectHitTest(SCREEN_KIND_ARC, {});
    EXPECT_EQ(m_screen->FindObjectAtPoint({50, 50}), &arc);
}

TEST_F(ScreenDocTest, RemovingAnObjectTakesItOutOfEveryViewsSelection)
{
    // A second view on the same document shows that removal clears the selection in every view.
    TestScreenView second(*m_screen);
    CDrawObj& object = AddRect({0, 100, 100, 0});
    m_view->SelectObj(&object);
    second.SelectObj(&object);
    // Removal returns ownership to the caller and marks the document modified; AddRect had cleared
    // the flag.
    std::unique_ptr<CDrawObj> removed = m_screen->RemoveObject(&object);
    ASSERT_EQ(removed.get(), &object);
    EXPECT_TRUE(m_view->Selection().empty());
    EXPECT_TRUE(second.Selection().empty());
    EXPECT_TRUE(m_screen->Objects().empty());
    EXPECT_TRUE(m_screen->IsModified());
}

TEST_F(ScreenDocTest, ReplacingHandsThePreviousObjectBackAndRefusesNoPosition)
{
    CDrawObj& first = AddRect({0, 100, 100, 0});
    auto replacement = std::make_unique<CDrawCircle>(plat::Rect{0, 50, 50, 0});
    CDrawObj* circle = replacement.get();
    std::unique_ptr<CDrawObj> previous = m_screen->ReplaceObjectAt(m_screen->Begin(), std::move(replacement));
    EXPECT_EQ(previous.get(), &first);
    EXPECT_EQ(m_screen->Objects().front().get(), circle);
    // The replacement is attached to the document.
    EXPECT_EQ(circle->m_pDocument, m_screen.get());
    // End() names no object, so replacing there throws.
    EXPECT_THROW(m_screen->ReplaceObjectAt(m_screen->End(), std::make_unique<CDrawRect>()), std::invalid_argument);
}

TEST_F(ScreenDocTest, InsertingBeforeAPositionKeepsTheDrawingOrder)
{
    CDrawObj& top = AddRect({0, 100, 100, 0});
    // Inserting before Begin puts the copy at the bottom of the drawing order, so the hit test
    // still finds the original.
    CDrawObj* bottom = m_screen->InsertObjectBefore(m_screen->Begin(), std::make_unique<CDrawRect>(top.m_position));
    EXPECT_EQ(m_screen->Objects().front().get(), bottom);
    EXPECT_EQ(m_screen->FindObjectAtPoint({50, 50}), &top);
}

TEST_F(ScreenDocTest, TheDescriptionChangesOnlyWhenMoreThanLetterCaseDiffers)
{
    m_screen->m_strDescription = "Main";
    std::string answer = "MAIN";
    CScreenDocHooks hooks;
    // The hook stands in for the edit dialog and writes back the prepared answer.
    hooks.editDescription = [&answer](std::string& text) {
        text = answer;
        return true;
    };
    SetScreenDocHooks(hooks);
    m_screen->OnScreenDescription();
    // "MAIN" differs from "Main" only in letter case, so the text and the modified flag both stay.
    EXPECT_EQ(m_screen->m_strDescription, "Main");
    EXPECT_FALSE(m_screen->IsModified());
    answer = "Mixing";
    m_screen->OnScreenDescription();
    EXPECT_EQ(m_screen->m_strDescription, "Mixing");
    EXPECT_TRUE(m_screen->IsModified());
}

TEST_F(ScreenDocTest, ClosingAnUnmodifiedScreenAsksNothing)
{
    int closedWindows = 0;
    std::vector<uint32_t> closedScreens;
    CScreenDocHooks hooks;
    hooks.screenClosed = [&](const std::string&, uint32_t number) { closedScreens.push_back(number); };
    SetScreenDocHooks(hooks);
    // The closing of windows is counted here instead of happening.
    m_screen->m_fnCloseWindows = [&] { ++closedWindows; };
    EXPECT_TRUE(m_screen->OnWindowClose());
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_EQ(closedWindows, 1);
    EXPECT_EQ(closedScreens, std::vector<uint32_t>{7});
}

TEST_F(ScreenDocTest, ClosingAModifiedScreenFollowsTheAnswer)
{
    struct Case {
        const char* name;
        int answer;
        bool forced;
        bool checksPass;
        bool closed;
        int saves;
        bool continueClosing;
    };
    // With two views open, Yes saves each view once before closing; a forced close closes even on
    // Cancel but still stops the project from closing further.
    const Case cases[] = {
        {"Yes saves every view, then closes", plat::IDYES, false, true, true, 2, true},
        {"Yes with failing checks stays open", plat::IDYES, false, false, false, 0, false},
        {"No closes without saving", plat::IDNO, false, true, true, 0, true},
        {"Cancel keeps the window", plat::IDCANCEL, false, true, false, 0, false},
        {"Cancel while the project closes still closes", plat::IDCANCEL, true, true, true, 0, false},
    };
    TestScreenView second(*m_screen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ContinueClosing is global, so each case starts it at true.
        ContinueClosing() = true;
        int saves = 0;
        int closedWindows = 0;
        CScreenDocHooks hooks;
        hooks.preSaveChecks = [&](CTarvoViewCore&) { return c.checksPass; };
        // Each save is counted and succeeds.
        hooks.saveScreen = [&](CTarvoViewCore&) { return ++saves > 0; };
        SetScreenDocHooks(hooks);
        m_screen->m_fnCloseWindows = [&] { ++closedWindows; };
        m_screen->SetModified();
        m_dialogs->Clear();
        m_dialogs->QueueMessageAnswer(c.answer);
        EXPECT_EQ(m_screen->CloseScreen(c.forced), c.closed);
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(m_dialogs->Messages()[0].text, "Do you want to save changes to Main?");
        EXPECT_EQ(m_dialogs->Messages()[0].caption, "Save Changes");
        EXPECT_EQ(m_dialogs->Messages()[0].type & plat::MB_TYPEMASK, plat::MB_YESNOCANCEL);
        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(closedWindows, c.closed ? 1 : 0);
        EXPECT_EQ(ContinueClosing(), c.continueClosing);
        EXPECT_TRUE(m_screen->IsModified()) << "only saving clears the flag";
    }
}

TEST_F(ScreenDocTest, YesWithoutAWayToSaveTouchesNothingAndCloses)
{
    bool packed = false;
    CScreenDocHooks hooks;
    hooks.packProject = [&packed] { return packed = true; };
    SetScreenDocHooks(hooks);
    m_screen->SetModified();
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    EXPECT_TRUE(m_screen->CloseScreen(false));
    EXPECT_FALSE(packed);
}

TEST_F(ScreenDocTest, AFailedPackingKeepsTheScreenOpen)
{
    CScreenDocHooks hooks;
    hooks.saveScreen = [](CTarvoViewCore&) { return true; };
    // Saving succeeds but packing fails, so the close is refused and further closing stops.
    hooks.packProject = [] { return false; };
    SetScreenDocHooks(hooks);
    m_screen->SetModified();
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    EXPECT_FALSE(m_screen->CloseScreen(false));
    EXPECT_FALSE(ContinueClosing());
}

TEST_F(ScreenDocTest, TheAlarmPreviewAsksOnlyWhenItsAreaMoved)
{
    // Set before construction, this makes the new document open as the alarm preview.
    ScreenToOpen() = {kAlarmPreviewScreenNumber, "Alarm Preview"};
    CTarvoDoc preview;
    bool moved = false;
    std::vector<bool> settled;
    CScreenDocHooks hooks;
    hooks.alarmPreviewChanged = [&moved] { return moved; };
    hooks.settleAlarmPreview = [&settled](bool save) { settled.push_back(save); };
    SetScreenDocHooks(hooks);
    preview.SetModified();
    // A modified preview whose area did not move closes without a question.
    EXPECT_TRUE(preview.OnCloseDocument());
    EXPECT_TRUE(m_dialogs->Messages().empty());
    moved = true;
    m_dialogs->QueueMessageAnswer(plat::IDCANCEL);
    EXPECT_FALSE(preview.OnCloseDocument());
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    EXPECT_TRUE(preview.OnCloseDocument());
    // Only the No answer settled the preview, and it did so without saving; Cancel settled
    // nothing.
    EXPECT_EQ(settled, std::vector<bool>{false});
}

}  // namespace
