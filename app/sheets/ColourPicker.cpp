/*
 * Provides the colour control used across the sheets and the grid popup it opens over the panel
 * colour table. CColourPicker paints its colour and, when clicked or on Space or Return, creates a
 * CColourPopup below itself and hands it mouse capture. As the mouse or the arrow keys move over
 * the grid, the popup reports each new hot cell through OnSelChange. On accept or cancel it ends
 * with one call to OnSelEndOK or OnSelEndCancel. The picker forwards each step to its parent as a
 * UM_COLOUR_* command event and, when bound, writes its colour into the bound target. COLORREF
 * values hold red in the low byte, then green, then blue.
 */
#include "app/sheets/ColourPicker.h"

#include <algorithm>
#include <initializer_list>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "imagelib/QvMetaUtility.h"
#include "platform/ui/IdDialog.h"

wxDEFINE_EVENT(UM_COLOUR_SELCHANGE, wxCommandEvent);
wxDEFINE_EVENT(UM_COLOUR_DROPDOWN, wxCommandEvent);
wxDEFINE_EVENT(UM_COLOUR_CLOSEUP, wxCommandEvent);
wxDEFINE_EVENT(UM_COLOUR_SELENDOK, wxCommandEvent);
wxDEFINE_EVENT(UM_COLOUR_SELENDCANCEL, wxCommandEvent);

