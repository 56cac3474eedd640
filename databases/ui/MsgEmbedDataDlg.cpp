/*
 * Edits one embedded data command of a message as a byte block: a discrete, numeric or string
 * command bound to a tag. Alongside it are a small dialog that picks a non-printable character and
 * the registration that lets the marquee rich edit open the embed editor. commandBlock carries the
 * bytes in and out: OnInitDialog takes the kind from byte 2, ShowCommand decodes the block into
 * fields and controls, the change handlers adjust those fields, and OnOK encodes them back, while
 * OnDelete drops the block. Byte 1 holds the block size minus one and bytes 3 to 5 the tag's
 * address. The initialised flag is cleared whenever code writes controls itself, so the change
 * handlers ignore the events that writing raises.
 */
#include "databases/ui/MsgEmbedDataDlg.h"

#include <algorithm>
#include <cstdlib>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/TarvoApp.h"
#include "databases/DatabaseStrings.h"
#include "databases/MessageText.h"
#include "databases/ui/MessageDialogStrings.h"
#include "ladder/pages/MarqueeEditCtrl.h"
#include "platform/base/StringTable.h"
#include "platform/ui/WxString.h"
#include "tags/TagList.h"
#include "tags/ValueTypeUtilities.h"

namespace {

// Looks up a string resource by id in the shared string table, for captions, button labels and
// message arguments.
std::string EmbedLoad(uint32_t id) { return plat::StringTable::Instance().Load(id); }

/// The range check of a digit edit: an empty edit or a number outside the
/// range says so and puts the last good value back.
bool EmbedValidateEditRange(plat::ui::IdDialog& dialog, int editId, int& value, int minimum, int maximum,
                            uint32_t captionId)
{
    const std::string text = dialog.GetDlgItemText(editId);
    char* end = nullptr;
    const long typed = std::strtol(text.c_str(), &end, 10);
    // The text counts as a number only when strtol consumed all of it: "12" passes, "12a" stops at
    // 'a' and fails, and "" fails.
    const bool number = !text.empty() && end != nullptr && *end == '\0';
    // Only an accepted number is stored in value; on failure value keeps the last good number,
    // which is written back below.
    if (number && typed >= minimum && typed <= maximum) {
        value = static_cast<int>(typed);
        return true;
    }
    // An empty edit and a non-numeric or out-of-range edit get different messages; the range
    // message names the field by its caption string and shows both bounds.
    if (text.empty())
        theApp().AppMessageBoxById(IDS_MSGDLG_FIELD_EMPTY, plat::MB_OK | plat::MB_ICONINFORMATION);
    else
        theApp().AppMessageBoxFormat(IDS_MSGDLG_VALUE_RANGE, plat::MB_OK | plat::MB_ICONINFORMATION,
                                     EmbedLoad(captionId).c_str(), minimum, maximum);
    // Puts the last accepted value back and returns focus to the edit so the user corrects it
    // there.
    dialog.SetDlgItemInt(editId, value);
    if (wxWindow* edit = dialog.GetDlgItem(editId))
        edit->SetFocus();
    return false;
}

// Null when the dialog has no spin with that id, so every caller checks the result.
wxSpinButton* EmbedSpin(plat::ui::IdDialog& dialog, int id) { return dialog.FindCtrl<wxSpinButton>(id); }

}  // namespace

