#pragma once
// The PLC utility library: PLC values and texts by display type, packed BCD,
// the PLC conversion rule, serial-setting enumerations and the lists their
// combo boxes show, address error texts, temporary file names, the program
// path and help.

#include <cstdint>
#include <string>
#include <vector>

/// How the conversions read and write texts; every value not listed is
/// unsigned decimal.
enum DATA_TYPE : int {
    DATA_TYPE_SIGNED_DECIMAL = 0,
    DATA_TYPE_UNSIGNED_DECIMAL = 1,
    DATA_TYPE_BCD = 2,
    DATA_TYPE_HEXADECIMAL = 3,
    DATA_TYPE_OCTAL = 4,
};

enum STOP_ENUM : int { STOP_ONE = 0, STOP_TWO = 1 };
enum DATA_ENUM : int { DATA_SEVEN = 0, DATA_EIGHT = 1 };
enum PLCCHECKSUM_TYPE : int { CHECKSUM_BCC = 0, CHECKSUM_CRC = 1 };
enum CONTROL_RTS : int { CONTROL_RTS_NO = 0, CONTROL_RTS_YES = 1 };
enum REQUIRE_CTS : int { REQUIRE_CTS_NO = 0, REQUIRE_CTS_YES = 1 };
enum PARITY_ENUM : int { PARITY_NONE = 0, PARITY_ODD = 1, PARITY_EVEN = 2 };
enum RS232_422_485 : int { RS_232 = 0, RS_422 = 1, RS_485 = 2 };
enum BAUD_ENUM : int { BAUD_1200 = 0, BAUD_2400 = 1, BAUD_4800 = 2, BAUD_9600 = 3, BAUD_19200 = 4, BAUD_38400 = 5 };

/// Result codes of the text conversions.
enum STRIVEL_CONVERSION_CODE : int {
    CONVERSION_OK = 0,
    CONVERSION_EMPTY = 1,
    CONVERSION_BAD_SIGNED = 2,
    CONVERSION_OUT_OF_RANGE = 3,
    CONVERSION_BAD_BCD = 4,
    CONVERSION_BAD_HEX = 5,
    CONVERSION_BAD_OCTAL = 6,
    CONVERSION_BAD_UNSIGNED = 7,
    CONVERSION_EMPTY_16 = 8,
};

/// One entry of a serial-setting list: the text a combo box shows and the
/// enumeration value it stands for.
struct StrivelListEntry {
    const char* text;
    int value;
};

/// What the baud-rate combo box shows; selection -1 when nothing could be selected.
struct BaudrateComboContent {
    std::vector<std::string> entries;
    int selection = -1;
};

class CStrivel {
public:
    CStrivel() = default;
    virtual ~CStrivel() = default;

    // Program and help.
    /// A new, empty file in the run's private temporary folder whose name
    /// starts with the text ("tmp" when empty); empty when there is no folder.
    [[nodiscard]] std::string GetTemporaryFileName(std::string extension) const;
    /// The running program's folder (without the trailing separator) and file name.
    void GetEXEPathAndFileName(std::string& folder, std::string& fileName) const;
    [[nodiscard]] bool IsPLCConvertible(uint8_t sourceMaker, uint8_t sourceModel, uint8_t targetMaker,
                                        uint8_t targetModel) const;
    /// Opens the help file at its start; false when no help window opened.
    bool DisplayHelp(void* window) const;
    /// Opens the help at a context id; when that fails says so and opens the
    /// help file at its start.
    bool DisplayContextSensitiveHelp(void* window, uint32_t contextId) const;

    // Texts and values.
    bool StringtoLongValue(const std::string& text, int32_t& value, DATA_TYPE type, int& code) const;
    bool StringtoValue(const std::string& text, int32_t& value, DATA_TYPE type, int& code) const;
    [[nodiscard]] std::string ValuetoString(uint16_t value, DATA_TYPE type) const;
    [[nodiscard]] std::string LongValuetoString(int32_t value, DATA_TYPE type) const;
    /// Adds each 4-bit group times its power of ten (a group above 9 counts with its own value).
    [[nodiscard]] static uint32_t BCDToBinary(uint32_t value);
    /// The last eight decimal digits of the value as 4-bit groups, the last digit lowest.
    [[nodiscard]] static uint32_t BinaryToBCD(uint32_t value);

