/*
 * Implements the two dock panes and the owner-data list of usage entries they share. The tag list
 * pane copies the project tag list into m_arrTags (deleting them later only when m_bOwnsTags is
 * 1); its filter combo fills m_arrShownTags from those copies, and ShowTags maps each row to an
 * index of the shown vector. On each refresh the tag list pane hands its copies and the active
 * view to the cross reference pane, which refilters them into its own vector, fills the tag combo
 * and shows the index's entries for the chosen tag's id. Frame services and the name left by a
 * double click live in function-local statics. Both destructors clear pointers the usage index
 * holds to them.
 */
#include "app/ui/panes/TagPanes.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/TextUtil.h"
#include "app/ui/QvCheckComboBox.h"
#include "ladder/elements/ElementFactory.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"
#include "tags/ValueTypeUtilities.h"

using plat::ui::FromWx;
using plat::ui::ToWx;

namespace {

CTagPaneServices& TagPaneServicesStore()
{
    // Built on first call, so SetTagPaneServices works no matter which file's code runs first.
    static CTagPaneServices services;
    return services;
}

std::string& TagPanePendingName()
{
    // Holds one name between a double click and TakePendingTagName; a later click overwrites an
    // untaken name.
    static std::string name;
    return name;
}

wxColour TagPaneColour(uint32_t rgb)
{
    // Red is the low byte, green the next, blue the third, and the top byte is dropped: 0x00FF8040
    // gives red 0x40, green 0x80, blue 0xFF.
    return wxColour(static_cast<unsigned char>(rgb & 0xFF), static_cast<unsigned char>((rgb >> 8) & 0xFF),
                    static_cast<unsigned char>((rgb >> 16) & 0xFF));
}

}  // namespace

void SetTagPaneServices(CTagPaneServices services) { TagPaneServicesStore() = std::move(services); }

const CTagPaneServices& TagPaneServices() { return TagPaneServicesStore(); }

std::string GetTagCellText(const CTagList& tag, int column, long row)
{
    switch (column) {
    case 0:
        // Rows are zero-based, so row 0 shows "1".
        return FormatString("%ld", row + 1);
    case 1:
        return tag.m_strName;
    case 2:
        return GetDataTypeCodeName(tag.m_nDataType);
    case 3:
        return tag.m_nIoType == TAG_IO_EXPRESSION ? tag.m_strExpression : tag.m_strAddress;
    case 4:
        return tag.m_nDataType == ASCII_STRING ? FormatString("%d", tag.m_nCharCount) : std::string();
    case 5: {
        if (!tag.m_bHasInitialValue)
            return {};
        if (tag.m_nDataType == ASCII_STRING)
            return tag.m_strInitialText;
        // The initial value bytes are read little-endian, byte i into bits 8i: bytes {0x34, 0x12}
        // give 0x1234, which is 4660, before formatting for the tag's data type.
        int32_t value = 0;
        for (size_t i = 0; i < tag.m_initialValue.size(); ++i)
            value |= static_cast<int32_t>(tag.m_initialValue[i]) << (8 * i);
        return CValueTypeUtilities(tag.m_nDataType).ValueToText(value);
    }
    case 6:
        // Retentive is shown only for tags that have an initial value; otherwise the cell stays
        // empty.
        return tag.m_bHasInitialValue ? (tag.m_bRetentive ? "Yes" : "No") : std::string();
    case 7:
        switch (tag.m_nIoType) {
        case TAG_IO_PLC1:
            return "PLC1";
        case TAG_IO_PLC2:
            return "PLC2";
        case TAG_IO_INTERNAL:
            return "INTERNAL";
        case TAG_IO_EXPRESSION:
            return "EXPRESSION";
        default:
            return {};
        }
    case 8:
        return tag.m_nIoType == TAG_IO_EXPRESSION ? tag.m_strBaseTagName : std::string();
    default:
        return {};
    }
}

// ---- the entry list ----------------------------------------------------------------------

void CTagCrossListCtrl::SetEntries(std::vector<CTagUsageEntry*> entries)
{
    // The entries are not owned; row r starts out mapped to entry r through m_arrItemData.
    m_arrEntries = std::move(entries);
    m_arrItemData.clear();
    for (size_t i = 0; i < m_arrEntries.size(); ++i)
        m_arrItemData.push_back(static_cast<uint32_t>(i));
    // Before the control's window exists, only the vectors are set.
    if (GetHandle() != nullptr) {
        UpdateItemCount();
        Refresh(false);
    }
}

