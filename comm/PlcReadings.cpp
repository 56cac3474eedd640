/*
 * Turns raw device replies into rows and records, formats them as text, and appends that text to
 * files. Event log replies are scanned byte by byte into string rows. Alarm history and alarm
 * count replies are cut into fixed-size records, and the count never exceeds what the reply holds.
 * Register blocks are read from a CCommInterface in requests of limited size, then turned into a
 * heading and one line per word that AppendTextFile writes. None of the functions keeps state
 * between calls.
 */
#include "comm/PlcReadings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/AppMessages.h"
#include "comm/CommInterface.h"
#include "platform/base/File.h"

// Each event takes six fixed bytes, then text up to a zero byte. For example, bytes 12, 30, 5 at
// the start of an event become the time "12:30:05". Fewer than 8 bytes left at the end of the
// reply are ignored.
std::vector<PlcEventRow> ParseEventLog(const std::vector<uint8_t>& reply)
{
    std::vector<PlcEventRow> rows;
    size_t p = 0;
    // p never passes reply.size(): it grows by 6 only after at least 8 bytes remain, and the text
    // loop stops at the end. So the unsigned subtraction cannot wrap.
    while (reply.size() - p >= 8) {
        PlcEventRow row;
        // The row number comes from the rows already collected, so the first event is "1".
        row[0] = std::to_string(rows.size() + 1);
        row[1] = FormatString("%.2d:%.2d:%.2d", reply[p], reply[p + 1], reply[p + 2]);
        row[2] = FormatString("%.2d/%.2d/%.2d", reply[p + 3], reply[p + 4], reply[p + 5]);
        p += 6;
        // Text with no zero byte runs to the end of the reply, and that event is still kept.
        while (p < reply.size() && reply[p] != 0)
            row[3] += static_cast<char>(reply[p++]);
        rows.push_back(std::move(row));
        // The zero byte is skipped only when one is present. Otherwise the outer loop ends because
        // no bytes remain.
        if (p < reply.size())
            ++p;  // the zero byte
    }
    return rows;
}

plat::FileDialogRequest EventLogFileRequest()
{
    plat::FileDialogRequest request;
    request.save = true;
    request.initialName = "PLC_EventLog";
    request.defaultExtension = "log";
    request.filter = "Log Files (*.log)|*.log|All Files (*.*)|*.*||";
    request.overwritePrompt = true;
    return request;
}

// A missing file, or one whose existence check fails, is treated as empty, so it gets the heading.
// The old contents plus the new text are written as one complete file.
bool AppendTextFile(const std::string& path, const std::string& heading, const std::string& text)
{
    std::vector<uint8_t> bytes;
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        std::ifstream file(path, std::ios::binary);
        // An existing file that cannot be opened gives false before anything is written, so its
        // contents are not lost.
        if (!file)
            return false;
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (file.bad())
            return false;
    }
    // The heading goes in only when nothing was read, which covers both a new file and an existing
    // empty one.
    if (bytes.empty())
        bytes.insert(bytes.end(), heading.begin(), heading.end());
    bytes.insert(bytes.end(), text.begin(), text.end());
    return plat::AtomicReplace(path, bytes);
}

// ---- alarm history and alarm counts ----------------------------------------------------

namespace {

// Low byte first: bytes {0xE9, 0x03} give 0x03E9 = 1001.
uint16_t ReadingLe16(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Limits the caller's count to the whole records in the reply. With a reply of 1280 bytes and
// records of 20 bytes, at most 64 records come back, even if count is 100. A 45-byte reply gives 2
// records, and the last 5 bytes are ignored.
size_t ReadingRecordCount(std::span<const uint8_t> reply, uint32_t count, size_t size)
{
    return std::min<size_t>(count, reply.size() / size);
}

}  // namespace

std::vector<AlarmHistoryRecord> ParseAlarmHistory(std::span<const uint8_t> reply, uint32_t count)
{
    // Because the vector is sized by ReadingRecordCount, every subspan below lies inside the
    // reply.
    std::vector<AlarmHistoryRecord> records(ReadingRecordCount(reply, count, kAlarmHistoryRecordSize));
    for (size_t i = 0; i < records.size(); ++i) {
        const auto bytes = reply.subspan(i * kAlarmHistoryRecordSize, kAlarmHistoryRecordSize);
        AlarmHistoryRecord& record = records[i];
        // Record layout by offset: 0–1 number, 2 state kind, 3 cleared flag, 4–9 set time, 10–15
        // clear time, 16–19 value bytes.
        record.number = ReadingLe16(bytes, 0);
        record.stateKind = bytes[2];
        record.cleared = bytes[3];
        std::copy_n(bytes.begin() + 4, 6, record.setTime.begin());
        std::copy_n(bytes.begin() + 10, 6, record.clearTime.begin());
        std::copy_n(bytes.begin() + 16, 4, record.value.begin());
    }
    return records;
}

std::vector<AlarmCountRecord> ParseAlarmCounts(std::span<const uint8_t> reply, uint32_t count)
{
    // Each 4-byte record holds two little-endian words: the alarm number at offset 0 and its count
    // at offset 2.
    std::vector<AlarmCountRecord> records(ReadingRecordCount(reply, count, kAlarmCountRecordSize));
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].number = ReadingLe16(reply, i * kAlarmCountRecordSize);
        records[i].count = ReadingLe16(reply, i * kAlarmCountRecordSize + 2);
    }
    return records;
}

