/*
 * Converts values of one tag data type between typed texts, 32-bit integers, four-byte images,
 * file bytes and display strings, and supplies the entries for its format combo boxes. A
 * constructor fixes m_dataType and derives m_byteSize, m_numberKind and m_displayFormat.
 * ParseValueText and ValueToText pick their radix and range from the number kind and format, while
 * image, comparison and limit code work from the data type and byte size. A float travels as its
 * bit pattern in the int32_t, and a BCD value as its binary number until ValueToBytes encodes it.
 * ReadDisplayFormatFromCombo rewrites the format and number kind, so parses after it follow the
 * combo's choice.
 */
#include "tags/ValueTypeUtilities.h"

#include "platform/base/File.h"
#include "platform/base/UserDialogs.h"
#include "plclib/NumberText.h"
#include "plclib/Strivel.h"
#include "tags/DataTypes.h"
#include "tags/LsbMsb.h"
#include "tags/TagsStrings.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// ORDER DISPLAY_FORMAT
constexpr const char* kDisplayFormatNames[] = {
    "Unsigned Decimal", "Signed Decimal", "Octal", "Hex", "Floating Point", "Elapsed Time",
};
// GetDisplayFormatChoices tests m_displayFormat against this count before using it as an index
// into the names.
constexpr uint32_t kDisplayFormatCount = std::size(kDisplayFormatNames);

// LimitValue gives this as the float range, and ParseFloat applies the same bound as a double.
// Parsed floats therefore stay within the texts GetMaxValueText and GetMinValueText show.
constexpr float kFloatLimit = 1e10f;

// Floating point maps to the signed kind, and ParseValueText and ValueToText then tell it apart by
// m_displayFormat. Elapsed time and any unknown format read as unsigned. No format yields
// NUMBER_BCD or NUMBER_DISCRETE, which is why callers re-check the result against the type.
uint32_t NumberKindOfFormat(uint32_t displayFormat)
{
    switch (displayFormat) {
    case DISPLAY_UNSIGNED_DECIMAL: return NUMBER_UNSIGNED;
    case DISPLAY_SIGNED_DECIMAL: return NUMBER_SIGNED;
    case DISPLAY_OCTAL: return NUMBER_OCTAL;
    case DISPLAY_HEX: return NUMBER_HEX;
    case DISPLAY_FLOATING_POINT: return NUMBER_SIGNED;
    default: return NUMBER_UNSIGNED;
    }
}

// Float shares NUMBER_SIGNED with the signed integers, and the unsigned integers also take hex and
// octal. Every type outside the list, placeholders included, accepts no kind.
bool IsNumberKindOfType(uint32_t dataType, uint32_t numberKind)
{
    switch (dataType) {
    case DISCRETE:
        return numberKind == NUMBER_DISCRETE;
    case SIGNED_INT_8:
    case SIGNED_INT_16:
    case SIGNED_INT_32:
    case FLOATING_PT_32:
        return numberKind == NUMBER_SIGNED;
    case UNSIGNED_INT_8:
    case UNSIGNED_INT_16:
    case UNSIGNED_INT_32:
        return numberKind == NUMBER_UNSIGNED || numberKind == NUMBER_HEX || numberKind == NUMBER_OCTAL;
    case BCD_INT_8:
    case BCD_INT_16:
    case BCD_INT_32:
        return numberKind == NUMBER_BCD;
    default:
        return false;
    }
}

// A float value is kept as its IEEE bits in the int32_t, e.g. 1.0f travels as 0x3F800000. Every
// crossing between the float and integer forms in this file goes through these two casts.
int32_t FloatBits(float value) { return std::bit_cast<int32_t>(value); }
float BitsFloat(int32_t bits) { return std::bit_cast<float>(bits); }

// Keeps the type's low byte or word and copies its top bit upward. For example, 0xFF with size 1
// gives -1 and 0x8000 with size 2 gives -32768; size 4 and any other size pass the bits through
// unchanged.
int32_t SignExtend(uint32_t value, uint32_t byteSize)
{
    switch (byteSize) {
    case 1: return static_cast<int8_t>(value & 0xFF);
    case 2: return static_cast<int16_t>(value & 0xFFFF);
    default: return static_cast<int32_t>(value);
    }
}

// Uses only operator< and returns -1, 0 or 1. When neither operand is below the other, as with
// equal values or a NaN float, the result is 0.
template <typename T>
int Compare(T a, T b)
{
    if (a < b)
        return -1;
    return b < a ? 1 : 0;
}

using numtext::IsDecimalDigit;
using numtext::IsHexDigit;
using numtext::IsOctalDigit;
using numtext::ReadDigits;

template <typename Pred>
bool AllOf(const std::string& text, size_t start, Pred pred)
{
    return numtext::AllFrom(text, start, pred);
}

// Formats into a 512-byte stack buffer, and std::snprintf truncates anything longer rather than
// writing past it.
std::string Printf(const char* format, auto... args)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and type rules

CValueTypeUtilities::CValueTypeUtilities(uint32_t dataType) : m_dataType(dataType)
{
    // For example, SIGNED_INT_16 gets NUMBER_SIGNED with DISPLAY_SIGNED_DECIMAL, and
    // FLOATING_PT_32 gets NUMBER_SIGNED with DISPLAY_FLOATING_POINT. A placeholder type gets
    // NUMBER_SIGNED with DISPLAY_UNSIGNED_DECIMAL.
    InitByteSize();
    InitNumberKind();
    m_displayFormat = GetDefaultDisplayFormat();
}

