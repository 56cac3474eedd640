/*
 * Two dialogs list where project tags are used, each working from its own copy of the tag usage
 * index entries, collected and numbered once when the dialog opens. The first dialog shows the
 * details and usages of one tag, chosen from a filtered combo. It can also replace that tag with
 * another of the same data type in all rows or only the selected ones, through a ladder remap pass
 * driven by the shared TagReplaceState. The second dialog lists usages by source: each selected
 * line of an icon list box (ladder screens and other sources) matches entries by location text,
 * with an optional "common tags only" rule and a tag filter. Column widths and the window
 * rectangle of the first dialog are kept in one process-wide settings object between openings.
 */
#include "app/ui/panes/TagCrossRefDlgs.h"

#include <algorithm>
#include <map>
#include <set>

#include <wx/button.h>
#include <wx/dc.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "app/ui/QvCheckComboBox.h"
#include "app/ui/panes/MainFramePanes.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/model/LadderScreen.h"
#include "platform/ui/WxString.h"
#include "ladder/model/LadderServices.h"
#include "tags/TagAutoUtil.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

using plat::ui::FromWx;
using plat::ui::ToWx;

namespace {

// Linear, case-insensitive search: when two tags differ only by case, the earlier one in the
// vector wins; an empty vector or no match gives null.
CTagList* TagCrossRefFindByName(const std::vector<CTagList*>& tags, const std::string& name)
{
    for (CTagList* tag : tags)
        if (app_text::EqualNoCase(tag->m_strName, name))
            return tag;
    return nullptr;
}

/// Numbers the entries 1, 2, ... in list order, as the replace pass visits them.
void TagCrossRefNumber(CTagUsageList& entries)
{
    // Starting at 1 matches the counter OnReplaceTag hands the pass, so an entry at vector index k
    // always has serial k + 1.
    uint32_t serial = 1;
    for (const auto& entry : entries)
        entry->m_serial = serial++;
}

void TagCrossRefShowHelp(uint32_t context)
{
    // Help is shown only when the model services provide a showContextHelp callback; otherwise the
    // Help button does nothing.
    if (LadderModelServices().showContextHelp)
        LadderModelServices().showContextHelp(context);
}

}  // namespace

CTagCrossRefRunSettings& TagCrossRefRunSettings()
{
    // A function-local static: one object, made on first call and shared by every opening of the
    // dialog for the rest of the run.
    static CTagCrossRefRunSettings settings;
    return settings;
}

// ---- Tag Cross Reference ---------------------------------------------------------------------

