/*
 * Lays out a device network's map entries as bit stretches on a grid of network words, finds the
 * entry that owns a given bit, and adapts the Ethernet attribute record for sending. Each point of
 * an entry is placed from an absolute bit (network word × 16 + start bit) and labelled with its
 * memory type name and PLC address. The add lambda cuts a point at each word boundary. Cells at or
 * past the area's word count are dropped. FindNetworkMapCell scans the cells that
 * BuildNetworkMapCells produced.
 */
#include "plcconfig/NetworkMapDiagram.h"

#include <algorithm>

#include "tags/PlcMemoryType.h"

namespace {

std::string NetworkMapLabel(int32_t memoryType, int32_t address)
{
    const char* name = "?";
    if (IsPlcMemoryTypeCode(static_cast<uint8_t>(memoryType)))
        name = g_PlcMemoryTypes[static_cast<size_t>(GetPlcMemoryTypeIndex(static_cast<uint8_t>(memoryType)))].name;
    return std::string(name) + std::to_string(address);
}

}  // namespace

std::vector<CNetworkMapCell> BuildNetworkMapCells(const CLadDeviceNetwork& network, uint8_t direction)
{
    std::vector<CNetworkMapCell> cells;
    const int64_t words = network.AreaWords(direction);
    auto add = [&](size_t entry, int64_t firstAbsoluteBit, int64_t bitCount, const std::string& label) {
        // A stretch is cut where it crosses into the next word.
        int64_t bit = firstAbsoluteBit;
        const int64_t end = firstAbsoluteBit + bitCount;
        while (bit < end) {
            const int64_t word = bit / 16;
            // This return only ends the current point. The outer loop's own check stops the rest
            // of the entry.
            if (word >= words)
                return;
            const int first = static_cast<int>(bit % 16);
            // Example: a register at start bit 4 with bitCount 16. The first pass fills word 0
            // bits 4..15 (min(15, 19)) and moves bit to 16. The second pass fills word 1 bits
            // 0..3. That is the two-row split.
            const int last = static_cast<int>(std::min<int64_t>(15, first + (end - bit) - 1));
            cells.push_back({entry, static_cast<int32_t>(word), first, last, label});
            bit += last - first + 1;
        }
    };
    for (size_t i = 0; i < network.m_mapEntries.size(); ++i) {
        const CLadNetworkMapData& entry = *network.m_mapEntries[i];
        if (entry.m_nDirection != direction || entry.m_nCount <= 0 || entry.m_nNetworkOffset < 0)
            continue;
        // Only the low four bits of the start bit count, so the start stays within 0..15.
        const int64_t base = int64_t{entry.m_nNetworkOffset} * 16 + (entry.m_nStartBit & 15);
        for (int32_t k = 0; k < entry.m_nCount; ++k) {
            const std::string label = NetworkMapLabel(entry.m_nMemoryType, entry.m_nStartAddress + k);
            if (entry.IsDiscrete())
                add(i, base + k, 1, label);
            else
                add(i, base + int64_t{k} * 16, 16, label);
            // Stops once the next point would start at or past the area's end. Example: words 2
            // and a discrete base of 30. At k=0 the test is 31/16=1, so the loop goes on. At k=1
            // it is 32/16=2, so it breaks.
            if ((base + int64_t{k + 1} * (entry.IsDiscrete() ? 1 : 16)) / 16 >= words)
                break;
        }
    }
    return cells;
}

int FindNetworkMapCell(const std::vector<CNetworkMapCell>& cells, int32_t word, int bit)
{
    // Cells are scanned in order, and the first one covering the bit wins.
    for (const CNetworkMapCell& cell : cells)
        if (cell.word == word && bit >= cell.firstBit && bit <= cell.lastBit)
            return static_cast<int>(cell.entry);
    return -1;
}

std::vector<uint8_t> BuildEthernetSendRecord(const CLadDeviceNetwork& ethernet)
{
    std::vector<uint8_t> record = ethernet.BuildAttributeRecord();
    // The PLC takes a cleared flag as an empty record of length 2.
    if (record.size() == 3)
        return {0x00, 0x02};
    return record;
}

std::string NetworkMapStartBitText(int bit)
{
    if (bit == 0)
        return "0 (lsb)";
    if (bit == 15)
        return "15 (msb)";
    return std::to_string(bit);
}
