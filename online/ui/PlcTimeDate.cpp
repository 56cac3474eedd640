/*
 * Turns the PLC's nine clock bytes into day, date and time texts, builds such a record from a
 * picked time, date, weekday and clock mode, and runs the "Time and Date" dialog around the two.
 * OnInitDialog reads the clock once, through the m_firstRead hook when one is set or directly
 * otherwise. It closes the dialog when there is no connection or that read fails, then sets up the
 * controls and starts a one-second timer. While "Synchronize" is checked, each tick copies the PC
 * time into the time picker. SendToPlc packs the built record into two 32-bit words plus the PM
 * byte for WritePlcClock.
 */
#include "online/ui/PlcTimeDate.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/timectrl.h>

#include "comm/CommInterface.h"
#include "plclib/Strivel.h"

namespace {

// Index is byte 3 minus one (byte 1 is Sunday) and also the day combo's selection, which matches
// wxDateTime's weekday numbering with Sunday as 0.
constexpr std::array<const char*, 7> kPlcClockDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};

// Pads only values below 10, so 7 gives "07" and 42 stays "42".
std::string PlcClockTwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

}  // namespace

PlcClockTexts FormatPlcClock(const PlcClockRecord& clock)
{
    PlcClockTexts texts;
    // A day byte outside 1..7 leaves the day text empty rather than indexing outside the table.
    if (clock[3] >= 1 && clock[3] <= 7)
        texts.day = kPlcClockDays[clock[3] - 1];
    // Byte 5 is the month and byte 4 the day of the month, so the text is month/day/year; bytes
    // 4=9, 5=3, 6=7 give "03/09/2007".
    texts.date = PlcClockTwoDigits(clock[5]) + "/" + PlcClockTwoDigits(clock[4]) + "/" +
                 (clock[6] < 10 ? "200" : "20") + std::to_string(clock[6]);
    // Byte 2 is the hour, byte 1 the minute and byte 0 the second; byte 7 set to 1 marks 12-hour
    // mode, and only then does byte 8 add " PM" or " AM".
    texts.time = PlcClockTwoDigits(clock[2]) + ":" + PlcClockTwoDigits(clock[1]) + ":" + PlcClockTwoDigits(clock[0]);
    if (clock[7] == 1)
        texts.time += clock[8] == 1 ? " PM" : " AM";
    return texts;
}

PlcClockRecord BuildPlcClock(const std::tm& time, const std::tm& date, int daySelection, bool hour24)
{
    PlcClockRecord clock{};
    int hour = time.tm_hour;
    // The PM flag comes from the 24-hour hour before any conversion, so 12:xx is PM and 00:xx is
    // AM in both modes.
    clock[8] = hour >= 12 ? 1 : 0;
    // In 12-hour mode 13..23 drop by 12 and midnight becomes 12; 15:04:05 gives hour byte 3 with
    // byte 8 set to 1, and 12:30 stays 12.
    if (!hour24) {
        if (hour >= 13)
            hour -= 12;
        else if (hour == 0)
            hour = 12;
    }
    clock[0] = static_cast<uint8_t>(time.tm_sec);
    clock[1] = static_cast<uint8_t>(time.tm_min);
    clock[2] = static_cast<uint8_t>(hour);
    // Combo selection 0 (Sunday) becomes day byte 1, the offset FormatPlcClock subtracts.
    clock[3] = static_cast<uint8_t>(daySelection + 1);
    clock[4] = static_cast<uint8_t>(date.tm_mday);
    clock[5] = static_cast<uint8_t>(date.tm_mon + 1);
    // The year is stored as an offset from 2000, so 2024 becomes 24.
    clock[6] = static_cast<uint8_t>(date.tm_year + 1900 - 2000);
    clock[7] = hour24 ? 0 : 1;
    return clock;
}

