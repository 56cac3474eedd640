/*
 * Parses first-version EtherNet/IP records into data blocks. The span overload walks fixed-size
 * records and groups them by their instance byte. The file overload reads the whole configuration
 * file and hands its bytes to the span overload. A block's kind, mode and flags come from the
 * first record with its instance; each later record either adds a mapped tag entry or overwrites
 * the block's memory fields.
 */
#include "networks/EipFirstVersion.h"

#include <algorithm>

#include "networks/EipConfiguration.h"
#include "platform/base/File.h"

void ReadFirstVersionBlocks(std::span<const uint8_t> bytes, std::vector<CEIP_BlockHelper>& blocks)
{
    blocks.clear();
    constexpr size_t kSize = CEIP_BlockHelper::kFirstVersionRecordSize;
    // The bound at + kSize <= size drops a trailing partial record: 60 bytes give records at 0 and
    // 26, and the last 8 bytes are ignored.
    for (size_t at = 0; at + kSize <= bytes.size(); at += kSize) {
        const auto record = bytes.subspan(at, kSize);
        // Reads two bytes high first: 0x01 0x02 gives 0x0102 = 258.
        const auto u16 = [&record](size_t offset) { return (uint32_t{record[offset]} << 8) | record[offset + 1]; };
        const uint8_t instance = record[10];
        auto block = std::find_if(blocks.begin(), blocks.end(),
                                  [instance](const CEIP_BlockHelper& b) { return b.instance == instance; });
        if (block == blocks.end()) {
            CEIP_BlockHelper made;
            made.instance = instance;
            made.kind = record[11];
            made.dataMode = record[12];
            made.firstFlag = record[13] & 0x01;
            made.secondFlag = (record[13] >> 1) & 0x01;
            blocks.push_back(std::move(made));
            // push_back may reallocate, so the iterator is taken again from the new end rather
            // than kept from find_if.
            block = blocks.end() - 1;
        }
        // For a repeated instance, a zero record kind overwrites the earlier memory values, while
        // a nonzero one appends another entry.
        if (record[12] != 0) {
            block->entries.push_back({u16(14), record[16], u16(24)});
        } else {
            block->memoryType = record[17];
            block->startAddress = u16(20);
            block->sizeBits = u16(22);
        }
    }
}

bool ReadFirstVersionBlocks(std::vector<CEIP_BlockHelper>& blocks)
{
    blocks.clear();
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(CEIP_Configuration::GetFilePath(), bytes))
        return false;
    ReadFirstVersionBlocks(bytes, blocks);
    return true;
}
