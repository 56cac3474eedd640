#pragma once
// CDrawLineLad (kind 42): a straight horizontal or vertical wire between
// instructions. Its rectangle holds the two end points: the start (left,
// top) and the end (right, bottom). Horizontal lines run along the middle of
// a row, vertical lines along a column boundary. Stored as the base record
// alone.

#include "ladder/model/DrawObjLad.h"

/// Set when the last handle move of a line was refused; the line's cursor shows it.
extern uint8_t g_bLineMoveRefused;

class CDrawLineLad : public CDrawObjLad {
public:
    CDrawLineLad();
    explicit CDrawLineLad(const plat::Rect& ends);

    [[nodiscard]] int GetHandleCount() const override { return 2; }
    [[nodiscard]] plat::Point GetHandle(int handle) const override;
    [[nodiscard]] LadderCursor GetHandleCursor(int handle) const override;
    void Draw(plat::Canvas& dc) override;
    [[nodiscard]] int HitTest(plat::Point point, const CLadderViewBase* view, bool selected) const override;
    /// Whether the rectangle touches the 10-unit band around the line.
    [[nodiscard]] bool Intersects(const plat::Rect& rect) const override;
    /// Moves one end on the grid, keeping the line straight; refused where
    /// the place is taken or outside the rung.
    void MoveHandleTo(int handle, plat::Point point, CLadderViewBase* view) override;
    [[nodiscard]] std::unique_ptr<CDrawObjLad> CopyTo() const override;
    void CopyInto(CDrawObjLad& destination) const override;
    [[nodiscard]] plat::Size GetSize() const override { return {kLadderCellSize, kLadderCellSize}; }
    [[nodiscard]] std::string GetDebugText() const override;
    bool WriteRecord(plat::ByteStream& file) override;

    virtual void MoveToRect(int left, int top, int right, int bottom, CLadderViewBase* view);

    /// The handle square of an end in logical coordinates.
    [[nodiscard]] plat::Rect HandleSquare(int handle, const CLadderViewBase* view) const;

    int32_t m_nCarried1 = 0;  ///< carried over by a copy, never stored
    int32_t m_nCarried2 = 0;
    uint8_t m_nExtra = 0;
};
