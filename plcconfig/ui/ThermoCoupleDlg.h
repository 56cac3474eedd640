#pragma once
// The dialog "Thermocouple Configuration" of a four-input thermocouple IO
// module: per input its type, unit and error reporting, which make the
// input's configuration word. The dialog works on its own copy of the
// parameters, which the caller copies back after OK.

#include <array>
#include <cstdint>

#include "platform/ui/IdDialog.h"
#include "plcconfig/ThermoParameters.h"

class wxWindow;

/// The remembered display format of configuration values: 0 decimal, 1
/// hexadecimal (kept while the editor runs).
[[nodiscard]] uint8_t& ThermocoupleDisplayFormat();

/// Sets the range text of a type (0-8) and unit into the text control;
/// other types leave it as it is.
void ShowThermocoupleRange(wxWindow* text, int32_t type, int32_t unit);

class CThermoCoupleDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 799;
    static constexpr uint32_t kHelpTopic = 17104;
    /// Per input (0-3), from these ids on.
    static constexpr int kIdFirstInputRegister = 1100, kIdFirstConfigRegister = 1110, kIdFirstValue = 1120,
                         kIdFirstType = 1130, kIdFirstUnit = 1140, kIdFirstRange = 1150, kIdFirstReport = 1160;
    static constexpr int kIdDecimal = 1170, kIdHex = 1171, kIdApply = 1172;
    /// The type combo's entry of the CJC sensor (input 4 only).
    static constexpr int kCjcEntry = 9;

    /// outputStart: the module's first OR (N); inputStart: its first IR (M).
    CThermoCoupleDlg(wxWindow* parent, int32_t outputStart, int32_t inputStart);

    bool OnInitDialog() override;
    /// A type, unit or report combo of the input changed.
    void OnComboChanged(int32_t input);
    /// "Decimal " or "Hex": the value texts are written in that base.
    void OnFormatClicked();
    /// OK and "Apply": the format is remembered and the value texts become
    /// the four words.
    void OnOK() override;
    void OnHelp();

    /// Copied in by the caller before the dialog runs, read after OK.
    CThermoParameters m_params;

private:
    struct InputChoice {
        int32_t type = 0;
        int32_t unit = 0;
        int32_t report = 0;
    };
    void FillUnitAndReport(int32_t input, bool cjc);
    void ShowRow(int32_t input);
    [[nodiscard]] bool Hexadecimal() const;

    int32_t m_nOutputStart;
    int32_t m_nInputStart;
    bool m_bFormatChosen = true;
    std::array<InputChoice, CThermoParameters::kInputCount> m_choices{};
};
