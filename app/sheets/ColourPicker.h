#pragma once
// The program-wide colour control: CColourPicker shows the current colour
// and opens CColourPopup, a borderless grid of the 128 panel colours. A
// picker can be bound to a colour field of the screen object its page
// edits: while the user moves over the grid the field follows the colour
// under the mouse and the view is redrawn; a cancelled popup writes the
// start colour back.
//
// The picker tells its parent through the UM_COLOUR_* events (the colour in
// GetInt, the picker's id in GetId).

#include <array>
#include <cstdint>

#include <wx/control.h>
#include <wx/event.h>
#include <wx/popupwin.h>

#include "imagelib/QvPalette.h"

using COLORREF = uint32_t;
/// The "default" colour value: the picker draws the system colour instead.
inline constexpr COLORREF kColourDefault = 0xFF000000;

wxDECLARE_EVENT(UM_COLOUR_SELCHANGE, wxCommandEvent);
wxDECLARE_EVENT(UM_COLOUR_DROPDOWN, wxCommandEvent);
wxDECLARE_EVENT(UM_COLOUR_CLOSEUP, wxCommandEvent);
wxDECLARE_EVENT(UM_COLOUR_SELENDOK, wxCommandEvent);
wxDECLARE_EVENT(UM_COLOUR_SELENDCANCEL, wxCommandEvent);
/// The message numbers (WM_USER + 1001 ...).
inline constexpr int kUmColourSelChange = 2025;
inline constexpr int kUmColourDropDown = 2026;
inline constexpr int kUmColourCloseUp = 2027;
inline constexpr int kUmColourSelEndOk = 2028;
inline constexpr int kUmColourSelEndCancel = 2029;

/// A screen object whose colour fields pickers write. The object classes
/// implement it; slot names the field.
class CColourBindTarget {
public:
    virtual ~CColourBindTarget() = default;
    virtual void SetBoundColour(int colourSlot, COLORREF colour) = 0;
};

/// Whether a slot names a colour field for the binding kind: slots 1 to 6
/// depend on the kind, slots from 7 up on nothing, and the slots of the
/// table that name no field never do.
[[nodiscard]] bool IsColourSlotWritable(int colourSlot, int bindKind);

class CColourPicker;

class CColourPopup : public wxPopupWindow {
public:
    static constexpr int kCellCount = 128;
    static constexpr int kColumns = 16;
    static constexpr int kRows = (kCellCount + kColumns - 1) / kColumns;

    /// Opens at the point (screen coordinates) for the owner's start colour.
    CColourPopup(CColourPicker* owner, const wxPoint& topLeft, COLORREF startColour);
    ~CColourPopup() override;
    /// Shown, the popup takes the input from the modal dialog it opens over.
    bool Show(bool show = true) override;

    /// The table index of the colour, -1 when it is not a panel colour.
    [[nodiscard]] static int FindCell(COLORREF colour);
    [[nodiscard]] static COLORREF GetCellColour(int cell);
    /// The hot cell after a key (WXK_DOWN, WXK_UP, WXK_RIGHT, WXK_LEFT); -1
    /// for other keys.
    [[nodiscard]] static int NextCell(int hotCell, int keyCode);
    /// The 128 colours as a logical palette (version 0x300, flags 0).
    static void CreatePanelPalette(QvLogPalette& palette);

    void MoveHot(int cell);
    /// Ends the popup with the current colour, or with the start colour
    /// when cancelled; the picker hears it.
    void EndSelection(bool cancelled);
    /// A key as the popup handles it; false for keys it leaves alone.
    bool HandleKey(int keyCode);

    [[nodiscard]] int GetHotCell() const { return m_nHotCell; }
    [[nodiscard]] int GetStartCell() const { return m_nStartCell; }
    [[nodiscard]] COLORREF GetCurrentColour() const { return m_crCurrent; }
    [[nodiscard]] int GetCellSize() const { return m_nCellSize; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnActivateApp(wxActivateEvent& event);
    [[nodiscard]] wxRect CellRect(int cell) const;

    CColourPicker* m_pOwner;
    int m_nCellSize;
    int m_nMargin;
    int m_nHotCell = -1;
    int m_nStartCell;
    COLORREF m_crStart;
    COLORREF m_crCurrent;
    bool m_bEnded = false;
};

class CColourPicker : public wxControl {
public:
    CColourPicker() = default;
    CColourPicker(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    bool Create(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    [[nodiscard]] COLORREF GetColour() const { return m_nMode == 1 ? m_crText : m_crBack; }
    void SetColour(COLORREF colour);
    void SetBkColour(COLORREF colour);
    void SetTextColour(COLORREF colour);

    /// Binds the picker to a colour field of the object shown in the view.
    void Bind(int colourSlot, int bindKind, wxWindow* view, CColourBindTarget* target);
    /// Opens the popup below the picker.
    void OnClicked();
    void OnSelChange(COLORREF colour);
    void OnSelEndOK(COLORREF colour);
    void OnSelEndCancel(COLORREF startColour);
    [[nodiscard]] CColourPopup* GetPopup() const { return m_pPopup; }
    using wxControl::Bind;

    // Binding.
    int m_nColourSlot = -1;
    int m_nBindKind = -1;
    wxWindow* m_pBindView = nullptr;
    CColourBindTarget* m_pBindTarget = nullptr;

    bool m_bPopupOpen = false;
    bool m_bLiveTrack = false;
    COLORREF m_crBack;
    COLORREF m_crText;
    int m_nMode = 2;
    wxRect m_rcArrow;

protected:
    wxSize DoGetBestClientSize() const override;

private:
    void LayoutArrow();
    void OnPaint(wxPaintEvent& event);
    void SendToParent(const wxEventType& type, COLORREF colour);
    void WriteBack();

    CColourPopup* m_pPopup = nullptr;
};

/// Data exchange of a picker by control id: saving reads GetColour into the
/// value, loading sets the control's colour.
void DDX_ColourPicker(wxWindow& parent, bool saving, int id, COLORREF& value);
