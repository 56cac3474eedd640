/*
 * Holds the PID monitor and autotune logic that has no window. For a loop, the address table has
 * 13 three-byte entries built from the project's tag addresses: PV, CV, eight base-register
 * offsets and three discrete offsets, in PID_MONITOR_VALUE order. A poll reply read in that order
 * becomes a CLadPIDSample through ProcessPidValues. CLadPIDSampleStore keeps the samples and holds
 * new ones back while the graph is frozen, and AddPidWrite builds write records from the same
 * table. ReadAutoTuneData pulls the autotune packets with message code 61 and decodes the header,
 * which AutoTuneCsvText and the file-number helpers turn into a numbered CSV file.
 */
#include "online/PidMonitor.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <filesystem>

#include "app/AppMessages.h"
#include "comm/CommInterface.h"
#include "plcconfig/LadPID.h"
#include "tags/TagList.h"

CLadPIDGraphSettings& PidGraphSettings()
{
    // A function-local static: one instance is created on first use and shared by all callers for
    // the rest of the run.
    static CLadPIDGraphSettings settings;
    return settings;
}

namespace {

/// The parsed address of a loop's tag; null when the tag or its address is missing.
const uint8_t* PidTagAddress(uint32_t tagId)
{
    const CTagList* tag = GetProjectTagList().FindById(tagId);
    return tag != nullptr ? tag->GetAddressBytes() : nullptr;
}

void PidPutAddress(PidAddressTable& table, const uint8_t* address, uint32_t offset)
{
    // An address is the memory type followed by a 16-bit word offset, high byte first. The offset
    // is added and only the low 16 bits are kept: {t, 0x00, 0xFE} plus 3 gives {t, 0x01, 0x01}.
    const uint32_t word = ((address[1] << 8) | address[2]) + offset;
    table.insert(table.end(), {address[0], static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)});
}

}  // namespace

PidAddressTable BuildPidAddressTable(const CLadPID& loop)
{
    const uint8_t* pv = PidTagAddress(loop.m_nPVTagId);
    const uint8_t* cv = PidTagAddress(loop.m_nCVTagId);
    const uint8_t* base = PidTagAddress(loop.m_nBaseRegisterTagId);
    const uint8_t* discrete = PidTagAddress(loop.m_nBaseDiscreteTagId);
    // If any of the four tags is missing, the table is empty rather than partial, so callers only
    // need to check for emptiness.
    if (pv == nullptr || cv == nullptr || base == nullptr || discrete == nullptr)
        return {};
    PidAddressTable table;
    PidPutAddress(table, pv, 0);
    PidPutAddress(table, cv, 0);
    // These eight base offsets fill entries 2 to 9 (sample rate up to percent step) in this order.
    // The three discrete offsets that follow fill entries 10 to 12.
    for (const uint32_t offset : {0u, 1u, 2u, 3u, 4u, 12u, 13u, 17u})
        PidPutAddress(table, base, offset);
    for (const uint32_t offset : {0u, 4u, 5u})
        PidPutAddress(table, discrete, offset);
    return table;
}

std::vector<uint8_t> PidLimitAddresses(const CLadPID& loop)
{
    const uint8_t* base = PidTagAddress(loop.m_nBaseRegisterTagId);
    if (base == nullptr)
        return {};
    std::vector<uint8_t> addresses;
    // Offsets 6 to 9 give four entries, 12 bytes in all.
    for (uint32_t offset = 6; offset <= 9; ++offset)
        PidPutAddress(addresses, base, offset);
    return addresses;
}

PidSampleTime PidLocalTime()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // localtime_r fills a caller-owned struct instead of a shared static one.
    localtime_r(&seconds, &local);
    // The milliseconds are the count since the epoch modulo 1000, the fraction of the same instant
    // that was converted to local time.
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return {static_cast<uint16_t>(local.tm_hour), static_cast<uint16_t>(local.tm_min),
            static_cast<uint16_t>(local.tm_sec), static_cast<uint16_t>(milliseconds)};
}

