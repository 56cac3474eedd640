#pragma once
// An application object per test with the screen texts registered and every
// program-wide screen setting at its default, and a document and a view that
// record what the objects ask of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include "app/Globals.h"
#include "app/tests/AppTestFixture.h"
#include "screens/model/DrawObj.h"
#include "screens/model/ObjectAttribs.h"
#include "screens/model/ScreenModelStrings.h"
#include "screens/model/ScreenSettings.h"

namespace plat {
inline std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline std::ostream& operator<<(std::ostream& out, const Point& p) { return out << "(" << p.x << ", " << p.y << ")"; }
}  // namespace plat

/// Bytes of a record as the tests spell them.
inline std::vector<uint8_t> ExpectedBytes(std::initializer_list<int> values)
{
    std::vector<uint8_t> bytes;
    for (const int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

class RecordingScreenDoc : public CScreenDocBase {
public:
    void UpdateAllViews(const void*, int32_t hint, CDrawObj* object) override
    {
        if (hint == 1)
            m_updated.push_back(object);
    }

    std::vector<CDrawObj*> m_updated;
};

class RecordingScreenView : public CScreenViewBase {
public:
    void InvalObj(CDrawObj* object) override { m_invalidated.push_back(object); }
    int32_t GetZoom() const override { return m_nZoom; }

    int32_t m_nZoom = 1;
    std::vector<CDrawObj*> m_invalidated;
};

class ScreenModelTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterScreenModelStrings();
        DocumentSize() = {};
        GridSettings() = {};
        ObjectAttribs() = {};
        g_bSmallPanelScreenFlag = 0;
        g_nActiveEditingLanguage = 1;
        GetTagIdRemapList() = {};
    }
    void TearDown() override
    {
        g_bSmallPanelScreenFlag = 0;
        g_nActiveEditingLanguage = 1;
        GetTagIdRemapList() = {};
        AppTest::TearDown();
    }

    /// A logical rectangle from panel pixels.
    static plat::Rect PanelRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        const plat::Point a = PanelToLogical({left, top});
        const plat::Point b = PanelToLogical({right, bottom});
        return {a.x, a.y, b.x, b.y};
    }
    /// An object of the kind at the position, in the test document.
    CDrawObj& MakeObject(int32_t kind, const plat::Rect& position)
    {
        CDrawObj* object = m_doc.Add(std::make_unique<CDrawObj>(position));
        object->m_nKind = kind;
        m_doc.SetModified(false);
        return *object;
    }

    RecordingScreenDoc m_doc;
};