// The controls of every command kind are created here at once; which of them are enabled is
// decided later by ShowCommand.
CMsgEmbedDataDlg::CMsgEmbedDataDlg(int32_t kind, wxWindow* parent)
    : IdDialog(parent, kDialogId, "Embedding Data  Value"), ownerKind(kind)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxFlexGridSizer(2, 6, 8);
    top->Add(new wxStaticText(this, wxID_ANY, "Embedded Command"), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(new wxChoice(this, kIdCommandCombo, wxDefaultPosition, wxSize(160, -1)));
    sizer->Add(top, 0, wxALL, 8);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Select tag from where value will be read for embedded data"), 0,
               wxLEFT | wxRIGHT, 8);
    sizer->Add(new CTagComboBox(this, kIdTagCombo, wxSize(300, -1)), 0, wxALL | wxEXPAND, 8);

    auto* discrete = new wxStaticBoxSizer(wxVERTICAL, this, "Selected tag is a discrete tag");
    auto* discreteGrid = new wxFlexGridSizer(2, 4, 8);
    discreteGrid->AddGrowableCol(1);
    // Both state texts are capped at kMaxDiscreteStateText characters, the same limit OnOK cuts
    // them to.
    for (const auto& [label, id] : {std::pair{"On Text", kIdOnText}, std::pair{"Off Text", kIdOffText}}) {
        discreteGrid->Add(new wxStaticText(discrete->GetStaticBox(), wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(discrete->GetStaticBox(), id, wxString(), wxDefaultPosition, wxSize(260, -1));
        edit->SetMaxLength(kMaxDiscreteStateText);
        discreteGrid->Add(edit, 1, wxEXPAND);
    }
    discrete->Add(discreteGrid, 0, wxALL | wxEXPAND, 6);
    sizer->Add(discrete, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);

    auto* numeric = new wxStaticBoxSizer(wxVERTICAL, this, "Selected tag is a numeric tag");
    wxWindow* box = numeric->GetStaticBox();
    auto* numericGrid = new wxFlexGridSizer(2, 4, 8);
    numericGrid->Add(new wxStaticText(box, wxID_ANY, "Display Format"), 0, wxALIGN_CENTER_VERTICAL);
    numericGrid->Add(new wxChoice(box, kIdFormatCombo, wxDefaultPosition, wxSize(170, -1)));
    numericGrid->Add(new wxStaticText(box, wxID_ANY, "Justification"), 0, wxALIGN_CENTER_VERTICAL);
    auto* justify = new wxChoice(box, kIdJustifyCombo, wxDefaultPosition, wxSize(170, -1));
    // The entries' order gives the justification index 0 to 2 that is stored in byte 9 of a
    // numeric block.
    for (const char* name : {"Leading Zeros", "Leading Spaces", "Trailing Spaces"})
        justify->Append(name);
    numericGrid->Add(justify);
    numeric->Add(numericGrid, 0, wxALL, 6);
    numeric->Add(new wxCheckBox(box, kIdAutoCheck, "Auto Chec&k"), 0, wxLEFT | wxRIGHT, 6);
    // The total and fractional digit edits each pair with a vertical spin whose up and down events
    // OnSpin turns into the new value.
    auto* digits = new wxStaticBoxSizer(wxHORIZONTAL, box, "# Digits");
    wxWindow* digitBox = digits->GetStaticBox();
    for (const auto& [label, edit, spin] : {std::tuple{"Total", kIdTotalEdit, kIdTotalSpin},
                                            std::tuple{"Fractional", kIdFractionEdit, kIdFractionSpin}}) {
        digits->Add(new wxStaticText(digitBox, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
        digits->Add(new wxTextCtrl(digitBox, edit, wxString(), wxDefaultPosition, wxSize(50, -1)), 0,
                    wxLEFT, 4);
        digits->Add(new wxSpinButton(digitBox, spin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL), 0,
                    wxRIGHT, 6);
    }
    numeric->Add(digits, 0, wxALL, 6);
    // Shows the value 1 formatted with the current settings between angle brackets; UpdatePreview
    // fills it.
    numeric->Add(new wxStaticText(box, kIdPreview, "<>", wxDefaultPosition, wxSize(200, -1)), 0, wxALL, 6);
    sizer->Add(numeric, 0, wxALL | wxEXPAND, 8);

    // The time and date commands are never offered; the template keeps them hidden.
    auto* timeCombo = new wxChoice(this, kIdTimeCombo);
    for (const char* name : {"HH_MM_SS_24", "HH_MM_24", "HH_MM_SS_12", "HH_MM_12"})
        timeCombo->Append(name);
    auto* dateCombo = new wxChoice(this, kIdDateCombo);
    for (const char* name : {"DD_MMM_YY", "DD_MM_YY", "MM_DD_YY", "YY_MM_DD"})
        dateCombo->Append(name);
    timeCombo->Hide();
    dateCombo->Hide();

    // The group box gets its own id so OnInitDialog can replace its caption with strings loaded
    // from the table.
    auto* strings = new wxStaticBoxSizer(new wxStaticBox(this, kIdStringGroup, "printer / slave"), wxVERTICAL);
    wxWindow* stringBox = strings->GetStaticBox();
    // The rich edit stays hidden and the disabled plain edit stands in its place; ShowCommand
    // keeps this arrangement for every kind.
    auto* rich = new CQmxProRichEditCtrl(stringBox, kIdStringEdit, wxDefaultPosition, wxSize(300, 40));
    rich->Hide();
    strings->Add(rich, 0, wxEXPAND | wxALL, 4);
    auto* cover = new wxTextCtrl(stringBox, kIdStringCover, wxString(), wxDefaultPosition, wxSize(300, -1));
    cover->Disable();
    strings->Add(cover, 0, wxEXPAND | wxALL, 4);
    strings->Add(new wxStaticText(stringBox, wxID_ANY, "Press F7 to embed a non-printable Ascii character."), 0,
                 wxALL, 4);
    sizer->Add(strings, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, plat::IDOK, "&Add"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, kIdDelete, "&Delete"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, plat::IDCANCEL, "&Cancel"), 0, wxRIGHT, 8);
    auto* help = new wxButton(this, kIdHelp, "&Help");
    // Opens the context help keyed by kDialogId without going through any of the dialog's own
    // handlers.
    help->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { theApp().ShowContextHelp(kDialogId); });
    buttons->Add(help);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, kIdDelete);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnCommandChanged(); }, kIdCommandCombo);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnFormatChanged(); }, kIdFormatCombo);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnJustificationChanged(); }, kIdJustifyCombo);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAutoCheck(); }, kIdAutoCheck);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTotalDigitsEdited(); }, kIdTotalEdit);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnFractionDigitsEdited(); }, kIdFractionEdit);
    for (const int spin : {kIdTotalSpin, kIdFractionSpin}) {
        // Vetoing stops the spin from moving its own position; OnSpin computes and sets the value
        // itself so the edit, the spin and the fraction range stay in step.
        Bind(wxEVT_SPIN_UP, [this, spin](wxSpinEvent& event) { OnSpin(spin, 1); event.Veto(); }, spin);
        Bind(wxEVT_SPIN_DOWN, [this, spin](wxSpinEvent& event) { OnSpin(spin, -1); event.Veto(); }, spin);
    }
    // The tag check must not stand in the way of Cancel or Delete.
    for (const int id : {plat::IDCANCEL, kIdDelete})
        if (wxWindow* button = FindWindow(id))
            button->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
                // Skip lets the button still handle the press and send its click after the
                // notifications are off.
                tagControl.SetNotificationsEnabled(0);
                event.Skip();
            });
}