CTagUsageEntry* CTagCrossListCtrl::EntryAt(long row) const
{
    // Out-of-range rows and stale indexes give nullptr, which OnListDoubleClick passes straight to
    // GoToTagUsage.
    if (row < 0 || static_cast<size_t>(row) >= m_arrItemData.size())
        return nullptr;
    const uint32_t index = m_arrItemData[static_cast<size_t>(row)];
    return index < m_arrEntries.size() ? m_arrEntries[index] : nullptr;
}

std::string CTagCrossListCtrl::GetCellText(uint32_t itemData, long /*row*/, int column, int /*purpose*/) const
{
    if (itemData >= m_arrEntries.size())
        return {};
    const CTagUsageEntry& entry = *m_arrEntries[itemData];
    if (column == 2)
        return entry.m_item;
    if (column == 3)
        return entry.m_location;
    return {};
}

int32_t CTagCrossListCtrl::GetCellImage(uint32_t itemData, long /*row*/) const
{
    if (itemData >= m_arrEntries.size())
        return -1;
    const CTagUsageEntry& entry = *m_arrEntries[itemData];
    // Non-ladder entries carry their icon directly in m_sourceId; ladder entries show the icon of
    // the command mapped from their instruction kind, and an unmapped kind gives -1, no icon.
    if (entry.m_kind != TAG_USAGE_KIND_LADDER)
        return entry.m_sourceId;
    int32_t command = 0;
    int32_t kind = entry.m_imageKey;
    return MapInstructionKindToCommand(command, kind) ? command : -1;
}

void CTagCrossListCtrl::AutoSizeColumns()
{
    // wxWidgets keeps the first width it measured for an owner-data list, so
    // a list first sized while empty stayed narrow for good: measure the rows.
    if (GetHandle() == nullptr)
        return;
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    constexpr int kMargin = 16;
    // With image mode m the icon sits in column m + 1 and the loop starts at column 1, leaving
    // column 0 at its width; with -1 every column is measured and none gets icon room.
    const int imageColumn = GetImageColumnMode() == -1 ? -1 : GetImageColumnMode() + 1;
    int imageWidth = 0;
    if (const wxImageList* icons = GetImageList(wxIMAGE_LIST_SMALL); icons != nullptr && icons->GetImageCount() > 0)
        imageWidth = icons->GetSize().x + 5;
    for (int column = GetImageColumnMode() == -1 ? 0 : 1; column < GetColumnCount(); ++column) {
        wxListItem heading;
        heading.SetMask(wxLIST_MASK_TEXT);
        GetColumn(column, heading);
        // The heading is the floor, so an empty list still fits its headings. Example: heading 60
        // px, widest cell 90 px in the icon column with a 16 px icon gives 90 + 21 = 111, set as
        // 127 with the margin.
        int width = dc.GetTextExtent(heading.GetText()).x;
        for (long row = 0; row < GetItemCount(); ++row)
            width = std::max(width, dc.GetTextExtent(GetItemText(row, column)).x +
                                        (column == imageColumn ? imageWidth : 0));
        SetColumnWidth(column, width + kMargin);
    }
}

void BindTagComboAutoComplete(wxComboBox& combo, bool& enabled)
{
    // Key-down comes before the text change, so Backspace or Delete switches completion off and
    // removing the highlighted remainder does not bring it straight back.
    combo.Bind(wxEVT_KEY_DOWN, [&enabled](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        enabled = key != WXK_BACK && key != WXK_DELETE;
        event.Skip();
    });
    combo.Bind(wxEVT_TEXT, [&combo, &enabled](wxCommandEvent& event) {
        event.Skip();
        if (!enabled)
            return;
        const std::string typed = FromWx(combo.GetValue());
        if (typed.empty())
            return;
        const std::string lowered = app_text::Lower(typed);
        for (unsigned i = 0; i < combo.GetCount(); ++i) {
            const std::string item = FromWx(combo.GetString(i));
            // An item as long as the typed text is an exact match with nothing to add, so the
            // search goes on. Typing "mot" matches "Motor1": the text becomes "Motor1" and "or1"
            // is selected, so the next key replaces it.
            if (!app_text::Lower(item).starts_with(lowered) || item.size() == typed.size())
                continue;
            // Completing changes the text again: that change must not complete once more.
            enabled = false;
            combo.ChangeValue(ToWx(item));
            combo.SetSelection(static_cast<long>(typed.size()), static_cast<long>(item.size()));
            enabled = true;
            return;
        }
    });
}

