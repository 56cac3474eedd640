#pragma once
// What an element needs of the ladder document and the ladder view that hold
// it. The ladder editor derives its document and view from these; the model
// never sees a window.

#include <cstdint>
#include <vector>

#include "ladder/model/LadderGeometry.h"
#include "platform/gfx/Geometry.h"

class CDrawObjLad;
class CRung;

/// The core of a ladder document: its page, its running element counter and
/// its modified state.
class CLadderDocBase {
public:
    virtual ~CLadderDocBase() = default;

    /// The page size; a document being built has none yet and uses 840 x 2000.
    [[nodiscard]] int32_t PageWidth() const { return m_nPageWidth > 0 ? m_nPageWidth : kLadderPageWidth; }
    [[nodiscard]] int32_t PageHeight() const { return m_nPageHeight > 0 ? m_nPageHeight : kLadderPageHeight; }
    /// The next element number (the counter is raised per element read or attached).
    uint32_t TakeElementNumber() { return m_nElementCounter++; }

    /// Sets the modified byte and the change stamp.
    virtual void SetLadderModified(bool modified);
    /// Whether the rectangle would overlap another element of the rung there.
    [[nodiscard]] virtual bool IsPlaceOccupied(const plat::Rect& rect, const CDrawObjLad* exclude, int32_t kind,
                                               int32_t flag) const
    {
        return false;
    }
    /// Asks every view of the document to update for the element (hint 1: its area).
    virtual void UpdateAllViews(int32_t hint, CDrawObjLad* element) {}
    /// The document's list of all elements of its screen.
    virtual void AddToElementList(CDrawObjLad* element) {}
    virtual void RemoveFromElementList(CDrawObjLad* element) {}
    /// Clears the ladder view's selection, selects these and invalidates the view.
    virtual void SelectOnly(const std::vector<CDrawObjLad*>& elements) {}
    /// Adds rows after the rung's last row; the screen moves the rungs below.
    /// Here only the rung grows.
    virtual void GrowRung(CRung& rung, int32_t rows);

    int32_t m_nPageWidth = kLadderPageWidth;
    int32_t m_nPageHeight = kLadderPageHeight;
    uint32_t m_nElementCounter = 0;
    bool m_bModified = false;
    uint64_t m_nChangeStamp = 0;
};

/// The core of a ladder view: invalidation and the logical/device mapping.
class CLadderViewBase {
public:
    virtual ~CLadderViewBase() = default;
    virtual void InvalidateElement(CDrawObjLad* element) {}
    [[nodiscard]] virtual double GetZoom() const { return 1.0; }
    [[nodiscard]] virtual plat::Point LogicalToDevice(plat::Point point) const { return point; }
    [[nodiscard]] virtual plat::Point DeviceToLogical(plat::Point point) const { return point; }
    [[nodiscard]] virtual bool IsSelected(const CDrawObjLad* element) const { return false; }
    /// Whether the view shows the selection marks of selected elements.
    [[nodiscard]] virtual bool SelectionMarksShown() const { return true; }
    /// Whether the select tool is dragging the selection right now.
    [[nodiscard]] virtual bool IsDragInProgress() const { return false; }
    [[nodiscard]] virtual bool IsPrinting() const { return false; }
};

/// Cursors an element asks for over its handles; the view maps them to its own.
enum class LadderCursor {
    SizeNWSE,  ///< handles 1 and 5
    SizeNS,    ///< handles 2 and 6
    SizeNESW,  ///< handles 3 and 7
    SizeWE,    ///< handles 4 and 8
    Refused,   ///< cursor resource 504: the last move of a line was refused
};