CQvPLCTimeDate::CQvPLCTimeDate(wxWindow* parent) : IdDialog(parent, kDialogId, "Time and Date"), m_timer(this, kTimerId)
{
    auto* plc = new wxStaticBoxSizer(wxVERTICAL, this, "PLC Time and Date");
    wxWindow* plcBox = plc->GetStaticBox();
    auto* values = new wxFlexGridSizer(2, 4, 8);
    for (const auto& [label, id] : {std::pair{"Day  =", kIdDayValue}, std::pair{"Date  =", kIdDateValue},
                                    std::pair{"Time  =", kIdTimeValue}}) {
        values->Add(new wxStaticText(plcBox, wxID_ANY, label));
        values->Add(new wxStaticText(plcBox, id, wxString(), wxDefaultPosition, wxSize(140, -1)));
    }
    plc->Add(values, 0, wxALL, 6);
    plc->Add(new wxButton(plcBox, kIdRefresh, "Refresh"), 0, wxALL, 6);

    auto* setup = new wxStaticBoxSizer(wxVERTICAL, this, "Setup Time and Date");
    wxWindow* setupBox = setup->GetStaticBox();
    auto* dayDate = new wxStaticBoxSizer(wxHORIZONTAL, setupBox, "Setup Day and Date");
    wxWindow* dayDateBox = dayDate->GetStaticBox();
    dayDate->Add(new wxStaticText(dayDateBox, wxID_ANY, "Day"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    dayDate->Add(new wxChoice(dayDateBox, kIdDayCombo), 0, wxALL, 4);
    dayDate->Add(new wxStaticText(dayDateBox, wxID_ANY, "Date"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    dayDate->Add(new wxDatePickerCtrl(dayDateBox, kIdDatePicker), 0, wxALL, 4);
    auto* modeTime = new wxStaticBoxSizer(wxVERTICAL, setupBox, "Setup Clock Mode and Time");
    wxWindow* modeTimeBox = modeTime->GetStaticBox();
    auto* mode = new wxBoxSizer(wxHORIZONTAL);
    mode->Add(new wxStaticText(modeTimeBox, kIdClockMode, "Clock Mode"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    mode->Add(new wxRadioButton(modeTimeBox, kId12Hour, "12 Hour", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0,
              wxALL, 4);
    mode->Add(new wxRadioButton(modeTimeBox, kId24Hour, "24 Hour"), 0, wxALL, 4);
    modeTime->Add(mode);
    auto* time = new wxBoxSizer(wxHORIZONTAL);
    time->Add(new wxStaticText(modeTimeBox, wxID_ANY, "Time"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    time->Add(new wxTimePickerCtrl(modeTimeBox, kIdTimePicker), 0, wxALL, 4);
    modeTime->Add(time);
    modeTime->Add(new wxCheckBox(modeTimeBox, kIdSynchronize, "Synchronize Setup Time with PC"), 0, wxALL, 4);
    setup->Add(dayDate, 0, wxEXPAND | wxALL, 4);
    setup->Add(modeTime, 0, wxEXPAND | wxALL, 4);
    setup->Add(new wxButton(setupBox, kIdSendToPlc, "Send To PLC"), 0, wxALL, 6);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdOk, "OK"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kIdHelp, "Help"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(plc, 0, wxEXPAND | wxALL, 8);
    sizer->Add(setup, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RefreshClock(); }, kIdRefresh);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SendToPlc(); }, kIdSendToPlc);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(plat::IDOK); }, kIdOk);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CStrivel().DisplayContextSensitiveHelp(this, 16114); }, kIdHelp);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); }, kTimerId);
}

// Stops the one-second timer so that no further ticks are delivered to this dialog.
CQvPLCTimeDate::~CQvPLCTimeDate() { m_timer.Stop(); }