CLadPIDSample ProcessPidValues(std::span<const uint8_t> reply, const PidSampleTime& time)
{
    CLadPIDSample sample;
    sample.time = time;
    size_t at = 0;
    for (size_t i = 0; i < kPidMonitorValues; ++i) {
        const size_t size = i < kPidMonitorWords ? 2 : 1;
        // Parsing stops at the first value that does not fully fit, so valueCount counts only
        // complete values. A 21-byte reply gives ten words (20 bytes) plus one discrete, so
        // valueCount is 11.
        if (at + size > reply.size())
            break;
        // Words are read high byte first. For discretes only bit 0 counts, so 0xFF reads as 1.
        sample.values[i] = size == 2 ? static_cast<double>((reply[at] << 8) | reply[at + 1]) : (reply[at] & 1);
        at += size;
        sample.valueCount = i + 1;
    }
    return sample;
}

void AddPidWrite(const PidAddressTable& table, size_t entry, uint16_t value, std::vector<uint8_t>& records)
{
    // An entry past the table's end appends nothing, which also covers an empty table. Entry 3
    // with value 500 appends table bytes 9 to 11, then 0x01, 0xF4.
    if (3 * entry + 3 > table.size())
        return;
    records.insert(records.end(), table.begin() + static_cast<std::ptrdiff_t>(3 * entry),
                   table.begin() + static_cast<std::ptrdiff_t>(3 * entry + 3));
    records.push_back(static_cast<uint8_t>(value >> 8));
    records.push_back(static_cast<uint8_t>(value));
}

bool CLadPIDSampleStore::AddSample(std::optional<CLadPIDSample> sample, bool frozen)
{
    // On unfreezing, the held-back samples are appended before the new one, which keeps time
    // order. A nullopt sample still does this flush.
    if (!frozen && !m_heldBack.empty()) {
        m_samples.insert(m_samples.end(), m_heldBack.begin(), m_heldBack.end());
        m_heldBack.clear();
    }
    if (sample) {
        std::vector<CLadPIDSample>& list = frozen ? m_heldBack : m_samples;
        // Numbers continue from the last held-back sample or, when there is none, from the last
        // stored one. The numbers therefore stay consecutive across a freeze.
        if (!list.empty())
            sample->number = list.back().number + 1;
        else
            sample->number = LastNumber() + 1;
        list.push_back(*sample);
    }
    // The return value is the redraw flag: false while frozen.
    return !frozen;
}

void CLadPIDSampleStore::Clear()
{
    m_samples.clear();
    m_heldBack.clear();
}

size_t PidGraphFirstShown(size_t sampleCount, int32_t ticks, std::optional<size_t> userPosition)
{
    // A page is ticks + 1 samples, with negative ticks counted as 0. With 100 samples and 25 ticks
    // the newest start is 74. A user position of 80 is clamped to 74, while 10 stays 10.
    const size_t page = static_cast<size_t>(std::max(ticks, 0)) + 1;
    const size_t newest = sampleCount > page ? sampleCount - page : 0;
    return userPosition ? std::min(*userPosition, newest) : newest;
}

int PidGraphY(double value, double minimum, double maximum, int top, int bottom)
{
    const double span = maximum - minimum;
    // Maps minimum to bottom and maximum to top, and a zero span maps to bottom. Value 50 on 0 to
    // 100 with top 10 and bottom 210 gives 210 - 50 * 200 / 100 = 110. Values above maximum that
    // would go above 0 are clamped to 0.
    const double y = span != 0 ? bottom - (value - minimum) * (bottom - top) / span : bottom;
    return static_cast<int>(std::max(y, 0.0));
}

std::string PidAutotuneStatusText(uint32_t status)
{
    static constexpr const char* kTexts[] = {
        " 0 - Autotune Idle",
        " 1 - Tuning in progress, collecting data",
        " 2 - Tuning in progress, calculating values",
        " 3 - Tuning Done, Autotune successful",
        " 4 - User canceled tuning",
        " 5 - Control Value could not be incremented",
        " 6 - The tuning algorithm failed to fit the curve",
        " 7 - Division by zero error",
        " 8 - Could not determine dead time",
        " 9 - One or more of P, I, D was out of range",
        " 10 - Tuning low memory error",
        " 11 - PID Controller Action is incorrect",
    };
    // Statuses beyond the table's last entry fall back to "Unknown Status".
    return status < std::size(kTexts) ? kTexts[status] : "Unknown Status";
}

bool PidAutotuneHasData(uint32_t status)
{
    return status == 3 || status == 6 || status == 8 || status == 9 || status == 11;
}

// ---- autotune data ---------------------------------------------------------------------