// The data type of the tag in tagId, looked up under the tag kind of the current command; the
// limits, the preview and the stored format code are all built from it.
uint8_t CMsgEmbedDataDlg::TagDataType() const
{
    return tagAccess.GetTagDataType(tagId, TagKind(), true);
}

// Maps the command kind to the tag kind its tag combo lists.
int CMsgEmbedDataDlg::TagKind() const { return EmbeddedCommandTagKind(commandKind); }

bool CMsgEmbedDataDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // Cleared so that the control writes during set-up do not reach the change handlers; it is set
    // again at the end.
    initialised = false;
    if (auto* rich = FindCtrl<CQmxProRichEditCtrl>(kIdStringEdit))
        rich->AttachOwner(this, &tagAccess, ownerKind);
    // tagControl manages one tag combo bound to tagId; when it reports result 2 for a numeric
    // command the digit limits are recomputed, since they depend on the tag's data type.
    tagControl.Init(this, 1, &tagAccess);
    tagControl.BindCombo(0, &tagId, kEmbeddedNumericTagKind, GetDlgItem(kIdTagCombo), EmbedLoad(IDS_MSG_EMBED_TAG));
    tagControl.m_fnNotified = [this](int, int, int result) {
        if (result == 2 && commandKind == EMBEDDED_NUMERIC)
            UpdateNumericLimits();
    };
    // A block longer than two bytes is an existing command: its kind is byte 2 and OK is
    // relabelled Apply. Otherwise a new numeric block is made and Delete is disabled, as there is
    // nothing to delete.
    if (commandBlock && commandBlock->size() > 2) {
        commandKind = (*commandBlock)[2];
        SetDlgItemText(plat::IDOK, EmbedLoad(IDS_MSGDLG_APPLY));
    } else {
        commandKind = EMBEDDED_NUMERIC;
        EnableDlgItem(kIdDelete, false);
        NewCommand(EMBEDDED_NUMERIC);
    }
    SetDlgItemText(kIdStringGroup, EmbedLoad(IDS_MSGDLG_PRINTER_STRING) + " / " + EmbedLoad(IDS_MSGDLG_SLAVE));
    if (auto* combo = FindCtrl<wxChoice>(kIdCommandCombo)) {
        combo->Clear();
        // The command combo is filled only for owner kinds 39 and 44; for any other owner it stays
        // empty with no selection, so the kind cannot be changed.
        if (ownerKind == 39 || ownerKind == 44)
            for (const char* name : kindNames)
                combo->Append(name);
        // Kinds 1 to 3 map to rows 0 to 2, the inverse of OnCommandChanged.
        combo->SetSelection(commandKind >= 1 && commandKind <= 3 && combo->GetCount() >= 3 ? commandKind - 1
                                                                                             : wxNOT_FOUND);
    }
    // keepTag true keeps the tag the incoming block names instead of releasing it.
    ShowCommand(true);
    initialised = true;
    return true;
}

