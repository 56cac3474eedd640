/*
 * The "General" page of the "High Speed Counters" sheet, and the command that runs that sheet. The
 * constructor builds the controls, OnInitDialog unpacks the counter settings into one integer per
 * control, and the count and setpoint start edits are checked whenever they lose the focus.
 * OnApply checks the edits again and then packs the boxes back into the settings' bit masks. The
 * focus checks are held back while a page message is up, while Cancel is pressed, and while the
 * sheet closes. EditHighSpeedCountersSheet runs the sheet inside
 * CLadSystemAttr::EditHighSpeedCounters, either through an installed runner or modally.
 */
#include "plcconfig/ui/HighSpeedCounterPage.h"

#include <string>
#include <tuple>
#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/ui/LadOptionsSheet.h"

namespace {

using HscPage = CLadSysAttrHighSpeedCounterPage;

// A function-local static holds the installed runner; while it is empty, the sheet runs modally.
CHighSpeedCountersSheetRunner& HscSheetRunnerSlot()
{
    static CHighSpeedCountersSheetRunner runner;
    return runner;
}

// Zero-padded labels, for example 9 becomes "09".
std::string HscTwoDigits(int number) { return FormatString("%02d", number); }

}  // namespace

CLadSysAttrHighSpeedCounterPage::CLadSysAttrHighSpeedCounterPage(wxWindow* book, CLadSystemAttr& attributes)
    : m_attributes(attributes)
{
    Create(book, kDialogId);
    SetPageTitle("General");
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* countRow = new wxBoxSizer(wxHORIZONTAL);
    countRow->Add(new wxStaticText(this, wxID_ANY, "Number of High Speed counters to use "), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* count = new wxTextCtrl(this, kIdCount, wxString(), wxDefaultPosition, wxSize(50, -1));
    // Skip lets the default focus handling go on, and the check itself runs only when
    // FocusChecksWanted allows it.
    count->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        if (FocusChecksWanted())
            OnCountKillFocus();
    });
    countRow->Add(count);
    sizer->Add(countRow, 0, wxLEFT | wxRIGHT | wxTOP, 8);

    auto* types = new wxBoxSizer(wxHORIZONTAL);
    // Each quadrature id is its counter id + 1, which EnableCounterGroup relies on.
    for (const auto& [caption, counterId, quadratureId] :
         {std::tuple{"Counter 1 type", kIdCounter1Counter, kIdCounter1Quadrature},
          std::tuple{"Counter 2 type", kIdCounter2Counter, kIdCounter2Quadrature}}) {
        auto* box = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, caption), wxHORIZONTAL);
        // wxRB_GROUP starts a new radio group, so each counter's pair is exclusive on its own.
        box->Add(new wxRadioButton(this, counterId, "Counter", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
                 wxALL, 4);
        box->Add(new wxRadioButton(this, quadratureId, "Quadrature"), 0, wxALL, 4);
        types->Add(box, 0, wxRIGHT, 12);
    }
    sizer->Add(types, 0, wxLEFT | wxRIGHT | wxTOP, 8);

    auto* startRow = new wxBoxSizer(wxHORIZONTAL);
    startRow->Add(new wxStaticText(this, wxID_ANY, "Starting register number to hold setpoint values R"), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    auto* start = new wxTextCtrl(this, kIdStart, wxString(), wxDefaultPosition, wxSize(60, -1));
    start->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        event.Skip();
        if (FocusChecksWanted())
            OnStartKillFocus();
    });
    startRow->Add(start, 0, wxRIGHT, 6);
    startRow->Add(new wxStaticText(this, wxID_ANY, "to "), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    // The end register is read-only; CheckStart computes it and writes it.
    startRow->Add(new wxTextCtrl(this, kIdEnd, wxString(), wxDefaultPosition, wxSize(60, -1), wxTE_READONLY));
    sizer->Add(startRow, 0, wxLEFT | wxRIGHT | wxTOP, 8);

    auto* mapping = new wxStaticBoxSizer(
        new wxStaticBox(this, wxID_ANY, "Mapping of High Speed counter outputs to physical outputs "), wxVERTICAL);
    for (int counter = 0; counter < 2; ++counter) {
        auto* group = new wxStaticBoxSizer(
            new wxStaticBox(this, wxID_ANY, counter == 0 ? "COUNTER  - 1" : "COUNTER  - 2"), wxVERTICAL);
        // The grid has 18 columns: the row label, the "Enable " box and the 16 map boxes. In the
        // header row, a spacer stands over the "Enable " column.
        auto* grid = new wxFlexGridSizer(2 + kPhysicalOutputCount, 2, 4);
        grid->Add(new wxStaticText(this, wxID_ANY, "Output#"));
        grid->AddSpacer(0);
        for (int output = 0; output < kPhysicalOutputCount; ++output)
            grid->Add(new wxStaticText(this, wxID_ANY, HscTwoDigits(output + 1)), 0, wxALIGN_CENTER_HORIZONTAL);
        // Counter 1 builds rows 0-3 and counter 2 builds rows 4-7. The label row + 9 gives output
        // numbers 09 to 16.
        for (int row = counter * kRowsPerCounter; row < (counter + 1) * kRowsPerCounter; ++row) {
            grid->Add(new wxStaticText(this, wxID_ANY, HscTwoDigits(row + 9)), 0,
                      wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL);
            grid->Add(new wxCheckBox(this, EnableId(row), "Enable "), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
            for (int output = 0; output < kPhysicalOutputCount; ++output)
                grid->Add(new wxCheckBox(this, MapId(row, output), wxString()), 0, wxALIGN_CENTER);
        }
        group->Add(grid, 0, wxALL, 4);
        mapping->Add(group, 0, wxEXPAND | wxALL, 4);
    }
    sizer->Add(mapping, 0, wxEXPAND | wxALL, 8);

    sizer->Add(new wxButton(this, kIdClearAll, "Clear All Check Boxes"), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearAll(); }, kIdClearAll);
    SetSizerAndFit(sizer);
}