bool CQvPLCTimeDate::OnInitDialog()
{
    IdDialog::OnInitDialog();
    // Without a connection the dialog closes as cancelled before any read is tried.
    if (m_pComm == nullptr) {
        EndDialog(plat::IDCANCEL);
        return true;
    }
    // The first-read flag is cleared whether or not the read succeeded.
    const bool ok = m_firstRead ? m_firstRead(*m_pComm, m_clock) : m_pComm->ReadPlcClock(m_clock);
    m_bFirstRead = false;
    if (!ok) {
        EndDialog(plat::IDCANCEL);
        return true;
    }
    ShowClock(true);
    // The dialog opens in 12-hour mode with synchronizing off, so ticks change nothing until the
    // box is checked.
    CheckDlgButton(kId12Hour, plat::ui::BST_CHECKED);
    CheckDlgButton(kId24Hour, plat::ui::BST_UNCHECKED);
    m_timer.Start(1000);
    CheckDlgButton(kIdSynchronize, plat::ui::BST_UNCHECKED);
    // Limits the picker to the years whose offset from 2000 fits the year byte and prints as
    // "20YY".
    if (auto* date = FindCtrl<wxDatePickerCtrl>(kIdDatePicker))
        date->SetRange(wxDateTime(1, wxDateTime::Jan, kFirstYear), wxDateTime(31, wxDateTime::Dec, kLastYear));
    if (auto* day = FindCtrl<wxChoice>(kIdDayCombo)) {
        day->Clear();
        for (const char* name : kPlcClockDays)
            day->Append(name);
        day->SetSelection(static_cast<int>(wxDateTime::Now().GetWeekDay()));
    }
    return true;
}

void CQvPLCTimeDate::ShowClock(bool ok)
{
    // A failed read shows three empty texts instead of the bytes left in m_clock.
    const PlcClockTexts texts = ok ? FormatPlcClock(m_clock) : PlcClockTexts{};
    SetDlgItemText(kIdDayValue, texts.day);
    SetDlgItemText(kIdDateValue, texts.date);
    SetDlgItemText(kIdTimeValue, texts.time);
}

bool CQvPLCTimeDate::RefreshClock()
{
    const bool ok = m_pComm != nullptr && m_pComm->ReadPlcClock(m_clock);
    ShowClock(ok);
    return ok;
}

void CQvPLCTimeDate::OnTick()
{
    // The picker keeps the desktop's own time format; only the PC time follows here.
    if (IsDlgButtonChecked(kIdSynchronize) == plat::ui::BST_CHECKED)
        if (auto* time = FindCtrl<wxTimePickerCtrl>(kIdTimePicker))
            time->SetValue(wxDateTime::Now());
}

bool CQvPLCTimeDate::SendToPlc()
{
    auto* timePicker = FindCtrl<wxTimePickerCtrl>(kIdTimePicker);
    auto* datePicker = FindCtrl<wxDatePickerCtrl>(kIdDatePicker);
    auto* day = FindCtrl<wxChoice>(kIdDayCombo);
    // Nothing is written without a connection or when any of the three set-up controls is missing.
    if (m_pComm == nullptr || timePicker == nullptr || datePicker == nullptr || day == nullptr)
        return false;
    std::tm time{};
    std::tm date{};
    const wxDateTime pickedTime = timePicker->GetValue();
    time.tm_hour = pickedTime.GetHour();
    time.tm_min = pickedTime.GetMinute();
    time.tm_sec = pickedTime.GetSecond();
    const wxDateTime pickedDate = datePicker->GetValue();
    date.tm_mday = pickedDate.GetDay();
    date.tm_mon = static_cast<int>(pickedDate.GetMonth());
    date.tm_year = pickedDate.GetYear() - 1900;
    const PlcClockRecord clock =
        BuildPlcClock(time, date, day->GetSelection(), IsDlgButtonChecked(kId24Hour) == plat::ui::BST_CHECKED);
    uint32_t first = 0;
    uint32_t second = 0;
    // Packs the bytes lowest first: seconds 5, minutes 4, hour 3 and day 2 give first =
    // 0x02030405; bytes 4..7 go into second, and the PM byte is passed on its own.
    for (size_t i = 0; i < 4; ++i) {
        first |= static_cast<uint32_t>(clock[i]) << (8 * i);
        second |= static_cast<uint32_t>(clock[4 + i]) << (8 * i);
    }
    return m_pComm->WritePlcClock(first, second, clock[8]);
}
