#pragma once
// CLadderView: the window of one ladder document inside its child frame's
// ruler splitter. It maps the document (840 units wide, origin in its
// centre, y up) onto the window by zoom and scroll position, paints the
// rungs through the document as the model draws them, tracks the target
// cell, hands the mouse to the draw tools and carries the ladder editing
// commands. Commands arrive by id through OnLadderCommand, so menus,
// toolbars, accelerators and tests reach the same code.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <wx/scrolwin.h>

#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderViewCore.h"
#include "outside/loader/MenuModel.h"
#include "platform/gfx/Color.h"

class CRulerSplitterWnd;
class wxMenu;
class wxToolTip;

/// The dialogs the view asks; the dialog owners register them. Without one
/// a dialog counts as cancelled.
struct CLadderViewDialogs {
    /// The address dialog: a caption and the text entered; false on Cancel.
    std::function<bool(const std::string& caption, std::string& text)> enterNumber;
    /// The go-to-label dialog over the screen's labels; false on Cancel.
    std::function<bool(const CLadderScreen& screen, std::string& label)> goToLabel;
    /// The overlap warning options, preselected; false on Cancel.
    std::function<bool(int32_t& action)> overlapOptions;
    /// The label and comment dialog of a rung; false on Cancel.
    std::function<bool(CRung& rung, CRungCommentEdit& edit)> labelComment;
    /// The options sheet of the PLC system attributes ("Project Options"); true for OK.
    std::function<bool()> projectOptions;
};
void SetLadderViewDialogs(CLadderViewDialogs dialogs);
[[nodiscard]] const CLadderViewDialogs& LadderViewDialogs();

/// What the view asks of the main frame: the status bar text and the
/// ladder editing mode of the panes. Registered by the frame.
struct CLadderViewFrameServices {
    std::function<void(int pane, const std::string& text)> setStatusText;
    std::function<void()> enterLadderMode;
};
void SetLadderViewFrameServices(CLadderViewFrameServices services);

class CLadderView : public wxScrolledCanvas, public CLadderViewCore {
public:
    static constexpr int kHandleSize = 5;
    static constexpr plat::Color kTargetColour = plat::RGB(23, 168, 49);

    CLadderView(wxWindow* parent, CLadderDoc& document, CRulerSplitterWnd* splitter);
    ~CLadderView() override;

    // ---- CLadderViewBase / CLadderViewCore -----------------------------------------------
    void InvalidateElement(CDrawObjLad* element) override;
    /// The client area an element repaints: its rectangle, its handles while
    /// selected in the active view (5 pixels, 5 * zoom away from 1.0), one pixel more.
    [[nodiscard]] plat::Rect ElementInvalidationRect(const CDrawObjLad& element) const;
    [[nodiscard]] double GetZoom() const override { return m_fZoom; }
    [[nodiscard]] plat::Point LogicalToDevice(plat::Point point) const override;
    [[nodiscard]] plat::Point DeviceToLogical(plat::Point point) const override;
    [[nodiscard]] bool SelectionMarksShown() const override { return m_bActive; }
    [[nodiscard]] bool HasWindow() const override { return true; }
    [[nodiscard]] bool IsMonitoring() const override { return IsOnlineNow(); }
    [[nodiscard]] plat::Rect GetClientRectLogical() const override;
    void SetCapture() override;
    void ReleaseCapture() override;
    [[nodiscard]] bool HasCapture() const override;
    void Repaint() override { Refresh(false); }
    void RefreshTitle() override;
    void UpdateView(int32_t hint, CDrawObjLad* element) override { OnUpdate(hint, element); }
    void ScrollTo(CRung& rung, CDrawObjLad* element) override;
    bool RunCommentDialog(CRung& rung, CRungCommentEdit& edit) override;
    [[nodiscard]] std::optional<plat::Point> CursorPosition() const override;
    [[nodiscard]] bool IsShiftDown() const override;
    void SetToolCursor(LadderToolCursor cursor) override;

