#pragma once
// The first layout of the EtherNet/IP file (version 0): only the assembly
// data of the PLC as adapter, a run of 26-byte records without header or
// count, each the memory block of a data block or one tag mapped into it:
//   0 not read (10) | 10 instance | 11 kind (0 input) | 12 record kind (0 block)
//   13 flags | 14 word offset (2) | 16 bit offset | 17 memory type | 18 not read (2)
//   20 start address (2) | 22 elements (2) | 24 tag ID (2)       high byte first
// Read and converted on load, never written.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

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
};

/// The blocks of a first-version file, in the order their instances first
/// appear; a record cut short at the end is dropped.
void ReadFirstVersionBlocks(std::span<const uint8_t> bytes, std::vector<CEIP_BlockHelper>& blocks);
/// The same from the open project's ".eth" file; false when it cannot be read.
bool ReadFirstVersionBlocks(std::vector<CEIP_BlockHelper>& blocks);