namespace {

uint32_t AutoTuneBe(std::span<const uint8_t> bytes, size_t at, size_t size)
{
    // Big-endian: each byte shifts the value left by 8. The read is not bounds-checked here, and
    // the header's size check covers every offset DecodeAutoTuneHeader uses, the last ending at
    // byte 122.
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value = (value << 8) | bytes[at + i];
    return static_cast<uint32_t>(value);
}

// In the same order as header.singles, which the CSV pairs by index.
constexpr const char* kAutoTuneSingleKeys[19] = {
    "PercentStep",
    "SecondsPerDivsion",
    "StepStartTime",
    "BaseValue",
    "MinValue",
    "MaxValue",
    "MaxMinDiff",
    "PidValues_P_TYPE__KP_VAL",
    "PidValues_P_TYPE__KI_VAL",
    "PidValues_P_TYPE__KD_VAL",
    "PidValues_PI_TYPE__KP_VAL",
    "PidValues_PI_TYPE__KI_VAL",
    "PidValues_PI_TYPE__KD_VAL",
    "PidValues_PID_TYPE_SERIES__KP_VAL",
    "PidValues_PID_TYPE_SERIES__KI_VAL",
    "PidValues_PID_TYPE_SERIES__KD_VAL",
    "PidValues_PID_TYPE_PARALLEL__KP_VAL",
    "PidValues_PID_TYPE_PARALLEL__KI_VAL",
    "PidValues_PID_TYPE_PARALLEL__KD_VAL",
};
constexpr const char* kAutoTuneDoubleKeys[4] = {"MaxSlope", "MaxSlopeIntercept", "PseudoDeadTime", "MaxSlopeFit"};

/// More values than a 16-bit entry count can name: a PLC that never sends its last packet.
constexpr size_t kMaxAutoTuneValues = 65535;

}  // namespace

bool DecodeAutoTuneHeader(std::span<const uint8_t> bytes, CLadPIDAutoTuneHeader& header)
{
    if (bytes.size() < CLadPIDAutoTuneHeader::kSize)
        return false;
    // Layout: byte 0 pidId, byte 1 isRevAct, six 2-byte words at 2 to 13, nineteen 4-byte floats
    // at 14 to 89, and four 8-byte doubles at 90 to 121.
    header.pidId = bytes[0];
    header.isRevAct = bytes[1];
    uint32_t* const words[] = {&header.numEntries,         &header.minValueIndex,       &header.maxValueIndex,
                               &header.maxSlopeStartIndex, &header.numAveragedForSlope, &header.maxNumToAvg};
    for (size_t i = 0; i < std::size(words); ++i)
        *words[i] = AutoTuneBe(bytes, 2 + 2 * i, 2);
    for (size_t i = 0; i < header.singles.size(); ++i)
        header.singles[i] = std::bit_cast<float>(AutoTuneBe(bytes, 14 + 4 * i, 4));
    for (size_t i = 0; i < header.doubles.size(); ++i) {
        // Each double is read as two big-endian 4-byte halves, high half first, and joined before
        // its bit pattern is reinterpreted.
        const uint64_t high = AutoTuneBe(bytes, 90 + 8 * i, 4);
        const uint64_t low = AutoTuneBe(bytes, 94 + 8 * i, 4);
        header.doubles[i] = std::bit_cast<double>((high << 32) | low);
    }
    return true;
}

std::string AutoTuneCsvText(const CLadPIDAutoTuneHeader& header, std::span<const uint16_t> values)
{
    std::string text = FormatString("pid_id,%d,\nisRevAct,%d,\nNumEntries,%u,\nMinValueIndex,%u\n",
                                    static_cast<int>(header.pidId), static_cast<int>(header.isRevAct),
                                    header.numEntries, header.minValueIndex);
    text += FormatString("MaxValueIndex,%u,\nMaxSlopeStartIndex,%u,\nNumAveragedForSlope,%u,\nMaxNumToAvg,%u,\n",
                         header.maxValueIndex, header.maxSlopeStartIndex, header.numAveragedForSlope,
                         header.maxNumToAvg);
    for (size_t i = 0; i < header.singles.size(); ++i)
        text += std::string(kAutoTuneSingleKeys[i]) + FormatString(i == 1 ? ",%f\n" : ",%f,\n", header.singles[i]);
    for (size_t i = 0; i < header.doubles.size(); ++i)
        text += std::string(kAutoTuneDoubleKeys[i]) + FormatString(",%f,\n", header.doubles[i]);
    for (const uint16_t value : values)
        text += FormatString("%d\n", static_cast<int>(value));
    return text;
}

