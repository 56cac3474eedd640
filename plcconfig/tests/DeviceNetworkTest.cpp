/*
 * Checks the device network settings against their byte forms: the attribute record of each
 * network type and how reading copes with short, cut or bad records, the map entries and the block
 * that holds them, and the settings and entry checks with their exact messages. It also covers
 * memory map export and import, the networks file and equality. Most tests build a
 * CLadDeviceNetwork, serialize it, read the bytes into a fresh object and compare the rebuilt
 * bytes, so reader and writer are checked against each other.
 */
#include "PlcConfigTestFixture.h"

#include <functional>

#include "app/ProjectFiles.h"
#include "platform/base/File.h"
#include "plcconfig/DeviceNetwork.h"
#include "tags/PlcMemoryType.h"

namespace {

class DeviceNetworkTest : public PlcConfigTest {};

TEST_F(DeviceNetworkTest, AttributeStrings)
{
    CLadDeviceNetwork none;
    // With no network the record is a 2-byte high-first length followed by type 0, and the length
    // counts its own two bytes, so it is 3.
    EXPECT_EQ(none.BuildAttributeRecord(), (std::vector<uint8_t>{0, 3, 0}));

    CLadDeviceNetwork deviceNet;
    deviceNet.m_nNetworkType = DEVICE_NETWORK_DEVICENET;
    // The default DeviceNet record puts the input and output sizes at bytes 5-6 and 7-8 as byte
    // counts, 0x0020 = 32 bytes each, then a 0 byte, node 1 and baud 0.
    EXPECT_EQ(deviceNet.BuildAttributeRecord(),
              (std::vector<uint8_t>{0x00, 0x0C, 0x02, 30, 0, 0x00, 0x20, 0x00, 0x20, 0, 1, 0}));
    deviceNet.m_nInputWords = 16;
    deviceNet.m_nOutputWords = 8;
    deviceNet.m_nNodeAddress = 63;
    deviceNet.m_nBaudRate = 2;
    // 16 input words are stored as 0x0020 = 32 bytes and 8 output words as 0x0010 = 16; node 63
    // and baud 2 are the last two bytes.
    EXPECT_EQ(deviceNet.BuildAttributeRecord(), (std::vector<uint8_t>{0, 12, 2, 30, 0, 0x00, 0x20, 0x00, 0x10, 0, 63, 2}));

    CLadDeviceNetwork profibus = deviceNet;
    profibus.m_nNetworkType = DEVICE_NETWORK_PROFIBUS;
    // The Profibus record is 13 bytes with type 3, and the baud rate set to 2 is not written: two
    // zero bytes follow node 63.
    EXPECT_EQ(profibus.BuildAttributeRecord(), (std::vector<uint8_t>{0, 13, 3, 30, 0, 0x00, 0x20, 0x00, 0x10, 0, 63, 0, 0}));

    CLadDeviceNetwork ethernet;
    ethernet.m_nNetworkType = DEVICE_NETWORK_ETHERNET;
    // Ethernet with the configure flag cleared stores only the type, so the length is 3.
    EXPECT_EQ(ethernet.BuildAttributeRecord(), (std::vector<uint8_t>{0, 3, 1}));
    ethernet.m_bConfigureEthernet = 1;
    ethernet.m_ipAddress = {192, 168, 1, 5};
    ethernet.m_subnetMask = {255, 255, 255, 0};
    ethernet.m_gateway = {192, 168, 1, 1};
    ethernet.m_dnsServer1 = {1, 2, 3, 4};
    ethernet.m_dnsServer2 = {5, 6, 7, 8};
    ethernet.m_ntpServer = {9, 10, 11, 12};
    ethernet.m_nTimeZoneDifference = -60;
    ethernet.m_nNtpPollTime = 30;
    const auto bytes = ethernet.BuildAttributeRecord();
    // With the flag set the record grows to 36 bytes. The time zone −60 shows as 0xFF 0xFF 0xC4,
    // its two's-complement form high byte first, before the 0 byte and the poll time 30.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 36, 1, 192, 168, 1, 5, 255, 255, 255, 0, 192, 168, 1, 1, 0xFF, 0xFF, 30, 0,
                                            1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xFF, 0xFF, 0xC4, 0, 30}));
    // Each record read back must consume exactly its own length and rebuild identical bytes.
    for (const CLadDeviceNetwork* network : {&deviceNet, &profibus, &ethernet}) {
        SCOPED_TRACE(network->m_nNetworkType);
        const auto written = network->BuildAttributeRecord();
        CLadDeviceNetwork back;
        plat::MemoryFile file(written);
        ASSERT_TRUE(back.ReadAttributes(file));
        EXPECT_EQ(file.Tell(), written.size());
        EXPECT_EQ(back.BuildAttributeRecord(), written);
    }
    CLadDeviceNetwork back;
    // The length says 12 but only 4 bytes exist, so reading fails.
    plat::MemoryFile cut({0, 12, 2, 30});
    EXPECT_FALSE(back.ReadAttributes(cut));
    // A length of 2 is below the 3-byte minimum of length plus type, so reading fails.
    plat::MemoryFile tooShort({0, 2, 2});
    EXPECT_FALSE(back.ReadAttributes(tooShort));
}

