#pragma once
// What the memory map diagram of a fieldbus area shows, without a window:
// the cells each map entry fills in the grid of network words (rows) and
// bits (columns, bit 15 leftmost), and the Ethernet attribute record as the
// PLC takes it from the Ethernet setup pages.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plcconfig/DeviceNetwork.h"

/// One filled stretch of a diagram row: bits firstBit to lastBit (0 to 15,
/// firstBit <= lastBit) of network word `word`, belonging to map entry `entry`.
struct CNetworkMapCell {
    size_t entry = 0;
    int32_t word = 0;
    int firstBit = 0;
    int lastBit = 0;
    std::string label;  ///< memory type and PLC address, "%s%d"
    bool operator==(const CNetworkMapCell&) const = default;
};

/// The cells of every entry of the direction (0 "Network to PLC", 1 "PLC to
/// Network"), in entry order: a discrete entry one cell per point from its
/// start bit on, running into bit 0 of the next word after bit 15; a register
/// entry one word per register, split over two rows when its start bit is
/// not 0. Cells on words outside the area's word count are left out.
[[nodiscard]] std::vector<CNetworkMapCell> BuildNetworkMapCells(const CLadDeviceNetwork& network, uint8_t direction);

/// The index of the entry whose cell holds the bit of the word, or -1.
[[nodiscard]] int FindNetworkMapCell(const std::vector<CNetworkMapCell>& cells, int32_t word, int bit);

/// What "Set PLC Ethernet parameters" sends: the Ethernet attribute record,
/// or the two bytes 0x00, 0x02 in place of the 3-byte record of a cleared
/// "Configure Ethernet Attributes" flag.
[[nodiscard]] std::vector<uint8_t> BuildEthernetSendRecord(const CLadDeviceNetwork& ethernet);

/// The start-bit choices of the map entry dialog: "0 (lsb)", "1" ... "14", "15 (msb)".
[[nodiscard]] std::string NetworkMapStartBitText(int bit);