CTagCrossReferenceDlg::CTagCrossReferenceDlg(wxWindow* parent)
    : IdDialog(parent, kDialogId, "Tag Cross Reference", wxDefaultPosition, wxSize(640, 480),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // wxTE_PROCESS_ENTER makes Enter raise wxEVT_TEXT_ENTER, which is bound below to OnSelectTag,
    // so a typed name is looked up without picking it from the list.
    m_pcmbTag = new wxComboBox(this, kIdTagCombo, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxCB_DROPDOWN | wxTE_PROCESS_ENTER);
    m_pcmbFilter = new CTagFilterComboBox();
    m_pcmbFilter->Create(this, kIdFilterCombo);
    m_pcmbFilter->AddUsedInProjectItems(true);
    // The filter combo reads the full tag list and writes its result through these pointers; both
    // vectors are filled in OnInitDialog, not here.
    m_pcmbFilter->m_pInputTags = &m_arrAllTags;
    m_pcmbFilter->m_pOutputTags = &m_arrFilteredTags;
    m_pFilterEdit = new wxTextCtrl(this, kIdFilterEdit);
    // Four columns: label, tag combo, filter combo and filter edit make the first row; the four
    // label/value pairs fill two more rows; the two PLC texts start a fourth.
    auto* top = new wxFlexGridSizer(4, 4, 4);
    top->Add(new wxStaticText(this, wxID_ANY, "Tag Name"));
    top->Add(m_pcmbTag, 1, wxEXPAND);
    top->Add(m_pcmbFilter, 1, wxEXPAND);
    top->Add(m_pFilterEdit, 1, wxEXPAND);
    for (const auto& [id, label] : std::vector<std::pair<int, const char*>>{
             {kIdAddress, "Address"}, {kIdDataType, "Data Type"}, {kIdAccess, "Access"}, {kIdAlarms, "Alarms"}}) {
        top->Add(new wxStaticText(this, wxID_ANY, label));
        // The value texts carry the ids that OnSelectTag writes through SetDlgItemText.
        top->Add(new wxStaticText(this, id, "N/A"));
    }
    top->Add(new wxStaticText(this, kIdPlc1, wxEmptyString));
    top->Add(new wxStaticText(this, kIdPlc2, wxEmptyString));
    m_pList = new CTagCrossListCtrl();
    m_pList->Create(this, kIdList);
    m_pList->InitListStyle(false, 0);
    const std::vector<uint16_t>& widths = TagCrossRefRunSettings().columnWidths;
    // Indexes match the ones OnCancel saves, which start at column 0, so column 1 takes widths[1];
    // with nothing saved a column starts at width 0 until OnSelectTag auto-sizes it.
    const auto width = [&widths](size_t column) { return column < widths.size() ? widths[column] : 0; };
    m_pList->InsertColumn(1, "Sl No", wxLIST_FORMAT_LEFT, width(1));
    m_pList->InsertColumn(2, "Object Type - Tag Type in Object", wxLIST_FORMAT_LEFT, width(2));
    m_pList->InsertColumn(3, "Program Location", wxLIST_FORMAT_LEFT, width(3));

    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Replace");
    // The replace controls are children of the static box, as wxStaticBoxSizer requires of the
    // windows it holds.
    m_pReplaceCheck = new wxCheckBox(group->GetStaticBox(), kIdReplaceCheck, "Replace Tag");
    m_pcmbReplace = new wxComboBox(group->GetStaticBox(), kIdReplaceCombo, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, 0, nullptr, wxCB_DROPDOWN);
    m_pReplaceSelected = new wxRadioButton(group->GetStaticBox(), kIdReplaceSelected, "Replace in Selected Items",
                                           wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_pReplaceAll = new wxRadioButton(group->GetStaticBox(), kIdReplaceAll, "Replace in All Items");
    m_pReplaceButton = new wxButton(group->GetStaticBox(), kIdReplaceButton, "Replace Tag");
    auto* groupRow = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* window : std::initializer_list<wxWindow*>{m_pReplaceCheck, m_pcmbReplace, m_pReplaceSelected,
                                                             m_pReplaceAll, m_pReplaceButton})
        groupRow->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    group->Add(groupRow, 0, wxEXPAND | wxALL, 4);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kIdHelp, "Help"), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND | wxALL, 6);
    sizer->Add(m_pList, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    sizer->Add(group, 0, wxEXPAND | wxALL, 6);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 6);
    top->AddGrowableCol(1);
    top->AddGrowableCol(2);
    SetSizer(sizer);
    // The replace row sets the width: its button must not lie past the edge.
    const wxSize best = GetBestSize();
    SetMinSize(best);
    // For example, a best size of 700 x 300 gives a 700 x 480 window.
    SetSize(wxSize(std::max(640, best.x), std::max(480, best.y)));

    BindTagComboAutoComplete(*m_pcmbTag, m_bAutoComplete);
    m_pcmbTag->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnSelectTag(); });
    m_pcmbTag->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnSelectTag(); });
    m_pcmbFilter->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { OnFilterChanged(); });
    // Typing narrows the filtered tags by text, then the tag combo and the usage list are rebuilt.
    m_pFilterEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        m_pcmbFilter->FilterTagsWithText(FromWx(m_pFilterEdit->GetValue()));
        OnFilterChanged();
    });
    m_pReplaceCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnReplaceCheck(); });
    for (wxWindow* window : std::initializer_list<wxWindow*>{m_pReplaceSelected, m_pReplaceAll})
        window->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateReplaceButton(); });
    m_pcmbReplace->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { UpdateReplaceButton(); });
    m_pReplaceButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReplaceTag(); });
    // Selection changes matter because "Replace in Selected Items" needs at least one selected row
    // before the button is enabled.
    m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateReplaceButton(); });
    m_pList->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateReplaceButton(); });
    // Activating a row jumps to that usage; EntryAt maps the row to the entry it shows.
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED,
                  [this](wxListEvent& event) { GoToTagUsage(m_pList->EntryAt(event.GetIndex())); });
    Bind(wxEVT_BUTTON, [](wxCommandEvent&) { TagCrossRefShowHelp(kHelpContext); }, kIdHelp);
}

