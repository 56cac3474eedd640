/*
 * Builds and runs three tag-tool dialogs. The Create Tags dialog picks its texts and a two-column
 * help table of display names and <varName> values according to m_nMode. On "Create Tags" it hands
 * the caller-set module or PID sources to CModuleTagCreation and keeps the created and not-created
 * name lists. ShowCreatedTagDetails copies those lists into a Created Tag Details dialog, which
 * builds a report from them that can be saved to a file. The Duplicate Tags dialog edits a
 * CDuplicateTagsChoice and loads it from, and saves it to, the settings profile when one exists.
 */
#include "tags/ui/CreateTagDlg.h"

#include <cctype>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "platform/base/UserDialogs.h"
#include "platform/ui/WxString.h"
#include "plclib/Strivel.h"
#include "tags/ui/TagDialogs.h"

namespace {

/// "RampUpTime" -> "Ramp Up Time", "PTO_Status" -> "PTO Status", "SPLow" -> "SP Low".
std::string CreateTagCaption(const std::string& name)
{
    // Underscores become spaces. A space goes before an upper-case letter that follows a
    // lower-case letter or a digit, or that ends a run of capitals and is followed by a lower-case
    // letter. For "IOStatus", 'O' sees an upper 'I' and an upper 'S' and gets no space; 'S' sees
    // an upper 'O' and a lower 't', so the result is "IO Status". For "SP1On", 'O' follows a
    // digit, giving "SP1 On".
    std::string caption;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '_') {
            caption += ' ';
            continue;
        }
        // caption is never empty here because every earlier character appended something. The
        // back() check stops a second space after an underscore, as in "PTO_Status".
        if (i > 0 && std::isupper(c) && caption.back() != ' ') {
            const unsigned char before = static_cast<unsigned char>(name[i - 1]);
            const bool nextLower = i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]));
            if (std::islower(before) || std::isdigit(before) || (std::isupper(before) && nextLower))
                caption += ' ';
        }
        caption += static_cast<char>(c);
    }
    return caption;
}

/// The rows of one PWM output: "Output 1 Control" first, then those of its mode.
void CreateTagPwmRows(std::vector<std::pair<std::string, std::string>>& rows, int output, int32_t mode, bool single)
{
    // substr drops the length of "Output<n>_" from each name to leave the variable part. "Ctrl"
    // gets the fixed caption "Control", and every other part goes through CreateTagCaption, so a
    // part such as "RampUp" on output 2 is captioned "Output 2 Ramp Up".
    const std::string prefix = FormatString("Output%d_", output);
    for (std::string name : PwmOutputTagVariables(output, mode)) {
        const std::string rest = name.substr(prefix.size());
        std::string caption = FormatString("Output %d ", output) + (rest == "Ctrl" ? "Control" : CreateTagCaption(rest));
        // With a single output, every '1' is erased from both the caption and the name, wherever
        // it appears, not only the output number.
        if (single) {
            std::erase(caption, '1');
            std::erase(name, '1');
        }
        rows.emplace_back(caption, name);
    }
}

}  // namespace

// ---- Create Tags -----------------------------------------------------------------------

const std::array<int, CCreateTagDlg::kCellCount>& CCreateTagDlg::CellIds()
{
    // Cell ids are listed in fill order: one id, then runs of 13, 22 and 18 consecutive ids, so
    // 1+13+22+18 = 54 = kCellCount. Even indexes hold display names and odd indexes hold
    // <varName>s. The array is built once, on the first call.
    static const std::array<int, kCellCount> ids = [] {
        std::array<int, kCellCount> all{};
        size_t n = 0;
        all[n++] = 1395;
        for (int id = 1398; id <= 1410; ++id)
            all[n++] = id;
        for (int id = 1412; id <= 1433; ++id)
            all[n++] = id;
        for (int id = 4017; id <= 4034; ++id)
            all[n++] = id;
        return all;
    }();
    return ids;
}