TEST_F(DeviceNetworkTest, AttributeRecordReadsKeepWhatARecordDoesNotHold)
{
    CLadDeviceNetwork ethernet;
    ethernet.m_nNetworkType = DEVICE_NETWORK_ETHERNET;
    ethernet.m_bConfigureEthernet = 1;
    ethernet.m_ipAddress = {10, 1, 2, 3};
    ethernet.m_dnsServer1 = {8, 8, 8, 8};
    ethernet.m_ntpServer = {1, 1, 1, 1};
    ethernet.m_nTimeZoneDifference = -300;
    const auto full = ethernet.BuildAttributeRecord();
    ASSERT_EQ(full.size(), 36u);
    EXPECT_EQ(full[15], 0xFF);
    EXPECT_EQ(full[16], 0xFF);
    EXPECT_EQ(full[31], 0xFF);
    // −300 is 0xFED4 as a 16-bit two's-complement value, and it appears high byte first at 32-33.
    EXPECT_EQ(full[32], 0xFE);
    EXPECT_EQ(full[33], 0xD4);

    struct Case {
        size_t length;
        bool dns;
        bool ntp;
    };
    // Cutting at 27 bytes keeps both DNS servers (through byte 26) but not the NTP part; cutting
    // at 19 stops just before DNS server 1.
    for (const Case c : {Case{36, true, true}, Case{27, true, false}, Case{19, false, false}}) {
        SCOPED_TRACE(c.length);
        std::vector<uint8_t> record(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(c.length));
        // The length byte is rewritten so the shortened record claims its own size, and the
        // trailing 0x77 checks through Tell() that reading stops at that size.
        record[1] = static_cast<uint8_t>(c.length);
        record.push_back(0x77);  // the next record begins here
        CLadDeviceNetwork back;
        back.m_dnsServer1 = {9, 9, 9, 9};
        back.m_nTimeZoneDifference = 5;
        plat::MemoryFile file(record);
        ASSERT_TRUE(back.ReadAttributes(file));
        EXPECT_EQ(file.Tell(), c.length);
        EXPECT_EQ(back.m_bConfigureEthernet, 1);
        EXPECT_EQ(back.m_ipAddress, ethernet.m_ipAddress);
        const std::array<uint8_t, 4> kept{9, 9, 9, 9};
        EXPECT_EQ(back.m_dnsServer1, c.dns ? ethernet.m_dnsServer1 : kept);
        EXPECT_EQ(back.m_nTimeZoneDifference, c.ntp ? -300 : 5);
    }

    // A cleared flag stores the type only and keeps the addresses on reading.
    CLadDeviceNetwork kept = ethernet;
    plat::MemoryFile flagClear({0, 3, 1});
    ASSERT_TRUE(kept.ReadAttributes(flagClear));
    EXPECT_EQ(kept.m_bConfigureEthernet, 0);
    EXPECT_EQ(kept.m_ipAddress, ethernet.m_ipAddress);

    // Profibus leaves the baud rate; an odd byte size drops its remainder.
    CLadDeviceNetwork fieldbus;
    fieldbus.m_nBaudRate = 2;
    // The input size 0x0021 = 33 bytes reads as 16 words, which drops the odd byte, and 0x0010
    // reads as 8 words.
    plat::MemoryFile profibus({0, 13, 3, 30, 0, 0x00, 0x21, 0x00, 0x10, 0, 7, 0, 0});
    ASSERT_TRUE(fieldbus.ReadAttributes(profibus));
    EXPECT_EQ(fieldbus.m_nNetworkType, DEVICE_NETWORK_PROFIBUS);
    EXPECT_EQ(fieldbus.m_nInputWords, 16);
    EXPECT_EQ(fieldbus.m_nOutputWords, 8);
    EXPECT_EQ(fieldbus.m_nNodeAddress, 7);
    EXPECT_EQ(fieldbus.m_nBaudRate, 2);

    // In each of these the record is under 3 bytes or claims a length of 0-2. Reading fails, the
    // network type becomes NONE and the node address stays 44.
    for (const std::vector<uint8_t>& bad :
         {std::vector<uint8_t>{0, 2}, {0, 2, 2}, {0, 1, 2}, {0, 0, 2}}) {
        CLadDeviceNetwork network;
        network.m_nNetworkType = DEVICE_NETWORK_DEVICENET;
        network.m_nNodeAddress = 44;
        plat::MemoryFile file(bad);
        EXPECT_FALSE(network.ReadAttributes(file));
        EXPECT_EQ(network.m_nNetworkType, DEVICE_NETWORK_NONE);
        EXPECT_EQ(network.m_nNodeAddress, 44);
    }
}

