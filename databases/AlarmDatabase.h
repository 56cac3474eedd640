#pragma once
// The project alarm database: up to 999 alarms, each watching one tag and
// showing a text on the panel while its condition holds. The entries are kept
// ordered by ascending number, numbers unique; shown number N is stored as
// N + 1000, which is also the screen number under which the device knows it.
//
// Device record of one alarm (multi-byte values low byte first; L is the
// byte size of the tag's data type, 1, 2 or 4):
//   0-2 record length | 3-4 number | 5 1 | 6 4 | 7 language count n
//   8.. the n texts, each followed by a 0 byte | tag ID (2) | condition (1)
//   | data type (1) | low limit (L) | high limit (L) | display | log | print
//   | send message | group << 12 | unit (2) | reserved flag | text colour
//   index | background index | character size | horizontal | vertical
//   | check byte (the record's bytes sum to 0 modulo 256)
//
// The alarm database file (".alm", beside the other component files) keeps
// every field as it is in memory:
//   "LALM" | version (2) = 1 | count (2) | count records, each:
//   length (2) of what follows | number (4) | tag ID (4) | state (1)
//   | range option (4) | low limit (4) | high limit (4) | display | log
//   | print | spare | language count (4) | current language (4)
//   | nine texts, each length (2) and its UTF-8 bytes | group (2) | unit (2)
//   | reserved flag | send message | text colour (4) | background (4)
//   | character size (4) | horizontal (4) | vertical (4)

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "tags/ValueTypeUtilities.h"
#include "tags/usage/TagUsage.h"

class CTagDialogUtilities;
struct PanelScreenRecord;

namespace plat {
class ByteStream;
}

inline constexpr uint32_t kFirstAlarmNumber = 1001;
inline constexpr uint32_t kLastAlarmNumber = 1999;
inline constexpr uint32_t kMaxAlarmCount = 999;
inline constexpr int kAlarmLanguageCount = 9;
/// The tag database's usage kind of alarm tags.
inline constexpr int kAlarmOperandKind = 76;
/// The source of the alarm database's tag usages (the command's id).
inline constexpr int32_t TAG_USAGE_SOURCE_ALARM_DATABASE = 32871;

enum ALARM_RANGE_OPTION : int32_t {
    ALARM_IN_RANGE = 0,
    ALARM_OUT_OF_RANGE = 1,
    ALARM_EQUAL = 2,
    ALARM_NOT_EQUAL = 3,
    ALARM_GREATER_THAN = 4,
    ALARM_LESS_THAN = 5,
};

class CAlarmDatabaseList {
public:
    CAlarmDatabaseList();
    CAlarmDatabaseList(const CAlarmDatabaseList& other) = default;
    CAlarmDatabaseList& operator=(const CAlarmDatabaseList& other) = default;
    virtual ~CAlarmDatabaseList() = default;

    void CopyFrom(const CAlarmDatabaseList& other) { *this = other; }
    void Reset();
    /// Every field but the reserved flag; texts compared case-sensitively.
    [[nodiscard]] bool IsSame(const CAlarmDatabaseList& other) const;

    /// "In Range" .. "Less Than"; another value shows "Invalid argument type."
    /// and gives an empty text.
    [[nodiscard]] std::string GetRangeOptionText() const;
    [[nodiscard]] std::string GetStateText() const;
    [[nodiscard]] std::string GetDisplayText() const;
    [[nodiscard]] std::string GetLogText() const;
    [[nodiscard]] std::string GetPrintText() const;
    [[nodiscard]] std::string GetSendToPlcText() const;

    /// The data type of the watched tag in the list the access object holds
    /// (bLocal) or in the project list; a missing tag gives the usage kind's
    /// default type.
    [[nodiscard]] uint8_t GetTagDataType(const CTagDialogUtilities* access = nullptr, bool bLocal = false) const;
    [[nodiscard]] uint32_t GetDeviceRecordSize(const CTagDialogUtilities* access = nullptr, bool bLocal = false) const;
    /// Fills a buffer of at least GetDeviceRecordSize bytes.
    void BuildDeviceRecord(std::span<uint8_t> buffer, const CTagDialogUtilities* access = nullptr,
                           bool bLocal = false) const;
    [[nodiscard]] std::vector<uint8_t> BuildDeviceRecord(const CTagDialogUtilities* access = nullptr,
                                                         bool bLocal = false) const;