// ---- the cross reference pane ------------------------------------------------------------

CTagCrossRefPaneDlg::CTagCrossRefPaneDlg(wxWindow* parent) : wxPanel(parent, 900)
{
    // The input stays null until the tag list pane hands over its copies through
    // OnActiveViewChanged; the output is this pane's own vector.
    m_pcmbFilter = new CTagFilterComboBox();
    m_pcmbFilter->Create(this, kIdFilterCombo);
    m_pcmbFilter->AddUsedInProjectItems(true);
    m_pcmbFilter->m_pInputTags = nullptr;
    m_pcmbFilter->m_pOutputTags = &m_arrFilteredTags;
    m_pFilterEdit = new wxTextCtrl(this, kIdFilterEdit);
    m_pcmbTag = new wxComboBox(this, kIdTagCombo, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    m_pcmbTag->SetMaxLength(40);
    m_pRefresh = new wxButton(this, kIdRefresh, "Refresh");
    // Hidden, yet still bound below to rebuild every source of the usage index.
    m_pRefresh->Hide();
    m_pList = new CTagCrossListCtrl();
    m_pList->Create(this, kIdList);
    m_pList->InitListStyle(true, 0);
    // Columns 2 and 3 receive GetCellText's item and location.
    m_pList->InsertColumn(1, "#", wxLIST_FORMAT_LEFT, 50);
    m_pList->InsertColumn(2, "Instruction", wxLIST_FORMAT_LEFT, 100);
    m_pList->InsertColumn(3, "Program Location", wxLIST_FORMAT_LEFT, 100);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_pcmbTag, 2, wxEXPAND | wxRIGHT, 2);
    top->Add(m_pcmbFilter, 1, wxEXPAND | wxRIGHT, 2);
    top->Add(m_pFilterEdit, 1, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND | wxALL, 2);
    sizer->Add(m_pList, 1, wxEXPAND);
    SetSizer(sizer);

    BindTagComboAutoComplete(*m_pcmbTag, m_bAutoComplete);
    // Only choosing an item or pressing Enter shows uses; plain typing only autocompletes.
    m_pcmbTag->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnSelectTag(); });
    m_pcmbTag->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnSelectTag(); });
    m_pcmbFilter->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { FillTagCombo(); });
    m_pFilterEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        // The typed text narrows the filter combo's result before the tag combo is refilled.
        m_pcmbFilter->FilterTagsWithText(FromWx(m_pFilterEdit->GetValue()));
        FillTagCombo();
    });
    m_pRefresh->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { GetTagUsageIndex().UpdateSource(TAG_USAGE_SOURCE_ALL); });
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) { OnListDoubleClick(event.GetIndex()); });
}

CTagCrossRefPaneDlg::~CTagCrossRefPaneDlg()
{
    CTagUsageIndex& index = GetTagUsageIndex();
    // Cleared only while the index still points at this pane, so a later pane stays registered.
    if (index.m_pPane == this)
        index.m_pPane = nullptr;
}

// Reports no window once deletion has begun.
bool CTagCrossRefPaneDlg::HasPaneWindow() const { return GetHandle() != nullptr && !IsBeingDeleted(); }

void CTagCrossRefPaneDlg::OnActiveViewChanged(const CTagUsageViewInfo* view, std::vector<CTagList*>* tags)
{
    if (!HasPaneWindow())
        return;
    // A null tags argument keeps the copies given last time.
    if (tags != nullptr) {
        m_pTags = tags;
        m_pcmbFilter->m_pInputTags = tags;
    }
    GetTagUsageIndex().UpdateSource(TAG_USAGE_SOURCE_REFRESH_ONLY, view, this);
}

void CTagCrossRefPaneDlg::RefreshFromIndex()
{
    // Nothing is filled before the list's window exists.
    if (m_pList == nullptr || m_pList->GetHandle() == nullptr)
        return;
    FillTagCombo();
}

void CTagCrossRefPaneDlg::OnFilterChanged() { FillTagCombo(); }