TEST_F(DeviceNetworkTest, MapEntryEnds)
{
    // Arguments are memory type, start address, count, network offset, start bit and direction. 20
    // bits from bit 4 of word 2 run to bit 23, which is word 2 + 23/16 = 3, bit 23 % 16 = 7.
    const auto discrete = MakeMapEntry(PLC_MEMORY_S, 1, 20, 2, 4, 0);
    EXPECT_EQ(discrete->m_nEndOffset, 3);
    EXPECT_EQ(discrete->m_nEndBit, 7);
    // A register entry spans whole words: 3 registers from word 0 end at word 2, bit 15.
    const auto words = MakeMapEntry(PLC_MEMORY_R, 1, 3, 0, 0, 0);
    EXPECT_EQ(words->m_nEndOffset, 2);
    EXPECT_EQ(words->m_nEndBit, 15);
}

TEST_F(DeviceNetworkTest, MapBlockHoldsTheEntriesInsideTheirAreas)
{
    CLadDeviceNetwork fieldbus;
    fieldbus.m_nNetworkType = DEVICE_NETWORK_PROFIBUS;
    fieldbus.m_nInputWords = 4;
    fieldbus.m_nOutputWords = 2;
    fieldbus.m_mapEntries.push_back(MakeMapEntry(PLC_MEMORY_R, 10, 3, 1, 0, 0));   // words 1-3: inside
    // With 2 output words (0-1) the output entry ending at word 2 is left out of the block, while
    // both entries that fit are kept.
    fieldbus.m_mapEntries.push_back(MakeMapEntry(PLC_MEMORY_R, 20, 2, 1, 0, 1));   // words 1-2: beyond 2 output words
    fieldbus.m_mapEntries.push_back(MakeMapEntry(PLC_MEMORY_S, 257, 16, 0, 0, 1)); // word 0: inside
    const auto block = fieldbus.BuildMapEntries();
    // The block is a 2-byte length 23 and a count byte 2, then 10 bytes per kept entry: 3 + 2 × 10
    // = 23.
    EXPECT_EQ(block, (std::vector<uint8_t>{0, 23, 2, 0, 5, 0, 9, 0, 3, 0, 1, 0, 0, 0, 2, 1, 0, 0, 16, 0, 0, 0, 1}));
    CLadDeviceNetwork back;
    plat::MemoryFile file(block);
    ASSERT_TRUE(back.ReadMapEntries(file));
    ASSERT_EQ(back.m_mapEntries.size(), 2u);
    EXPECT_EQ(back.m_mapEntries[1]->m_nStartAddress, 257);
    EXPECT_EQ(back.m_mapEntries[1]->m_nDirection, 1);
    EXPECT_EQ(back.m_mapEntries[0]->m_nEndOffset, 3);
    // The count claims 2 entries but the length holds one. Reading fails, yet the list has already
    // been replaced by the one entry read.
    plat::MemoryFile countPastTheEnd({0, 13, 2, 0, 5, 0, 9, 0, 3, 0, 1, 0, 0});
    EXPECT_FALSE(back.ReadMapEntries(countPastTheEnd));
    EXPECT_EQ(back.m_mapEntries.size(), 1u);
    // An empty block of length 3 and count 0 clears the list.
    plat::MemoryFile empty({0, 3, 0});
    ASSERT_TRUE(back.ReadMapEntries(empty));
    EXPECT_TRUE(back.m_mapEntries.empty());
}

