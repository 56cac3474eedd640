/*
 * Edits the configuration words of the thermocouple inputs, one row per input showing its input
 * and config registers, its composed config value, its type, unit, range and error reporting.
 * OnInitDialog decodes each word of m_params into m_choices and fills the row's combos.
 * OnComboChanged updates the choice from the combos and redraws the row through ShowRow.
 * OnFormatClicked switches every value text between decimal and hex. OnOK parses the value texts
 * back into the words and remembers the format for the next dialog through
 * ThermocoupleDisplayFormat.
 */
#include "plcconfig/ui/ThermoCoupleDlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "platform/ui/WxString.h"

namespace {

// Indexed by type code, 0 to 8; the CJC entry is appended after these, and only on the last input.
constexpr const char* kThermoTypeNames[] = {"J Type", "K Type", "S Type", "T Type",      "E Type",
                                            "R Type", "B Type", "N Type", "Ambient Temp"};
constexpr const char* kThermoCjcName = "CJC Sensor (LM19)";
constexpr const char* kThermoUnitNames[] = {"Celsius", "Fahrenheit", "Kelvin"};
constexpr const char* kThermoReportNames[] = {"Do not Report", "Use low value", "Use high value"};
// The only input that offers the CJC sensor entry.
constexpr int32_t kThermoLastInput = CThermoParameters::kInputCount - 1;

// Replaces all of the combo's entries with the given names in order.
void ThermoFill(wxChoice* combo, std::initializer_list<const char*> names)
{
    combo->Clear();
    for (const char* name : names)
        combo->Append(name);
}

// Room for the longest entry beside the drop-down arrow: the combos are
// filled after they are laid out.
wxSize ThermoComboSize(const wxWindow& dialog, std::initializer_list<const char*> entries)
{
    // Sized from the entries rather than the filled combo; the 60 pixels leave room for the arrow
    // and the border.
    int width = 0;
    for (const char* entry : entries)
        width = std::max(width, dialog.GetTextExtent(entry).x);
    return wxSize(width + 60, -1);
}

// An index outside the current entries selects nothing, so an undecodable stored value shows an
// empty combo rather than a wrong entry.
void ThermoSelect(wxChoice* combo, int32_t index)
{
    combo->SetSelection(index >= 0 && index < static_cast<int32_t>(combo->GetCount()) ? index : wxNOT_FOUND);
}

}  // namespace

// Remembered for the whole process: 0 decimal, 1 hex, starting at decimal; OnOK writes it and
// OnInitDialog reads it.
uint8_t& ThermocoupleDisplayFormat()
{
    static uint8_t format = 0;
    return format;
}

// Only types 0 to 8 have a range; for other types, or an empty range text, the control keeps its
// previous text. Works for both editable text controls and static labels.
void ShowThermocoupleRange(wxWindow* text, int32_t type, int32_t unit)
{
    if (text == nullptr || type < 0 || type > 8)
        return;
    const std::string range = GetThermocoupleRangeText(type, unit);
    if (range.empty())
        return;
    if (auto* entry = dynamic_cast<wxTextEntry*>(text))
        entry->SetValue(plat::ui::ToWx(range));
    else
        text->SetLabel(plat::ui::ToWx(range));
}

