/*
 * Builds two wxWidgets panels for editing one EtherNet/IP assembly. CEIP_AssemblyDlg holds the
 * instance, path, RPI and connection-type edits. It creates a CEtherNetIPDataDlg inside itself and
 * passes itself as that view's CEIP_BlockHelper, so both read and write the same dataMode,
 * memoryType, startAddress, sizeBits and entries. The page's OnInitDialog loads the helper,
 * creates the view, pushes the record into the edits, and only then runs the view's OnInitDialog,
 * which fills its lists from the helper. Validation runs page checks, then view checks, then
 * writes the record back. Size changes reach the enclosing CEIP_ConnectionDlg as
 * WM_EIP_DATA_SIZE_CHANGED messages.
 */
#include "networks/ui/EipAssemblyDlg.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "app/ui/QvCheckComboBox.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

// Word cap for a view on the explicit page; every other owner kind gets the cap on the next line.
// UpdateLimits uses the cap for R memory, and Validate and WarnWhenTooLarge compare the mapped
// size against it.
constexpr int kEipDataExplicitMaxWords = 248;
constexpr int kEipDataImplicitMaxWords = 250;

// Returns a reference into g_PlcMemoryTypes, using the index that GetPlcMemoryTypeIndex gives for
// the code.
const PLC_MEMORY_TYPE& EipDataMemoryType(uint8_t code) { return g_PlcMemoryTypes[GetPlcMemoryTypeIndex(code)]; }

// Parses base-10 text. ok is true only for non-empty text that strtol consumes to the end. "12"
// gives 12 with ok true, "12a" gives 12 with ok false, and "" gives 0 with ok false. Callers that
// pass no ok get the parsed prefix, or 0.
int32_t EipDataNumber(const std::string& text, bool* ok = nullptr)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (ok != nullptr)
        *ok = !text.empty() && end != nullptr && *end == '\0';
    return static_cast<int32_t>(value);
}

// The low byte is red, the next is green and the third is blue. So 0x0000FF yields pure red and
// 0xFF0000 yields pure blue.
wxColour EipDataColour(uint32_t rgb)
{
    return {static_cast<unsigned char>(rgb & 0xFF), static_cast<unsigned char>((rgb >> 8) & 0xFF),
            static_cast<unsigned char>((rgb >> 16) & 0xFF)};
}

// Fills three columns from firstColumn: name, address and type short name. The available list
// starts at 0 and the mapped list at 3. The item data keeps a pointer to the tag, which
// AddSelectedTags reads back. The pointer is used while the row exists, so the tag must outlive
// the row.
void EipDataSetRow(wxListCtrl* list, long row, int firstColumn, const CTagList& tag)
{
    list->SetItem(row, firstColumn, tag.m_strName);
    list->SetItem(row, firstColumn + 1, tag.m_strAddress);
    list->SetItem(row, firstColumn + 2, GetDataTypeShortName(tag.m_nDataType));
    // GTK lists colour whole rows: the row takes the tag's data-type colour.
    list->SetItemTextColour(row, EipDataColour(tag.GetDataTypeColor()));
    list->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(&tag));
}

// The window that holds the assembly tabs and shows their sizes.
wxWindow* EipAssemblyConnectionTab(wxWindow* page)
{
    // Starts from the parent because the page itself is not the connection window. Returns nullptr
    // when no CEIP_ConnectionDlg is above it; UpdateTitle then sends no size messages.
    for (wxWindow* window = page->GetParent(); window != nullptr; window = window->GetParent())
        if (dynamic_cast<CEIP_ConnectionDlg*>(window) != nullptr)
            return window;
    return nullptr;
}

}  // namespace

// ---- the data mapping view ----------------------------------------------------------------