TEST_F(DeviceNetworkTest, MapEntryRecordRoundTripsFieldByField)
{
    const auto entry = MakeMapEntry(PLC_MEMORY_S, 300, 20, 2, 4, 1);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(entry->WriteToFile(bytes), 10u);
    // The start address 300 is stored as 0x012B = 299, start − 1, high byte first; then count 20,
    // offset 2, bit 4 and direction 1.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, PLC_MEMORY_S, 0x01, 0x2B, 0, 20, 0, 2, 4, 1}));
    plat::MemoryFile file(bytes);
    CLadNetworkMapData back;
    ASSERT_TRUE(back.ReadFromFile(file));
    EXPECT_EQ(back.m_nMemoryType, PLC_MEMORY_S);
    EXPECT_EQ(back.m_nStartAddress, 300);
    EXPECT_EQ(back.m_nCount, 20);
    EXPECT_EQ(back.m_nNetworkOffset, 2);
    EXPECT_EQ(back.m_nStartBit, 4);
    EXPECT_EQ(back.m_nDirection, 1);
    EXPECT_EQ(back.m_nEndOffset, 3);
    EXPECT_EQ(back.m_nEndBit, 7);
    // The end address is start + count − 1 = 319, and 20 bits are 2 whole bytes plus 4 bits.
    EXPECT_EQ(back.EndAddress(), 319);
    EXPECT_EQ(back.TotalBytes(), 2);
    EXPECT_EQ(back.TotalBits(), 4);
}

