/*
 * Implements two wxWidgets list controls. CQvListBoxHelper keeps its own vector of strings and
 * gives the virtual list box only the count, so every measure and draw call reads the text by
 * index. An empty string is drawn as a grey row of hyphens and is never highlighted. CListCtrlEx
 * keeps a shown flag and a 0 to 100 position for each row, and turns them into wxGauge child
 * windows laid over one column. Its setters only change that state: the gauges are created, moved
 * or destroyed when UpdateProgressBars runs, called directly or deferred after a paint or resize.
 */
#include "platform/ui/QvOwnerDrawLists.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "platform/ui/WxString.h"

namespace plat::ui {

// ---- owner-drawn list box ------------------------------------------------------------------------

CQvListBoxHelper::CQvListBoxHelper()
{
    // Gives a 100-hyphen separator until UpdateHorizontalExtent resizes it.
    SetSeparatorLength(50);
}

bool CQvListBoxHelper::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    return wxVListBox::Create(parent, id, pos, size, style);
}

int CQvListBoxHelper::AddString(const std::string& text)
{
    // The vector is the only store of the texts; SetItemCount just tells the virtual list how many
    // rows to ask for.
    m_arrTexts.push_back(text);
    SetItemCount(m_arrTexts.size());
    // Returns the new item's index, which is always the last one.
    return GetCount() - 1;
}

void CQvListBoxHelper::DeleteString(int index)
{
    // Out-of-range indexes, negative ones included, are ignored.
    if (index < 0 || index >= GetCount())
        return;
    m_arrTexts.erase(m_arrTexts.begin() + index);
    SetItemCount(m_arrTexts.size());
}

void CQvListBoxHelper::ResetContent()
{
    m_arrTexts.clear();
    SetItemCount(0);
}

void CQvListBoxHelper::SetSeparatorLength(int length)
{
    // Negative lengths give an empty separator; 30 gives 60 hyphens.
    m_strSeparator.assign(static_cast<size_t>(std::max(length, 0)) * 2, '-');
}

void CQvListBoxHelper::UpdateHorizontalExtent()
{
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    // Counted in wxString characters, not in the bytes of the stored string.
    size_t longest = 0;
    for (const std::string& text : m_arrTexts) {
        // The extent keeps the largest of its previous value and each text's width less 20, so a
        // 150-pixel text gives at least 130.
        const int extent = dc.GetTextExtent(ToWx(text)).GetWidth() - 20;
        m_nHorizontalExtent = std::max(m_nHorizontalExtent, extent);
        longest = std::max(longest, ToWx(text).length());
    }
    // Example: a longest text of 12 characters gives a length of 22, which is 44 hyphens.
    SetSeparatorLength(static_cast<int>(longest) + 10);
}

// Every row has the same height: 19 pixels whenever an image list is set, even an empty one,
// otherwise the font height plus 2.
wxCoord CQvListBoxHelper::OnMeasureItem(size_t) const
{
    if (m_pImageList != nullptr)
        return kImageItemHeight;
    return GetCharHeight() + 2;
}

void CQvListBoxHelper::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t item) const
{
    // A separator row stays in the window colour even when it is selected.
    const bool selected = IsSelected(item) && !m_arrTexts[item].empty();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW)));
    dc.DrawRectangle(rect);
    // The focus rectangle marks the current row only while the control has the keyboard focus.
    if (IsCurrent(item) && HasFocus())
        wxRendererNative::Get().DrawFocusRect(const_cast<CQvListBoxHelper*>(this), dc, rect, 0);
}

void CQvListBoxHelper::OnDrawItem(wxDC& dc, const wxRect& rect, size_t item) const
{
    const std::string& text = m_arrTexts[item];
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // A separator skips the icon and the selection colours and draws the hyphens in grey.
    if (text.empty()) {
        dc.SetTextForeground(wxColour(128, 128, 128));
        dc.DrawText(ToWx(m_strSeparator), rect.GetLeft() + 2, rect.GetTop() + 2);
        return;
    }
    wxColour colour = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    if (IsSelected(item))
        colour = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    else if (!IsEnabled())
        colour = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    dc.SetTextForeground(colour);
    // Every text row gets image 0 of the list, with its text pushed right by 20 pixels to clear
    // the icon.
    if (m_pImageList != nullptr && m_pImageList->GetImageCount() > 0) {
        m_pImageList->Draw(0, dc, rect.GetLeft(), rect.GetTop(), wxIMAGELIST_DRAW_TRANSPARENT);
        dc.DrawText(ToWx(text), rect.GetLeft() + 20, rect.GetTop() + 1);
    } else {
        dc.DrawText(ToWx(text), rect.GetLeft() + 2, rect.GetTop());
    }
}

// ---- progress-bar list ---------------------------------------------------------------------------