CEtherNetIPDataDlg::CEtherNetIPDataDlg(CEIP_BlockHelper* helper, CTagListArray* tags, int ownerKind,
                                       wxWindow* parent)
    : maxWords(ownerKind == CEIP_AssemblyPage::kExplicitPageOwner ? kEipDataExplicitMaxWords
                                                                   : kEipDataImplicitMaxWords),
      m_pHelper(helper), m_pTags(tags), m_nOwnerKind(ownerKind)
{
    // The constructor only builds and binds controls. The memory-type choices, edit limits, list
    // columns and first fill from the helper come from OnInitDialog, which the owner calls
    // separately.
    Create(parent, kDialogId);
    auto* top = new wxBoxSizer(wxVERTICAL);
    // wxST_NO_AUTORESIZE keeps the title's width fixed when UpdateTitle changes its text.
    auto* title = new wxStaticText(this, kIdTitle, wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    title->SetFont(title->GetFont().Bold());
    top->Add(title, 0, wxEXPAND | wxALL, 2);
    auto* modes = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP on the first button makes both buttons one exclusive pair. dataMode 0 pairs with
    // this button and 1 with the other.
    modes->Add(new wxRadioButton(this, kIdBlockRadio, "Contiguous Block", wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP));
    modes->AddSpacer(20);
    modes->Add(new wxRadioButton(this, kIdListRadio, "Non-Contiguous Block"));
    top->Add(modes, 0, wxALL, 4);

    // The block group: the top band.
    m_pBlockGroup = new wxPanel(this, wxID_ANY);
    // Three columns per row: label, edit, and a third cell that is a spacer except on the count
    // row. There it holds the "(Maximum ...)" label written by UpdateLimits.
    auto* block = new wxFlexGridSizer(3, 6, 8);
    block->Add(new wxStaticText(m_pBlockGroup, wxID_ANY, "Memory Type"), 0, wxALIGN_CENTER_VERTICAL);
    block->Add(new wxChoice(m_pBlockGroup, kIdMemoryType, wxDefaultPosition, wxSize(110, -1)));
    block->AddSpacer(0);
    block->Add(new wxStaticText(m_pBlockGroup, wxID_ANY, "Start At:"), 0, wxALIGN_CENTER_VERTICAL);
    block->Add(new wxTextCtrl(m_pBlockGroup, kIdStart, wxString(), wxDefaultPosition, wxSize(110, -1)));
    block->AddSpacer(0);
    block->Add(new wxStaticText(m_pBlockGroup, kIdCountLabel, "Number of Elements:", wxDefaultPosition,
                                wxSize(150, -1)),
               0, wxALIGN_CENTER_VERTICAL);
    block->Add(new wxTextCtrl(m_pBlockGroup, kIdCount, wxString(), wxDefaultPosition, wxSize(110, -1)));
    block->Add(new wxStaticText(m_pBlockGroup, kIdMaximum, wxString(), wxDefaultPosition, wxSize(180, -1)), 0,
               wxALIGN_CENTER_VERTICAL);
    m_pBlockGroup->SetSizer(block);
    top->Add(m_pBlockGroup, 0, wxALL, 4);

    // The list group: the rest of the view.
    m_pListGroup = new wxPanel(this, wxID_ANY);
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(m_pListGroup, wxID_ANY, "Available Tags:"));
    // Two-step creation: the combo is constructed bare and then created on the list panel.
    m_pFilter = new CTagFilterComboBox();
    m_pFilter->Create(m_pListGroup, kIdFilter);
    left->Add(m_pFilter, 0, wxEXPAND | wxTOP | wxBOTTOM, 2);
    m_pAvailable = new CAllTagsListCtrl(m_pListGroup, kIdAvailable, wxDefaultPosition, wxSize(300, 150),
                                        wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    left->Add(m_pAvailable, 1, wxEXPAND);
    lists->Add(left, 1, wxEXPAND | wxRIGHT, 4);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // Both ">>" and the double-click on the available list add tags. "<<" and "Delete" are bound
    // to the same delete handler below.
    for (const auto& [id, label] : {std::pair{kIdAdd, ">>"}, std::pair{kIdRemove, "<<"}, std::pair{kIdDelete, "Delete"},
                                    std::pair{kIdMoveUp, "Move\nUp"}, std::pair{kIdMoveDown, "Move\nDown"}})
        buttons->Add(new wxButton(m_pListGroup, id, label, wxDefaultPosition, wxSize(70, -1)), 0, wxBOTTOM, 4);
    lists->Add(buttons, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(m_pListGroup, wxID_ANY, "Mapped Tags:"));
    m_pMapped = new CTagsListCtrl(m_pListGroup, kIdMapped, wxDefaultPosition, wxSize(420, 150),
                                  wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    right->Add(m_pMapped, 1, wxEXPAND);
    // Proportion 2 against the left column's 1 gives the mapped list two thirds of the spare
    // width.
    lists->Add(right, 2, wxEXPAND);
    m_pListGroup->SetSizer(lists);
    top->Add(m_pListGroup, 1, wxEXPAND | wxALL, 4);
    SetSizer(top);

    // Bound without an id, so a radio event from either button lands here. The block button being
    // checked decides the mode. UpdateControls then swaps which group is shown.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        m_pHelper->dataMode = IsDlgButtonChecked(kIdBlockRadio) != 0 ? 0 : 1;
        UpdateTitle();
        UpdateControls();
    });
    // Each choice item carries its memory-type code as pointer-sized client data. The handler
    // narrows it back to uint8_t. Events with no selection change nothing. UpdateLimits runs first
    // so the labels show the new type's maximum before the title refresh notifies the tab.
    FindWindow(kIdMemoryType)->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        auto* combo = FindCtrl<wxChoice>(kIdMemoryType);
        if (combo->GetSelection() == wxNOT_FOUND)
            return;
        m_pHelper->memoryType =
            static_cast<uint8_t>(reinterpret_cast<uintptr_t>(combo->GetClientData(combo->GetSelection())));
        UpdateLimits();
        UpdateTitle();
    });
    // Every keystroke in the count edit goes through UpdateTitle, which tells the connection tab
    // to re-read the size.
    FindWindow(kIdCount)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateTitle(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddSelectedTags(); }, kIdAdd);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelectedTags(); }, kIdRemove);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelectedTags(); }, kIdDelete);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(true); }, kIdMoveUp);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveSelected(false); }, kIdMoveDown);
    // Activating a row (double-click or Enter) behaves like ">>".
    m_pAvailable->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { AddSelectedTags(); });
    m_pFilter->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { FillAvailableList(); });
    // Column clicks sort the backing vector, not only the list control, and then refill the list.
    m_pAvailable->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) { SortAvailable(event.GetColumn()); });
    // Selection changes in either list re-check which buttons are enabled.
    for (wxListCtrl* list : {static_cast<wxListCtrl*>(m_pAvailable), static_cast<wxListCtrl*>(m_pMapped)}) {
        list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateControls(); });
        list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateControls(); });
    }
}

bool CEtherNetIPDataDlg::IsMemoryTypeAllowed(uint8_t code) const
{
    switch (code) {
    case PLC_MEMORY_O:
    case PLC_MEMORY_S:
    case PLC_MEMORY_OR:
    case PLC_MEMORY_R:
        return true;
    case PLC_MEMORY_I:
    case PLC_MEMORY_IR:
        return (m_pHelper->kind == CEIP_Assembly::kInput && m_nOwnerKind == CEIP_AssemblyPage::kAdapterOwner) ||
               (m_pHelper->kind == CEIP_Assembly::kOutput && m_nOwnerKind != CEIP_AssemblyPage::kAdapterOwner);
    default:
        return false;
    }
}