    // ---- layout, drawing, scrolling, zoom -------------------------------------------------
    void OnInitialUpdate();
    /// Hints: 0 everything, 1 one element, 2 a list (null: the selection),
    /// 3 a list leaving the selection.
    void OnUpdate(int32_t hint, void* hintObject);
    void OnActivateView(bool activate);
    /// Paints the client area into the canvas (client coordinates); the box
    /// is the part to repaint.
    void Draw(plat::Canvas& canvas, const plat::Rect& deviceBox);
    void DrawTargetCell(plat::Canvas& canvas);
    [[nodiscard]] plat::Point PointToCell(plat::Point logical) const { return CLadderViewCore::PointToCell(logical); }
    [[nodiscard]] plat::Rect ClientToDoc(const plat::Rect& client) const;
    [[nodiscard]] plat::Rect DocToClient(const plat::Rect& logical) const;
    void UpdateRulers(int32_t kind, int32_t scrollX, int32_t scrollY, int32_t mouseX, int32_t mouseY);
    void UpdateZoomText();
    void GoToRung(int32_t rungNumber);
    void ShowElement(int32_t y, CDrawObjLad* element);
    /// Back onto a rung and onto the element under it after rung commands.
    void RefreshTarget();
    void ZoomIn();
    void ZoomOut();
    void ZoomDefault();
    /// The scroll position in device pixels.
    [[nodiscard]] wxPoint ScrollPosition() const;
    /// Scrolls to a device position (whole lines).
    void ScrollToPosition(int32_t x, int32_t y);

    // ---- editing --------------------------------------------------------------------------
    /// Runs a command; false when the view does not handle it.
    bool OnLadderCommand(uint32_t id);
    /// The enable and check state of a command; false when not the view's. In the context menu the rung
    /// commands follow the rung under the click rather than the rung selection.
    bool UpdateLadderCommand(uint32_t id, bool& enabled, std::optional<bool>& checked, bool contextMenu = false);
    void SelectInstructionTool(int32_t kind, int32_t command);
    void CancelTool();
    void SimulateClickAt(const plat::Rect& rect, uint32_t flags);
    bool PasteAtTarget();
    void ReplaceElementKind(int32_t kind);
    void EditSelectedElement();
    bool SaveLadder();
    /// "Replace With" items of the element; false when it has none.
    bool AddReplaceWithItems(const CDrawObjLad* element, std::vector<CMenuItem>& popup) const;
    /// The context menu at a client point, as it would be shown.
    [[nodiscard]] CMenuDef BuildContextMenu(plat::Point client);
    /// Those items as the popup shows them, under window ids; the caller owns it. The view answers the
    /// popup's update requests with these states until the next context menu.
    [[nodiscard]] wxMenu* BuildWxMenu(const std::vector<CMenuItem>& items);

    // The mouse and the keyboard, by client point and key flags.
    void OnLButtonDownAt(uint32_t flags, plat::Point client);
    void OnLButtonUpAt(uint32_t flags, plat::Point client);
    void OnMouseMoveAt(uint32_t flags, plat::Point client);
    void OnLButtonDblClkAt(uint32_t flags, plat::Point client);
    /// A key; true when the view used it.
    bool OnKeyDownAt(int keyCode, uint32_t flags);

    int32_t m_bActive = 0;
    plat::Size m_sizeTarget{40, 40};
    plat::Rect& m_rectTarget = m_highlightRect;
    float m_fZoom = 1.0f;
    CRulerSplitterWnd* m_pFrame = nullptr;
    /// The title and text of the tooltip last set.
    std::string m_strTipTitle;
    std::string m_strTipText;
    plat::Color m_crBackground;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnUpdateCommandUI(wxUpdateUIEvent& event);
    void ApplyZoom(float zoom);
    void TrackTarget(plat::Point client);
    void UpdateTooltip(plat::Point logical);
    void InvalidateLogical(const plat::Rect& rect);
    [[nodiscard]] bool IsOnlineNow() const;
    [[nodiscard]] plat::Size PlacementSize() const;
    bool RungCommand(uint32_t id);

    plat::Point m_lastTipPoint{0, 0};
    struct ContextMenuState {
        bool enabled = true;
        std::optional<bool> checked;
    };
    /// The states of the context menu's items by window id, as the menu was built.
    std::map<int, ContextMenuState> m_contextMenuStates;
    int32_t m_nScrollLine = 40;
};

/// The ladder view of a window, or null.
[[nodiscard]] CLadderView* LadderViewOf(wxWindow* window);
