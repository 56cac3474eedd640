/*
 * Implements the small tag dialogs declared in TagDialogs.h, plus layout helpers they share. Each
 * dialog builds its controls and sizers in its constructor, keyed by the ids in its class.
 * OnInitDialog then fills the controls from members or global settings. OnOK either refuses, with
 * a message and focus on the offending control, or stores its result and ends the dialog. Add New
 * Tag appends one CTagList to the working list of m_pTagUtil, and InstallAddNewTagEntry runs it
 * against a scratch list to fill a caller's tag. Address Suggestion writes AutoAddressStart(),
 * Default Tag Datatype calls SetDefaultTagDataType, and the import dialog leaves its 1-based
 * columns in m_nColumns.
 */
#include "tags/ui/TagDialogs.h"

#include <fstream>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/WxString.h"
#include "plclib/Strivel.h"
#include "tags/AddressSuggestion.h"
#include "tags/TagAutoUtil.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagComboResolve.h"
#include "tags/TagDialogRules.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagsStrings.h"
#include "tags/ui/TagControls.h"
#include "tags/ui/TagUiStrings.h"

// The stretch spacer comes first, so it takes all spare width and pushes the buttons to the right
// edge. Each button gets a 6 px gap on its left. Once the caller adds the returned sizer to its
// own sizer, that sizer owns it.
wxBoxSizer* TagDialogsButtonRow(wxWindow* parent, std::initializer_list<std::pair<int, const char*>> buttons)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    for (const auto& [id, text] : buttons)
        row->Add(new wxButton(parent, id, text), 0, wxLEFT, 6);
    return row;
}

wxStaticBoxSizer* TagDialogsGroupBox(wxWindow* parent, int orient, const wxString& caption)
{
    auto* box = new wxStaticBoxSizer(orient, parent, caption);
    // The frame's corner and the caption's inset on both sides.
    constexpr int kCaptionInset = 24;
    // The minimum width is the caption's pixel width plus the inset, so a caption 200 px wide
    // gives a box at least 224 px wide. A height of -1 leaves the height to the contents.
    box->SetMinSize(wxSize(box->GetStaticBox()->GetTextExtent(caption).x + kCaptionInset, -1));
    return box;
}

void TagDialogsRefit(plat::ui::IdDialog& dialog, std::initializer_list<int> ids)
{
    // Controls keep a cached best size. Dropping it makes the sizer measure the new captions
    // instead of the old ones. Ids with no control are skipped.
    for (int id : ids)
        if (wxWindow* control = dialog.GetDlgItem(id))
            control->InvalidateBestSize();
    // SetSizeHints grows or shrinks the dialog to the sizer's new minimum, and Layout then places
    // the controls. A dialog without a sizer is left as it is.
    if (wxSizer* sizer = dialog.GetSizer()) {
        sizer->SetSizeHints(&dialog);
        dialog.Layout();
    }
}

std::optional<std::string> ChooseTagLogFile()
{
    plat::FileDialogRequest request;
    request.save = true;
    request.title = plat::StringTable::Instance().Load(IDS_SPECIFY_LOG_FILE_NAME);
    request.initialName = "*.txt";
    request.defaultExtension = "txt";
    request.filter = "Log File (*.txt)|*.txt||";
    request.overwritePrompt = true;
    const plat::FileDialogResult chosen = plat::ShowFileDialog(request);
    // Both a cancelled dialog and an empty result give nothing. Only the first path is used, even
    // if several were returned.
    if (!chosen.ok || chosen.paths.empty())
        return std::nullopt;
    return chosen.paths.front();
}