bool CListCtrlEx::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    // Report mode is always added, as the bars are placed from subitem rectangles.
    if (!wxListCtrl::Create(parent, id, pos, size, style | wxLC_REPORT))
        return false;
    // The bars follow every repaint of the rows, as they lie over them.
    for (wxWindow* child : GetChildren())
        child->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            event.Skip();
            ScheduleBars();
        });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        ScheduleBars();
    });
    return true;
}

void CListCtrlEx::ScheduleBars()
{
    // Windows are not made while a paint runs: the bars come right after it.
    if (m_bBarsScheduled)
        return;
    m_bBarsScheduled = true;
    // The flag collapses any number of requests before the deferred call into one layout of the
    // bars.
    CallAfter([this] {
        m_bBarsScheduled = false;
        UpdateProgressBars();
    });
}

void CListCtrlEx::InitProgressColumn(int column, int rowCount)
{
    m_nProgressColumn = column;
    // Bars of the old rows are destroyed before the state vector is replaced, since BarOf finds
    // them by row id.
    for (int row = 0; row < static_cast<int>(m_arrProgress.size()); ++row)
        if (wxGauge* bar = BarOf(row))
            bar->Destroy();
    // Every row starts hidden at 0; a negative row count leaves no rows.
    m_arrProgress.assign(static_cast<size_t>(std::max(rowCount, 0)), ProgressBar{});
}

// ShowProgress, HideProgress and SetProgressPos only change the stored state; the bars follow at
// the next UpdateProgressBars.
void CListCtrlEx::ShowProgress(int row)
{
    if (row >= 0 && row < static_cast<int>(m_arrProgress.size()))
        m_arrProgress[static_cast<size_t>(row)].shown = true;
}

void CListCtrlEx::HideProgress(int row)
{
    if (row >= 0 && row < static_cast<int>(m_arrProgress.size()))
        m_arrProgress[static_cast<size_t>(row)].shown = false;
}

void CListCtrlEx::SetProgressPos(int row, int position)
{
    if (row >= 0 && row < static_cast<int>(m_arrProgress.size()))
        m_arrProgress[static_cast<size_t>(row)].position = std::clamp(position, 0, 100);
}

void CListCtrlEx::RepaintRow(int row)
{
    // A layout already scheduled also runs for this row alone, because the single-row flag is read
    // when it runs.
    m_bRepaintOneRow = true;
    m_nRowToRepaint = row;
    ScheduleBars();
}

wxGauge* CListCtrlEx::BarOf(int row) const
{
    // Each row's bar is the child window with id kFirstBarId plus the row, so row 3 uses 1027.
    return dynamic_cast<wxGauge*>(FindWindow(kFirstBarId + row));
}

void CListCtrlEx::RebuildBar(int row)
{
    wxGauge* old = BarOf(row);
    const ProgressBar& state = m_arrProgress[static_cast<size_t>(row)];
    wxRect cell;
    // The bar goes when the row is hidden, lies beyond the list's items, or has no rectangle for
    // the progress column.
    if (!state.shown || row >= GetItemCount() || !GetSubItemRect(row, m_nProgressColumn, cell)) {
        if (old != nullptr)
            old->Destroy();
        return;
    }
    // Example: a 100 by 20 cell at y 40 gives a bar at y 41, 75 by 18; the minimum of 1 keeps tiny
    // cells valid.
    cell.SetTop(cell.GetTop() + 1);
    cell.SetHeight(std::max(cell.GetHeight() - 2, 1));
    cell.SetWidth(std::max(cell.GetWidth() - 25, 1));
    // A bar already in place keeps its window: making one repaints the rows,
    // which would come back here.
    if (old != nullptr && old->GetRect() == cell) {
        if (old->GetValue() != state.position)
            old->SetValue(state.position);
        return;
    }
    if (old != nullptr)
        old->Destroy();
    // The gauge's range of 100 matches the 0 to 100 positions kept by SetProgressPos.
    auto* bar = new wxGauge(this, kFirstBarId + row, 100, cell.GetPosition(), cell.GetSize(), wxGA_HORIZONTAL);
    bar->SetValue(state.position);
    bar->Show();
}

void CListCtrlEx::UpdateProgressBars()
{
    if (m_bRepaintOneRow) {
        m_bRepaintOneRow = false;
        // A row out of range is dropped, but the request is still cleared and no full layout runs.
        if (m_nRowToRepaint >= 0 && m_nRowToRepaint < static_cast<int>(m_arrProgress.size()))
            RebuildBar(m_nRowToRepaint);
        m_nRowToRepaint = -1;
        return;
    }
    for (int row = 0; row < static_cast<int>(m_arrProgress.size()); ++row)
        RebuildBar(row);
}

}  // namespace plat::ui