std::string AutoTuneFilePath(const std::string& folder, size_t loopIndex, uint32_t number)
{
    // The folder is joined with no separator, so a non-empty folder must already end with one.
    // Loop numbers are one-based: index 0 gives "Loop1".
    return folder + FormatString("PID_AutoTuneData_Loop%d_%u.csv", static_cast<int>(loopIndex + 1), number);
}

uint32_t NextAutoTuneFileNumber(const std::string& folder, size_t loopIndex)
{
    const std::string prefix = FormatString("PID_AutoTuneData_Loop%d_", static_cast<int>(loopIndex + 1));
    uint32_t largest = 0;
    std::error_code error;
    // An empty folder means the current directory. If the directory can't be opened, the iterator
    // is empty and the result is 1.
    const std::filesystem::path directory = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        // Only names that start with the loop's prefix and end in ".csv" are counted.
        if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 4 || name.substr(name.size() - 4) != ".csv")
            continue;
        const size_t underscore = name.rfind('_');
        const size_t dot = name.rfind('.');
        const std::string digits = name.substr(underscore + 1, dot - underscore - 1);
        // The digits between the last '_' and the last '.' must be 1 to 9 decimal digits, which
        // keeps stoul within uint32. With _3.csv and _12.csv present, the result is 13.
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        largest = std::max(largest, static_cast<uint32_t>(std::stoul(digits)));
    }
    return largest + 1;
}

CLadPIDAutoTuneRead ReadAutoTuneData(CCommInterface& comm, size_t loopIndex)
{
    CLadPIDAutoTuneRead read;
    uint8_t sequence = 0;
    bool first = true;
    // Every reply is read into this 255-byte buffer, and the reported length is clamped to its
    // size.
    std::vector<uint8_t> reply(255);
    const auto takeValues = [&read, &reply](uint32_t length) {
        // Byte 2 is the packet's word count. Words are taken high byte first only while both of
        // their bytes lie within length: length 9 with count 3 yields words at 3-4, 5-6 and 7-8.
        const size_t count = length > 2 ? reply[2] : 0;
        for (size_t i = 0; i < count && 3 + 2 * i + 1 < length; ++i)
            read.values.push_back(static_cast<uint16_t>((reply[3 + 2 * i] << 8) | reply[3 + 2 * i + 1]));
    };
    for (;;) {
        // A request is the sequence number, 1 on the first request and 0 after it, and the loop
        // index.
        const uint8_t request[] = {sequence, static_cast<uint8_t>(first ? 1 : 0), static_cast<uint8_t>(loopIndex)};
        uint32_t length = 0;
        if (!comm.SendCommand(61, false, request, reply, length)) {
            read.message = "Error";
            return read;
        }
        length = std::min<uint32_t>(length, static_cast<uint32_t>(reply.size()));
        // The reply must echo the request's sequence number in byte 0, with the flags in byte 1.
        if (length < 2 || reply[0] != sequence) {
            read.message = "Sequence does not match.";
            return read;
        }
        const uint8_t flags = reply[1];
        // Flag bit 1 marks the last packet, whose values, if any, are still taken. Only this path
        // sets done.
        if (flags & 2) {
            if (length > 2)
                takeValues(length);
            break;
        }
        if (flags & 1) {
            // A header packet (flag bit 0) must be exactly 2 flag bytes plus the 122-byte header.
            if (length != 2 + CLadPIDAutoTuneHeader::kSize) {
                read.message = "First packet data is wrong.";
                return read;
            }
            (void)DecodeAutoTuneHeader(std::span(reply).subspan(2, CLadPIDAutoTuneHeader::kSize), read.header);
        } else {
            takeValues(length);
        }
        // Past 65535 values the read stops with an error instead of waiting forever for a last
        // packet.
        if (read.values.size() > kMaxAutoTuneValues) {
            read.message = "Error";
            return read;
        }
        // The sequence runs 0 to 244 and then wraps to 0.
        sequence = sequence == 244 ? 0 : static_cast<uint8_t>(sequence + 1);
        first = false;
    }
    read.done = true;
    return read;
}