// Only allowed types are added to the choice, each with its code as client data. The memory-type
// handler and Refresh rely on that client data.
void CEtherNetIPDataDlg::OnInitDialog()
{
    auto* combo = FindCtrl<wxChoice>(kIdMemoryType);
    for (const PLC_MEMORY_TYPE& type : g_PlcMemoryTypes)
        if (IsMemoryTypeAllowed(type.code))
            combo->Append(type.name, reinterpret_cast<void*>(static_cast<uintptr_t>(type.code)));
    // Five digits for the start address and four for the count.
    FindCtrl<wxTextCtrl>(kIdStart)->SetMaxLength(5);
    FindCtrl<wxTextCtrl>(kIdCount)->SetMaxLength(4);
    m_pAvailable->InsertColumn(0, "Name", wxLIST_FORMAT_LEFT, 150);
    m_pAvailable->InsertColumn(1, "Address", wxLIST_FORMAT_LEFT, 70);
    m_pAvailable->InsertColumn(2, "Type", wxLIST_FORMAT_LEFT, 70);
    int column = 0;
    // The mapped list has its own "#", word offset and bit offset columns first. Name, address and
    // type follow at columns 3 to 5, matching EipDataSetRow called with firstColumn 3.
    for (const auto& [label, width] : {std::pair{"#", 50}, std::pair{"Word Offset", 100}, std::pair{"Bit Offset", 100},
                                       std::pair{"Name", 100}, std::pair{"Address", 100}, std::pair{"Type", 100}})
        m_pMapped->InsertColumn(column++, label, wxLIST_FORMAT_LEFT, width);
    // Float and ASCII string tags are removed from the filter because Refresh never admits them.
    m_pFilter->RemoveDataTypeItem(FLOATING_PT_32);
    m_pFilter->RemoveDataTypeItem(ASCII_STRING);
    // Codes 0 through 20 are tried. Every code that IsMemoryTypeAllowed rejects loses its filter
    // item.
    for (int code = 0; code <= 20; ++code)
        if (!IsMemoryTypeAllowed(static_cast<uint8_t>(code)))
            m_pFilter->RemoveMemoryTypeItem(code);
    // The filter reads m_allowed and writes m_available. These pointers must be set before Refresh
    // calls FilterTags.
    m_pFilter->m_pInputTags = &m_allowed;
    m_pFilter->m_pOutputTags = &m_available;
    // false lets the start and count edits be loaded from the helper.
    Refresh(false);
}

const CTagList* CEtherNetIPDataDlg::FindTag(uint32_t tagId) const
{
    // Returns nullptr when the view has no tag array, and otherwise whatever FindById gives.
    return m_pTags != nullptr ? m_pTags->FindById(tagId) : nullptr;
}

bool CEtherNetIPDataDlg::IsDiscrete() const { return IsPlcMemoryTypeDiscrete(m_pHelper->memoryType); }

// This unit labels the count edit, its maximum and the error messages. Validate and
// GetDataSizeWords use the same three-way split to convert counts.
std::string CEtherNetIPDataDlg::UnitName() const
{
    if (IsDiscrete())
        return "Bits";
    return m_pHelper->kind == CEIP_Assembly::kConfiguration ? "Bytes" : "Words";
}

void CEtherNetIPDataDlg::FillAvailableList()
{
    // m_available is left as it is; only the control is rebuilt. UpdateControls follows because
    // the ">>" button depends on whether any rows exist.
    m_pAvailable->DeleteAllItems();
    for (CTagList* tag : m_available) {
        const long row = m_pAvailable->InsertItem(m_pAvailable->GetItemCount(), tag->m_strName);
        EipDataSetRow(m_pAvailable, row, 0, *tag);
    }
    UpdateControls();
}

void CEtherNetIPDataDlg::SortAvailable(int column)
{
    // A second click on the same column reverses the order.
    m_bSortAscending = column == m_nSortColumn ? !m_bSortAscending : true;
    m_nSortColumn = column;
    // Column 1 sorts by address, column 2 by type short name, anything else by name. Keys are
    // compared as text, so address "10" sorts before "9".
    const auto key = [column](const CTagList* tag) {
        return column == 1 ? tag->m_strAddress : column == 2 ? GetDataTypeShortName(tag->m_nDataType) : tag->m_strName;
    };
    // stable_sort keeps the previous relative order of tags with equal keys, so sorting by type
    // after sorting by name leaves names ordered within each type.
    std::stable_sort(m_available.begin(), m_available.end(), [this, &key](const CTagList* a, const CTagList* b) {
        return m_bSortAscending ? key(a) < key(b) : key(b) < key(a);
    });
    FillAvailableList();
}

void CEtherNetIPDataDlg::FillMappedList()
{
    m_pMapped->DeleteAllItems();
    // m_rowEntries[row] holds the helper entry index of each visible row. Delete and move use it
    // to reach the right entry. With entries 0 to 2, where entry 1's tag is no longer allowed,
    // rows 0 and 1 map to entries 0 and 2, and "#" shows 1 and 3.
    m_rowEntries.clear();
    for (size_t i = 0; i < m_pHelper->entries.size(); ++i) {
        const CEIP_MappedEntry& entry = m_pHelper->entries[i];
        const auto found = std::find_if(m_allowed.begin(), m_allowed.end(),
                                        [&entry](const CTagList* tag) { return tag->m_nTagId == entry.tagId; });
        // A tag no longer available stays mapped but is not shown.
        if (found == m_allowed.end())
            continue;
        const long row = m_pMapped->InsertItem(m_pMapped->GetItemCount(), FormatString("%d", static_cast<int>(i + 1)));
        m_pMapped->SetItem(row, 1, std::to_string(entry.wordOffset));
        m_pMapped->SetItem(row, 2, std::to_string(entry.bitOffset));
        EipDataSetRow(m_pMapped, row, 3, **found);
        m_rowEntries.push_back(i);
    }
}