// Takes the caller's format where the type allows it and otherwise writes the type's default back
// through displayFormat. For UNSIGNED_INT_16 with DISPLAY_HEX, both the hex kind and the format
// are kept. For SIGNED_INT_16 with DISPLAY_HEX, the hex kind is refused, InitNumberKind restores
// NUMBER_SIGNED, and the caller's variable becomes DISPLAY_SIGNED_DECIMAL. With a type above
// FLOATING_PT_32, the kind check also shows an error box.
CValueTypeUtilities::CValueTypeUtilities(uint32_t dataType, uint32_t& displayFormat) : m_dataType(dataType)
{
    InitByteSize();
    m_numberKind = NumberKindOfFormat(displayFormat);
    if (!IsNumberKindAllowed(m_numberKind))
        InitNumberKind();
    if (IsDisplayFormatAllowed(displayFormat)) {
        m_displayFormat = displayFormat;
    } else {
        m_displayFormat = GetDefaultDisplayFormat();
        displayFormat = m_displayFormat;
    }
}

// Only types numbered at or below FLOATING_PT_32 get a size from GetDataTypeValueSize. The same
// ordering is assumed by every m_dataType <= FLOATING_PT_32 and <= BCD_INT_32 test in this file.
void CValueTypeUtilities::InitByteSize()
{
    // The placeholder and string types count as words.
    m_byteSize = m_dataType <= FLOATING_PT_32 ? GetDataTypeValueSize(static_cast<int>(m_dataType)) : 2;
}

// Signed integers, float and every unlisted type take NUMBER_SIGNED. ReadDisplayFormatFromCombo
// calls this again to replace a kind the type rejects.
void CValueTypeUtilities::InitNumberKind()
{
    switch (m_dataType) {
    case DISCRETE:
        m_numberKind = NUMBER_DISCRETE;
        break;
    case UNSIGNED_INT_8:
    case UNSIGNED_INT_16:
    case UNSIGNED_INT_32:
        m_numberKind = NUMBER_UNSIGNED;
        break;
    case BCD_INT_8:
    case BCD_INT_16:
    case BCD_INT_32:
        m_numberKind = NUMBER_BCD;
        break;
    default:
        m_numberKind = NUMBER_SIGNED;
        break;
    }
}

uint32_t CValueTypeUtilities::GetDefaultDisplayFormat() const
{
    switch (m_dataType) {
    case SIGNED_INT_8:
    case SIGNED_INT_16:
    case SIGNED_INT_32:
        return DISPLAY_SIGNED_DECIMAL;
    case FLOATING_PT_32:
        return DISPLAY_FLOATING_POINT;
    default:
        return DISPLAY_UNSIGNED_DECIMAL;
    }
}

// DISCRETE shares the unsigned list, so it may keep hex, octal or elapsed time. BCD types allow
// only format 0, and placeholder types allow nothing, which sends the second constructor to the
// default.
bool CValueTypeUtilities::IsDisplayFormatAllowed(uint32_t displayFormat) const
{
    switch (m_dataType) {
    case DISCRETE:
    case UNSIGNED_INT_8:
    case UNSIGNED_INT_16:
    case UNSIGNED_INT_32:
        return displayFormat == DISPLAY_UNSIGNED_DECIMAL || displayFormat == DISPLAY_OCTAL ||
               displayFormat == DISPLAY_HEX || displayFormat == DISPLAY_ELAPSED_TIME;
    case SIGNED_INT_8:
    case SIGNED_INT_16:
    case SIGNED_INT_32:
        return displayFormat == DISPLAY_SIGNED_DECIMAL;
    case BCD_INT_8:
    case BCD_INT_16:
    case BCD_INT_32:
        return displayFormat == DISPLAY_UNSIGNED_DECIMAL;
    case FLOATING_PT_32:
        return displayFormat == DISPLAY_FLOATING_POINT;
    default:
        return false;
    }
}

// Besides answering the question, this shows an error box for any type above FLOATING_PT_32, so
// the second constructor raises it for every placeholder type.
bool CValueTypeUtilities::IsNumberKindAllowed(uint32_t numberKind) const
{
    if (m_dataType > FLOATING_PT_32) {
        TagsMessageBoxById(IDS_UNABLE_TO_GET_DATATYPE, plat::MB_ICONERROR);
        return false;
    }
    return IsNumberKindOfType(m_dataType, numberKind);
}

// Gives the digit count of the type's largest value in the current kind. For example,
// UNSIGNED_INT_16 needs 4 hex digits for FFFF, 5 decimal digits for 65535 and 6 octal digits for
// 177777. Kinds a type does not use fall back to 5.
int CValueTypeUtilities::GetMaxDigits() const
{
    switch (m_dataType) {
    case DISCRETE: return 2;
    case SIGNED_INT_8: return 3;
    case SIGNED_INT_16: return 5;
    case SIGNED_INT_32: return 10;
    case UNSIGNED_INT_8:
        if (m_numberKind == NUMBER_HEX)
            return 2;
        // 255 and its octal form 377 both take three digits.
        return (m_numberKind == NUMBER_UNSIGNED || m_numberKind == NUMBER_OCTAL) ? 3 : 5;
    case UNSIGNED_INT_16:
        if (m_numberKind == NUMBER_HEX)
            return 4;
        return m_numberKind == NUMBER_OCTAL ? 6 : 5;
    case UNSIGNED_INT_32:
        switch (m_numberKind) {
        case NUMBER_HEX: return 8;
        // 0xFFFFFFFF is 37777777777 in octal, eleven digits.
        case NUMBER_OCTAL: return 11;
        case NUMBER_UNSIGNED: return 10;
        default: return 5;
        }
    case BCD_INT_8: return 2;
    case BCD_INT_16: return 4;
    case BCD_INT_32: return 8;
    case FLOATING_PT_32: return 7;
    default: return 5;
    }
}

