/*
 * Draws and handles the rulers around a ladder view: corner tiles with a title, a column ruler
 * with letters, and a rung ruler with rung numbers, selection, breakpoint markers and compile
 * marks. CRulerSplitterWnd places corners, rulers and the view in a 3 by 2 grid and gives both
 * rulers the view pointer. The view calls UpdateRulers with its scroll, size and zoom, which each
 * ruler stores for drawing and for mapping mouse y back into ladder space. A click, double click
 * or context menu on the rung ruler sets m_nCurrentY, the ladder-space y that selection,
 * breakpoint and rung commands then act on, so it must be set before those commands run.
 */
#include "ladder/editor/ui/RulerSplitter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderViewRules.h"
#include "ladder/editor/ui/LadderView.h"
#include "ladder/model/CompileErrors.h"
#include "ladder/model/LadderServices.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/StringTable.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/CanvasPanel.h"
#include "platform/ui/WindowIds.h"
#include "platform/ui/WxString.h"

namespace {

plat::Color RulerBackground()
{
    // The rulers take the system scroll bar colour, so they follow the desktop theme.
    const wxColour c = wxSystemSettings::GetColour(wxSYS_COLOUR_SCROLLBAR);
    return plat::RGB(c.Red(), c.Green(), c.Blue());
}

// Turns points into pixel height at 96 pixels per inch, with the +36 rounding to the nearest
// pixel: 9 points gives -(864 + 36) / 72 = -12 and 8 points gives -(768 + 36) / 72 = -11, both
// negated.
plat::Font RulerFont(int points)
{
    plat::Font font;
    font.face = "Segoe UI";
    font.weight = plat::FW_NORMAL;
    // 96 pixels per inch.
    font.height = -(points * 96 + 36) / 72;
    return font;
}

// Walks popups recursively and appends command ids in menu order; separators add nothing.
void RulerCollectIds(const std::vector<CMenuItem>& items, std::vector<uint32_t>& ids)
{
    for (const CMenuItem& item : items) {
        if (item.IsCommand())
            ids.push_back(item.id);
        else if (item.IsPopup())
            RulerCollectIds(item.items, ids);
    }
}

// The "&Rung" popup of the ladder frame menu.
std::vector<CMenuItem> RulerRungPopup()
{
    std::vector<CMenuItem> items;
    const auto add = [&](uint32_t id) { items.push_back(CMenuItem::Command(id, LadderRungCommandText(id))); };
    add(ID_RUNG_INSERT_ABOVE);
    add(ID_RUNG_INSERT_BELOW);
    items.push_back(CMenuItem::Separator());
    // Relies on the insert-row ids being consecutive, from ID_RUNG_INSERT_1_ROW through the fixed
    // counts up to ID_RUNG_INSERT_ROWS, whose dialog asks for the count.
    for (uint32_t id = ID_RUNG_INSERT_1_ROW; id <= ID_RUNG_INSERT_ROWS; ++id)
        add(id);
    add(ID_RUNG_DELETE_ROW);
    items.push_back(CMenuItem::Separator());
    add(ID_RUNG_CUT);
    add(ID_RUNG_COPY);
    add(ID_RUNG_PASTE);
    add(ID_RUNG_DELETE);
    items.push_back(CMenuItem::Separator());
    add(ID_RUNG_INSERT_LABEL);
    add(ID_RUNG_EDIT_LABEL);
    add(ID_RUNG_CLEAR_LABEL);
    add(ID_RUNG_CLEAR_COMMENT);
    add(ID_RUNG_DELETE_LABEL);
    items.push_back(CMenuItem::Separator());
    add(ID_RUNG_SHOW_LABELS);
    return items;
}

}  // namespace

// ---- corners -----------------------------------------------------------------------------------

CRulerCornerView::CRulerCornerView(wxWindow* parent, int32_t type)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(0, 0), wxFULL_REPAINT_ON_RESIZE), m_nType(type)
{
    // The paint handler fills the whole client area itself, so no background erase is needed.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Only the type 0 corner starts with a title; the other corners stay empty until SetTitle
    // gives them one.
    if (m_nType == 0)
        m_strTitle = "PLC";
    Bind(wxEVT_PAINT, &CRulerCornerView::OnPaint, this);
}

