/*
 * Implements the instruction pages that list the items tied to one string tag, for string pack
 * (numeric or string inputs combined into an output string) and string unpack (a string split into
 * output tags). CLadStringItemsPage owns the entry table and wires its add, edit, delete and click
 * actions to lambdas. Opening an entry creates one subclass entry dialog at a time, held in
 * m_pEntry, and locks the string tag combo while that dialog is open. The dialog's OnOK validates
 * the fields, writes the item into the element's fixed array, raises the used count when it
 * appends and refreshes the page's rows. The page's OnApply checks the summed item lengths against
 * the string tag's character count, cancels any open entry and clears unused slots.
 */
#include "ladder/pages/StringPackPages.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"
#include "tags/TagDialogUtilities.h"

namespace {

// Kind codes passed to the tag combos, the data type lookup and the data type choice.
constexpr int kStrPackStringKind = 115;
constexpr int kStrPackItemKind = 102;
constexpr int kStrPackConstantKind = 91;
/// Characters one item can take: its length is one byte.
constexpr int kStrPackMaxLength = 255;
// Index order matches the stored fill codes 0 to 2 used by the entry dialog's Fill choice.
const char* const kStrPackFills[] = {"Leading Zeros", "Leading Spaces", "Trailing Spaces"};

// Shows a stop box and, if focusId is not 0, hands the control with that id to
// ActivateControlPage.
void StrPackMessage(wxWindow* dialog, int focusId, const std::string& text)
{
    theApp().AppMessageBox(text, plat::MB_OK | plat::MB_ICONSTOP);
    if (focusId != 0)
        ActivateControlPage(plat::ui::FindItem(*dialog, focusId));
}

/// A decimal number of an edit, 0 for an empty text; -1 beyond 32 bits.
int64_t StrPackNumber(const wxWindow& dialog, int id)
{
    std::string text = plat::ui::GetItemText(dialog, id);
    // Trims spaces and tabs at both ends; a blank text becomes empty and reads as 0, so "  42 "
    // parses as 42.
    text.erase(0, text.find_first_not_of(" \t"));
    text.erase(text.find_last_not_of(" \t") + 1);
    if (text.empty())
        return 0;
    bool ok = false;
    // A failed parse also yields -1, which every caller's below-zero check rejects.
    const auto value = static_cast<uint32_t>(plat::ui::ParseItemInt(text, false, &ok));
    return ok ? static_cast<int64_t>(value) : -1;
}

wxTextCtrl* StrPackDigitsEdit(wxWindow* parent, int id, unsigned maxLength)
{
    // The digits-only validator keeps signs and letters out of the edit.
    auto* edit = new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(70, -1), 0,
                                wxTextValidator(wxFILTER_DIGITS));
    // A maxLength of 0 leaves the edit unlimited; 3 allows up to 999, which OnOK then caps at
    // kStrPackMaxLength.
    if (maxLength != 0)
        edit->SetMaxLength(maxLength);
    return edit;
}

void StrPackAddRow(wxWindow* parent, wxFlexGridSizer* grid, const char* label, wxWindow* control)
{
    // The grid has two columns, so each call fills one row: the centred label, then the control.
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control);
}

}  // namespace

const char* StrPackFillText(int fill)
{
    // Codes 1 and 2 name the space fills; any other value, including out-of-range codes, shows as
    // zeros.
    return fill == 1 ? "Leading spaces" : fill == 2 ? "Trailing spaces" : "Leading Zeros";
}

// ---- the shared page ------------------------------------------------------------------------------