    [[nodiscard]] uint32_t ShownNumber() const { return number > 1000 ? number - 1000 : 0; }

    uint32_t number = 0;
    uint32_t tagId = 0;
    uint8_t state = 1;
    int32_t rangeOption = ALARM_OUT_OF_RANGE;
    ValueImage lowLimit{};
    ValueImage highLimit{};
    uint8_t display = 1;
    uint8_t log = 1;
    uint8_t print = 0;
    uint8_t spare = 0;
    int32_t languageCount = 1;
    int32_t currentLanguage = 1;
    std::array<std::string, kAlarmLanguageCount> texts;
    uint16_t group = 0;
    uint16_t unit = 0;
    uint8_t reservedFlag = 1;
    uint8_t sendMessage = 0;
    uint32_t textColour = 0xF0F0F0;
    uint32_t backgroundColour = 0x000000;
    int32_t charSize = 1;
    int32_t horizontalAlignment = 0;
    int32_t verticalAlignment = 1;
};

using CAlarmDatabaseListArray = std::vector<std::unique_ptr<CAlarmDatabaseList>>;

/// The project's alarms, ordered by number.
[[nodiscard]] CAlarmDatabaseListArray& AlarmDatabase();

void CopyAlarmList(const CAlarmDatabaseListArray& source, CAlarmDatabaseListArray& destination);
/// True when the strings differ (case-sensitive).
[[nodiscard]] bool StringsDiffer(const std::string& a, const std::string& b);

/// "6x8" .. "32x64" by index 0..9; empty outside.
[[nodiscard]] std::string AlarmCharSizeName(int32_t index);
/// "Left"/"Center"/"Right" and "Top"/"Center"/"Bottom"; the first for other values.
[[nodiscard]] std::string AlarmHorizontalText(int32_t alignment);
[[nodiscard]] std::string AlarmVerticalText(int32_t alignment);

/// The first free number of an ordered list (1001 upwards; above 1999 when full).
[[nodiscard]] uint32_t FirstFreeAlarmNumber(const CAlarmDatabaseListArray& list);

/// The alarm screens of a list, in its order (number and device record).
[[nodiscard]] std::vector<PanelScreenRecord> BuildAlarmScreens(const CAlarmDatabaseListArray& list,
                                                              const CTagDialogUtilities* access = nullptr,
                                                              bool bLocal = false);

/// Counts one use of every alarm's tag (usage kind 76) in the project list.
void AddAlarmTagReferences();
/// One usage entry per alarm with a tag, for the tag usage index.
void AddAlarmTagUsageEntries(const CAlarmDatabaseListArray& list, CTagUsageList& entries);

// ---- the alarm database file -----------------------------------------------------------
[[nodiscard]] bool WriteAlarmDatabase(plat::ByteStream& file, const CAlarmDatabaseListArray& list);
/// Reads into the list; on a damaged file false with the reason, the alarms
/// read before the damage kept.
[[nodiscard]] bool ReadAlarmDatabase(plat::ByteStream& file, CAlarmDatabaseListArray& list, std::string* error = nullptr);
/// The project's alarm database file.
[[nodiscard]] std::string AlarmDatabaseFilePath(const std::string& projectPath = {});
/// Writes AlarmDatabase(); a damaged file read at open is written back
/// unchanged while the alarms have not changed. False (said) when it cannot be written.
bool WriteAlarmDatabaseFile(const std::string& projectPath = {});
/// Reads AlarmDatabase(); no file is an empty database. False (said) when
/// the file cannot be read or is damaged.
bool ReadAlarmDatabaseFile(const std::string& projectPath = {});
void ForgetDamagedAlarmDatabaseFile();

/// The project's component file part and the alarms' tag usage producer.
void RegisterAlarmDatabase();
