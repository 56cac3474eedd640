/*
 * Maps ladder instruction kind numbers to display names, help contexts and kind groups, and
 * converts operand data types and display formats to and from the one-byte codes of the PLC image.
 * The kind table is indexed directly by kind, and rows with a null name mark kind numbers that
 * have no element. KindInfo puts out-of-range kinds and those unnamed rows through one check, so
 * each lookup treats them alike. Names come from the string table when a row has a string id, and
 * fall back to the row's English text otherwise. The two combo helpers pair up: one builds the
 * items and selection, the other turns the selection back into a display format.
 */
#include "ladder/model/InstructionKinds.h"

#include "app/TextUtil.h"
#include "tags/DataTypes.h"
#include "tags/ValueTypeUtilities.h"

// ORDER LADDER_KIND
const std::array<InstructionKindInfo, kLadderKindCount> g_InstructionKinds{{
    {"Normally Open Contact", 3628, 15101},            // 0
    {"Normally Closed Contact", 3629, 15102},          // 1
    {"Normally Open Coil", 3630, 15105},               // 2
    {"Normally Closed Coil", 3631, 15106},             // 3
    {"Set Coil", 3632, 15107},                         // 4
    {"Reset Coil", 3633, 15108},                       // 5
    {"AND", 3648, 15401},                              // 6
    {"OR", 3649, 15402},                               // 7
    {"XOR", 3650, 15403},                              // 8
    {"NOT", 3657, 15404},                              // 9
    {"Shift Left", 3651, 15405},                       // 10
    {"Shift Right", 3652, 15406},                      // 11
    {"Rotate Left", 3653, 15407},                      // 12
    {"Rotate Right", 3654, 15408},                     // 13
    {"Equal To", 3637, 15201},                         // 14
    {"Not Equal To", 3638, 15202},                     // 15
    {"Greater Than", 3252, 15203},                     // 16
    {"Less Than", 3253, 15204},                        // 17
    {"Greater Than Or Equal To", 3639, 15205},         // 18
    {"Less Than Or Equal To", 3640, 15206},            // 19
    {"Limit", 2306, 15207},                            // 20
    {"Add", 3644, 15301},                              // 21
    {"Subtract", 3645, 15302},                         // 22
    {"Multiply", 3646, 15303},                         // 23
    {"Divide", 3647, 15304},                           // 24
    {"Modulo", 3655, 15305},                           // 25
    {"Absolute", 3656, 15306},                         // 26
    {"Move Data", 3658, 15501},                        // 27
    {"Move Block", 2448, 15502},                       // 28
    {"Block Fill", 3659, 15503},                       // 29
    {"Move Table of Constants", 2894, 15504},          // 30
    {"Timer", 1014, 15601},                            // 31
    {"Counter", 1015, 15602},                          // 32
    {nullptr, 0, 0},                                   // 33
    {"Jump Label", 2893, 15701},                       // 34
    {nullptr, 0, 0},                                   // 35
    {"String Move", 3661, 15801},                      // 36
    {"String Compare", 3660, 15802},                   // 37
    {"String Length", 3662, 15803},                    // 38
    {"Switch Screen", 3663, 0},                        // 39
    {nullptr, 0, 0},                                   // 40
    {nullptr, 0, 0},                                   // 41
    {"Line", 0, 0},                                    // 42
    {"Vertical Line", 0, 0},                           // 43
    {nullptr, 0, 0},                                   // 44
    {nullptr, 0, 0},                                   // 45
    {nullptr, 0, 0},                                   // 46
    {"Positive Contact", 2907, 15103},                 // 47
    {"Negative Contact", 2908, 15104},                 // 48
    {"Data Conversion", 3054, 15307},                  // 49
    {"Open Port", 3056, 15901},                        // 50
    {"Send to Port", 3088, 15902},                     // 51
    {"Receive from Port", 3100, 15903},                // 52
    {"Close Port", 3141, 15904},                       // 53
    {"Normally Open Immediate Input", 1295, 15109},    // 54
    {"Normally Closed Immediate Input", 1300, 15110},  // 55
    {"Normally Open Immediate Output", 1299, 15111},   // 56
    {"Normally Closed Immediate Output", 1301, 15112}, // 57
    {"Call Subroutine", 61710, 15704},                 // 58
    {"Return", 61711, 15705},                          // 59
    {"For", 0, 15702},                                 // 60
    {"Next", 0, 0},                                    // 61
    {"Drum", 0, 16001},                                // 62
    {nullptr, 0, 0},                                   // 63
    {"Send Marquee", 61759, 15905},                    // 64
    {"Number Format Conversion", 61762, 15308},        // 65
    {"Move Bit", 61763, 15505},                        // 66
    {"Modbus Master", 0, 15906},                       // 67
    {"Advance Math", 0, 15309},                        // 68
    {"Data Log", 0, 15502},                            // 69: shares the help context of kind 28
    {"Log Data to File", 0, 16401},                    // 70
    {"Compare Values", 0, 16503},                      // 71
    {"Alarm", 0, 16501},                               // 72
    {nullptr, 0, 0},                                   // 73
    {"Change of Value", 0, 16502},                     // 74
    {"Find Min Max", 0, 16504},                        // 75
    {"Ramp Generator", 0, 16506},                      // 76
    {"Scale Linear", 0, 16507},                        // 77
    {"Scale Non Linear", 0, 16508},                    // 78
    {"User Defined Faults", 0, 16511},                 // 79
    {"Flasher", 0, 16505},                             // 80
    {"String Unpack", 0, 16510},                       // 81
    {"String Pack", 0, 16509},                         // 82
    {"IIoT (MQTT) Publish", 0, 16601},                 // 83
    {"EtherNet/IP Explicit Message", 0, 16602},        // 84
}};