CLadStringItemsPage::CLadStringItemsPage(wxWindow* book, int dialogId, const Texts& texts,
                                         std::initializer_list<std::pair<const char*, int>> columns, int listWidth)
    : CLadInstructionPage(book, dialogId, "Instruction Details"), m_texts(texts), m_columns(columns)
{
    // The page shows a description line, then one row with the string tag label and its combo,
    // then the entry table.
    AddText(PageSizer(), wxID_ANY, texts.description);
    auto* tag = new wxBoxSizer(wxHORIZONTAL);
    AddText(*tag, wxID_ANY, texts.tagLabel);
    AddTagCombo(*tag, kIdStringTag);
    PageSizer().Add(tag, 0, wxALL, 4);
    CLadEntryTable::Actions actions;
    // The table's actions call back into the page: open adds or edits, remove deletes, and a click
    // loads the clicked row into an entry dialog that is already open.
    actions.open = [this](int row, bool add) { OpenEntry(row, add); };
    actions.remove = [this] { OnDelete(); };
    actions.click = [this](int row) {
        if (m_pEntry != nullptr)
            m_pEntry->Load(row);
    };
    actions.entryOpen = [this] { return m_pEntry != nullptr; };
    // Reports 0 rows until an element is attached, because ItemCount dereferences the element.
    actions.count = [this] { return m_pElement != nullptr ? ItemCount() : 0; };
    // The button ids go in add, edit, delete order, and the table is capped at kStrPackCapacity
    // rows.
    m_pTable = std::make_unique<CLadEntryTable>(this, PageSizer(), kIdList,
                                                std::array<int, 3>{kIdAdd, kIdEdit, kIdDelete}, texts.buttons,
                                                listWidth, kStrPackCapacity, std::move(actions));
}

CLadStringItemsPage::~CLadStringItemsPage()
{
    // Clears the member before destroying the dialog, so m_pEntry never points at a dialog being
    // destroyed.
    if (CLadEntryDlg* entry = std::exchange(m_pEntry, nullptr))
        entry->Destroy();
}

void CLadStringItemsPage::InitPage()
{
    // Without an element nothing is bound; every later hook tests m_pElement for the same reason.
    if (m_pElement == nullptr)
        return;
    // A single tag slot, index 0, bound to the element's string tag field.
    m_pTagControl = &AddTagControl(1);
    m_pTagControl->BindCombo(0, StringTagField(), kStrPackStringKind, GetDlgItem(kIdStringTag), m_texts.tagCaption);
    for (const auto& [caption, width] : m_columns)
        m_pTable->AddColumns({{caption, width}});
    // Rows are filled before the buttons update, so the button states see the current row count.
    RefreshRows();
    m_pTable->UpdateButtons();
}

void CLadStringItemsPage::RefreshRows()
{
    if (m_pElement != nullptr)
        m_pTable->SetRows(static_cast<int>(ItemCount()), [this](int row) { return RowCells(row); });
}

void CLadStringItemsPage::OpenEntry(int row, bool add)
{
    // The string tag must validate before any entry opens, because entries check their lengths
    // against it.
    if (m_pElement == nullptr || m_pTagControl == nullptr || !m_pTagControl->ValidateTag(0, add))
        return;
    // Locks the string tag while an entry dialog is open; the close callback unlocks it and clears
    // m_pEntry so a new dialog can open.
    EnableDlgItem(kIdStringTag, false);
    OpenEntryDialog(m_pEntry, row, *this, *m_pTable, [this] { return CreateEntry(); }, [this] {
        m_pEntry = nullptr;
        EnableDlgItem(kIdStringTag, true);
    });
}

