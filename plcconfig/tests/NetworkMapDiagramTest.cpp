// The cells the memory map diagram draws for each entry, and the record
// the Ethernet setup pages send.

#include "PlcConfigTestFixture.h"

#include <algorithm>

#include "plcconfig/NetworkMapDiagram.h"
#include "tags/PlcMemoryType.h"

namespace {

class NetworkMapDiagramTest : public PlcConfigTest {
protected:
    // Appends a map entry built by MakeMapEntry. The tests below show direction 0 landing in area
    // 0 and direction 1 in area 1.
    void Add(int32_t type, int32_t start, int32_t count, int32_t offset, int32_t bit, uint8_t direction)
    {
        m_network.m_mapEntries.push_back(MakeMapEntry(type, start, count, offset, bit, direction));
    }
    CLadDeviceNetwork m_network;
};

TEST_F(NetworkMapDiagramTest, DiscreteEntriesFillOneCellPerPointAcrossWords)
{
    m_network.m_nNetworkType = DEVICE_NETWORK_DEVICENET;
    Add(PLC_MEMORY_S, 1, 20, 2, 4, 0);
    const auto cells = BuildNetworkMapCells(m_network, 0);
    ASSERT_EQ(cells.size(), 20u);
    // Each cell holds the entry index, word, first and last bit, and label. Discrete points get
    // one cell each, starting here at word 2, bit 4.
    EXPECT_EQ(cells.front(), (CNetworkMapCell{0, 2, 4, 4, "S1"}));
    EXPECT_EQ(cells[11], (CNetworkMapCell{0, 2, 15, 15, "S12"}));
    EXPECT_EQ(cells[12], (CNetworkMapCell{0, 3, 0, 0, "S13"})) << "after bit 15 the next word's bit 0";
    EXPECT_EQ(cells.back(), (CNetworkMapCell{0, 3, 7, 7, "S20"})) << "ends where the entry's end says";
    // Building the cells also records on the entry where it ends.
    EXPECT_EQ(m_network.m_mapEntries[0]->m_nEndOffset, 3);
    EXPECT_EQ(m_network.m_mapEntries[0]->m_nEndBit, 7);
    EXPECT_TRUE(BuildNetworkMapCells(m_network, 1).empty()) << "the other area shows none";
    // The lookup returns the owning entry's index, not the cell's. It returns -1 when no cell
    // covers that word and bit.
    EXPECT_EQ(FindNetworkMapCell(cells, 3, 7), 0);
    EXPECT_EQ(FindNetworkMapCell(cells, 3, 8), -1);
    EXPECT_EQ(FindNetworkMapCell(cells, 2, 3), -1);
}

TEST_F(NetworkMapDiagramTest, RegistersFillWordsAndSplitOverTwoRowsOffBitZero)
{
    m_network.m_nNetworkType = DEVICE_NETWORK_PROFIBUS;
    Add(PLC_MEMORY_R, 10, 3, 0, 0, 1);
    Add(PLC_MEMORY_OR, 5, 1, 4, 8, 1);
    const auto cells = BuildNetworkMapCells(m_network, 1);
    // A register starting at bit 8 covers bits 8 to 15 of word 4 and bits 0 to 7 of word 5.
    const std::vector<CNetworkMapCell> expected{
        {0, 0, 0, 15, "R10"}, {0, 1, 0, 15, "R11"}, {0, 2, 0, 15, "R12"},
        {1, 4, 8, 15, "OR5"}, {1, 5, 0, 7, "OR5"},
    };
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(m_network.m_mapEntries[0]->m_nEndOffset, 2);
    EXPECT_EQ(m_network.m_mapEntries[0]->m_nEndBit, 15);
    EXPECT_EQ(FindNetworkMapCell(cells, 5, 7), 1);
}

TEST_F(NetworkMapDiagramTest, CellsStopAtTheAreasEnd)
{
    // With two input words, only word 1 is left after offset 1. So five registers give one cell
    // and 128 points give sixteen.
    m_network.m_nInputWords = 2;
    Add(PLC_MEMORY_R, 1, 5, 1, 0, 0);
    Add(PLC_MEMORY_I, 1, 128, 1, 0, 0);
    const auto cells = BuildNetworkMapCells(m_network, 0);
    EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](const auto& c) { return c.entry == 0; }), 1);
    EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](const auto& c) { return c.entry == 1; }), 16);
    for (const auto& cell : cells)
        EXPECT_LT(cell.word, 2);
}

TEST_F(NetworkMapDiagramTest, EthernetSendRecordAndStartBitTexts)
{
    CLadDeviceNetwork ethernet;
    ethernet.m_nNetworkType = DEVICE_NETWORK_ETHERNET;
    // Without the configure flag the record is just two bytes.
    EXPECT_EQ(BuildEthernetSendRecord(ethernet), (std::vector<uint8_t>{0x00, 0x02})) << "a cleared flag";
    ethernet.m_bConfigureEthernet = 1;
    ethernet.m_ipAddress = {10, 0, 0, 7};
    const auto record = BuildEthernetSendRecord(ethernet);
    // With the flag set it matches the network's attribute record, with the IP address in bytes 3
    // to 6.
    EXPECT_EQ(record, ethernet.BuildAttributeRecord());
    ASSERT_EQ(record.size(), 36u);
    EXPECT_EQ(record[3], 10);
    EXPECT_EQ(record[6], 7);
    // Bits 0 and 15 are marked as least and most significant.
    EXPECT_EQ(NetworkMapStartBitText(0), "0 (lsb)");
    EXPECT_EQ(NetworkMapStartBitText(7), "7");
    EXPECT_EQ(NetworkMapStartBitText(15), "15 (msb)");
}

}  // namespace
