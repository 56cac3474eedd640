/*
 * Provides the tag selector combos used by entry pages, and the binder that connects each combo to
 * a tag-ID variable held elsewhere. CTagComboBox draws each item as the tag name plus a coloured
 * data-type detail. It shows the bound tag in bold and removes, after drawing, any tag it may not
 * offer. CTagControl owns parallel per-combo arrays sized by Init and fills the combos through
 * FillTagCombo. It routes every combo event through OnCommand, which writes picked or resolved tag
 * IDs back through the stored pointers. A file-wide flag and m_bNotify keep resolution dialogs and
 * focus changes from re-entering the handlers.
 */
#include "tags/ui/TagControls.h"

#include <algorithm>
#include <cstdio>

#include <wx/combobox.h>
#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/textentry.h>
#include <wx/utils.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "platform/ui/IdSheet.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"
#include "tags/TagDialogUtilities.h"
#include "tags/ui/TagUiStrings.h"

namespace {

// One resolution at a time in the whole program: a resolution's dialogs move
// the focus, which would start another one.
bool g_bTagResolutionBusy = false;

wxColour TagControlsColour(uint32_t colorRef)
{
    // Unpacks a 0x00BBGGRR value: the low byte is red, the next green, the third blue, e.g.
    // 0x0000FF00 gives (0, 255, 0).
    return wxColour(static_cast<unsigned char>(colorRef & 0xFF), static_cast<unsigned char>((colorRef >> 8) & 0xFF),
                    static_cast<unsigned char>((colorRef >> 16) & 0xFF));
}

}  // namespace

// ---- CTagComboBox -----------------------------------------------------------------------

CTagComboBox::CTagComboBox(wxWindow* parent, int id, const wxSize& size)
{
    Create(parent, id, size);
}

bool CTagComboBox::Create(wxWindow* parent, int id, const wxSize& size)
{
    if (!wxOwnerDrawnComboBox::Create(parent, id, wxString(), wxDefaultPosition, size, 0, nullptr, 0))
        return false;
    // The popup width is recomputed on every drop-down, but AdjustDroppedWidth only measures again
    // after items changed.
    Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
        AdjustDroppedWidth();
        event.Skip();
    });
    return true;
}

CTagList* CTagComboBox::GetItemTag(int item) const
{
    // Guards GetClientData, which must not be asked for an index outside the items; a -1 selection
    // yields null here.
    if (item < 0 || item >= static_cast<int>(GetCount()))
        return nullptr;
    // Item data is the CTagList pointer stored by AddTagToCombo, so any item added another way
    // must carry a tag pointer or none.
    return static_cast<CTagList*>(GetClientData(static_cast<unsigned>(item)));
}

bool CTagComboBox::IsCurrentTag(const CTagList* tag) const
{
    // Without an owner control or a valid slot there is no bound variable, so no tag counts as
    // current.
    if (tag == nullptr || m_pOwnerControl == nullptr || m_nIndex < 0 || m_nIndex >= m_pOwnerControl->m_nCount)
        return false;
    const uint32_t* variable = m_pOwnerControl->m_ppTagIds[static_cast<size_t>(m_nIndex)];
    return variable != nullptr && *variable == tag->m_nTagId;
}

bool CTagComboBox::IsTagAllowed(const CTagList* tag) const
{
    if (tag == nullptr)
        return true;
    // The minimum-length check runs before the type list, so a too-short ASCII string is refused
    // even when every type is allowed.
    if (tag->m_nDataType == ASCII_STRING && m_pOwnerControl != nullptr && m_nIndex >= 0 &&
        m_nIndex < m_pOwnerControl->m_nCount &&
        m_pOwnerControl->m_pMinStringLengths[static_cast<size_t>(m_nIndex)] > tag->m_nCharCount)
        return false;
    if (m_arrAllowedTypes.empty())
        return true;
    return std::find(m_arrAllowedTypes.begin(), m_arrAllowedTypes.end(), tag->m_nDataType) != m_arrAllowedTypes.end();
}

std::string CTagComboBox::GetTagDetailText(const CTagList* tag) const
{
    if (tag == nullptr)
        return {};
    const std::string shortName = GetDataTypeShortName(tag->m_nDataType);
    if (m_bDetails == 0)
        return shortName;
    // With details on, the address is right-aligned in 10 columns and the short name in 6, so
    // details line up in the list.
    return FormatString("%10s %6s", tag->m_strAddress.c_str(), shortName.c_str());
}