// Builds a default block for a kind, with byte 1 always the size minus one: 10 bytes with 9 for
// discrete (empty on and off texts, each just its zero byte, and tag 0), 12 with 11 for numeric,
// and 8 with 7 for string.
void CMsgEmbedDataDlg::NewCommand(uint8_t kind)
{
    std::vector<uint8_t> block;
    if (kind == EMBEDDED_DISCRETE) {
        block = {kEmbeddedCommandByte, 9, EMBEDDED_DISCRETE, 0, 0, 0, 0, 0, 0, 0};
    } else if (kind == EMBEDDED_NUMERIC) {
        // A new numeric block takes its default format and digit count from the data type that tag
        // id 0 gives, with fractional digits 0 and justification 1, the second combo entry.
        const uint8_t type = tagAccess.GetTagDataType(0, kEmbeddedNumericTagKind, true);
        const CValueTypeUtilities values(type);
        block = {kEmbeddedCommandByte, 11, EMBEDDED_NUMERIC, 0, 0, 0,
                 static_cast<uint8_t>(values.GetDefaultDisplayFormat()), static_cast<uint8_t>(values.GetMaxDigits()),
                 0, 1, 0, 0};
        tagId = 0;
    } else {
        block = {kEmbeddedCommandByte, 7, EMBEDDED_STRING, 0, 0, 0, 0, 0};
    }
    commandBlock = std::make_unique<std::vector<uint8_t>>(std::move(block));
}

void CMsgEmbedDataDlg::OnCommandChanged()
{
    // Rows 0 to 2 become kinds 1 to 3; choosing the current kind again keeps the block, while
    // another kind replaces it with a fresh default block and releases the old tag.
    const int index = GetDlgItemSel(kIdCommandCombo);
    if (index < 0 || index > 2)
        return;
    const auto kind = static_cast<uint8_t>(index + 1);
    if (kind == commandKind)
        return;
    commandKind = kind;
    NewCommand(kind);
    ShowCommand(false);
}

// Decodes commandBlock into the fields and controls: every kind-specific control is first disabled
// and cleared, then only those of the current kind are enabled and filled.
void CMsgEmbedDataDlg::ShowCommand(bool keepTag)
{
    const bool wasInitialised = initialised;
    initialised = false;
    // Releasing here frees the tag the replaced block referred to; tagId is then read again from
    // the new block.
    if (!keepTag && tagId != 0) {
        tagAccess.ReleaseTag(tagId, true);
        tagId = 0;
    }
    for (const int id : {kIdTagCombo, kIdOnText, kIdOffText, kIdFormatCombo, kIdJustifyCombo, kIdAutoCheck,
                         kIdTotalEdit, kIdTotalSpin, kIdFractionEdit, kIdFractionSpin, kIdTimeCombo, kIdDateCombo,
                         kIdStringEdit})
        EnableDlgItem(id, false);
    ShowDlgItem(kIdStringEdit, false);
    ShowDlgItem(kIdStringCover, true);
    if (wxItemContainer* items = TagComboItems(GetDlgItem(kIdTagCombo)))
        items->Clear();
    SetDlgItemText(kIdOnText, "");
    SetDlgItemText(kIdOffText, "");
    const std::vector<uint8_t>& block = *commandBlock;
    // Reads past the end as 0, so a short block decodes into zeros instead of reading out of
    // range.
    const auto at = [&block](size_t i) -> uint8_t { return i < block.size() ? block[i] : 0; };
    for (size_t i = 0; i < 3; ++i)
        tagAddress[i] = at(3 + i);
    if (commandKind == EMBEDDED_DISCRETE) {
        // Discrete layout after the address: the on text and the off text each end in a zero byte,
        // then the tag id follows, high byte first. For on "ON" and an empty off text, the bytes
        // from 6 are 'O', 'N', 0, 0, high, low.
        size_t i = 6;
        std::string onText, offText;
        while (i < block.size() && block[i] != 0)
            onText += static_cast<char>(block[i++]);
        ++i;
        while (i < block.size() && block[i] != 0)
            offText += static_cast<char>(block[i++]);
        ++i;
        tagId = (static_cast<uint32_t>(at(i)) << 8) | at(i + 1);
        EnableDlgItem(kIdOnText);
        EnableDlgItem(kIdOffText);
        SetDlgItemText(kIdOnText, onText);
        SetDlgItemText(kIdOffText, offText);
    } else if (commandKind == EMBEDDED_NUMERIC) {
        for (const int id : {kIdAutoCheck, kIdJustifyCombo, kIdFormatCombo})
            EnableDlgItem(id);
        // Numeric layout: byte 6 the format code, 7 total digits, 8 fractional digits, 9
        // justification (held to 2 at most), 10 and 11 the tag id, low byte first.
        tagId = at(10) | (static_cast<uint32_t>(at(11)) << 8);
        displayFormat = NumericCommandFormatToDisplayFormat(at(6));
        totalDigits = at(7);
        fractionalDigits = at(8);
        justification = std::min<int>(at(9), 2);
        SetDlgItemSel(kIdJustifyCombo, justification);
        // A total of 0 means Auto: the maximum digit count for the tag type and format is shown,
        // fractional digits are 0, and the Auto box is ticked.
        if (at(7) == 0) {
            uint32_t format = displayFormat;
            totalDigits = CValueTypeUtilities(TagDataType(), format).GetMaxDigits();
            fractionalDigits = 0;
            CheckDlgButton(kIdAutoCheck, 1);
        } else {
            CheckDlgButton(kIdAutoCheck, 0);
        }
    } else {
        // String layout: the tag id in bytes 6 and 7, low byte first.
        tagId = at(6) | (static_cast<uint32_t>(at(7)) << 8);
    }
    // The combo's operand kind follows the command so FillAllTagCombos lists tags of the matching
    // kind.
    if (tagControl.m_nCount > 0)
        tagControl.m_pnOperandKinds[0] = TagKind();
    EnableDlgItem(kIdTagCombo);
    tagControl.FillAllTagCombos();
    if (commandKind == EMBEDDED_NUMERIC) {
        SetDigitControls();
        UpdateNumericLimits();
    }
    // Restores the caller's flag instead of setting it, so this works both during OnInitDialog and
    // after it.
    initialised = wasInitialised;
}