void CLadStringItemsPage::OnDelete()
{
    // Taken before the element check; with no selection nothing is asked.
    const std::vector<int> rows = m_pTable->SelectedRows();
    if (m_pElement == nullptr || rows.empty())
        return;
    if (theApp().AppMessageBox(m_texts.deleteQuestion, plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
        return;
    // The open entry drops its current item before the rows shift, then Load(-1) resets it after
    // the refresh.
    if (m_pEntry != nullptr)
        m_pEntry->Release();
    RemoveRows(rows);
    // -1 clears the selection, since the old row numbers no longer match the items.
    m_pTable->SelectRow(-1);
    RefreshRows();
    if (m_pEntry != nullptr)
        m_pEntry->Load(-1);
    m_pTable->UpdateButtons();
}

bool CLadStringItemsPage::OnApply()
{
    // Without an element or tag control there is nothing of this page to check, so the base apply
    // runs alone.
    if (m_pElement == nullptr || m_pTagControl == nullptr)
        return CLadInstructionPage::OnApply();
    if (!m_pTagControl->ValidateTag(0, true))
        return false;
    if (ItemCount() == 0) {
        LadderPageMessage(m_texts.noItems, plat::MB_ICONSTOP);
        return false;
    }
    // A negative character count skips the total check. With item lengths 10, 20 and 5 and a
    // 30-character tag, total is 35 and apply fails.
    const int characters = EntryTagCharacters(GetTagUtil(), *StringTagField());
    int total = 0;
    for (size_t i = 0; i < ItemCount(); ++i)
        total += ItemLength(i);
    if (characters >= 0 && total > characters) {
        LadderPageMessage(FormatString(m_texts.totalTooLong, total, characters), plat::MB_ICONSTOP);
        return false;
    }
    // An item being entered but not stored is abandoned with its picks.
    if (m_pEntry != nullptr)
        m_pEntry->OnCancel();
    // Run last, after every check has passed and the open entry is cancelled.
    ClearUnused();
    return CLadInstructionPage::OnApply();
}

// ---- string pack ----------------------------------------------------------------------------------

CLadStrPackPage::CLadStrPackPage(wxWindow* book)
    : CLadStringItemsPage(
          book, kDialogId,
          {"Combines data from 2 or more Numeric or String Tags into 1 common String Tag.", "Output Tag", "Output",
           {"Add Input", "Edit Input", "Delete Input(s)"}, "Do you want to delete selected Input(s)?",
           "Atleast 1 Input has to be defined.",
           "Total Length of all inputs [%d] should be less than or equal to number of characters [%d] defined in "
           "Output Tag."},
          {{"Input", 50}, {"Type", 50}, {"Tag/Value", 70}, {"Length", 50}, {"No of Digits", 50},
           {"Decimal Position", 50}, {"Fill", 50}},
          700)
{
}

// Null if the element is of another class; the one-line accessors below dereference it, so they
// need an attached string pack element.
CLadDrawStrPack* CLadStrPackPage::Element() const { return dynamic_cast<CLadDrawStrPack*>(m_pElement); }
uint32_t* CLadStrPackPage::StringTagField() const { return &Element()->m_nOutputTagId; }
size_t CLadStrPackPage::ItemCount() const { return Element()->UsedInputs(); }
int CLadStrPackPage::ItemLength(size_t item) const { return Element()->m_inputs[item].length; }

std::vector<std::string> CLadStrPackPage::RowCells(int row) const
{
    const CStrPackInput& input = Element()->m_inputs[static_cast<size_t>(row)];
    // Scratch format argument that FormatLadderConstant requires.
    int32_t format = 0;
    // The seven cells follow the seven columns given in the constructor, in order.
    return {FormatString("Input %d", row + 1),
            input.value.IsTag() ? "TAG" : "VALUE",
            input.value.IsTag() ? EntryTagName(GetTagUtil(), input.value.tagId)
                                : FormatLadderConstant(input.value.constant, input.dataType, format),
            std::to_string(input.length),
            std::to_string(input.digits),
            std::to_string(input.decimalPosition),
            StrPackFillText(input.fill)};
}

void CLadStrPackPage::RemoveRows(const std::vector<int>& rows)
{
    CLadDrawStrPack* element = Element();
    CTagDialogUtilities* tags = GetTagUtil();
    // RemoveEntryRows compacts the array, releases each removed input's tag use and returns the
    // count kept, which becomes the new input count.
    element->m_nInputCount = static_cast<uint8_t>(RemoveEntryRows(
        element->m_inputs, element->UsedInputs(), rows,
        [tags](const CStrPackInput& input) { ReleaseEntryTagUse(tags, input.value.tagId); }));
}

CLadEntryDlg* CLadStrPackPage::CreateEntry() { return new CLadStrPackTagEntryDlg(*this, GetTagUtil()); }

// Slots past the count are reset; each used slot keeps only the side its source chooses, so a tag
// input drops its constant, and a constant input releases its tag use and zeroes the id.
void CLadStrPackPage::ClearUnused()
{
    CLadDrawStrPack* element = Element();
    for (size_t i = 0; i < kStrPackCapacity; ++i) {
        CStrPackInput& input = element->m_inputs[i];
        if (i >= element->UsedInputs()) {
            input = CStrPackInput{};
        } else if (input.value.IsTag()) {
            input.value.constant = {};
        } else {
            ReleaseEntryTagUse(GetTagUtil(), input.value.tagId);
            input.value.tagId = 0;
        }
    }
}

CLadStrPackTagEntryDlg::CLadStrPackTagEntryDlg(CLadStrPackPage& page, CTagDialogUtilities* tags)
    : CLadEntryDlg(&page, kDialogId, tags), m_page(page)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // A source grid with the tag and constant radios beside their fields and the data type choice,
    // then a format grid, then the entry buttons.
    auto* source = new wxFlexGridSizer(2, 4, 6);
    // wxRB_GROUP starts the group, so Tag Name and Constant exclude each other.
    source->Add(new wxRadioButton(this, kIdTag, "Tag Name", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
                wxALIGN_CENTER_VERTICAL);
    source->Add(new CTagComboBox(this, kIdCombo, wxSize(200, -1)));
    source->Add(new wxRadioButton(this, kIdConstant, "Constant"), 0, wxALIGN_CENTER_VERTICAL);
    source->Add(new wxTextCtrl(this, kIdValue, wxString(), wxDefaultPosition, wxSize(200, -1)));
    StrPackAddRow(this, source, "Data Type", new wxChoice(this, kIdDataType, wxDefaultPosition, wxSize(200, -1)));
    sizer->Add(source, 0, wxALL, 8);
    auto* format = new wxFlexGridSizer(2, 4, 6);
    StrPackAddRow(this, format, "Input Length", StrPackDigitsEdit(this, kIdLength, 3));
    StrPackAddRow(this, format, "Number of Digits", StrPackDigitsEdit(this, kIdDigits, 0));
    StrPackAddRow(this, format, "Decimal Position", StrPackDigitsEdit(this, kIdDecimal, 0));
    const wxString fills[] = {kStrPackFills[0], kStrPackFills[1], kStrPackFills[2]};
    StrPackAddRow(this, format, "Fill", new wxChoice(this, kIdFill, wxDefaultPosition, wxSize(150, -1), 3, fills));
    sizer->Add(format, 0, wxALL, 8);
    sizer->Add(CreateEntryButtons(), 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(sizer);

    // Switching source or data type reruns the rules that enable the fields.
    for (int id : {kIdTag, kIdConstant})
        Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyRules(); }, id);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyRules(); }, kIdDataType);
}

bool CLadStrPackTagEntryDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // One tag slot, bound to the dialog's working copy, so a pick writes straight into
    // m_entry.value.tagId.
    m_tagControl.Init(this, 1, m_pTags);
    m_tagControl.BindCombo(0, &m_entry.value.tagId, kStrPackItemKind, GetDlgItem(kIdCombo), "Input");
    // Reruns ApplyRules, whose number test reads the bound tag's data type.
    m_tagControl.m_fnNotified = [this](int, int, int result) {
        if (result == 2)
            ApplyRules();
    };
    Load(m_nIndex);
    return true;
}

void CLadStrPackTagEntryDlg::LoadEntry(int index)
{
    CLadDrawStrPack* element = m_page.Element();
    if (element == nullptr)
        return;
    // PlaceEntry settles m_nIndex from the requested index, the used count and the capacity; below
    // zero afterwards means a new input with default fields.
    PlaceEntry(index, element->UsedInputs(), kStrPackCapacity, "Maximum Input Limit reached.\nSelecting first Input.",
               "Add Input %d", "Edit Input %d");
    m_entry = m_nIndex < 0 ? CStrPackInput{} : element->m_inputs[static_cast<size_t>(m_nIndex)];
    // Filled after m_entry is replaced, so the combo shows the loaded item's tag.
    m_tagControl.FillAllTagCombos();
    SetDlgItemText(kIdLength, std::to_string(m_entry.length));
    SetDlgItemText(kIdDigits, std::to_string(m_entry.digits));
    SetDlgItemText(kIdDecimal, std::to_string(m_entry.decimalPosition));
    // A stored fill above 2 shows as the last choice.
    SetDlgItemSel(kIdFill, std::min<int>(m_entry.fill, 2));
    // Cleared first, so loading again does not stack the data types twice.
    if (wxItemContainer* types = TagComboItems(GetDlgItem(kIdDataType)))
        types->Clear();
    FillDataTypeCombo(GetDlgItem(kIdDataType), m_entry.dataType, kStrPackConstantKind);
    const bool tag = m_entry.value.IsTag();
    CheckRadioButton(kIdTag, kIdConstant, tag ? kIdTag : kIdConstant);
    int32_t format = 0;
    // Only a constant input shows its value text; a tag input leaves the edit empty.
    SetDlgItemText(kIdValue, tag ? std::string() : FormatLadderConstant(m_entry.value.constant, m_entry.dataType, format));
    ApplyRules();
    if (wxWindow* focus = GetDlgItem(tag ? kIdCombo : kIdValue))
        focus->SetFocus();
}

