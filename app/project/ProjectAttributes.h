#pragma once
// The settings of a whole operator-panel project and their record at the
// head of the project's main file; the screens follow the record directly.
//
// Record (every 16-bit number and password low byte first, texts Windows-1252
// with a 0 terminator):
//   0  length (2)   2 version (1)   3 flag byte   4 default language
//   5  language-select tag (2)   7 current-language tag (2)
//   9  the nine language names
//      fixed block of 107 bytes (screen, system tags, clock, alarms, saver,
//      beeper, printer, bar-code tag, 8 passwords (4), 8 password tags)
//      the eight user-group names
//      tail by version: 1 mask; 2 panel-to-PLC switch tag; 3 large keypad;
//      4 conversion byte, program version, application type, PLC 2 tags,
//        6 port roles, 9 language system codes;
//      5 preview area (4 x 2), time stamp, date format, time format, text
//        on new line, reserved 0, checksum slot (2, written 0)
// Records below version 4 come from older editors: a length of 0 means 590,
// and the conversion byte, program version and application type stand at the
// fixed offsets 585, 586 and 587.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tags/LsbMsb.h"

namespace plat {
class ByteStream;
}
class CTagDialogUtilities;

class CProjectAttributes {
public:
    static constexpr uint8_t kCurrentVersion = 5;
    /// The length an old record with a length field of 0 has.
    static constexpr uint16_t kOldRecordLength = 590;
    /// Bytes an old record must hold to reach its fixed offsets 585 to 587.
    static constexpr uint16_t kOldRecordMinimum = 588;
    static constexpr size_t kLanguageCount = 9;
    static constexpr size_t kGroupCount = 8;
    static constexpr size_t kClockTagCount = 7;
    static constexpr size_t kPortRoleCount = 6;
    /// Name limits of the editing dialogs.
    static constexpr size_t kLanguageNameChars = 15;
    static constexpr size_t kGroupNameChars = 20;

    /// Why the last Read returned false.
    enum class ReadError { None, EmptyFile, Damaged };

    CProjectAttributes();
    virtual ~CProjectAttributes();
    CProjectAttributes(const CProjectAttributes&) = default;
    CProjectAttributes& operator=(const CProjectAttributes&) = default;

    /// Every field to its default; the application type and program version
    /// from the loader library.
    void ResetToDefaults();
    /// The language names "Language 1" to "Language 9" and the user groups
    /// of strings 2960 to 2967.
    void SetDefaultNames();

    /// Writes the record at offset 0 in the current version (the object's
    /// version, conversion byte and program version are set as written).
    /// False when the stream refuses or the names make the record longer
    /// than its 16-bit length field can say; then nothing is written.
    bool Write(plat::ByteStream& file);
    /// Reads the record from offset 0 and leaves the position after it.
    /// False for an empty file (nothing shown) and for a damaged record: a
    /// length past the end of the file, fields past the record's length, an
    /// old record too short for its fixed offsets. A damaged record is
    /// reported to the user and leaves every field as it was.
    bool Read(plat::ByteStream& file);
    [[nodiscard]] ReadError LastReadError() const { return m_lastReadError; }

    /// The record as Write stores it, from the fields as they are.
    [[nodiscard]] std::vector<uint8_t> BuildRecord() const;

    /// True when the loader library's program version is newer (signed)
    /// than the one stored in the record.
    [[nodiscard]] bool IsFromOlderProgramVersion() const;
    void ClearConversionByte() { m_nConversionByte = 0; }

    /// Replaces the 590-byte head of an old main file by the current record,
    /// keeping the screens after it. False (reported) when the old file
    /// cannot be read; the old file is only replaced once the new one is whole.
    bool ConvertOldProjectFile(const std::string& path);
    /// The same for a head of any length: writes the current record and the
    /// bytes of the file from oldRecordLength on, then replaces the file.
    bool ReplaceRecordInFile(const std::string& path, uint32_t oldRecordLength);

    /// Counts the uses of every tag the attributes refer to, each with its
    /// operand kind; IDs that come back changed replace the stored ones.
    void AddTagReferences(CTagDialogUtilities& tagAccess);
    void AddTagReferences();

    /// The bytes from which the screens start: the record length in the
    /// first two bytes (0 meaning 590). False when the file is shorter than
    /// that or than two bytes.
    [[nodiscard]] static bool GetScreenDataOffset(plat::ByteStream& file, uint32_t& offset);
    /// The record as it goes to the panel (device message code 7): the
    /// record's bytes from the head of the main file with the last two
    /// replaced by the CRC-16 (0x1021, seed 0) of all before them, low byte
    /// first. False when the file holds no whole record.
    [[nodiscard]] static bool ReadDeviceRecord(plat::ByteStream& file, std::vector<uint8_t>& record);

    /// Where the writer takes the alarm preview area from: the alarm preview
    /// object registers a function that gives its rectangle in panel
    /// coordinates (false or all zero keeps the stored one).
    using PreviewAreaProvider = std::function<bool(std::array<int32_t, 4>&)>;
    static void SetAlarmPreviewAreaProvider(PreviewAreaProvider provider);