CThermoCoupleDlg::CThermoCoupleDlg(wxWindow* parent, int32_t outputStart, int32_t inputStart)
    : IdDialog(parent, kDialogId, "Thermocouple Configuration"), m_nOutputStart(outputStart), m_nInputStart(inputStart)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Eight columns: the row label plus the seven headed cells, so each input below adds exactly
    // eight cells.
    auto* grid = new wxFlexGridSizer(8, 6, 10);
    grid->Add(new wxStaticText(this, wxID_ANY, ""));
    for (const char* heading :
         {"Input Register", "Config Register", "Config Value", "Type", "Unit", "Range", "Report Error"})
        grid->Add(new wxStaticText(this, wxID_ANY, heading));
    // Each control's id is its column's first id plus the 0-based input index, which is how the
    // handlers find a row's controls.
    for (int32_t input = 0; input < CThermoParameters::kInputCount; ++input) {
        grid->Add(new wxStaticText(this, wxID_ANY, FormatString("Input %d", input + 1)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(this, kIdFirstInputRegister + input, ""), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(this, kIdFirstConfigRegister + input, ""), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, kIdFirstValue + input, "", wxDefaultPosition, wxSize(70, -1), wxTE_READONLY),
                  0, wxALIGN_CENTER_VERTICAL);
        // Sized for the CJC name, the widest entry the type combo gets.
        grid->Add(new wxChoice(this, kIdFirstType + input, wxDefaultPosition, ThermoComboSize(*this, {kThermoCjcName})),
                  0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxChoice(this, kIdFirstUnit + input, wxDefaultPosition,
                               ThermoComboSize(*this, {kThermoUnitNames[0], kThermoUnitNames[1], kThermoUnitNames[2]})),
                  0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticText(this, kIdFirstRange + input, "", wxDefaultPosition, wxSize(110, -1)), 0,
                  wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxChoice(this, kIdFirstReport + input, wxDefaultPosition,
                               ThermoComboSize(*this, {kThermoReportNames[0], kThermoReportNames[1],
                                                       kThermoReportNames[2]})),
                  0, wxALIGN_CENTER_VERTICAL);
    }
    sizer->Add(grid, 0, wxALL, 10);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    const char* formatCaption = "Config Value Display Format";
    auto* format = new wxStaticBoxSizer(wxHORIZONTAL, this, formatCaption);
    // The box is at least as wide as its caption.
    format->SetMinSize(wxSize(GetTextExtent(formatCaption).x + 24, -1));
    format->Add(new wxRadioButton(format->GetStaticBox(), kIdDecimal, "Decimal ", wxDefaultPosition, wxDefaultSize,
                                  wxRB_GROUP),
                0, wxALL, 4);
    format->Add(new wxRadioButton(format->GetStaticBox(), kIdHex, "Hex"), 0, wxALL, 4);
    bottom->Add(format, 0, wxRIGHT, 16);
    auto* bits = new wxBoxSizer(wxVERTICAL);
    for (const char* line : {"Type: b3 b2 b1 b0 (default:0000 = J Type)", "Unit: b5 b4 (default: 00 = Celsius)",
                             "Report Error: b7 b6 (default: 00 = Do Not Report)"})
        bits->Add(new wxStaticText(this, wxID_ANY, line));
    bottom->Add(bits, 1, wxALIGN_CENTER_VERTICAL);
    sizer->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kIdApply, "Apply"), 0, wxRIGHT, 6);
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_HELP, "&Help"));
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);

    // All three combos of a row report to OnComboChanged with that row's input index.
    for (int32_t input = 0; input < CThermoParameters::kInputCount; ++input)
        for (const int id : {kIdFirstType + input, kIdFirstUnit + input, kIdFirstReport + input})
            Bind(wxEVT_CHOICE, [this, input](wxCommandEvent&) { OnComboChanged(input); }, id);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnFormatClicked(); }, kIdDecimal);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnFormatClicked(); }, kIdHex);
    // Apply runs the same handler as OK, so it also stores the words and ends the dialog.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, kIdApply);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelp(); }, wxID_HELP);
    // F1 opens the help; every other key goes on to normal handling.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_F1)
            OnHelp();
        else
            event.Skip();
    });
}

bool CThermoCoupleDlg::Hexadecimal() const { return IsDlgButtonChecked(kIdHex) != 0; }

// Expects m_params to be set before the dialog is shown. Returns false because it sets the focus
// itself.
bool CThermoCoupleDlg::OnInitDialog()
{
    IdDialog::OnInitDialog();
    const uint8_t format = ThermocoupleDisplayFormat();
    // A remembered value other than the two leaves no radio chosen and the values unwritten.
    m_bFormatChosen = format <= 1;
    // A remembered value of 2 or more checks neither button.
    CheckDlgButton(kIdDecimal, format == 0 ? 1 : 0);
    CheckDlgButton(kIdHex, format == 1 ? 1 : 0);
    for (int32_t input = 0; input < CThermoParameters::kInputCount; ++input) {
        const auto word = static_cast<uint32_t>(m_params.m_words[static_cast<size_t>(input)]);
        InputChoice& choice = m_choices[static_cast<size_t>(input)];
        choice = {CThermoParameters::GetType(word), CThermoParameters::GetUnit(word),
                  CThermoParameters::GetReportChoice(word)};
        SetDlgItemText(kIdFirstInputRegister + input, FormatString("IR%d", m_nInputStart + input));
        SetDlgItemText(kIdFirstConfigRegister + input, FormatString("OR%d", m_nOutputStart + input));
        auto* type = FindCtrl<wxChoice>(kIdFirstType + input);
        type->Clear();
        for (const char* name : kThermoTypeNames)
            type->Append(name);
        if (input == kThermoLastInput)
            type->Append(kThermoCjcName);
        // Only a CJC code on the last input selects the appended entry; on another input the code
        // goes through ThermoSelect, which clears the selection when the code has no entry.
        const bool cjc = input == kThermoLastInput && choice.type == kThermoTypeCjcSensor;
        // A type without an entry of its own selects by its code, as stored.
        ThermoSelect(type, cjc ? kCjcEntry : choice.type);
        if (cjc)
            choice = {kThermoTypeCjcSensor, 0, 0};
        FillUnitAndReport(input, cjc);
        ShowRow(input);
    }
    // Stays disabled until some combo changes.
    EnableDlgItem(kIdApply, false);
    // The value texts only show the words; the choices start at the first type.
    if (wxWindow* first = GetDlgItem(kIdFirstType))
        first->SetFocus();
    return false;
}

