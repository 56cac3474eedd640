#pragma once
// The PID monitor without windows: the address table of a loop's thirteen
// monitored values, the poll reply turned into a sample, the write records,
// the graph's sample store and scales, and the autotune data export.

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CCommInterface;
class CLadPID;

/// What the graph draws and how; one for the whole program run, never stored.
struct CLadPIDGraphSettings {
    bool plotSP = true;
    bool plotPV = true;
    bool plotCV = true;
    double minSP = 0;
    double maxSP = 100;
    double minCV = 0;
    double maxCV = 40;
    int32_t ticks = 25;
    int32_t interval = 1000;  ///< milliseconds
    bool showGrid = true;
};
[[nodiscard]] CLadPIDGraphSettings& PidGraphSettings();

/// The monitored values, by their index in the address table and a sample.
enum PID_MONITOR_VALUE : size_t {
    PID_VALUE_PV = 0,
    PID_VALUE_CV = 1,
    PID_VALUE_SAMPLE_RATE = 2,
    PID_VALUE_SP = 3,
    PID_VALUE_GAIN = 4,
    PID_VALUE_INTEGRAL = 5,
    PID_VALUE_DERIVATIVE = 6,
    PID_VALUE_AUTOTUNE_STATUS = 7,
    PID_VALUE_AUTOTUNE_TIMEOUT = 8,
    PID_VALUE_PERCENT_STEP = 9,
    PID_VALUE_LOOP_MODE = 10,
    PID_VALUE_START_AUTOTUNE = 11,
    PID_VALUE_TUNING_TYPE = 12,
};
inline constexpr size_t kPidMonitorValues = 13;
/// The first ten values are words (2 bytes in a reply), the last three discretes (1 byte).
inline constexpr size_t kPidMonitorWords = 10;

/// 13 entries of 3 bytes: memory type, zero-based word offset high byte first.
using PidAddressTable = std::vector<uint8_t>;
/// The table from the loop's PV, CV, base register and base discrete tags as
/// the project's tag list holds them now; empty when one of them is missing
/// or has no address.
[[nodiscard]] PidAddressTable BuildPidAddressTable(const CLadPID& loop);
/// The four words base register + 6 to + 9 (setpoint and CV limits); empty like the table.
[[nodiscard]] std::vector<uint8_t> PidLimitAddresses(const CLadPID& loop);

/// A local time with milliseconds.
struct PidSampleTime {
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    uint16_t milliseconds = 0;
};
[[nodiscard]] PidSampleTime PidLocalTime();

/// One poll result.
struct CLadPIDSample {
    PidSampleTime time;
    std::array<double, kPidMonitorValues> values{};
    /// Values that the reply held, from index 0 on; the rest are left out.
    size_t valueCount = 0;
    /// 1 for the first sample after a clear, then one more per sample.
    uint32_t number = 0;
    [[nodiscard]] bool Has(size_t index) const { return index < valueCount; }
};
/// The sample of a poll reply: 2 bytes (high byte first) for each of the first
/// ten entries, 1 byte (bit 0) for each of the three discretes.
[[nodiscard]] CLadPIDSample ProcessPidValues(std::span<const uint8_t> reply, const PidSampleTime& time);

/// Appends a 5-byte write record: the entry's 3 address bytes, the value high byte first.
void AddPidWrite(const PidAddressTable& table, size_t entry, uint16_t value, std::vector<uint8_t>& records);

/// The graph's samples since the last clear, and those held back while frozen.
class CLadPIDSampleStore {
public:
    /// Joins the held-back samples when not frozen; numbers and stores the
    /// sample (held back when frozen). True when the graph should redraw.
    bool AddSample(std::optional<CLadPIDSample> sample, bool frozen);
    void Clear();
    [[nodiscard]] const std::vector<CLadPIDSample>& Samples() const { return m_samples; }
    [[nodiscard]] const std::vector<CLadPIDSample>& HeldBack() const { return m_heldBack; }
    [[nodiscard]] uint32_t LastNumber() const { return m_samples.empty() ? 0 : m_samples.back().number; }

private:
    std::vector<CLadPIDSample> m_samples;
    std::vector<CLadPIDSample> m_heldBack;
};

/// The index of the first sample shown: the newest ticks + 1 samples, or
/// the position the user scrolled to (clamped to the newest possible).
[[nodiscard]] size_t PidGraphFirstShown(size_t sampleCount, int32_t ticks, std::optional<size_t> userPosition);
/// The y of a value on a scale from minimum (bottom) to maximum (top); never above the client area (0).
[[nodiscard]] int PidGraphY(double value, double minimum, double maximum, int top, int bottom);

/// The autotune status text of the status word.
[[nodiscard]] std::string PidAutotuneStatusText(uint32_t status);
/// The states in which the PLC holds autotune data: 3, 6, 8, 9 and 11.
[[nodiscard]] bool PidAutotuneHasData(uint32_t status);

// ---- autotune data ---------------------------------------------------------------------

/// The autotune result header (122 bytes, most significant byte first), the
/// 16-bit numbers widened.
struct CLadPIDAutoTuneHeader {
    static constexpr size_t kSize = 122;
    uint32_t pidId = 0;
    uint32_t isRevAct = 0;
    uint32_t numEntries = 0;
    uint32_t minValueIndex = 0;
    uint32_t maxValueIndex = 0;
    uint32_t maxSlopeStartIndex = 0;
    uint32_t numAveragedForSlope = 0;
    uint32_t maxNumToAvg = 0;
    /// PercentStep to PidValues_PID_TYPE_PARALLEL__KD_VAL, in the header's order.
    std::array<float, 19> singles{};
    /// MaxSlope, MaxSlopeIntercept, PseudoDeadTime, MaxSlopeFit.
    std::array<double, 4> doubles{};
};
/// Decodes the header; false when fewer than 122 bytes are given.
bool DecodeAutoTuneHeader(std::span<const uint8_t> bytes, CLadPIDAutoTuneHeader& header);
/// The CSV text: a line per header field, then one line per data value.
[[nodiscard]] std::string AutoTuneCsvText(const CLadPIDAutoTuneHeader& header, std::span<const uint16_t> values);
/// The next free number k of "<folder>PID_AutoTuneData_Loop<loop + 1>_k.csv": one above the largest there (1 when none).
[[nodiscard]] uint32_t NextAutoTuneFileNumber(const std::string& folder, size_t loopIndex);
[[nodiscard]] std::string AutoTuneFilePath(const std::string& folder, size_t loopIndex, uint32_t number);

/// How the reading of the autotune data ended; the message is the user's when not done.
struct CLadPIDAutoTuneRead {
    bool done = false;
    std::string message;
    CLadPIDAutoTuneHeader header;
    std::vector<uint16_t> values;
};
/// Reads the PLC's autotune data of the loop with message code 61, packet by packet.
[[nodiscard]] CLadPIDAutoTuneRead ReadAutoTuneData(CCommInterface& comm, size_t loopIndex);
