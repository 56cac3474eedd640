/*
 * Provides a read-only combo control whose drop-down is a virtual list of check boxes, plus a tag
 * filter built on it. The combo keeps its items in m_items and shows a cached summary of them.
 * Each check change calls RefreshSummary, which marks the cache stale and, once the native window
 * exists, writes the summary as both text and tool tip. The popup reads counts, texts and checks
 * from the combo and routes clicks and Space to ToggleItem. ToggleItem flips the check, calls
 * OnSelChange and sends a wxEVT_COMBOBOX event. CTagFilterComboBox uses OnSelChange to apply its
 * own toggle rules and to filter its input tag list into its output list.
 */
#include "app/ui/QvCheckComboBox.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "app/TextUtil.h"
#include "platform/ui/WxString.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

using plat::ui::ToWx;

// The open list: every item with its check box; a click toggles and the
// list stays open.
class CQvCheckComboBox::CheckListPopup : public wxVListBox, public wxComboPopup {
public:
    explicit CheckListPopup(CQvCheckComboBox& combo) : m_combo(combo) {}

    bool Create(wxWindow* parent) override
    {
        if (!wxVListBox::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE))
            return false;
        // The count is read here and again in OnPopup, so items added after creation appear when
        // the list opens.
        SetItemCount(static_cast<size_t>(m_combo.GetCount()));
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            const int item = VirtualHitTest(event.GetPosition().y);
            if (item != wxNOT_FOUND)
                Toggle(item);
        });
        // Empty handlers consume left-up and double-click, so only the left-down handler acts on a
        // click and the list stays open.
        Bind(wxEVT_LEFT_UP, [](wxMouseEvent&) {});
        Bind(wxEVT_LEFT_DCLICK, [](wxMouseEvent&) {});
        // Hovering moves the highlight, and Space then toggles the highlighted item.
        Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
            const int item = VirtualHitTest(event.GetPosition().y);
            if (item != wxNOT_FOUND && item != GetSelection())
                SetSelection(item);
        });
        // Escape and Return close the list; other keys go on to the list box's own handling.
        Bind(wxEVT_CHAR, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_SPACE && GetSelection() != wxNOT_FOUND)
                Toggle(GetSelection());
            else if (event.GetKeyCode() == WXK_ESCAPE || event.GetKeyCode() == WXK_RETURN)
                Dismiss();
            else
                event.Skip();
        });
        return true;
    }
    wxWindow* GetControl() override { return this; }
    wxString GetStringValue() const override { return ToWx(m_combo.GetSummaryText()); }
    void OnPopup() override
    {
        SetItemCount(static_cast<size_t>(m_combo.GetCount()));
        Refresh();
    }
    wxSize GetAdjustedSize(int minWidth, int prefHeight, int maxHeight) override
    {
        int width = minWidth;
        // The widest text plus 4 px of edges and 24 px for the box sets the width. A 100 px text
        // gives 128 unless minWidth is larger. The result is kept in m_nDropWidth and reused while
        // the combo reports no change.
        if (m_combo.m_bDropWidthDirty) {
            // The widest text, the check box and the edges.
            for (int i = 0; i < m_combo.GetCount(); ++i)
                width = std::max(width, GetTextExtent(ToWx(m_combo.GetItemText(i))).GetWidth() + 2 * 2 + 24);
            m_nDropWidth = width;
        }
        width = std::max(width, m_nDropWidth);
        // With 10 items and a 14 px character height, rows is 10 * 16 + 4 = 164. If maxHeight is
        // 120, the height becomes 120, which is less than 164, so a vertical scroll bar's width is
        // added.
        const int rows = m_combo.GetCount() * ItemHeight() + 4;
        const int height = std::min(prefHeight > 0 ? std::max(prefHeight, rows) : rows, maxHeight);
        if (height < rows)
            width += wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
        return {width, height};
    }