int CLadStrPackTagEntryDlg::EffectiveDataType() const
{
    // With Tag Name checked, the picked tag's type is used, or the stored type while no tag or tag
    // utility is present; with Constant checked, the choice's type is used.
    if (IsDlgButtonChecked(kIdTag) == plat::ui::BST_CHECKED)
        return m_entry.value.tagId != 0 && m_pTags != nullptr
                   ? m_pTags->GetTagDataType(m_entry.value.tagId, kStrPackItemKind, true)
                   : m_entry.dataType;
    return GetDataTypeFromCombo(GetDlgItem(kIdDataType));
}

void CLadStrPackTagEntryDlg::ApplyRules()
{
    const bool tag = IsDlgButtonChecked(kIdTag) == plat::ui::BST_CHECKED;
    // Stores the radio choice in the working copy before OnOK copies it.
    m_entry.value.source = tag ? 1 : 0;
    EnableDlgItem(kIdCombo, tag);
    EnableDlgItem(kIdValue, !tag);
    EnableDlgItem(kIdDataType, !tag);
    // A string is taken as it stands; the stored formatting stays.
    const bool number = EffectiveDataType() != ASCII_STRING;
    for (int id : {kIdDigits, kIdDecimal, kIdFill})
        EnableDlgItem(id, number);
}