int32_t CLadSysAttrHighSpeedCounterPage::EndRegister(int32_t count, int32_t start)
{
    // For example, start 100 gives 163 with one counter and 227 with two, because each counter
    // takes 64 registers.
    return count <= 0 ? start : start + count * kRegistersPerCounter - 1;
}

int32_t CLadSysAttrHighSpeedCounterPage::StartLimit(int32_t count)
{
    // The result is the start whose EndRegister is exactly kLastRegister: for count 1, 1024 - 63 =
    // 961.
    return kLastRegister - (count <= 0 ? 0 : count * kRegistersPerCounter - 1);
}

bool CLadSysAttrHighSpeedCounterPage::OnInitDialog()
{
    IdSheetPage::OnInitDialog();
    const CLadHighSpeedCounterSettings& settings = m_attributes.m_highSpeedCounters;
    m_nCount = settings.count;
    // Any stored type other than zero shows as quadrature.
    m_nCounter1Type = settings.counter1Type ? 1 : 0;
    m_nCounter2Type = settings.counter2Type ? 1 : 0;
    m_nStart = settings.setpointStart;
    m_nEnd = EndRegister(m_nCount, m_nStart);
    for (int row = 0; row < kRowCount; ++row) {
        // Bit row of outputEnables gives the row's enable box, and bit output of outputMaps[row]
        // gives that row's map box. For example, outputMaps[0] = 0x0005 checks outputs 01 and 03
        // in row 09.
        m_nEnable[static_cast<size_t>(row)] = (settings.outputEnables >> row) & 1u;
        for (int output = 0; output < kPhysicalOutputCount; ++output)
            m_nMap[static_cast<size_t>(row)][static_cast<size_t>(output)] =
                (settings.outputMaps[static_cast<size_t>(row)] >> output) & 1u;
    }

    SetDlgItemInt(kIdCount, m_nCount);
    SetDlgItemInt(kIdStart, m_nStart);
    SetDlgItemInt(kIdEnd, m_nEnd);
    CheckRadioButton(kIdCounter1Counter, kIdCounter1Quadrature,
                     m_nCounter1Type ? kIdCounter1Quadrature : kIdCounter1Counter);
    CheckRadioButton(kIdCounter2Counter, kIdCounter2Quadrature,
                     m_nCounter2Type ? kIdCounter2Quadrature : kIdCounter2Counter);
    for (int row = 0; row < kRowCount; ++row) {
        CheckDlgButton(EnableId(row), m_nEnable[static_cast<size_t>(row)]);
        for (int output = 0; output < kPhysicalOutputCount; ++output)
            CheckDlgButton(MapId(row, output), m_nMap[static_cast<size_t>(row)][static_cast<size_t>(output)]);
    }
    // Leaving the page for Cancel is no reason to complain about its values.
    if (plat::ui::IdSheet* sheet = GetSheet())
        if (wxWindow* cancel = sheet->FindWindow(plat::IDCANCEL))
            cancel->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
                // The flag is set on the press, not on the click, because the edit loses the focus
                // to the button before any click event arrives.
                m_bCancelling = true;
                // A press that ends elsewhere cancels nothing: the checks come back.
                CallAfter([this] { m_bCancelling = false; });
                // Skip lets the button still get its press, so Cancel still works.
                event.Skip();
            });
    // This sets the enabling for the loaded count and checks the loaded start, so a stored start
    // that does not fit is refused as soon as the page opens.
    ApplyCountRules();
    return true;
}