void CTagComboBox::SetAllowedDataTypes(std::vector<uint32_t> types)
{
    // The new types are stored even when the combo is not yet bound to an owner; they then take
    // effect at the next fill.
    std::vector<uint32_t> previous = std::move(m_arrAllowedTypes);
    m_arrAllowedTypes = std::move(types);
    if (m_pOwnerControl == nullptr || m_pOwnerControl->m_pTagUtil == nullptr || m_nIndex < 0 ||
        m_nIndex >= m_pOwnerControl->m_nCount)
        return;
    std::vector<uint32_t> sortedNew = m_arrAllowedTypes;
    // Comparing sorted copies means a reordering or duplicate-free reshuffle of the same types
    // does not trigger a refill.
    std::sort(previous.begin(), previous.end());
    std::sort(sortedNew.begin(), sortedNew.end());
    if (previous == sortedNew)
        return;
    const auto index = static_cast<size_t>(m_nIndex);
    const uint32_t* variable = m_pOwnerControl->m_ppTagIds[index];
    // A refill rebuilds the list through IsTagAllowed with the new types, keeping the variable's
    // current tag selected.
    FillTagCombo(*m_pOwnerControl->m_pTagUtil, this, variable != nullptr ? *variable : 0,
                 m_pOwnerControl->m_pnOperandKinds[index]);
}

void CTagComboBox::SetAllowedDataType(uint32_t dataType)
{
    if (dataType == 255)
        SetAllowedDataTypes({});
    else
        SetAllowedDataTypes({dataType});
}

void CTagComboBox::AdjustDroppedWidth()
{
    // m_bItemsChanged is set by DoInsertItems and DoDeleteOneItem, so an unchanged list keeps its
    // previous width.
    if (!m_bItemsChanged)
        return;
    int widest = 0;
    for (unsigned i = 0; i < GetCount(); ++i)
        widest = std::max(widest, static_cast<int>(OnMeasureItemWidth(i)));
    // Example: widest item 150 and edge metric 2 give 150 + 4 + 4 = 158 pixels.
    int width = widest + 2 * wxSystemSettings::GetMetric(wxSYS_EDGE_X, this) + 4;
    // The popup is assumed to need a scroll bar once item heights reach 200 pixels, e.g. 12 items
    // at char height 13 give 12 * 17 = 204, which adds the scroll bar width.
    if (GetCount() > 0 && GetCount() * static_cast<unsigned>(GetCharHeight() + 4) >= 200)
        width += wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    SetPopupMinWidth(width);
    m_bItemsChanged = false;
}

wxCoord CTagComboBox::OnMeasureItemWidth(size_t item) const
{
    const CTagList* tag = GetItemTag(static_cast<int>(item));
    // The "----" stands in for the gap between the left-drawn name and the right-drawn detail text
    // in OnDrawItem.
    const wxString text = tag != nullptr ? plat::ui::ToWx(tag->m_strName + "----" + GetTagDetailText(tag))
                                         : GetString(static_cast<unsigned>(item));
    return GetTextExtent(text).GetWidth();
}

int CTagComboBox::DoInsertItems(const wxArrayStringsAdapter& items, unsigned int pos, void** clientData,
                                wxClientDataType type)
{
    // Both insert and delete paths flag the change so the next drop-down remeasures.
    m_bItemsChanged = true;
    return wxOwnerDrawnComboBox::DoInsertItems(items, pos, clientData, type);
}

void CTagComboBox::DoDeleteOneItem(unsigned int n)
{
    m_bItemsChanged = true;
    wxOwnerDrawnComboBox::DoDeleteOneItem(n);
}

