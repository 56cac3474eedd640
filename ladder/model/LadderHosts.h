#pragma once
// What an element needs of the ladder document and the ladder view that hold
// it. The ladder editor derives its document and view from these; the model
// never sees a window.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ladder/model/LadderGeometry.h"
#include "platform/gfx/Geometry.h"

class CDrawObjLad;
class CRung;

/// The base of the ladder view's undo and redo records; the record kind says
/// which operation made it.
class CUndoRedoLad {
public:
    explicit CUndoRedoLad(int32_t kind) : m_nRecordKind(kind) {}
    virtual ~CUndoRedoLad() = default;
    CUndoRedoLad(const CUndoRedoLad&) = delete;
    CUndoRedoLad& operator=(const CUndoRedoLad&) = delete;

    int32_t m_nRecordKind;
    /// The element copies the record owns in the view's copy lists (element records only).
    int32_t m_nElementCount = 0;
};

/// What the comment dialog edits: a rung's label and comment and whether the
/// screen shows label and comment rows.
struct CRungCommentEdit {
    std::string label;
    std::string comment;
    int32_t labelsShown = 1;
};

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

    /// The page row of a y position: ceil((H/2 - y) / 40).
    [[nodiscard]] int32_t RowOfY(int32_t y) const;
    /// The row and column an element rectangle stands in.
    void RowColumnOfRect(const plat::Rect& rect, int32_t& row, int32_t& column) const;
    /// The page grew or shrank: the views adjust their scroll ranges.
    virtual void UpdateScrollSizes() {}
    /// The document notes an edit its views are about to show.
    virtual void RecordChange() {}
    /// The view's undo list takes the record; a document without a view keeps it.
    virtual void AddUndoRecord(std::unique_ptr<CUndoRedoLad> record) { m_undoRecords.push_back(std::move(record)); }
    virtual void ClearRedoList() {}
    /// Scrolls the view to the rung and selects the element (none: only scrolls).
    virtual void ScrollToElement(CRung& rung, CDrawObjLad* element) {}
    /// The comment dialog on a rung; false on Cancel.
    virtual bool RunCommentDialog(CRung& rung, CRungCommentEdit& edit) { return false; }

    int32_t m_nPageWidth = kLadderPageWidth;
    int32_t m_nPageHeight = kLadderPageHeight;
    uint32_t m_nElementCounter = 0;
    bool m_bModified = false;
    uint64_t m_nChangeStamp = 0;
    /// Undo records of a document without a view.
    std::vector<std::unique_ptr<CUndoRedoLad>> m_undoRecords;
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
    /// Whether the view's window exists.
    [[nodiscard]] virtual bool HasWindow() const { return false; }
    /// Whether the view shows online values.
    [[nodiscard]] virtual bool IsMonitoring() const { return false; }
    /// The client area in page coordinates.
    [[nodiscard]] virtual plat::Rect GetClientRectLogical() const { return {}; }
};

/// Cursors an element asks for over its handles; the view maps them to its own.
enum class LadderCursor {
    SizeNWSE,  ///< handles 1 and 5
    SizeNS,    ///< handles 2 and 6
    SizeNESW,  ///< handles 3 and 7
    SizeWE,    ///< handles 4 and 8
    Refused,   ///< cursor resource 504: the last move of a line was refused
};