// The list's rows point into m_entries, which is destroyed with the members right after this body,
// before the base class destroys the list window; emptying the list first leaves it holding no
// such pointers.
CTagCrossReferenceDlg::~CTagCrossReferenceDlg() { m_pList->SetEntries({}); }

bool CTagCrossReferenceDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    const CTagCrossRefRunSettings& settings = TagCrossRefRunSettings();
    // An empty rectangle means no earlier close has saved one.
    if (!settings.rect.IsEmpty())
        SetSize(settings.rect);
    else
        CentreOnParent();  // sized by hand above, the window manager would leave it at the corner
    // Each opening starts with replacing off and "Selected" chosen; OnReplaceCheck then disables
    // the replace controls and the button.
    m_pReplaceSelected->SetValue(true);
    m_pReplaceCheck->SetValue(false);
    OnReplaceCheck();
    {
        wxBusyCursor wait;
        // Only the collection runs under the busy cursor; the scope ends it before the combos are
        // filled.
        GetTagUsageIndex().CollectAll(m_entries);
    }
    TagCrossRefNumber(m_entries);
    // The full project list is copied first, because the filter call reads it to produce
    // m_arrFilteredTags.
    m_arrAllTags.assign(GetProjectTagList().begin(), GetProjectTagList().end());
    m_pcmbFilter->FilterTags(&m_arrAllTags, &m_arrFilteredTags);
    FillTagCombo();
    if (!m_strInitialTagName.empty()) {
        // A requested tag that the filter hides is not in the combo, so FillTagCombo's choice
        // stays.
        const int item = m_pcmbTag->FindString(ToWx(m_strInitialTagName));
        if (item != wxNOT_FOUND)
            m_pcmbTag->SetSelection(item);
    }
    // Fills the details, usage rows, replace candidates and button state for whatever tag is now
    // chosen.
    OnSelectTag();
    return true;
}

void CTagCrossReferenceDlg::OnCancel()
{
    CTagCrossRefRunSettings& settings = TagCrossRefRunSettings();
    // Every column is saved, from 0 upward, so the constructor can read them back by the same
    // index; widths are cut to 16 bits.
    settings.columnWidths.clear();
    for (int column = 0; column < m_pList->GetColumnCount(); ++column)
        settings.columnWidths.push_back(static_cast<uint16_t>(m_pList->GetColumnWidth(column)));
    settings.rect = GetRect();
    IdDialog::OnCancel();
}

void CTagCrossReferenceDlg::FillTagCombo()
{
    // The old text is kept so refiltering keeps the chosen tag while it is still listed; otherwise
    // the first tag is chosen, and an empty filtered list leaves the combo with nothing.
    const std::string previous = FromWx(m_pcmbTag->GetValue());
    m_pcmbTag->Clear();
    for (CTagList* tag : m_arrFilteredTags)
        m_pcmbTag->Append(ToWx(tag->m_strName));
    const int item = previous.empty() ? wxNOT_FOUND : m_pcmbTag->FindString(ToWx(previous));
    if (item != wxNOT_FOUND)
        m_pcmbTag->SetSelection(item);
    else if (m_pcmbTag->GetCount() > 0)
        m_pcmbTag->SetSelection(0);
}