// Lays out five explanatory texts on the left and the help table and buttons on the right. The
// texts start empty, and OnInitDialog fills them by mode.
CCreateTagDlg::CCreateTagDlg(wxWindow* parent) : IdDialog(parent, kDialogId, "Create PID Tags")
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    for (int id : {kIdCaptionText, kIdPattern, kIdVarText, kIdExample, kIdCaution}) {
        auto* text = new wxStaticText(this, id, "", wxDefaultPosition, wxSize(300, -1));
        texts->Add(text, 0, wxEXPAND | wxBOTTOM, 8);
    }
    sizer->Add(texts, 0, wxALL, 10);
    // The sizer has two columns, so the header pair and then each consecutive pair of CellIds form
    // one row. The cells must be added in CellIds order for the pairing in FillCells to line up.
    auto* table = new wxFlexGridSizer(2, 2, 12);
    table->Add(new wxStaticText(this, wxID_ANY, "Variable in Dialog"));
    table->Add(new wxStaticText(this, wxID_ANY, " Corresponding <varName>"));
    for (int id : CellIds())
        table->Add(new wxStaticText(this, id, ""));
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(table, 0, wxALL, 10);
    right->Add(TagDialogsButtonRow(this, {{plat::IDOK, "Create Tags"}, {plat::IDCANCEL, "Dont Create PID tags"}}), 0,
               wxEXPAND | wxALL, 10);
    sizer->Add(right);
    SetSizerAndFit(sizer);
}

// Blanks every cell first so nothing from an earlier fill remains, then writes row i into cells 2i
// and 2i+1. The bound 2i+1 < 54 keeps at most 27 rows, and any further rows are dropped.
void CCreateTagDlg::FillCells(const std::vector<std::pair<std::string, std::string>>& rows)
{
    for (int id : CellIds())
        SetDlgItemText(id, "");
    for (size_t i = 0; i < rows.size() && 2 * i + 1 < kCellCount; ++i) {
        SetDlgItemText(CellIds()[2 * i], rows[i].first);
        SetDlgItemText(CellIds()[2 * i + 1], rows[i].second);
    }
}

