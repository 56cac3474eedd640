#pragma once
// The "Time and Date" dialog: shows the connected PLC's real-time clock and
// sets it from a time and a date the user picks.

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include <wx/timer.h>

#include "platform/ui/IdDialog.h"

class CCommInterface;

/// The nine clock bytes, one per register SR9 to SR17.
using PlcClockRecord = std::array<uint8_t, 9>;

/// The three value texts of a clock record: day, date, time.
struct PlcClockTexts {
    std::string day;
    std::string date;
    std::string time;
};
[[nodiscard]] PlcClockTexts FormatPlcClock(const PlcClockRecord& clock);
/// The record to send: the set-up time and date, the day combo's selection
/// (0 Sunday) and the clock mode.
[[nodiscard]] PlcClockRecord BuildPlcClock(const std::tm& time, const std::tm& date, int daySelection, bool hour24);

class CQvPLCTimeDate : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 775;
    static constexpr int kIdPlcGroup = 3750;
    static constexpr int kIdSetupGroup = 3751;
    static constexpr int kIdTimePicker = 3752;
    static constexpr int kIdDayValue = 3754;
    static constexpr int kIdDateValue = 3756;
    static constexpr int kIdTimeValue = 3758;
    static constexpr int kIdDayCombo = 3762;
    static constexpr int kIdClockMode = 3764;
    static constexpr int kId12Hour = 3765;
    static constexpr int kId24Hour = 3766;
    static constexpr int kIdSendToPlc = 3768;
    static constexpr int kIdHelp = 3769;
    static constexpr int kIdOk = 3770;
    static constexpr int kIdRefresh = 3771;
    static constexpr int kIdDatePicker = 3772;
    static constexpr int kIdSynchronize = 3775;
    static constexpr int kTimerId = 18;
    static constexpr int kFirstYear = 2000;
    static constexpr int kLastYear = 2099;

    explicit CQvPLCTimeDate(wxWindow* parent);
    ~CQvPLCTimeDate() override;

    void SetComm(CCommInterface* comm) { m_pComm = comm; }
    /// How the first read runs (the job progress dialog); a direct read without it.
    void SetFirstRead(std::function<bool(CCommInterface&, PlcClockRecord&)> read) { m_firstRead = std::move(read); }

    /// Reads the clock and shows it; a failed first read closes the dialog.
    bool OnInitDialog() override;
    /// "Refresh": reads the clock and shows it, empty texts when that failed.
    bool RefreshClock();
    /// "Send To PLC": the record from the set-up controls, written to the PLC.
    bool SendToPlc();
    /// One tick of the one-second timer.
    void OnTick();
    [[nodiscard]] const PlcClockRecord& LastClock() const { return m_clock; }

private:
    void ShowClock(bool ok);

    CCommInterface* m_pComm = nullptr;
    bool m_bFirstRead = true;
    PlcClockRecord m_clock{};
    std::function<bool(CCommInterface&, PlcClockRecord&)> m_firstRead;
    wxTimer m_timer;
};