private:
    // The same height is used by OnMeasureItem and by the row total in GetAdjustedSize.
    int ItemHeight() const { return GetCharHeight() + 2; }
    void Toggle(int item)
    {
        m_combo.ToggleItem(item);
        RefreshAll();
    }
    wxCoord OnMeasureItem(size_t) const override { return ItemHeight(); }
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t item) const override
    {
        const int index = static_cast<int>(item);
        const bool selected = IsSelected(item);
        const int boxSize = GetCharHeight();
        // The box is a character-height square 2 px from the left edge. The text area starts 3 px
        // to its right, and only the text area takes the selection colours.
        wxRect box(rect.GetLeft() + 2, rect.GetTop() + 1, boxSize, rect.GetHeight() - 2);
        // DrawCheckBox takes a non-const window, while this draw override is const.
        auto* self = const_cast<CheckListPopup*>(this);
        wxRendererNative::Get().DrawCheckBox(self, dc, box, m_combo.GetCheck(index) != 0 ? static_cast<int>(wxCONTROL_CHECKED) : 0);
        wxRect text(box.GetRight() + 3, rect.GetTop(), rect.GetRight() - box.GetRight() - 3, rect.GetHeight());
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW)));
        dc.DrawRectangle(text);
        dc.SetTextForeground(wxSystemSettings::GetColour(selected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
        dc.SetClippingRegion(text);
        dc.DrawLabel(" " + ToWx(m_combo.GetItemText(index)), text, wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL);
        dc.DestroyClippingRegion();
        // An item in the separator set gets a line along its bottom, under its text area.
        if (m_combo.Items().m_setSeparators.count(index) != 0) {
            dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)));
            dc.DrawLine(text.GetLeft(), rect.GetBottom(), rect.GetRight() + 1, rect.GetBottom());
        }
    }
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t) const override
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
        dc.DrawRectangle(rect);
    }

    CQvCheckComboBox& m_combo;
    int m_nDropWidth = 0;
};

CQvCheckComboBox::CQvCheckComboBox() = default;
CQvCheckComboBox::~CQvCheckComboBox() = default;

bool CQvCheckComboBox::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    if (!wxComboCtrl::Create(parent, id, wxEmptyString, pos, size, wxCB_READONLY))
        return false;
    // The combo owns the popup once it is set.
    m_pPopup = new CheckListPopup(*this);
    SetPopupControl(m_pPopup);
    Bind(wxEVT_KEY_DOWN, &CQvCheckComboBox::OnKeyDown, this);
    RefreshSummary();
    return true;
}

void CQvCheckComboBox::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
    case WXK_UP:
    case WXK_RIGHT:
    case WXK_DOWN:
        // The arrow keys open the list instead of changing a value; other keys pass on.
        if (!IsPopupShown())
            Popup();
        return;
    default:
        event.Skip();
    }
}

int CQvCheckComboBox::AddString(const std::string& text, int32_t data)
{
    const int index = m_items.AddItem(text, data);
    // Only marks the summary stale, without rewriting the shown text. Clearing and check changes
    // go through RefreshSummary.
    m_bTextValid = false;
    return index;
}

void CQvCheckComboBox::ResetContent()
{
    m_items.Clear();
    RefreshSummary();
}

std::string CQvCheckComboBox::GetItemText(int index) const
{
    // An out-of-range index gives an empty string.
    return index >= 0 && index < m_items.GetCount() ? m_items.GetItem(index).text : std::string();
}

void CQvCheckComboBox::SetCheck(int index, uint32_t check)
{
    m_items.SetCheck(index, check);
    RefreshSummary();
}

void CQvCheckComboBox::SetCheckAll(uint32_t check)
{
    m_items.SetCheckAll(check);
    RefreshSummary();
}

void CQvCheckComboBox::ToggleItem(int index)
{
    // The toggled index is visible to OnSelChange and to event handlers only during this call. It
    // is -1 otherwise, so the filter's OnSelChange ignores changes from other sources.
    m_nToggledItem = index;
    SetCheck(index, GetCheck(index) == 0 ? 1 : 0);
    OnSelChange();
    wxCommandEvent changed(wxEVT_COMBOBOX, GetId());
    changed.SetEventObject(this);
    changed.SetInt(index);
    ProcessWindowEvent(changed);
    m_nToggledItem = -1;
}

void CQvCheckComboBox::RemoveItemByData(int32_t data)
{
    m_items.RemoveItemByData(data);
    RefreshSummary();
}

