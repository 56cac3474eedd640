#pragma once
// Conversion of one PLC value between its three forms, for one tag data type:
// the raw value image (four bytes, least significant first, of which the type
// uses 1, 2 or 4), the 32-bit number, and the text in a display format.
//
// Created on the caller's stack for the data type in question and discarded
// afterwards; never shared.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class ByteStream;
}

/// The raw value image: byte 0 holds bits 0-7 of the number, and so on.
using ValueImage = std::array<uint8_t, 4>;

/// Display formats (codes stored in records).
enum DISPLAY_FORMAT : uint32_t {
    DISPLAY_UNSIGNED_DECIMAL = 0,
    DISPLAY_SIGNED_DECIMAL = 1,
    DISPLAY_OCTAL = 2,
    DISPLAY_HEX = 3,
    DISPLAY_FLOATING_POINT = 4,
    DISPLAY_ELAPSED_TIME = 5,
};

/// How texts are read and written.
enum NUMBER_KIND : uint32_t {
    NUMBER_SIGNED = 0,
    NUMBER_UNSIGNED = 1,
    NUMBER_BCD = 2,   ///< read and written as decimal
    NUMBER_HEX = 3,
    NUMBER_OCTAL = 4,
    NUMBER_DISCRETE = 6,  ///< unsigned decimal limited to 0 and 1
};

/// Results of ParseValueText.
enum VALUE_PARSE_RESULT : int {
    VALUE_EMPTY = 0,
    VALUE_INVALID = 1,
    VALUE_OUT_OF_RANGE = 2,
    VALUE_VALID = 3,
};

/// Pad modes of the display formatters.
enum PAD_MODE : int {
    PAD_ZERO_FILLED = 0,
    PAD_RIGHT_ALIGNED = 1,
    PAD_LEFT_ALIGNED = 2,
};

/// What a display-format combo box shows: filled by the page's GUI code.
struct DisplayFormatChoices {
    bool disable = false;  ///< the type has no formats: the combo is emptied and disabled
    std::vector<std::string> entries;
    int selection = -1;
};

/// What a decimal-places combo box shows. When refill is false the combo is
/// only disabled and keeps its content.
struct DecimalPlacesChoices {
    bool enabled = false;
    bool refill = false;
    std::vector<std::string> entries;
    int selection = -1;
};

class CValueTypeUtilities {
public:
    /// Texts longer than this parse as empty.
    static constexpr size_t kMaxValueTextLength = 29;

    explicit CValueTypeUtilities(uint32_t dataType);
    /// Takes the requested display format when the type allows it; otherwise
    /// the type's default, which is also written back into displayFormat.
    CValueTypeUtilities(uint32_t dataType, uint32_t& displayFormat);
    virtual ~CValueTypeUtilities() = default;

    // Type rules.
    void InitByteSize();
    void InitNumberKind();
    [[nodiscard]] uint32_t GetDefaultDisplayFormat() const;
    [[nodiscard]] bool IsDisplayFormatAllowed(uint32_t displayFormat) const;
    /// For a type above 10 shows "Error T03_1" and answers false.
    [[nodiscard]] bool IsNumberKindAllowed(uint32_t numberKind) const;
    [[nodiscard]] int GetMaxDigits() const;
    [[nodiscard]] std::string GetDisplayFormatName() const;
    /// "Elapsed Time" and unknown names give 1.
    [[nodiscard]] static uint32_t DisplayFormatFromName(std::string_view name);

    [[nodiscard]] uint32_t GetByteSize() const { return m_byteSize; }
    [[nodiscard]] uint32_t GetDataType() const { return m_dataType; }
    [[nodiscard]] uint32_t GetNumberKind() const { return m_numberKind; }
    [[nodiscard]] uint32_t GetDisplayFormat() const { return m_displayFormat; }

