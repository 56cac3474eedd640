#pragma once
// The simulated PLC's memory: 16-bit word arrays per memory type code 0-21,
// their previous-scan images, the force words of I and O, the system bits and
// registers, the clock registers and the IO module table.
//
//   code  name          words  image            forces
//   0     I             128    own              yes
//   1     O             128    own              yes
//   2     S             2048   own
//   3/4   IR / OR       128    the live array
//   5     R             16384  own, words 0-8191
//   6     SD            64     own
//   7     SR            64     the live array
//   8     TempWords     12     the live array
//   9-11  one array     8/8/128 the live array
//   12,15,16            no array (absent)
//   13 / 14             16 / 128, no image
//   17/18 XR / #R       one 4-word array, own image (#R reads R through XR)
//   19/20               one 4-word array, own image (20 reads 9-11 through 19)
//   21    scratch       0 words, inside the live block
//
// I, O, S, SD and the type-21 area lie in one live block of 8736 bytes with an
// image block of the same size; both are copied and cleared whole.
// Only the PLC thread touches any of it.

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <vector>

namespace sim {

namespace mem {
inline constexpr int I = 0, O = 1, S = 2, IR = 3, OR = 4, R = 5, SD = 6, SR = 7, TempWords = 8;
inline constexpr int XR = 17, IndirectR = 18, Index19 = 19, Indirect20 = 20, Scratch = 21;
inline constexpr int kTypeCount = 22;
}  // namespace mem

/// System bits (SD) and registers (SR) the runtime maintains.
namespace sys {
inline constexpr int SD_FirstScan = 0, SD_Toggle100ms = 1, SD_Toggle1s = 2, SD_Run = 3;
inline constexpr int SD_MessageOn = 4, SD_MessageMode = 5, SD_DefaultMessage = 6, SD_MessageSending = 7;
inline constexpr int SD_FastFilter = 8, SD_SaveConfig = 11, SD_SaveTags = 12;
inline constexpr int SD_CounterEnable = 16, SD_CounterClear = 17, SD_Compare1 = 18, SD_Compare2 = 19;
inline constexpr int SR_Identity = 2, SR_IdentityHigh = 3, SR_IdentityWord = 4, SR_ScanCount = 5;
inline constexpr int SR_PassTime = 6, SR_FaultWord = 7, SR_ErrorCode = 8;
inline constexpr int SR_Seconds = 9, SR_Minutes = 10, SR_Hours = 11, SR_WeekDay = 12, SR_Day = 13;
inline constexpr int SR_Month = 14, SR_Year = 15, SR_ClockMode = 16, SR_Afternoon = 17, SR_ClockSet = 18;
inline constexpr int SR_MessageNumber = 19, SR_CounterConfig = 20, SR_Count = 26, SR_Preset1 = 30, SR_Preset2 = 32;
}  // namespace sys

/// Result codes of the force requests.
inline constexpr int kForceOk = 0;
inline constexpr int kForceBadItem = 23;

/// Force word bits.
inline constexpr uint16_t kForced = 0x8000;
inline constexpr uint16_t kForcedValue = 0x4000;
inline constexpr uint16_t kValueBeforeForce = 0x2000;

inline constexpr int kMaxModules = 16;
inline constexpr int kModuleKindCount = 15;  ///< kinds 0-14
inline constexpr size_t kModuleRecordBytes = 11;
inline constexpr size_t kModuleTableStart = 5;
inline constexpr size_t kPasswordBytes = 16;
inline constexpr int kModuleChannels = 16;

/// One configured IO module: where its inputs and outputs lie.
struct IoModule {
    uint8_t slot = 0;
    uint8_t kind = 0;
    uint8_t parameter = 0;
    uint8_t inputCount = 0;
    uint8_t outputCount = 0;
    int inputType = -1;  ///< -1: no inputs
    uint16_t inputIndex = 0;
    int outputType = -1;  ///< -1: no outputs
    uint16_t outputIndex = 0;
    /// The module's hardware frame: no source in the simulator, so it reads as zeros.
    std::array<uint16_t, kModuleChannels> frame{};
    std::array<int32_t, kModuleChannels> remainder{};
    uint8_t table = 0;  ///< the linearisation table kind 11 uses last
};

/// What the system attributes hold beyond the module rows.
struct SystemAttributesInfo {
    std::span<const uint8_t> pidBlock;  ///< empty when the attributes carry no PID loops
    uint8_t lockLevel = 0;
    std::array<uint8_t, kPasswordBytes> password{};
};

class MemoryTypeTable {
public:
    /// The word count of a type as the memory map gives it (0 for absent types).
    [[nodiscard]] static uint32_t WordCount(int type);

    /// The type's live array; empty for a type without an array.
    [[nodiscard]] std::span<uint16_t> Array(int type);
    [[nodiscard]] std::span<const uint16_t> Array(int type) const;
    /// The type's previous-scan image (the live array where the map says so); empty without one.
    [[nodiscard]] std::span<uint16_t> ImageArray(int type);
    [[nodiscard]] bool HasArray(int type) const { return type >= 0 && type < mem::kTypeCount && HasArrayImpl(type); }