void CRulerCornerView::SetTitle(const std::string& title)
{
    // An unchanged title skips the repaint.
    if (title == m_strTitle)
        return;
    m_strTitle = title;
    Refresh(false);
}

void CRulerCornerView::OnPaint(wxPaintEvent& /*event*/)
{
    plat::ui::PaintWindowWithCanvas(*this, [this](plat::Canvas& canvas) {
        const wxSize size = GetClientSize();
        const plat::Rect area{0, 0, size.x, size.y};
        canvas.FillSolidRect(area, RulerBackground());
        canvas.SelectFont(RulerFont(9));
        canvas.SetBkMode(plat::BkMode::Transparent);
        plat::Rect text = area;
        canvas.DrawText(m_strTitle, text, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    });
}

// ---- rulers ------------------------------------------------------------------------------------

CRulerView::CRulerView(wxWindow* parent, int32_t type, CLadderDoc& document)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(0, 0), wxFULL_REPAINT_ON_RESIZE),
      m_nType(type),
      m_document(document)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CRulerView::OnPaint, this);
    // Left down, double click and motion all go to OnMouse, which sorts them by event type and
    // ruler type.
    for (const auto t : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_MOTION})
        Bind(t, &CRulerView::OnMouse, this);
    Bind(wxEVT_CONTEXT_MENU, &CRulerView::OnContextMenu, this);
    Bind(wxEVT_MENU, &CRulerView::OnMenuCommand, this);
}

bool CRulerView::IsOnline() const
{
    const auto& isOnline = LadderModelServices().isOnline;
    // An unset isOnline service counts as offline, which leaves editing enabled.
    return isOnline && isOnline();
}

void CRulerView::UpdateAllViews()
{
    // Besides the document's views, the parent splitter is refreshed so the other ruler and the
    // corners repaint too.
    m_document.UpdateAllViews(0, nullptr);
    if (wxWindow* parent = GetParent())
        parent->Refresh(false);
}

void CRulerView::UpdateRuler(int32_t kind, int32_t scrollX, int32_t scrollY, int32_t /*mouseX*/,
                             int32_t /*mouseY*/, int32_t width, int32_t height, float zoom)
{
    m_fZoom = zoom;
    m_nWidth = width;
    m_nScrollY = scrollY;
    m_nHeight = height;
    m_nScrollX = scrollX;
    Refresh(false);
    // The mouse position is ignored; kinds 1 and 2 repaint at once through Update, and other kinds
    // wait for the next paint event.
    if (kind == 1 || kind == 2)
        Update();
}

void CRulerView::SetCurrentY(int32_t y, bool screenPoint)
{
    // A screen-space y first has the ruler's screen top subtracted to make it client-relative,
    // then LadderRulerY maps it with the stored height, scroll and zoom.
    const int32_t top = screenPoint ? ClientToScreen(wxPoint(0, 0)).y : 0;
    m_nCurrentY = LadderRulerY(m_nHeight, m_nScrollY, y - top, m_fZoom);
}

