#pragma once
// All state of the simulated PLC in one place. The PLC thread owns it: the
// servers hand their requests to that thread and never touch it themselves.
//
// Flash image (all fields low byte first):
//   [0-3] T; for regions 0, 1, 3, 4, 5, 6, 7: [size 4][bytes]; [T, T+1] CRC-16
//   (type 1, seed 0x1234, over bytes 0..T-1); T = the seven sizes + 32.

#include "simulator/Breakpoints.h"
#include "simulator/DataLog.h"
#include "simulator/MemoryTypeTable.h"
#include "simulator/MessageOutput.h"
#include "simulator/PidLoops.h"
#include "simulator/PlcErrors.h"
#include "simulator/ProgramStore.h"
#include "simulator/SerialChannel.h"
#include "simulator/SimClock.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sim {

/// T must stay below this for an image to be restored.
inline constexpr uint32_t kFlashImageLimit = 268289;
inline constexpr size_t kFlashPageBytes = 4096;
inline constexpr size_t kFlashBytes = 66 * kFlashPageBytes;
inline constexpr std::array<int, 7> kFlashRegions = {0, 1, 3, 4, 5, 6, 7};
inline constexpr size_t kMaxStringTagLength = 40;

/// The emulated flash: written page by page through one page buffer.
class FlashArea {
public:
    FlashArea() : m_bytes(kFlashBytes, 0xFF) {}
    /// False when the bytes do not fit the area.
    [[nodiscard]] bool Write(std::span<const uint8_t> image);
    [[nodiscard]] std::span<const uint8_t> Bytes() const { return m_bytes; }
    void Erase() { std::fill(m_bytes.begin(), m_bytes.end(), uint8_t{0xFF}); }

private:
    std::vector<uint8_t> m_bytes;
};

/// The flash image of the store's saved regions; empty when T would reach the limit.
[[nodiscard]] std::vector<uint8_t> BuildFlashImage(const ProgramStore& store);

struct SimulatorState {
    explicit SimulatorState(TickClock clock = TickClock()) : clock(std::move(clock)) {}

    TickClock clock;
    MemoryTypeTable memory;
    ProgramStore store;
    BreakpointTable breakpoints;
    DebugState debug;
    PlcErrorState errors;
    SerialChannel serial;
    MessageOutput messages;
    FlashArea flash;
    DataLog dataLog;
    uint16_t ProgramFaultWord = 0;
    uint8_t lockLevel = 0;
    std::array<uint8_t, kPasswordBytes> password{};
    /// The project signature the editor stores and reads back (command 64).
    std::array<uint8_t, 7> signature{};
    /// The PID loops of the system attributes, for the PID service.
    std::vector<uint8_t> pidBlock;
    PidLoops pid;

    /// Empty store, run state cleared, forces released, memory cleared.
    void ResetProgramStore();
    /// Checks the store part by part, replacing failing parts; an invalid store is reset.
    bool ValidateProgramStore();
    /// Module table, PID loops and lock from region 1.
    void RebuildSystemAttributes();
    [[nodiscard]] bool WriteFlashImage();
    [[nodiscard]] bool RestoreFlashImage();

    /// Direction 1: initial values of region 3 into memory; 0: memory back into the records.
    void ApplyTagValues(int direction);
    [[nodiscard]] size_t GetTagStringLength(uint16_t tagId) const;
    [[nodiscard]] std::string GetTagName(uint16_t tagId) const;
    /// Direction 1: block words into memory; 0: memory into the blocks, CRC renewed, a bad region replaced.
    void ApplyConfigurationRecords(int direction);

    void SetPlcError(int code) { errors.SetPlcError(code, memory, clock); }
};

}  // namespace sim