void CLadStrPackTagEntryDlg::OnOK()
{
    CLadDrawStrPack* element = m_page.Element();
    // A tag control that refuses to lose focus cancels the whole OK.
    if (element == nullptr || m_tagControl.OnKillActive() == 0)
        return;
    // Syncs value.source with the radios, so the copy taken next has the right source.
    ApplyRules();
    // Changes go to a local copy; m_entry is only replaced after every check passes.
    CStrPackInput entry = m_entry;
    if (entry.value.IsTag()) {
        if (!m_tagControl.ValidateTag(0, true))
            return;
        entry.dataType = m_pTags->GetTagDataType(entry.value.tagId, kStrPackItemKind, true);
    } else {
        entry.dataType = GetDataTypeFromCombo(GetDlgItem(kIdDataType));
        int32_t format = 0;
        // The constant text is parsed in the data type chosen for it and rejected if it does not
        // fit.
        if (!ParseLadderConstant(GetDlgItemText(kIdValue), entry.dataType, format, entry.value.constant)) {
            StrPackMessage(this, kIdValue, "Input Value is not Valid.");
            return;
        }
    }
    const int64_t length = StrPackNumber(*this, kIdLength);
    // An empty length edit reads as 0 and is refused here.
    if (length == 0) {
        StrPackMessage(this, kIdLength, "Please Specify Input Length.");
        return;
    }
    // Only a string tag input has its own character limit; -1 skips that check.
    const int inputCharacters = entry.value.IsTag() && entry.dataType == ASCII_STRING
                                    ? EntryTagCharacters(m_pTags, entry.value.tagId) : -1;
    if (inputCharacters >= 0 && length > inputCharacters) {
        StrPackMessage(this, kIdLength,
                       FormatString("Input Length [%d] should be less than or equal to number of characters [%d] "
                                    "defined in Input Tag.", static_cast<int>(length), inputCharacters));
        return;
    }
    const int outputCharacters = EntryTagCharacters(m_pTags, element->m_nOutputTagId);
    if (outputCharacters >= 0 && length > outputCharacters) {
        StrPackMessage(this, kIdLength,
                       FormatString("Input Length [%d] should be less than or equal to number of characters [%d] "
                                    "defined in Output Tag.", static_cast<int>(length), outputCharacters));
        return;
    }
    // Checked after the tag limits, so a failed parse (-1) or 300 is caught here even when no tag
    // limit applies.
    if (length < 0 || length > kStrPackMaxLength) {
        StrPackMessage(this, kIdLength,
                       FormatString("Input Length [%d] should be less than or equal to [%d].",
                                    static_cast<int>(length), kStrPackMaxLength));
        return;
    }
    const int64_t digits = StrPackNumber(*this, kIdDigits);
    // An empty digits edit counts as 0 and passes.
    if (digits < 0 || digits > 255) {
        StrPackMessage(this, kIdDigits, "Number of Digits can not be more than 255");
        return;
    }
    const int64_t decimal = StrPackNumber(*this, kIdDecimal);
    // The decimal position may equal but not exceed the digits, so 5 digits with decimal 6 is
    // refused.
    if (decimal < 0 || decimal > digits) {
        StrPackMessage(this, kIdDecimal, "Decimal Position can not be more than Number of Digits");
        return;
    }
    const size_t count = element->UsedInputs();
    // Editing overwrites its own slot; adding appends at the count. A full list returns without a
    // message.
    const size_t slot = m_nIndex >= 0 ? static_cast<size_t>(m_nIndex) : count;
    if (slot >= kStrPackCapacity)
        return;
    entry.length = static_cast<uint8_t>(length);
    entry.digits = static_cast<uint8_t>(digits);
    entry.decimalPosition = static_cast<uint8_t>(decimal);
    // Keeps the stored fill within the three codes the list can show.
    entry.fill = static_cast<uint8_t>(std::clamp(GetDlgItemSel(kIdFill), 0, 2));
    m_entry = entry;
    // A constant input lets go of any tag still held in its working copy.
    if (!m_entry.value.IsTag())
        DropTag(m_entry.value.tagId);
    element->m_inputs[slot] = m_entry;
    // Only an append raises the count, and by exactly one, since slot equals count.
    if (slot >= count)
        element->m_nInputCount = static_cast<uint8_t>(slot + 1);
    KeepPicks();
    m_page.RefreshRows();
    m_page.Table().SelectRow(static_cast<int>(slot));
    m_page.Table().EnsureVisible(static_cast<int>(slot));
    // Reloads from m_nIndex, so the dialog is ready for the next item.
    Load(m_nIndex);
}

// ---- string unpack --------------------------------------------------------------------------------

