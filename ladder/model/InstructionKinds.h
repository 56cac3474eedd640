#pragma once
// The instruction kinds 0-84 of ladder elements: names, help contexts, kind
// groups, and the small codes by which operand types and display formats
// travel in the rung image.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/StringTable.h"

/// Kind codes the model itself names.
enum LADDER_KIND : int32_t {
    LAD_KIND_NONE = -1,
    LAD_KIND_NO_CONTACT = 0,
    LAD_KIND_NC_CONTACT = 1,
    LAD_KIND_NO_COIL = 2,
    LAD_KIND_NC_COIL = 3,
    LAD_KIND_SET_COIL = 4,
    LAD_KIND_RESET_COIL = 5,
    LAD_KIND_LIMIT = 20,
    LAD_KIND_JUMP_LABEL = 34,
    LAD_KIND_STRING_COMPARE = 37,
    LAD_KIND_SWITCH_SCREEN = 39,
    LAD_KIND_LINE = 42,
    LAD_KIND_VERTICAL_LINE = 43,
    LAD_KIND_ROW_END = 45,  ///< the '-' that ends a row in the ladder elements file; never an element
    LAD_KIND_NO_IMMEDIATE_OUTPUT = 56,
    LAD_KIND_NC_IMMEDIATE_OUTPUT = 57,
    LAD_KIND_CALL_SUBROUTINE = 58,
    LAD_KIND_RETURN = 59,
    LAD_KIND_FOR = 60,
    LAD_KIND_NEXT = 61,
    LAD_KIND_DRUM = 62,
};

inline constexpr int32_t kLadderKindCount = 85;

/// One row of the kind table. ORDER LADDER_KIND (row index = kind)
struct InstructionKindInfo {
    const char* name;   ///< the English name; null for kinds without one
    uint32_t stringId;  ///< 0: the name is a fixed text
    uint32_t helpId;    ///< 0: no help context
};
extern const std::array<InstructionKindInfo, kLadderKindCount> g_InstructionKinds;

inline constexpr uint32_t IDS_UNKNOWN_ELEMENT = 3634;

/// The name of a kind: the string-table text (blanks trimmed) or the fixed
/// name; "Unknown Element !" (string 3634) for kinds without a name.
[[nodiscard]] std::string GetInstructionName(int32_t kind);
/// The help context of a kind, 0 when it has none.
[[nodiscard]] uint32_t GetInstructionHelpId(int32_t kind);
/// Whether a kind has an element class (a name and not the vertical line).
[[nodiscard]] bool IsElementKind(int32_t kind);

[[nodiscard]] bool IsCoilKind(int32_t kind);
[[nodiscard]] bool IsComparisonKind(int32_t kind);
[[nodiscard]] bool IsOutputInstructionKind(int32_t kind);

/// Operand type and display format codes of the PLC image.
[[nodiscard]] uint8_t DataTypeToPlcCodeOf(int dataType);
[[nodiscard]] uint8_t DisplayFormatToPlcCodeOf(int displayFormat);
[[nodiscard]] int PlcCodeToDataType(uint8_t code);
[[nodiscard]] int PlcCodeToDisplayFormat(uint8_t code, int dataType);

/// "[S16]", "[S32]", "[U16]", "[U32]", "[BCD]", "[F32]", "[ASCII]", else empty.
[[nodiscard]] std::string GetDataTypeSuffix(int dataType);

/// A combo box as content: what a page shows in it and which item is
/// selected (-1 none). The page's GUI code puts it on the screen.
struct CLadderComboContent {
    std::vector<std::string> items;
    int selection = -1;
};

/// The operand format combo for a data type: "Decimal" only for signed and
/// float types, "Decimal", "Hex", "Octal" for unsigned types, else nothing.
void FillLadderFormatCombo(CLadderComboContent& combo, uint32_t displayFormat, int dataType);
/// The display format the combo's selection stands for.
[[nodiscard]] uint32_t GetLadderFormatFromCombo(const CLadderComboContent& combo, int dataType);

/// The texts of the kind table, for the string table.
[[nodiscard]] std::vector<plat::StringEntry> InstructionKindStrings();
