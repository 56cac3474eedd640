#pragma once
// The configuration of a four-input thermocouple IO module: one word per
// input in OR N .. N+3. Only the low byte of a word is used:
//   b3..b0 type (0 J .. 7 N, 8 ambient, 13 CJC sensor on input 4)
//   b5 b4  unit (0 Celsius, 1 Fahrenheit, 2 Kelvin)
//   b7 b6  report error (00 do not report, 01 low value, 11 high value; 10 reads as 11)

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kThermoTypeCjcSensor = 13;

class CThermoParameters {
public:
    static constexpr int32_t kInputCount = 4;

    CThermoParameters() = default;
    CThermoParameters(const CThermoParameters&) = default;
    CThermoParameters& operator=(const CThermoParameters&) = default;
    virtual ~CThermoParameters() = default;

    void Reset() { m_words.fill(0); }
    [[nodiscard]] bool IsEqual(const CThermoParameters& other) const { return m_words == other.m_words; }

    /// OR n .. n+3 as unsigned 16-bit values.
    void StoreToMemory(int32_t n) const;
    void LoadFromMemory(int32_t n);

    /// Report-error choices: 0 do not report, 1 use low value, 2 use high value.
    [[nodiscard]] static int32_t GetType(uint32_t word) { return static_cast<int32_t>(word & 0x0F); }
    [[nodiscard]] static int32_t GetUnit(uint32_t word) { return static_cast<int32_t>((word >> 4) & 0x03); }
    [[nodiscard]] static int32_t GetReportChoice(uint32_t word);
    /// type + 16 × unit + (0, 64 or 192 for the report choices).
    [[nodiscard]] static uint32_t ComposeWord(int32_t type, int32_t unit, int32_t reportChoice);
    /// "%d" or "0x%02X".
    [[nodiscard]] static std::string FormatConfigValue(uint32_t word, bool hexadecimal);
    /// The leading digits of the text in base 16 or 10; 0 when there are none.
    [[nodiscard]] static uint32_t ParseConfigValue(const std::string& text, bool hexadecimal);

    std::array<int32_t, kInputCount> m_words{};
};

/// The range text of a type (0-8) and unit (0-2); "N/A" for the CJC sensor;
/// empty for other values.
[[nodiscard]] std::string GetThermocoupleRangeText(int32_t type, int32_t unit);

/// The register block for the transfer: 4, 4 (OR), n − 1, OR n .. n+3 (13 bytes).
[[nodiscard]] std::vector<uint8_t> BuildThermoRegisterBlock(int32_t n);