// Format 0 serves discrete, BCD and unsigned types alike, so its name is chosen by the type.
// DISPLAY_ELAPSED_TIME has no case and reports the unsigned-decimal name.
std::string CValueTypeUtilities::GetDisplayFormatName() const
{
    switch (m_displayFormat) {
    case DISPLAY_UNSIGNED_DECIMAL:
        if (m_dataType == DISCRETE)
            return "Discrete";
        if (m_dataType >= BCD_INT_8 && m_dataType <= BCD_INT_32)
            return "BCD";
        return kDisplayFormatNames[DISPLAY_UNSIGNED_DECIMAL];
    case DISPLAY_SIGNED_DECIMAL:
    case DISPLAY_OCTAL:
    case DISPLAY_HEX:
    case DISPLAY_FLOATING_POINT:
        return kDisplayFormatNames[m_displayFormat];
    default:
        return kDisplayFormatNames[DISPLAY_UNSIGNED_DECIMAL];
    }
}

// The loop stops before DISPLAY_ELAPSED_TIME, so "Elapsed Time" and any unknown name come back as
// DISPLAY_SIGNED_DECIMAL. ReadDisplayFormatFromCombo tests for the elapsed-time name itself before
// calling this.
uint32_t CValueTypeUtilities::DisplayFormatFromName(std::string_view name)
{
    for (uint32_t format = 0; format < DISPLAY_ELAPSED_TIME; ++format) {
        if (name == kDisplayFormatNames[format])
            return format;
    }
    if (name == "BCD" || name == "Discrete")
        return DISPLAY_UNSIGNED_DECIMAL;
    return DISPLAY_SIGNED_DECIMAL;
}

// ---------------------------------------------------------------------------
// Texts and numbers

int CValueTypeUtilities::ParseValueText(std::string text, int32_t* value) const
{
    // Every parser writes *value only when it returns VALUE_VALID, and accepts a null pointer to
    // check the text without storing it. Over-long, empty and lone-minus texts return VALUE_EMPTY
    // before any digit is read.
    if (text.size() > kMaxValueTextLength || text.empty() || text == "-")
        return VALUE_EMPTY;
    // Each parser reads from start. ParseFloat rejects anything left after its grammar, so a
    // trailing blank makes float text invalid.
    const size_t start = numtext::SkipBlanks(text);
    switch (m_numberKind) {
    case NUMBER_SIGNED:
        if (m_displayFormat == DISPLAY_FLOATING_POINT)
            return ParseFloat(text, start, value);
        return ParseSigned(text, start, value);
    case NUMBER_BCD:
        return ParseBcd(text, start, value);
    case NUMBER_HEX:
        return ParseHex(text, start, value);
    case NUMBER_OCTAL:
        return ParseOctal(text, start, value);
    // NUMBER_DISCRETE lands here, and ParseUnsigned then holds a one-byte discrete value to 0 or
    // 1.
    default:
        return ParseUnsigned(text, start, value);
    }
}

// A sign counts only as the first character after the leading blanks; every
// other character is checked, so "5-3" is invalid rather than 5.
int CValueTypeUtilities::ParseSigned(const std::string& text, size_t start, int32_t* value) const
{
    const bool negative = start < text.size() && text[start] == '-';
    const size_t digitsStart = negative ? start + 1 : start;
    if (!AllOf(text, digitsStart, IsDecimalDigit))
        return VALUE_INVALID;
    // For four-byte values, the length and lexical tests run on the whole text, leading blanks
    // included. At equal length, digit strings compare like numbers, so "2147483648" is
    // VALUE_INVALID here before ReadDigits could call it out of range.
    if (m_byteSize == 4) {
        if (negative && (text.size() > 11 || (text.size() == 11 && text > "-2147483648")))
            return VALUE_INVALID;
        if (!negative && (text.size() > 10 || (text.size() == 10 && text > "2147483647")))
            return VALUE_INVALID;
    }
    uint64_t magnitude = 0;
    bool overflow = false;
    if (!ReadDigits(text, digitsStart, 10, magnitude, overflow))
        return VALUE_INVALID;
    // For one byte, "200" has magnitude 200 > 128 and is out of range. "128" passes this test but
    // fails the next one, since only the negative side reaches 128.
    const int64_t minimum = m_byteSize == 1 ? -128 : m_byteSize == 2 ? -32768 : -2147483648LL;
    const int64_t maximum = m_byteSize == 1 ? 127 : m_byteSize == 2 ? 32767 : 2147483647LL;
    if (overflow || magnitude > static_cast<uint64_t>(-minimum))
        return VALUE_OUT_OF_RANGE;
    const int64_t number = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    if (number < (negative ? minimum : 0) || number > (negative ? 0 : maximum))
        return VALUE_OUT_OF_RANGE;
    // Storing the sign-extended form keeps -128 of a byte as 0xFFFFFF80, the same value
    // BytesToValue gives for the byte 0x80.
    if (value)
        *value = SignExtend(static_cast<uint32_t>(number), m_byteSize);
    return VALUE_VALID;
}