void CTagComboBox::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const
{
    if (item < 0)
        return;
    // The control's own face shows only the item string, without the detail column.
    if ((flags & wxODCB_PAINTING_CONTROL) != 0) {
        const wxString text = GetString(static_cast<unsigned>(item));
        dc.DrawText(text, rect.x + 2, rect.y + (rect.height - dc.GetCharHeight()) / 2);
        return;
    }
    const CTagList* tag = GetItemTag(item);
    const bool current = IsCurrentTag(tag);
    const bool allowed = IsTagAllowed(tag);
    // A refused tag stays drawn, in red, while it is the bound one, so the user still sees the
    // current binding.
    if (tag != nullptr && !allowed && !current) {
        // Not drawn: taken out of the list once the drawing is over.
        auto* self = const_cast<CTagComboBox*>(this);
        // The item is searched again by tag pointer because its index may have changed before the
        // deferred call runs.
        self->CallAfter([self, tag] {
            for (unsigned i = 0; i < self->GetCount(); ++i)
                if (self->GetItemTag(static_cast<int>(i)) == tag) {
                    self->Delete(i);
                    break;
                }
        });
        return;
    }
    const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
    const wxColour textColour = selected ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                         : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    if (tag == nullptr) {
        dc.SetTextForeground(textColour);
        dc.DrawText(GetString(static_cast<unsigned>(item)), rect.x + 2, rect.y + (rect.height - dc.GetCharHeight()) / 2);
        return;
    }
    // The font is restored at the end because the DC is shared with the other items drawn after
    // this one.
    const wxFont previousFont = dc.GetFont();
    if (current) {
        wxFont bold = GetFont();
        bold.SetWeight(wxFONTWEIGHT_BOLD);
        dc.SetFont(bold);
    }
    const int y = rect.y + (rect.height - dc.GetCharHeight()) / 2;
    dc.SetTextForeground(allowed ? textColour : wxColour(255, 0, 0));
    dc.DrawText(plat::ui::ToWx(tag->m_strName), rect.x + 2, y);
    const wxString detail = plat::ui::ToWx(GetTagDetailText(tag));
    // A selected row keeps the highlight text colour for the detail too; otherwise the tag's own
    // data-type colour is used.
    dc.SetTextForeground(selected ? textColour : TagControlsColour(tag->GetDataTypeColor()));
    dc.DrawText(detail, rect.GetRight() - 2 - dc.GetTextExtent(detail).GetWidth(), y);
    dc.SetFont(previousFont);
}

// ---- combo helpers ----------------------------------------------------------------------

wxItemContainer* TagComboItems(wxWindow* combo)
{
    return dynamic_cast<wxItemContainer*>(combo);
}

wxTextEntry* TagComboText(wxWindow* combo)
{
    return dynamic_cast<wxTextEntry*>(combo);
}

std::string GetTagComboText(wxWindow* combo)
{
    // A combo with a text entry reports its edit text, even when that differs from the selected
    // item.
    if (wxTextEntry* text = TagComboText(combo))
        return plat::ui::FromWx(text->GetValue());
    wxItemContainer* items = TagComboItems(combo);
    if (items == nullptr || items->GetSelection() < 0)
        return {};
    return plat::ui::FromWx(items->GetString(static_cast<unsigned>(items->GetSelection())));
}

int AddTagToCombo(const CTagDialogUtilities& access, wxWindow* combo, CTagList* tag, uint32_t selectedTagId,
                  int operandKind)
{
    wxItemContainer* items = TagComboItems(combo);
    if (items == nullptr)
        return -1;
    const auto* tagCombo = dynamic_cast<const CTagComboBox*>(combo);
    // For a plain combo comboAllows stays empty, so only the utility's own acceptance rule
    // applies.
    std::function<bool(const CTagList&)> comboAllows;
    if (tagCombo != nullptr)
        comboAllows = [tagCombo](const CTagList& candidate) { return tagCombo->IsTagAllowed(&candidate); };
    if (!access.IsTagAcceptedForCombo(tag, selectedTagId, operandKind, comboAllows))
        return -1;
    // The tag pointer becomes the item's client data, which GetItemTag and UpdateToolTip read
    // back.
    return items->Append(plat::ui::ToWx(tag->m_strName), static_cast<void*>(tag));
}

bool FillTagCombo(const CTagDialogUtilities& access, wxWindow* combo, uint32_t selectedTagId, int operandKind)
{
    wxItemContainer* items = TagComboItems(combo);
    // A window without items counts as filled; the result is true in every path.
    if (items == nullptr)
        return true;
    // Freeze holds off repainting while the list is cleared and rebuilt item by item.
    combo->Freeze();
    items->Clear();
    if (wxTextEntry* text = TagComboText(combo)) {
        text->ChangeValue(wxString());
        // Clearing the text first drops any half-typed name from the previous fill.
        text->SetMaxLength(40);
    }
    std::string selectedName;
    for (CTagList* tag : access.List(true)) {
        // Only a tag actually added can be selected; the first accepted tag with the ID wins.
        if (AddTagToCombo(access, combo, tag, selectedTagId, operandKind) >= 0 && selectedTagId != 0 &&
            tag->m_nTagId == selectedTagId && selectedName.empty())
            selectedName = tag->m_strName;
    }
    if (!selectedName.empty()) {
        // The selection is found by exact, case-sensitive name, so two tags with the same name
        // resolve to the first item.
        const int index = items->FindString(plat::ui::ToWx(selectedName), true);
        if (index >= 0)
            items->SetSelection(index);
    }
    combo->Thaw();
    return true;
}