// A CJC row gets a single disabled "N/A" in both combos; any other row gets the three names with
// its stored choices selected.
void CThermoCoupleDlg::FillUnitAndReport(int32_t input, bool cjc)
{
    auto* unit = FindCtrl<wxChoice>(kIdFirstUnit + input);
    auto* report = FindCtrl<wxChoice>(kIdFirstReport + input);
    const InputChoice& choice = m_choices[static_cast<size_t>(input)];
    if (cjc) {
        ThermoFill(unit, {"N/A"});
        ThermoFill(report, {"N/A"});
        unit->SetSelection(0);
        report->SetSelection(0);
    } else {
        ThermoFill(unit, {kThermoUnitNames[0], kThermoUnitNames[1], kThermoUnitNames[2]});
        ThermoFill(report, {kThermoReportNames[0], kThermoReportNames[1], kThermoReportNames[2]});
        ThermoSelect(unit, choice.unit);
        ThermoSelect(report, choice.report);
    }
    unit->Enable(!cjc);
    report->Enable(!cjc);
}

void CThermoCoupleDlg::ShowRow(int32_t input)
{
    const InputChoice& choice = m_choices[static_cast<size_t>(input)];
    wxWindow* range = GetDlgItem(kIdFirstRange + input);
    if (choice.type == kThermoTypeCjcSensor && input == kThermoLastInput)
        range->SetLabel("N/A");
    else
        ShowThermocoupleRange(range, choice.type, choice.unit);
    const uint32_t word = CThermoParameters::ComposeWord(choice.type, choice.unit, choice.report);
    // With no format chosen the text stays empty, and OnOK then leaves that input's word as it was
    // loaded.
    SetDlgItemText(kIdFirstValue + input, m_bFormatChosen ? CThermoParameters::FormatConfigValue(word, Hexadecimal()) : "");
}

void CThermoCoupleDlg::OnComboChanged(int32_t input)
{
    InputChoice& choice = m_choices[static_cast<size_t>(input)];
    auto* type = FindCtrl<wxChoice>(kIdFirstType + input);
    auto* unit = FindCtrl<wxChoice>(kIdFirstUnit + input);
    // The row's earlier CJC state is read from the unit combo as FillUnitAndReport left it:
    // disabled with a single entry.
    const bool wasCjc = !unit->IsEnabled() && unit->GetCount() == 1;
    const int typeSel = type->GetSelection();
    // Switching to CJC refills the combos only when the row was not already CJC.
    if (input == kThermoLastInput && typeSel == kCjcEntry) {
        choice = {kThermoTypeCjcSensor, 0, 0};
        if (!wasCjc)
            FillUnitAndReport(input, true);
    } else {
        if (typeSel >= 0)
            choice.type = typeSel;
        // Leaving CJC, for example choosing "K Type" (1) on the last input, gives type 1, unit 0
        // and report 0, and refills the combos showing Celsius and "Do not Report".
        if (wasCjc) {
            choice.unit = 0;
            choice.report = 0;
            FillUnitAndReport(input, false);
        } else {
            // A combo without a selection keeps the previous value.
            if (unit->GetSelection() >= 0)
                choice.unit = unit->GetSelection();
            const int reportSel = FindCtrl<wxChoice>(kIdFirstReport + input)->GetSelection();
            if (reportSel >= 0)
                choice.report = reportSel;
        }
    }
    ShowRow(input);
    EnableDlgItem(kIdApply, true);
}

void CThermoCoupleDlg::OnFormatClicked()
{
    // Choosing either format turns on the value texts and rewrites every row in that base.
    m_bFormatChosen = true;
    for (int32_t input = 0; input < CThermoParameters::kInputCount; ++input)
        ShowRow(input);
}

void CThermoCoupleDlg::OnOK()
{
    const bool hexadecimal = Hexadecimal();
    // Saved even when no radio was chosen; that case counts as decimal, so an odd remembered value
    // becomes 0.
    ThermocoupleDisplayFormat() = hexadecimal ? 1 : 0;
    for (int32_t input = 0; input < CThermoParameters::kInputCount; ++input) {
        // Each non-empty text is parsed in the base it was written in; an empty text keeps the
        // loaded word.
        const std::string text = GetDlgItemText(kIdFirstValue + input);
        if (!text.empty())
            m_params.m_words[static_cast<size_t>(input)] =
                static_cast<int32_t>(CThermoParameters::ParseConfigValue(text, hexadecimal));
    }
    EndDialog(plat::IDOK);
}

void CThermoCoupleDlg::OnHelp() { theApp().ShowContextHelp(kHelpTopic); }