CTagList* CTagCrossReferenceDlg::ComboTag(const wxComboBox& combo) const
{
    const int selection = combo.GetSelection();
    // The selected item wins; with no selection the typed text is used. Lookup is in all tags, so
    // a typed name the filter hides still resolves.
    const std::string name = selection >= 0 ? FromWx(combo.GetString(static_cast<unsigned>(selection)))
                                            : FromWx(combo.GetValue());
    return name.empty() ? nullptr : TagCrossRefFindByName(m_arrAllTags, name);
}

void CTagCrossReferenceDlg::OnSelectTag()
{
    // Resetting first leaves "N/A" in all four fields when no tag resolves.
    for (const int id : {kIdAddress, kIdDataType, kIdAccess, kIdAlarms})
        SetDlgItemText(id, "N/A");
    m_pSearchTag = ComboTag(*m_pcmbTag);
    std::vector<CTagUsageEntry*> shown;
    if (const CTagList* tag = m_pSearchTag) {
        // Internal tags show "<Internal>", expression tags their expression, all others their
        // address.
        SetDlgItemText(kIdAddress, tag->m_nIoType == TAG_IO_INTERNAL     ? std::string("<Internal>")
                                   : tag->m_nIoType == TAG_IO_EXPRESSION ? tag->m_strExpression
                                                                         : tag->m_strAddress);
        SetDlgItemText(kIdDataType, tag->GetDataTypeName());
        SetDlgItemText(kIdAccess, GetAccessName(tag->m_nAccess));
        // The project's alarm list is not kept yet: no alarm names the tag.
        SetDlgItemText(kIdAlarms, FormatString("%u", 0u));
        // Matching is by tag id, and rows keep collection order, so their serial numbers rise down
        // the list.
        for (const auto& entry : m_entries)
            if (entry->m_tagId == tag->m_nTagId)
                shown.push_back(entry.get());
    }
    // The list gets raw pointers; m_entries keeps ownership.
    m_pList->SetEntries(std::move(shown));
    m_pList->AutoSizeColumns();
    // The replace candidates depend on the search tag, so they are rebuilt before the button state
    // is worked out.
    FillReplaceCombo();
    UpdateReplaceButton();
}

void CTagCrossReferenceDlg::OnFilterChanged()
{
    FillTagCombo();
    OnSelectTag();
}

void CTagCrossReferenceDlg::FillReplaceCombo()
{
    const std::string previous = FromWx(m_pcmbReplace->GetValue());
    m_pcmbReplace->Clear();
    // Candidates are other tags with the same data type and access that are not reserved members.
    // The combo also takes typed text, which can name any tag; OnReplaceTag checks only sameness
    // and data type.
    if (m_pSearchTag != nullptr) {
        CTagDialogUtilities access;
        for (CTagList* tag : m_arrAllTags)
            if (tag != m_pSearchTag && tag->m_nDataType == m_pSearchTag->m_nDataType &&
                tag->m_nAccess == m_pSearchTag->m_nAccess && access.GetMemberKindOfTag(*tag) != TAG_MEMBER_RESERVED)
                m_pcmbReplace->Append(ToWx(tag->m_strName));
    }
    // The earlier choice is kept only while it is still a candidate; otherwise nothing is
    // selected.
    const int item = previous.empty() ? wxNOT_FOUND : m_pcmbReplace->FindString(ToWx(previous));
    if (item != wxNOT_FOUND)
        m_pcmbReplace->SetSelection(item);
}