namespace {

// Unpacks a COLORREF byte by byte, low byte first, so 0x00FF8040 becomes red 0x40, green 0x80,
// blue 0xFF. The top byte is ignored, so kColourDefault converts to black; painting code tests for
// kColourDefault before converting.
wxColour PickerWx(COLORREF colour)
{
    return wxColour(static_cast<unsigned char>(colour & 0xFF), static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}

// Inverse of PickerWx; alpha is dropped and the top byte is always zero, so a system colour read
// this way never equals kColourDefault.
COLORREF PickerColorRef(const wxColour& colour)
{
    return static_cast<COLORREF>(colour.Red()) | (static_cast<COLORREF>(colour.Green()) << 8) |
           (static_cast<COLORREF>(colour.Blue()) << 16);
}

// Both bounds inclusive: PickerSlotIn(10, 7, 10) is true.
bool PickerSlotIn(int slot, int first, int last) { return slot >= first && slot <= last; }

}  // namespace

bool IsColourSlotWritable(int colourSlot, int bindKind)
{
    // Slot 0, negative slots and slots above 206 are never writable, whatever the kind.
    if (colourSlot < 1 || colourSlot > 206)
        return false;
    if (colourSlot <= 2) {
        // The binding kinds whose objects carry a label.
        static constexpr std::initializer_list<int> labelKinds{3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 15, 16,
                                                               17, 18, 19, 20, 21, 22, 23, 24, 27, 28, 29, 30, 31,
                                                               32, 37, 38, 40, 41, 42, 43, 47, 48, 49, 50, 51, 52,
                                                               53, 54, 55, 56, 57, 58};
        // Linear search of the fixed list; a kind outside it, such as 14 or 25, makes slots 1 and
        // 2 read-only.
        return std::find(labelKinds.begin(), labelKinds.end(), bindKind) != labelKinds.end();
    }
    // Slots 3 to 6 accept only kinds 3, 4 and 5.
    if (colourSlot <= 6)
        return bindKind >= 3 && bindKind <= 5;
    // From slot 7 up the kind plays no part: slot 11 is writable, while slot 140 falls in 138–157
    // and is not.
    return !(PickerSlotIn(colourSlot, 7, 10) || PickerSlotIn(colourSlot, 76, 78) ||
             PickerSlotIn(colourSlot, 112, 116) || PickerSlotIn(colourSlot, 138, 157) ||
             PickerSlotIn(colourSlot, 162, 182) || colourSlot == 190);
}

// ---- popup ------------------------------------------------------------------------------

int CColourPopup::FindCell(COLORREF colour)
{
    // Returns the first matching table entry, so a colour listed twice maps to its lower index;
    // colours not in the table give -1, and then no start cell is drawn.
    for (int i = 0; i < kCellCount; ++i)
        if (CQvMetaUtility::m_crColours[i].crColour == colour)
            return i;
    return -1;
}

COLORREF CColourPopup::GetCellColour(int cell)
{
    // Out-of-range cells, including -1, read as 0, which paints black.
    return cell >= 0 && cell < kCellCount ? CQvMetaUtility::m_crColours[cell].crColour : 0;
}

int CColourPopup::NextCell(int hotCell, int keyCode)
{
    // Moves wrap around the 128 cells in a 16-column grid; any other key returns -1 so HandleKey
    // can let the event pass on.
    switch (keyCode) {
    case WXK_DOWN:
        if (hotCell < 0)
            return 0;
        // With no hot cell Down starts at 0; from the bottom row it wraps to 0, e.g. 120 + 16 =
        // 136 is past the end, so 0.
        return hotCell + kColumns < kCellCount ? hotCell + kColumns : 0;
    case WXK_UP:
        // Any cell in the top row, and -1 for no hot cell, goes to the last cell, 127; otherwise
        // one row up, e.g. 37 becomes 21.
        if (hotCell < kColumns)
            return kCellCount - 1;
        return hotCell - kColumns;
    case WXK_RIGHT:
        // Right from the last cell, or with no hot cell, goes to 0.
        if (hotCell < 0 || hotCell >= kCellCount - 1)
            return 0;
        return hotCell + 1;
    case WXK_LEFT:
        // Left from cell 0, or with no hot cell, goes to the last cell.
        if (hotCell <= 0)
            return kCellCount - 1;
        return hotCell - 1;
    default:
        return -1;
    }
}

void CColourPopup::CreatePanelPalette(QvLogPalette& palette)
{
    // Reset first so repeated calls do not append; entries are added in table order, so palette
    // index i is the colour of cell i.
    palette = QvLogPalette{};
    for (int i = 0; i < kCellCount; ++i) {
        const COLORREF colour = CQvMetaUtility::m_crColours[i].crColour;
        palette.Add(static_cast<uint8_t>(colour & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
                    static_cast<uint8_t>((colour >> 16) & 0xFF));
    }
}

CColourPopup::CColourPopup(CColourPicker* owner, const wxPoint& topLeft, COLORREF startColour)
    : wxPopupWindow(owner, wxBORDER_NONE), m_pOwner(owner), m_crStart(startColour), m_crCurrent(startColour)
{
    // The cell bevel width follows the system edge metric, with 2 used when the metric is missing
    // or zero.
    m_nMargin = wxSystemSettings::GetMetric(wxSYS_EDGE_X, owner);
    if (m_nMargin < 1)
        m_nMargin = 2;
    m_nCellSize = 18;
    // The swatch is the cell shrunk by margin + 1 on every side, 18 − 2·margin − 2 wide; with
    // margin 6 that is 4, so the cell grows to 2·6 + 7 = 19 and the swatch stays 5 pixels.
    if (18 - 2 * m_nMargin - 2 < 5)
        m_nCellSize = 2 * m_nMargin + 7;
    m_nStartCell = FindCell(startColour);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    // Kept on the screen: moved left or right into it, and above the picker
    // when it would pass the bottom.
    const wxSize size(kColumns * m_nCellSize + 2 * m_nMargin, kRows * m_nCellSize + 2 * m_nMargin);
    wxPoint position = topLeft;
    // GetFromWindow returns a negative value when the owner is on no known display; the first
    // display is used then.
    const wxRect screen = wxDisplay(wxDisplay::GetFromWindow(owner) >= 0 ? wxDisplay::GetFromWindow(owner) : 0u)
                              .GetGeometry();
    // Shifts left by the overflow, so a 292-wide popup at x 1800 on a display whose right edge is
    // 1919 moves to 1627.
    if (position.x + size.x > screen.GetRight())
        position.x -= position.x + size.x - screen.GetRight();
    if (position.x < 0)
        position.x = 0;
    // Placed so its bottom meets the picker's top edge, i.e. above the picker instead of below it.
    if (position.y + size.y > screen.GetBottom())
        position.y = owner->GetScreenRect().GetTop() - size.y;
    SetSize(wxRect(position, size));

    wxPopupWindow::Bind(wxEVT_PAINT, &CColourPopup::OnPaint, this);
    wxPopupWindow::Bind(wxEVT_MOTION, &CColourPopup::OnMouseMove, this);
    wxPopupWindow::Bind(wxEVT_LEFT_UP, &CColourPopup::OnLeftUp, this);
    wxPopupWindow::Bind(wxEVT_KEY_DOWN, &CColourPopup::OnKeyDown, this);
    wxPopupWindow::Bind(wxEVT_MOUSE_CAPTURE_LOST, &CColourPopup::OnCaptureLost, this);
    // Another application taking over ends the popup as cancelled.
    if (wxTheApp != nullptr)
        wxTheApp->Bind(wxEVT_ACTIVATE_APP, &CColourPopup::OnActivateApp, this);
    // Losing focus only drops the capture; Skip keeps the default focus handling.
    wxPopupWindow::Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        if (HasCapture())
            ReleaseMouse();
    });
}