void CRulerView::DrawRuler(plat::Canvas& canvas, const plat::Size& client)
{
    canvas.ResetMapping();
    canvas.SetBkMode(plat::BkMode::Transparent);
    canvas.FillSolidRect({0, 0, client.cx, client.cy}, RulerBackground());
    if (m_nType == kColumnRuler) {
        canvas.SelectFont(RulerFont(9));
        // Each column is 40 ladder units wide: at zoom 1 the line for column 1 lies at x = 40 -
        // scrollX and its letter at 20 - scrollX, half a column to the left.
        const double unit = 40.0 * m_fZoom;
        const plat::Pen old = canvas.SelectPen({plat::PenStyle::Solid, 0, plat::RGB(0, 0, 0)});
        for (int i = 1; i <= 21; ++i) {
            const auto x = static_cast<int32_t>(i * unit - m_nScrollX);
            canvas.MoveTo(x, 0);
            canvas.LineTo(x, client.cy);
            char letter[4];
            // Codes 64 + 1 through 64 + 21 print the letters A to U.
            std::snprintf(letter, sizeof letter, "%c", 64 + i);
            canvas.TextOut(static_cast<int32_t>(i * unit - m_nScrollX - unit / 2), 0, letter);
        }
        canvas.SelectPen(old);
        return;
    }
    // The rung numbers at the rungs' tops, the selected rungs marked.
    canvas.SelectFont(RulerFont(8));
    const CLadderScreen& screen = m_document.m_screen;
    // Ladder y runs upward from the middle of the view: screen y = (halfHeight - ladderY) * zoom -
    // scrollY, so with height 800, zoom 1 and no scroll a rung top at 400 lands at y 0 and lower
    // rung bottoms land further down.
    const int32_t halfHeight = m_nHeight / 2;
    for (const auto& rung : screen.m_rungs) {
        const auto top = static_cast<int32_t>((halfHeight - rung->m_nTop) * m_fZoom) - m_nScrollY;
        const auto bottom = static_cast<int32_t>((halfHeight - rung->m_nBottom) * m_fZoom) - m_nScrollY;
        // Rungs wholly above or below the client area are skipped.
        if (bottom < 0 || top > client.cy)
            continue;
        if (rung->m_bSelected)
            canvas.FillSolidRect({0, top, client.cx, bottom}, plat::RGB(153, 180, 209));
        const plat::Pen old = canvas.SelectPen({plat::PenStyle::Solid, 0, plat::RGB(128, 128, 128)});
        canvas.MoveTo(0, bottom - 1);
        canvas.LineTo(client.cx, bottom - 1);
        canvas.SelectPen(old);
        plat::Rect text{0, top + 2, client.cx - 2, top + 20};
        canvas.DrawText(std::to_string(rung->m_nRungNumber), text, plat::DT_RIGHT | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
        // Breakpoints stand on element rows; the online manager draws only in debug mode.
        if (const auto& marker = LadderModelServices().drawBreakpointMarker) {
            const int32_t elementTop = rung->GetElementAreaTop();
            // Element rows are 40 units tall and counted from 1 downward from the element area's
            // top while their bottom edge stays at or above the rung bottom: with an element top
            // of 400 and a bottom of 280 the rows are 1 to 3, since row 4 would end at 240.
            for (int32_t row = 1; elementTop - 40 * row >= rung->m_nBottom; ++row) {
                const auto rowTop =
                    static_cast<int32_t>((halfHeight - (elementTop - 40 * (row - 1))) * m_fZoom) - m_nScrollY;
                marker(canvas, rowTop, screen.m_nScreenNumber, rung->m_nRungNumber, row);
            }
        }
    }
    // Rows the last compile found at fault: an error mark, or the row number in red for warnings.
    for (const CLadderRowMark& marked : LadderRowMarks(screen)) {
        // Each mark is one 40-unit row high, placed with the same ladder-to-screen mapping as the
        // rungs and skipped when wholly off screen.
        const auto top = static_cast<int32_t>((halfHeight - marked.top) * m_fZoom) - m_nScrollY;
        const auto height = static_cast<int32_t>(40 * m_fZoom);
        if (top + height < 0 || top > client.cy)
            continue;
        const int32_t middle = top + height / 2;
        if (marked.mark == ROW_MARK_ERROR) {
            // The radius is a quarter of the row height held between 4 and 7: at zoom 1 the row is
            // 40 pixels, so 10 is clamped to 7, while at zoom 0.5 it is 20 / 4 = 5.
            const int32_t radius = std::max(4, std::min(7, height / 4));
            const plat::Pen oldPen = canvas.SelectPen({plat::PenStyle::Solid, 0, plat::RGB(192, 0, 0)});
            const plat::Brush oldBrush = canvas.SelectBrush(plat::Brush::SolidColor(plat::RGB(220, 0, 0)));
            canvas.Ellipse(4, middle - radius, 4 + 2 * radius, middle + radius);
            canvas.SelectBrush(oldBrush);
            // The old pen this returns is not kept, because oldPen, saved before the ellipse, is
            // put back after the cross is drawn.
            canvas.SelectPen({plat::PenStyle::Solid, 2, plat::RGB(255, 255, 255)});
            // The white cross spans half the radius each way from the centre, 3 pixels for a
            // radius of 7.
            const int32_t arm = radius / 2;
            canvas.MoveTo(4 + radius - arm, middle - arm);
            canvas.LineTo(4 + radius + arm, middle + arm);
            canvas.MoveTo(4 + radius + arm, middle - arm);
            canvas.LineTo(4 + radius - arm, middle + arm);
            canvas.SelectPen(oldPen);
        } else {
            plat::Font font = RulerFont(8);
            font.weight = 500;
            font.underline = true;
            const plat::Font oldFont = canvas.SelectFont(font);
            const plat::Color oldColour = canvas.SetTextColor(plat::RGB(255, 0, 0));
            plat::Rect text{2, middle - 8, client.cx - 2, middle + 8};
            canvas.DrawText(std::to_string(marked.row), text, plat::DT_LEFT | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
            canvas.SetTextColor(oldColour);
            canvas.SelectFont(oldFont);
        }
    }
}

void CRulerView::OnPaint(wxPaintEvent& /*event*/)
{
    plat::ui::PaintWindowWithCanvas(*this, [this](plat::Canvas& canvas) {
        const wxSize size = GetClientSize();
        DrawRuler(canvas, {size.x, size.y});
    });
}

bool CRulerView::IsRungCommandEnabled(uint32_t id, bool contextFlag) const
{
    // The enabled state depends on m_nCurrentY, so callers set it first, as BuildContextMenu does.
    return ::IsRungCommandEnabled(id, contextFlag,
                                  LadderRungCommandState(m_document.m_screen, m_nCurrentY, IsOnline()));
}

void CRulerView::AppendRungMenu(std::vector<CMenuItem>& popup, bool contextFlag) const
{
    // Disabled commands are removed by id from a fresh copy of the popup, so the list is built
    // again on every call.
    std::vector<CMenuItem> rung = RulerRungPopup();
    std::vector<uint32_t> ids;
    RulerCollectIds(rung, ids);
    for (const uint32_t id : ids)
        if (!IsRungCommandEnabled(id, contextFlag))
            RemoveMenuCommand(rung, id);
    // The separator only goes between existing items and the rung items when both are non-empty.
    if (!popup.empty() && !rung.empty())
        popup.push_back(CMenuItem::Separator());
    for (CMenuItem& item : rung)
        popup.push_back(std::move(item));
    // Removing commands can leave separators next to each other or empty popups, so the whole list
    // goes through the program loader's pass over empty popups and separators and is then moved
    // back.
    CMenuDef tidy{std::move(popup)};
    GetProgramLoader().Remove_EmptyPopUpMenus_ContinuousSeperators(tidy);
    popup = std::move(tidy.items);
}

// Returns false only for an id it does not know; every handled id returns true, even when nothing
// changed.
bool CRulerView::OnRungCommand(uint32_t id)
{
    CLadderScreen& screen = m_document.m_screen;
    const int32_t y = m_nCurrentY;
    bool changed = false;
    bool refreshTarget = true;
    switch (id) {
    // The second argument chooses between inserting above and below the rung at y.
    case ID_RUNG_INSERT_ABOVE: changed = screen.InsertRung(y, true, false) != nullptr; break;
    case ID_RUNG_INSERT_BELOW: changed = screen.InsertRung(y, false, false) != nullptr; break;
    case ID_RUNG_INSERT_1_ROW:
    case 33161:
    case 33162:
    case 33163:
    case ID_RUNG_INSERT_5_ROWS:
        if (m_pView != nullptr)
            changed = m_pView->InsertRowsWithUndo(y, static_cast<int32_t>(id - ID_RUNG_INSERT_1_ROW + 1));
        break;
    case ID_RUNG_INSERT_ROWS: {
        const auto& dialog = LadderViewDialogs().enterNumber;
        std::string text;
        // Without a view, without the number dialog or when the dialog is cancelled, nothing
        // happens.
        if (m_pView == nullptr || !dialog || !dialog("Enter Number of Rows", text))
            break;
        const CRung* rung = screen.RungAtY(y, y);
        const long count = std::strtol(text.c_str(), nullptr, 10);
        // The room is the maximum less the rows the rung already has, so a rung with 3 rows takes
        // up to kLadderMaxRungRows - 3 more; with no rung at y the room is 0 and any count is
        // refused.
        const long room = rung != nullptr ? kLadderMaxRungRows - static_cast<long>(rung->m_rows.size()) : 0;
        // Text that is not a number reads as 0 and so also gets the error box.
        if (count < 1 || count > room) {
            theApp().AppMessageBox(FormatString("There can be maximum %d rows in a rung.", kLadderMaxRungRows),
                                   plat::MB_ICONERROR);
            break;
        }
        changed = m_pView->InsertRowsWithUndo(y, static_cast<int32_t>(count));
        break;
    }
    case ID_RUNG_DELETE_ROW: changed = m_pView != nullptr && m_pView->DeleteRowsWithUndo(y, 1) > 0; break;
    case ID_RUNG_INSERT_LABEL:
    case ID_RUNG_EDIT_LABEL:
        screen.EditRungLabelCommentAt(y);
        // Editing and clearing labels and comments are always treated as changes.
        changed = true;
        break;
    case ID_RUNG_DELETE_LABEL: changed = screen.RemoveRungComment(y); break;
    case ID_RUNG_CLEAR_LABEL:
        screen.DeleteRungLabelAt(y);
        changed = true;
        break;
    case ID_RUNG_CLEAR_COMMENT:
        screen.DeleteRungCommentAt(y);
        changed = true;
        break;
    case ID_RUNG_SHOW_LABELS: changed = screen.ShowLabelsAndComments(!screen.m_bLabelsShown); break;
    case ID_RUNG_CUT: changed = screen.CutSelectedRungs(); break;
    case ID_RUNG_COPY:
        screen.CopySelectedRungs();
        changed = true;
        // Copying changes nothing on screen, so the views repaint but the view's target is not
        // refreshed.
        refreshTarget = false;
        break;
    case ID_RUNG_PASTE: changed = screen.PasteRungs(); break;
    case ID_RUNG_DELETE: changed = screen.DeleteSelectedRungs(); break;
    default: theApp().AppMessageBox("Invalid Command", plat::MB_ICONERROR); return false;
    }
    // The view's target is refreshed before the repaint, so the repaint already shows the updated
    // target.
    if (changed) {
        if (refreshTarget && m_pView != nullptr)
            m_pView->RefreshTarget();
        UpdateAllViews();
    }
    return true;
}

namespace {

// Menu ids in this inclusive range are passed on to the online manager; the first one is also what
// a double click on the rung ruler sends.
constexpr uint32_t kRulerBreakpointFirst = 3024;
constexpr uint32_t kRulerBreakpointLast = 3045;

}  // namespace

void CRulerView::OnLButtonDownAt(plat::Point client, bool ctrl, bool shift)
{
    // Rung selection by click works only offline.
    if (IsOnline())
        return;
    CLadderScreen& screen = m_document.m_screen;
    // A plain click starts a fresh selection; Ctrl or Shift adds to the existing one, and Shift is
    // also passed on to SelectRungAt.
    if (!ctrl && !shift)
        screen.ClearRungSelection();
    SetCurrentY(client.y, false);
    screen.SelectRungAt(m_nCurrentY, false, shift, false);
    // Element selection in the view is cleared so that only rungs stay selected.
    if (m_pView != nullptr)
        m_pView->ClearSelection();
    UpdateAllViews();
}

void CRulerView::OnLButtonDblClkAt(plat::Point client)
{
    // Adds or removes the breakpoint of the row; the online manager acts in debug mode only.
    const int32_t previous = m_nCurrentY;
    SetCurrentY(client.y, false);
    const CLadderBreakpointPosition place = m_document.m_screen.GetBreakpointPosition(m_nCurrentY);
    m_nCurrentY = previous;
    // Only the rung ruler toggles breakpoints, and only when the position falls in a rung and the
    // online service is set.
    if (m_nType == kRungRuler && place.rungNumber > 0 && LadderModelServices().onlineMenuCommand)
        LadderModelServices().onlineMenuCommand(kRulerBreakpointFirst, place.screenNumber, place.rungNumber,
                                                place.row, place.column);
    UpdateAllViews();
}

CMenuDef CRulerView::BuildContextMenu(plat::Point client)
{
    if (m_pView != nullptr)
        m_pView->ClearSelection();
    SetCurrentY(client.y, false);
    // Selects the rung under the pointer so the menu's commands act on it and their enabled states
    // are computed for it.
    m_document.m_screen.SelectRungAt(m_nCurrentY, false, false, true);
    UpdateAllViews();
    CMenuDef menu;
    // Offline the menu holds the enabled rung commands; online it holds whatever the online
    // manager gives for that position, or nothing when the service is unset.
    if (!IsOnline()) {
        AppendRungMenu(menu.items, false);
    } else if (LadderModelServices().onlineMenuItems) {
        const CLadderBreakpointPosition place = m_document.m_screen.GetBreakpointPosition(m_nCurrentY);
        for (const auto& [command, text] :
             LadderModelServices().onlineMenuItems(place.screenNumber, place.rungNumber, place.row, place.column, 0))
            menu.items.push_back(command == 0 ? CMenuItem::Separator() : CMenuItem::Command(command, text));
    }
    return menu;
}

void CRulerView::TipAt(plat::Point client, std::string& title, std::string& text)
{
    // The tip lookup borrows m_nCurrentY and restores it, so hovering never changes the y that
    // menu commands use.
    const int32_t previous = m_nCurrentY;
    SetCurrentY(client.y, false);
    LadderRowTipText(m_document.m_screen, m_nCurrentY, title, text);
    text = LadderRulerTipText(text);
    m_nCurrentY = previous;
    // The tip is not recomputed while the pointer stays on this point.
    m_lastTipPoint = client;
}

void CRulerView::OnMouse(wxMouseEvent& event)
{
    const plat::Point client{event.GetX(), event.GetY()};
    // Clicks act on the rung ruler only, while motion shows tips on both rulers.
    if (event.GetEventType() == wxEVT_LEFT_DOWN && m_nType == kRungRuler) {
        OnLButtonDownAt(client, event.ControlDown(), event.ShiftDown());
    } else if (event.GetEventType() == wxEVT_LEFT_DCLICK && m_nType == kRungRuler) {
        OnLButtonDblClkAt(client);
    } else if (event.GetEventType() == wxEVT_MOTION) {
        SetCursor(wxCursor(wxCURSOR_ARROW));
        if (client != m_lastTipPoint) {
            std::string title;
            std::string text;
            TipAt(client, title, text);
            // A tip with a title puts the title on its first line and the text below it.
            SetToolTip(plat::ui::ToWx(title.empty() ? text : title + "\n" + text));
        }
    }
    // Skip passes every mouse event on to the default handling too.
    event.Skip();
}

void CRulerView::OnContextMenu(wxContextMenuEvent& event)
{
    if (m_nType != kRungRuler)
        return;
    wxPoint at = event.GetPosition();
    // A menu opened from the keyboard has no position and opens at the ruler's top left corner.
    at = at == wxDefaultPosition ? wxPoint(0, 0) : ScreenToClient(at);
    const CMenuDef menu = BuildContextMenu({at.x, at.y});
    if (menu.items.empty())
        return;
    wxMenu popup;
    for (const CMenuItem& item : menu.items) {
        if (item.IsSeparator()) {
            popup.AppendSeparator();
        } else if (item.IsCommand()) {
            // Commands are mapped to window ids here and back again in OnMenuCommand.
            const int id = CommandToWindowId(item.id);
            wxMenuItem* added = item.id == ID_RUNG_SHOW_LABELS ? popup.AppendCheckItem(id, plat::ui::ToWx(item.text))
                                                               : popup.Append(id, plat::ui::ToWx(item.text));
            if (item.id == ID_RUNG_SHOW_LABELS)
                added->Check(m_document.m_screen.m_bLabelsShown != 0);
        }
    }
    // PopupMenu returns once the menu is closed; a chosen item comes back as a wxEVT_MENU event to
    // OnMenuCommand.
    PopupMenu(&popup, at);
    EndContextMenu();
}

void CRulerView::EndContextMenu()
{
    // With y upward the marker's top lies above its bottom: normalised, or every marker would seem empty.
    plat::Rect marker = m_document.m_screen.m_markerRect;
    marker.Normalize();
    // An empty marker needs no clearing or repaint.
    if (marker.IsEmpty())
        return;
    m_document.m_screen.m_markerRect = {};
    if (m_pView != nullptr)
        m_pView->Refresh(false);
}

void CRulerView::OnMenuCommand(wxCommandEvent& event)
{
    const uint32_t id = WindowIdToCommand(event.GetId());
    // Breakpoint commands use the position that BuildContextMenu left in m_nCurrentY.
    if (id >= kRulerBreakpointFirst && id <= kRulerBreakpointLast) {
        const CLadderBreakpointPosition place = m_document.m_screen.GetBreakpointPosition(m_nCurrentY);
        if (LadderModelServices().onlineMenuCommand)
            LadderModelServices().onlineMenuCommand(id, place.screenNumber, place.rungNumber, place.row, place.column);
        UpdateAllViews();
    } else if (IsLadderRungCommand(id)) {
        OnRungCommand(id);
    } else {
        // Other commands go on to the handlers of the parent windows.
        event.Skip();
    }
}

// ---- the splitter ------------------------------------------------------------------------------

CRulerSplitterWnd::CRulerSplitterWnd(wxWindow* parent, CLadderDoc& document) : wxPanel(parent, wxID_ANY)
{
    // Created in the order the grid fills row by row: corner and title tile, then the PLC corner
    // and column ruler, then the rung ruler and the view.
    m_pCorner = new CRulerCornerView(this, 1);
    m_pTitle = new CRulerCornerView(this, 2);
    m_pPlcCorner = new CRulerCornerView(this, 0);
    m_pColumnRuler = new CRulerView(this, CRulerView::kColumnRuler, document);
    m_pRungRuler = new CRulerView(this, CRulerView::kRungRuler, document);
    m_pView = new CLadderView(this, document, this);
    // The rulers only get the view once it exists, because it is created last.
    m_pColumnRuler->m_pView = m_pView;
    m_pRungRuler->m_pView = m_pView;
    auto* sizer = new wxFlexGridSizer(3, 2, 1, 1);
    // Row 2 and column 1 take all spare space, so the view grows and the rulers keep fixed
    // breadths.
    sizer->AddGrowableRow(2);
    sizer->AddGrowableCol(1);
    sizer->Add(m_pCorner, 0, wxEXPAND);
    sizer->Add(m_pTitle, 0, wxEXPAND);
    sizer->Add(m_pPlcCorner, 0, wxEXPAND);
    sizer->Add(m_pColumnRuler, 0, wxEXPAND);
    sizer->Add(m_pRungRuler, 0, wxEXPAND);
    sizer->Add(m_pView, 1, wxEXPAND);
    SetSizer(sizer);
    ApplyLayout();
}

void CRulerSplitterWnd::ApplyLayout()
{
    // Hidden rulers collapse to zero size; -1 leaves a dimension to the sizer.
    const int height = m_bShown ? kRulerHeight : 0;
    const int width = m_bShown ? kRulerWidth : 0;
    m_pCorner->SetMinSize(wxSize(width, height));
    m_pTitle->SetMinSize(wxSize(-1, height));
    m_pPlcCorner->SetMinSize(wxSize(width, height));
    m_pColumnRuler->SetMinSize(wxSize(-1, height));
    m_pRungRuler->SetMinSize(wxSize(width, -1));
    if (auto* sizer = dynamic_cast<wxFlexGridSizer*>(GetSizer())) {
        // Shown rulers get 3-pixel gaps, hidden ones 1 pixel.
        const int gap = m_bShown ? 3 : 1;
        sizer->SetVGap(gap);
        sizer->SetHGap(gap);
    }
    Layout();
}

void CRulerSplitterWnd::ShowRulers(bool show)
{
    // Nothing is redone when the state stays the same.
    if (show == m_bShown)
        return;
    m_bShown = show;
    ApplyLayout();
}

// The title tile is the type 2 corner, next to the top-left corner above the column ruler.
void CRulerSplitterWnd::SetRulerTitle(const std::string& title) { m_pTitle->SetTitle(LadderRulerTitle(title)); }

void CRulerSplitterWnd::UpdateRulers(int32_t kind, int32_t scrollX, int32_t scrollY, int32_t mouseX, int32_t mouseY,
                                     int32_t width, int32_t height, float zoom)
{
    m_pColumnRuler->UpdateRuler(kind, scrollX, scrollY, mouseX, mouseY, width, height, zoom);
    m_pRungRuler->UpdateRuler(kind, scrollX, scrollY, mouseX, mouseY, width, height, zoom);
    // Every ruler update also shows the rulers, so they appear with the first update from the
    // view.
    ShowRulers(true);
}
