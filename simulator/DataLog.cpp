/*
 * Runs the simulated PLC's data-log instruction: on each powered scan it finds or claims a trigger
 * record for the instruction, decides from the trigger mode whether to log, writes a CSV header
 * line once per record and then a data line, and appends them to a .csv file in a log folder under
 * the documents folder. RunDataLog drives the flow. CheckTrigger and AccumulateInterval keep the
 * previous trigger value and the elapsed-time accumulator in m_records across scans.
 * DataLogColumnText formats each column from memory, and AppendCsvLine checks the name again
 * before opening and writing the file. All instruction fields are read at fixed byte offsets of
 * x.e.
 */
#include "simulator/DataLog.h"

#include "plclib/LogFileName.h"
#include "platform/base/Paths.h"
#include "simulator/Instructions.h"
#include "simulator/PlcErrors.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {

namespace {

// Bits of the flags word at offset 2; bits 4-7 of the same word hold the trigger mode.
enum DataLogFlag : uint16_t {
    LogDate = 0x0001,
    LogTime = 0x0002,
    MonthSuffix = 0x0100,
    DaySuffix = 0x0200,
    HourSuffix = 0x0400,
};
// Any mode value above 4 never logs, but CheckTrigger still updates the previous value.
enum TriggerMode : unsigned { Rising = 0, Falling = 1, BothEdges = 2, IntervalWhileOn = 3, IntervalWhileOff = 4 };
// The format byte sits at column offset 4; a value above Text makes DataLogColumnText return
// nothing and ends the line there.
enum ColumnFormat : uint8_t { Point = 0, Unsigned16 = 1, Unsigned32 = 2, Signed16 = 3, Signed32 = 4, Real = 5, Text = 6 };

// Each column is 10 bytes: operand type at 0, index at 2, format at 4, option at 7, tag id at 8.
constexpr size_t kDataLogColumnBytes = 10;
constexpr size_t kDataLogNameChars = 126;
constexpr std::array<const char*, 12> kDataLogMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

/// An operand by its 16-bit type: bit 15 set addresses one bit (type = low byte, bit = bits 8-12).
PointRef DataLogOperand(uint16_t type, uint16_t index)
{
    // For example, type 0x8305 gives a bit reference to bit 3 of type 5, because (0x8305 >> 8) &
    // 0x1F is 3.
    if (type & 0x8000)
        return {true, static_cast<unsigned>((type >> 8) & 0x1F), type & 0xFF, index};
    return {false, 0, type, index};
}

/// "%s" of a field: the separator, then the text; false when it no longer fits the line.
bool DataLogAppendField(std::string& line, size_t& used, bool& first, const std::string& text)
{
    const std::string field = (first ? "" : ",") + text;
    // The size includes the comma, so a line stops at a whole field and never holds part of one.
    if (used + field.size() > kDataLogLineBytes)
        return false;
    line += field;
    used += field.size();
    first = false;
    return true;
}

// Doubles each quote for CSV, so a"b becomes a""b.
std::string DataLogQuoted(std::string_view text)
{
    std::string q;
    for (const char c : text) {
        q += c;
        if (c == '"')
            q += '"';
    }
    return q;
}

std::string DataLogPrintf(const char* format, auto... values)
{
    char buffer[160];
    const int n = std::snprintf(buffer, sizeof buffer, format, values...);
    // snprintf returns the length it wanted, so longer output is cut to the buffer's 159
    // characters, and an error gives an empty string.
    return n > 0 ? std::string(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1)) : std::string();
}

/// A column's text by its format; nothing for a format above 6.
std::optional<std::string> DataLogColumnText(const InstructionContext& x, size_t at)
{
    const PointRef p = DataLogOperand(x.e.Be16(at), x.e.Be16(at + 2));
    // For integers, an option of 1 prints octal and 2 prints hex, and any other value prints
    // decimal; for text it is a signed width.
    const uint8_t option = x.e.U8(at + 7);
    const auto integer = [&](uint32_t v, bool isSigned) {
        if (option == 1)
            return DataLogPrintf("0%o", v);
        if (option == 2)
            return DataLogPrintf("0x%x", v);
        return isSigned ? DataLogPrintf("%d", static_cast<int32_t>(v)) : DataLogPrintf("%u", v);
    };
    const auto type = static_cast<uint16_t>(p.type);
    switch (x.e.U8(at + 4)) {
    case Point: return DataLogPrintf("%u", unsigned{ReadPoint(x.memory, p)});
    case Unsigned16: return integer(ReadWord(x.memory, p.type, p.index), false);
    case Signed16:
        // Sign-extends before widening, so the word 0xFFFF prints as -1.
        return integer(static_cast<uint32_t>(static_cast<int16_t>(ReadWord(x.memory, p.type, p.index))), true);
    case Unsigned32: return integer(ReadNumber(x.memory, type, p.index, dtype::U32), false);
    case Signed32: return integer(ReadNumber(x.memory, type, p.index, dtype::S32), true);
    case Real:
        // The 32 bits are reinterpreted as a float and printed with five decimals.
        return DataLogPrintf("%.*f", 5, static_cast<double>(std::bit_cast<float>(ReadNumber(x.memory, type, p.index, dtype::Float))));
    case Text: {
        const auto words = x.memory.Array(p.type);
        const std::string text = DataLogQuoted(
            UnpackTextFromWords(p.index < words.size() ? words.subspan(p.index) : std::span<const uint16_t>{}, SIZE_MAX));
        // A width of 0 or more left-justifies with padding to at least that width; a negative
        // width right-justifies and cuts the text to exactly that many characters. For example,
        // option 0xFB is width -5, so "abcdefg" becomes "abcde".
        const auto width = static_cast<int8_t>(option);
        if (width >= 0)
            return "\"" + DataLogPrintf("%-*s", int{width}, text.c_str()) + "\"";
        return "\"" + DataLogPrintf("%*.*s", -int{width}, -int{width}, text.c_str()) + "\"";
    }
    default: return std::nullopt;
    }
}

}  // namespace

