/*
 * Moves the four thermocouple configuration words between the parameter set and output registers
 * N..N+3, splits a word into its type, unit and report-error fields and joins them back, converts
 * a word to and from display text, and looks up the measuring range text for a type and unit.
 */
#include "plcconfig/ThermoParameters.h"

#include <cstdlib>

#include "app/AppMessages.h"
#include "plcconfig/ModuleRegisters.h"

namespace {

// Rows J, K, S, T, E, R, B, N, ambient; columns Celsius, Fahrenheit, Kelvin.
constexpr const char* kThermoRangeTexts[9][3] = {
    {"-210 to 1200", "-346 to 2192", " 63 to 1473"},
    {"-200 to 1372", "-328 to 2502", " 73 to 1645"},
    {"-50 to 1768", "-58 to 3214", " 223 to 2041"},
    {"-200 to 400", "-328 to 752", " 73 to 673"},
    {"-200 to 1000", "-328 to 1832", " 73 to 1273"},
    {"-50 to 1768", "-58 to 3214", " 223 to 2041"},
    {" 250 to 1820", " 482 to 3308", " 523 to 2093"},
    {"-200 to 1300", "-328 to 2372", " 73 to 1573"},
    {"0 to 100", "32 to 212", " 273 to 373"},
};

}  // namespace

void CThermoParameters::StoreToMemory(int32_t n) const
{
    for (int32_t i = 0; i < kInputCount; ++i)
        SetModuleOutputRegister16(n + i, static_cast<uint32_t>(m_words[static_cast<size_t>(i)]));
}

void CThermoParameters::LoadFromMemory(int32_t n)
{
    for (int32_t i = 0; i < kInputCount; ++i)
        m_words[static_cast<size_t>(i)] = GetModuleOutputRegister16(n + i);
}

int32_t CThermoParameters::GetReportChoice(uint32_t word)
{
    // Bits b7 b6 are read as a 2-bit value, and both 10 and 11 give choice 2, so words 0x80 and
    // 0xC0 both read as "use high value".
    switch ((word >> 6) & 0x03) {
    case 0:
        return 0;
    case 1:
        return 1;
    default:
        return 2;
    }
}

uint32_t CThermoParameters::ComposeWord(int32_t type, int32_t unit, int32_t reportChoice)
{
    static constexpr uint32_t kReportBits[3] = {0, 64, 192};
    // A choice outside 0-2 composes as "do not report"; for example type 1, unit 2, choice 2 gives
    // 1 + 32 + 192 = 225.
    const uint32_t report = (reportChoice >= 0 && reportChoice <= 2) ? kReportBits[reportChoice] : 0;
    return static_cast<uint32_t>(type & 0x0F) + 16u * static_cast<uint32_t>(unit & 0x03) + report;
}

std::string CThermoParameters::FormatConfigValue(uint32_t word, bool hexadecimal)
{
    return hexadecimal ? FormatString("0x%02X", word) : FormatString("%d", static_cast<int>(word));
}

uint32_t CThermoParameters::ParseConfigValue(const std::string& text, bool hexadecimal)
{
    // strtoul stops at the first character that is not a digit of the base, and base 16 also
    // accepts a leading "0x".
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, hexadecimal ? 16 : 10));
}

std::string GetThermocoupleRangeText(int32_t type, int32_t unit)
{
    // The CJC sensor is tested before the range check because 13 lies outside the 0-8 rows.
    if (type == kThermoTypeCjcSensor)
        return "N/A";
    if (type < 0 || type > 8 || unit < 0 || unit > 2)
        return {};
    // The row order J, K, S, T, E, R, B, N, ambient matches type codes 0-8, and the unit picks the
    // column.
    return kThermoRangeTexts[type][unit];
}

std::vector<uint8_t> BuildThermoRegisterBlock(int32_t n)
{
    return BuildOutputRegisterBlock(n, CThermoParameters::kInputCount);
}