// Chooses the title, texts, cancel label and help rows from m_nMode, so m_nMode and the matching
// source must be set before the dialog runs. Any mode other than counter or PWM is handled as PID.
bool CCreateTagDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    std::vector<std::pair<std::string, std::string>> rows;
    const char* caution = "";
    switch (m_nMode) {
    case CREATE_TAG_COUNTER:
        SetTitle("Create Counter Module Tags");
        SetDlgItemText(kIdCaptionText, "All the Counter Module tags created will have the following  naming convension:");
        SetDlgItemText(kIdPattern, "M<modNum>_Cntr<varName>");
        SetDlgItemText(kIdVarText, "<modNum> the module position\n<varName> the Counter Module variable for which the "
                                   "tag is created. Use the table on the right to determine what the corresponding "
                                   "<varName> whould be for a given Counter Module variable.");
        SetDlgItemText(kIdExample, "For example, the tag for the Setpoint1 ON variable for module position 2 will be "
                                   "created with the name M2_Cntr_SP1_On");
        caution = "If a tag with same name as a counter module variable tag already exist, a new tag will NOT be "
                  "created and the original tag will continue to exist in the tag database";
        SetDlgItemText(plat::IDCANCEL, "Dont Create tags");
        rows = {{"Setpoint1 ON", "SP1_On"},   {"Setpoint1 OFF", "SP1_Off"}, {"Setpoint2 ON", "SP2_On"},
                {"Setpoint2 OFF", "SP2_Off"}, {"Setpoint3 ON", "SP3_On"},   {"Setpoint3 OFF", "SP3_Off"},
                {"Setpoint4 ON", "SP4_On"},   {"Setpoint4 OFF", "SP4_Off"}, {"Preset Value", "Preset_Val"},
                {"Configuration Register", "Config_Rgtr"}, {"Counts", "Counts"}, {"Output Status", "Output_St"}};
        // The 12 counter rows fill cells 0–23, ending at id 1421. The two loops then hide the 18
        // cells that follow, ids 1422–1433 and 4017–4022.
        FillCells(rows);
        for (int id = 1422; id <= 1433; ++id)
            ShowDlgItem(id, false);
        for (int id = 4017; id <= 4022; ++id)
            ShowDlgItem(id, false);
        break;
    case CREATE_TAG_PWM:
        SetTitle("Create PWM Module Tags");
        SetDlgItemText(kIdCaptionText, "All the PWM tags created will have the following  naming convension:");
        SetDlgItemText(kIdPattern, "M<modNum>_PWM<varName>");
        SetDlgItemText(kIdVarText, "<modNum> the module position\n<varName> the PWM Module variable for which the tag "
                                   "is created. Use the table on the right to determine what the corresponding "
                                   "<varName> whould be for a given Counter Module variable.");
        SetDlgItemText(kIdExample, "For example, the tag for the Ramp Up Time variable for module position 2 will be "
                                   "created with the name M2_PWM_RAMPUP_TIME");
        caution = "If a tag with same name as a PWM module variable tag already exist, a new tag will NOT be created "
                  "and the original tag will continue to exist in the tag database";
        SetDlgItemText(plat::IDCANCEL, "Dont Create PWM tags");
        // Three fixed rows come first, then output 1's rows for its mode. Output 2's rows follow
        // only when the module does not have a single output.
        rows = {{"Module Personality", "Personality"}, {"Personality Status", "Personality_Status"},
                {"I/O Status", "IOStatus"}};
        CreateTagPwmRows(rows, 1, m_pwm.nOutput1Mode, m_pwm.bSingleOutput);
        if (!m_pwm.bSingleOutput)
            CreateTagPwmRows(rows, 2, m_pwm.nOutput2Mode, false);
        FillCells(rows);
        break;
    // PID mode leaves kIdVarText empty and keeps the title and cancel label set by the
    // constructor. Its rows are the PID variable names, captioned by CreateTagCaption.
    default:
        SetDlgItemText(kIdCaptionText, "All the PID tags created will have the following  naming convension:");
        SetDlgItemText(kIdPattern, "PID<loopNum>_<varName>");
        SetDlgItemText(kIdExample, "For example, the tag for the Set Point variable for PID loop 2 will be created "
                                   "with the name PID2_SP. Also, note that certain tags, such as Cycle Time will only "
                                   "be created if they were specified in the PID dialog.");
        caution = "If a tag with same name as a PID loop variable tag already exist, a new tag will NOT be created and "
                  "the original tag will continue to exist in the tag database";
        for (const std::string& name : PidTagVariables())
            rows.emplace_back(CreateTagCaption(name), name);
        FillCells(rows);
        break;
    }
    // Layout and Fit run after all texts are set so the dialog resizes to the texts and the filled
    // table.
    SetDlgItemText(kIdCaution, caution);
    Layout();
    Fit();
    return true;
}

void CCreateTagDlg::OnOK()
{
    // Only the creation call matching m_nMode runs, so only that mode's source needs to be filled.
    CModuleTagCreation creation;
    switch (m_nMode) {
    case CREATE_TAG_COUNTER: creation.CreateCounterModuleTags(m_counter); break;
    case CREATE_TAG_PWM: creation.CreatePwmModuleTags(m_pwm); break;
    default: creation.CreatePidLoopTags(m_pidLoops); break;
    }
    // The name lists are moved out of the creation object so that after OK they can be read from
    // the dialog, as ShowCreatedTagDetails does.
    m_arrCreatedNames = std::move(creation.m_createdNames);
    m_arrNotCreatedNames = std::move(creation.m_notCreatedNames);
    EndDialog(plat::IDOK);
}

