#pragma once
// The drawing tools of the screen views: one tool per placeable object kind,
// the polyline tool (kind 59) and the select tool (kind 60). A view hands
// every mouse event to the tool whose kind is current; a creation tool
// takes the pending object, places it at the click and passes the rest of
// the drag to the select tool, which resizes it.
//
// The tools and their state are program-wide: every screen view shares them.
// Points handed to the tools are client (window) pixels; the tools convert
// them to logical units through the view.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/Geometry.h"

class CDrawObj;
class CDrawPoly;
class CTarvoViewCore;

/// Mouse key flags, as the view passes them with every mouse event.
inline constexpr uint32_t kScreenMouseLeftButton = 0x01;
inline constexpr uint32_t kScreenMouseShift = 0x04;
inline constexpr uint32_t kScreenMouseControl = 0x08;

/// Tool kinds that are no object kind.
inline constexpr int32_t kPolylineToolKind = 59;
inline constexpr int32_t kSelectToolKind = 60;

/// Cursors the tools ask the view for.
enum class ScreenToolCursor {
    Arrow,
    Cross,
    SizeAll,  ///< the four-way move cursor
    SizeNWSE,
    SizeNS,
    SizeNESW,
    SizeWE,
    Pencil,  ///< while a polyline is drawn with the button held
};

// ---- the object kinds the tools place -----------------------------------------

/// Makes a new object of one kind with its defaults from its first rectangle.
using ScreenObjectCreator = std::function<std::unique_ptr<CDrawObj>(const plat::Rect& position)>;
/// Registers the maker of a kind (a later one replaces it). The basic shapes
/// are registered from the start; the object kinds register theirs.
void RegisterScreenObjectCreator(int32_t kind, ScreenObjectCreator creator);
/// The maker of a class built from its first rectangle.
template <class T>
ScreenObjectCreator ScreenObjectCreatorOf()
{
    return [](const plat::Rect& position) -> std::unique_ptr<CDrawObj> { return std::make_unique<T>(position); };
}
/// A new object of the kind from the rectangle, its kind code set; null when
/// no maker is registered for the kind.
[[nodiscard]] std::unique_ptr<CDrawObj> CreateScreenObject(int32_t kind, const plat::Rect& position);

// ---- the tool base ------------------------------------------------------------

class CDrawTool {
public:
    explicit CDrawTool(int32_t kind);
    CDrawTool(const CDrawTool&) = delete;
    CDrawTool& operator=(const CDrawTool&) = delete;

    /// Captures the mouse and records the down flags, the down point and the last point.
    virtual void OnLButtonDown(CTarvoViewCore& view, uint32_t flags, plat::Point point);
    virtual void OnLButtonDblClk(CTarvoViewCore& view, uint32_t flags, plat::Point point) {}
    /// Releases the capture and makes the select tool current.
    virtual void OnLButtonUp(CTarvoViewCore& view, uint32_t flags, plat::Point point);
    /// Records the point as the last point and shows the arrow.
    virtual void OnMouseMove(CTarvoViewCore& view, uint32_t flags, plat::Point point);
    virtual void OnEditProperties(CTarvoViewCore& view) {}
    virtual void OnKeyMove(CTarvoViewCore& view, uint32_t flags, plat::Point point, bool start) {}
    /// Makes the select tool current.
    virtual void OnCancel();
    /// Moves a logical point onto the grid: to the grid line at or above and
    /// at or left of it, counted in pixels from the canvas's top-left corner.
    virtual plat::Point SnapToGrid(plat::Point point, const CTarvoViewCore* view, bool usesMinCell) const;
    /// The object the tool is still drawing (a polyline), or null.
    [[nodiscard]] virtual const CDrawObj* HeldObject() const { return nullptr; }

    /// The first tool of the list with the kind, or null.
    [[nodiscard]] static CDrawTool* FindTool(int32_t kind);
    /// Left x, top y, right x + width, bottom y - height, then shifted left
    /// and up so that it does not pass the panel area's last column and row.
    static void MakeDefaultRect(plat::Rect& rect, int32_t x, int32_t y, int32_t width, int32_t height);
    /// With snapping on: the normalised rectangle's top-left corner onto the
    /// grid, its width and height kept.
    static void SnapRectToGrid(plat::Rect& rect, const CTarvoViewCore* view, bool usesMinCell);

    int32_t m_nKind;

    static int32_t s_currentKind;
    static uint32_t s_downFlags;
    static plat::Point s_downPoint;
    static plat::Point s_lastPoint;
    /// Every tool, in the order they were built.
    static std::vector<CDrawTool*> s_tools;

protected:
    ~CDrawTool() = default;
};

/// A creation tool: places the pending object at the click with the kind's
/// default size and hands the drag to the select tool, which moves the
/// object's top-left handle.
class CPlaceTool : public CDrawTool {
public:
    CPlaceTool(int32_t kind, int32_t defaultWidth, int32_t defaultHeight);