bool DataLog::IsValidFileName(std::string_view name)
{
    return CheckLogFileName(name).IsValid();
}

bool DataLog::AccumulateInterval(DataLogTriggerRecord& record, const InstructionContext& x)
{
    // The unit is at byte 4. The interval is the literal word at offset 8 when byte 7 is 0xFF;
    // otherwise byte 7 is a memory type and the word is its index.
    const uint8_t unit = x.e.U8(4);
    uint32_t interval = x.e.U8(7) == 0xFF ? x.e.Be16(8) : ReadWord(x.memory, x.e.U8(7), x.e.Be16(8));
    uint32_t added = 0;
    if (unit <= TimeBaseSeconds) {
        added = AddedTime(x, unit);
    } else {
        // Minutes and hours count seconds.
        added = AddedTime(x, TimeBaseSeconds);
        // Unit 4 is minutes and any higher unit is hours. For example, an interval of 2 at unit 4
        // becomes 120 seconds.
        interval *= unit == 4 ? 60u : 3600u;
    }
    record.accumulator += added;
    if (record.accumulator < interval)
        return false;
    // The reset drops any time beyond the interval, so the next period counts from zero.
    record.accumulator = 0;
    return true;
}

bool DataLog::CheckTrigger(DataLogTriggerRecord& record, const InstructionContext& x)
{
    // The trigger operand is at offsets 10 and 12.
    const uint16_t c = ReadPoint(x.memory, DataLogOperand(x.e.Be16(10), x.e.Be16(12)));
    const uint16_t p = record.previous;
    bool log = false;
    switch ((x.e.Be16(2) >> 4) & 0x0F) {
    case Rising: log = c != 0 && p == 0; break;
    case Falling: log = c == 0 && p != 0; break;
    case BothEdges: log = c != p; break;
    case IntervalWhileOn:
    case IntervalWhileOff: {
        // Time accumulates only while the trigger is in the chosen state; leaving that state
        // clears the accumulator, so the count restarts.
        const bool runs = ((x.e.Be16(2) >> 4) & 0x0F) == IntervalWhileOn ? c != 0 : c == 0;
        if (runs)
            log = AccumulateInterval(record, x);
        else
            record.accumulator = 0;
        break;
    }
    default: break;
    }
    // The value is stored on every call, so edges are always measured against the previous scan.
    record.previous = c;
    return log;
}

