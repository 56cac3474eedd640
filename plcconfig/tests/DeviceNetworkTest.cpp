#include "PlcConfigTestFixture.h"

#include "app/ProjectFiles.h"
#include "platform/base/File.h"
#include "plcconfig/DeviceNetwork.h"
#include "tags/PlcMemoryType.h"

namespace {

class DeviceNetworkTest : public PlcConfigTest {};

std::unique_ptr<CLadNetworkMapData> MapEntry(int32_t type, int32_t start, int32_t count, int32_t offset, int32_t bit,
                                              uint8_t direction)
{
    auto entry = std::make_unique<CLadNetworkMapData>();
    entry->m_nMemoryType = type;
    entry->m_nStartAddress = start;
    entry->m_nCount = count;
    entry->m_nNetworkOffset = offset;
    entry->m_nStartBit = bit;
    entry->m_nDirection = direction;
    entry->ComputeEnd();
    return entry;
}

TEST_F(DeviceNetworkTest, AttributeStrings)
{
    CLadDeviceNetwork none;
    EXPECT_EQ(none.BuildAttributeString(), (std::vector<uint8_t>{0, 3, 0}));

    CLadDeviceNetwork deviceNet;
    deviceNet.m_nNetworkType = DEVICE_NETWORK_DEVICENET;
    deviceNet.m_nInputWords = 16;
    deviceNet.m_nOutputWords = 8;
    deviceNet.m_nNodeAddress = 63;
    deviceNet.m_nBaudRate = 2;
    EXPECT_EQ(deviceNet.BuildAttributeString(), (std::vector<uint8_t>{0, 12, 2, 30, 0, 0x00, 0x20, 0x00, 0x10, 0, 63, 2}));

    CLadDeviceNetwork profibus = deviceNet;
    profibus.m_nNetworkType = DEVICE_NETWORK_PROFIBUS;
    EXPECT_EQ(profibus.BuildAttributeString(), (std::vector<uint8_t>{0, 13, 3, 30, 0, 0x00, 0x20, 0x00, 0x10, 0, 63, 0, 0}));

    CLadDeviceNetwork ethernet;
    ethernet.m_nNetworkType = DEVICE_NETWORK_ETHERNET;
    EXPECT_EQ(ethernet.BuildAttributeString(), (std::vector<uint8_t>{0, 3, 1}));
    ethernet.m_bConfigureEthernet = 1;
    ethernet.m_ipAddress = {192, 168, 1, 5};
    ethernet.m_subnetMask = {255, 255, 255, 0};
    ethernet.m_gateway = {192, 168, 1, 1};
    ethernet.m_serverAddresses = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ethernet.m_nTimeZoneDifference = -60;
    ethernet.m_nNtpPollTime = 30;
    const auto bytes = ethernet.BuildAttributeString();
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 36, 1, 192, 168, 1, 5, 255, 255, 255, 0, 192, 168, 1, 1, 0xFF, 0xFF, 30, 0,
                                            1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xFF, 0xFF, 0xC4, 0, 30}));
    for (const CLadDeviceNetwork* network : {&deviceNet, &profibus, &ethernet}) {
        SCOPED_TRACE(network->m_nNetworkType);
        const auto written = network->BuildAttributeString();
        CLadDeviceNetwork back;
        size_t position = 0;
        ASSERT_TRUE(back.ReadAttributeString(written, position));
        EXPECT_EQ(position, written.size());
        EXPECT_EQ(back.BuildAttributeString(), written);
    }
    CLadDeviceNetwork back;
    size_t position = 0;
    EXPECT_FALSE(back.ReadAttributeString({0, 12, 2, 30}, position));
    EXPECT_FALSE(back.ReadAttributeString({0, 2, 2}, position));
    EXPECT_EQ(position, 0u);
}