void CTagCrossRefPaneDlg::FillTagCombo()
{
    wxBusyCursor wait;
    // The pane's m_pTags is filtered into m_arrFilteredTags; each combo item carries its tag
    // pointer as client data.
    m_pcmbFilter->FilterTags(m_pTags, &m_arrFilteredTags);
    m_pcmbTag->Freeze();
    m_pcmbTag->Clear();
    int selection = -1;
    for (CTagList* tag : m_arrFilteredTags) {
        const int item = m_pcmbTag->Append(ToWx(tag->m_strName), static_cast<void*>(tag));
        // The tag shown last stays selected (compared case-insensitively); otherwise the first
        // item is. An empty combo has no selection, and OnSelectTag then reads the typed text.
        if (selection < 0 && !m_strTagName.empty() && app_text::EqualNoCase(tag->m_strName, m_strTagName))
            selection = item;
    }
    if (selection < 0 && m_pcmbTag->GetCount() > 0)
        selection = 0;
    if (selection >= 0)
        m_pcmbTag->SetSelection(selection);
    m_pcmbTag->Thaw();
    // The list is reshown even when the selection did not change.
    OnSelectTag();
}

void CTagCrossRefPaneDlg::OnSelectTag()
{
    const int selection = m_pcmbTag->GetSelection();
    // The selected item's name wins; with no selection the typed text is used.
    std::string name = selection >= 0 ? FromWx(m_pcmbTag->GetString(static_cast<unsigned>(selection)))
                                      : FromWx(m_pcmbTag->GetValue());
    const CTagList* found = nullptr;
    // Looked up among all copies, not only the filtered ones, so a typed name hidden by the filter
    // is still found.
    if (m_pTags != nullptr)
        for (const CTagList* tag : *m_pTags)
            if (app_text::EqualNoCase(tag->m_strName, name)) {
                found = tag;
                break;
            }
    m_strTagName = found != nullptr ? found->m_strName : name;
    // Id 0 means no tag matched; the list is emptied but the typed name is kept for the next
    // FillTagCombo.
    m_nTagId = found != nullptr ? found->m_nTagId : 0;
    m_pList->SetEntries(m_nTagId != 0 ? GetTagUsageIndex().EntriesOfTag(m_nTagId) : std::vector<CTagUsageEntry*>{});
    m_pList->AutoSizeColumns();
}

void CTagCrossRefPaneDlg::OnListDoubleClick(long row) { GoToTagUsage(m_pList->EntryAt(row)); }

// ---- the tag list pane -------------------------------------------------------------------

std::string CTagListPaneCtrl::GetCellText(uint32_t itemData, long row, int column, int /*purpose*/) const
{
    if (m_pTags == nullptr || itemData >= m_pTags->size())
        return {};
    return GetTagCellText(*(*m_pTags)[itemData], column, row);
}

wxItemAttr* CTagListPaneCtrl::OnGetItemColumnAttr(long item, long column) const
{
    wxItemAttr* base = OnGetItemAttr(item);
    const CTagList* tag = TagAt(item);
    // Only the data type and address columns take the type colour, and only when OnGetItemAttr
    // gives no attribute for the row.
    if (base != nullptr || tag == nullptr || (column != 2 && column != 3))
        return base;
    // One mutable attribute is reused for every cell, so each call overwrites the colour of the
    // previous one.
    m_typeAttr.SetTextColour(TagPaneColour(tag->GetDataTypeColor()));
    return &m_typeAttr;
}

CTagList* CTagListPaneCtrl::TagAt(long row) const
{
    if (m_pTags == nullptr || row < 0 || static_cast<size_t>(row) >= m_arrItemData.size())
        return nullptr;
    const uint32_t index = m_arrItemData[static_cast<size_t>(row)];
    return index < m_pTags->size() ? (*m_pTags)[index] : nullptr;
}

CTagListPaneWnd::CTagListPaneWnd()
{
    m_nTabColour = 4;
}

CTagListPaneWnd::~CTagListPaneWnd()
{
    CTagUsageIndex& index = GetTagUsageIndex();
    // Cleared only while the index still counts this pane's vector.
    if (index.m_pCountedTags == &m_arrTags)
        index.m_pCountedTags = nullptr;
    // The filter combo is a child window and goes with the pane; it never frees the vectors.
    if (m_pcmbFilter != nullptr) {
        m_pcmbFilter->m_pInputTags = nullptr;
        m_pcmbFilter->m_pOutputTags = nullptr;
    }
    // The shown vector is emptied before the copies are freed, so it holds no pointers to deleted
    // tags.
    m_arrShownTags.clear();
    DeleteCopies();
}