CLadStrUnPackPage::CLadStrUnPackPage(wxWindow* book)
    : CLadStringItemsPage(
          book, kDialogId,
          {"Extract data from a String and place into one or more Numeric or String Tags.", "Input Tag", "Input",
           {"Add Output", "Edit Output", "Delete Output(s)"}, "Do you want to delete selected Output(s)?",
           "Atleast 1 Output has to be defined.",
           "Total Length of all outputs [%d] should be less than or equal to number of characters [%d] defined in "
           "Input Tag."},
          {{"Output", 50}, {"Tag", 70}, {"Length", 50}}, 320)
{
}

// Null for any other element class; the accessors below dereference it, so they need an attached
// unpack element.
CLadDrawStrUnPack* CLadStrUnPackPage::Element() const { return dynamic_cast<CLadDrawStrUnPack*>(m_pElement); }
uint32_t* CLadStrUnPackPage::StringTagField() const { return &Element()->m_nInputTagId; }
size_t CLadStrUnPackPage::ItemCount() const { return Element()->UsedOutputs(); }
int CLadStrUnPackPage::ItemLength(size_t item) const { return Element()->m_outputs[item].length; }

std::vector<std::string> CLadStrUnPackPage::RowCells(int row) const
{
    const CStrUnPackOutput& output = Element()->m_outputs[static_cast<size_t>(row)];
    // Three cells matching the Output, Tag and Length columns.
    return {FormatString("Output %d", row + 1), EntryTagName(GetTagUtil(), output.tagId),
            std::to_string(output.length)};
}

void CLadStrUnPackPage::RemoveRows(const std::vector<int>& rows)
{
    CLadDrawStrUnPack* element = Element();
    CTagDialogUtilities* tags = GetTagUtil();
    element->m_nOutputCount = static_cast<uint8_t>(RemoveEntryRows(
        element->m_outputs, element->UsedOutputs(), rows,
        [tags](const CStrUnPackOutput& output) { ReleaseEntryTagUse(tags, output.tagId); }));
}

CLadEntryDlg* CLadStrUnPackPage::CreateEntry() { return new CLadStrUnPackTagEntryDlg(*this, GetTagUtil()); }

// Outputs are always tags, so only the slots past the count need resetting.
void CLadStrUnPackPage::ClearUnused()
{
    CLadDrawStrUnPack* element = Element();
    for (size_t i = element->UsedOutputs(); i < kStrPackCapacity; ++i)
        element->m_outputs[i] = CStrUnPackOutput{};
}

CLadStrUnPackTagEntryDlg::CLadStrUnPackTagEntryDlg(CLadStrUnPackPage& page, CTagDialogUtilities* tags)
    : CLadEntryDlg(&page, kDialogId, tags), m_page(page)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Two rows, the output tag combo and a length edit of at most three digits, then the entry
    // buttons.
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    StrPackAddRow(this, grid, "Output Tag", new CTagComboBox(this, kIdCombo, wxSize(180, -1)));
    StrPackAddRow(this, grid, "Output Length", StrPackDigitsEdit(this, kIdLength, 3));
    sizer->Add(grid, 0, wxALL, 8);
    sizer->Add(CreateEntryButtons(), 0, wxALIGN_RIGHT | wxALL, 4);
    SetSizerAndFit(sizer);
}

bool CLadStrUnPackTagEntryDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    m_tagControl.Init(this, 1, m_pTags);
    // The single tag slot writes the picked tag into the working copy's tagId.
    m_tagControl.BindCombo(0, &m_entry.tagId, kStrPackItemKind, GetDlgItem(kIdCombo), "Output");
    Load(m_nIndex);
    return true;
}