void CTagCrossReferenceDlg::OnReplaceCheck()
{
    // The check enables the combo and radios here; the button gets its state from
    // UpdateReplaceButton, which also requires the check.
    const bool enable = m_pReplaceCheck->GetValue();
    for (wxWindow* window : std::initializer_list<wxWindow*>{m_pcmbReplace, m_pReplaceSelected, m_pReplaceAll})
        window->Enable(enable);
    UpdateReplaceButton();
}

void CTagCrossReferenceDlg::UpdateReplaceButton()
{
    // All must hold: rows shown, a search tag, a replace tag that resolves, m_nProjectMode other
    // than 2, the check on, and, in "Selected" mode, a selected row. With the check on in
    // "Selected" mode and no row selected, the button stays off.
    const bool enable = m_pList->GetItemCount() > 0 && m_pSearchTag != nullptr &&
                        ComboTag(*m_pcmbReplace) != nullptr && theApp().m_nProjectMode != 2 &&
                        m_pReplaceCheck->GetValue() &&
                        (!m_pReplaceSelected->GetValue() || m_pList->GetSelectedItemCount() > 0);
    m_pReplaceButton->Enable(enable);
}

void CTagCrossReferenceDlg::OnReplaceTag()
{
    CTarvoApp& app = theApp();
    // Each failing check shows an error, focuses the control to fix, and returns before the shared
    // state or the project is touched.
    if (m_pList->GetItemCount() == 0) {
        app.AppMessageBox("Nothing to Replace.", plat::MB_ICONERROR);
        return;
    }
    // The search tag is read again from the combo rather than taken from m_pSearchTag.
    CTagList* search = ComboTag(*m_pcmbTag);
    if (search == nullptr) {
        app.AppMessageBox("Please select tag.", plat::MB_ICONERROR);
        m_pcmbTag->SetFocus();
        return;
    }
    CTagList* replace = ComboTag(*m_pcmbReplace);
    // The first failing test picks the message; null means all passed.
    const char* refusal = replace == nullptr                            ? "Please select replace tag."
                          : replace == search                           ? "Search and Replace tags cannot be same."
                          : replace->m_nDataType != search->m_nDataType ? "Search and Replace tags datatypes does not match."
                                                                        : nullptr;
    if (refusal != nullptr) {
        app.AppMessageBox(refusal, plat::MB_ICONERROR);
        m_pcmbReplace->SetFocus();
        return;
    }
    TagReplaceState& state = GetTagReplaceState();
    // Both lists are cleared so nothing from an earlier replace reaches this pass.
    state.targets.clear();
    state.skipped.clear();
    const bool selectedOnly = m_pReplaceSelected->GetValue();
    // Targets keep row order: every row, or in "Selected" mode only the selected ones.
    for (long row = 0; row < m_pList->GetItemCount(); ++row)
        if (!selectedOnly || m_pList->GetItemState(row, wxLIST_STATE_SELECTED) != 0)
            state.targets.push_back(m_pList->EntryAt(row));
    if (state.targets.empty()) {
        app.AppMessageBox("Select Item to replace.", plat::MB_ICONERROR);
        m_pList->SetFocus();
        return;
    }
    const std::map<CTagList*, CTagList*> pairs{{search, replace}};
    // The map lives on this stack frame, so the pointer must be reset right after the pass; the
    // pass must run between these two steps.
    state.activeMap = &pairs;
    // The pass visits the ladder's references only: the numbering starts
    // after the entries the setups put in front of them.
    const auto firstLadder = std::find_if(m_entries.begin(), m_entries.end(), [](const auto& entry) {
        return entry->m_kind == TAG_USAGE_KIND_LADDER;
    });
    // For example, with two setup entries before the first ladder entry, firstLadder is at index 2
    // and the counter starts at 3, the serial of that entry. With no ladder entry it starts one
    // past the last serial.
    state.visitCounter = static_cast<uint32_t>(firstLadder - m_entries.begin()) + 1;
    LadderLogic().ProcessAllScreens({}, false, false, LAD_PASS_REMAP_TAG_IDS, nullptr);
    state.activeMap = nullptr;

    // A set, so each source is updated once however many targets it held.
    std::set<int32_t> sources;
    for (const CTagUsageEntry* entry : state.targets)
        sources.insert(entry->m_sourceId);
    FillTagCombo();
    OnSelectTag();
    LadderLogic().UpdateAllLadderViews();
    // The usage index is refreshed per touched source after the ladder views, so later lookups see
    // the new tag ids.
    for (const int32_t source : sources)
        GetTagUsageIndex().UpdateSource(source);
    RefreshTagListPane(GetProjectTagList());

    // Targets the pass left in state.skipped are listed instead of the success message.
    if (state.skipped.empty()) {
        app.AppMessageBox("Sucessfully Repalaced Tag.", plat::MB_ICONINFORMATION);
    } else {
        std::string report = "Unable to Replace in\n";
        int number = 1;
        for (const CTagUsageEntry* entry : state.skipped)
            report += FormatString("%02d. %s, %s \n", number++, entry->m_location.c_str(), entry->m_item.c_str());
        app.AppMessageBox(report, plat::MB_ICONINFORMATION);
    }
    // Cleared again so the shared state keeps no pointers into this dialog's entries once it
    // closes.
    state.targets.clear();
    state.skipped.clear();
}