    // Serial-setting enumerations and their byte codes.
    [[nodiscard]] static uint8_t ConvertStopEnumtoUnsignedChar(STOP_ENUM value);
    [[nodiscard]] static uint8_t ConvertDataEnumtoUnsignedChar(DATA_ENUM value);
    [[nodiscard]] static uint8_t ConvertChecksumEnumtoUnsignedChar(PLCCHECKSUM_TYPE value);
    [[nodiscard]] static uint8_t ConvertControlRTSEnumtoUnsignedChar(CONTROL_RTS value);
    [[nodiscard]] static uint8_t ConvertRequireCTSEnumtoUnsignedChar(REQUIRE_CTS value);
    [[nodiscard]] static uint8_t ConvertParityEnumtoUnsignedChar(PARITY_ENUM value);
    [[nodiscard]] static uint8_t ConvertRS232EnumtoUnsignedChar(RS232_422_485 value);
    [[nodiscard]] static uint8_t ConvertBaudrateEnumtoUnsignedChar(BAUD_ENUM value);
    [[nodiscard]] static STOP_ENUM ConvertUnsignedChartoStopEnum(uint8_t value);
    [[nodiscard]] static DATA_ENUM ConvertUnsignedChartoDataEnum(uint8_t value);
    [[nodiscard]] static PLCCHECKSUM_TYPE ConvertUnsignedChartoChecksumEnum(uint8_t value);
    [[nodiscard]] static CONTROL_RTS ConvertUnsignedChartoControlRTSEnum(uint8_t value);
    [[nodiscard]] static REQUIRE_CTS ConvertUnsignedChartoRequireCTSEnum(uint8_t value);
    [[nodiscard]] static PARITY_ENUM ConvertUnsignedChartoParityEnum(uint8_t value);
    [[nodiscard]] static RS232_422_485 ConvertUnsignedChartoRS232Enum(uint8_t value);
    [[nodiscard]] static BAUD_ENUM ConvertUnsignedChartoBaudEnum(uint8_t value);

    // The lists the serial-setting combo boxes show, in their order.
    [[nodiscard]] static const std::vector<StrivelListEntry>& GetParityList();
    [[nodiscard]] static const std::vector<StrivelListEntry>& GetStopbitsList();
    [[nodiscard]] static const std::vector<StrivelListEntry>& GetDatabitsList();
    [[nodiscard]] static const std::vector<StrivelListEntry>& GetChecksumTypeList();
    [[nodiscard]] static const std::vector<StrivelListEntry>& GetRS232422485List();
    /// The baud-rate table, index = BAUD_ENUM value.
    [[nodiscard]] static const std::vector<StrivelListEntry>& GetBaudrateTable();
    /// The baud rates the combo shows ("1200" and "38400" only for application
    /// types 0 and 1) and the entry to select: the rate's text, else position 2;
    /// when neither exists says "Unable to Select Baud Rate".
    [[nodiscard]] BaudrateComboContent GetBaudrateComboContent(BAUD_ENUM rate) const;
    /// The rate of a combo text (the selected one, else the first entry);
    /// BAUD_19200 for a text not in the table.
    [[nodiscard]] static BAUD_ENUM GetBaudrateFromComboText(const std::string& text);

    // Messages.
    /// Shows an address error text of a driver library's code, exclamation icon.
    void DisplayDLLErrorStrings(int code) const;
    [[nodiscard]] static std::string GetDLLErrorString(int code);
    /// The program's message box when messages are enabled, else 1 without showing.
    int QvAfxMessageBox(const std::string& text, uint32_t type, uint32_t helpId) const;
    int QvAfxMessageBox(uint32_t stringId, uint32_t type, uint32_t helpId) const;
    void SetMessagesEnabled(bool enabled) { m_messagesEnabled = enabled ? 1 : 0; }
    [[nodiscard]] bool GetMessagesEnabled() const { return m_messagesEnabled != 0; }

    void SetAppType(int32_t appType) { m_appType = appType; }
    [[nodiscard]] int32_t GetAppType() const { return m_appType; }

    /// The help file beside the program: folder, '/', the program file name up
    /// to its first '.', ".chm".
    [[nodiscard]] std::string GetHelpFileName() const;

private:
    bool DisplayHelp(void* window, uint32_t command, uint32_t data) const;

    int32_t m_appType = 0;
    int32_t m_messagesEnabled = 1;
};