void CEtherNetIPDataDlg::Refresh(bool keepEdits)
{
    // A tag is admitted when it has address bytes, its first address byte is an allowed
    // memory-type code, and it is neither float nor ASCII string.
    m_allowed.clear();
    if (m_pTags != nullptr)
        for (CTagList* tag : *m_pTags) {
            const uint8_t* address = tag->GetAddressBytes();
            if (address != nullptr && IsMemoryTypeAllowed(address[0]) && tag->m_nDataType != FLOATING_PT_32 &&
                tag->m_nDataType != ASCII_STRING)
                m_allowed.push_back(tag);
        }
    m_pFilter->FilterTags(&m_allowed, &m_available);
    FillAvailableList();
    // Both radios are set explicitly so the pair matches dataMode without raising the radio
    // handler.
    CheckDlgButton(kIdBlockRadio, m_pHelper->dataMode == 0 ? 1 : 0);
    CheckDlgButton(kIdListRadio, m_pHelper->dataMode == 0 ? 0 : 1);
    auto* combo = FindCtrl<wxChoice>(kIdMemoryType);
    // If no item carries the helper's code, the previous selection stays.
    for (unsigned i = 0; i < combo->GetCount(); ++i)
        if (reinterpret_cast<uintptr_t>(combo->GetClientData(i)) == m_pHelper->memoryType)
            combo->SetSelection(static_cast<int>(i));
    // When keepEdits is false, the edits are reloaded. The start edit is 1-based, so startAddress
    // 0 shows as 1. sizeBits becomes the shown count: bits for discrete memory, /8 for
    // configuration bytes, /16 for words. For example, 160 bits of word memory on an input
    // assembly shows 10.
    if (!keepEdits) {
        SetDlgItemText(kIdStart, std::to_string(m_pHelper->startAddress + 1));
        uint32_t count = m_pHelper->sizeBits;
        if (!IsDiscrete())
            count /= m_pHelper->kind == CEIP_Assembly::kConfiguration ? 8 : 16;
        SetDlgItemText(kIdCount, std::to_string(count));
    }
    // The mapped list is filled before UpdateControls, because the button states depend on its
    // rows and selection.
    FillMappedList();
    UpdateLimits();
    UpdateTitle();
    UpdateControls();
}

int32_t CEtherNetIPDataDlg::UpdateLimits()
{
    const PLC_MEMORY_TYPE& type = EipDataMemoryType(m_pHelper->memoryType);
    // R memory is capped at this view's word limit, and other types at their own size. A
    // non-discrete configuration assembly counts bytes, so the cap doubles. R on the explicit page
    // thus allows 496 bytes. The result is both shown and returned to Validate.
    int32_t maximum = m_pHelper->memoryType == PLC_MEMORY_R ? maxWords : type.sizeInWords;
    if (!IsDiscrete() && m_pHelper->kind == CEIP_Assembly::kConfiguration)
        maximum *= 2;
    const std::string unit = UnitName();
    SetDlgItemText(kIdCountLabel, FormatString("Number of %s:", unit.c_str()));
    SetDlgItemText(kIdMaximum, FormatString("(Maximum %d %s)", static_cast<int>(maximum), unit.c_str()));
    // The start tooltip shows the same firstAddress to sizeInWords range that Validate enforces.
    FindWindow(kIdStart)->SetToolTip(
        FormatString("%s [%d to %d]", type.name, static_cast<int>(type.firstAddress), static_cast<int>(type.sizeInWords)));
    FindWindow(kIdCount)->SetToolTip(FormatString("[1 to %d]", static_cast<int>(maximum)));
    return maximum;
}

int32_t CEtherNetIPDataDlg::GetDataSizeWords() const
{
    // In block mode the count is rounded up to whole 16-bit words. 17 bits gives 2 words, 5
    // configuration bytes give 3 words, and 10 words stay 10. Text that is not a number or is
    // negative counts as 0.
    if (m_pHelper->dataMode == 0) {
        const int32_t count = std::max(0, EipDataNumber(GetDlgItemText(kIdCount)));
        if (IsDiscrete())
            return (count + 15) / 16;
        if (m_pHelper->kind == CEIP_Assembly::kConfiguration)
            return (count + 1) / 2;
        return count;
    }
    // In list mode the result is 0 while any entry is hidden from the mapped list or none exist.
    // The page's Validate then reports that data is not defined for non-configuration assemblies.
    if (m_rowEntries.empty() || m_rowEntries.size() != m_pHelper->entries.size())
        return 0;
    return m_pHelper->GetMappedWords([this](uint32_t id) { return FindTag(id); });
}

