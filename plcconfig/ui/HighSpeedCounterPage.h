#pragma once
// The PLC's built-in high-speed counters: the page "General" of the "High
// Speed Counters" sheet. It edits how many counters are used, the type of
// each, the R registers that hold their setpoints and which physical outputs
// each counter output drives. The page works on the live attributes;
// CLadSystemAttr::EditHighSpeedCounters keeps the copy that Cancel restores.

#include <array>
#include <cstdint>
#include <functional>

#include "platform/ui/IdSheet.h"

class CLadSystemAttr;
class CLadOptionsSheet;

/// The page "General" (dialog 690).
class CLadSysAttrHighSpeedCounterPage : public plat::ui::IdSheetPage {
public:
    static constexpr int kDialogId = 690;
    static constexpr int kIdStart = 1000, kIdCount = 1001, kIdEnd = 1002;
    static constexpr int kIdCounter1Counter = 1012, kIdCounter1Quadrature = 1013, kIdCounter2Counter = 1014,
                         kIdCounter2Quadrature = 1015;
    static constexpr int kIdClearAll = 1065;
    /// The "Enable " box of counter output row r (0: output 09) is kIdFirstEnable + r.
    static constexpr int kIdFirstEnable = 1070;
    /// The box of physical output c (0: output 01) in row r is kIdFirstMap + 16 r + c.
    static constexpr int kIdFirstMap = 1100;
    static constexpr int kRowCount = 8, kPhysicalOutputCount = 16;
    /// Rows of each counter: counter 1 owns rows 0-3 (outputs 09-12), counter 2 rows 4-7.
    static constexpr int kRowsPerCounter = 4;
    static constexpr int32_t kFirstRegister = 1, kLastRegister = 1024, kRegistersPerCounter = 64;

    CLadSysAttrHighSpeedCounterPage(wxWindow* book, CLadSystemAttr& attributes);

    [[nodiscard]] static int EnableId(int row) { return kIdFirstEnable + row; }
    [[nodiscard]] static int MapId(int row, int output) { return kIdFirstMap + kPhysicalOutputCount * row + output; }
    /// The last setpoint register: start + 63 for one counter, + 127 for two, the start for none.
    [[nodiscard]] static int32_t EndRegister(int32_t count, int32_t start);
    /// The highest start whose setpoints end within R1024 (961, 897; 1024 for none).
    [[nodiscard]] static int32_t StartLimit(int32_t count);

    bool OnInitDialog() override;
    /// Checks the count and the start (either failing keeps the page open),
    /// then stores the page into the attributes.
    bool OnApply() override;

    /// The count edit lost the focus: the count rules.
    void OnCountKillFocus();
    /// The start edit lost the focus: the start check.
    void OnStartKillFocus();
    void OnClearAll();

    /// Enables the counter groups and the start edit by the count and checks
    /// the start; false when the count is not 0 to 2 or the start is refused.
    bool ApplyCountRules();
    /// Reads the start, shows the end register; false, with the message and
    /// the focus on the start edit, when it is refused.
    bool CheckStart();

    /// Whether the focus leaving an edit runs its check: not while the sheet
    /// is being cancelled or closed.
    [[nodiscard]] bool FocusChecksWanted() const;

private:
    /// The count as typed; false when it is not a number 0 to 2.
    bool ReadCount(int32_t& count) const;
    void EnableCounterGroup(int counter, bool enable);
    /// A message of the page's checks; the focus checks rest while it is up.
    void Refuse(const std::string& text, int focusId, uint32_t icon = 0);

    CLadSystemAttr& m_attributes;
    // The page's values, one integer per control.
    std::array<std::array<int, kPhysicalOutputCount>, kRowCount> m_nMap{};
    std::array<int, kRowCount> m_nEnable{};
    int m_nCount = 0;
    int m_nStart = 0;
    int m_nEnd = 0;
    int m_nCounter1Type = 0;
    int m_nCounter2Type = 0;
    bool m_bMessageShown = false;
    bool m_bCancelling = false;
};

/// How the "High Speed Counters" sheet is run: modally unless a test installs
/// its own runner (returns the previous one). True for OK.
using CHighSpeedCountersSheetRunner = std::function<bool(CLadOptionsSheet& sheet)>;
CHighSpeedCountersSheetRunner SetHighSpeedCountersSheetRunner(CHighSpeedCountersSheetRunner runner);

/// "High Speed Counters...": the "High Speed Counters" sheet over the
/// attributes through CLadSystemAttr::EditHighSpeedCounters; true for OK
/// (the caller marks the attributes modified).
bool EditHighSpeedCountersSheet(wxWindow* parent, CLadSystemAttr& attributes);