// The digit edits and spins are usable only for a numeric command with Auto unticked.
void CMsgEmbedDataDlg::SetDigitControls()
{
    const bool manual = IsDlgButtonChecked(kIdAutoCheck) != plat::ui::BST_CHECKED;
    for (const int id : {kIdTotalEdit, kIdTotalSpin, kIdFractionEdit, kIdFractionSpin})
        EnableDlgItem(id, manual && commandKind == EMBEDDED_NUMERIC);
}

// Recomputes the digit limits from the tag type and format, then rewrites the spins, edits, format
// combo and preview. With maximum 10, total 12 and fractional 3, the total becomes 10 and the
// ranges are 3 to 10 and 0 to 10; with total 2 and fractional 3, fractional falls to 0 and the
// total range starts at 1.
void CMsgEmbedDataDlg::UpdateNumericLimits()
{
    const bool wasInitialised = initialised;
    initialised = false;
    // format is read back into displayFormat after the utilities are built from it.
    uint32_t format = displayFormat;
    const CValueTypeUtilities values(TagDataType(), format);
    displayFormat = format;
    const int maximum = values.GetMaxDigits();
    if (totalDigits > maximum)
        totalDigits = maximum;
    if (fractionalDigits > totalDigits)
        fractionalDigits = 0;
    m_totalMin = std::max(fractionalDigits, 1);
    m_totalMax = maximum;
    m_fractionMax = totalDigits;
    if (auto* spin = EmbedSpin(*this, kIdTotalSpin)) {
        // When the type reports a maximum of 0 digits, the minimum is still 1; taking the larger
        // keeps the range from being inverted.
        spin->SetRange(m_totalMin, std::max(m_totalMin, m_totalMax));
        spin->SetValue(totalDigits);
    }
    if (auto* spin = EmbedSpin(*this, kIdFractionSpin)) {
        spin->SetRange(0, std::max(0, m_fractionMax));
        spin->SetValue(fractionalDigits);
    }
    SetDlgItemInt(kIdTotalEdit, totalDigits);
    SetDlgItemInt(kIdFractionEdit, fractionalDigits);
    if (auto* combo = FindCtrl<wxChoice>(kIdFormatCombo)) {
        // Rebuilds the format combo's entries and selection for the current type; the utilities
        // also say when the combo is to be disabled.
        const DisplayFormatChoices choices = values.GetDisplayFormatChoices(false, false);
        combo->Clear();
        for (const std::string& entry : choices.entries)
            combo->Append(plat::ui::ToWx(entry));
        combo->SetSelection(choices.selection);
        combo->Enable(!choices.disable);
    }
    UpdatePreview();
    initialised = wasInitialised;
}

// Formats the value 1 with the current format, digit counts and justification so each change is
// visible at once; non-numeric commands show nothing.
void CMsgEmbedDataDlg::UpdatePreview()
{
    if (commandKind != EMBEDDED_NUMERIC) {
        SetDlgItemText(kIdPreview, "");
        return;
    }
    uint32_t format = displayFormat;
    const CValueTypeUtilities values(TagDataType(), format);
    ValueImage one{};
    values.TextToBytes("1", one);
    std::string text;
    values.FormatBytesForDisplay(text, one, displayFormat, totalDigits, fractionalDigits, justification);
    SetDlgItemText(kIdPreview, "<" + text + ">");
}

