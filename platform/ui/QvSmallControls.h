#pragma once
// Small controls that dialogs across the program use: a splitter bar that
// moves or resizes the controls attached to it, an expandable group that
// shows or hides the controls of a group box and moves those below it, an
// underlined link text, an image list made from a bitmap, and a row of
// small check boxes.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/imaglist.h>
#include <wx/window.h>

namespace plat::ui {

// ---- splitter bar -----------------------------------------------------------------------------

class CQvControlSplitter : public wxWindow {
public:
    enum : int32_t { kTypeNone = 0, kTypeVertical = 1, kTypeHorizontal = 2 };
    /// Flags that invert the default of one edge of an attached control.
    enum : uint32_t { kFollowLeft = 64, kFollowRight = 128, kFollowTop = 16, kFollowBottom = 32 };

    struct AttachedControl {
        int id;
        int side;  ///< 0 after the bar (right, below), 1 before it (left, above)
        uint32_t flags;
    };

    CQvControlSplitter() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    void SetType(int32_t type, int32_t minControlWidth);
    void SetRange(int32_t minPos, int32_t maxPos);
    void AttachControlAfter(int id, uint32_t flags) { m_arrControls.push_back({id, 0, flags}); }
    void AttachControlBefore(int id, uint32_t flags) { m_arrControls.push_back({id, 1, flags}); }
    /// How far the bar must move to return to its relative place; with
    /// record, its place is recorded first.
    int GetRelativeOffset(bool record);

    /// The drag, from cursor positions on the screen.
    void BeginDrag(const wxPoint& screenCursor);
    /// Moves the bar and its controls; false when the move is refused.
    bool DragTo(const wxPoint& screenCursor);
    void EndDrag();

    /// The rectangle an attached control gets for the bar's travel.
    [[nodiscard]] wxRect AttachedRect(const AttachedControl& control, const wxRect& current, int travelX,
                                      int travelY) const;

    int32_t m_nMinControlWidth = -1;
    int32_t m_nType = kTypeNone;
    std::vector<AttachedControl> m_arrControls;
    wxPoint m_ptStart;
    wxPoint m_ptStartWindow;
    int32_t m_bDragging = 0;
    int32_t m_nMinPos = -1;
    int32_t m_nMaxPos = -1;
    double m_dRatio = 0.0;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnEnter(wxMouseEvent& event);
};

// ---- expandable group -------------------------------------------------------------------------

class CExpandableGroup {
public:
    explicit CExpandableGroup(bool moveOthers = true) : m_bMoveOthers(moveOthers ? 1 : 0) {}

    void Attach(wxWindow* dialog, int groupBoxId);
    void AttachAt(wxWindow* dialog, int groupBoxId, int targetId);
    /// Shows or hides the group's controls; returns the height moved (0 when
    /// nothing changed or the others stay).
    int Expand(bool expand);
    void EnableControls(bool enable);

    uint8_t m_bMoveOthers;
    std::vector<wxWindow*> m_arrInside;
    std::vector<wxWindow*> m_arrBelow;
    std::vector<wxWindow*> m_arrSpanning;
    int32_t m_bExpanded = 1;
    int32_t m_nHeight = 0;
    wxWindow* m_pDialog = nullptr;
};

// ---- hyperlink --------------------------------------------------------------------------------

/// Sent to the parent on a click while the link notifies its parent:
/// GetId() the control's id. The system's message number is below.
wxDECLARE_EVENT(EVT_QV_HYPERLINK_CLICKED, wxCommandEvent);
inline constexpr int kHyperLinkNotifyMessage = 5024;  // WM_USER + 4000

class CQvHyperLinkCtrl : public wxWindow {
public:
    static constexpr int kToolId = 1001;

    CQvHyperLinkCtrl() = default;
    /// The link text starts as the given label ("HyperLink" when empty).
    bool Create(wxWindow* parent, wxWindowID id, const std::string& label, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    void SetURL(const std::string& url) { m_strURL = url; }
    void SetLinkText(const std::string& text);
    void SetToolTipText(const std::string& text);
    /// Sizes the control to its text in the link font.
    void AutoSize();
    /// A click: notifies the parent, or opens a web address (http and https
    /// only; anything else is refused with a message).
    void Click();
    /// Enables the control when the clipboard holds a picture.
    void UpdateEnabledByClipboard();
    /// Whether an address may be opened by a click.
    [[nodiscard]] static bool IsOpenableAddress(const std::string& url);
    /// Opens an address in the browser; the tests put their own here.
    static void SetBrowserLauncher(std::function<bool(const std::string&)> launcher);

    uint8_t m_bBoldArial = 0;
    uint8_t m_bNotifyParent = 1;
    uint8_t m_bClipboardViewer = 0;
    int32_t m_bEnableByClipboard = 1;
    uint8_t m_bToolTip = 1;
    uint8_t m_bHover = 0;
    std::string m_strLinkText = "HyperLink";
    std::string m_strURL;
    wxColour m_crNormal{0, 0, 255};
    wxColour m_crHover{255, 0, 0};
    uint8_t m_bInClick = 0;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    [[nodiscard]] wxFont LinkFont() const;
};

// ---- image list -----------------------------------------------------------------------------

class CQvImageList : public wxImageList {
public:
    /// The program's bitmap resources by id (invalid bitmap: none).
    static void SetBitmapResourceLoader(std::function<wxBitmap(uint32_t id)> loader);

    /// Resource id 0 makes an empty list of cx x cy images; masked lists
    /// take the colour of the bitmap's first stored pixel as transparent.
    /// False only for cx 0.
    bool Create(uint32_t resourceId, int cx, int cy, bool masked);
    /// Adds a bitmap at 18 x 18 pixels with white as the mask colour.
    void AddBitmap(uint32_t resourceId);

    uint32_t m_nResourceId = 0;
};

// ---- check-box row ------------------------------------------------------------------------------

class CCheckBoxGroupCtrl : public wxWindow {
public:
    static constexpr int kMaxBoxes = 128;

    CCheckBoxGroupCtrl() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    /// 16 boxes of 13 x 13 pixels, top 5; box i from x[i] + 6 to x[i] + 19.
    void Setup(const std::array<int, 16>& xPositions);
    void Enable();
    void Disable();
    /// A click at a point of the control: the first box holding it toggles.
    void ClickAt(const wxPoint& point);

    int32_t m_nCount = 0;
    int32_t m_nTop = 0;
    int32_t m_nBoxWidth = 0;
    int32_t m_nBoxHeight = 0;
    std::array<uint8_t, kMaxBoxes> m_arrChecked{};
    std::array<wxRect, kMaxBoxes> m_arrBoxes{};
    bool m_bDisabled = false;

private:
    void OnPaint(wxPaintEvent& event);
};

}  // namespace plat::ui