    // Texts and numbers.
    /// One of VALUE_PARSE_RESULT; writes the number only when valid.
    [[nodiscard]] int ParseValueText(std::string text, int32_t* value) const;
    int32_t* TextToValue(const std::string& text, int32_t* value) const;
    [[nodiscard]] bool IsValidValueText(const std::string& text) const;
    [[nodiscard]] std::string ValueToText(int32_t value) const;
    [[nodiscard]] bool IsValidValue(int32_t value) const;
    [[nodiscard]] std::string GetMaxValueText() const;
    [[nodiscard]] std::string GetMinValueText() const;
    /// -1, 0 or 1 as the type orders the numbers.
    [[nodiscard]] int CompareValues(int32_t a, int32_t b) const;
    /// Texts that do not parse count as 0.
    [[nodiscard]] int CompareValueTexts(const std::string& a, const std::string& b) const;
    /// a + b or a - b by the type; false when the result lies beyond the type.
    bool AddOrSubtractValue(int32_t a, int32_t b, int32_t* result, bool add) const;
    int32_t* IntToValue(int32_t* result, int32_t value) const;
    [[nodiscard]] int32_t ValueToInt(int32_t value) const;
    [[nodiscard]] static uint32_t BcdToBinary(uint32_t value);
    [[nodiscard]] static uint32_t BinaryToBcd(uint32_t value);

    // Raw value images.
    void ValueToBytes(int32_t value, ValueImage& image) const;
    [[nodiscard]] std::string BytesToText(const ValueImage& image) const;
    /// Decodes the image directly (full float bits, no detour through text);
    /// leaves the number unchanged when the image holds no value of the type.
    int32_t* BytesToValue(int32_t* value, const ValueImage& image) const;
    /// Leaves the image unchanged and answers false when the text is not valid.
    bool TextToBytes(const std::string& text, ValueImage& image) const;
    [[nodiscard]] int CompareValueBytes(const ValueImage& a, const ValueImage& b) const;
    [[nodiscard]] static bool IsZeroValue(const ValueImage& image);
    [[nodiscard]] bool IsContiguousBitMask(const ValueImage& image) const;
    /// Bytes the type stores in a file: 1, 2 or 4.
    [[nodiscard]] uint32_t GetFileValueSize() const;
    /// Reads the type's 1, 2 or 4 bytes; the other image bytes become 0.
    /// Returns the count read, 0 when the file is null or ends first.
    uint32_t ReadValueFromFile(plat::ByteStream* file, ValueImage& image) const;
    /// Returns the count written, 0 on failure.
    uint32_t WriteValueToFile(plat::ByteStream* file, const ValueImage& image) const;

    // Display objects.
    int FormatBytesForDisplay(std::string& text, const ValueImage& image, uint32_t displayFormat, int width,
                              int decimals, int padMode) const;
    int FormatValueForDisplay(std::string& text, int32_t value, uint32_t displayFormat, int width, int decimals,
                              int padMode) const;
    [[nodiscard]] std::string FormatValueMinDigits(int32_t value, uint32_t displayFormat, int decimals,
                                                   int floatDecimals) const;
    /// Digits of an integer with width, implied decimals and padding; returns the length.
    static int FormatDigits(std::string& text, int32_t value, uint32_t displayFormat, int width, int decimals,
                            int padMode);

    // Combo boxes of property pages, as data for the page to show.
    [[nodiscard]] DisplayFormatChoices GetDisplayFormatChoices(bool withoutOctal, bool withElapsedTime) const;
    void GetDisplayFormatNames(std::vector<std::string>& names, bool withoutOctal) const;
    /// Reads the format back from the combo's state (its selected entry, else
    /// its edit text); sets the display format and number kind.
    uint32_t ReadDisplayFormatFromCombo(bool comboEnabled, std::string_view comboText);
    /// A decimal count with no entry becomes 2.
    [[nodiscard]] DecimalPlacesChoices GetDecimalPlacesChoices(uint16_t* decimals, bool flagA, bool flagB) const;

private:
    [[nodiscard]] int ParseSigned(const std::string& text, size_t start, int32_t* value) const;
    [[nodiscard]] int ParseUnsigned(const std::string& text, size_t start, int32_t* value) const;
    [[nodiscard]] int ParseBcd(const std::string& text, size_t start, int32_t* value) const;
    [[nodiscard]] int ParseHex(const std::string& text, size_t start, int32_t* value) const;
    [[nodiscard]] int ParseOctal(const std::string& text, size_t start, int32_t* value) const;
    [[nodiscard]] int ParseFloat(const std::string& text, size_t start, int32_t* value) const;
    [[nodiscard]] int32_t LimitValue(bool maximum) const;

    uint32_t m_byteSize = 2;
    uint32_t m_dataType = 0;
    uint32_t m_numberKind = NUMBER_SIGNED;
    uint32_t m_displayFormat = DISPLAY_UNSIGNED_DECIMAL;
};
