#pragma once
// The program store: one fixed 512 KB arena holding every region the editor
// downloads, back to back, so growing a region moves every later one.
//
//   arena = 84-byte RegionDirectory + 524204 bytes of region data
//   region 0 ladder program    records: BE16 length, type byte, ... (4-byte aligned)
//                                1 rung / 2 network: BE16 sum of the other bytes in the last two
//                                3 network end mark 00 04 03 00, 4 end of program 00 04 04 00
//   region 1 system attributes LE16 length n, n bytes, BE16 CRC (type 1, seed 0)
//   region 2 StationRecord     20 bytes, LE fields, CRC type 1 seed 0xFFFF at 16
//   region 3 project data      BE32 total, then the tag database file and further files
//   region 4 message database  BE32 total, then the database
//   region 5, 6                not filled by the simulator
//   region 7 configuration     BE32 length n, BE16 blocks, blocks, BE16 CRC behind n bytes
//   region 8 log table         52 bytes
//
// PLC thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sim {

inline constexpr size_t kArenaBytes = 524288;
inline constexpr size_t kDirectoryBytes = 84;
inline constexpr size_t kRegionDataBytes = kArenaBytes - kDirectoryBytes;  // 524204
inline constexpr int kRegionCount = 9;
inline constexpr size_t kProgramWalkLimit = 131072;
inline constexpr int kBlockSlots = 64;
inline constexpr size_t kStagingBytes = 4096;
inline constexpr size_t kStagingLimit = 4095;
inline constexpr size_t kStationRecordBytes = 20;
inline constexpr size_t kLogTableBytes = 52;

namespace region {
inline constexpr int Program = 0, SystemAttributes = 1, Station = 2, ProjectData = 3, Messages = 4;
inline constexpr int Configuration = 7, LogTable = 8;
}  // namespace region

namespace record {
inline constexpr uint8_t Rung = 1, Network = 2, NetworkEnd = 3, ProgramEnd = 4;
}

/// Status of the program edits, before the dispatcher maps it for the wire.
namespace edit {
inline constexpr int Ok = 0;
inline constexpr int NoRoom = 1;
inline constexpr int NotFound = 3;
inline constexpr int BadRecord = 5;  ///< the staged bytes are not one whole record of the kind
inline constexpr int NoBuffer = 6;
}  // namespace edit

struct RegionEntry {
    uint32_t start = 0;  ///< offset in the region data
    uint32_t size = 0;   ///< bytes, a multiple of 4
};

/// Where each region lies; the validity mark is 0x41, 0x01.
struct RegionDirectory {
    std::array<RegionEntry, kRegionCount> regions{};
    uint32_t endOfData = 0;
    uint32_t freeBytes = kRegionDataBytes;
    std::array<uint8_t, 2> mark{};
};

/// Group and unit of the simulated PLC (region 2).
struct StationRecord {
    uint16_t group = 1;
    uint16_t unit = 1;
    uint32_t value1 = 0;
    uint32_t value2 = 1;

    [[nodiscard]] std::array<uint8_t, kStationRecordBytes> Encode() const;
    /// Nothing when the bytes are short or the CRC does not match.
    [[nodiscard]] static std::optional<StationRecord> Decode(std::span<const uint8_t> bytes);
};

/// A found position in the program region.
struct ProgramPosition {
    size_t offset = 0;        ///< from the start of region 0
    bool found = false;       ///< FindNetwork: not at the end record; FindRung: the record is a rung
    bool reachedEnd = false;  ///< the walk stopped at the end record (offset is its place)
};

/// The 4 KB buffer of one rung or network transfer.
class StagingBuffer {
public:
    void Allocate() { if (!m_bytes) m_bytes = std::make_unique<std::array<uint8_t, kStagingBytes>>(); m_used = 0; }
    void Free() { m_bytes.reset(); m_used = 0; }
    [[nodiscard]] bool Allocated() const { return m_bytes != nullptr; }
    /// 0, 1 (offset + count above 4095) or 6 (no buffer).
    int StageBytes(size_t offset, std::span<const uint8_t> bytes);
    /// The bytes staged so far (up to the highest byte written).
    [[nodiscard]] std::span<const uint8_t> Staged() const;

private:
    std::unique_ptr<std::array<uint8_t, kStagingBytes>> m_bytes;
    size_t m_used = 0;
};

