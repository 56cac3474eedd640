#pragma once
// What the reading dialogs take from a device and write to text files: the
// PLC's event log, the panel's alarm history and alarm counts, and a block
// of registers. No window here; the dialogs and the Event Log pane share it.

#include <array>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "platform/base/UserDialogs.h"

class CCommInterface;

// ---- event log -----------------------------------------------------------------------

/// One event of the PLC's log: number, time, date, description.
using PlcEventRow = std::array<std::string, 4>;
/// Events of a log reply: while at least 8 bytes remain, hour, minute,
/// second, three date bytes, then the text up to a zero byte (or the end of
/// the reply). Numbers count from "1".
[[nodiscard]] std::vector<PlcEventRow> ParseEventLog(const std::vector<uint8_t>& reply);

/// The save dialog of an event log file: "PLC_EventLog", ".log", overwrite prompt.
[[nodiscard]] plat::FileDialogRequest EventLogFileRequest();

/// Appends text to the file (created when missing), the heading first only
/// when the file is empty. The file is replaced atomically, so a failed
/// write keeps what it held. False when it cannot be read or written.
bool AppendTextFile(const std::string& path, const std::string& heading, const std::string& text);

// ---- alarm history and alarm counts ----------------------------------------------------

inline constexpr size_t kAlarmHistoryRecordSize = 20;
inline constexpr size_t kAlarmCountRecordSize = 4;
/// The reply buffer of both reads.
inline constexpr size_t kAlarmReplyCapacity = 1280;

/// One 20-byte history record (numbers low byte first).
struct AlarmHistoryRecord {
    uint16_t number = 0;  ///< the alarm database number (shown minus 1000)
    uint8_t stateKind = 0;  ///< 0 discrete, 1 high, 2 low
    uint8_t cleared = 0;
    std::array<uint8_t, 6> setTime{};    ///< year (two digits), month, day, hour, minute, second
    std::array<uint8_t, 6> clearTime{};  ///< valid only when cleared
    std::array<uint8_t, 4> value{};      ///< raw bytes of the alarm tag's data type
};
/// One 4-byte count record.
struct AlarmCountRecord {
    uint16_t number = 0;
    uint16_t count = 0;
};
/// The first count records of the reply; never more than the reply holds.
[[nodiscard]] std::vector<AlarmHistoryRecord> ParseAlarmHistory(std::span<const uint8_t> reply, uint32_t count);
[[nodiscard]] std::vector<AlarmCountRecord> ParseAlarmCounts(std::span<const uint8_t> reply, uint32_t count);
/// A record's set or clear time: "%2d:%02d:%02d %02d-%02d-%02d" (hour, minute,
/// second, day, month, year as stored).
[[nodiscard]] std::string FormatAlarmTime(const std::array<uint8_t, 6>& time);
/// The moment of reading in the same form with the four-digit year.
[[nodiscard]] std::string FormatAlarmReadTime(const std::tm& now);
/// "DISCRETE", "HIGH", "LOW"; empty for another kind.
[[nodiscard]] std::string AlarmStateKindText(uint8_t kind);

// ---- register block ---------------------------------------------------------------------

inline constexpr uint32_t kRegistersPerBlockRequest = 70;

/// Reads words first to last (zero-based indexes) of the memory type in
/// requests of at most 70 registers into words. False on the first failed
/// request (the command layer has shown its message).
bool ReadRegisterWords(CCommInterface& comm, uint8_t typeCode, uint32_t first, uint32_t last,
                       std::vector<uint16_t>& words);
/// "Ombrel_BlockRead_MMDDYY_HHMMSS.txt" of the moment of reading.
[[nodiscard]] std::string RegisterBlockFileName(const std::tm& time);
/// The heading written into an empty file: "Register Values R1-R100
/// collected on MM/DD/YY at HH:MM:SS\n\n".
[[nodiscard]] std::string RegisterBlockHeading(const std::string& typeName, uint32_t first, uint32_t last,
                                               const std::tm& time);
/// One "R1,65535\n" line per word, the first named by first + 1.
[[nodiscard]] std::string RegisterBlockLines(const std::string& typeName, uint32_t first,
                                             std::span<const uint16_t> words);
