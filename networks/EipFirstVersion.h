#pragma once
// The first layout of the EtherNet/IP file (version 0): only the assembly
// data of the PLC as adapter, a run of 26-byte records without header or
// count, each the memory block of a data block or one tag mapped into it:
//   0 not read (10) | 10 instance | 11 kind (0 input) | 12 record kind (0 block)
//   13 flags | 14 word offset (2) | 16 bit offset | 17 memory type | 18 not read (2)
//   20 start address (2) | 22 elements (2) | 24 tag ID (2)       high byte first
// Read and converted on load, never written.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct CEIP_Assembly;
struct CEIP_Field;
class CTagList;

/// One tag mapped into a data block.
struct CEIP_MappedEntry {
    uint32_t wordOffset = 0;
    uint8_t bitOffset = 0;
    uint32_t tagId = 0;
};

/// A data block: one block of PLC memory, or a list of mapped tags.
struct CEIP_BlockHelper {
    static constexpr size_t kFirstVersionRecordSize = 26;

    uint8_t instance = 101;
    uint32_t kind = 0;
    uint32_t dataMode = 0;
    uint8_t firstFlag = 1;
    uint8_t secondFlag = 0;
    uint8_t memoryType = 5;
    uint32_t startAddress = 0;
    uint32_t sizeBits = 0;  ///< as stored: words, or bits of a discrete memory type
    std::vector<CEIP_MappedEntry> entries;

    /// Finds the tag of a mapped entry (null when gone).
    using TagLookup = std::function<const CTagList*(uint32_t tagId)>;

    /// Instance, kind and data from the record and its fields; an empty
    /// field list gets one empty field.
    void LoadHelper(const CEIP_Assembly& record, std::vector<std::unique_ptr<CEIP_Field>>& fields);
    /// Rebuilds the fields from the data; the record's data mode follows.
    void StoreFields(CEIP_Assembly& record, std::vector<std::unique_ptr<CEIP_Field>>& fields) const;
    /// Where a tag goes after the previous entry (null: at the start).
    static CEIP_MappedEntry NextPosition(const CEIP_MappedEntry* previous, const CTagList* previousTag,
                                         const CTagList* tag);
    /// Places the entries again from the index to the end.
    void RecomputeOffsets(size_t from, const TagLookup& lookup);
    /// Words the mapped entries take: 0 without entries.
    [[nodiscard]] int32_t GetMappedWords(const TagLookup& lookup) const;
    /// Words a tag takes in the assembly data: at least one.
    [[nodiscard]] static uint32_t TagWords(const CTagList* tag);
};

/// The blocks of a first-version file, in the order their instances first
/// appear; a record cut short at the end is dropped.
void ReadFirstVersionBlocks(std::span<const uint8_t> bytes, std::vector<CEIP_BlockHelper>& blocks);
/// The same from the open project's ".eth" file; false when it cannot be read.
bool ReadFirstVersionBlocks(std::vector<CEIP_BlockHelper>& blocks);