void FillDataTypeCombo(wxWindow* combo, int dataType, int operandKind)
{
    wxItemContainer* items = TagComboItems(combo);
    if (items == nullptr)
        return;
    const CDataTypeComboItems content = CTagDialogUtilities::GetDataTypeComboItems(operandKind);
    for (const auto& [name, code] : content.items)
        items->Append(plat::ui::ToWx(name), reinterpret_cast<void*>(static_cast<uintptr_t>(code)));
    combo->Enable(content.enabled);
    const int selection = CTagDialogUtilities::SelectDataTypeInCombo(content, dataType);
    // The returned index is bounds-checked against the items, so an out-of-range selection leaves
    // the combo unselected.
    if (selection >= 0 && selection < static_cast<int>(items->GetCount()))
        items->SetSelection(selection);
}

uint8_t GetDataTypeFromCombo(wxWindow* combo)
{
    // Conversion goes by the visible text, not by the item data stored in FillDataTypeCombo.
    return CTagDialogUtilities::GetDataTypeFromCombo(GetTagComboText(combo));
}

bool IsStringTypeInCombo(wxWindow* combo)
{
    return GetDataTypeFromCombo(combo) == ASCII_STRING;
}

void ActivateControlPage(wxWindow* control)
{
    if (control == nullptr)
        return;
    // Only the nearest IdSheetPage ancestor is considered; without one, the control is still
    // focused.
    for (wxWindow* parent = control->GetParent(); parent != nullptr; parent = parent->GetParent()) {
        if (auto* page = dynamic_cast<plat::ui::IdSheetPage*>(parent)) {
            if (plat::ui::IdSheet* sheet = page->GetSheet(); sheet != nullptr && sheet->GetActivePage() != page)
                sheet->SetActivePage(page);
            break;
        }
    }
    control->SetFocus();
}

void ReplaceSecondLengthField(std::string& text, const std::string& field)
{
    size_t firstLength = 0;
    // Example: text "03abcXX" and field "hi" give firstLength 3, keep min(7, 5) = 5, result
    // "03abc02hi".
    if (text.size() >= 2)
        firstLength = static_cast<size_t>(StringToInt(text.substr(0, 2)));
    // Clamping to the text size keeps substr within range when the stated first length runs past
    // the end.
    const size_t keep = std::min(text.size(), 2 + firstLength);
    text = text.substr(0, keep) + FormatString("%02d%s", static_cast<int>(field.size()), field.c_str());
}

// ---- CTagControl ------------------------------------------------------------------------

CTagControl::~CTagControl() = default;

bool CTagControl::Init(wxWindow* owner, int count, CTagDialogUtilities* tagUtil)
{
    // A count below 1 returns before any member changes, so an earlier binding stays intact.
    if (count < 1)
        return false;
    m_pOwner = owner;
    m_nCount = count;
    const auto n = static_cast<size_t>(count);
    m_ppTagIds.assign(n, nullptr);
    m_pnOperandKinds.assign(n, 0);
    m_ppCombos.assign(n, nullptr);
    m_pCaptions.assign(n, std::string());
    // New string lengths start at 2 and minimum lengths at 0, so no ASCII string tag is refused
    // until a minimum is set.
    m_pNewStringLengths.assign(n, 2);
    m_pMinStringLengths.assign(n, 0);
    m_bound.assign(n, false);
    m_pTagUtil = tagUtil;
    m_bNotify = 1;
    m_nEditIndex = -1;
    m_bToolTipsCreated = 0;
    return true;
}

void CTagControl::BindCombo(int index, uint32_t* tagId, int operandKind, wxWindow* combo, std::string caption)
{
    if (!IsIndex(index))
        return;
    const auto i = static_cast<size_t>(index);
    // The control keeps only the pointer; the variable must outlive the control, as resolution and
    // selection write through it.
    m_ppTagIds[i] = tagId;
    m_pnOperandKinds[i] = operandKind;
    m_ppCombos[i] = combo;
    m_pCaptions[i] = std::move(caption);
}

uint8_t CTagControl::SetNotificationsEnabled(uint8_t enable)
{
    m_bNotify = enable;
    return enable;
}

uint32_t CTagControl::TagIdOf(int index) const
{
    // No bounds check: callers pass an index below m_nCount.
    const uint32_t* variable = m_ppTagIds[static_cast<size_t>(index)];
    return variable != nullptr ? *variable : 0;
}

int CTagControl::IndexOfCombo(const wxWindow* combo) const
{
    // A null combo never matches, even though unbound slots hold null.
    for (int i = 0; i < m_nCount; ++i)
        if (combo != nullptr && m_ppCombos[static_cast<size_t>(i)] == combo)
            return i;
    return -1;
}

