#pragma once
// The rung and the row of elements, as far as the element base relies on
// them: the rung's number, changed flag and place on the page, and the row's
// owning element list. The fitted-text primitive every element draws its
// texts with belongs to the rung.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"

namespace plat {
class Canvas;
}
class CDrawObjLad;

/// Text modes of the fitted-text primitive; each selects a colour pair.
enum LADDER_TEXT_MODE : int32_t {
    LAD_TEXT_TAG_NAME = 0,
    LAD_TEXT_TAG_ADDRESS = 1,
    LAD_TEXT_VALUE = 2,
    LAD_TEXT_BOX = 3,
    LAD_TEXT_FORCED_ON = 4,
    LAD_TEXT_FORCED_OFF = 5,
};

class CRung {
public:
    CRung() = default;
    virtual ~CRung() = default;

    void SetChanged(bool changed) { m_bChanged = changed; }
    [[nodiscard]] bool IsChanged() const { return m_bChanged; }
    /// Top of the first element row: the rung's top below its header rows.
    [[nodiscard]] int32_t GetElementAreaTop() const;

    /// Draws one text fitted into a rectangle with a panel font and the
    /// ladder colours of the text mode. hAlign: 0 left, 2 right, else centred;
    /// vAlign: 0 top, 2 bottom, else middle.
    static void DrawFittedText(int32_t mode, plat::Rect rect, const std::string& text, int32_t charSize,
                               plat::Canvas& dc, int32_t hAlign, int32_t vAlign);

    int32_t m_nRungNumber = 0;
    int32_t m_nTop = 0;          ///< logical y of the rung's top
    int32_t m_nHeaderRowsShown = 0;  ///< label and comment rows shown above the element rows
    bool m_bChanged = false;
};

class CRowRung {
public:
    CRowRung() = default;
    ~CRowRung();
    CRowRung(const CRowRung&) = delete;
    CRowRung& operator=(const CRowRung&) = delete;

    /// Takes the element over and makes this row its owner.
    CDrawObjLad* AddElement(std::unique_ptr<CDrawObjLad> element);
    /// Takes the element out of the list; the caller gets it (null when it is not here).
    std::unique_ptr<CDrawObjLad> RemoveElement(const CDrawObjLad* element);
    [[nodiscard]] const std::vector<std::unique_ptr<CDrawObjLad>>& Elements() const { return m_elements; }

private:
    std::vector<std::unique_ptr<CDrawObjLad>> m_elements;
};