// Ticking or unticking Auto enables or disables the digit controls and refreshes the limits.
void CMsgEmbedDataDlg::OnAutoCheck()
{
    if (!initialised)
        return;
    SetDigitControls();
    UpdateNumericLimits();
}

// Reads the chosen format back through the utilities, passing whether the combo is enabled, then
// recomputes the limits, which can clamp the digit counts for the new format.
void CMsgEmbedDataDlg::OnFormatChanged()
{
    if (!initialised)
        return;
    if (auto* combo = FindCtrl<wxChoice>(kIdFormatCombo)) {
        uint32_t format = displayFormat;
        CValueTypeUtilities values(TagDataType(), format);
        displayFormat = values.ReadDisplayFormatFromCombo(combo->IsEnabled(), plat::ui::FromWx(combo->GetStringSelection()));
    }
    UpdateNumericLimits();
}

void CMsgEmbedDataDlg::OnJustificationChanged()
{
    if (!initialised)
        return;
    // A missing selection (wxNOT_FOUND, -1) becomes 0.
    justification = std::max(0, GetDlgItemSel(kIdJustifyCombo));
    UpdatePreview();
}

// An empty edit is let through while typing; only non-empty text is range-checked. A valid total
// becomes the fraction spin's upper bound.
void CMsgEmbedDataDlg::OnTotalDigitsEdited()
{
    if (!initialised || GetDlgItemText(kIdTotalEdit).empty())
        return;
    if (!EmbedValidateEditRange(*this, kIdTotalEdit, totalDigits, m_totalMin, m_totalMax, IDS_MSGDLG_TOTAL_DIGITS))
        return;
    m_fractionMax = totalDigits;
    if (auto* spin = EmbedSpin(*this, kIdTotalSpin))
        spin->SetValue(totalDigits);
    if (auto* spin = EmbedSpin(*this, kIdFractionSpin))
        spin->SetRange(0, totalDigits);
    UpdatePreview();
}

void CMsgEmbedDataDlg::OnFractionDigitsEdited()
{
    if (!initialised || GetDlgItemText(kIdFractionEdit).empty())
        return;
    // Fractional digits are kept between 0 and the current total.
    if (!EmbedValidateEditRange(*this, kIdFractionEdit, fractionalDigits, 0, totalDigits, IDS_MSGDLG_FRACTION_DIGITS))
        return;
    if (auto* spin = EmbedSpin(*this, kIdFractionSpin))
        spin->SetValue(fractionalDigits);
    UpdatePreview();
}

// Moves a digit count by one step within its range: total 5 with range 1 to 10 and step +1 gives
// 6, and the fraction spin's range becomes 0 to 6.
void CMsgEmbedDataDlg::OnSpin(int spinId, int step)
{
    const bool wasInitialised = initialised;
    // Cleared because SetDlgItemInt below writes the edits, which would otherwise run the edit
    // handlers and their range check.
    initialised = false;
    if (spinId == kIdTotalSpin) {
        totalDigits = std::clamp(totalDigits + step, m_totalMin, std::max(m_totalMin, m_totalMax));
        m_fractionMax = totalDigits;
        SetDlgItemInt(kIdTotalEdit, totalDigits);
        if (auto* spin = EmbedSpin(*this, kIdTotalSpin))
            spin->SetValue(totalDigits);
        if (auto* spin = EmbedSpin(*this, kIdFractionSpin))
            spin->SetRange(0, totalDigits);
    } else {
        fractionalDigits = std::clamp(fractionalDigits + step, 0, totalDigits);
        SetDlgItemInt(kIdFractionEdit, fractionalDigits);
        if (auto* spin = EmbedSpin(*this, kIdFractionSpin))
            spin->SetValue(fractionalDigits);
    }
    initialised = wasInitialised;
    UpdatePreview();
}