void CLadStrUnPackTagEntryDlg::LoadEntry(int index)
{
    CLadDrawStrUnPack* element = m_page.Element();
    if (element == nullptr)
        return;
    PlaceEntry(index, element->UsedOutputs(), kStrPackCapacity,
               "Maximum Output Limit reached.\nSelecting first Output.", "Add Output %d", "Edit Output %d");
    // An add starts from a default output; an edit copies the stored one.
    m_entry = m_nIndex < 0 ? CStrUnPackOutput{} : element->m_outputs[static_cast<size_t>(m_nIndex)];
    m_tagControl.FillAllTagCombos();
    SetDlgItemText(kIdLength, std::to_string(m_entry.length));
    if (wxWindow* combo = GetDlgItem(kIdCombo))
        combo->SetFocus();
}

void CLadStrUnPackTagEntryDlg::OnOK()
{
    CLadDrawStrUnPack* element = m_page.Element();
    // An output needs a valid tag before its length is checked.
    if (element == nullptr || m_tagControl.OnKillActive() == 0 || !m_tagControl.ValidateTag(0, true))
        return;
    const int64_t length = StrPackNumber(*this, kIdLength);
    if (length == 0) {
        StrPackMessage(this, kIdLength, "Please Specify Output Length.");
        return;
    }
    // The type is read from the tag at OK time and stored with the output.
    const int dataType = m_pTags->GetTagDataType(m_entry.tagId, kStrPackItemKind, true);
    // A string output may not exceed the tag's own character count.
    if (dataType == ASCII_STRING) {
        const int characters = EntryTagCharacters(m_pTags, m_entry.tagId);
        if (length > characters) {
            StrPackMessage(this, kIdLength,
                           FormatString("Output Length [%d] should be less than or equal to number of characters "
                                        "[%d] defined in Output Tag.", static_cast<int>(length), characters));
            return;
        }
    } else {
        // Caps match the widest printed value of each type: -32768 is 6 characters, -2147483648 is
        // 11, 65535 is 5 and 4294967295 is 10. Other types get 0, meaning no cap, so a length of 7
        // fails for SIGNED_INT_16 only.
        const int limit = dataType == SIGNED_INT_16     ? 6
                          : dataType == SIGNED_INT_32   ? 11
                          : dataType == UNSIGNED_INT_16 ? 5
                          : dataType == UNSIGNED_INT_32 ? 10
                                                        : 0;
        if (limit != 0 && length > limit) {
            StrPackMessage(this, kIdLength,
                           FormatString("Output Length [%d] should be less than or equal to [%d] for output tag with "
                                        "datatype [%s].", static_cast<int>(length), limit,
                                        GetDataTypeCodeName(dataType).c_str()));
            return;
        }
    }
    // The output must also fit within the input string tag; a negative count skips this.
    const int inputCharacters = EntryTagCharacters(m_pTags, element->m_nInputTagId);
    if (inputCharacters >= 0 && length > inputCharacters) {
        StrPackMessage(this, kIdLength,
                       FormatString("Output Length [%d] should be less than or equal to number of characters [%d] "
                                    "defined in Input Tag.", static_cast<int>(length), inputCharacters));
        return;
    }
    // The last guard, for lengths the tag checks let through, including a failed parse.
    if (length < 0 || length > kStrPackMaxLength) {
        StrPackMessage(this, kIdLength,
                       FormatString("Output Length [%d] should be less than or equal to [%d].",
                                    static_cast<int>(length), kStrPackMaxLength));
        return;
    }
    const size_t count = element->UsedOutputs();
    // Editing overwrites its slot and adding appends at the count; a full list returns silently.
    const size_t slot = m_nIndex >= 0 ? static_cast<size_t>(m_nIndex) : count;
    if (slot >= kStrPackCapacity)
        return;
    m_entry.length = static_cast<uint8_t>(length);
    m_entry.dataType = dataType;
    element->m_outputs[slot] = m_entry;
    // Only an append raises the output count.
    if (slot >= count)
        element->m_nOutputCount = static_cast<uint8_t>(slot + 1);
    KeepPicks();
    m_page.RefreshRows();
    m_page.Table().SelectRow(static_cast<int>(slot));
    m_page.Table().EnsureVisible(static_cast<int>(slot));
    Load(m_nIndex);
}