bool CLadSysAttrHighSpeedCounterPage::FocusChecksWanted() const
{
    if (m_bCancelling)
        return false;
    // The sheet closing takes the focus away too.
    const plat::ui::IdSheet* sheet = GetSheet();
    // With no sheet, the checks always run. Once the sheet has a result or is hidden, they stop.
    return sheet == nullptr || (!sheet->GetResult().has_value() && sheet->IsShown());
}

bool CLadSysAttrHighSpeedCounterPage::ReadCount(int32_t& count) const
{
    bool ok = false;
    count = GetDlgItemInt(kIdCount, &ok);
    // A text that is not a number clears ok. A count outside 0 to 2 is refused here without any
    // message.
    return ok && count >= 0 && count <= 2;
}

void CLadSysAttrHighSpeedCounterPage::EnableCounterGroup(int counter, bool enable)
{
    const int counterId = counter == 0 ? kIdCounter1Counter : kIdCounter2Counter;
    EnableDlgItem(counterId, enable);
    // This is the quadrature button of the same counter.
    EnableDlgItem(counterId + 1, enable);
    for (int row = counter * kRowsPerCounter; row < (counter + 1) * kRowsPerCounter; ++row) {
        EnableDlgItem(EnableId(row), enable);
        for (int output = 0; output < kPhysicalOutputCount; ++output)
            EnableDlgItem(MapId(row, output), enable);
    }
}

bool CLadSysAttrHighSpeedCounterPage::ApplyCountRules()
{
    int32_t count = 0;
    if (!ReadCount(count))
        return false;
    m_nCount = count;
    // A count of 1 enables counter 1 only, a count of 2 enables both, and a count of 0 enables
    // neither and also disables the start edit.
    EnableCounterGroup(0, count != 0);
    EnableCounterGroup(1, count == 2);
    EnableDlgItem(kIdStart, count != 0);
    // CheckStart uses the m_nCount that was just set.
    return CheckStart();
}

void CLadSysAttrHighSpeedCounterPage::Refuse(const std::string& text, int focusId, uint32_t icon)
{
    // While the modal box is up, the edits' kill-focus handlers skip their checks, so losing the
    // focus to the box starts no second message.
    m_bMessageShown = true;
    theApp().AppMessageBox(text, plat::MB_OK | icon);
    m_bMessageShown = false;
    // The focus goes back to the refused edit with its text selected, ready to be typed over.
    if (auto* edit = FindCtrl<wxTextCtrl>(focusId)) {
        edit->SetFocus();
        edit->SelectAll();
    }
}

bool CLadSysAttrHighSpeedCounterPage::CheckStart()
{
    // The start is first checked against R1 to R1024, and then checked for whether its whole
    // setpoint block fits.
    const int32_t start = StringToInt(GetDlgItemText(kIdStart));
    if (start < kFirstRegister || start > kLastRegister) {
        Refuse(FormatString("Value should be between %d and %d", kFirstRegister, kLastRegister), kIdStart);
        return false;
    }
    // For example, count 2 with start 900 ends at 1027, so the message offers 897.
    if (EndRegister(m_nCount, start) > kLastRegister) {
        Refuse(FormatString("Setpoint value should be between 1 and  %d", StartLimit(m_nCount)), kIdStart);
        return false;
    }
    // The start is stored only when both checks pass; otherwise the previous start and end stay.
    m_nStart = start;
    m_nEnd = EndRegister(m_nCount, start);
    SetDlgItemInt(kIdEnd, m_nEnd);
    return true;
}