class ProgramStore {
public:
    ProgramStore();

    [[nodiscard]] const RegionDirectory& Directory() const { return m_dir; }
    [[nodiscard]] std::span<uint8_t> Region(int region);
    [[nodiscard]] std::span<const uint8_t> Region(int region) const;
    [[nodiscard]] uint32_t RegionSize(int region) const;
    [[nodiscard]] uint32_t FreeBytes() const { return m_dir.freeBytes; }

    /// Rounds up to 4 and moves the following regions; false (nothing changed)
    /// for a region above 8 or a growth beyond the free bytes.
    [[nodiscard]] bool ResizeRegion(int region, size_t newSize);
    /// Resizes and fills a region; false (region unchanged) when there is no room.
    [[nodiscard]] bool SetRegion(int region, std::span<const uint8_t> bytes);

    /// Directory empty with its mark, empty program, no system attributes,
    /// default station and configuration records, zeroed log table.
    void ResetRegions();
    /// Mark present, regions back to back with sizes that are multiples of 4 and fit.
    [[nodiscard]] bool DirectoryValid() const;
    /// The damaged-directory seam for tests.
    void DamageDirectoryForTest() { m_dir.mark = {0, 0}; }

    // Program records.
    void EmptyProgram();
    [[nodiscard]] bool WalkProgram() const;
    [[nodiscard]] ProgramPosition FindNetwork(unsigned network) const;
    [[nodiscard]] ProgramPosition FindRung(unsigned network, unsigned rung) const;
    [[nodiscard]] unsigned CountRungs(unsigned network) const;
    [[nodiscard]] unsigned CountNetworks() const;
    /// The whole record at a program offset (bounded by the region); empty when damaged.
    [[nodiscard]] std::span<const uint8_t> RecordAt(size_t offset) const;

    int InsertRung(unsigned network, unsigned rung, std::span<const uint8_t> record);
    int ReplaceRung(unsigned network, unsigned rung, std::span<const uint8_t> record);
    int DeleteRung(unsigned network, unsigned rung);
    int InsertNetwork(unsigned network, std::span<const uint8_t> record);
    int ReplaceNetwork(unsigned network, std::span<const uint8_t> record);
    int DeleteNetwork(unsigned network);

    /// Slot i: the program offset of network i + 1.
    [[nodiscard]] const std::array<std::optional<uint32_t>, kBlockSlots>& BlockTable() const { return m_blocks; }
    void RebuildBlockTable();

    StagingBuffer& Staging() { return m_staging; }

    // Checked records.
    void EmptySystemAttributes();
    /// Stores the CRC behind the n data bytes; false when n does not fit.
    [[nodiscard]] bool SealSystemAttributes();
    [[nodiscard]] bool SystemAttributesValid() const;
    [[nodiscard]] StationRecord Station() const;
    void WriteDefaultStation();
    [[nodiscard]] bool StationValid() const;
    void WriteDefaultConfiguration();
    [[nodiscard]] bool ConfigurationValid() const;
    /// Recomputes the CRC behind the configuration records; false when the length does not fit.
    [[nodiscard]] bool SealConfiguration();
    void ResetLogTable();

    /// Sum rule of rung and network records.
    [[nodiscard]] static bool RecordSumValid(std::span<const uint8_t> record);
    [[nodiscard]] static uint16_t RecordSum(std::span<const uint8_t> record);

private:
    /// Replaces `oldBytes` bytes at a program offset by `bytes`; false when there is no room.
    bool Splice(size_t offset, size_t oldBytes, std::span<const uint8_t> bytes);
    std::span<uint8_t> ProgramBytes() { return Region(region::Program); }

    RegionDirectory m_dir;
    std::vector<uint8_t> m_data;
    std::array<std::optional<uint32_t>, kBlockSlots> m_blocks{};
    StagingBuffer m_staging;
};

}  // namespace sim