namespace {

// Adds the label and the control to two consecutive cells of a two-column grid, so every call
// fills exactly one row. labelId lets the caller reach the label later, as Add New Tag does with
// kIdAddressLabel.
void TagDialogsLabelled(wxWindow* parent, wxFlexGridSizer* grid, const char* label, wxWindow* control, int labelId = wxID_ANY)
{
    grid->Add(new wxStaticText(parent, labelId, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 0, wxEXPAND);
}

std::string TagDialogsPlcName(int32_t port)
{
    // Without a PLC details list the name is empty, so the radio caption becomes "PLC 1 : " with
    // nothing after it.
    return HasPlcDetailsList() ? GetPlcDetailsList().GetPlcName(port) : std::string();
}

}  // namespace

// ---- Add New Tag ------------------------------------------------------------------------

CAddNewTagDlg::CAddNewTagDlg(wxWindow* parent) : IdDialog(parent, kDialogId, "Add New Tag")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Two columns, with a 6 px vertical gap and an 8 px horizontal gap.
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    auto* name = new wxTextCtrl(this, kIdName, wxString(), wxDefaultPosition, wxSize(220, -1));
    name->SetMaxLength(kMaxTagNameChars);
    TagDialogsLabelled(this, grid, "Tag Name", name);
    auto* dataType = new wxChoice(this, kIdDataType);
    dataType->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnDataTypeChange(); });
    TagDialogsLabelled(this, grid, "Tag Datatype", dataType);
    auto* count = new wxBoxSizer(wxHORIZONTAL);
    // Starts at "2", the spin's lower bound, and stays disabled until OnDataTypeChange sees a
    // string type.
    count->Add(new wxTextCtrl(this, kIdCharCount, "2", wxDefaultPosition, wxSize(60, -1)));
    auto* spin = new wxSpinButton(this, kIdSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    spin->SetRange(2, 126);
    // The spin only writes its position into the text box. Typing in the box does not move the
    // spin, and for strings OnOK reads the box, not the spin.
    spin->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) { SetDlgItemInt(kIdCharCount, event.GetPosition()); });
    count->Add(spin);
    // The count row is a sizer, not a window, so it is added by hand instead of through
    // TagDialogsLabelled.
    grid->Add(new wxStaticText(this, wxID_ANY, "# of Characters"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(count);
    TagDialogsLabelled(this, grid, "PLC Address", new wxTextCtrl(this, kIdAddress, wxString(), wxDefaultPosition,
                                                                 wxSize(220, -1)),
                       kIdAddressLabel);
    sizer->Add(grid, 0, wxALL, 10);

    auto* types = TagDialogsGroupBox(this, wxVERTICAL, "Select Tag Type");
    // Each tuple holds a radio id, its caption and its tag type index (0 PLC 1, 1 PLC 2, 2
    // internal).
    for (const auto& [id, text, type] : {std::tuple{kIdPlc1, "PLC 1 Tag", 0}, std::tuple{kIdPlc2, "PLC 2 Tag", 1},
                                         std::tuple{kIdInternal, "Internal Tag", 2}}) {
        auto* radio = new wxRadioButton(types->GetStaticBox(), id, text, wxDefaultPosition, wxDefaultSize,
                                        id == kIdPlc1 ? wxRB_GROUP : 0);
        radio->Bind(wxEVT_RADIOBUTTON, [this, type](wxCommandEvent&) { OnTagTypeChange(type); });
        types->Add(radio, 0, wxALL, 3);
    }
    sizer->Add(types, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* initial = new wxStaticBoxSizer(wxVERTICAL, this, wxString());
    auto* check = new wxCheckBox(initial->GetStaticBox(), kIdInitialCheck, "Initial Value/Retentive Flag");
    check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnInitialValueCheck(); });
    initial->Add(check, 0, wxALL, 3);
    auto* valueRow = new wxBoxSizer(wxHORIZONTAL);
    valueRow->Add(new wxStaticText(initial->GetStaticBox(), kIdInitialLabel, "Initial Value"), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    valueRow->Add(new wxTextCtrl(initial->GetStaticBox(), kIdInitialValue, wxString(), wxDefaultPosition,
                                 wxSize(150, -1)));
    initial->Add(valueRow, 0, wxALL, 3);
    initial->Add(new wxCheckBox(initial->GetStaticBox(), kIdRetentive, "Retentive"), 0, wxALL, 3);
    sizer->Add(initial, 0, wxEXPAND | wxALL, 10);
    sizer->Add(TagDialogsButtonRow(this, {{plat::IDOK, "Add"}, {plat::IDCANCEL, "Cancel"}, {wxID_HELP, "Help"}}), 0,
               wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
}

bool CAddNewTagDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // Both PLC captions gain the PLC's name, which makes them wider than the layout built in the
    // constructor.
    SetDlgItemText(kIdPlc1, "PLC 1 : " + TagDialogsPlcName(1));
    SetDlgItemText(kIdPlc2, "PLC 2 : " + TagDialogsPlcName(2));
    // The PLC names are longer than the captions the layout was made for.
    TagDialogsRefit(*this, {kIdPlc1, kIdPlc2});
    // PLC 2 can only be chosen when the details list has at least two PLCs.
    EnableDlgItem(kIdPlc2, HasPlcDetailsList() && GetPlcDetailsList().GetCount() >= 2);
    EnableDlgItem(kIdCharCount, false);
    EnableDlgItem(kIdSpin, false);
    if (auto* combo = FindCtrl<wxChoice>(kIdDataType)) {
        combo->Clear();
        // The combo must be filled before OnDataTypeChange below reads the selected type.
        FillDataTypeCombo(combo, m_nProposedDataType, kDataTypeKind);
    }
    CheckDlgButton(kIdInitialCheck, plat::ui::BST_UNCHECKED);
    CheckDlgButton(kIdRetentive, plat::ui::BST_UNCHECKED);
    SetDlgItemText(kIdInitialValue, "");
    // The initial value controls start in the same state OnInitialValueCheck gives for an
    // unchecked box.
    for (int id : {kIdInitialValue, kIdInitialLabel, kIdRetentive})
        EnableDlgItem(id, false);
    SetDlgItemText(kIdName, m_strName);
    SetDlgItemText(kIdAddress, m_strProposedAddress);
    // Selects PLC 1 and applies its address enabling, then applies the string enabling for the
    // preselected data type.
    m_nTagType = 0;
    OnTagTypeChange(0);
    OnDataTypeChange();
    return true;
}

void CAddNewTagDlg::OnTagTypeChange(int32_t tagType)
{
    m_nTagType = tagType;
    // All three radios are set explicitly so that a call from code, such as the one in
    // OnInitDialog, also shows the selection.
    CheckDlgButton(kIdPlc1, tagType == 0 ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    CheckDlgButton(kIdPlc2, tagType == 1 ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    CheckDlgButton(kIdInternal, tagType == 2 ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    bool addressEnabled = tagType != 2;
    // The port is tagType + 1, so tagType 1 checks PLC 2. A PLC that reports IsMfgCode22 gets no
    // address entry, and internal tags never do.
    if (addressEnabled && HasPlcDetailsList() && GetPlcDetailsList().IsMfgCode22(tagType + 1))
        addressEnabled = false;
    EnableDlgItem(kIdAddress, addressEnabled);
}

void CAddNewTagDlg::OnDataTypeChange()
{
    const bool isString = IsStringTypeInCombo(GetDlgItem(kIdDataType));
    EnableDlgItem(kIdCharCount, isString);
    EnableDlgItem(kIdSpin, isString);
    // Every change to a string type resets the count to 2 in both the box and the spin, so a count
    // typed earlier is lost.
    if (isString) {
        SetDlgItemText(kIdCharCount, "2");
        if (auto* spin = FindCtrl<wxSpinButton>(kIdSpin))
            spin->SetValue(2);
    }
}

void CAddNewTagDlg::OnInitialValueCheck()
{
    const bool checked = IsDlgButtonChecked(kIdInitialCheck) == plat::ui::BST_CHECKED;
    for (int id : {kIdInitialValue, kIdInitialLabel, kIdRetentive})
        EnableDlgItem(id, checked);
    // Unchecking clears the value and Retentive so OnOK cannot pick up stale entries.
    if (!checked) {
        SetDlgItemText(kIdInitialValue, "");
        CheckDlgButton(kIdRetentive, plat::ui::BST_UNCHECKED);
    }
}

void CAddNewTagDlg::OnOK()
{
    // Without a working list nothing is checked or added, and the dialog stays open.
    if (m_pTagUtil == nullptr)
        return;
    // Shows the message, then puts focus on the control to correct. The checks run in order: name,
    // address, character count, initial value, then room for a tag id.
    auto refuse = [this](uint32_t stringId, uint32_t type, int focusId) {
        theApp().AppMessageBoxById(stringId, type);
        if (wxWindow* control = GetDlgItem(focusId))
            control->SetFocus();
    };
    std::string name;
    // CheckNewTagName writes the accepted form of the typed name into name. A duplicate name is
    // shown with an information icon, other errors plainly.
    if (const uint32_t error = CheckNewTagName(*m_pTagUtil, GetDlgItemText(kIdName), name); error != 0) {
        refuse(error, error == IDS_TAG_NAME_EXISTS ? plat::MB_ICONINFORMATION : plat::MB_OK, kIdName);
        return;
    }
    const uint8_t dataType = GetDataTypeFromCombo(GetDlgItem(kIdDataType));

    // The tag type is read again from the radios rather than taken from m_nTagType.
    m_nTagType = IsDlgButtonChecked(kIdInternal) ? 2 : (IsDlgButtonChecked(kIdPlc2) ? 1 : 0);
    std::string address = m_nTagType == 2 ? std::string() : GetDlgItemText(kIdAddress);
    // PLC 1 uses port 1. PLC 2 and internal tags both use port 2, which for internal tags is
    // validated with an empty address.
    const int32_t port = m_nTagType == 0 ? 1 : 2;
    const uint32_t dataSize = HasPlcDetailsList() ? GetPlcDetailsList().GetTagDataSize(port) : 0;
    // The buffer is zero-filled and at least kAddressByteCount bytes long, or the PLC's tag data
    // size if that is larger.
    std::vector<uint8_t> parsed(std::max<size_t>(dataSize, kAddressByteCount), 0);
    uint8_t access = 0;
    // Any access: the address gives the tag its access.
    const int status = m_pTagUtil->ValidatePlcAddress(address, dataType, parsed.data(), access, kDataTypeKind, 2,
                                                      port, true);
    // An empty address is accepted and makes the tag internal further down. For any other refusal
    // this method only moves focus to the address and shows no message of its own.
    if (status != PLC_ADDRESS_VALID && status != PLC_ADDRESS_EMPTY) {
        if (wxWindow* control = GetDlgItem(kIdAddress))
            control->SetFocus();
        return;
    }

    // The spin value is the count for non-string types, passed only to the initial value check.
    // For strings the typed box overrides it.
    int32_t count = 0;
    if (auto* spin = FindCtrl<wxSpinButton>(kIdSpin))
        count = spin->GetValue();
    if (dataType == ASCII_STRING) {
        count = GetDlgItemInt(kIdCharCount);
        if (CheckStringCharacterCount(count) != 0) {
            refuse(IDS_STRING_CHARACTER_COUNT, plat::MB_OK, kIdCharCount);
            // The rejected count is selected so the user can retype it straight away.
            if (auto* edit = FindCtrl<wxTextCtrl>(kIdCharCount))
                edit->SelectAll();
            return;
        }
    }

    const bool withInitial = IsDlgButtonChecked(kIdInitialCheck) == plat::ui::BST_CHECKED;
    // Trimmed whether or not the box is checked, but only checked and stored when it is.
    const std::string initialText = app_text::Trim(GetDlgItemText(kIdInitialValue));
    if (withInitial) {
        if (const uint32_t error = CheckNewTagInitialValue(*m_pTagUtil, dataType, count, initialText); error != 0) {
            refuse(error, plat::MB_OK, kIdInitialValue);
            return;
        }
    }
    // Tag IDs are 16 bits in every file that stores them.
    const uint32_t highest = m_pTagUtil->GetMaxTagId(true);
    // The new id is highest + 1, so the last id that can be given out is kMaxTagId itself: highest
    // = kMaxTagId - 1 gives the id kMaxTagId.
    if (highest >= kMaxTagId) {
        TagsMessageBoxById(IDS_MAX_TAG_INDEX_REACHED, plat::MB_ICONSTOP);
        return;
    }

    // Runs only after every check has passed, so a refused dialog never changes the default data
    // type.
    SetDefaultTagDataType(dataType);
    auto tag = std::make_unique<CTagList>();
    tag->m_nTagId = highest + 1;
    tag->m_strName = name;
    tag->m_strAddress = address;
    tag->m_nAccess = access;
    // Address bytes are stored only for a non-empty address.
    if (!address.empty())
        tag->SetAddressBytes(kAddressByteCount, parsed.data());
    // A character count is kept only for ASCII strings; every other type stores 0.
    tag->m_nCharCount = dataType == ASCII_STRING ? count : 0;
    tag->m_nDataType = dataType;
    // An empty address wins over the radios: a PLC 1 or PLC 2 tag left without an address is
    // stored as internal.
    tag->m_nIoType = address.empty() ? TAG_IO_INTERNAL : (m_nTagType == 1 ? TAG_IO_PLC2 : TAG_IO_PLC1);
    // Cleared first, so a tag without the initial value box checked has no initial value or
    // retentive flag.
    tag->ClearInitialValue();
    if (withInitial) {
        tag->m_initialValue = InitialValueImage(dataType, initialText);
        if (dataType == ASCII_STRING)
            tag->m_strInitialText = initialText;
        tag->m_bRetentive = IsDlgButtonChecked(kIdRetentive) == plat::ui::BST_CHECKED ? 1 : 0;
        tag->m_bHasInitialValue = 1;
    }
    // Hands the accepted name back to the caller, which may differ from what was typed.
    m_strName = name;
    // The list takes ownership of the new tag.
    m_pTagUtil->LocalTags().Add(std::move(tag));
    EndDialog(plat::IDOK);
}

void InstallAddNewTagEntry()
{
    SetTagEntryDialog([](const CTagEntryRequest& request, CTagList& tag) {
        // Editing an existing tag needs the tag entry dialog.
        if (request.existing != nullptr)
            return false;
        // A throwaway working list: the dialog adds its tag there, and the caller's lists are
        // never touched.
        CTagDialogUtilities scratch;
        CAddNewTagDlg dialog;
        dialog.m_pTagUtil = &scratch;
        dialog.m_strName = tag.m_strName;
        dialog.m_nProposedDataType = tag.m_nDataType;
        dialog.m_strProposedAddress = tag.m_strAddress;
        // A cancel, or an OK that added nothing, leaves the caller's tag unchanged.
        if (dialog.DoModal() != plat::IDOK || scratch.LocalTags().empty())
            return false;
        // OnOK appends, so the last entry is the tag just added.
        const CTagList& added = *scratch.LocalTags()[scratch.LocalTags().size() - 1];
        // The copy takes everything from the added tag except its id. The caller's id is kept
        // instead of the highest + 1 worked out from the scratch list.
        const uint32_t keepId = tag.m_nTagId;
        tag.CopyFrom(added);
        tag.m_nTagId = keepId;
        return true;
    });
}

void InstallTagDialogs()
{
    InstallAddNewTagEntry();
    // The viewer passes an empty caption, so the window keeps its "Errors Log" title.
    SetTagLogViewer([](const std::string& log) {
        CTagLogDialog dialog(log, std::string());
        dialog.DoModal();
    });
    SetTagLogDialog([](const std::string& caption, const std::string& log) {
        CTagLogDialog dialog(log, caption);
        dialog.DoModal();
    });
}

// ---- Address Suggestion Preference ------------------------------------------------------

CAddrSuggestionDlg::CAddrSuggestionDlg(wxWindow* parent)
    : IdDialog(parent, kDialogId, "Address Suggestion Preference")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // One group per memory type, S and then R, with identical layouts and the ids taken from the
    // tuple.
    for (const auto& [title, fromOne, from, edit] :
         {std::tuple{"Address Suggestion Preference For S Memory Type", kIdSFromOne, kIdSFrom, kIdSStart},
          std::tuple{"Address Suggestion Preference For R Memory Type", kIdRFromOne, kIdRFrom, kIdRStart}}) {
        auto* box = TagDialogsGroupBox(this, wxVERTICAL, title);
        wxWindow* parentBox = box->GetStaticBox();
        // wxRB_GROUP on each box's first radio makes the two radios of each box exclusive on their
        // own, without linking the S and R boxes.
        auto* first = new wxRadioButton(parentBox, fromOne, "Next available starting at address     1",
                                        wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        box->Add(first, 0, wxALL, 3);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* second = new wxRadioButton(parentBox, from, "Next available starting at address");
        row->Add(second, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        auto* text = new wxTextCtrl(parentBox, edit, wxString(), wxDefaultPosition, wxSize(70, -1));
        // Limits the typed start address to five characters.
        text->SetMaxLength(5);
        row->Add(text);
        box->Add(row, 0, wxALL, 3);
        for (wxRadioButton* radio : {first, second})
            radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { UpdateEdits(); });
        sizer->Add(box, 0, wxEXPAND | wxALL, 8);
    }
    sizer->Add(TagDialogsButtonRow(this, {{plat::IDOK, "OK"}, {plat::IDCANCEL, "Cancel"}}), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
}

bool CAddrSuggestionDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    const CAutoAddressStart& start = AutoAddressStart();
    // A start of exactly 1 selects "from address 1". Any other value selects the custom radio, for
    // example 17 with the edit showing 17.
    CheckRadioButton(kIdSFromOne, kIdSFrom, start.nFirstBit == 1 ? kIdSFromOne : kIdSFrom);
    CheckRadioButton(kIdRFromOne, kIdRFrom, start.nFirstRegister == 1 ? kIdRFromOne : kIdRFrom);
    // Both edits show the current start even when their custom radio is off.
    SetDlgItemText(kIdSStart, FormatString("%d", static_cast<int>(start.nFirstBit)));
    SetDlgItemText(kIdRStart, FormatString("%d", static_cast<int>(start.nFirstRegister)));
    UpdateEdits();
    return true;
}

void CAddrSuggestionDlg::UpdateEdits()
{
    EnableDlgItem(kIdSStart, IsDlgButtonChecked(kIdSFrom) == plat::ui::BST_CHECKED);
    EnableDlgItem(kIdRStart, IsDlgButtonChecked(kIdRFrom) == plat::ui::BST_CHECKED);
}

void CAddrSuggestionDlg::OnOK()
{
    // A memory type left on "from address 1" keeps this 1.
    uint32_t starts[2] = {1, 1};
    const std::tuple<int, int, uint8_t> fields[] = {{kIdSFrom, kIdSStart, PLC_MEMORY_S},
                                                     {kIdRFrom, kIdRStart, PLC_MEMORY_R}};
    for (size_t i = 0; i < 2; ++i) {
        const auto& [radio, edit, memoryType] = fields[i];
        if (IsDlgButtonChecked(radio) != plat::ui::BST_CHECKED)
            continue;
        std::string message;
        // For a checked custom radio, CheckSuggestionStartAddress parses the text into starts[i]
        // or fills message. A failure stops at the first bad box, and neither start is stored.
        if (!CheckSuggestionStartAddress(memoryType, GetDlgItemText(edit), starts[i], message)) {
            theApp().AppMessageBox(message, plat::MB_ICONSTOP);
            if (wxWindow* control = GetDlgItem(edit))
                control->SetFocus();
            return;
        }
    }
    // Both starts are written only after both boxes have passed.
    AutoAddressStart().nFirstBit = starts[0];
    AutoAddressStart().nFirstRegister = starts[1];
    EndDialog(plat::IDOK);
}

// ---- Default Tag Datatype ---------------------------------------------------------------

CTagDefaultDatatypeDlg::CTagDefaultDatatypeDlg(wxWindow* parent)
    : IdDialog(parent, kDialogId, "Default Tag Datatype")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Select the Default Tag Datatype :"), 0, wxALL, 10);
    sizer->Add(new wxChoice(this, kIdDataType), 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    sizer->Add(TagDialogsButtonRow(this, {{plat::IDOK, "&OK"}, {plat::IDCANCEL, "&Cancel"}, {kIdHelp, "&Help"}}), 0,
               wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    // The Help button opens context help for kHelpContext through CStrivel.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CStrivel().DisplayContextSensitiveHelp(this, kHelpContext); }, kIdHelp);
}

bool CTagDefaultDatatypeDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    if (auto* combo = FindCtrl<wxChoice>(kIdDataType)) {
        combo->Clear();
        // Uses the same data type kind as Add New Tag, so both lists offer the same types.
        FillDataTypeCombo(combo, 255, CAddNewTagDlg::kDataTypeKind);
    }
    return true;
}

void CTagDefaultDatatypeDlg::OnOK()
{
    const uint8_t type = GetDataTypeFromCombo(GetDlgItem(kIdDataType));
    // Some types need a Yes to the confirmation question. Any other answer keeps the dialog open
    // and leaves the default unchanged.
    if (DefaultDataTypeNeedsConfirmation(type) &&
        theApp().AppMessageBoxFormat(IDS_DEFAULT_DATATYPE_QUESTION, plat::MB_YESNO | plat::MB_ICONQUESTION,
                                     GetDataTypeCodeName(type).c_str()) != plat::IDYES)
        return;
    SetDefaultTagDataType(type);
    EndDialog(plat::IDOK);
}

// ---- Errors Log -------------------------------------------------------------------------

CTagLogDialog::CTagLogDialog(std::string logText, std::string caption, wxWindow* parent)
    : IdDialog(parent, kDialogId, "Errors Log", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_strLog(std::move(logText)), m_strCaption(std::move(caption))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // A read-only multiline box that scrolls sideways. Its proportion of 1 lets it take the space
    // gained when the resizable window grows.
    sizer->Add(new wxTextCtrl(this, kIdLog, wxString(), wxDefaultPosition, wxSize(480, 280),
                              wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL),
               1, wxEXPAND | wxALL, 8);
    sizer->Add(TagDialogsButtonRow(this, {{kIdSave, "&Save"}, {plat::IDOK, "Close"}}), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); }, kIdSave);
}

bool CTagLogDialog::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // An empty caption keeps the "Errors Log" title set in the constructor.
    if (!m_strCaption.empty())
        SetTitle(plat::ui::ToWx(m_strCaption));
    SetDlgItemText(kIdLog, m_strLog);
    return true;
}

void CTagLogDialog::OnSave()
{
    const std::optional<std::string> chosen = ChooseTagLogFile();
    if (!chosen)
        return;
    const std::string& path = *chosen;
    // Binary mode writes the log bytes unchanged, and trunc replaces any earlier content of the
    // file.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file << m_strLog;
    // Failing to open, write or flush the file all end in the same error message with the path.
    // Success shows its own message with the path.
    if (!file || !file.flush()) {
        theApp().AppMessageBox("Unable to save the log to file.\n" + path, plat::MB_ICONSTOP);
        return;
    }
    theApp().AppMessageBox("Log saved to file.\n" + path, plat::MB_ICONINFORMATION);
}

// ---- Tag sheet import mapping -----------------------------------------------------------

CTagsImportFromExcelDlg::CTagsImportFromExcelDlg(wxWindow* parent)
    : IdDialog(parent, kDialogId, "Tag Database Import from Excel")
{
    // Index-aligned with kComboIds: label i names the combo kComboIds[i].
    static constexpr std::array<const char*, 8> labels{"Tag Name",      "Data Type", "Address/Expression",
                                                       "No. of characters", "Initial Value", "Retentive",
                                                       "PLC/Internal/Expression", "Write Tag"};
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, kIdMappingText, wxString()), 0, wxALL, 8);
    auto* grid = new wxFlexGridSizer(2, 6, 12);
    grid->Add(new wxStaticText(this, kIdFieldsText, wxString()));
    grid->Add(new wxStaticText(this, wxID_ANY, "Excel Database Fields"));
    for (size_t i = 0; i < kComboIds.size(); ++i)
        TagDialogsLabelled(this, grid, labels[i], new wxChoice(this, kComboIds[i], wxDefaultPosition, wxSize(180, -1)));
    sizer->Add(grid, 0, wxALL, 8);
    auto* header = new wxCheckBox(this, kIdHeaderRow, "&First row contains the header information.");
    // The flags are toggled rather than read from the checkbox, so they stay correct only while
    // they start in the checkbox's state. OnReset sets both together.
    header->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_bHeaderRow = !m_bHeaderRow; });
    sizer->Add(header, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    auto* addresses =
        new wxCheckBox(this, kIdAddressesOnly, "Only Import addresses for tags that have the same Name and Data Type");
    addresses->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_bAddressesOnly = !m_bAddressesOnly; });
    sizer->Add(addresses, 0, wxALL, 8);
    sizer->Add(TagDialogsButtonRow(this, {{plat::IDOK, "&Import"}, {plat::IDCANCEL, "&Cancel"}, {kIdReset, "&Reset"},
                                          {wxID_HELP, "&Help"}}),
               0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReset(); }, kIdReset);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CStrivel().DisplayContextSensitiveHelp(this, kHelpContext); }, wxID_HELP);
}