int CValueTypeUtilities::ParseFloat(const std::string& text, size_t start, int32_t* value) const
{
    // [sign] digits [. digits] [e [sign] digits], lower-case 'e' only.
    size_t i = start;
    // Unlike ParseSigned, this also accepts a leading '+'.
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    size_t mantissaDigits = 0;
    while (i < text.size() && IsDecimalDigit(text[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDecimalDigit(text[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    // Digits may sit on either side of the point, so "5." and ".5" pass while "." or "+" alone is
    // invalid.
    if (mantissaDigits == 0)
        return VALUE_INVALID;
    if (i < text.size() && text[i] == 'e') {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            ++i;
        size_t exponentDigits = 0;
        while (i < text.size() && IsDecimalDigit(text[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return VALUE_INVALID;
    }
    // An upper-case 'E', a trailing blank or any other leftover character ends up here as
    // VALUE_INVALID.
    if (i != text.size())
        return VALUE_INVALID;
    // Text that matched the grammar above is a single decimal number to strtod. An exponent such
    // as "1e999" yields infinity, which the range test, like anything beyond 1e10, reports as
    // VALUE_INVALID rather than out of range.
    const double number = std::strtod(text.c_str() + start, nullptr);
    if (!(number >= -1e10 && number <= 1e10))
        return VALUE_INVALID;
    if (value)
        *value = FloatBits(static_cast<float>(number));
    return VALUE_VALID;
}

int CValueTypeUtilities::ParseUnsigned(const std::string& text, size_t start, int32_t* value) const
{
    // Ten characters are enough for 4294967295, so anything longer is rejected before any digit is
    // read.
    if (m_byteSize == 4 && text.size() > 10)
        return VALUE_INVALID;
    if (!AllOf(text, start, IsDecimalDigit))
        return VALUE_INVALID;
    if (m_byteSize == 4 && text.size() == 10 && text > "4294967295")
        return VALUE_INVALID;
    uint64_t number = 0;
    bool overflow = false;
    if (!ReadDigits(text, start, 10, number, overflow))
        return VALUE_INVALID;
    // The discrete limit applies only when the type's size is one byte; for such a discrete tag,
    // "2" is out of range.
    if (m_byteSize == 1 && (number > 255 || (m_numberKind == NUMBER_DISCRETE && number > 1)))
        return VALUE_OUT_OF_RANGE;
    if (m_byteSize == 2 && number > 65535)
        return VALUE_OUT_OF_RANGE;
    if (number > 0xFFFFFFFFull)
        return VALUE_OUT_OF_RANGE;
    if (value)
        *value = static_cast<int32_t>(m_byteSize == 1 ? (number & 0xFF) : number);
    return VALUE_VALID;
}

// The decimal text is the binary value itself: "42" for BCD_INT_8 yields 42, and only ValueToBytes
// turns it into BCD. Each limit is all nines for the type's nibble count, e.g. 9999 for two bytes.
int CValueTypeUtilities::ParseBcd(const std::string& text, size_t start, int32_t* value) const
{
    if (m_byteSize == 4 && text.size() > 8)
        return VALUE_INVALID;
    if (!AllOf(text, start, IsDecimalDigit))
        return VALUE_INVALID;
    uint64_t number = 0;
    bool overflow = false;
    if (!ReadDigits(text, start, 10, number, overflow))
        return VALUE_INVALID;
    const uint64_t maximum = m_byteSize == 1 ? 99 : m_byteSize == 2 ? 9999 : 99999999;
    if (overflow || number > maximum)
        return VALUE_OUT_OF_RANGE;
    if (value)
        *value = static_cast<int32_t>(m_byteSize == 1 ? (number & 0xFF) : number);
    return VALUE_VALID;
}

int CValueTypeUtilities::ParseHex(const std::string& text, size_t start, int32_t* value) const
{
    // Eight hex digits fill 32 bits. For one byte, "1FF" is 511 and out of range.
    if (m_byteSize == 4 && text.size() > 8)
        return VALUE_INVALID;
    if (!AllOf(text, start, IsHexDigit))
        return VALUE_INVALID;
    uint64_t number = 0;
    bool overflow = false;
    if (!ReadDigits(text, start, 16, number, overflow))
        return VALUE_INVALID;
    const uint64_t maximum = m_byteSize == 1 ? 0xFF : m_byteSize == 2 ? 0xFFFF : 0xFFFFFFFF;
    if (overflow || number > maximum)
        return VALUE_OUT_OF_RANGE;
    if (value)
        *value = static_cast<int32_t>(number);
    return VALUE_VALID;
}

int CValueTypeUtilities::ParseOctal(const std::string& text, size_t start, int32_t* value) const
{
    if (m_byteSize == 4 && text.size() > 11)
        return VALUE_INVALID;
    if (!AllOf(text, start, IsOctalDigit))
        return VALUE_INVALID;
    // 37777777777 octal is 0xFFFFFFFF, so an eleven-digit octal text above it is invalid.
    if (m_byteSize == 4 && text.size() == 11 && text > "37777777777")
        return VALUE_INVALID;
    uint64_t number = 0;
    bool overflow = false;
    if (!ReadDigits(text, start, 8, number, overflow))
        return VALUE_INVALID;
    const uint64_t maximum = m_byteSize == 1 ? 255 : m_byteSize == 2 ? 65535 : 0xFFFFFFFF;
    if (overflow || number > maximum)
        return VALUE_OUT_OF_RANGE;
    if (value)
        *value = static_cast<int32_t>(number);
    return VALUE_VALID;
}

// The parse status is dropped, so on bad text *value keeps whatever the caller put there.
// CompareValueTexts starts both values at 0, so an unparsable text compares as zero.
int32_t* CValueTypeUtilities::TextToValue(const std::string& text, int32_t* value) const
{
    (void)ParseValueText(text, value);
    return value;
}

bool CValueTypeUtilities::IsValidValueText(const std::string& text) const
{
    return ParseValueText(text, nullptr) == VALUE_VALID;
}

// Float bits print with "%f" to six decimals, e.g. 1.5f gives "1.500000". Signed types print their
// sign-extended value and hex prints in upper case. Octal and all other kinds, BCD and discrete
// included, print as plain unsigned numbers without prefixes.
std::string CValueTypeUtilities::ValueToText(int32_t value) const
{
    const auto bits = static_cast<uint32_t>(value);
    switch (m_numberKind) {
    case NUMBER_SIGNED:
        if (m_displayFormat == DISPLAY_FLOATING_POINT)
            return Printf("%f", static_cast<double>(BitsFloat(value)));
        return Printf("%d", SignExtend(bits, m_byteSize));
    case NUMBER_HEX:
        return Printf("%X", bits);
    case NUMBER_OCTAL:
        return Printf("%o", bits);
    default:
        return Printf("%u", bits);
    }
}

// Validity is a round trip through the current kind's text. For UNSIGNED_INT_8, the value 256
// prints "256", fails ParseUnsigned and is invalid.
bool CValueTypeUtilities::IsValidValue(int32_t value) const { return IsValidValueText(ValueToText(value)); }

// UNSIGNED_INT_32's maximum 0xFFFFFFFF comes back as -1, and float limits come back as bits. These
// results are meaningful through CompareValues or ValueToText, not as plain int32_t numbers.
int32_t CValueTypeUtilities::LimitValue(bool maximum) const
{
    switch (m_dataType) {
    case DISCRETE: return maximum ? 1 : 0;
    case SIGNED_INT_8: return maximum ? 127 : -128;
    case SIGNED_INT_16: return maximum ? 32767 : -32768;
    case SIGNED_INT_32: return maximum ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    case UNSIGNED_INT_8: return maximum ? 255 : 0;
    case UNSIGNED_INT_16: return maximum ? 65535 : 0;
    case UNSIGNED_INT_32: return maximum ? static_cast<int32_t>(0xFFFFFFFFu) : 0;
    case BCD_INT_8: return maximum ? 99 : 0;
    case BCD_INT_16: return maximum ? 9999 : 0;
    case BCD_INT_32: return maximum ? 99999999 : 0;
    case FLOATING_PT_32: return FloatBits(maximum ? kFloatLimit : -kFloatLimit);
    default: return maximum ? 1 : 0;
    }
}

std::string CValueTypeUtilities::GetMaxValueText() const { return ValueToText(LimitValue(true)); }
std::string CValueTypeUtilities::GetMinValueText() const { return ValueToText(LimitValue(false)); }

// Each type compares on its own width and signedness, so stray upper bits do not matter; for
// SIGNED_INT_8, 0x80 and 0x7F compare as -128 < 127. BCD values are binary here and compare as
// unsigned, and any unknown type answers 1.
int CValueTypeUtilities::CompareValues(int32_t a, int32_t b) const
{
    const auto ua = static_cast<uint32_t>(a);
    const auto ub = static_cast<uint32_t>(b);
    switch (m_dataType) {
    case DISCRETE:
    case UNSIGNED_INT_8:
    case BCD_INT_8:
        return Compare(ua & 0xFF, ub & 0xFF);
    case SIGNED_INT_8:
        return Compare(static_cast<int8_t>(ua & 0xFF), static_cast<int8_t>(ub & 0xFF));
    case SIGNED_INT_16:
        return Compare(static_cast<int16_t>(ua & 0xFFFF), static_cast<int16_t>(ub & 0xFFFF));
    case SIGNED_INT_32:
        return Compare(a, b);
    case UNSIGNED_INT_16:
    case UNSIGNED_INT_32:
    case BCD_INT_16:
    case BCD_INT_32:
        return Compare(ua, ub);
    case FLOATING_PT_32:
        return Compare(BitsFloat(a), BitsFloat(b));  // unordered values compare equal
    default:
        return 1;
    }
}

int CValueTypeUtilities::CompareValueTexts(const std::string& a, const std::string& b) const
{
    int32_t valueA = 0;
    int32_t valueB = 0;
    TextToValue(a, &valueA);
    TextToValue(b, &valueB);
    return CompareValues(valueA, valueB);
}

bool CValueTypeUtilities::AddOrSubtractValue(int32_t a, int32_t b, int32_t* result, bool add) const
{
    // Integer types add in 32 bits with wraparound, and signed types then re-extend from their
    // width. For SIGNED_INT_8, 127 + 1 gives 0x80 and so -128, which passes the validity check.
    // For UNSIGNED_INT_8, 255 + 1 stays 256, so the function returns false.
    if (m_dataType <= BCD_INT_32) {
        const auto ua = static_cast<uint32_t>(a);
        const auto ub = static_cast<uint32_t>(b);
        uint32_t sum = add ? ua + ub : ua - ub;
        if (m_dataType >= SIGNED_INT_8 && m_dataType <= SIGNED_INT_32)
            sum = static_cast<uint32_t>(SignExtend(sum, m_byteSize));
        *result = static_cast<int32_t>(sum);
    } else if (m_dataType == FLOATING_PT_32) {
        // Float operands are unpacked from their bits, combined in float and packed back. The 1e10
        // bound then decides validity through IsValidValue's round trip.
        const float fa = BitsFloat(a);
        const float fb = BitsFloat(b);
        *result = FloatBits(add ? fa + fb : fa - fb);
    }
    return IsValidValue(*result);
}

// Only integer types pass through unchanged. Float and placeholder types get 0 and an error box,
// as in ValueToInt.
int32_t* CValueTypeUtilities::IntToValue(int32_t* result, int32_t value) const
{
    if (m_dataType <= BCD_INT_32) {
        *result = value;
    } else {
        TagsMessageBoxById(IDS_UNEXPECTED_DATATYPE, plat::MB_ICONERROR);
        *result = 0;
    }
    return result;
}

int32_t CValueTypeUtilities::ValueToInt(int32_t value) const
{
    if (m_dataType <= BCD_INT_32)
        return value;
    TagsMessageBoxById(IDS_UNEXPECTED_DATATYPE, plat::MB_ICONERROR);
    return 0;
}

uint32_t CValueTypeUtilities::BcdToBinary(uint32_t value) { return CStrivel::BCDToBinary(value); }
uint32_t CValueTypeUtilities::BinaryToBcd(uint32_t value) { return CStrivel::BinaryToBCD(value); }

// ---------------------------------------------------------------------------
// Raw value images

void CValueTypeUtilities::ValueToBytes(int32_t value, ValueImage& image) const
{
    // A two-byte value goes in as GetLowByte then GetHighByte, and one- and two-byte types zero
    // the unused bytes. BCD types are encoded by BinaryToBcd first, and float bits go in
    // unchanged. An unexpected size only shows a message and leaves the image as it was.
    auto number = static_cast<uint32_t>(value);
    switch (m_byteSize) {
    case 4:
        if (m_dataType == BCD_INT_32)
            number = BinaryToBcd(number);
        CLsbMsbFourBytes(number).StoreTo(image);
        break;
    case 2: {
        if (m_dataType == BCD_INT_16)
            number = BinaryToBcd(number);
        const CLsbMsb field(CLsbMsb::LowByteFirst, static_cast<int32_t>(number));
        image = {field.GetLowByte(), field.GetHighByte(), 0, 0};
        break;
    }
    case 1:
        if (m_dataType == BCD_INT_8)
            number = BinaryToBcd(number);
        image = {static_cast<uint8_t>(number & 0xFF), 0, 0, 0};
        break;
    default:
        TagsMessageBoxById(IDS_UNEXPECTED_BYTE_COUNT, plat::MB_ICONINFORMATION);
        break;
    }
}

namespace {

/// The type's bytes of the image as a number, the unused bytes taken as 0.
uint32_t ImageNumber(const ValueImage& image, uint32_t byteSize)
{
    // Only the first byteSize bytes count, so leftover bytes in the rest of the image cannot
    // change a shorter type's value.
    ValueImage used = {0, 0, 0, 0};
    std::copy_n(image.begin(), std::min<uint32_t>(byteSize, 4), used.begin());
    CLsbMsbFourBytes field;
    field.LoadFrom(used);
    return field.GetValue();
}

bool IsBcdType(uint32_t dataType) { return dataType >= BCD_INT_8 && dataType <= BCD_INT_32; }

}  // namespace

std::string CValueTypeUtilities::BytesToText(const ValueImage& image) const
{
    // BCD images are decoded to binary before printing, so the text is in the form ParseBcd
    // accepts.
    uint32_t number = ImageNumber(image, m_byteSize);
    if (IsBcdType(m_dataType))
        number = BcdToBinary(number);
    return ValueToText(static_cast<int32_t>(number));
}

int32_t* CValueTypeUtilities::BytesToValue(int32_t* value, const ValueImage& image) const
{
    // *value is written only when the image holds a legal value: a discrete image must be 0 or 1,
    // and a BCD image must decode to at most the type's limit. Otherwise the caller's value stays,
    // which is why CompareValueBytes and IsContiguousBitMask start from 0.
    const uint32_t number = ImageNumber(image, m_byteSize);
    switch (m_dataType) {
    case DISCRETE:
        if (number <= 1)
            *value = static_cast<int32_t>(number);
        break;
    case BCD_INT_8:
    case BCD_INT_16:
    case BCD_INT_32: {
        const uint32_t binary = BcdToBinary(number);
        if (binary <= static_cast<uint32_t>(LimitValue(true)))
            *value = static_cast<int32_t>(binary);
        break;
    }
    case UNSIGNED_INT_8:
    case UNSIGNED_INT_16:
    case UNSIGNED_INT_32:
    case FLOATING_PT_32:
        *value = static_cast<int32_t>(number);
        break;
    default:  // signed types, and the placeholder types read as signed words
        *value = SignExtend(number, m_byteSize);
        break;
    }
    return value;
}

bool CValueTypeUtilities::TextToBytes(const std::string& text, ValueImage& image) const
{
    int32_t number = 0;
    // On bad text, the image is not touched and false is returned.
    if (ParseValueText(text, &number) != VALUE_VALID)
        return false;
    ValueToBytes(number, image);
    return true;
}

int CValueTypeUtilities::CompareValueBytes(const ValueImage& a, const ValueImage& b) const
{
    int32_t valueA = 0;
    int32_t valueB = 0;
    BytesToValue(&valueA, a);
    BytesToValue(&valueB, b);
    return CompareValues(valueA, valueB);
}

// All four bytes are tested, whatever the type's size.
bool CValueTypeUtilities::IsZeroValue(const ValueImage& image)
{
    return std::all_of(image.begin(), image.end(), [](uint8_t b) { return b == 0; });
}

bool CValueTypeUtilities::IsContiguousBitMask(const ValueImage& image) const
{
    int32_t value = 0;
    BytesToValue(&value, image);
    auto bits = static_cast<uint32_t>(value);
    // Once the trailing zeros are shifted out, a single run of ones shares no bit with itself plus
    // one. For example, 0b0110 becomes 0b011 and 3 & 4 is 0, while 0b0101 gives 5 & 6 = 4. Signed
    // types are sign-extended first, so a SIGNED_INT_8 byte 0x80 counts as one long run.
    if (bits == 0)
        return false;
    bits >>= std::countr_zero(bits);
    return (bits & (bits + 1)) == 0;
}

uint32_t CValueTypeUtilities::GetFileValueSize() const
{
    // Placeholder types occupy four bytes in the file, although they compute as words.
    return m_dataType <= FLOATING_PT_32 ? m_byteSize : 4;
}

uint32_t CValueTypeUtilities::ReadValueFromFile(plat::ByteStream* file, ValueImage& image) const
{
    // The image is cleared first, so bytes beyond the type's size read as zero. A failed read
    // leaves the image all zero and returns a count of 0.
    image = {0, 0, 0, 0};
    if (!file)
        return 0;
    const uint32_t count = GetFileValueSize();
    if (!file->Read(image.data(), count)) {
        image = {0, 0, 0, 0};
        return 0;
    }
    return count;
}

uint32_t CValueTypeUtilities::WriteValueToFile(plat::ByteStream* file, const ValueImage& image) const
{
    if (!file)
        return 0;
    const uint32_t count = GetFileValueSize();
    // Returns the byte count written, or 0 for a null stream or a failed write.
    return file->Write(image.data(), count) ? count : 0;
}

// ---------------------------------------------------------------------------
// Display objects

int CValueTypeUtilities::FormatDigits(std::string& text, int32_t value, uint32_t displayFormat, int width,
                                      int decimals, int padMode)
{
    // Each table holds the powers of its radix that fit in 32 bits. The digit count is the number
    // of places not above the magnitude.
    static constexpr uint32_t kDecimal[10] = {1,      10,      100,      1000,      10000,
                                              100000, 1000000, 10000000, 100000000, 1000000000};
    static constexpr uint32_t kOctal[11] = {1,         8,         64,         512,         4096,      32768,
                                            262144,    2097152,   16777216,   134217728,   1073741824};
    static constexpr uint32_t kHex[8] = {1, 0x10, 0x100, 0x1000, 0x10000, 0x100000, 0x1000000, 0x10000000};

    const uint32_t* places = kDecimal;
    int placeCount = 10;
    uint32_t radix = 10;
    char sign = 0;
    auto magnitude = static_cast<uint32_t>(value);
    switch (displayFormat) {
    case DISPLAY_SIGNED_DECIMAL:
        sign = value < 0 ? '-' : ' ';
        // Negating in unsigned arithmetic gives INT32_MIN's magnitude 2147483648 without signed
        // overflow.
        if (value < 0)
            magnitude = 0u - magnitude;
        break;
    case DISPLAY_UNSIGNED_DECIMAL:
    case DISPLAY_ELAPSED_TIME:
        break;
    case DISPLAY_HEX:
        places = kHex;
        placeCount = 8;
        radix = 16;
        break;
    case DISPLAY_OCTAL:
        places = kOctal;
        placeCount = 11;
        radix = 8;
        break;
    default:
        text = "0";
        return 0;
    }
    // The panel's buffer holds 32 characters.
    width = std::clamp(width, 0, static_cast<int>(kMaxValueTextLength));
    decimals = std::clamp(decimals, 0, static_cast<int>(kMaxValueTextLength));

    // For example, 255 in decimal gives 3 digits. When decimals reaches the digit count, the count
    // grows so a leading 0 stands before the point if the width allows: 5 with 2 decimals and
    // width 4 prints "0.05", preceded by one blank when right-aligned.
    int digits = 1;
    while (digits < placeCount && magnitude >= places[digits])
        ++digits;
    if (digits <= decimals)
        digits = decimals < width ? decimals + 1 : decimals;
    if (width == 0)
        width = digits;

    std::string out;
    int trailingBlanks = 0;
    switch (padMode) {
    // Padding spends the width: the pad characters take width - digits places, and width is then
    // cut to digits. A width below the digit count keeps only the low width digits, so 12345 with
    // width 3 prints "345".
    case PAD_RIGHT_ALIGNED:
        if (digits < width) {
            out.append(static_cast<size_t>(width - digits), ' ');
            width = digits;
        }
        if (sign)
            out += sign;
        break;
    case PAD_ZERO_FILLED:
        if (sign)
            out += sign;
        if (digits < width) {
            out.append(static_cast<size_t>(width - digits), '0');
            width = digits;
        }
        break;
    case PAD_LEFT_ALIGNED:
        if (sign)
            out += sign;
        trailingBlanks = std::max(0, width - digits);
        break;
    default:
        break;
    }
    // The point is emitted before the digit at place decimals, so 1234 with 2 decimals prints
    // "12.34". Places beyond the table are written as 0.
    for (int p = digits; p >= 1; --p) {
        if (p == decimals)
            out += '.';
        if (p > placeCount)
            out += '0';
        else if (p <= width)
            out += "0123456789ABCDEF"[(magnitude / places[p - 1]) % radix];
    }
    out.append(static_cast<size_t>(trailingBlanks), ' ');
    text = out;
    // Returns the length of the text, while the float path of FormatBytesForDisplay returns 1.
    return static_cast<int>(text.size());
}

int CValueTypeUtilities::FormatBytesForDisplay(std::string& text, const ValueImage& image, uint32_t displayFormat,
                                               int width, int decimals, int padMode) const
{
    // Integer types format with the displayFormat argument, not m_displayFormat, after decoding
    // the image with BytesToValue.
    if (m_dataType != FLOATING_PT_32) {
        int32_t number = 0;
        BytesToValue(&number, image);
        return FormatDigits(text, number, displayFormat, width, decimals, padMode);
    }
    // The value as the panel sees it: rounded to six decimals, whatever the
    // object's own display format.
    const float bits = BitsFloat(static_cast<int32_t>(ImageNumber(image, 4)));
    const double f = std::strtod(Printf("%f", static_cast<double>(bits)).c_str(), nullptr);
    // Width is limited to 8 and decimals to 7, and decimals may not exceed a nonzero width. n is
    // the room left for integer digits, 7 - d when no width is given.
    int w = std::clamp(width, 0, 8);
    int d = std::clamp(decimals, 0, 7);
    if (d > w && w != 0)
        d = w;
    const int n = (w == 0 ? 7 : w) - d;
    const double magnitude = std::fabs(f);
    char format[32];
    // Exponent form is used when the value needs more than n integer digits or would round to zero
    // at d decimals. With no width and 2 decimals, 123456 prints "1.23e+05" and 0.001 prints
    // "1.00e-03". Zero always takes the fixed form.
    if (f != 0 && (magnitude >= std::pow(10.0, n) || magnitude < std::pow(10.0, -d))) {
        std::snprintf(format, sizeof format, "%%-%d.%de", w > 0 ? w - 1 : d, std::min(d, 5));
    } else {
        // Fixed form with no width uses d as the minimum width. The default pad mode's space flag
        // puts a blank before a positive number, so 3.14159 with 2 decimals prints " 3.14".
        if (w == 0)
            w = d;
        switch (padMode) {
        case PAD_ZERO_FILLED:
            std::snprintf(format, sizeof format, "%%0%d.%df", w, d);
            break;
        case PAD_LEFT_ALIGNED:
            std::snprintf(format, sizeof format, "%%-%d.%df", w, d);
            break;
        default:
            std::snprintf(format, sizeof format, "%% %d.%df", w, d);
            break;
        }
    }
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, f);
    text = buffer;
    return 1;
}

int CValueTypeUtilities::FormatValueForDisplay(std::string& text, int32_t value, uint32_t displayFormat, int width,
                                               int decimals, int padMode) const
{
    // Going through the image applies the same BCD encoding and byte width that stored values
    // have.
    ValueImage image = {0, 0, 0, 0};
    ValueToBytes(value, image);
    return FormatBytesForDisplay(text, image, displayFormat, width, decimals, padMode);
}

std::string CValueTypeUtilities::FormatValueMinDigits(int32_t value, uint32_t displayFormat, int decimals,
                                                      int floatDecimals) const
{
    // The digit count of the plain text, signs removed, becomes the width, so right alignment adds
    // no blanks. SIGNED_INT_16 value -45 with 0 decimals and DISPLAY_SIGNED_DECIMAL has two digits
    // and prints "-45". Floats instead use no width and floatDecimals.
    std::string digits = ValueToText(value);
    std::erase_if(digits, [](char c) { return c == '-' || c == '+'; });
    std::string text;
    if (m_dataType == FLOATING_PT_32)
        FormatValueForDisplay(text, value, displayFormat, 0, floatDecimals, PAD_RIGHT_ALIGNED);
    else
        FormatValueForDisplay(text, value, displayFormat, std::max(decimals, static_cast<int>(digits.size())),
                              decimals, PAD_RIGHT_ALIGNED);
    return text;
}

// ---------------------------------------------------------------------------
// Combo boxes

DisplayFormatChoices CValueTypeUtilities::GetDisplayFormatChoices(bool withoutOctal, bool withElapsedTime) const
{
    // Discrete and BCD types each get a single name of their own, which ReadDisplayFormatFromCombo
    // maps back to format 0. Placeholder types disable the combo and leave selection as the struct
    // sets it.
    DisplayFormatChoices choices;
    switch (m_dataType) {
    case DISCRETE:
        choices.entries = {"Discrete"};
        break;
    case SIGNED_INT_8:
    case SIGNED_INT_16:
    case SIGNED_INT_32:
        choices.entries = {kDisplayFormatNames[DISPLAY_SIGNED_DECIMAL]};
        break;
    case UNSIGNED_INT_8:
    case UNSIGNED_INT_16:
    case UNSIGNED_INT_32:
        choices.entries.push_back(kDisplayFormatNames[DISPLAY_UNSIGNED_DECIMAL]);
        if (!withoutOctal)
            choices.entries.push_back(kDisplayFormatNames[DISPLAY_OCTAL]);
        choices.entries.push_back(kDisplayFormatNames[DISPLAY_HEX]);
        if (withElapsedTime)
            choices.entries.push_back(kDisplayFormatNames[DISPLAY_ELAPSED_TIME]);
        break;
    case BCD_INT_8:
    case BCD_INT_16:
    case BCD_INT_32:
        choices.entries = {"BCD"};
        break;
    case FLOATING_PT_32:
        choices.entries = {kDisplayFormatNames[DISPLAY_FLOATING_POINT]};
        break;
    default:
        choices.disable = true;
        return choices;
    }
    // The current format is selected by name. Discrete and BCD entries never equal a table name,
    // so they keep index 0, their only entry.
    choices.selection = 0;
    if (m_displayFormat < kDisplayFormatCount) {
        const auto found = std::find(choices.entries.begin(), choices.entries.end(),
                                     kDisplayFormatNames[m_displayFormat]);
        if (found != choices.entries.end())
            choices.selection = static_cast<int>(found - choices.entries.begin());
    }
    return choices;
}

// Elapsed time is never listed here.
void CValueTypeUtilities::GetDisplayFormatNames(std::vector<std::string>& names, bool withoutOctal) const
{
    names = GetDisplayFormatChoices(withoutOctal, false).entries;
}

uint32_t CValueTypeUtilities::ReadDisplayFormatFromCombo(bool comboEnabled, std::string_view comboText)
{
    // A disabled combo sets m_displayFormat to DISPLAY_SIGNED_DECIMAL but returns the type's
    // default and leaves m_numberKind as it is. For UNSIGNED_INT_16, the member and the result
    // therefore differ.
    if (!comboEnabled) {
        m_displayFormat = DISPLAY_SIGNED_DECIMAL;
        return GetDefaultDisplayFormat();
    }
    // Blanks and tabs around the name are trimmed, and a blank or empty text gives the type's
    // default format.
    const auto first = comboText.find_first_not_of(" \t");
    uint32_t format = GetDefaultDisplayFormat();
    if (first != std::string_view::npos) {
        const auto last = comboText.find_last_not_of(" \t");
        const std::string_view name = comboText.substr(first, last - first + 1);
        // Elapsed Time is matched here because DisplayFormatFromName does not search for it.
        format = name == kDisplayFormatNames[DISPLAY_ELAPSED_TIME] ? DISPLAY_ELAPSED_TIME
                                                                   : DisplayFormatFromName(name);
    }
    m_displayFormat = format;
    m_numberKind = NumberKindOfFormat(format);
    // "Discrete" and "BCD" name format 0, whose unsigned reading would let a
    // BCD byte take 150 (stored as 0x50) or a bit take 2: keep the type's own kind.
    if (m_dataType <= FLOATING_PT_32 && !IsNumberKindOfType(m_dataType, m_numberKind))
        InitNumberKind();
    return format;
}

// The list is offered only for floats and only when both flags are set; otherwise the struct comes
// back with its own defaults and *decimals is not read. A stored count above 5 is reset to 2
// through the pointer, so the caller's value changes.
DecimalPlacesChoices CValueTypeUtilities::GetDecimalPlacesChoices(uint16_t* decimals, bool flagA, bool flagB) const
{
    DecimalPlacesChoices choices;
    if (m_dataType != FLOATING_PT_32 || !flagA || !flagB)
        return choices;
    choices.enabled = true;
    choices.refill = true;
    for (int i = 0; i <= 5; ++i)
        choices.entries.push_back(Printf("%d", i));
    if (*decimals > 5)
        *decimals = 2;
    choices.selection = *decimals;
    return choices;
}