// Only a block of a known kind is encoded. Tag validation runs with notifications on, and if it
// fails the dialog stays open with the block untouched.
void CMsgEmbedDataDlg::OnOK()
{
    if (commandKind < EMBEDDED_DISCRETE || commandKind > EMBEDDED_STRING || !commandBlock)
        return;
    tagControl.SetNotificationsEnabled(1);
    if (tagControl.OnKillActive() == 0 || !tagControl.ValidateAllTags())
        return;
    std::vector<uint8_t> block;
    // The discrete block is rebuilt from scratch since the text lengths set its size; byte 1 is
    // again size minus one, so on "ON" and off "OFF" give 15 bytes with 14 in byte 1.
    if (commandKind == EMBEDDED_DISCRETE) {
        const std::string onText = GetDlgItemText(kIdOnText).substr(0, kMaxDiscreteStateText);
        const std::string offText = GetDlgItemText(kIdOffText).substr(0, kMaxDiscreteStateText);
        block.push_back(kEmbeddedCommandByte);
        block.push_back(static_cast<uint8_t>(onText.size() + offText.size() + 9));
        block.push_back(EMBEDDED_DISCRETE);
        block.insert(block.end(), 3, 0);
        block.insert(block.end(), onText.begin(), onText.end());
        block.push_back(0);
        block.insert(block.end(), offText.begin(), offText.end());
        block.push_back(0);
        block.push_back(static_cast<uint8_t>((tagId >> 8) & 0xFF));
        block.push_back(static_cast<uint8_t>(tagId & 0xFF));
    } else {
        // Numeric and string blocks keep the old block's bytes and are padded to their minimum
        // size so the indexed writes below stay in range.
        block = *commandBlock;
        const size_t size = commandKind == EMBEDDED_NUMERIC ? 12 : 8;
        if (block.size() < size)
            block.resize(size, 0);
        if (commandKind == EMBEDDED_NUMERIC) {
            // Reads the format from the combo again and refreshes the limits before the values are
            // stored.
            OnFormatChanged();
            justification = std::max(0, GetDlgItemSel(kIdJustifyCombo));
            // Auto stores 0 for both counts, which ShowCommand reads back as Auto.
            if (IsDlgButtonChecked(kIdAutoCheck) == plat::ui::BST_CHECKED)
                totalDigits = fractionalDigits = 0;
            // A conversion result of 0 leaves the old format byte in place.
            if (const uint8_t code = DisplayFormatToNumericCommandFormat(displayFormat, TagDataType()); code != 0)
                block[6] = code;
            block[7] = static_cast<uint8_t>(totalDigits);
            block[8] = static_cast<uint8_t>(fractionalDigits);
            block[9] = static_cast<uint8_t>(justification);
            block[10] = static_cast<uint8_t>(tagId & 0xFF);
            block[11] = static_cast<uint8_t>((tagId >> 8) & 0xFF);
        } else {
            block[6] = static_cast<uint8_t>(tagId & 0xFF);
            block[7] = static_cast<uint8_t>((tagId >> 8) & 0xFF);
        }
    }
    // The address bytes come from the tag's address; a tag that is not found or has an empty
    // address stores zeros.
    const CTagList* tag = tagAccess.GetTagById(tagId, true);
    const uint8_t* address = tag != nullptr && !tag->m_strAddress.empty() ? tag->GetAddressBytes() : nullptr;
    for (size_t i = 0; i < 3; ++i) {
        tagAddress[i] = address != nullptr ? address[i] : 0;
        block[3 + i] = tagAddress[i];
    }
    *commandBlock = std::move(block);
    // commandBlock is replaced only once validation has passed.
    EndDialog(plat::IDOK);
}

void CMsgEmbedDataDlg::OnCancel()
{
    // Notifications are turned off so that leaving the dialog does not start a tag check.
    tagControl.SetNotificationsEnabled(0);
    IdDialog::OnCancel();
}

// Releases the tag and drops the block, yet still ends with IDOK, so the caller tells a delete
// from an edit by commandBlock being empty.
void CMsgEmbedDataDlg::OnDelete()
{
    tagControl.SetNotificationsEnabled(0);
    if (tagId != 0)
        tagAccess.ReleaseTag(tagId, true);
    tagId = 0;
    commandBlock.reset();
    EndDialog(plat::IDOK);
}

// ---- the non-printable character dialog ------------------------------------------------

CNonAsciiCharDlg::CNonAsciiCharDlg(wxWindow* parent)
    : IdDialog(parent, kDialogId, "Non-Printable Ascii Character Dialog")
{
    // Four radio buttons form one group, the first carrying wxRB_GROUP, and each sets character
    // through OnRadio; the hex edit takes at most two characters.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    bool first = true;
    for (const auto& [label, id] : {std::pair{"&ESC", kIdEsc}, std::pair{"&FF", kIdFf}, std::pair{"&CR", kIdCr},
                                    std::pair{"&LF", kIdLf}}) {
        radios->Add(new wxRadioButton(this, id, label, wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0), 0,
                    wxRIGHT, 10);
        first = false;
        Bind(wxEVT_RADIOBUTTON, [this, id](wxCommandEvent&) { OnRadio(id); }, id);
    }
    sizer->Add(radios, 0, wxALL, 10);
    auto* hex = new wxBoxSizer(wxHORIZONTAL);
    hex->Add(new wxStaticText(this, wxID_ANY, "0x"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* edit = new wxTextCtrl(this, kIdHexEdit, wxString(), wxDefaultPosition, wxSize(60, -1));
    edit->SetMaxLength(2);
    hex->Add(edit);
    sizer->Add(hex, 0, wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, plat::IDOK, "&Apply"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, kIdDelete, "&Delete"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, plat::IDCANCEL, "&Cancel"));
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, kIdDelete);
}