namespace {

// InstructionKindStrings also registers this text under IDS_UNKNOWN_ELEMENT, so the string table
// has an entry for it.
const char kUnknownElement[] = "Unknown Element !";

// Returns null for negative kinds, kinds at or past kLadderKindCount, and unnamed rows such as 33
// or 35; callers treat all three the same way.
const InstructionKindInfo* KindInfo(int32_t kind)
{
    if (kind < 0 || kind >= kLadderKindCount)
        return nullptr;
    const InstructionKindInfo& info = g_InstructionKinds[static_cast<size_t>(kind)];
    return info.name != nullptr ? &info : nullptr;
}

}  // namespace

std::string GetInstructionName(int32_t kind)
{
    const InstructionKindInfo* info = KindInfo(kind);
    const uint32_t id = info != nullptr ? info->stringId : IDS_UNKNOWN_ELEMENT;
    // stringId 0 means the name is fixed text: kind 42 returns "Line" with no string-table lookup.
    if (info != nullptr && id == 0)
        return info->name;
    // For kind 33 the id is 3634: the trimmed string-table text if it exists, else "Unknown
    // Element !".
    if (auto text = plat::StringTable::Instance().Find(id))
        return app_text::Trim(*text);
    return info != nullptr ? info->name : kUnknownElement;
}

uint32_t GetInstructionHelpId(int32_t kind)
{
    const InstructionKindInfo* info = KindInfo(kind);
    // Unknown kinds give 0, the same as named kinds without a help context, such as Switch Screen
    // (39).
    return info != nullptr ? info->helpId : 0;
}

// The vertical line (43) has a name but is excluded; Line (42) counts as an element kind.
bool IsElementKind(int32_t kind) { return KindInfo(kind) != nullptr && kind != LAD_KIND_VERTICAL_LINE; }

bool IsCoilKind(int32_t kind)
{
    switch (kind) {
    // Kinds 2 to 5 are the table's coils, and 56 and 57 the immediate outputs.
    case 2: case 3: case 4: case 5: case 56: case 57:
        return true;
    default:
        return false;
    }
}

// 14 to 20 runs from Equal To through Limit, and String Compare (37) is added.
bool IsComparisonKind(int32_t kind) { return (kind >= 14 && kind <= 20) || kind == LAD_KIND_STRING_COMPARE; }

bool IsOutputInstructionKind(int32_t kind)
{
    return IsCoilKind(kind) || kind == LAD_KIND_JUMP_LABEL || kind == LAD_KIND_SWITCH_SCREEN ||
           kind == LAD_KIND_RETURN || kind == LAD_KIND_NEXT;
}

// Codes: 1 U16, 2 U32, 3 S16, 4 S32, 5 F32, 7 ASCII; any other type, BCD included, is written as
// 1.
uint8_t DataTypeToPlcCodeOf(int dataType)
{
    switch (dataType) {
    case SIGNED_INT_16: return 3;
    case SIGNED_INT_32: return 4;
    case UNSIGNED_INT_16: return 1;
    case UNSIGNED_INT_32: return 2;
    case FLOATING_PT_32: return 5;
    case ASCII_STRING: return 7;
    default: return 1;
    }
}