void CTagControl::BindEvents(int index)
{
    const auto i = static_cast<size_t>(index);
    wxWindow* combo = m_ppCombos[i];
    // m_bound keeps handlers from stacking when FillAllTagCombos runs on each page activation.
    if (combo == nullptr || m_bound[i])
        return;
    m_bound[i] = true;
    const int id = combo->GetId();
    // Every handler captures a weak copy, so once the control and its token are destroyed the
    // handlers do nothing.
    const std::weak_ptr<char> live = m_liveToken;
    auto notify = [this, live, id, index](int code) {
        if (live.expired())
            return;
        const int result = OnCommand(id, code);
        if (m_fnNotified)
            m_fnNotified(index, code, result);
    };
    combo->Bind(wxEVT_COMBOBOX, [notify](wxCommandEvent& event) {
        notify(TAG_CBN_SELCHANGE);
        event.Skip();
    });
    combo->Bind(wxEVT_TEXT, [notify](wxCommandEvent& event) {
        // The update comes first so completion has run before the edit index is recorded.
        notify(TAG_CBN_EDITUPDATE);
        notify(TAG_CBN_EDITCHANGE);
        event.Skip();
    });
    // The text field of an owner-drawn combo takes the focus itself.
    std::vector<wxWindow*> focusWindows{combo};
    if (auto* ownerDrawn = dynamic_cast<wxComboCtrl*>(combo); ownerDrawn != nullptr && ownerDrawn->GetTextCtrl())
        focusWindows.push_back(ownerDrawn->GetTextCtrl());
    for (wxWindow* window : focusWindows) {
        window->Bind(wxEVT_SET_FOCUS, [notify](wxFocusEvent& event) {
            notify(TAG_CBN_SETFOCUS);
            event.Skip();
        });
        window->Bind(wxEVT_KILL_FOCUS, [notify, combo](wxFocusEvent& event) {
            // Skip runs before the checks so default focus handling happens whichever way the
            // checks go.
            event.Skip();
            // Focus moving inside the combo (its text field, its drop-down list) is no leaving.
            for (wxWindow* next = event.GetWindow(); next != nullptr; next = next->GetParent())
                if (next == combo)
                    return;
            notify(TAG_CBN_KILLFOCUS);
        });
        // Key and mouse handlers call the control directly, bypassing OnCommand and its m_bNotify
        // guard.
        window->Bind(wxEVT_KEY_DOWN, [this, live, index](wxKeyEvent& event) {
            if (!live.expired())
                OnComboKeyDown(index, event.GetKeyCode());
            event.Skip();
        });
        window->Bind(wxEVT_RIGHT_DOWN, [this, live, index](wxMouseEvent& event) {
            if (!live.expired())
                OnComboRightDown(index);
            event.Skip();
        });
    }
}

void CTagControl::FillAllTagCombos()
{
    if (m_nCount <= 0)
        return;
    // A busy cursor is shown because each fill walks the whole tag list for every combo.
    wxBusyCursor wait;
    CreateToolTips();
    for (int i = 0; i < m_nCount; ++i) {
        const auto index = static_cast<size_t>(i);
        wxWindow* combo = m_ppCombos[index];
        if (combo == nullptr)
            continue;
        // Owner and index are set before the fill so IsTagAllowed and IsCurrentTag already work
        // during it.
        if (auto* tagCombo = dynamic_cast<CTagComboBox*>(combo)) {
            tagCombo->m_pOwnerControl = this;
            tagCombo->m_nIndex = i;
        }
        if (m_pTagUtil != nullptr)
            FillTagCombo(*m_pTagUtil, combo, TagIdOf(i), m_pnOperandKinds[index]);
        BindEvents(i);
        UpdateToolTip(i);
    }
}

void CTagControl::CreateToolTips()
{
    // The "No Tag" placeholders are set once; UpdateToolTip replaces them per combo afterwards.
    if (m_bToolTipsCreated != 0)
        return;
    for (wxWindow* combo : m_ppCombos)
        if (combo != nullptr)
            combo->SetToolTip("No Tag");
    m_bToolTipsCreated = 1;
}

void CTagControl::UpdateToolTip(int index)
{
    if (!IsIndex(index))
        return;
    wxWindow* combo = m_ppCombos[static_cast<size_t>(index)];
    wxItemContainer* items = TagComboItems(combo);
    if (items == nullptr)
        return;
    const int selection = items->GetSelection();
    // HasClientUntypedData guards the cast: a combo holding typed client objects or none yields no
    // tag.
    const CTagList* tag = selection >= 0 && items->HasClientUntypedData()
                              ? static_cast<const CTagList*>(items->GetClientData(static_cast<unsigned>(selection)))
                              : nullptr;
    combo->SetToolTip(tag != nullptr ? plat::ui::ToWx(tag->GetDescriptionText()) : wxString("No Tag"));
}