bool CEtherNetIPDataDlg::Validate(std::string& message, wxWindow*& focus)
{
    // Block checks run only when the count parses. Unparsed text leaves the helper untouched and
    // falls through to the word-cap check.
    if (m_pHelper->dataMode == 0) {
        bool ok = false;
        const int32_t count = EipDataNumber(GetDlgItemText(kIdCount), &ok);
        // A block cleared to no elements must not keep its former size.
        if (ok && count == 0)
            m_pHelper->sizeBits = 0;
        if (ok && count != 0) {
            const PLC_MEMORY_TYPE& type = EipDataMemoryType(m_pHelper->memoryType);
            const int32_t first = type.firstAddress;
            const int32_t size = type.sizeInWords;
            const int32_t start = EipDataNumber(GetDlgItemText(kIdStart));
            // The start is checked in the same 1-based range the edit shows, from the type's
            // firstAddress up to its sizeInWords.
            if (start < first || start > size) {
                message = FormatString("Invalid Start Address for %s type.\nRange %s [%d to %d]", type.name, type.name,
                                       static_cast<int>(first), static_cast<int>(size));
                focus = FindWindow(kIdStart);
                return false;
            }
            // Calling UpdateLimits here also refreshes the maximum label and tooltips for the
            // current type.
            const int32_t maximum = UpdateLimits();
            const std::string unit = UnitName();
            if (count < 0 || count > maximum) {
                message = FormatString("Invalid Number of %s.\nValid Number of %s for %s type is between 1 to %d.",
                                       unit.c_str(), unit.c_str(), type.name, static_cast<int>(maximum));
                focus = FindWindow(kIdCount);
                return false;
            }
            // needed is the count in words, except that configuration bytes are halved rounding
            // up. The block must end at or before size. With size 1000, start 995 and 10 words, it
            // would end at 1004, so at most min(maximum, 6) words fit, or 12 bytes for a
            // configuration assembly.
            const bool bytes = !IsDiscrete() && m_pHelper->kind == CEIP_Assembly::kConfiguration;
            const int32_t needed = bytes ? (count + 1) / 2 : count;
            if (start + needed - 1 > size) {
                const int32_t fits = std::min(maximum, bytes ? (size - start) * 2 + 2 : size - start + 1);
                message = FormatString(
                    "Number of %s for %s type is between 1 to %d starting from address %d.\n%s type Range is %d to %d.",
                    unit.c_str(), type.name, static_cast<int>(fits), static_cast<int>(start), type.name,
                    static_cast<int>(first), static_cast<int>(size));
                focus = FindWindow(kIdCount);
                return false;
            }
            // The helper is written only after all three checks pass. The start goes back to
            // 0-based and the count goes to bits.
            m_pHelper->startAddress = static_cast<uint32_t>(start - 1);
            m_pHelper->sizeBits = static_cast<uint32_t>(IsDiscrete() ? count : bytes ? count * 8 : count * 16);
        }
    }
    // This cap check applies in both modes, with focus on the count edit or the mapped list.
    if (GetDataSizeWords() > maxWords) {
        message = FormatString("Maximum allowed mapped words is %d.", static_cast<int>(maxWords));
        focus = m_pHelper->dataMode == 0 ? FindWindow(kIdCount) : static_cast<wxWindow*>(m_pMapped);
        return false;
    }
    return true;
}

std::vector<long> CEtherNetIPDataDlg::SelectedRows(wxListCtrl* list) const
{
    std::vector<long> rows;
    // GetNextItem walks forward, so rows come back in ascending order. DeleteSelectedTags relies
    // on that order.
    for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
         row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(row);
    return rows;
}

void CEtherNetIPDataDlg::WarnWhenTooLarge()
{
    // Only warns. The entries that caused it stay, and Validate rejects them later.
    if (GetDataSizeWords() > maxWords)
        theApp().AppMessageBox(FormatString("Maximum allowed mapped words is %d.", static_cast<int>(maxWords)),
                               plat::MB_OK | plat::MB_ICONERROR);
}

void CEtherNetIPDataDlg::AddSelectedTags()
{
    // Ignored in block mode, which has no mapped list.
    if (m_pHelper->dataMode == 0)
        return;
    const std::vector<long> rows = SelectedRows(m_pAvailable);
    if (rows.empty())
        return;
    // Each tag is appended after the current last entry. NextPosition receives that entry and its
    // tag, or nullptr for both when the list is empty, to place the new one. Each new entry
    // becomes the previous one for the next, so rows keep their list order.
    for (long row : rows) {
        const auto* tag = reinterpret_cast<const CTagList*>(m_pAvailable->GetItemData(row));
        const CEIP_MappedEntry* previous = m_pHelper->entries.empty() ? nullptr : &m_pHelper->entries.back();
        m_pHelper->entries.push_back(
            CEIP_BlockHelper::NextPosition(previous, previous != nullptr ? FindTag(previous->tagId) : nullptr, tag));
    }
    FillMappedList();
    if (m_pMapped->GetItemCount() > 0)
        m_pMapped->EnsureVisible(m_pMapped->GetItemCount() - 1);
    UpdateTitle();
    UpdateControls();
    WarnWhenTooLarge();
}