TEST_F(DeviceNetworkTest, SettingsAreCheckedAsTheTypePageChecksThem)
{
    struct Case {
        int32_t type, in, out, node;
        std::string message;
        NETWORK_SETTING_FIELD field;
    };
    // For Profibus 122 + 86 = 208 passes while 122 + 87 = 209 gives the sum message, and 123 input
    // words fail on their own. DeviceNet accepts node 0 but not 64. With no network every value
    // passes.
    const Case cases[] = {
        {DEVICE_NETWORK_PROFIBUS, 122, 86, 1, "", NETWORK_FIELD_NONE},
        {DEVICE_NETWORK_PROFIBUS, 122, 87, 1, "The sum of Input and Output must be less than 208",
         NETWORK_FIELD_INPUT_WORDS},
        {DEVICE_NETWORK_PROFIBUS, 123, 0, 1, "Invalid value for Input Words!", NETWORK_FIELD_INPUT_WORDS},
        {DEVICE_NETWORK_PROFIBUS, 0, 0, 0, "Invalid Node address", NETWORK_FIELD_NODE_ADDRESS},
        {DEVICE_NETWORK_DEVICENET, 16, 16, 0, "", NETWORK_FIELD_NONE},
        {DEVICE_NETWORK_DEVICENET, 16, 16, 64, "Invalid Node address", NETWORK_FIELD_NODE_ADDRESS},
        {DEVICE_NETWORK_DEVICENET, 0, 16, 1, "Invalid value for Consumed Words!", NETWORK_FIELD_INPUT_WORDS},
        {DEVICE_NETWORK_DEVICENET, 16, 128, 1, "Invalid value for Produced Words!", NETWORK_FIELD_OUTPUT_WORDS},
        {DEVICE_NETWORK_NONE, 500, 500, 500, "", NETWORK_FIELD_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        CLadDeviceNetwork network;
        network.m_nNetworkType = c.type;
        network.m_nInputWords = c.in;
        network.m_nOutputWords = c.out;
        network.m_nNodeAddress = c.node;
        const auto check = CheckNetworkSettings(network);
        EXPECT_EQ(check.message, c.message);
        EXPECT_EQ(check.field, c.field);
    }

    CLadDeviceNetwork wide;
    wide.m_nNetworkType = DEVICE_NETWORK_DEVICENET;
    wide.m_nOutputWords = 129;
    // The DeviceNet 128-word cap is tested for input before output, so once both exceed it only
    // the input message is given; Profibus has no such cap here.
    EXPECT_EQ(CheckMapPageAreas(wide), "The Maximum Output Word for DeviceNet is 128");
    wide.m_nInputWords = 129;
    EXPECT_EQ(CheckMapPageAreas(wide), "The Maximum Input Word for DeviceNet is 128");
    wide.m_nNetworkType = DEVICE_NETWORK_PROFIBUS;
    EXPECT_EQ(CheckMapPageAreas(wide), "");

    // Fewer output words than a "PLC to Network" entry needs: that entry goes, the others stay.
    CLadDeviceNetwork network;
    network.m_nNetworkType = DEVICE_NETWORK_PROFIBUS;
    network.m_mapEntries.push_back(MakeMapEntry(PLC_MEMORY_R, 1, 4, 0, 0, 1));   // output words 0-3
    network.m_mapEntries.push_back(MakeMapEntry(PLC_MEMORY_R, 9, 4, 0, 0, 0));   // input words 0-3
    network.m_mapEntries.push_back(MakeMapEntry(PLC_MEMORY_S, 1, 8, 0, 0, 1));   // output word 0
    // The two numbers are the proposed input and output word counts, and the result names the
    // areas that would lose entries: 3 output words cut the entry on words 0-3.
    EXPECT_EQ(MapAreasCutBy(network, 16, 16), "");
    EXPECT_EQ(MapAreasCutBy(network, 16, 3), "'PLC to Network' map area");
    EXPECT_EQ(MapAreasCutBy(network, 3, 3), "'Network to PLC' and 'PLC to Network' map areas");
    // Applying the sizes removes only the cut entry, keeps the rest in order and stores the new
    // output count.
    ApplyMapAreaSizes(network, 16, 3);
    ASSERT_EQ(network.m_mapEntries.size(), 2u);
    EXPECT_EQ(network.m_mapEntries[0]->m_nStartAddress, 9);
    EXPECT_EQ(network.m_mapEntries[1]->m_nMemoryType, PLC_MEMORY_S);
    EXPECT_EQ(network.m_nOutputWords, 3);
}

TEST_F(DeviceNetworkTest, EntriesAreCheckedAsTheEntryDialogChecksThem)
{
    CLadDeviceNetwork network;
    network.m_nNetworkType = DEVICE_NETWORK_DEVICENET;
    network.m_nInputWords = 4;
    // This entry occupies bits 0-7 of input word 1, the bits that the collision cases below aim
    // at.
    network.m_mapEntries.push_back(MakeMapEntry(PLC_MEMORY_S, 1, 8, 1, 0, 0));  // bits 16-23 of the input area
    struct Case {
        const char* name;
        std::unique_ptr<CLadNetworkMapData> entry;
        std::string message;
    };
    // Overlap is checked per direction, so bit 5 of word 1 is free as an output. Register R on
    // word 1 collides with the S bits. Start 0 and SR end 69 fail their address ranges. Three
    // registers from word 2 end at word 4, past input words 0-3.
    Case cases[] = {
        {"fits", MakeMapEntry(PLC_MEMORY_R, 1, 2, 2, 0, 0), ""},
        {"same bit, other direction", MakeMapEntry(PLC_MEMORY_S, 20, 1, 1, 5, 1), ""},
        {"bit 5 of word 1 twice", MakeMapEntry(PLC_MEMORY_S, 20, 1, 1, 5, 0), "This range is already defined"},
        {"register over the bits", MakeMapEntry(PLC_MEMORY_R, 1, 1, 1, 0, 0), "This range is already defined"},
        {"start 0", MakeMapEntry(PLC_MEMORY_R, 0, 2, 2, 0, 0), "The Start at address should be in between 1 and 16384"},
        {"end beyond the type", MakeMapEntry(PLC_MEMORY_SR, 60, 10, 2, 0, 0),
         "The End at address should be in between 1 and 64"},
        {"end word outside the area", MakeMapEntry(PLC_MEMORY_R, 1, 3, 2, 0, 0), "Offset should be in between 0 and 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ValidateMapEntry(network, *c.entry), c.message);
    }
    // Editing an entry does not collide with itself.
    EXPECT_EQ(ValidateMapEntry(network, *network.m_mapEntries[0], 0), "");
    // At 255 entries the next one is refused with the limit message even though it is otherwise
    // valid.
    while (network.m_mapEntries.size() < 255)
        network.m_mapEntries.push_back(MakeMapEntry(PLC_MEMORY_R, 1, 1, 3, 0, 1));
    EXPECT_EQ(ValidateMapEntry(network, *MakeMapEntry(PLC_MEMORY_R, 1, 1, 3, 0, 0)),
              "Map entry could not be added because the maximum number of map entries (255) has been reached!");
}

TEST_F(DeviceNetworkTest, ExportedMapImportsTheSameAndBadFilesChangeNothing)
{
    CLadDeviceNetwork network;
    network.m_nNetworkType = DEVICE_NETWORK_PROFIBUS;
    network.m_mapEntries.push_back(MakeMapEntry(PLC_MEMORY_R, 100, 4, 0, 0, 0));
    network.m_mapEntries.push_back(MakeMapEntry(PLC_MEMORY_O, 9, 12, 2, 3, 1));
    const auto path = std::filesystem::path(ProjectPath()).parent_path() / "chosen map.txt";
    ASSERT_TRUE(ExportMemoryMap(path, network));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(path, bytes));
    // The file is one count byte followed by 10 bytes per entry: 1 + 2 × 10 = 21.
    EXPECT_EQ(bytes.size(), 21u);
    EXPECT_EQ(bytes[0], 2);

    CLadDeviceNetwork back;
    back.m_nNetworkType = DEVICE_NETWORK_PROFIBUS;
    back.m_mapEntries.push_back(MakeMapEntry(PLC_MEMORY_R, 1, 1, 9, 0, 0));
    // Importing replaces the entry already in back with the two exported ones.
    ASSERT_TRUE(ImportMemoryMap(path, back));
    EXPECT_EQ(back.BuildMapEntries(), network.BuildMapEntries());

    // Two overlapping entries, as no one could add them by hand.
    std::vector<uint8_t> overlapping = {2};
    MakeMapEntry(PLC_MEMORY_R, 1, 2, 0, 0, 0)->WriteToFile(overlapping);
    MakeMapEntry(PLC_MEMORY_R, 5, 1, 1, 0, 0)->WriteToFile(overlapping);
    for (const auto& bad : {overlapping, std::vector<uint8_t>{3, 0, 5}, std::vector<uint8_t>{}}) {
        ASSERT_TRUE(plat::AtomicReplace(path, bad));
        std::string message;
        EXPECT_FALSE(ImportMemoryMap(path, back, &message));
        EXPECT_FALSE(message.empty());
        // Each failed import gives a message and leaves back's entries exactly as they were.
        EXPECT_EQ(back.BuildMapEntries(), network.BuildMapEntries());
    }
}

TEST_F(DeviceNetworkTest, NetworkFileKeepsBothRecordsAndTheMap)
{
    CLadDeviceNetwork ethernet;
    ethernet.m_nNetworkType = DEVICE_NETWORK_ETHERNET;
    ethernet.m_bConfigureEthernet = 1;
    ethernet.m_ipAddress = {10, 0, 0, 2};
    CLadDeviceNetwork fieldbus;
    fieldbus.m_nNetworkType = DEVICE_NETWORK_DEVICENET;
    fieldbus.m_mapEntries.push_back(MakeMapEntry(PLC_MEMORY_R, 5, 4, 0, 0, 0));
    ASSERT_TRUE(SaveDeviceNetworks(ProjectPath(), ethernet, fieldbus));
    CLadDeviceNetwork ethernetBack;
    CLadDeviceNetwork fieldbusBack;
    ASSERT_TRUE(LoadDeviceNetworks(ProjectPath(), ethernetBack, fieldbusBack));
    EXPECT_EQ(ethernetBack.BuildAttributeRecord(), ethernet.BuildAttributeRecord());
    EXPECT_EQ(fieldbusBack.BuildAttributeRecord(), fieldbus.BuildAttributeRecord());
    EXPECT_EQ(fieldbusBack.BuildMapEntries(), fieldbus.BuildMapEntries());

    // A short file leaves both records as they are.
    ASSERT_TRUE(plat::AtomicReplace(GetProjectFileName(ProjectPath(), PFK_DEVICE_NETWORKS), std::vector<uint8_t>{0}));
    CLadDeviceNetwork untouched;
    untouched.m_nNodeAddress = 9;
    EXPECT_TRUE(LoadDeviceNetworks(ProjectPath(), untouched, fieldbusBack));
    EXPECT_EQ(untouched.m_nNodeAddress, 9);
}

TEST_F(DeviceNetworkTest, EqualRecordsHaveEveryFieldAndEntryAlike)
{
    CLadDeviceNetwork a;
    a.m_nNetworkType = DEVICE_NETWORK_DEVICENET;
    a.m_mapEntries.push_back(MakeMapEntry(PLC_MEMORY_R, 1, 2, 0, 0, 1));
    const CLadDeviceNetwork b = a;
    EXPECT_TRUE(a.IsEqual(b));
    // Each change touches one field, a nested entry field, or the entry count, and IsEqual must
    // report the difference in both directions.
    const std::vector<std::function<void(CLadDeviceNetwork&)>> changes{
        [](CLadDeviceNetwork& n) { n.m_nNtpPollTime = 5; },
        [](CLadDeviceNetwork& n) { n.m_dnsServer2[3] = 1; },
        [](CLadDeviceNetwork& n) { n.m_nBaudRate = 1; },
        [](CLadDeviceNetwork& n) { n.m_mapEntries[0]->m_nStartBit = 3; },
        [](CLadDeviceNetwork& n) { n.m_mapEntries.push_back(MakeMapEntry(PLC_MEMORY_S, 1, 1, 5, 0, 0)); },
        [](CLadDeviceNetwork& n) { n.m_mapEntries.clear(); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        CLadDeviceNetwork changed = b;
        changes[i](changed);
        EXPECT_FALSE(a.IsEqual(changed)) << i;
        EXPECT_FALSE(changed.IsEqual(a)) << i;
    }
}

}  // namespace