wxRect CColourPopup::CellRect(int cell) const
{
    // Row-major layout: with margin 2 and cell 18, cell 17 (row 1, column 1) starts at (20, 20).
    return wxRect(m_nMargin + (cell % kColumns) * m_nCellSize, m_nMargin + (cell / kColumns) * m_nCellSize,
                  m_nCellSize, m_nCellSize);
}

void CColourPopup::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    for (int cell = 0; cell < kCellCount; ++cell) {
        const wxRect rect = CellRect(cell);
        const bool hot = cell == m_nHotCell;
        const bool start = cell == m_nStartCell;
        dc.SetPen(*wxTRANSPARENT_PEN);
        // The start cell gets a highlight-coloured background unless the hot cell is on it, when
        // it is drawn raised like any hot cell.
        dc.SetBrush(wxBrush(start && !hot ? highlight : face));
        dc.DrawRectangle(rect);
        if (hot || start) {
            // Raised for the hot cell, sunken for the start cell.
            dc.SetPen(wxPen(hot ? highlight : shadow));
            dc.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetLeft(), rect.GetTop());
            dc.DrawLine(rect.GetLeft(), rect.GetTop(), rect.GetRight(), rect.GetTop());
            dc.SetPen(wxPen(hot ? shadow : highlight));
            dc.DrawLine(rect.GetRight(), rect.GetTop(), rect.GetRight(), rect.GetBottom());
            dc.DrawLine(rect.GetLeft(), rect.GetBottom(), rect.GetRight() + 1, rect.GetBottom());
        }
        wxRect swatch = rect;
        // Deflate on every side by margin + 1 leaves the bevel and a gap visible around the colour
        // swatch.
        swatch.Deflate(m_nMargin + 1);
        dc.SetPen(wxPen(shadow));
        dc.SetBrush(wxBrush(PickerWx(GetCellColour(cell))));
        dc.DrawRectangle(swatch);
    }
    dc.SetPen(wxPen(shadow));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // A shadow-coloured frame around the whole client area, drawn last so it sits over the cells'
    // edges.
    dc.DrawRectangle(wxRect(GetClientSize()));
}

void CColourPopup::MoveHot(int cell)
{
    // Out-of-range cells and the current hot cell change nothing and send no notification.
    if (cell < 0 || cell >= kCellCount || cell == m_nHotCell)
        return;
    const int previous = m_nHotCell;
    m_nHotCell = cell;
    // Only the old and new cells are repainted; -1 means there was no hot cell yet.
    if (previous >= 0)
        RefreshRect(CellRect(previous));
    RefreshRect(CellRect(cell));
    m_crCurrent = GetCellColour(cell);
    // Each change of hot cell notifies the picker, which passes it to the parent as
    // UM_COLOUR_SELCHANGE.
    m_pOwner->OnSelChange(m_crCurrent);
}

