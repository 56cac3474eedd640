#include "online/PidMonitor.h"

#include <algorithm>
#include <chrono>

#include "plcconfig/LadPID.h"
#include "tags/TagList.h"

CLadPIDGraphSettings& PidGraphSettings()
{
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
    if (pv == nullptr || cv == nullptr || base == nullptr || discrete == nullptr)
        return {};
    PidAddressTable table;
    PidPutAddress(table, pv, 0);
    PidPutAddress(table, cv, 0);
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
    for (uint32_t offset = 6; offset <= 9; ++offset)
        PidPutAddress(addresses, base, offset);
    return addresses;
}

PidSampleTime PidLocalTime()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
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
        if (at + size > reply.size())
            break;
        sample.values[i] = size == 2 ? static_cast<double>((reply[at] << 8) | reply[at + 1]) : (reply[at] & 1);
        at += size;
        sample.valueCount = i + 1;
    }
    return sample;
}

void AddPidWrite(const PidAddressTable& table, size_t entry, uint16_t value, std::vector<uint8_t>& records)
{
    if (3 * entry + 3 > table.size())
        return;
    records.insert(records.end(), table.begin() + static_cast<std::ptrdiff_t>(3 * entry),
                   table.begin() + static_cast<std::ptrdiff_t>(3 * entry + 3));
    records.push_back(static_cast<uint8_t>(value >> 8));
    records.push_back(static_cast<uint8_t>(value));
}

bool CLadPIDSampleStore::AddSample(std::optional<CLadPIDSample> sample, bool frozen)
{
    if (!frozen && !m_heldBack.empty()) {
        m_samples.insert(m_samples.end(), m_heldBack.begin(), m_heldBack.end());
        m_heldBack.clear();
    }
    if (sample) {
        std::vector<CLadPIDSample>& list = frozen ? m_heldBack : m_samples;
        if (!list.empty())
            sample->number = list.back().number + 1;
        else
            sample->number = LastNumber() + 1;
        list.push_back(*sample);
    }
    return !frozen;
}

void CLadPIDSampleStore::Clear()
{
    m_samples.clear();
    m_heldBack.clear();
}

size_t PidGraphFirstShown(size_t sampleCount, int32_t ticks, std::optional<size_t> userPosition)
{
    const size_t page = static_cast<size_t>(std::max(ticks, 0)) + 1;
    const size_t newest = sampleCount > page ? sampleCount - page : 0;
    return userPosition ? std::min(*userPosition, newest) : newest;
}

int PidGraphY(double value, double minimum, double maximum, int top, int bottom)
{
    const double span = maximum - minimum;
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
    return status < std::size(kTexts) ? kTexts[status] : "Unknown Status";
}

bool PidAutotuneHasData(uint32_t status)
{
    return status == 3 || status == 6 || status == 8 || status == 9 || status == 11;
}