    // ---- fields, in the order of the data model --------------------------
    uint16_t m_nRecordLength = 0;
    uint8_t m_nVersion = kCurrentVersion;
    uint8_t m_bFlagByte = 0;
    uint8_t m_nDefaultLanguage = 1;
    CLsbMsb m_languageSelectTag{CLsbMsb::LowByteFirst};
    CLsbMsb m_currentLanguageTag{CLsbMsb::LowByteFirst};
    std::array<std::string, kLanguageCount> m_strLanguageNames;
    CLsbMsb m_powerUpScreen{CLsbMsb::LowByteFirst};
    CLsbMsb m_switchScreenTag{CLsbMsb::LowByteFirst};
    CLsbMsb m_currentScreenTag{CLsbMsb::LowByteFirst};
    CLsbMsb m_lowBatteryTag{CLsbMsb::LowByteFirst};
    CLsbMsb m_screenBufferOverflowTag{CLsbMsb::LowByteFirst};
    CLsbMsb m_plc1ErrorFlagTag{CLsbMsb::LowByteFirst};
    CLsbMsb m_plc1ErrorCodeTag{CLsbMsb::LowByteFirst};
    CLsbMsb m_panelSwitchScreenTag{CLsbMsb::LowByteFirst};
    CLsbMsb m_popupKeypadTag{CLsbMsb::LowByteFirst};
    CLsbMsb m_watchdogTag{CLsbMsb::LowByteFirst};
    /// Year, month, day, hour, minute, seconds, AM/PM.
    std::array<CLsbMsb, kClockTagCount> m_clockTags;
    uint8_t m_nClockSource = 0;
    CLsbMsb m_incrementClockTag{CLsbMsb::LowByteFirst};
    CLsbMsb m_decrementClockTag{CLsbMsb::LowByteFirst};
    uint8_t m_nAlarmDisplayTime = 5;
    uint8_t m_nAlarmListSize = 99;
    CLsbMsb m_clearAlarmHistoryTag{CLsbMsb::LowByteFirst};
    CLsbMsb m_clearAlarmCountTag{CLsbMsb::LowByteFirst};
    CLsbMsb m_displaySaverTime{CLsbMsb::LowByteFirst};
    CLsbMsb m_triggerScreenSaverTag{CLsbMsb::LowByteFirst};
    uint8_t m_bBeeperEnabled = 1;
    CLsbMsb m_beeperTag{CLsbMsb::LowByteFirst};
    uint8_t m_nPrinterBaudRate = 3;
    uint8_t m_nPrinterParity = 0;
    uint8_t m_nPrinterDataBits = 1;
    uint8_t m_nPrinterStopBits = 0;
    uint8_t m_bPrinterRequiresCts = 1;
    uint8_t m_bPrinterControlsRts = 1;
    uint8_t m_bPrinterRs485 = 0;
    CLsbMsb m_barCodeTag{CLsbMsb::LowByteFirst};
    /// The panel checks these; they are never logged or shown.
    std::array<CLsbMsbFourBytes, kGroupCount> m_passwords;
    std::array<CLsbMsb, kGroupCount> m_passwordTags;
    std::array<std::string, kGroupCount> m_strGroupNames;
    uint8_t m_bLargeKeypadOnPlc = 0;
    uint8_t m_nAppType = 0;
    int8_t m_nProgramVersion = 0;
    uint32_t m_nConversionByte = 0;
    uint8_t m_nAlarmProtectionMask = 0;
    CLsbMsb m_plc2ErrorFlagTag{CLsbMsb::LowByteFirst};
    CLsbMsb m_plc2ErrorCodeTag{CLsbMsb::LowByteFirst};
    /// Computer interface, PLC 1, PLC 2, printer, slave, bar-code reader:
    /// 0 "NOT USED", 1 "COM1 port", 2 "PLC port", 3 "COM2 port", 4 "COM3 port".
    std::array<uint8_t, kPortRoleCount> m_portRoles{};
    std::array<uint8_t, kLanguageCount> m_languageSystemCodes{};
    /// Left, top, right, bottom in panel coordinates; all 0 = the preview's default.
    std::array<int32_t, 4> m_alarmPreviewArea{};
    uint8_t m_bAlarmTextOnNewLine = 0;
    uint8_t m_bAlarmTimeStamp = 0;
    int32_t m_nAlarmTimeFormat = 0;
    int32_t m_nAlarmDateFormat = 0;
    uint8_t m_bLoaded = 0;

private:
    bool ParseRecord(std::span<const uint8_t> record);

    ReadError m_lastReadError = ReadError::None;
};

class CCommInterface;
/// The device message code of the project attributes.
inline constexpr uint8_t kProjectAttributesMessageCode = 7;
/// Sends the attributes record of the project's main file to the panel
/// (its device form). False, after message 2137, when the file holds no
/// whole record or the exchange fails.
bool SendProjectAttributes(CCommInterface& comm, const std::string& projectPath);