TEST_F(DeviceNetworkTest, MapEntryEnds)
{
    const auto discrete = MapEntry(PLC_MEMORY_S, 1, 20, 2, 4, 0);
    EXPECT_EQ(discrete->m_nEndOffset, 3);
    EXPECT_EQ(discrete->m_nEndBit, 7);
    const auto words = MapEntry(PLC_MEMORY_R, 1, 3, 0, 0, 0);
    EXPECT_EQ(words->m_nEndOffset, 2);
    EXPECT_EQ(words->m_nEndBit, 15);
}

TEST_F(DeviceNetworkTest, MapBlockHoldsTheEntriesInsideTheirAreas)
{
    CLadDeviceNetwork fieldbus;
    fieldbus.m_nNetworkType = DEVICE_NETWORK_PROFIBUS;
    fieldbus.m_nInputWords = 4;
    fieldbus.m_nOutputWords = 2;
    fieldbus.m_mapEntries.push_back(MapEntry(PLC_MEMORY_R, 10, 3, 1, 0, 0));   // words 1-3: inside
    fieldbus.m_mapEntries.push_back(MapEntry(PLC_MEMORY_R, 20, 2, 1, 0, 1));   // words 1-2: beyond 2 output words
    fieldbus.m_mapEntries.push_back(MapEntry(PLC_MEMORY_S, 257, 16, 0, 0, 1)); // word 0: inside
    const auto block = fieldbus.BuildMapBlock();
    EXPECT_EQ(block, (std::vector<uint8_t>{0, 23, 2, 0, 5, 0, 9, 0, 3, 0, 1, 0, 0, 0, 2, 1, 0, 0, 16, 0, 0, 0, 1}));
    CLadDeviceNetwork back;
    size_t position = 0;
    ASSERT_TRUE(back.ReadMapBlock(block, position));
    ASSERT_EQ(back.m_mapEntries.size(), 2u);
    EXPECT_EQ(back.m_mapEntries[1]->m_nStartAddress, 257);
    EXPECT_EQ(back.m_mapEntries[1]->m_nDirection, 1);
    EXPECT_EQ(back.m_mapEntries[0]->m_nEndOffset, 3);
    position = 0;
    EXPECT_FALSE(back.ReadMapBlock({0, 13, 2, 0, 5, 0, 9, 0, 3, 0, 1, 0, 0}, position));
}

TEST_F(DeviceNetworkTest, NetworkFileKeepsBothRecordsAndTheMap)
{
    CLadDeviceNetwork ethernet;
    ethernet.m_nNetworkType = DEVICE_NETWORK_ETHERNET;
    ethernet.m_bConfigureEthernet = 1;
    ethernet.m_ipAddress = {10, 0, 0, 2};
    CLadDeviceNetwork fieldbus;
    fieldbus.m_nNetworkType = DEVICE_NETWORK_DEVICENET;
    fieldbus.m_mapEntries.push_back(MapEntry(PLC_MEMORY_R, 5, 4, 0, 0, 0));
    ASSERT_TRUE(SaveDeviceNetworks(ProjectPath(), ethernet, fieldbus));
    CLadDeviceNetwork ethernetBack;
    CLadDeviceNetwork fieldbusBack;
    ASSERT_TRUE(LoadDeviceNetworks(ProjectPath(), ethernetBack, fieldbusBack));
    EXPECT_EQ(ethernetBack.BuildAttributeString(), ethernet.BuildAttributeString());
    EXPECT_EQ(fieldbusBack.BuildAttributeString(), fieldbus.BuildAttributeString());
    EXPECT_EQ(fieldbusBack.BuildMapBlock(), fieldbus.BuildMapBlock());

    // A short file leaves both records as they are.
    ASSERT_TRUE(plat::AtomicReplace(GetProjectFileName(ProjectPath(), PFK_DEVICE_NETWORKS), std::vector<uint8_t>{0}));
    CLadDeviceNetwork untouched;
    untouched.m_nNodeAddress = 9;
    EXPECT_TRUE(LoadDeviceNetworks(ProjectPath(), untouched, fieldbusBack));
    EXPECT_EQ(untouched.m_nNodeAddress, 9);
}

}  // namespace
