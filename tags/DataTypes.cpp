/*
 * Maps tag data type codes to three names, a value size and a colour through tables indexed by the
 * code. Names sit in one flat array with three entries per code, read through NameAt, and colours
 * in a parallel array; both follow the enum's order. The table lookups check the range first, so a
 * negative or too large code yields an empty string, 0 or a fixed text instead of reading past the
 * table.
 */
#include "tags/DataTypes.h"

// ORDER TAG_DATA_TYPE
const std::array<const char*, 3 * kDataTypeCount> g_DataTypeNames = {
    "DISCRETE",        "Discrete",             "BIT",
    "SIGNED_INT_8",    "Signed 8 bit",         "S8",
    "SIGNED_INT_16",   "Signed 16 bit",        "S16",
    "SIGNED_INT_32",   "Signed 32 bit",        "S32",
    "UNSIGNED_INT_8",  "Unsigned 8 bit",       "U8",
    "UNSIGNED_INT_16", "Unsigned 16 bit",      "U16",
    "UNSIGNED_INT_32", "Unsigned 32 bit",      "U32",
    "BCD_INT_8",       "BCD 8 bit",            "BCD8",
    "BCD_INT_16",      "BCD 16 bit",           "BCD16",
    "BCD_INT_32",      "BCD 32 bit",           "BCD32",
    "FLOATING_PT_32",  "FloatingPoint 32 bit", "F32",
    "NOTHING",         "Nothing",              "ERROR",
    "ASCII_STRING",    "String",               "ASCII",
};

namespace {

// Packs a colour with red in the low byte, as Windows colour values do: Rgb(0, 112, 192) is
// 0xC07000.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

// ORDER TAG_DATA_TYPE
constexpr std::array<uint32_t, kDataTypeCount> kColors = {
    Rgb(0, 112, 192), 0, Rgb(131, 60, 12), Rgb(198, 89, 17), 0, Rgb(82, 139, 139), Rgb(138, 43, 226),
    0, Rgb(84, 130, 53), Rgb(55, 86, 35), Rgb(255, 0, 255), 0, Rgb(191, 143, 0),
};

// Column 0 is the code name, 1 the display name and 2 the short name. Code 5 with column 2 reads
// entry 17, "U16".
std::string NameAt(int dataType, int column)
{
    if (dataType < 0 || dataType >= kDataTypeCount)
        return {};
    return g_DataTypeNames[static_cast<size_t>(3 * dataType + column)];
}

}  // namespace

std::string GetDataTypeCodeName(int dataType) { return NameAt(dataType, 0); }
std::string GetDataTypeDisplayName(int dataType) { return NameAt(dataType, 1); }
std::string GetDataTypeShortName(int dataType) { return NameAt(dataType, 2); }

std::string GetDataTypeName(int dataType)
{
    // Unlike the three name getters, this rejects NOTHING too, though its row exists.
    if (dataType < 0 || dataType == NOTHING || dataType >= kDataTypeCount)
        return "UnKnown TagDataType";
    return GetDataTypeDisplayName(dataType);
}

int DataTypeFromCodeName(const std::string& codeName)
{
    // Compares against column 0 only and case-sensitively, so "NOTHING" still returns 11.
    for (int code = 0; code < kDataTypeCount; ++code) {
        if (codeName == g_DataTypeNames[static_cast<size_t>(3 * code)])
            return code;
    }
    return -1;
}

uint32_t GetDataTypeValueSize(int dataType, uint32_t characterCount)
{
    // DISCRETE takes a whole byte, and NOTHING and codes outside the enum take 0.
    switch (dataType) {
    case DISCRETE:
    case SIGNED_INT_8:
    case UNSIGNED_INT_8:
    case BCD_INT_8:
        return 1;
    case SIGNED_INT_16:
    case UNSIGNED_INT_16:
    case BCD_INT_16:
        return 2;
    case SIGNED_INT_32:
    case UNSIGNED_INT_32:
    case BCD_INT_32:
    case FLOATING_PT_32:
        return 4;
    case ASCII_STRING:
        // A string's size is the caller's character count, 0 when it is left out.
        return characterCount;
    default:
        return 0;
    }
}

uint32_t GetDataTypeColor(int dataType)
{
    if (dataType < 0 || dataType >= kDataTypeCount)
        return 0;
    // Codes 1, 4, 7 and 11 hold 0 in kColors.
    return kColors[static_cast<size_t>(dataType)];
}