    /// The word a (type, index) names: #R goes to R and type 20 to the 9-11
    /// array through their index words; null outside the arrays.
    [[nodiscard]] uint16_t* WordAt(int type, uint32_t index);
    [[nodiscard]] const uint16_t* WordAt(int type, uint32_t index) const;
    /// Whether the word of a type and index stays the same word whatever the
    /// memory holds (every type but the two that go through index words).
    [[nodiscard]] static bool IsFixedWordType(int type) { return type != mem::IndirectR && type != mem::Indirect20; }

    /// Word access by (type, index) through WordAt; nothing outside an array is reached.
    [[nodiscard]] std::optional<uint16_t> Read(int type, uint32_t index) const;
    /// False (nothing written) outside the arrays.
    bool Write(int type, uint32_t index, uint16_t value);
    /// The previous-scan value, as the edge instructions see it; 0 outside.
    [[nodiscard]] uint16_t ReadImage(int type, uint32_t index);
    /// The R word number an #R word designates, when it names an R word (1-16384).
    [[nodiscard]] std::optional<uint32_t> IndirectRIndex(uint32_t index) const;

    // Forces of I and O.
    int ForcePoint(int type, uint32_t index, bool value);
    int ReleasePoint(int type, uint32_t index);
    void ReleaseAllForces();
    [[nodiscard]] uint16_t ForceWord(int type, uint32_t index) const;
    [[nodiscard]] bool IsForced(int type, uint32_t index) const { return (ForceWord(type, index) & kForced) != 0; }
    [[nodiscard]] uint16_t ForceTableCrc() const { return m_forceCrc; }
    /// The 512-byte force table as kept in memory (low byte first), for its CRC.
    [[nodiscard]] std::array<uint8_t, 512> ForceTableBytes() const;
    /// Damages the stored CRC; a test seam for the release of a damaged table.
    void SetForceTableCrcForTest(uint16_t crc) { m_forceCrc = crc; }

    /// The image step: first-scan refresh in RUN, SR7, live into images, forces in RUN.
    /// Returns true when a counter compare state changed (the caller then runs the interrupt block).
    bool UpdateImages(uint16_t ProgramFaultWord);
    void UpdateClockRegisters();
    void UpdateClockRegisters(const std::tm& localTime);
    void ClearMemory();
    void ApplyIndexRangeRule();
    /// SR2-SR4: the identity words.
    void SetIdentityRegisters();
    /// The high-speed counter compare; true when SD18 or SD19 changed.
    bool CheckCounterCompare();
    [[nodiscard]] bool Running() const { return (m_live[SdOffset + sys::SD_Run] & 1) != 0; }

    // The IO module table.
    /// Rebuilds the rows from the system attributes region (its first two bytes the
    /// little-endian length); returns the PID block and the lock.
    SystemAttributesInfo BuildModuleTable(std::span<const uint8_t> attributes);
    void RefreshModule(size_t row);
    void RefreshAllModules();
    /// Refresh the module owning a written word (the immediate IO instructions).
    void RefreshModuleByInput(uint32_t index);
    void RefreshModuleByOutput(uint32_t index);
    void RefreshModuleByInputRegister(uint32_t index);
    void RefreshModuleByOutputRegister(uint32_t index);
    [[nodiscard]] std::vector<IoModule>& Modules() { return m_modules; }
    [[nodiscard]] const std::vector<IoModule>& Modules() const { return m_modules; }

    /// The length of a PID block (count byte and loop records) within bytes, or 0 when damaged.
    [[nodiscard]] static size_t PidBlockLength(std::span<const uint8_t> block);

private:
    static constexpr size_t IOffset = 0, OOffset = 128, SOffset = 256, SdOffset = 2304, ScratchOffset = 2368;
    static constexpr size_t LiveBlockWords = 4368;  // 8736 bytes
    static constexpr size_t RImageWords = 8192;

    bool HasArrayImpl(int type) const;
    void ApplyOutputForces();
    void ApplyInputForces();
    void RecomputeForceCrc();
    void RefreshModuleIf(uint32_t index, int type, bool (*ownsKind)(int));

    std::array<uint16_t, LiveBlockWords> m_live{};
    std::array<uint16_t, LiveBlockWords> m_liveImage{};
    std::array<uint16_t, 16384> m_r{};
    std::array<uint16_t, RImageWords> m_rImage{};
    std::array<uint16_t, 128> m_ir{};
    std::array<uint16_t, 128> m_or{};
    std::array<uint16_t, 64> m_sr{};
    std::array<uint16_t, 12> m_temp{};
    std::array<uint16_t, 128> m_shared9{};
    std::array<uint16_t, 16> m_type13{};
    std::array<uint16_t, 128> m_type14{};
    std::array<uint16_t, 4> m_xr{};
    std::array<uint16_t, 4> m_xrImage{};
    std::array<uint16_t, 4> m_type19{};
    std::array<uint16_t, 4> m_type19Image{};
    std::array<uint16_t, 256> m_force{};
    uint16_t m_forceCrc = 0;
    std::vector<IoModule> m_modules;
    uint16_t m_refreshCounter = 0;
};

}  // namespace sim
