#pragma once
// Resizable dialogs and property sheets. CDialogResizer remembers every
// child control's rectangle with anchor flags per axis and lays all of them
// out in one pass when the dialog's size changes; CResizableSheet is a
// property sheet whose frame can be resized; CGrippie is the 11 x 11 size
// grip in the bottom-right corner of both.

#include <cstdint>
#include <vector>

#include <wx/dialog.h>
#include <wx/propdlg.h>

namespace plat::ui {

/// Anchor flags, one set per axis.
enum : uint32_t {
    kAnchorKeepSize = 1,  ///< keep the control's size on this axis
    kAnchorKeepNear = 2,  ///< keep the near edge (left or top) where it was
    kAnchorMoveFar = 4,   ///< move the far edge (right or bottom) with the dialog's
};
inline constexpr uint32_t kAnchorFixed = kAnchorKeepSize | kAnchorKeepNear;     // 3
inline constexpr uint32_t kAnchorStretch = kAnchorKeepNear | kAnchorMoveFar;    // 6
inline constexpr uint32_t kAnchorMove = kAnchorKeepSize | kAnchorMoveFar;       // 5

/// The new near and far edge of a control on one axis (0 scales it).
struct CAnchorSpan {
    int nearEdge;
    int farEdge;
};
[[nodiscard]] CAnchorSpan ResizeAnchoredSpan(int nearEdge, int farEdge, uint32_t flags, int delta, double ratio);

class CGrippie : public wxWindow {
public:
    static constexpr int kSize = 11;

    /// A visible 11 x 11 grip at the owner's bottom-right corner; dragging
    /// it resizes the owner's top-level window.
    bool Create(wxWindow* owner);
    void Reposition();

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    wxWindow* m_pOwner = nullptr;
    wxPoint m_ptDragStart;
    wxSize m_sizeAtDragStart;
};

class CDialogResizer {
public:
    struct Control {
        wxRect rect;  ///< as recorded, in the dialog's client coordinates
        wxWindow* window = nullptr;
        uint32_t horizontal = kAnchorFixed;
        uint32_t vertical = kAnchorFixed;
    };

    CDialogResizer() = default;
    CDialogResizer(const CDialogResizer&) = delete;
    CDialogResizer& operator=(const CDialogResizer&) = delete;

    /// Records the dialog and its controls (flags 3 and 3). A top-level
    /// dialog that is no property page becomes resizable and gets the grip;
    /// every later size change of the dialog lays the controls out.
    void Attach(wxWindow* dialog);
    bool SetAnchor(wxWindow* control, uint32_t horizontal, uint32_t vertical);
    bool SetAnchorById(int id, uint32_t horizontal, uint32_t vertical);
    void SetAllAnchors(uint32_t horizontal, uint32_t vertical);
    /// The region control and every control overlapping it (or wholly inside).
    bool SetAnchorsInRegion(wxWindow* region, uint32_t horizontal, uint32_t vertical, bool wholly);
    bool SetAnchorsInRegionById(int regionId, uint32_t horizontal, uint32_t vertical, bool wholly);
    /// Lays the controls out for the dialog's current size.
    void Resize();
    /// The smallest size: the size at attachment.
    void GetMinMaxInfo(wxSize& minTrackSize) const;
    /// Restores a saved window rectangle when it fits the screen and is
    /// larger than the dialog's first size.
    void MoveDialog(int left, int top, int right, int bottom);

    [[nodiscard]] const std::vector<Control>& Controls() const { return m_arrControls; }
    [[nodiscard]] CGrippie* Grip() const { return m_pGrip; }

private:
    Control* Find(wxWindow* control);

    std::vector<Control> m_arrControls;
    wxWindow* m_pDialog = nullptr;
    wxRect m_rectInitial;
    CGrippie* m_pGrip = nullptr;  // a child of the dialog
};

/// A property sheet whose frame can be resized: the book and its pages
/// grow with it, the buttons follow its bottom-right corner.
class CResizableSheet : public wxPropertySheetDialog {
public:
    CResizableSheet() = default;
    bool Create(wxWindow* parent, const wxString& caption);

    /// After the pages and buttons exist: the size now is the smallest.
    virtual bool OnInitDialog();
    int DoModal();

    [[nodiscard]] wxSize GetMinimumSize() const { return m_sizeMinimum; }

private:
    void OnSize(wxSizeEvent& event);

    CGrippie* m_pGrip = nullptr;
    bool m_bNotInitialised = true;
    wxSize m_sizeMinimum;
};

}  // namespace plat::ui