// ---- Created Tag Details ----------------------------------------------------------------

CreatedTagDetails::CreatedTagDetails(wxWindow* parent) : IdDialog(parent, kDialogId, "Created Tag Details")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The report box is read-only, and wxHSCROLL lets long lines scroll sideways instead of
    // wrapping.
    sizer->Add(new wxTextCtrl(this, kIdReport, wxString(), wxDefaultPosition, wxSize(520, 320),
                              wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL),
               1, wxEXPAND | wxALL, 10);
    sizer->Add(TagDialogsButtonRow(this, {{plat::IDOK, "Save"}, {plat::IDCANCEL, "Close"}}), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
}

bool CreatedTagDetails::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // The report is built from the two lists that ShowCreatedTagDetails sets before DoModal. It is
    // kept in m_strReport so that Save writes exactly the text shown.
    m_strReport = BuildCreatedTagReport(m_arrCreatedNames, m_arrNotCreatedNames);
    SetDlgItemText(kIdReport, m_strReport);
    return true;
}

// A cancelled file choice returns no path, so nothing is written.
void CreatedTagDetails::OnOK()
{
    // A file that cannot be written is passed over without a word.
    if (const std::optional<std::string> path = ChooseTagLogFile())
        SaveCreatedTagReport(*path, m_strReport);
}

// The lists are copied rather than moved because created is const. The report dialog runs modally
// and is destroyed when the function returns.
void ShowCreatedTagDetails(wxWindow* parent, const CCreateTagDlg& created)
{
    CreatedTagDetails details(parent);
    details.m_arrCreatedNames = created.m_arrCreatedNames;
    details.m_arrNotCreatedNames = created.m_arrNotCreatedNames;
    details.DoModal();
}

// ---- Duplicate Tags ---------------------------------------------------------------------------