// The stored order is year, month, day, hour, minute, second, so indexes 3, 4, 5 are printed first
// and 2, 1, 0 after. The hour is padded with a space, not a zero.
std::string FormatAlarmTime(const std::array<uint8_t, 6>& time)
{
    return FormatString("%2d:%02d:%02d %02d-%02d-%02d", time[3], time[4], time[5], time[2], time[1], time[0]);
}

// std::tm counts months from 0 and years from 1900, so both are corrected here to match the record
// times.
std::string FormatAlarmReadTime(const std::tm& now)
{
    return FormatString("%2d:%02d:%02d %02d-%02d-%02d", now.tm_hour, now.tm_min, now.tm_sec, now.tm_mday,
                        now.tm_mon + 1, now.tm_year + 1900);
}

std::string AlarmStateKindText(uint8_t kind)
{
    switch (kind) {
    case 0: return "DISCRETE";
    case 1: return "HIGH";
    case 2: return "LOW";
    default: return {};
    }
}

// ---- register block ---------------------------------------------------------------------

bool ReadRegisterWords(CCommInterface& comm, uint8_t typeCode, uint32_t first, uint32_t last,
                       std::vector<uint16_t>& words)
{
    words.clear();
    // Each request asks for at most 70 words. For example, first 0 and last 149 give requests of
    // 70, 70 and 10 words.
    for (uint32_t at = first; at <= last;) {
        const uint32_t count = std::min(kRegistersPerBlockRequest, last - at + 1);
        std::vector<uint8_t> reply;
        // On failure, words keeps the blocks read before it, so callers should check the result
        // before using them.
        if (!comm.ReadRegisterRange(typeCode, static_cast<uint16_t>(at), static_cast<uint8_t>(count), reply))
            return false;
        // A reply short of the words asked for would put the later values under the wrong register names.
        if (reply.size() < 4 + 2 * size_t{count})
            return false;
        // The words start after 4 reply bytes and are high byte first: bytes 0x01, 0x2C give 300.
        for (size_t i = 0; i < count; ++i)
            words.push_back(static_cast<uint16_t>((reply[4 + 2 * i] << 8) | reply[4 + 2 * i + 1]));
        at += count;
    }
    return true;
}

std::string RegisterBlockFileName(const std::tm& time)
{
    // (tm_year + 1900) % 2000 gives the two-digit year for years 2000 to 2099.
    return FormatString("Ombrel_BlockRead_%02d%02d%02d_%02d%02d%02d.txt", time.tm_mon + 1, time.tm_mday,
                        (time.tm_year + 1900) % 2000, time.tm_hour, time.tm_min, time.tm_sec);
}

std::string RegisterBlockHeading(const std::string& typeName, uint32_t first, uint32_t last, const std::tm& time)
{
    const std::string date =
        FormatString("%02d/%02d/%02d", time.tm_mon + 1, time.tm_mday, (time.tm_year + 1900) % 2000);
    const std::string clock = FormatString("%02d:%02d:%02d", time.tm_hour, time.tm_min, time.tm_sec);
    // Indexes are zero-based and the text is one-based. With typeName "R", first 0 and last 99,
    // the text reads "R1-R100".
    return "Register Values " + typeName + std::to_string(first + 1) + "-" + typeName + std::to_string(last + 1) +
           " collected on " + date + " at " + clock + "\n\n";
}

std::string RegisterBlockLines(const std::string& typeName, uint32_t first, std::span<const uint16_t> words)
{
    std::string text;
    // Line numbering follows the heading. With first 9 and words {7, 8}, the text is
    // "R10,7\nR11,8\n".
    for (size_t i = 0; i < words.size(); ++i)
        text += typeName + std::to_string(first + 1 + i) + "," + std::to_string(words[i]) + "\n";
    return text;
}