int CTagControl::OnCommand(int comboId, int notifyCode, uint8_t* pageFlag, wxWindow* comboOfInterest)
{
    if (m_nCount <= 0)
        return 1;
    int index = -1;
    // No break, so if two combos share an ID, the last one is the one handled.
    for (int i = 0; i < m_nCount; ++i)
        if (m_ppCombos[static_cast<size_t>(i)] != nullptr && m_ppCombos[static_cast<size_t>(i)]->GetId() == comboId)
            index = i;
    if (index < 0)
        return 1;
    int result = 1;
    // Edit updates bypass m_bNotify because completion has its own guard.
    if (notifyCode == TAG_CBN_EDITUPDATE) {
        result = OnEditUpdate(index);
    } else if (m_bNotify != 0) {
        if (pageFlag != nullptr)
            *pageFlag = 0;
        // Clearing m_bNotify means focus and text events raised by dialogs opened during handling
        // are ignored rather than handled again.
        m_bNotify = 0;
        switch (notifyCode) {
        case TAG_CBN_SETFOCUS:
        case TAG_CBN_EDITCHANGE:
            // A focused or edited combo is remembered so OnKillActive can resolve it when the page
            // is left.
            m_nEditIndex = index;
            result = 1;
            break;
        case TAG_CBN_KILLFOCUS:
            result = OnKillFocus(index);
            break;
        case TAG_CBN_SELCHANGE:
            result = OnSelChange(index);
            break;
        default:
            break;
        }
        m_bNotify = 1;
        if (pageFlag != nullptr)
            *pageFlag = 1;
    }
    // Example: a selection in combo 1 when comboOfInterest is combo 0 gives 2 from OnSelChange and
    // then 0 here.
    if (result == 2 && comboOfInterest != nullptr && m_ppCombos[static_cast<size_t>(index)] != comboOfInterest)
        result = 0;
    return result;
}

int CTagControl::OnEditUpdate(int index)
{
    // Selecting the completed item changes the text again.
    if (m_bAutoComplete == 0 || m_bCompleting)
        return 1;
    // The flag stays set across the ChangeValue and SetSelection calls made while completing.
    m_bCompleting = true;
    const int result = CompleteTypedText(index);
    m_bCompleting = false;
    return result;
}

int CTagControl::CompleteTypedText(int index)
{
    wxWindow* combo = m_ppCombos[static_cast<size_t>(index)];
    wxTextEntry* text = TagComboText(combo);
    wxItemContainer* items = TagComboItems(combo);
    if (text == nullptr || items == nullptr)
        return 1;
    const wxString typed = text->GetValue();
    if (typed.empty())
        return 1;
    long selFrom = 0;
    long selTo = 0;
    text->GetSelection(&selFrom, &selTo);
    int match = -1;
    // Matching is a case-insensitive prefix test, and the first matching item in list order wins.
    for (unsigned i = 0; i < items->GetCount() && match < 0; ++i)
        if (items->GetString(i).Upper().StartsWith(typed.Upper()))
            match = static_cast<int>(i);
    if (match < 0) {
        // Without a match the typed text and its selection are put back unchanged.
        text->ChangeValue(typed);
        text->SetSelection(selFrom, selTo);
        UpdateToolTip(index);
        return 1;
    }
    items->SetSelection(match);
    text->ChangeValue(items->GetString(static_cast<unsigned>(match)));
    UpdateToolTip(index);
    // Example: typed "mo" matches "Motor1"; the text becomes "Motor1" with "tor1" selected, so the
    // next keystroke replaces the suggested tail. The tail is only selected when the caret was at
    // the end of the typed text.
    if (selTo >= static_cast<long>(typed.length()))
        text->SetSelection(static_cast<long>(typed.length()), -1);
    return 1;
}

void CTagControl::OnComboKeyDown(int index, int keyCode)
{
    if (!IsIndex(index))
        return;
    // Any other key turns completion back on, so it is off only for the edit that deleted
    // characters.
    m_bAutoComplete = (keyCode == WXK_DELETE || keyCode == WXK_BACK) ? 0 : 1;
}