void CColourPopup::OnMouseMove(wxMouseEvent& event)
{
    // With margin 2 and cell 18, a mouse at (40, 21) becomes (38, 19): column 2, row 1, cell 18.
    // Points in the left or top margin are ignored.
    const wxPoint point = event.GetPosition() - wxPoint(m_nMargin, m_nMargin);
    if (point.x < 0 || point.y < 0)
        return;
    const int column = point.x / m_nCellSize;
    const int row = point.y / m_nCellSize;
    if (column >= kColumns || row >= kRows)
        return;
    const int cell = row * kColumns + column;
    // With 8 full rows of 16 every in-grid cell is below 128; the check guards other row and
    // column counts.
    if (cell < kCellCount && cell != m_nHotCell)
        MoveHot(cell);
}

void CColourPopup::OnLeftUp(wxMouseEvent& event)
{
    // Because the mouse is captured, a release anywhere arrives here; outside the client area it
    // cancels, inside it accepts the current colour, which is still the start colour if no cell
    // was ever hot.
    EndSelection(!wxRect(GetClientSize()).Contains(event.GetPosition()));
}

bool CColourPopup::HandleKey(int keyCode)
{
    if (keyCode == WXK_RETURN || keyCode == WXK_NUMPAD_ENTER || keyCode == WXK_SPACE) {
        EndSelection(false);
        return true;
    }
    if (keyCode == WXK_ESCAPE) {
        // Set before EndSelection, though EndSelection(true) also restores it.
        m_crCurrent = m_crStart;
        EndSelection(true);
        return true;
    }
    const int next = NextCell(m_nHotCell, keyCode);
    if (next < 0)
        return false;
    MoveHot(next);
    return true;
}

void CColourPopup::OnKeyDown(wxKeyEvent& event)
{
    if (!HandleKey(event.GetKeyCode()))
        event.Skip();
}

void CColourPopup::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    EndSelection(true);
}

bool CColourPopup::Show(bool show)
{
    // The grab follows the visibility, so hiding releases it; the destructor releases it again in
    // case the popup is destroyed while shown.
    const bool changed = wxPopupWindow::Show(show);
    // Over a modal sheet the popup would see no click, however the mouse is
    // captured, and would hold the whole program.
    plat::ui::SetPopupInputGrab(*this, show);
    return changed;
}

CColourPopup::~CColourPopup()
{
    plat::ui::SetPopupInputGrab(*this, false);
    if (wxTheApp != nullptr)
        wxTheApp->Unbind(wxEVT_ACTIVATE_APP, &CColourPopup::OnActivateApp, this);
}

void CColourPopup::OnActivateApp(wxActivateEvent& event)
{
    event.Skip();
    // Only deactivation ends the popup; activation events just pass on.
    if (!event.GetActive())
        EndSelection(true);
}

void CColourPopup::EndSelection(bool cancelled)
{
    // Capture loss, focus loss, app deactivation, keys and clicks can all end the popup; only the
    // first call takes effect, so the owner hears exactly one end notification.
    if (m_bEnded)
        return;
    m_bEnded = true;
    if (HasCapture())
        ReleaseMouse();
    if (cancelled)
        m_crCurrent = m_crStart;
    // The popup is gone after Destroy: only copies are used from here.
    CColourPicker* owner = m_pOwner;
    const COLORREF colour = m_crCurrent;
    const COLORREF start = m_crStart;
    // Hide releases the input grab through the overridden Show before the window is destroyed.
    Hide();
    Destroy();
    // The owner is told last, after this window is destroyed, so its handlers may clear their
    // popup pointer and open a new one.
    if (cancelled)
        owner->OnSelEndCancel(start);
    else
        owner->OnSelEndOK(colour);
}

// ---- picker -----------------------------------------------------------------------------

