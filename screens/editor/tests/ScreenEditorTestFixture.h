#pragma once
// A screen document with a view core on it that records what it was asked
// to show, the tools back at their start state, and a property sheet that
// answers as the test says.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "screens/editor/DrawTools.h"
#include "screens/editor/ScreenDoc.h"
#include "screens/editor/ScreenViewCore.h"
#include "screens/model/BasicShapes.h"
#include "screens/model/tests/ScreenModelTestFixture.h"

/// A view core without a window: it counts repaints.
class TestScreenView : public CTarvoViewCore {
public:
    using CTarvoViewCore::CTarvoViewCore;
    void InvalidateClientRect(const plat::Rect&, bool) override { ++m_nRectRepaints; }
    void InvalidateAll(bool) override { ++m_nFullRepaints; }
    void PushUndoCreated(CDrawObj* object) override { m_created.push_back(object); }
    void PushUndoChanged(const std::vector<CDrawObj*>& objects) override { m_changed.push_back(objects); }

    int m_nRectRepaints = 0;
    int m_nFullRepaints = 0;
    std::vector<CDrawObj*> m_created;
    std::vector<std::vector<CDrawObj*>> m_changed;
};

class ScreenEditorTest : public ScreenModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The client point of a logical point in the test view.
    [[nodiscard]] plat::Point Client(plat::Point logical) const { return m_view->DocToClient(logical); }
    /// A rectangle object of the document, unselected, the screen unmodified.
    CDrawObj& AddRect(const plat::Rect& position);
    /// Press, moves through the points, release: one drag in the view.
    void Drag(plat::Point fromLogical, std::initializer_list<plat::Point> throughLogical, uint32_t flags = 0);
    void Click(plat::Point logical, uint32_t flags = 0);
    /// The creation command of a kind, with the property sheet accepted.
    void Create(int32_t toolKind, int32_t objectKind);

    std::unique_ptr<CTarvoDoc> m_screen;
    std::unique_ptr<TestScreenView> m_view;
    /// What the shape sheets answer (true: OK) and how often they ran.
    bool m_bSheetAccepts = true;
    int m_nSheetRuns = 0;
};
