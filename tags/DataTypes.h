#pragma once
// Tag data type codes and the one shared table of their names. The code is
// one byte in every record and file of the system.

#include <array>
#include <cstdint>
#include <string>

enum TAG_DATA_TYPE : uint8_t {
    DISCRETE = 0,
    SIGNED_INT_8 = 1,
    SIGNED_INT_16 = 2,
    SIGNED_INT_32 = 3,
    UNSIGNED_INT_8 = 4,
    UNSIGNED_INT_16 = 5,
    UNSIGNED_INT_32 = 6,
    BCD_INT_8 = 7,
    BCD_INT_16 = 8,
    BCD_INT_32 = 9,
    FLOATING_PT_32 = 10,
    NOTHING = 11,  ///< placeholder row; never names a real tag
    ASCII_STRING = 12,
};

inline constexpr int kDataTypeCount = 13;

/// The data type names, row after row: code name, display name, short name of
/// code 0, then of code 1, and so on (39 texts). ORDER TAG_DATA_TYPE
extern const std::array<const char*, 3 * kDataTypeCount> g_DataTypeNames;

/// "DISCRETE" ... "ASCII_STRING"; empty for a code above 12.
[[nodiscard]] std::string GetDataTypeCodeName(int dataType);
/// "Discrete" ... "String"; empty for a code above 12.
[[nodiscard]] std::string GetDataTypeDisplayName(int dataType);
/// "BIT" ... "ASCII"; empty for a code above 12.
[[nodiscard]] std::string GetDataTypeShortName(int dataType);
/// The display name, or "UnKnown TagDataType" for 11 and every code above 12.
[[nodiscard]] std::string GetDataTypeName(int dataType);
/// The code of a code name (exact comparison), or -1.
[[nodiscard]] int DataTypeFromCodeName(const std::string& codeName);
/// Bytes a value of the type takes: 1, 2 or 4; 0 for 11; for strings the
/// character count given.
[[nodiscard]] uint32_t GetDataTypeValueSize(int dataType, uint32_t characterCount = 0);
/// The type's colour as a Windows colour value (red in the low byte); 0 for
/// the types without one.
[[nodiscard]] uint32_t GetDataTypeColor(int dataType);