CColourPicker::CColourPicker(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
{
    Create(parent, id, pos, size);
}

bool CColourPicker::Create(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
{
    // Both colours start as the current system button colours, not as kColourDefault.
    m_crBack = PickerColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    m_crText = PickerColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    // wxWANTS_CHARS lets Return and Space reach the key handler instead of being taken for dialog
    // navigation.
    if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS))
        return false;
    // OnPaint fills every pixel, so the background is not erased first, which avoids flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    LayoutArrow();
    wxControl::Bind(wxEVT_PAINT, &CColourPicker::OnPaint, this);
    wxControl::Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { OnClicked(); });
    wxControl::Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_SPACE || event.GetKeyCode() == WXK_RETURN)
            OnClicked();
        else
            event.Skip();
    });
    // The arrow rectangle depends on the client size, so it is recomputed on each resize.
    wxControl::Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        LayoutArrow();
        Refresh();
        event.Skip();
    });
    return true;
}

wxSize CColourPicker::DoGetBestClientSize() const
{
    // Default client size when none is given; LayoutArrow may still enlarge it.
    return wxSize(60, 22);
}

void CColourPicker::LayoutArrow()
{
    // With edges of 2 and scroll thumbs of 17 the arrow is 17 wide, so the control is at least 38
    // by 21; a 60 by 22 client keeps its size and gets the arrow at (41, 2)–(57, 19).
    const int edgeX = std::max(1, wxSystemSettings::GetMetric(wxSYS_EDGE_X, this));
    const int edgeY = std::max(1, wxSystemSettings::GetMetric(wxSYS_EDGE_Y, this));
    const int arrow = std::max({wxSystemSettings::GetMetric(wxSYS_HTHUMB_X, this), 5 * edgeX,
                                wxSystemSettings::GetMetric(wxSYS_VTHUMB_Y, this), 5 * edgeY});
    const wxSize client = GetClientSize();
    const int width = std::max(2 * (arrow + edgeX), client.x);
    const int height = std::max(arrow + 2 * edgeY, client.y);
    // Enlarging also sets the minimum size so a sizer will not shrink the control below the arrow
    // again.
    if (width != client.x || height != client.y) {
        SetMinClientSize(wxSize(width, height));
        SetClientSize(width, height);
    }
    m_rcArrow = wxRect(wxPoint(width - arrow - edgeX, edgeY), wxPoint(width - edgeX - 1, height - edgeY - 1));
}

void CColourPicker::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    wxRect client(GetClientSize());
    wxRendererNative& renderer = wxRendererNative::Get();
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawRectangle(client);
    // The drop button is drawn pressed while a popup is open and greyed when the control is
    // disabled.
    renderer.DrawComboBoxDropButton(this, dc, m_rcArrow,
                                    (m_bPopupOpen ? int{wxCONTROL_PRESSED} : 0) | (IsEnabled() ? 0 : int{wxCONTROL_DISABLED}));
    // The colour face is inset by 2 and stops short of the arrow by the arrow's width.
    wxRect face = client.Deflate(2);
    face.width -= m_rcArrow.width;
    // Disabled controls and the kColourDefault value show the system button face instead of a
    // stored colour.
    const bool useFace = !IsEnabled() || m_crBack == kColourDefault;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(useFace ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE) : PickerWx(m_crBack)));
    dc.DrawRectangle(face);
    const wxString label = GetLabel();
    if (!label.empty()) {
        dc.SetFont(GetFont());
        // Text colour: grey when disabled, black for kColourDefault, otherwise the stored text
        // colour.
        dc.SetTextForeground(!IsEnabled() ? wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)
                                          : (m_crText == kColourDefault ? *wxBLACK : PickerWx(m_crText)));
        dc.DrawLabel(label, face, wxALIGN_CENTER);
    }
    if (HasFocus())
        renderer.DrawFocusRect(this, dc, face.Deflate(1));
}

void CColourPicker::SetColour(COLORREF colour)
{
    // Mode 1 edits the text colour, every other mode the background colour; GetColour reads the
    // same way.
    if (m_nMode == 1)
        SetTextColour(colour);
    else
        SetBkColour(colour);
}