bool CTagControl::OnComboRightDown(int index, const uint32_t* tagIdOfInterest)
{
    if (!IsIndex(index))
        return false;
    wxBusyCursor wait;
    // Notifications are off so focus events from the tag entry dialog do not start another
    // resolution through OnCommand.
    m_bNotify = 0;
    const int result = ResolveTypedTag(index, true);
    m_bNotify = 1;
    const bool bound = result == 1 || result == 3 || result == 4;
    // tagIdOfInterest is compared as a pointer to the bound variable, not as an ID value.
    return bound && (tagIdOfInterest == nullptr || m_ppTagIds[static_cast<size_t>(index)] == tagIdOfInterest);
}

int CTagControl::ResolveTypedTag(int index, bool edit)
{
    // Returns 2 when busy or when the index or utility is missing; callers that accept only 1, 3
    // or 4 treat these as unresolved.
    if (g_bTagResolutionBusy)
        return 2;
    if (!IsIndex(index) || m_pTagUtil == nullptr)
        return 2;
    g_bTagResolutionBusy = true;
    const auto i = static_cast<size_t>(index);
    wxWindow* combo = m_ppCombos[i];
    // The variable pointer is passed so the utility writes the resolved ID straight into it.
    const int result = m_pTagUtil->ResolveTagFromCombo(GetTagComboText(combo), m_ppTagIds[i], m_pnOperandKinds[i],
                                                       edit, m_pNewStringLengths[i]);
    if (result == 3 || result == 1) {
        CTagList* tag = m_pTagUtil->GetTagById(TagIdOf(index), true);
        // With result 3 the tag is offered to every combo, each applying its own acceptance check
        // through AddTagToCombo.
        if (result == 3 && tag != nullptr) {
            for (int j = 0; j < m_nCount; ++j) {
                const auto k = static_cast<size_t>(j);
                if (m_ppCombos[k] != nullptr)
                    AddTagToCombo(*m_pTagUtil, m_ppCombos[k], tag, TagIdOf(j), m_pnOperandKinds[k]);
            }
        }
        if (wxItemContainer* items = TagComboItems(combo); items != nullptr && tag != nullptr) {
            const int found = items->FindString(plat::ui::ToWx(tag->m_strName), true);
            if (found >= 0)
                items->SetSelection(found);
        }
        // All tooltips are refreshed because result 3 can change the lists of the other combos
        // too.
        for (int j = 0; j < m_nCount; ++j)
            UpdateToolTip(j);
    }
    // Every path after the flag is set reaches this reset; there is no early return in between.
    g_bTagResolutionBusy = false;
    return result;
}

int CTagControl::OnSelChange(int index)
{
    const auto i = static_cast<size_t>(index);
    wxItemContainer* items = TagComboItems(m_ppCombos[i]);
    std::string text;
    if (items != nullptr && items->GetSelection() >= 0)
        text = plat::ui::FromWx(items->GetString(static_cast<unsigned>(items->GetSelection())));
    // The current ID goes along so the utility can work from the previous binding.
    if (m_pTagUtil != nullptr && m_ppTagIds[i] != nullptr)
        *m_ppTagIds[i] = m_pTagUtil->SelectTagFromCombo(text, m_pnOperandKinds[i], *m_ppTagIds[i]);
    UpdateToolTip(index);
    // Always 2, so a selection change counts as a picked tag in OnCommand.
    return 2;
}

int CTagControl::OnKillFocus(int index)
{
    const int result = ResolveTypedTag(index, false);
    // Only results 1, 3 and 4 count as resolved; anything else, including a busy resolver, reports
    // 0.
    return (result == 1 || result == 3 || result == 4) ? 2 : 0;
}

int CTagControl::OnKillActive(uint8_t quiet)
{
    // Returns 1 when no combo was focused or edited since the last successful resolve.
    if (m_nCount <= 0 || m_nEditIndex < 0)
        return 1;
    wxBusyCursor wait;
    m_bNotify = 0;
    const int result = ResolveTypedTag(m_nEditIndex, false);
    m_bNotify = 1;
    if (result != 1 && result != 3 && result != 4)
        return 0;
    // The edit index is kept on failure, so the next attempt to leave retries the same combo.
    m_nEditIndex = -1;
    if (result != 3)
        return 2;
    // With result 3, only a single-combo control with quiet at 0 returns 2; any other case returns
    // 0.
    return (m_nCount == 1 && quiet == 0) ? 2 : 0;
}