// ---- Tag Cross Reference By Ladder Logic ---------------------------------------------------

std::string CTagCrossListCtrl1::GetCellText(uint32_t itemData, long /*row*/, int column, int /*purpose*/) const
{
    // The item data indexes m_arrEntries; an index outside it gives empty text.
    if (itemData >= m_arrEntries.size())
        return {};
    CTagUsageEntry& entry = *m_arrEntries[itemData];
    std::string item = entry.m_item;
    std::string location = entry.m_location;
    // An entry with no item splits its location at the first dash: "Main - Coil" gives item "Coil"
    // and location "Main". With no dash, or one at index 0, the whole location becomes the item
    // and the location is left empty.
    if (item.empty()) {
        const size_t dash = location.find('-');
        if (dash != std::string::npos && dash >= 1) {
            item = app_text::Trim(std::string_view(location).substr(dash + 1));
            location = app_text::Trim(std::string_view(location).substr(0, dash));
        } else {
            item = location;
            location.clear();
        }
    }
    const CTagList* tag = entry.GetTag();
    // Cases match the column numbers this dialog's constructor inserts; column 1 and any other
    // number get empty text here.
    switch (column) {
    case 2:
        return item;
    case 3:
        return tag != nullptr ? tag->m_strName : std::string();
    case 4:
        return tag != nullptr ? tag->GetDataTypeName() : std::string();
    case 5:
        return tag != nullptr ? tag->m_strAddress : std::string();
    case 6:
        return location;
    default:
        return {};
    }
}

int CTagCrossListBox::AddString(const std::string& text, int32_t command)
{
    // Commands are kept parallel to the strings, so indexes line up only while lines are added
    // through this method.
    m_arrCommands.push_back(command);
    return CQvListBoxHelper::AddString(text);
}

int32_t CTagCrossListBox::GetItemData(int index) const
{
    // An index outside the commands gives 0.
    return index >= 0 && static_cast<size_t>(index) < m_arrCommands.size() ? m_arrCommands[static_cast<size_t>(index)]
                                                                           : 0;
}

std::vector<int> CTagCrossListBox::GetSelections() const
{
    std::vector<int> lines;
    unsigned long cookie = 0;
    // Walks a multiple-selection list box through the cookie until wxNOT_FOUND.
    for (int line = GetFirstSelected(cookie); line != wxNOT_FOUND; line = GetNextSelected(cookie))
        lines.push_back(line);
    return lines;
}

wxCoord CTagCrossListBox::OnMeasureItem(size_t) const
{
    // Every line is at least as tall as an image; text alone needs its character height plus 2.
    return std::max(kImageItemHeight, GetCharHeight() + 2);
}

void CTagCrossListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t item) const
{
    const wxBitmap icon = COpTaskPane::CommandIcon(GetItemData(static_cast<int>(item)));
    // Empty lines, which act as separators, and lines without an icon are drawn the plain way.
    if (GetString(static_cast<int>(item)).empty() || !icon.IsOk()) {
        CQvListBoxHelper::OnDrawItem(dc, rect, item);
        return;
    }
    // The icon sits 1 pixel from the left and is centred vertically; the text starts 4 pixels
    // after it and is centred on the character height.
    dc.DrawBitmap(icon, rect.GetLeft() + 1, rect.GetTop() + (rect.GetHeight() - icon.GetHeight()) / 2, true);
    dc.SetTextForeground(wxSystemSettings::GetColour(IsSelected(item) ? wxSYS_COLOUR_HIGHLIGHTTEXT
                                                                      : wxSYS_COLOUR_WINDOWTEXT));
    dc.DrawText(ToWx(GetString(static_cast<int>(item))), rect.GetLeft() + icon.GetWidth() + 4,
                rect.GetTop() + (rect.GetHeight() - GetCharHeight()) / 2);
}

CTagCrossReferenceByScreenNameDlg::CTagCrossReferenceByScreenNameDlg(wxWindow* parent)
    : IdDialog(parent, kDialogId, "Tag Cross Reference By Ladder Logic", wxDefaultPosition, wxSize(760, 480),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    m_pLogics = new CTagCrossListBox();
    // wxLB_MULTIPLE lets each click toggle a line, so several sources can be chosen at once.
    m_pLogics->Create(this, kIdLogicList, wxDefaultPosition, wxSize(200, -1), wxLB_MULTIPLE | wxBORDER_THEME);
    m_pcmbFilter = new CTagFilterComboBox();
    m_pcmbFilter->Create(this, kIdFilterCombo);
    m_pCommonCheck = new wxCheckBox(this, kIdCommonCheck, "Show only common tags in selected Ladder Logic");
    m_pList = new CTagCrossListCtrl1();
    m_pList->Create(this, kIdList);
    m_pList->InitListStyle(false, 0);
    // Fixed starting widths; BuildList auto-sizes the columns after each rebuild.
    m_pList->InsertColumn(1, "Sl No", wxLIST_FORMAT_LEFT, 20);
    m_pList->InsertColumn(2, "Instruction - Tag Type in Instruction", wxLIST_FORMAT_LEFT, 150);
    m_pList->InsertColumn(3, "Tag Name", wxLIST_FORMAT_LEFT, 60);
    m_pList->InsertColumn(4, "Tag Data Type", wxLIST_FORMAT_LEFT, 50);
    m_pList->InsertColumn(5, "Tag Address", wxLIST_FORMAT_LEFT, 50);
    m_pList->InsertColumn(6, "Program Location", wxLIST_FORMAT_LEFT, 175);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(m_pLogics, 1, wxEXPAND);
    left->Add(m_pCommonCheck, 0, wxTOP, 4);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(m_pcmbFilter, 0, wxEXPAND | wxBOTTOM, 4);
    right->Add(m_pList, 1, wxEXPAND);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(left, 0, wxEXPAND | wxRIGHT, 6);
    body->Add(right, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    // The help button's id lies past the range wx gives controls.
    auto* help = new wxButton(this, wxID_ANY, "Help");
    buttons->Add(help, 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(body, 1, wxEXPAND | wxALL, 6);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 6);
    SetSizer(sizer);

    m_pLogics->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { BuildList(); });
    m_pCommonCheck->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { BuildList(); });
    m_pcmbFilter->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { BuildList(); });
    m_pList->Bind(wxEVT_LIST_ITEM_ACTIVATED,
                  [this](wxListEvent& event) { GoToTagUsage(m_pList->EntryAt(event.GetIndex())); });
    // Bound on the button itself, since it has no fixed id to bind the dialog to.
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { TagCrossRefShowHelp(kHelpContext); });
}

bool CTagCrossReferenceByScreenNameDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    {
        wxBusyCursor wait;
        GetTagUsageIndex().CollectAll(m_entries);
    }
    TagCrossRefNumber(m_entries);
    const auto add = [this](const std::string& text, int32_t command) { m_pLogics->AddString(text, command); };
    std::string title;
    CLadderScreen screen;
    // The line texts must equal the entries' m_location, since BuildList matches by text; the one
    // screen object gives the default title, then the interrupt title.
    add(screen.GetTitle(title), 33616);
    screen.m_nScreenNumber = SCREEN_INTERRUPT_LOGIC;
    add(screen.GetTitle(title), 33617);
    std::vector<std::unique_ptr<CLadderScreen>> subroutines;
    LoadSubroutineScreens(subroutines, {});
    for (const auto& subroutine : subroutines)
        add(subroutine->GetTitle(title), 33623);
    // An empty line separates screens from the other sources; BuildList skips it and it has no
    // icon.
    add("", 0);
    add("Message Database", TAG_USAGE_SOURCE_MESSAGE_DATABASE);
    add("PID Loop", TAG_USAGE_SOURCE_PID_LOOP);
    add("EtherNet/IP Adapter", TAG_USAGE_SOURCE_ETHERNET_IP_ADAPTER);
    add("EtherNet/IP Scanner", TAG_USAGE_SOURCE_ETHERNET_IP_SCANNER);
    add("Sparkplug", TAG_USAGE_SOURCE_SPARKPLUG);
    m_pLogics->UpdateHorizontalExtent();
    // The first line is selected so the list is not empty at opening.
    m_pLogics->Select(0);
    BuildList();
    return true;
}

void CTagCrossReferenceByScreenNameDlg::BuildList()
{
    wxBusyCursor wait;
    // Only selected nonempty lines match, and an entry matches when its location equals the line
    // text or, for "Message Database" and "PID Loop", contains it.
    const std::vector<int> selections = m_pLogics->GetSelections();
    std::vector<CTagUsageEntry*> matched;
    std::map<uint32_t, std::set<int>> linesOfTag;
    for (const int line : selections) {
        const std::string& text = m_pLogics->GetString(line);
        if (text.empty())
            continue;
        for (const auto& entry : m_entries) {
            const bool match = entry->m_location == text ||
                               (text == "Message Database" && entry->m_location.find(text) != std::string::npos) ||
                               (text == "PID Loop" && entry->m_location.find(text) != std::string::npos);
            if (!match)
                continue;
            // An entry of the other kind without an image key takes the matching line's command;
            // the first line to match sets it and later ones leave it.
            if (entry->m_kind == TAG_USAGE_KIND_OTHER && entry->m_imageKey == -1)
                entry->m_imageKey = m_pLogics->GetItemData(line);
            matched.push_back(entry.get());
            // Records, per tag id, which selected lines it appears under, for the common-tags
            // test.
            linesOfTag[entry->m_tagId].insert(line);
        }
    }
    // Counts only nonempty selected lines, the same ones the loop above matched against.
    const size_t lines = std::count_if(selections.begin(), selections.end(), [this](int line) {
        return !m_pLogics->GetString(line).empty();
    });
    std::vector<CTagUsageEntry*> shown;
    for (CTagUsageEntry* entry : matched) {
        // With the check on, a tag must appear under every counted line: with two lines selected,
        // a tag found under only one is dropped.
        if (m_pCommonCheck->GetValue() && linesOfTag[entry->m_tagId].size() != lines)
            continue;
        const CTagList* tag = entry->GetTag();
        // Entries whose tag does not resolve are never shown.
        if (tag != nullptr && m_pcmbFilter->TagMatchesFilter(tag))
            shown.push_back(entry);
    }
    m_pList->SetEntries(std::move(shown));
    m_pList->AutoSizeColumns();
}
