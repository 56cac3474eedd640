/*
 * Gives each test a fresh document opened as screen 7 "Main" with one active test view, after
 * resetting the global tool, display, pending-object and hook state; a shape sheet runner counts
 * runs and answers m_bSheetAccepts. TearDown destroys the view before the document and clears the
 * same globals. Click and Drag send button and move events through the view, converting logical
 * points with Client.
 */
#include "screens/editor/tests/ScreenEditorTestFixture.h"

void ScreenEditorTest::SetUp()
{
    ScreenModelTest::SetUp();
    ResetDrawToolState();
    CTarvoViewCore::s_pendingObjects.clear();
    ScreenDisplaySettings() = {};
    ScreenToOpen() = {7, "Main"};
    SetScreenDocHooks({});
    ContinueClosing() = true;
    SetShapeSheetRunner([this](const CShapeSheetRequest&) {
        ++m_nSheetRuns;
        return m_bSheetAccepts;
    });
    m_screen = std::make_unique<CTarvoDoc>();
    m_view = std::make_unique<TestScreenView>(*m_screen);
    m_view->m_bActive = true;
}

void ScreenEditorTest::TearDown()
{
    m_view.reset();
    m_screen.reset();
    CTarvoViewCore::s_pendingObjects.clear();
    ResetDrawToolState();
    SetShapeSheetRunner({});
    SetScreenDocHooks({});
    ScreenModelTest::TearDown();
}

CDrawObj& ScreenEditorTest::AddRect(const plat::Rect& position)
{
    CDrawObj* object = m_screen->Add(std::make_unique<CDrawRect>(position));
    // The flag is cleared so that tests start from an unmodified document.
    m_screen->SetModified(false);
    return *object;
}

void ScreenEditorTest::Click(plat::Point logical, uint32_t flags)
{
    m_view->OnLButtonDownAt(flags | kScreenMouseLeftButton, Client(logical));
    // The release omits the left-button flag because the button is up.
    m_view->OnLButtonUpAt(flags, Client(logical));
}

void ScreenEditorTest::Drag(plat::Point from, std::initializer_list<plat::Point> through, uint32_t flags)
{
    m_view->OnLButtonDownAt(flags | kScreenMouseLeftButton, Client(from));
    plat::Point last = from;
    for (const plat::Point p : through) {
        m_view->OnMouseMoveAt(flags | kScreenMouseLeftButton, Client(p));
        last = p;
    }
    m_view->OnLButtonUpAt(flags, Client(last));
}

void ScreenEditorTest::Create(int32_t toolKind, int32_t objectKind)
{
    // A failing ASSERT returns only from this helper, not from the calling test.
    ASSERT_TRUE(m_view->CreateNewObject(toolKind, objectKind));
}