bool CTagControl::ValidateTag(int index, bool showMessage)
{
    // An out-of-range index counts as valid.
    if (!IsIndex(index))
        return true;
    const auto i = static_cast<size_t>(index);
    wxWindow* combo = m_ppCombos[i];
    if (TagIdOf(index) == 0) {
        ActivateControlPage(combo);
        if (showMessage)
            theApp().AppMessageBoxFormat(IDS_DEFINE_VALID_TAG, plat::MB_ICONSTOP, m_pCaptions[i].c_str());
        return false;
    }
    wxItemContainer* items = TagComboItems(combo);
    // A combo with no selection passes only when its text exactly matches an item's name.
    if (items != nullptr && items->GetSelection() < 0) {
        const std::string typed = GetTagComboText(combo);
        if (typed.empty() || items->FindString(plat::ui::ToWx(typed), true) < 0) {
            ActivateControlPage(combo);
            if (showMessage)
                theApp().AppMessageBox(
                    FormatString("%s can not be used for %s.", typed.c_str(), m_pCaptions[i].c_str()),
                    plat::MB_ICONSTOP);
            return false;
        }
    }
    return true;
}

bool CTagControl::ValidateAllTags()
{
    for (int i = 0; i < m_nCount; ++i)
        if (!ValidateTag(i, true))
            return false;
    return true;
}

bool CTagControl::ValidateAnyTag(const std::string& message)
{
    if (m_nCount <= 0)
        return true;
    // ValidateTag moves the page and focus to each failing combo even without a message, so focus
    // passes through them.
    for (int i = 0; i < m_nCount; ++i)
        if (ValidateTag(i, false))
            return true;
    // The first combo takes the focus when none holds a valid tag.
    ActivateControlPage(m_ppCombos[0]);
    theApp().AppMessageBox(message);
    return false;
}

bool CTagControl::ValidateAnyTagOrError(uint32_t stringId)
{
    if (m_nCount <= 0)
        return true;
    for (int i = 0; i < m_nCount; ++i)
        if (ValidateTag(i, false))
            return true;
    ActivateControlPage(m_ppCombos[0]);
    theApp().AppMessageBoxById(stringId, plat::MB_ICONSTOP);
    return false;
}

bool CTagControl::ValidateTagAccess(int index)
{
    if (!IsIndex(index) || m_pTagUtil == nullptr)
        return true;
    const uint32_t tagId = TagIdOf(index);
    // Unset tags are not checked here; ValidateTag reports them.
    if (tagId == 0)
        return true;
    const int kind = m_pnOperandKinds[static_cast<size_t>(index)];
    if (CTagDialogUtilities::IsTagAccessAllowed(m_pTagUtil->GetTagAccess(tagId, kind, true), kind))
        return true;
    theApp().AppMessageBoxFormat(IDS_IO_TYPE_NOT_VALID_FOR, plat::MB_ICONSTOP,
                                 m_pCaptions[static_cast<size_t>(index)].c_str());
    return false;
}

bool CTagControl::ValidateAllTagAccess()
{
    for (int i = 0; i < m_nCount; ++i)
        if (!ValidateTagAccess(i))
            return false;
    return true;
}

int CTagControl::GetFirstTagValueClass() const
{
    // Class 1 is the answer both without a tag utility and when no combo holds a tag.
    if (m_pTagUtil == nullptr)
        return 1;
    for (int i = 0; i < m_nCount; ++i) {
        const uint32_t tagId = TagIdOf(i);
        // Only the first combo with a nonzero ID decides the class; later combos are not read.
        if (tagId != 0)
            return static_cast<int>(CTagDialogUtilities::GetValueClass(
                m_pTagUtil->GetTagDataType(tagId, m_pnOperandKinds[static_cast<size_t>(i)], true)));
    }
    return 1;
}

bool CTagControl::CheckFirstTagValueClass(int dataType, uint32_t stringId)
{
    if (m_nCount <= 0)
        return true;
    // The data type's class is compared with the first bound tag's class, so a control with no
    // tags compares it against class 1.
    if (GetFirstTagValueClass() == static_cast<int>(CTagDialogUtilities::GetValueClass(dataType)))
        return true;
    theApp().AppMessageBoxById(stringId, plat::MB_ICONSTOP);
    return false;
}

bool CTagControl::CheckCommonValueClass(uint32_t stringId)
{
    if (m_pTagUtil == nullptr)
        return true;
    const int first = GetFirstTagValueClass();
    for (int i = 0; i < m_nCount; ++i) {
        const uint32_t tagId = TagIdOf(i);
        // Unset combos are skipped, so one bound tag always passes.
        if (tagId == 0)
            continue;
        const auto valueClass = static_cast<int>(CTagDialogUtilities::GetValueClass(
            m_pTagUtil->GetTagDataType(tagId, m_pnOperandKinds[static_cast<size_t>(i)], true)));
        if (valueClass != first) {
            theApp().AppMessageBoxById(stringId, plat::MB_ICONSTOP);
            return false;
        }
    }
    return true;
}