void CLadSysAttrHighSpeedCounterPage::OnCountKillFocus()
{
    if (!m_bMessageShown)
        ApplyCountRules();
}

void CLadSysAttrHighSpeedCounterPage::OnStartKillFocus()
{
    if (!m_bMessageShown)
        CheckStart();
}

// Disabled boxes are cleared as well. The member arrays change only when OnApply reads the boxes.
void CLadSysAttrHighSpeedCounterPage::OnClearAll()
{
    for (int row = 0; row < kRowCount; ++row) {
        CheckDlgButton(EnableId(row), 0);
        for (int output = 0; output < kPhysicalOutputCount; ++output)
            CheckDlgButton(MapId(row, output), 0);
    }
}

bool CLadSysAttrHighSpeedCounterPage::OnApply()
{
    // The data validation of the edits comes first, with the toolkit's own texts.
    for (const auto& [id, low, high] : {std::tuple{kIdCount, 0, 2}, std::tuple{kIdStart, kFirstRegister, kLastRegister}}) {
        bool ok = false;
        const int32_t value = GetDlgItemInt(id, &ok);
        if (!ok) {
            Refuse("Please enter an integer.", id, plat::MB_ICONEXCLAMATION);
            return false;
        }
        if (value < low || value > high) {
            Refuse(FormatString("Please enter an integer between %d and %d.", low, high), id, plat::MB_ICONEXCLAMATION);
            return false;
        }
    }
    // Then the start's setpoint block must fit the count, and the counter groups' enabling follows
    // the count.
    if (!ApplyCountRules())
        return false;

    m_nCounter1Type = IsDlgButtonChecked(kIdCounter1Quadrature) ? 1 : 0;
    m_nCounter2Type = IsDlgButtonChecked(kIdCounter2Quadrature) ? 1 : 0;
    CLadHighSpeedCounterSettings& settings = m_attributes.m_highSpeedCounters;
    settings.count = static_cast<uint8_t>(m_nCount);
    settings.counter1Type = static_cast<uint8_t>(m_nCounter1Type);
    settings.counter2Type = static_cast<uint8_t>(m_nCounter2Type);
    settings.setpointStart = m_nStart;
    // The masks are rebuilt from zero, so unchecked boxes clear their bits. Rows of disabled
    // counters are stored as their boxes stand.
    settings.outputEnables = 0;
    for (int row = 0; row < kRowCount; ++row) {
        m_nEnable[static_cast<size_t>(row)] = IsDlgButtonChecked(EnableId(row)) ? 1 : 0;
        if (m_nEnable[static_cast<size_t>(row)])
            settings.outputEnables |= 1u << row;
        uint32_t map = 0;
        for (int output = 0; output < kPhysicalOutputCount; ++output) {
            int& box = m_nMap[static_cast<size_t>(row)][static_cast<size_t>(output)];
            box = IsDlgButtonChecked(MapId(row, output)) ? 1 : 0;
            if (box)
                map |= 1u << output;
        }
        // For example, outputs 01 and 16 checked give a map of 0x8001.
        settings.outputMaps[static_cast<size_t>(row)] = map;
    }
    return true;
}

// ---- the command -----------------------------------------------------------------------------

CHighSpeedCountersSheetRunner SetHighSpeedCountersSheetRunner(CHighSpeedCountersSheetRunner runner)
{
    // std::exchange hands back the runner that was installed before.
    return std::exchange(HscSheetRunnerSlot(), std::move(runner));
}

bool EditHighSpeedCountersSheet(wxWindow* parent, CLadSystemAttr& attributes)
{
    // The sheet works on the record passed to the lambda, and the lambda's result tells
    // EditHighSpeedCounters whether OK was chosen.
    return attributes.EditHighSpeedCounters([&](CLadSystemAttr& edited) {
        CLadOptionsSheet sheet("High Speed Counters", LAD_OPTIONS_HIGH_SPEED_COUNTERS, parent, edited);
        sheet.AddPage(new HscPage(sheet.GetBookCtrl(), edited));
        // An installed runner takes the place of the modal run.
        if (const auto& runner = HscSheetRunnerSlot())
            return runner(sheet);
        return sheet.DoModal() == plat::IDOK;
    });
}