    void OnLButtonDown(CTarvoViewCore& view, uint32_t flags, plat::Point point) override;
    /// The select tool's button-up, then the base's.
    void OnLButtonUp(CTarvoViewCore& view, uint32_t flags, plat::Point point) override;
    /// The cross cursor, and the select tool's mouse move.
    void OnMouseMove(CTarvoViewCore& view, uint32_t flags, plat::Point point) override;
    /// The rectangle of a new object of the kind whose top-left corner is (x, y).
    virtual void GetDefaultRect(CTarvoViewCore& view, plat::Rect& rect, int32_t x, int32_t y);

protected:
    /// After the default rectangle, before the object joins the document.
    virtual void AdjustPlacedObject(CDrawObj& object) {}

    int32_t m_nDefaultWidth;
    int32_t m_nDefaultHeight;
};

/// The rectangle tool (kind 5).
class CRectTool : public CPlaceTool {
public:
    explicit CRectTool(int32_t kind) : CPlaceTool(kind, 39, 39) {}
};

/// The line tool (kind 3): a line with the orthogonal option starts horizontal.
class CLineTool : public CPlaceTool {
public:
    explicit CLineTool(int32_t kind) : CPlaceTool(kind, 39, 39) {}

protected:
    void AdjustPlacedObject(CDrawObj& object) override;
};

/// The circle tool (kind 4): the button-up makes the dragged rectangle a
/// circle inside its smaller extent.
class CCircleTool : public CPlaceTool {
public:
    CCircleTool() : CPlaceTool(4, 39, 39) {}
    void OnLButtonUp(CTarvoViewCore& view, uint32_t flags, plat::Point point) override;
};

/// The polyline tool (kind 59): each click adds a vertex, a click on the
/// first vertex or a double-click ends the polyline.
class CPolyTool : public CDrawTool {
public:
    CPolyTool() : CDrawTool(kPolylineToolKind) {}

    void OnLButtonDown(CTarvoViewCore& view, uint32_t flags, plat::Point point) override;
    void OnLButtonDblClk(CTarvoViewCore& view, uint32_t flags, plat::Point point) override;
    /// The capture stays until the polyline is finished.
    void OnLButtonUp(CTarvoViewCore& view, uint32_t flags, plat::Point point) override {}
    void OnMouseMove(CTarvoViewCore& view, uint32_t flags, plat::Point point) override;
    void OnCancel() override;
    [[nodiscard]] const CDrawObj* HeldObject() const override;

    /// The polyline being drawn; null when none.
    CDrawPoly* m_pDrawObj = nullptr;
};

/// The select tool (kind 60): selection by click, Ctrl+click and rubber
/// band, moving in grid steps, resizing by a handle, the property sheet on
/// double-click and moving by arrow keys.
class CSelectTool : public CDrawTool {
public:
    CSelectTool() : CDrawTool(kSelectToolKind) {}

    void OnLButtonDown(CTarvoViewCore& view, uint32_t flags, plat::Point point) override;
    void OnLButtonDblClk(CTarvoViewCore& view, uint32_t flags, plat::Point point) override;
    void OnLButtonUp(CTarvoViewCore& view, uint32_t flags, plat::Point point) override;
    void OnMouseMove(CTarvoViewCore& view, uint32_t flags, plat::Point point) override;
    void OnEditProperties(CTarvoViewCore& view) override;
    void OnKeyMove(CTarvoViewCore& view, uint32_t flags, plat::Point point, bool start) override;

    /// The one select tool, which the creation tools call.
    [[nodiscard]] static CSelectTool& Instance();
    /// The stepped move of a displacement d on an axis with step s.
    [[nodiscard]] static int32_t SteppedDisplacement(int32_t d, int32_t s);

    enum SelectMode : int32_t { kNone = 0, kNetSelect = 1, kMove = 2, kSize = 3 };

    static int32_t s_mode;
    static int32_t s_dragHandle;
    static plat::Point s_lastDocPoint;
    static plat::Size s_moveStep;
    static plat::Point s_moveAnchor;
    static bool s_movedInDrag;
    static bool s_moveAllowed;
    static plat::Point s_keyAnchor;
    static plat::Point s_keyPoint;

private:
    static void SetMoveStep();
    /// The bounds check of a move by d over the selection; sets s_moveAllowed.
    static void CheckMoveBounds(CTarvoViewCore& view, plat::Point d);
    /// Moves every selected object by the stepped displacement d.
    static void MoveSelection(CTarvoViewCore& view, plat::Point d, plat::Point& anchor, plat::Point newAnchor);
    /// The circle fix after a move or a resize of a single circle.
    static void KeepCircleRound(CTarvoViewCore& view);
};

/// Whether a normalised logical rectangle lies inside the panel area.
[[nodiscard]] bool IsInsideMoveBounds(const plat::Rect& normalised);
/// The tool state back at its start values (tests, and a new project).
void ResetDrawToolState();