void CColourPicker::SetBkColour(COLORREF colour)
{
    m_crBack = colour;
    Refresh();
}

void CColourPicker::SetTextColour(COLORREF colour)
{
    m_crText = colour;
    Refresh();
}

void CColourPicker::Bind(int colourSlot, int bindKind, wxWindow* view, CColourBindTarget* target)
{
    // Only stores the binding; nothing is written until a selection change or a cancel.
    m_nColourSlot = colourSlot;
    m_nBindKind = bindKind;
    m_pBindView = view;
    m_pBindTarget = target;
}

void CColourPicker::SendToParent(const wxEventType& type, COLORREF colour)
{
    // The colour travels in the event's int, and ProcessEvent delivers it to the parent
    // synchronously.
    wxCommandEvent event(type, GetId());
    event.SetInt(static_cast<int>(colour));
    event.SetEventObject(this);
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->ProcessEvent(event);
}

void CColourPicker::OnClicked()
{
    // A second click while the popup is open does nothing; the pointer is cleared by the end
    // callbacks.
    if (m_pPopup != nullptr)
        return;
    m_bPopupOpen = true;
    Refresh();
    // Opens at the picker's bottom-left corner in screen coordinates, starting from the colour the
    // mode selects.
    m_pPopup = new CColourPopup(this, ClientToScreen(wxPoint(0, GetClientSize().y)), GetColour());
    m_pPopup->Show();
    m_pPopup->SetFocus();
    // Capture routes clicks outside the popup to its OnLeftUp, which treats them as a cancel.
    if (!m_pPopup->HasCapture())
        m_pPopup->CaptureMouse();
    // Sent after the popup is shown and has the capture, carrying the colour at opening.
    SendToParent(UM_COLOUR_DROPDOWN, GetColour());
}

void CColourPicker::WriteBack()
{
    // Unbound pickers and slots that IsColourSlotWritable rejects for the kind skip the write.
    if (m_pBindTarget == nullptr || !IsColourSlotWritable(m_nColourSlot, m_nBindKind))
        return;
    // Writes GetColour(), not the hovered colour, so the field follows the grid only when live
    // tracking has already set the picker's colour.
    m_pBindTarget->SetBoundColour(m_nColourSlot, GetColour());
    if (m_pBindView != nullptr)
        m_pBindView->Refresh(true);
}

void CColourPicker::OnSelChange(COLORREF colour)
{
    // Without live tracking the picker keeps its colour while hovering; the parent still receives
    // each hovered colour.
    if (m_bLiveTrack)
        SetColour(colour);
    SendToParent(UM_COLOUR_SELCHANGE, colour);
    WriteBack();
}

void CColourPicker::OnSelEndOK(COLORREF colour)
{
    // The popup has already destroyed itself, so only the pointer is cleared.
    m_pPopup = nullptr;
    m_bPopupOpen = false;
    SetColour(colour);
    SendToParent(UM_COLOUR_CLOSEUP, colour);
    // CLOSEUP always comes before the SELENDOK or SELENDCANCEL event.
    SendToParent(UM_COLOUR_SELENDOK, colour);
}

void CColourPicker::OnSelEndCancel(COLORREF startColour)
{
    m_pPopup = nullptr;
    m_bPopupOpen = false;
    // Restores the colour at opening and writes it to the bound field, undoing any change made
    // while hovering.
    SetColour(startColour);
    SendToParent(UM_COLOUR_CLOSEUP, startColour);
    SendToParent(UM_COLOUR_SELENDCANCEL, startColour);
    WriteBack();
}

void DDX_ColourPicker(wxWindow& parent, bool saving, int id, COLORREF& value)
{
    // Quietly does nothing if the id names no window or a window that is not a CColourPicker.
    auto* picker = dynamic_cast<CColourPicker*>(parent.FindWindow(id));
    if (picker == nullptr)
        return;
    if (saving)
        value = picker->GetColour();
    else
        picker->SetColour(value);
}