const std::string& CQvCheckComboBox::GetSummaryText()
{
    // Rebuilt only when stale, joining the items with the locale's list separator.
    if (!m_bTextValid) {
        m_strText = m_items.BuildText(LocaleListSeparator());
        m_bTextValid = true;
    }
    return m_strText;
}

void CQvCheckComboBox::RefreshSummary()
{
    m_bTextValid = false;
    // Before the native window exists, only the cache is marked stale. Create calls this again
    // once the window is made.
    if (GetHandle() == nullptr)
        return;
    const wxString text = ToWx(GetSummaryText());
    SetText(text);
    SetToolTip(text);
    Refresh(false);
}

// ---- the tag filter ------------------------------------------------------------------------

namespace {

CTagFilterFacts TagFilterFactsOf(const CTagList& tag)
{
    CTagFilterFacts facts;
    facts.hasAddress = tag.HasAddressBytes();
    // Takes the memory type from the first address byte, or 0 when the tag has no address.
    facts.memoryType = tag.HasAddressBytes() ? tag.GetAddressBytes()[0] : 0;
    facts.dataType = tag.m_nDataType;
    facts.useCount = tag.m_nUseCount;
    facts.name = tag.m_strName;
    return facts;
}

}  // namespace

bool CTagFilterComboBox::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    if (!CQvCheckComboBox::Create(parent, id, pos, size))
        return false;
    InitFilterItems();
    return true;
}

void CTagFilterComboBox::InitFilterItems()
{
    InitTagFilterItems(m_items);
    RefreshSummary();
    // When any items exist, this replaces the summary tool tip that RefreshSummary just set.
    if (m_items.GetCount() > 0)
        SetToolTip("Help");
}

void CTagFilterComboBox::AddUsedInProjectItems(bool checkOrAlone)
{
    AddTagFilterUsedInProjectItems(m_items, checkOrAlone);
    RefreshSummary();
}

void CTagFilterComboBox::RemoveDataTypeItem(int32_t dataType)
{
    RemoveTagFilterDataType(m_items, dataType);
    RefreshSummary();
}

void CTagFilterComboBox::RemoveDisallowedDataTypes(int operandKind)
{
    std::vector<uint8_t> allowed;
    CTagDialogUtilities::GetAllowedDataTypes(operandKind, &allowed);
    RemoveTagFilterDisallowedDataTypes(m_items, allowed);
    RefreshSummary();
}

bool CTagFilterComboBox::TagMatchesFilter(const CTagList* tag, const std::vector<int32_t>* checkedData) const
{
    if (tag == nullptr)
        return false;
    const CTagFilterFacts facts = TagFilterFactsOf(*tag);
    // A caller may pass its checked list, so FilterTags does not rebuild it for every tag.
    return TagFilterMatches(&facts, checkedData != nullptr ? *checkedData : m_items.GetCheckedData(),
                            m_strSearchText);
}

void CTagFilterComboBox::FilterTags(const std::vector<CTagList*>* input, std::vector<CTagList*>* output) const
{
    if (input == nullptr || output == nullptr)
        return;
    // The output is cleared first, so every path below leaves only this call's result.
    wxBusyCursor wait;
    output->clear();
    const std::vector<int32_t> checked = m_items.GetCheckedData();
    // With nothing checked and no search text, the output is a copy of the whole input.
    if (checked.empty() && m_strSearchText.empty()) {
        *output = *input;
        return;
    }
    for (CTagList* tag : *input)
        if (TagMatchesFilter(tag, &checked))
            output->push_back(tag);
}

void CTagFilterComboBox::FilterTagsWithText(const std::string& text)
{
    // The text is trimmed and lower-cased, so "  Pump " becomes "pump". An unchanged search skips
    // refiltering.
    const std::string search = app_text::Lower(app_text::Trim(text));
    if (search == m_strSearchText)
        return;
    m_strSearchText = search;
    FilterTags(m_pInputTags, m_pOutputTags);
}

void CTagFilterComboBox::OnSelChange()
{
    // Only a toggle made through ToggleItem applies the filter rules and refilters.
    if (m_nToggledItem < 0)
        return;
    ApplyTagFilterToggle(m_items, m_nToggledItem);
    RefreshSummary();
    FilterTags(m_pInputTags, m_pOutputTags);
}
