#pragma once
// CTarvoViewCore: everything of a screen view but its window. It maps the
// screen document's logical canvas (850 x 1100 units, origin in its centre,
// y up) onto the window by zoom and scroll position, keeps the selection,
// paints the screen through a Canvas (background, touch cells and grid,
// objects and trackers, hover frame, the grey margin outside the panel) and
// hands the mouse to the current drawing tool. The window view derives from
// it and supplies capture, cursor and invalidation; tests use it as it is.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "screens/editor/DrawTools.h"
#include "screens/model/ScreenHosts.h"

namespace plat {
class Canvas;
}
class CTarvoDoc;

/// The display settings that every screen view shares.
struct CScreenDisplaySettings {
    int32_t touchCellWidth = 40;
    int32_t touchCellHeight = 40;
    uint8_t showTouchCells = 1;
    uint8_t show320x240 = 0;  ///< the touch-cell lines only in the top-left 320 x 240
    int32_t displayGrid = 0;  ///< the grid points are painted
};
[[nodiscard]] CScreenDisplaySettings& ScreenDisplaySettings();

/// The grey of the margin outside the panel screen.
inline constexpr plat::Color kScreenMarginColour = 0xC0C0C0;

class CTarvoViewCore : public CScreenViewBase {
public:
    explicit CTarvoViewCore(CTarvoDoc& document);
    ~CTarvoViewCore() override;
    CTarvoViewCore(const CTarvoViewCore&) = delete;
    CTarvoViewCore& operator=(const CTarvoViewCore&) = delete;

    [[nodiscard]] CTarvoDoc& GetDocument() const { return m_document; }

    // ---- mapping ------------------------------------------------------------------
    [[nodiscard]] int32_t GetZoom() const override { return m_nZoom; }
    /// Logical point to client pixel: ((x + W/2) z, (H/2 - y) z) less the scroll position.
    [[nodiscard]] plat::Point DocToClient(plat::Point logical) const override;
    /// Client pixel to the logical unit that covers it.
    [[nodiscard]] plat::Point ClientToDoc(plat::Point client) const override;
    /// Both corners converted; the result is not normalised.
    [[nodiscard]] plat::Rect DocToClient(const plat::Rect& logical) const;
    [[nodiscard]] plat::Rect ClientToDoc(const plat::Rect& client) const;
    /// The scroll position in device pixels (the window view's own).
    [[nodiscard]] virtual plat::Point GetScrollOffset() const { return {0, 0}; }
    /// The scrolled size in device pixels: 700 z x 600 z, 350 z x 300 z on a small panel.
    [[nodiscard]] plat::Size GetScrollSize() const;

    // ---- selection ----------------------------------------------------------------
    [[nodiscard]] bool IsSelected(const CDrawObj* object) const;
    /// Without add the selection is invalidated and emptied first; an object
    /// not yet selected is appended and invalidated.
    void SelectObj(CDrawObj* object, bool add = false);
    void DeselectObj(CDrawObj* object);
    /// Every object intersecting the client rectangle, in list order.
    void SelectObjsInRect(const plat::Rect& client, bool add);
    /// Without repainting (the document's removal of an object).
    void RemoveFromSelection(const CDrawObj* object);
    [[nodiscard]] const std::vector<CDrawObj*>& Selection() const { return m_selection; }
    /// The object's client rectangle, grown by the tracker margin while
    /// selected in the active view; invalidated without erasing.
    void InvalObj(CDrawObj* object) override;
    [[nodiscard]] plat::Rect ObjectInvalidationRect(const CDrawObj& object) const;

    // ---- what the window supplies -------------------------------------------------
    virtual void SetCapture() { m_bCaptured = true; }
    virtual void ReleaseCapture() { m_bCaptured = false; }
    [[nodiscard]] virtual bool HasCapture() const { return m_bCaptured; }
    virtual void SetToolCursor(ScreenToolCursor cursor) { m_cursor = cursor; }
    virtual void InvalidateClientRect(const plat::Rect& client, bool erase) {}
    virtual void InvalidateAll(bool erase) {}
    [[nodiscard]] ScreenToolCursor ToolCursor() const { return m_cursor; }

    // ---- the editing history (kept by the undo records when they exist) -----------
    virtual void PushUndoCreated(CDrawObj* object) {}
    virtual void PushUndoChanged(const std::vector<CDrawObj*>& objects) {}
    virtual void ClearRedoHistory() {}
    virtual void TrimUndoHistory() {}

    // ---- tool feedback ------------------------------------------------------------
    /// The rubber band of a net selection (client pixels), or none.
    void SetRubberBand(std::optional<plat::Rect> client);
    [[nodiscard]] const std::optional<plat::Rect>& RubberBand() const { return m_rubberBand; }

    // ---- the mouse and the keys ---------------------------------------------------
    void OnLButtonDownAt(uint32_t flags, plat::Point client);
    void OnMouseMoveAt(uint32_t flags, plat::Point client);
    void OnLButtonUpAt(uint32_t flags, plat::Point client);
    void OnLButtonDblClkAt(uint32_t flags, plat::Point client);
    /// An arrow key: dx, dy one of -1, 0, 1 (dy 1 up). The select tool moves
    /// the selection by a grid step, or one unit without snapping.
    bool OnArrowKey(int32_t dx, int32_t dy);

    // ---- the pending object -------------------------------------------------------
    /// The object a creation command made and the next click places; at most one.
    static std::vector<std::unique_ptr<CDrawObj>> s_pendingObjects;
    /// Discards the pending object (its tag usages released) and makes the
    /// select tool current; false when none waited.
    bool CancelPendingObject();
    /// Whether a new object may be made: asks before another pending object is dropped.
    bool PrepareNewObject();
    /// A creation command: a new object of the kind, its property sheet, and
    /// on OK the tool of toolKind waits for the click. False when nothing waits.
    bool CreateNewObject(int32_t toolKind, int32_t objectKind);
    [[nodiscard]] std::string GetPendingObjectTypeName() const;
    /// Screen editing is locked: online, or the alarm preview pseudo-screen.
    [[nodiscard]] bool IsEditingLocked() const;

    // ---- painting and updates -----------------------------------------------------
    /// Sets the view's mapping on a canvas whose device origin is the window's.
    void PrepareMapping(plat::Canvas& canvas) const;
    /// Paints the part of the window inside the client box.
    void OnDraw(plat::Canvas& canvas, const plat::Rect& clientBox);
    void DrawTouchCellsAndGrid(plat::Canvas& canvas);
    /// Hints: 0 everything, 1 one object, 2 a list (none: the selection),
    /// 3 a list of deleted objects.
    void OnUpdate(int32_t hint, CDrawObj* object, const std::vector<CDrawObj*>* list = nullptr);
    void OnActivateView(bool activate);
    void SetZoom(int32_t zoom);

    bool m_bActive = false;
    int32_t m_nZoom = 1;
    plat::Rect m_hoverRect;
    bool m_bHoverShown = false;

private:
    CTarvoDoc& m_document;
    std::vector<CDrawObj*> m_selection;
    std::optional<plat::Rect> m_rubberBand;
    bool m_bCaptured = false;
    ScreenToolCursor m_cursor = ScreenToolCursor::Arrow;
};

/// The screen of screen number 1000: the alarm preview area, not a screen of the project.
inline constexpr uint32_t kAlarmPreviewScreenNumber = 1000;