// Format codes: 0 for any decimal or float format, 2 for octal, 1 for hex and every other format.
uint8_t DisplayFormatToPlcCodeOf(int displayFormat)
{
    switch (displayFormat) {
    case DISPLAY_UNSIGNED_DECIMAL:
    case DISPLAY_SIGNED_DECIMAL:
    case DISPLAY_FLOATING_POINT:
        return 0;
    case DISPLAY_OCTAL:
        return 2;
    default:
        return 1;
    }
}

// Code 3 and any unknown code decode to S16 through the default; a BCD type written as 1 reads
// back as UNSIGNED_INT_16.
int PlcCodeToDataType(uint8_t code)
{
    switch (code) {
    case 1: return UNSIGNED_INT_16;
    case 2: return UNSIGNED_INT_32;
    case 4: return SIGNED_INT_32;
    case 5: return FLOATING_PT_32;
    case 7: return ASCII_STRING;
    default: return SIGNED_INT_16;
    }
}

// Code 0 takes its decimal kind from the data type: code 0 with FLOATING_PT_32 gives
// DISPLAY_FLOATING_POINT, with SIGNED_INT_32 signed decimal, with other types unsigned decimal.
int PlcCodeToDisplayFormat(uint8_t code, int dataType)
{
    switch (code) {
    case 0:
        if (dataType == SIGNED_INT_16 || dataType == SIGNED_INT_32)
            return DISPLAY_SIGNED_DECIMAL;
        return dataType == FLOATING_PT_32 ? DISPLAY_FLOATING_POINT : DISPLAY_UNSIGNED_DECIMAL;
    case 1: return DISPLAY_HEX;
    case 2: return DISPLAY_OCTAL;
    default: return DISPLAY_UNSIGNED_DECIMAL;
    }
}

std::string GetDataTypeSuffix(int dataType)
{
    switch (dataType) {
    case SIGNED_INT_16: return "[S16]";
    case SIGNED_INT_32: return "[S32]";
    case UNSIGNED_INT_16: return "[U16]";
    case UNSIGNED_INT_32: return "[U32]";
    case BCD_INT_16:
    case BCD_INT_32: return "[BCD]";
    case FLOATING_PT_32: return "[F32]";
    case ASCII_STRING: return "[ASCII]";
    // Unlisted types give an empty suffix, which adds nothing when appended to a name.
    default: return {};
    }
}

void FillLadderFormatCombo(CLadderComboContent& combo, uint32_t displayFormat, int dataType)
{
    // Resetting first means types with no format choices, such as BCD or ASCII, leave an empty
    // item list with selection -1.
    combo = CLadderComboContent{};
    if (dataType == SIGNED_INT_16 || dataType == SIGNED_INT_32 || dataType == FLOATING_PT_32) {
        combo.items = {"Decimal"};
        combo.selection = 0;
    } else if (dataType == UNSIGNED_INT_16 || dataType == UNSIGNED_INT_32) {
        combo.items = {"Decimal", "Hex", "Octal"};
        // For an unsigned type with DISPLAY_OCTAL the selection is 2; any format other than hex or
        // octal selects 0.
        combo.selection = displayFormat == DISPLAY_HEX ? 1 : displayFormat == DISPLAY_OCTAL ? 2 : 0;
    }
}

uint32_t GetLadderFormatFromCombo(const CLadderComboContent& combo, int dataType)
{
    // Selection 0 becomes signed decimal for S16 and S32 and unsigned decimal otherwise; -1 and
    // any other value also give unsigned decimal.
    switch (combo.selection) {
    case 0:
        return dataType == SIGNED_INT_16 || dataType == SIGNED_INT_32 ? DISPLAY_SIGNED_DECIMAL
                                                                      : DISPLAY_UNSIGNED_DECIMAL;
    case 1: return DISPLAY_HEX;
    case 2: return DISPLAY_OCTAL;
    default: return DISPLAY_UNSIGNED_DECIMAL;
    }
}

std::vector<plat::StringEntry> InstructionKindStrings()
{
    std::vector<plat::StringEntry> entries;
    // Fixed-text rows such as Line (42) or For (60) have string id 0 and are left out, as are
    // unnamed rows.
    for (const InstructionKindInfo& info : g_InstructionKinds)
        if (info.name != nullptr && info.stringId != 0)
            entries.push_back({info.stringId, info.name});
    // Appended last so that GetInstructionName's fallback id 3634 can be found in the string
    // table.
    entries.push_back({IDS_UNKNOWN_ELEMENT, kUnknownElement});
    return entries;
}