uint32_t DataLog::RunDataLog(InstructionContext& x)
{
    // Without power flow nothing is claimed, checked or written.
    if (x.PowerFlow == 0)
        return x.PowerFlow;
    // The status word's operand is at offsets 14 and 16; setStatus sets or clears single bits in
    // it.
    const PointRef status = DataLogOperand(x.e.Be16(14), x.e.Be16(16));
    const auto setStatus = [&](uint16_t bit, bool on) {
        const uint16_t word = ReadWord(x.memory, status.type, status.index);
        WriteWord(x.memory, status.type, status.index, static_cast<uint16_t>(on ? word | bit : word & ~bit));
    };

    DataLogTriggerRecord* record = nullptr;
    // The search does not break, so if several records share an identity the last one is used.
    for (auto& r : m_records)
        if (r.identity == x.identity)
            record = &r;
    if (record == nullptr) {
        // A record whose identity is 0 counts as free.
        for (auto& r : m_records)
            if (r.identity == 0) {
                record = &r;
                break;
            }
        // With no free record, StatusNoRecord is set and nothing is logged, while power still
        // passes on.
        if (record == nullptr) {
            setStatus(datalog::StatusNoRecord, true);
            return x.PowerFlow;
        }
        *record = {x.identity, 1, ReadPoint(x.memory, DataLogOperand(x.e.Be16(10), x.e.Be16(12))), 0};
    }
    if (!CheckTrigger(*record, x))
        return x.PowerFlow;

    const uint16_t flags = x.e.Be16(2);
    std::string name;
    size_t columns = 26;
    // Inline name: byte 22 is zero and bit 7 of byte 23 is set. The length is in the low 7 bits
    // and the characters start at byte 24, ending early at a NUL; the columns follow the name, so
    // a length of 5 puts them at 29. Otherwise the name comes from the memory type at 22 and index
    // 24, up to 126 characters, and the columns start at 26.
    if (x.e.U8(22) == 0 && (x.e.U8(23) & 0x80) != 0) {
        const size_t length = x.e.U8(23) & 0x7F;
        for (size_t k = 0; k < length && x.e.U8(24 + k) != 0; ++k)
            name += static_cast<char>(x.e.U8(24 + k));
        columns = 24 + length;
    } else {
        const auto words = x.memory.Array(x.e.Be16(22));
        const uint16_t index = x.e.Be16(24);
        name = UnpackTextFromWords(index < words.size() ? words.subspan(index) : std::span<const uint16_t>{},
                                   kDataLogNameChars);
    }
    // The suffixes are letters and digits: the checked base name stays one safe file name.
    if (!IsValidFileName(name)) {
        // A bad name skips this log entry; a valid name clears the bit again.
        setStatus(datalog::StatusBadName, true);
        return x.PowerFlow;
    }
    setStatus(datalog::StatusBadName, false);
    const auto sr = x.memory.Array(mem::SR);
    const uint16_t month = sr[sys::SR_Month];
    // A month outside 1-12 adds no suffix.
    if (flags & MonthSuffix)
        name += month >= 1 && month <= 12 ? kDataLogMonths[month - 1u] : "";
    if (flags & DaySuffix)
        name += DataLogPrintf("%02d", int{sr[sys::SR_Day]});
    if (flags & HourSuffix)
        name += DataLogPrintf("%02d", int{sr[sys::SR_Hours]});

    const unsigned count = x.e.U8(5);
    // headerPending is cleared even when the append fails, so the header is not attempted again
    // for this record.
    if (record->headerPending != 0) {
        std::string header;
        size_t used = 0;
        bool first = true;
        bool fits = true;
        if (flags & LogDate)
            fits = DataLogAppendField(header, used, first, "Date");
        if (fits && (flags & LogTime))
            fits = DataLogAppendField(header, used, first, "Time");
        for (unsigned k = 0; fits && k < count; ++k) {
            const size_t at = columns + kDataLogColumnBytes * k;
            const uint16_t tagId = x.e.Be16(at + 8);
            fits = DataLogAppendField(header, used, first, "\"" + DataLogQuoted(x.state.GetTagName(tagId)) + "\"");
        }
        record->headerPending = 0;
        (void)AppendCsvLine(header + "\r\n", name);
    }

    std::string line;
    size_t used = 0;
    bool first = true;
    bool fits = true;
    if (flags & LogDate)
        fits = DataLogAppendField(line, used, first,
                                  DataLogPrintf("%d/%d/%d", int{month}, int{sr[sys::SR_Day]}, 2000 + sr[sys::SR_Year]));
    if (fits && (flags & LogTime))
        fits = DataLogAppendField(line, used, first,
                                  DataLogPrintf("%d:%02d:%02d", int{sr[sys::SR_Hours]}, int{sr[sys::SR_Minutes]},
                                                int{sr[sys::SR_Seconds]}));
    for (unsigned k = 0; fits && k < count; ++k) {
        const auto text = DataLogColumnText(x, columns + kDataLogColumnBytes * k);
        // A column with an unknown format, or one that no longer fits, ends the line.
        fits = text && DataLogAppendField(line, used, first, *text);
    }
    (void)AppendCsvLine(line + "\r\n", name);
    return x.PowerFlow;
}

int DataLog::AppendCsvLine(std::string_view line, std::string_view fileName) const
{
    // A checked base name, then at most the letters and digits of the suffixes.
    const std::string_view base = fileName.substr(0, std::min(fileName.size(), kMaxLogFileNameBytes));
    // Any characters past kMaxLogFileNameBytes are taken as suffixes and must be letters or
    // digits.
    const std::string_view suffixes = fileName.substr(base.size());
    if (!IsValidFileName(base) ||
        !std::all_of(suffixes.begin(), suffixes.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        return datalog::CannotOpen;
    // m_documents, when set, takes the place of the platform documents folder.
    std::string documents = m_documents.empty() ? plat::UserDocumentsFolder() : m_documents;
    if (!documents.empty() && documents.back() != '/')
        documents += '/';
    const std::string folder = documents + kDataLogFolder;
    // The folder is made when missing; neither it nor the file may be a symbolic link.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return datalog::CannotOpen;
    // The file is opened relative to this descriptor with openat, so it lands in the folder that
    // was checked.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return datalog::CannotOpen;
    const std::string file = std::string(fileName) + ".csv";
    const int fd = ::openat(dir, file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    ::close(dir);
    if (fd < 0)
        return datalog::CannotOpen;
    size_t done = 0;
    // Loops over partial writes and stops on an error or a zero-byte write; the result is Appended
    // only if every byte was written.
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return done == line.size() ? datalog::Appended : datalog::CannotOpen;
}

}  // namespace sim