bool CTagsImportFromExcelDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    SetDlgItemText(kIdMappingText, plat::StringTable::Instance().Load(IDS_EXCEL_MAPPING_RELATION));
    SetDlgItemText(kIdFieldsText, "Tag Database Fields");
    // Every field's combo gets the full list of sheet column names.
    for (int id : kComboIds)
        if (auto* combo = FindCtrl<wxChoice>(id)) {
            combo->Clear();
            for (const std::string& name : m_arrColumnNames)
                combo->Append(plat::ui::ToWx(name));
        }
    // OnReset selects column i for field i, for example the third column for Address/Expression.
    // Fit then sizes the window to the filled combos.
    OnReset();
    Fit();
    return true;
}

void CTagsImportFromExcelDlg::OnReset()
{
    for (size_t i = 0; i < kComboIds.size(); ++i)
        SetDlgItemSel(kComboIds[i], static_cast<int>(i));
    CheckDlgButton(kIdHeaderRow, plat::ui::BST_CHECKED);
    CheckDlgButton(kIdAddressesOnly, plat::ui::BST_UNCHECKED);
    m_bHeaderRow = true;
    m_bAddressesOnly = false;
}

void CTagsImportFromExcelDlg::OnOK()
{
    std::array<int32_t, 8> columns{};
    for (size_t i = 0; i < kComboIds.size(); ++i)
        columns[i] = GetDlgItemSel(kComboIds[i]) + 1;
    // Two fields mapped to the same column are refused with a message, and the dialog stays open.
    if (HasRepeatedColumn(columns)) {
        theApp().AppMessageBoxById(IDS_SELECT_DIFFERENT_COLUMN, plat::MB_ICONINFORMATION);
        return;
    }
    m_nColumns = columns;
    EndDialog(plat::IDOK);
}

// ---- Enter Address ----------------------------------------------------------------------

CTempAddrDlg::CTempAddrDlg(wxWindow* parent, std::string caption)
    : IdDialog(parent, kDialogId, "Enter Address"), m_strCaption(caption.empty() ? "Enter Address" : std::move(caption))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* edit = new wxTextCtrl(this, kIdText, wxString(), wxDefaultPosition, wxSize(120, -1));
    edit->SetMaxLength(kMaxChars);
    sizer->Add(edit, 0, wxEXPAND | wxALL, 10);
    sizer->Add(TagDialogsButtonRow(this, {{plat::IDOK, "OK"}, {plat::IDCANCEL, "Cancel"}}), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
}

bool CTempAddrDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    SetTitle(plat::ui::ToWx(m_strCaption));
    SetDlgItemText(kIdText, m_strText);
    return true;
}

void CTempAddrDlg::OnOK()
{
    // Cut again to kMaxChars before storing, so m_strText never holds more than five characters.
    m_strText = app_text::CutToChars(GetDlgItemText(kIdText), kMaxChars);
    EndDialog(plat::IDOK);
}