CDlgDuplicateTags::CDlgDuplicateTags(wxWindow* parent) : IdDialog(parent, kDialogId, "Duplicate Tags")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, "Enter Number of Tags to be created"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxTextCtrl(this, kIdTotalTags, wxString(), wxDefaultPosition, wxSize(80, -1)));
    sizer->Add(grid, 0, wxALL, 10);
    auto* check = new wxCheckBox(this, kIdChangeAddress, "Change Address");
    check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnChangeAddress(); });
    sizer->Add(check, 0, wxLEFT | wxRIGHT, 10);
    auto* formats = new wxBoxSizer(wxHORIZONTAL);
    // The Decimal button carries wxRB_GROUP and starts the group, so only one of the three formats
    // can be checked at a time.
    for (const auto& [id, text] : {std::pair{kIdDecimal, "Decimal"}, std::pair{kIdOctal, "Octal"}, std::pair{kIdHex, "Hex"}})
        formats->Add(new wxRadioButton(this, id, text, wxDefaultPosition, wxDefaultSize, id == kIdDecimal ? wxRB_GROUP : 0),
                     0, wxRIGHT, 10);
    sizer->Add(formats, 0, wxALL, 10);
    auto* step = new wxBoxSizer(wxHORIZONTAL);
    step->Add(new wxStaticText(this, wxID_ANY, "Increment Tag Address by:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* increment = new wxTextCtrl(this, kIdIncrement, wxString(), wxDefaultPosition, wxSize(60, -1));
    // The increment box accepts at most three characters, and OnOK still checks the value against
    // kMaxIncrement.
    increment->SetMaxLength(3);
    step->Add(increment);
    sizer->Add(step, 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(TagDialogsButtonRow(this, {{plat::IDOK, "Duplicate"}, {plat::IDCANCEL, "Cancel"}, {wxID_HELP, "Help"}}),
               0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    // Help is bound by id on the dialog, so a click shows the context help for kHelpContext
    // without closing the dialog.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CStrivel().DisplayContextSensitiveHelp(this, kHelpContext); },
         wxID_HELP);
}

bool CDlgDuplicateTags::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // Values stored in the profile replace the ones the caller put in m_choice. Without a profile,
    // the caller's values are shown.
    if (theApp().HasSettingsProfile())
        m_choice.Load(theApp().Profile());
    CheckDlgButton(kIdChangeAddress, m_choice.bChangeAddress ? plat::ui::BST_CHECKED : plat::ui::BST_UNCHECKED);
    SetDlgItemInt(kIdTotalTags, static_cast<int>(m_choice.nTotalTags), false);
    SetDlgItemInt(kIdIncrement, static_cast<int>(m_choice.nIncrement), false);
    // Any format value other than octal or hex is shown as Decimal.
    const int format = m_choice.nFormat == DUPLICATE_FORMAT_OCTAL ? kIdOctal
                       : m_choice.nFormat == DUPLICATE_FORMAT_HEX ? kIdHex
                                                                  : kIdDecimal;
    CheckRadioButton(kIdDecimal, kIdHex, format);
    // Runs after the checkbox is set so that enabling matches the state that is shown.
    UpdateEnabling();
    return true;
}

void CDlgDuplicateTags::UpdateEnabling()
{
    // Enabling follows m_choice's own rules, which is why OnChangeAddress updates m_choice before
    // calling this.
    EnableDlgItem(kIdChangeAddress, m_choice.IsChangeAddressEnabled());
    const bool steps = m_choice.AreAddressStepsEnabled();
    for (int id : {kIdIncrement, kIdDecimal, kIdOctal, kIdHex})
        EnableDlgItem(id, steps);
}

void CDlgDuplicateTags::OnChangeAddress()
{
    // Writes the checkbox state into m_choice at once so that AreAddressStepsEnabled sees it.
    m_choice.bChangeAddress = IsDlgButtonChecked(kIdChangeAddress) == plat::ui::BST_CHECKED;
    UpdateEnabling();
}

void CDlgDuplicateTags::OnOK()
{
    // Works on a copy so that a rejected number leaves m_choice's counts and format unchanged.
    CDuplicateTagsChoice read = m_choice;
    read.bChangeAddress = IsDlgButtonChecked(kIdChangeAddress) == plat::ui::BST_CHECKED;
    const int format = GetCheckedRadioButton(kIdDecimal, kIdHex);
    read.nFormat = format == kIdOctal ? DUPLICATE_FORMAT_OCTAL : format == kIdHex ? DUPLICATE_FORMAT_HEX
                                                                                  : DUPLICATE_FORMAT_DECIMAL;
    const auto number = [this](int id, uint32_t high, uint32_t& value) {
        bool ok = false;
        const int typed = GetDlgItemInt(id, &ok, false);
        // typed < 1 is tested before the cast, so a negative entry is refused rather than wrapping
        // to a large unsigned value. An entry of -5 fails, 0 fails, and high itself is accepted.
        if (!ok || typed < 1 || static_cast<uint32_t>(typed) > high) {
            theApp().AppMessageBox(FormatString("Please enter an integer between 1 and %u.", high),
                                   plat::MB_ICONEXCLAMATION);
            if (wxWindow* edit = GetDlgItem(id))
                edit->SetFocus();
            return false;
        }
        value = static_cast<uint32_t>(typed);
        return true;
    };
    // The || stops at the first failure. With a bad total, the increment is not checked, and focus
    // stays on the total box.
    if (!number(kIdTotalTags, CDuplicateTagsChoice::kMaxTotalTags, read.nTotalTags) ||
        !number(kIdIncrement, CDuplicateTagsChoice::kMaxIncrement, read.nIncrement))
        return;
    // The choice is kept and saved only after both numbers pass. The caller reads m_choice after
    // OK.
    m_choice = read;
    if (theApp().HasSettingsProfile())
        m_choice.Save(theApp().Profile());
    EndDialog(plat::IDOK);
}