bool CNonAsciiCharDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // A token that parses to a non-zero character is an existing one, so OK becomes Apply;
    // otherwise Delete is disabled.
    character = tokenText.empty() ? 0 : ParseNonPrintableToken(tokenText);
    if (character != 0)
        SetDlgItemText(plat::IDOK, plat::StringTable::Instance().Load(IDS_MSGDLG_APPLY));
    else
        EnableDlgItem(kIdDelete, false);
    // ESC, CR, FF and LF (27, 13, 12, 10) select their radio button. Any other character is shown
    // in the hex edit as NonPrintableCharToText gives it with false, and ESC is preselected as a
    // fallback; OnOK prefers a non-empty hex edit, so the shown character still wins. With no
    // character the edit is empty and ESC is chosen.
    switch (character) {
    case 27:
        CheckRadioButton(kIdEsc, kIdLf, kIdEsc);
        break;
    case 13:
        CheckRadioButton(kIdEsc, kIdLf, kIdCr);
        break;
    case 12:
        CheckRadioButton(kIdEsc, kIdLf, kIdFf);
        break;
    case 10:
        CheckRadioButton(kIdEsc, kIdLf, kIdLf);
        break;
    default:
        tokenText = character != 0 ? NonPrintableCharToText(character, false) : std::string();
        CheckRadioButton(kIdEsc, kIdLf, kIdEsc);
        character = 27;
        SetDlgItemText(kIdHexEdit, tokenText);
        break;
    }
    return true;
}

void CNonAsciiCharDlg::OnRadio(int id)
{
    switch (id) {
    case kIdEsc:
        character = 27;
        break;
    case kIdFf:
        character = 12;
        break;
    case kIdCr:
        character = 13;
        break;
    default:
        character = 10;
        break;
    }
}

// A non-empty hex edit overrides the radios, so typed "7F" is parsed as the token "<0x7F>". A
// result of 0 is refused with a message and the dialog stays open; otherwise tokenText becomes the
// character's token.
void CNonAsciiCharDlg::OnOK()
{
    if (const std::string typed = GetDlgItemText(kIdHexEdit); !typed.empty())
        character = ParseNonPrintableToken("<0x" + typed + ">");
    if (character == 0) {
        theApp().AppMessageBoxById(IDS_MSGDLG_NOT_NON_PRINTABLE, plat::MB_OK | plat::MB_ICONINFORMATION);
        return;
    }
    tokenText = NonPrintableCharToText(character, true);
    EndDialog(plat::IDOK);
}

// Delete still returns IDOK but with character 0 and an empty token, which is how the caller tells
// it apart from Apply.
void CNonAsciiCharDlg::OnDelete()
{
    character = 0;
    tokenText.clear();
    EndDialog(plat::IDOK);
}

// ---- registration ------------------------------------------------------------------------

void RegisterMessageDialogs()
{
    // Registers both string sets, then installs the embed editor that the marquee rich edit calls.
    RegisterDatabaseStrings();
    RegisterMessageDialogStrings();
    CQmxProRichEditCtrl::SetEmbedDataEditor(
        [](int32_t context, const std::vector<uint8_t>& record, CTagDialogUtilities* tags) {
            // The dialog opens over the topmost modal dialog, else over the top window; context
            // becomes its ownerKind.
            CMsgEmbedDataDlg dialog(context, plat::ui::TopModalDialogOr(wxTheApp->GetTopWindow()));
            // The caller's local tags are copied into the dialog before it runs and copied back
            // only after OK, so Cancel leaves them unchanged.
            if (tags != nullptr)
                CopyTagList(tags->LocalTags(), dialog.tagAccess.LocalTags());
            // An empty record starts a new command.
            if (!record.empty())
                dialog.commandBlock = std::make_unique<std::vector<uint8_t>>(record);
            MarqueeEmbedDataResult result;
            // Anything but OK returns the result exactly as default-constructed.
            if (dialog.DoModal() != plat::IDOK)
                return result;
            if (tags != nullptr)
                CopyTagList(dialog.tagAccess.LocalTags(), tags->LocalTags());
            result.m_bOk = true;
            // After Delete the block is empty, so m_record keeps its default while m_bOk is true.
            if (dialog.commandBlock)
                result.m_record = *dialog.commandBlock;
            return result;
        });
}