void CTagListPaneWnd::DeleteCopies()
{
    // Project records held while m_bOwnsTags is 0 are never deleted here; the vector is only
    // cleared.
    if (m_bOwnsTags)
        for (CTagList* tag : m_arrTags)
            delete tag;
    m_arrTags.clear();
}

wxWindow* CTagListPaneWnd::CreateChildWindow()
{
    // The pane belongs to screen and ladder views.
    if (!m_bOwnsTags)
        m_nEditorKinds = 6;
    m_listTags.Create(this, CTagListPaneCtrl::kIdList, wxDefaultPosition, wxDefaultSize,
                      wxLC_REPORT | wxLC_VIRTUAL | wxBORDER_SIMPLE);
    m_listTags.InitListStyle(true, -1);
    // Rows map to indexes of the shown vector, not of all copies.
    m_listTags.m_pTags = &m_arrShownTags;
    m_listTags.InsertColumn(0, wxEmptyString, wxLIST_FORMAT_LEFT, 20);
    m_listTags.InsertColumn(1, "Tag Name", wxLIST_FORMAT_LEFT, 100);
    m_listTags.InsertColumn(2, "Data Type", wxLIST_FORMAT_LEFT, 50);
    m_listTags.InsertColumn(3, "Address/Exp", wxLIST_FORMAT_LEFT, 50);
    m_listTags.InsertColumn(4, "# of Characters", wxLIST_FORMAT_LEFT, 110);
    m_listTags.InsertColumn(5, "Initial Value", wxLIST_FORMAT_LEFT, 50);
    m_stFilter.Create(this, wxID_ANY, "Filter ");
    m_pcmbFilter = new CTagFilterComboBox();
    m_pcmbFilter->Create(this, kIdFilterCombo);
    m_pcmbFilter->AddUsedInProjectItems(false);
    m_pcmbFilter->m_pInputTags = &m_arrTags;
    m_pcmbFilter->m_pOutputTags = &m_arrShownTags;
    // The combo has refiltered the vectors itself before it tells the pane.
    m_pcmbFilter->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { ShowTags(); });
    m_listTags.Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) { OnRowDoubleClick(event.GetIndex()); });

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(&m_stFilter, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    row->Add(m_pcmbFilter, 0, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 0, wxEXPAND);
    sizer->Add(&m_listTags, 1, wxEXPAND);
    SetSizer(sizer);
    return nullptr;
}

void CTagListPaneWnd::LayoutChild()
{
    // The filter takes 200 pixels at the right of the top row, or the whole row when narrower.
    if (m_pcmbFilter != nullptr) {
        const int width = GetClientSize().GetWidth();
        // Example: at 150 px the combo takes 150 and the label hides; at 300 px it takes 200 and
        // the label shows. The max with 1 keeps the size positive at zero width.
        m_pcmbFilter->SetMinSize(wxSize(std::min(200, std::max(width, 1)), -1));
        m_stFilter.Show(width > 200);
    }
    Layout();
}

void CTagListPaneWnd::RefreshTagList(const CTagListArray* changed)
{
    // A null argument means any list; a list other than the project's is ignored.
    if (!HasProjectTagList() || (changed != nullptr && changed != &GetProjectTagList()))
        return;
    m_bCopiesStale = true;
    // The index's cached records belonged to the list just replaced.
    GetTagUsageIndex().ForgetCachedTags();
    // With no activeView service, or when it reports no view, a null view is passed on.
    const CTagUsageViewInfo view = TagPaneServices().activeView ? TagPaneServices().activeView() : CTagUsageViewInfo{};
    RefreshTagPane(view.view != nullptr ? &view : nullptr);
}