void CEtherNetIPDataDlg::DeleteSelectedTags()
{
    const std::vector<long> rows = SelectedRows(m_pMapped);
    // Requires list mode, a selection and a Yes answer.
    if (m_pHelper->dataMode == 0 || rows.empty())
        return;
    if (theApp().AppMessageBox("Do you want to delete selected Mapped Tag(s)?",
                               plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
        return;
    // Rows are ascending, and m_rowEntries rises with them, so this is the lowest erased entry
    // index. Entries before it keep their offsets.
    const size_t first = m_rowEntries[static_cast<size_t>(rows.front())];
    // Erasing from the highest index down keeps the lower indices valid. For rows mapping to
    // entries 1 and 4, entry 4 is erased before entry 1.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        m_pHelper->entries.erase(m_pHelper->entries.begin() +
                                 static_cast<std::ptrdiff_t>(m_rowEntries[static_cast<size_t>(*row)]));
    m_pHelper->RecomputeOffsets(first, [this](uint32_t id) { return FindTag(id); });
    FillMappedList();
    UpdateTitle();
    UpdateControls();
}

void CEtherNetIPDataDlg::MoveSelected(bool up)
{
    const std::vector<long> rows = SelectedRows(m_pMapped);
    // Only a single selected row can move, and only within the visible rows.
    if (m_pHelper->dataMode == 0 || rows.size() != 1)
        return;
    const long row = rows.front();
    const long other = up ? row - 1 : row + 1;
    if (other < 0 || other >= m_pMapped->GetItemCount())
        return;
    // The two visible rows may map to non-adjacent entries when hidden entries lie between them.
    // The swap moves the two entries only, leaving the hidden ones in place.
    const size_t a = m_rowEntries[static_cast<size_t>(row)];
    const size_t b = m_rowEntries[static_cast<size_t>(other)];
    std::swap(m_pHelper->entries[a], m_pHelper->entries[b]);
    // Offsets from the earlier of the two entries onward depend on the new order, so they are
    // recomputed from there.
    m_pHelper->RecomputeOffsets(std::min(a, b), [this](uint32_t id) { return FindTag(id); });
    FillMappedList();
    // FillMappedList clears the selection. The moved entry now sits at row other, since the
    // visible set is unchanged, so it is reselected there and can be moved again.
    m_pMapped->SetItemState(other, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    UpdateTitle();
    UpdateControls();
    WarnWhenTooLarge();
}

void CEtherNetIPDataDlg::SetTitles(std::string first, std::string second)
{
    // Only stores the parts. Callers follow with UpdateTitle to show them.
    m_strFirstTitle = std::move(first);
    m_strSecondTitle = std::move(second);
}

void CEtherNetIPDataDlg::UpdateTitle()
{
    // The size message goes out on every call, even when the title text is unchanged. That is how
    // count edits and mapping changes reach the connection tab.
    if (m_pSizeTarget != nullptr)
        SendEipMessage(m_pSizeTarget, WM_EIP_DATA_SIZE_CHANGED, 0, 0);
    // Joins the parts with ", " and skips an empty one. "Conn1" and "Input" give "Conn1, Input",
    // and "" and "Input" give "Input".
    std::string text = m_strFirstTitle;
    if (!m_strSecondTitle.empty())
        text += (text.empty() ? "" : ", ") + m_strSecondTitle;
    if (text == m_strTitle)
        return;
    m_strTitle = text;
    SetDlgItemText(kIdTitle, text);
}

void CEtherNetIPDataDlg::UpdateControls()
{
    // Only the group for the current mode is shown and enabled. Layout at the end reflows the page
    // for the swap.
    const bool list = m_pHelper->dataMode != 0;
    m_pBlockGroup->Show(!list);
    m_pBlockGroup->Enable(!list);
    m_pListGroup->Show(list);
    m_pListGroup->Enable(list);
    const std::vector<long> selected = SelectedRows(m_pMapped);
    const long rows = m_pMapped->GetItemCount();
    // ">>" needs available rows. "<<" and "Delete" need a mapped selection. Moving needs exactly
    // one selected row that is not already at the end it moves toward.
    EnableDlgItem(kIdAdd, list && m_pAvailable->GetItemCount() > 0);
    EnableDlgItem(kIdRemove, list && !selected.empty());
    EnableDlgItem(kIdDelete, list && !selected.empty());
    EnableDlgItem(kIdMoveUp, list && rows >= 2 && selected.size() == 1 && selected.front() != 0);
    EnableDlgItem(kIdMoveDown, list && rows >= 2 && selected.size() == 1 && selected.front() != rows - 1);
    // Online, all editable controls are disabled. The list group is then re-enabled by mode and
    // both lists are re-enabled, so only they stay usable.
    if (IsOnline()) {
        for (wxWindow* window : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(m_pBlockGroup),
                                 static_cast<wxWindow*>(m_pListGroup)})
            DisableNonStaticChildren(window);
        m_pListGroup->Enable(list);
        m_pAvailable->Enable(true);
        m_pMapped->Enable(true);
    }
    Layout();
}

// ---- the assembly page --------------------------------------------------------------------

CEIP_AssemblyDlg::CEIP_AssemblyDlg(int owner, CEIP_Assembly* assembly, CEIP_List<CEIP_Field> fields,
                                   CTagDialogUtilities* tags, wxWindow* parent)
    : m_nOwner(owner), m_fields(std::move(fields)), m_pTagAccess(tags)
{
    m_pAssembly = assembly;
    // OnInitDialog runs inside the constructor, so the page and its data view are complete once
    // construction returns.
    Create(parent, owner == kExplicitPageOwner ? 1219 : 893);
    OnInitDialog();
    // Only WM_EIP_TAB_CHECKED is handled here. Other EIP messages are skipped so they keep
    // propagating. m_result 1 reports the message as handled.
    Bind(EVT_EIP_MESSAGE, [this](CEipMessageEvent& event) {
        if (event.m_message != WM_EIP_TAB_CHECKED) {
            event.Skip();
            return;
        }
        OnTabChecked(event.m_wParam != 0);
        event.m_result = 1;
    });
}

CEIP_AssemblyDlg::~CEIP_AssemblyDlg() = default;

void CEIP_AssemblyDlg::OnInitDialog()
{
    // scanned marks the remote owner. It decides whether the connection-type and status-header
    // groups appear.
    const bool scanned = m_nOwner == kRemoteOwner;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(4, 4, 8);
    // Each call fills one full row of the four-column grid: label, edit, unit text and an empty
    // fourth cell.
    const auto edit = [this, grid](const char* label, int id, const std::string& unit, int unitId) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, id, wxString(), wxDefaultPosition, wxSize(90, -1)));
        grid->Add(new wxStaticText(this, unitId, unit, wxDefaultPosition, wxSize(130, -1)), 0,
                  wxALIGN_CENTER_VERTICAL);
        grid->AddSpacer(0);
    };
    edit("Assembly Instance", kIdInstance, "( 0x00 )", kIdInstanceHex);
    // The point label takes one cell. Three spacers finish its row so the Size row lines up.
    grid->Add(new wxStaticText(this, kIdPointLabel, m_nOwner == kAdapterOwner ? "(I/O)" : "(Connection Point)"));
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    grid->AddSpacer(0);
    edit("Size", kIdSize, "(16 bit words)", wxID_ANY);
    // Size is display only. It is filled through SetSizeText.
    FindCtrl<wxTextCtrl>(kIdSize)->SetEditable(false);
    top->Add(grid, 0, wxALL, 6);

    // 1. The groups that this owner and kind show.
    const auto group = [this, top](int id, bool shown) {
        auto* panel = new wxPanel(this, id);
        panel->Show(shown);
        top->Add(panel, 0, wxLEFT | wxRIGHT, 6);
        return panel;
    };
    // Unicast/multicast appears only for input on the remote owner, the status header only for
    // output on the remote owner, RPI everywhere except configuration assemblies and the adapter,
    // and the path only on the adapter. Hidden groups keep their controls, so TransferData and
    // Validate still read them.
    auto* typeGroup = group(kIdTypeGroup, m_pAssembly->kind == CEIP_Assembly::kInput && scanned);
    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeRow->Add(new wxRadioButton(typeGroup, kIdUnicast, "Unicast", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    typeRow->AddSpacer(20);
    typeRow->Add(new wxRadioButton(typeGroup, kIdMulticast, "Multicast"));
    typeGroup->SetSizer(typeRow);
    auto* headerGroup = group(kIdHeaderGroup, m_pAssembly->kind == CEIP_Assembly::kOutput && scanned);
    auto* headerRow = new wxBoxSizer(wxHORIZONTAL);
    headerRow->Add(new wxCheckBox(headerGroup, kIdStatusHeader, "Include Status Header"));
    headerGroup->SetSizer(headerRow);
    auto* rpiGroup = group(kIdRpiGroup, m_pAssembly->kind != CEIP_Assembly::kConfiguration && m_nOwner != kAdapterOwner);
    auto* rpiRow = new wxBoxSizer(wxHORIZONTAL);
    rpiRow->Add(new wxStaticText(rpiGroup, wxID_ANY, "RPI", wxDefaultPosition, wxSize(130, -1)), 0,
                wxALIGN_CENTER_VERTICAL);
    rpiRow->Add(new wxTextCtrl(rpiGroup, kIdRpi, wxString(), wxDefaultPosition, wxSize(90, -1)));
    rpiRow->Add(new wxStaticText(rpiGroup, wxID_ANY, "( in ms )"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    rpiGroup->SetSizer(rpiRow);
    auto* pathGroup = group(kIdPathGroup, m_nOwner == kAdapterOwner);
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, label] : {std::pair{kIdClass, "Class ID"}, std::pair{kIdPathInstance, "Instance ID"},
                                    std::pair{kIdAttribute, "Attribute ID"}}) {
        pathRow->Add(new wxStaticText(pathGroup, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        pathRow->Add(new wxTextCtrl(pathGroup, id, wxString(), wxDefaultPosition, wxSize(70, -1)), 0, wxRIGHT, 12);
    }
    pathGroup->SetSizer(pathRow);
    // On the adapter, instance and path are shown but not typed in. Their text comes from
    // TransferData or SetInstanceText.
    if (m_nOwner == kAdapterOwner)
        for (int id : {kIdInstance, kIdClass, kIdPathInstance, kIdAttribute})
            FindCtrl<wxTextCtrl>(id)->SetEditable(false);
    // One pixel high, a thin full-width line between the fields and the mapping view.
    top->Add(new wxStaticText(this, kIdFrame, wxString(), wxDefaultPosition, wxSize(-1, 1)), 0, wxEXPAND | wxTOP, 4);

    // 2. The data in its working form.
    LoadHelper(*m_pAssembly, m_fields);

    // 3. The mapping view fills the rest.
    CTagListArray* list = m_pTagAccess != nullptr ? &m_pTagAccess->LocalTags() : &GetProjectTagList();
    // The page is both the view's helper and its parent. So LoadHelper must fill the helper before
    // the view's OnInitDialog reads it.
    m_pDataView = new CEtherNetIPDataDlg(this, list, m_nOwner, this);
    top->Add(m_pDataView, 1, wxEXPAND);
    SetSizer(top);

    // 4. Edit limits.
    FindCtrl<wxTextCtrl>(kIdInstance)->SetMaxLength(3);
    for (int id : {kIdClass, kIdPathInstance, kIdAttribute})
        FindCtrl<wxTextCtrl>(id)->SetMaxLength(8);
    FindCtrl<wxTextCtrl>(kIdRpi)->SetMaxLength(5);
    // Instance and path edits refresh the hex label and the title. RPI and Size are not bound.
    for (int id : {kIdInstance, kIdClass, kIdPathInstance, kIdAttribute})
        FindWindow(id)->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnEditChanged(); });

    // 5. The record into the controls, then the view (whose size the tab asks for).
    TransferData(*m_pAssembly, WM_EIP_SET_ASSEMBLY);
    m_pDataView->OnInitDialog();
    // The size target is set after the view's first Refresh, so that initial fill sends no size
    // message.
    m_pDataView->SetSizeTarget(EipAssemblyConnectionTab(this));
    Layout();
}

int32_t CEIP_AssemblyDlg::TextNumber(int id) const { return EipDataNumber(GetDlgItemText(id)); }

void CEIP_AssemblyDlg::OnEditChanged()
{
    // Shows the low byte of the typed instance: 300 shows "( 0x2C )", and non-numeric text shows
    // "( 0x00 )".
    SetDlgItemText(kIdInstanceHex, FormatString("( 0x%02X )", static_cast<unsigned>(TextNumber(kIdInstance)) & 0xFFu));
    if (!m_bLoading)
        m_pDataView->UpdateTitle();
}

// code selects the direction. WM_EIP_SET_ASSEMBLY copies the record into the controls, and any
// other code reads them back. m_bLoading is held across both directions.
void CEIP_AssemblyDlg::TransferData(CEIP_Assembly& record, int code)
{
    m_bLoading = true;
    if (code == WM_EIP_SET_ASSEMBLY) {
        SetDlgItemText(kIdInstance, std::to_string(static_cast<int32_t>(record.instance)));
        SetDlgItemText(kIdClass, std::to_string(static_cast<int32_t>(record.classId)));
        SetDlgItemText(kIdPathInstance, std::to_string(static_cast<int32_t>(record.pathInstance)));
        SetDlgItemText(kIdAttribute, std::to_string(static_cast<int32_t>(record.attributeId)));
        SetDlgItemText(kIdRpi, std::to_string(static_cast<int32_t>(record.rpiMs)));
        CheckDlgButton(kIdMulticast, record.multicast != 0 ? 1 : 0);
        CheckDlgButton(kIdUnicast, record.multicast != 0 ? 0 : 1);
        CheckDlgButton(kIdStatusHeader, record.includeStatusHeader != 0 ? 1 : 0);
    } else {
        record.instance = static_cast<uint32_t>(TextNumber(kIdInstance));
        record.classId = static_cast<uint32_t>(TextNumber(kIdClass));
        record.pathInstance = static_cast<uint32_t>(TextNumber(kIdPathInstance));
        record.attributeId = static_cast<uint32_t>(TextNumber(kIdAttribute));
        const int words = GetDataWords();
        // A data size of 0 is stored as kNoSize, which Validate also treats as undefined.
        record.sizeWords = words == 0 ? CEIP_Assembly::kNoSize : static_cast<uint32_t>(words);
        record.rpiMs = static_cast<uint32_t>(TextNumber(kIdRpi));
        // Multicast is off only when the Unicast button is checked.
        record.multicast = IsDlgButtonChecked(kIdUnicast) != 0 ? 0 : 1;
        record.includeStatusHeader = IsDlgButtonChecked(kIdStatusHeader) != 0 ? 1 : 0;
    }
    m_bLoading = false;
}

std::string CEIP_AssemblyDlg::Validate(wxWindow*& focus, std::set<uint8_t>* usedInstances)
{
    const auto instance = static_cast<uint32_t>(TextNumber(kIdInstance));
    // Explicit pages skip the 1 to 255 range check. The uniqueness check below still applies to
    // every owner.
    if (m_nOwner != kExplicitPageOwner && (instance == 0 || instance > 255)) {
        focus = FindWindow(kIdInstance);
        return "Assembly Instance should be between 1 and 255.";
    }
    // The caller passes one set across the pages of a device. insert fails when an earlier page
    // already claimed this instance. Only the low byte is stored.
    if (usedInstances != nullptr && !usedInstances->insert(static_cast<uint8_t>(instance)).second) {
        focus = FindWindow(kIdInstance);
        return FormatString("Assembly Instance should be unique for a device.\nAssembly Instance %d is already used.",
                            static_cast<int>(instance & 0xFF));
    }
    const int32_t rpi = TextNumber(kIdRpi);
    // Applies to every owner, whether or not the RPI group is shown.
    if (rpi < 10 || rpi > 65535) {
        focus = FindWindow(kIdRpi);
        return "RPI should be between 10 and 65535.";
    }
    std::string message;
    // The view's Validate may already update the helper's block start and size before the record
    // is written below.
    if (!m_pDataView->Validate(message, focus))
        return message;
    // The record is written only after every earlier check passed. A non-configuration assembly
    // still needs a non-zero size.
    TransferData(*m_pAssembly, WM_EIP_GET_ASSEMBLY);
    if (m_pAssembly->kind != CEIP_Assembly::kConfiguration &&
        (m_pAssembly->sizeWords == 0 || m_pAssembly->sizeWords == CEIP_Assembly::kNoSize))
        return "Data is not defined";
    return {};
}

// Hands the assembly record and the page's field list to the helper's static StoreFields.
void CEIP_AssemblyDlg::StoreFields() { CEIP_BlockHelper::StoreFields(*m_pAssembly, m_fields); }

int CEIP_AssemblyDlg::CountMappedFields() const
{
    // In tag-list mode every entry counts, including ones hidden from the mapped list. A block
    // counts as one field.
    return dataMode == CEIP_Assembly::kTagListMode ? static_cast<int>(entries.size()) : 1;
}

int CEIP_AssemblyDlg::GetDataWords() const { return m_pDataView->GetDataSizeWords(); }

void CEIP_AssemblyDlg::SetSizeText(const std::string& text) { SetDlgItemText(kIdSize, text); }

void CEIP_AssemblyDlg::SetInstanceText(const std::string& text) { SetDlgItemText(kIdInstance, text); }

void CEIP_AssemblyDlg::SetConnectionName(const std::string& name)
{
    // An unchanged name does nothing. Otherwise the view's title becomes the connection name
    // followed by this page's label.
    if (name == m_strConnectionName)
        return;
    m_strConnectionName = name;
    m_pDataView->SetTitles(name, plat::ui::FromWx(GetLabel()));
    m_pDataView->UpdateTitle();
}

void CEIP_AssemblyDlg::OnTabChecked(bool checked)
{
    // The blanket Enable also undoes the view's own per-mode states. UpdateControls re-applies
    // them when the tab is turned on.
    for (wxWindow* child : GetChildren())
        child->Enable(checked);
    if (checked)
        m_pDataView->UpdateControls();
    if (m_nOwner != kExplicitPageOwner) {
        m_pDataView->SetTitles(m_strConnectionName, plat::ui::FromWx(GetLabel()));
        m_pDataView->UpdateTitle();
    }
    // Online, editable controls on the page and in every panel except the data view are disabled.
    // The view is re-enabled and then applies its own online rule in UpdateControls.
    if (IsOnline()) {
        DisableNonStaticChildren(this);
        for (wxWindow* child : GetChildren())
            if (dynamic_cast<wxPanel*>(child) != nullptr && child != m_pDataView)
                DisableNonStaticChildren(child);
        m_pDataView->Enable(true);
        m_pDataView->UpdateControls();
    }
}