void CTagListPaneWnd::RefreshTagPane(const CTagUsageViewInfo* view)
{
    if (GetHandle() == nullptr || m_pcmbFilter == nullptr || !HasProjectTagList())
        return;
    // While no project is open, the pane refreshes only if the project tag list is empty.
    if (!g_bProjectOpen && !GetProjectTagList().empty())
        return;
    // Copies are rebuilt when stale or missing; the shown vector is cleared first because it
    // points into the old copies.
    if (m_bCopiesStale || m_arrTags.empty()) {
        m_bCopiesStale = false;
        m_arrShownTags.clear();
        DeleteCopies();
        m_bOwnsTags = 1;
        for (const CTagList* tag : GetProjectTagList())
            m_arrTags.push_back(new CTagList(*tag));
    }
    // Filtering runs after every rebuild, so the shown vector always follows the current copies
    // and filter choice.
    m_pcmbFilter->FilterTags(&m_arrTags, &m_arrShownTags);
    ShowTags();
    if (m_pCrossRef != nullptr)
        if (CTagCrossRefPaneDlg* pane = m_pCrossRef->Dialog())
            pane->OnActiveViewChanged(view, &m_arrTags);
    // The index counts uses against these copies from now on.
    GetTagUsageIndex().m_pCountedTags = &m_arrTags;
}

void CTagListPaneWnd::ShowTags()
{
    wxBusyCursor wait;
    m_listTags.m_pTags = &m_arrShownTags;
    // Rows map one to one onto shown tags, as SetEntries does for entries.
    m_listTags.m_arrItemData.clear();
    for (size_t i = 0; i < m_arrShownTags.size(); ++i)
        m_listTags.m_arrItemData.push_back(static_cast<uint32_t>(i));
    m_listTags.UpdateItemCount();
    FitRowNumberColumn();
    m_listTags.Refresh(false);
}

void CTagListPaneWnd::FitRowNumberColumn()
{
    // Its 20 pixels hold one digit here: "10" showed as "1.".
    if (m_listTags.GetHandle() == nullptr)
        return;
    wxClientDC dc(&m_listTags);
    dc.SetFont(m_listTags.GetFont());
    constexpr int kMargin = 12;
    // Example: 1234 tags are measured as "1234"; at 30 px plus 12 the column grows to 42. The
    // column only ever widens here, never shrinks.
    const int needed = dc.GetTextExtent(wxString::Format("%zu", m_arrShownTags.size())).x + kMargin;
    if (m_listTags.GetColumnWidth(0) < needed)
        m_listTags.SetColumnWidth(0, needed);
}

void CTagListPaneWnd::OnRowDoubleClick(long row)
{
    // Double clicks do nothing when the online mode is non-zero.
    if (GetOnlineMode() != 0)
        return;
    const CTagList* tag = m_listTags.TagAt(row);
    if (tag == nullptr)
        return;
    // The name is left before the command runs so the Tag Database dialog can take it.
    TagPanePendingName() = tag->m_strName;
    if (TagPaneServices().runTagDatabase)
        TagPaneServices().runTagDatabase();
}

// The exchange empties the stored name, so a second call returns an empty string.
std::string CTagListPaneWnd::TakePendingTagName() { return std::exchange(TagPanePendingName(), std::string()); }

// ---- the cross reference pane window and the manager ----------------------------------------

wxWindow* CTagCrossRefPaneWnd::CreateChildWindow()
{
    // The pane's dialog is its hosted child; m_pDialog lets the tag list pane reach it through
    // Dialog.
    m_pDialog = new CTagCrossRefPaneDlg(this);
    return m_pDialog;
}

CTagListPaneWndMgr::~CTagListPaneWndMgr() = default;

bool CTagListPaneWndMgr::CreatePanes(wxWindow* frame, uint32_t firstId)
{
    // Linked before creation so the first RefreshTagPane can already reach the cross reference
    // pane.
    m_wndTagList.m_pCrossRef = &m_wndCrossRef;
    // The cross reference pane is created only if the tag list pane was.
    return m_wndTagList.Create(frame, " All Tags", firstId, PANE_ALIGN_LEFT | PANE_BORDER_RIGHT, 200, 400) &&
           m_wndCrossRef.Create(frame, " Tag Cross Reference", firstId + 3, PANE_ALIGN_BOTTOM | PANE_BORDER_TOP, 200,
                                200);
}

void CTagListPaneWndMgr::DockPanes(CQvDockablePane& navigator, CQvDockablePane& scrObjsPane, bool /*reset*/)
{
    // The reset argument is not used; both panes are always attached and shown.
    m_wndTagList.AttachToTabWnd(navigator, false);
    m_wndCrossRef.AttachToTabWnd(scrObjsPane, false);
    m_wndTagList.ShowPane(true);
    m_wndCrossRef.ShowPane(true);
}
