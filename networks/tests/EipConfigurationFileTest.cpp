// The ".eth" file: the empty file and slot bytes as given, every record
// written and read back field by field against its byte layout, the record
// order, field refreshing, damaged files (refused, and kept by saves), the
// first layout, and the four table files sent to and read from a PLC.

#include "EipTestFixture.h"

#include <filesystem>
#include <map>

#include "networks/EipFirstVersion.h"
#include "platform/base/File.h"
#include "platform/base/UserDialogs.h"
#include "tags/PlcMemoryType.h"

namespace {

class EipFileTest : public EipTest {
protected:
    // Reads a 16-bit value high byte first, the order the file uses for its numbers.
    static uint32_t At16(const std::vector<uint8_t>& b, size_t at) { return (uint32_t{b[at]} << 8) | b[at + 1]; }
    // Two 16-bit halves, the high half first.
    static uint32_t At32(const std::vector<uint8_t>& b, size_t at) { return (At16(b, at) << 16) | At16(b, at + 2); }
    static std::vector<uint8_t> Slice(const std::vector<uint8_t>& b, size_t at, size_t n)
    {
        return {b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n)};
    }
    static std::vector<uint8_t> ReadFile(const std::string& path)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(plat::ReadWholeFile(path, bytes)) << path;
        return bytes;
    }
    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        // A failed write stops the test, since what follows reads this file.
        ASSERT_TRUE(plat::AtomicReplace(path, bytes));
    }

    // One of everything, with no field at its default.
    void BuildFull(CEIP_Configuration& c)
    {
        AddTag(300, "T300", UNSIGNED_INT_16, PLC_MEMORY_R, 0x0102);
        AddTag(301, "BIT5", DISCRETE, PLC_MEMORY_R, 0x0007, 5);
        AddTag(302, "NAME", ASCII_STRING, PLC_MEMORY_R, 0x0200, 255, 20);
        CEIP_Device* adapter = AddDevice(c, CEIP_Device::kAdapterSide, 1);
        adapter->reserved = 0;
        adapter->flags = 3;
        adapter->ipAddress = "192.168.10.20";
        adapter->name = std::string(40, 'n');  // cut to 31 characters
        adapter->timeoutMs = 0x12345;          // keeps its low 16 bits
        adapter->port = 2222;
        adapter->items[CEIP_Device::SLOT_VERIFY_VENDOR_ID].value = 0x0A000001;
        adapter->items[CEIP_Device::SLOT_PRODUCT_NAME].tagId = 302;
        adapter->items[CEIP_Device::SLOT_TCP_CONNECTED].tagId = 301;
        CEIP_Connection* connection = AddConnection(c, adapter, true);
        connection->outputRunProgram = 0;
        connection->inputRunProgram = 0;
        connection->items[CEIP_Connection::SLOT_EIP_STATUS].tagId = 300;
        // A fixed slot: written as FF FF and then its 32-bit value.
        connection->items[CEIP_Connection::SLOT_DISABLE_SCAN] = {CEIP_ValueOrTag::kFixed, 0, 0xBEEF};
        CEIP_Assembly* assembly = AddAssembly(c, connection, CEIP_Assembly::kOutput, 0x1FE);
        assembly->classId = 0x01020304;
        assembly->pathInstance = 0x05060708;
        assembly->attributeId = 0x090A0B0C;
        assembly->rpiMs = 250;
        assembly->serviceId = 0x4C;
        assembly->multicast = 1;
        assembly->includeStatusHeader = 1;
        assembly->dataMode = CEIP_Assembly::kTagListMode;
        assembly->useAttributeId = 1;
        assembly->items[1] = {CEIP_ValueOrTag::kTag, 300, 0};
        CEIP_Field* field = AddField(c, assembly, 301, 0x0203);
        field->bitOffset = 5;
    }
};

TEST_F(EipFileTest, AnEmptyConfigurationIs58Bytes)
{
    // 58 bytes are a 10-byte header plus four empty 12-byte table headers; the only nonzero byte
    // is the header's first value, 1.
    std::vector<uint8_t> expected(58, 0);
    expected[1] = 1;
    EXPECT_EQ(theEipConfiguration.FileBytes(), expected);
    ASSERT_TRUE(theEipConfiguration.SaveToFile());
    EXPECT_EQ(ReadFile(CEIP_Configuration::GetFilePath()), expected);
    // The file takes the project's name with the .eth extension, next to it under the root.
    EXPECT_EQ(CEIP_Configuration::GetFilePath(), (m_root / "Cell.eth").string());
}

TEST_F(EipFileTest, SlotBytes)
{
    AddTag(300, "WORD", UNSIGNED_INT_16, PLC_MEMORY_R, 0x0102);
    AddTag(400, "BIT", DISCRETE, PLC_MEMORY_R, 0x0010, 7);
    const struct {
        const char* name;
        CEIP_ValueOrTag slot;
        std::vector<uint8_t> bytes;
        CEIP_ValueOrTag readBack;
    } cases[] = {
        {"fixed", {CEIP_ValueOrTag::kFixed, 0, 0x0A000001}, {0xFF, 0xFF, 0x0A, 0x00, 0x00, 0x01},
         {CEIP_ValueOrTag::kFixed, 0, 0x0A000001}},
        {"tag", {CEIP_ValueOrTag::kTag, 300, 0}, {0x00, 0x05, 0x01, 0x02, 0x01, 0x2C}, {CEIP_ValueOrTag::kTag, 300, 0}},
        {"bit of a register", {CEIP_ValueOrTag::kTag, 400, 0}, {0x87, 0x05, 0x00, 0x10, 0x01, 0x90},
         {CEIP_ValueOrTag::kTag, 400, 0}},
        {"missing tag", {CEIP_ValueOrTag::kTag, 999, 0}, {0, 0, 0, 0, 0, 0}, {CEIP_ValueOrTag::kTag, 0, 0}},
        {"no tag chosen", {CEIP_ValueOrTag::kTag, 0, 0}, {0, 0, 0, 0, 0, 0}, {CEIP_ValueOrTag::kTag, 0, 0}},
        {"tag ID past 16 bits", {CEIP_ValueOrTag::kFixed, 0, 0xFFFFFFFF}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         {CEIP_ValueOrTag::kFixed, 0, 0xFFFFFFFF}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> out;
        c.slot.Write(out);
        EXPECT_EQ(out, c.bytes);
        CEIP_ValueOrTag back;
        // Read takes exactly six bytes.
        back.Read(std::span<const uint8_t, 6>(out.data(), 6));
        EXPECT_EQ(back, c.readBack);
    }
}

TEST_F(EipFileTest, EveryRecordAtItsOffsetsAndReadBack)
{
    BuildFull(theEipConfiguration);
    ASSERT_TRUE(theEipConfiguration.SaveToFile());
    const std::vector<uint8_t> b = ReadFile(CEIP_Configuration::GetFilePath());
    // After the 10-byte header, each table is a 12-byte header and its records: 260 bytes for a
    // device, 52 for a connection, 52 for an assembly and 24 for a field.
    ASSERT_EQ(b.size(), 10u + 12 + 260 + 12 + 52 + 12 + 52 + 12 + 24);
    EXPECT_EQ(At16(b, 0), 1u);
    EXPECT_EQ(Slice(b, 2, 18), std::vector<uint8_t>(18, 0));
    // Each table's record count is in the last two bytes of its header; for devices that is offset
    // 10 + 10 = 20.
    EXPECT_EQ(At16(b, 20), 1u);

    const size_t d = 22;  // device record
    EXPECT_EQ(At16(b, d + 0), 0u);
    EXPECT_EQ(b[d + 2], 1);  // number
    EXPECT_EQ(b[d + 3], 3);  // flags
    EXPECT_EQ(At16(b, d + 4), 0u);
    // The address is text ending in a zero byte, in a 128-byte field from offset 6 to 133.
    EXPECT_STREQ(reinterpret_cast<const char*>(&b[d + 6]), "192.168.10.20");
    EXPECT_EQ(b[d + 6 + 127], 0);
    // The 40-character name is cut to 31 characters plus a zero byte, in a field starting at 134.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[d + 134])), std::string(31, 'n'));
    EXPECT_EQ(b[d + 134 + 31], 0);
    // Only the low 16 bits of timeoutMs are stored: 0x12345 becomes 0x2345.
    EXPECT_EQ(At16(b, d + 166), 0x2345u);
    EXPECT_EQ(At16(b, d + 168), 2222u);
    // Device slots start at 170, six bytes each; slot 0 was never set, so it is written as fixed
    // 0.
    EXPECT_EQ(Slice(b, d + 170, 6), (std::vector<uint8_t>{0xFF, 0xFF, 0, 0, 0, 0}));             // slot 0 fixed 0
    EXPECT_EQ(Slice(b, d + 176, 6), (std::vector<uint8_t>{0xFF, 0xFF, 0x0A, 0x00, 0x00, 0x01}));  // slot 1
    // The slots naming tags 302 (0x012E, address 0x0200) and 301 (0x012D, bit 5 at address
    // 0x0007).
    EXPECT_EQ(Slice(b, d + 170 + 6 * 7, 6), (std::vector<uint8_t>{0x00, 0x05, 0x02, 0x00, 0x01, 0x2E}));
    EXPECT_EQ(Slice(b, d + 170 + 6 * 9, 6), (std::vector<uint8_t>{0x85, 0x05, 0x00, 0x07, 0x01, 0x2D}));
    EXPECT_EQ(Slice(b, d + 170 + 6 * 6, 6), std::vector<uint8_t>(6, 0));  // tag slot without a tag

    // The connection table header follows the 260-byte device record: ten zero bytes, then the
    // count.
    const size_t cHead = d + 260;
    EXPECT_EQ(Slice(b, cHead, 10), std::vector<uint8_t>(10, 0));
    EXPECT_EQ(At16(b, cHead + 10), 1u);
    const size_t c = cHead + 12;  // connection record
    EXPECT_EQ(At16(b, c), 0u);
    EXPECT_EQ(b[c + 2], 1);  // number
    EXPECT_EQ(b[c + 3], 1);  // device number
    EXPECT_EQ(b[c + 4], 0);  // output run program
    EXPECT_EQ(b[c + 5], 0);  // input run program
    EXPECT_EQ(b[c + 6], 1);  // explicit
    EXPECT_EQ(Slice(b, c + 7, 3), std::vector<uint8_t>(3, 0));
    EXPECT_EQ(Slice(b, c + 10, 6), (std::vector<uint8_t>{0x00, 0x05, 0x01, 0x02, 0x01, 0x2C}));
    // The fixed 0xBEEF slot sits four slots into the connection's slot list at c + 10.
    EXPECT_EQ(Slice(b, c + 10 + 6 * 4, 6), (std::vector<uint8_t>{0xFF, 0xFF, 0x00, 0x00, 0xBE, 0xEF}));

    // Skips the connection record and the assembly table header.
    const size_t a = c + 52 + 12;  // assembly record
    EXPECT_EQ(At16(b, c + 52 + 10), 1u);
    EXPECT_EQ(At16(b, a), 0u);
    EXPECT_EQ(b[a + 2], 1);  // number
    EXPECT_EQ(b[a + 3], 1);  // connection number
    EXPECT_EQ(At32(b, a + 4), 0x01020304u);
    EXPECT_EQ(At32(b, a + 8), 0x05060708u);
    EXPECT_EQ(At32(b, a + 12), 0x090A0B0Cu);
    EXPECT_EQ(At16(b, a + 16), 250u);
    // Only the instance's low byte is stored, so 0x1FE reads back as 0xFE.
    EXPECT_EQ(b[a + 18], 0xFE);  // the instance's low byte
    EXPECT_EQ(b[a + 19], 0x4C);
    EXPECT_EQ(b[a + 20], 1);
    EXPECT_EQ(b[a + 21], 1);
    EXPECT_EQ(b[a + 22], CEIP_Assembly::kOutput);
    EXPECT_EQ(b[a + 23], CEIP_Assembly::kTagListMode);
    EXPECT_EQ(At16(b, a + 24), 0u);
    EXPECT_EQ(b[a + 26], 1);
    EXPECT_EQ(b[a + 27], 0);
    // items[0] was never set and is written as fixed 0; items[1] names tag 300.
    EXPECT_EQ(Slice(b, a + 28, 6), (std::vector<uint8_t>{0xFF, 0xFF, 0, 0, 0, 0}));
    EXPECT_EQ(Slice(b, a + 34, 6), (std::vector<uint8_t>{0x00, 0x05, 0x01, 0x02, 0x01, 0x2C}));

    const size_t f = a + 52 + 12;  // field record
    EXPECT_EQ(At16(b, a + 52 + 10), 1u);
    // A field record opens with eight zero bytes, then its 16-bit number.
    EXPECT_EQ(Slice(b, f, 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(At16(b, f + 8), 1u);  // number
    EXPECT_EQ(b[f + 10], 1);        // assembly number
    EXPECT_EQ(b[f + 11], 5);        // bit offset
    EXPECT_EQ(At16(b, f + 12), 0x0203u);
    EXPECT_EQ(b[f + 14], 0x85);  // bit 5 of a register
    EXPECT_EQ(b[f + 15], DISCRETE);
    EXPECT_EQ(b[f + 16], PLC_MEMORY_R);
    EXPECT_EQ(b[f + 17], 0);
    EXPECT_EQ(At16(b, f + 18), 7u);
    // A discrete tag's field has size 1.
    EXPECT_EQ(At16(b, f + 20), 1u);  // a discrete tag's byte
    EXPECT_EQ(At16(b, f + 22), 301u);

    CEIP_Configuration back;
    std::string error;
    // The error text is filled only when the read fails, and is shown with the failure.
    ASSERT_TRUE(back.ReadFileBytes(b, &error)) << error;
    ASSERT_EQ(back.devices.size(), 1u);
    const CEIP_Device& device = *back.devices[0];
    const CEIP_Device& original = *theEipConfiguration.devices[0];
    EXPECT_EQ(device.number, 1);
    EXPECT_EQ(device.flags, 3);
    EXPECT_EQ(device.side, 0u);
    EXPECT_EQ(device.ipAddress, original.ipAddress);
    EXPECT_EQ(device.name, std::string(31, 'n'));
    EXPECT_EQ(device.timeoutMs, 0x2345u);
    EXPECT_EQ(device.port, 2222u);
    EXPECT_EQ(device.items, original.items);
    const auto& connections = back.ConnectionsOf(&device);
    ASSERT_EQ(connections.size(), 1u);
    const CEIP_Connection& connection = *connections[0];
    EXPECT_EQ(connection.number, 1);
    EXPECT_EQ(connection.deviceNumber, 1);
    EXPECT_EQ(connection.outputRunProgram, 0);
    EXPECT_EQ(connection.inputRunProgram, 0);
    EXPECT_EQ(connection.explicitMessage, 1);
    EXPECT_EQ(connection.items, theEipConfiguration.ConnectionsOf(&original)[0]->items);
    const auto& assemblies = back.AssembliesOf(&connection);
    ASSERT_EQ(assemblies.size(), 1u);
    const CEIP_Assembly& assembly = *assemblies[0];
    EXPECT_EQ(assembly.number, 1);
    EXPECT_EQ(assembly.connectionNumber, 1);
    EXPECT_EQ(assembly.classId, 0x01020304u);
    EXPECT_EQ(assembly.pathInstance, 0x05060708u);
    EXPECT_EQ(assembly.attributeId, 0x090A0B0Cu);
    EXPECT_EQ(assembly.rpiMs, 250u);
    EXPECT_EQ(assembly.instance, 0xFEu);
    EXPECT_EQ(assembly.serviceId, 0x4C);
    EXPECT_EQ(assembly.multicast, 1);
    EXPECT_EQ(assembly.includeStatusHeader, 1);
    EXPECT_EQ(assembly.kind, CEIP_Assembly::kOutput);
    EXPECT_EQ(assembly.dataMode, CEIP_Assembly::kTagListMode);
    EXPECT_EQ(assembly.useAttributeId, 1);
    EXPECT_EQ(assembly.items[0], (CEIP_ValueOrTag{CEIP_ValueOrTag::kFixed, 0, 0}));
    EXPECT_EQ(assembly.items[1], (CEIP_ValueOrTag{CEIP_ValueOrTag::kTag, 300, 0}));
    const auto& fieldList = back.FieldsOf(&assembly);
    ASSERT_EQ(fieldList.size(), 1u);
    const CEIP_Field& field = *fieldList[0];
    EXPECT_EQ(field.number, 1u);
    EXPECT_EQ(field.assemblyNumber, 1);
    EXPECT_EQ(field.bitOffset, 5);
    EXPECT_EQ(field.wordOffset, 0x0203u);
    EXPECT_EQ(field.bitFlag, 0x85);
    EXPECT_EQ(field.dataType, DISCRETE);
    EXPECT_EQ(field.memoryType, PLC_MEMORY_R);
    EXPECT_EQ(field.wordAddress, 7u);
    EXPECT_EQ(field.size, 1u);
    EXPECT_EQ(field.tagId, 301u);

    // Loading the project's file gives the same.
    ASSERT_TRUE(theEipConfiguration.LoadFromFile());
    // Loading and writing again reproduces the saved bytes exactly.
    EXPECT_EQ(theEipConfiguration.FileBytes(), b);
}

TEST_F(EipFileTest, TablesFollowTheOwnersNumbers)
{
    CEIP_Configuration& c = theEipConfiguration;
    CEIP_Device* adapter = AddDevice(c, CEIP_Device::kAdapterSide, 1);
    CEIP_Device* remote = AddDevice(c, CEIP_Device::kScannedSide, 2);
    // The adapter's connection keeps number 5, the remote's takes 1: the
    // connection table stays in device order, the assembly table does not.
    CEIP_Connection* first = AddConnection(c, adapter);
    first->number = 5;
    CEIP_Connection* second = AddConnection(c, remote);
    CEIP_Assembly* onFirst = AddAssembly(c, first, CEIP_Assembly::kConfiguration, 11);
    onFirst->number = 2;
    CEIP_Assembly* onSecond = AddAssembly(c, second, CEIP_Assembly::kConfiguration, 22);
    onSecond->number = 7;
    AddField(c, onFirst, 0)->size = 16;
    AddField(c, onSecond, 0)->size = 32;
    const std::vector<uint8_t> b = c.FileBytes();
    // Skips the header, the device table header and two 260-byte device records, then the
    // connection table header.
    const size_t connectionTable = 22 + 2 * 260 + 12;
    EXPECT_EQ(b[connectionTable + 2], 5);
    EXPECT_EQ(b[connectionTable + 52 + 2], 1);
    // Assemblies are written by their connection's number, so assembly 7 on connection 1 comes
    // before assembly 2 on connection 5, while the connection table kept device order.
    const size_t assemblyTable = connectionTable + 2 * 52 + 12;
    EXPECT_EQ(b[assemblyTable + 2], 7);  // owner connection 1 first
    EXPECT_EQ(b[assemblyTable + 52 + 2], 2);
    const size_t fieldTable = assemblyTable + 2 * 52 + 12;
    // Fields go by ascending assembly number: assembly 2's field (size 16) before assembly 7's
    // (size 32).
    EXPECT_EQ(b[fieldTable + 10], 2);  // fields by ascending assembly number
    EXPECT_EQ(At16(b, fieldTable + 20), 16u);
    EXPECT_EQ(b[fieldTable + 24 + 10], 7);
    EXPECT_EQ(At16(b, fieldTable + 24 + 20), 32u);
}

TEST_F(EipFileTest, FieldsTakeTheirTagsStateAndKeepItWhenTheTagIsGone)
{
    CEIP_Configuration& c = theEipConfiguration;
    AddTag(10, "LONG", UNSIGNED_INT_32, PLC_MEMORY_R, 0x0040);
    CEIP_Device* adapter = AddDevice(c, CEIP_Device::kAdapterSide, 1);
    CEIP_Assembly* assembly = AddAssembly(c, AddConnection(c, adapter), CEIP_Assembly::kInput);
    CEIP_Field* present = AddField(c, assembly, 10);
    CEIP_Field* gone = AddField(c, assembly, 11, 2);
    gone->bitFlag = 0x83;
    gone->dataType = 5;
    gone->memoryType = 3;
    gone->wordAddress = 9;
    gone->size = 2;
    (void)c.FileBytes();
    EXPECT_EQ(present->dataType, UNSIGNED_INT_32);
    EXPECT_EQ(present->memoryType, PLC_MEMORY_R);
    EXPECT_EQ(present->wordAddress, 0x40u);
    EXPECT_EQ(present->size, 4u);
    EXPECT_EQ(present->bitFlag, 0);
    EXPECT_EQ(gone->bitFlag, 0x83);
    EXPECT_EQ(gone->dataType, 5);
    EXPECT_EQ(gone->memoryType, 3);
    EXPECT_EQ(gone->wordAddress, 9u);
    EXPECT_EQ(gone->size, 2u);
}

TEST_F(EipFileTest, ADamagedFileIsRefusedAndKeptByTheNextSave)
{
    BuildFull(theEipConfiguration);
    const std::vector<uint8_t> whole = theEipConfiguration.FileBytes();
    const struct {
        size_t length;
        const char* names;
    } cuts[] = {{5, "header"}, {21, "device"}, {22 + 259, "device"}, {22 + 260 + 11, "connection"},
                {22 + 260 + 12 + 51, "connection"}, {whole.size() - 100, "assembly"}, {whole.size() - 1, "field"}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.length);
        const std::vector<uint8_t> broken(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut.length));
        CEIP_Configuration c;
        AddDevice(c, CEIP_Device::kAdapterSide, 1);
        std::string error;
        EXPECT_FALSE(c.ReadFileBytes(broken, &error));
        // The device added before the read is gone too: a failed read leaves every list empty
        // instead of the earlier setup.
        EXPECT_TRUE(c.devices.empty());
        EXPECT_TRUE(c.connections.empty() && c.assemblies.empty() && c.fields.empty());
        EXPECT_NE(error.find(cut.names), std::string::npos) << error;
    }

    const std::string path = CEIP_Configuration::GetFilePath();
    const std::vector<uint8_t> broken(whole.begin(), whole.end() - 1);
    WriteBytes(path, broken);
    std::string error;
    // A damaged project file loads as an empty setup, but the file is marked kept.
    EXPECT_FALSE(theEipConfiguration.LoadFromFile(&error));
    EXPECT_NE(error.find("field table"), std::string::npos) << error;
    EXPECT_TRUE(theEipConfiguration.devices.empty());
    EXPECT_TRUE(theEipConfiguration.IsFileKept());
    // Saving the project does not put an empty setup in the damaged file's place.
    ASSERT_TRUE(theEipConfiguration.SaveToFile());
    EXPECT_EQ(ReadFile(path), broken);
    // Another project path is written as usual.
    ASSERT_TRUE(theEipConfiguration.SaveToFile((m_root / "Other.lmc").string()));
    EXPECT_EQ(ReadFile((m_root / "Other.eth").string()).size(), 58u);
    // A committed setup writes the file again.
    theEipConfiguration.ReleaseKeptFile();
    ASSERT_TRUE(theEipConfiguration.SaveToFile());
    EXPECT_EQ(ReadFile(path).size(), 58u);
}

// Whatever a changed byte makes of the file, what is read is consistent:
// written and read again it gives the same file.
TEST_F(EipFileTest, EveryChangedByteReadsToAStableSetup)
{
    CEIP_Configuration full;
    BuildFull(full);
    // A second device with a connection, an assembly and a 48-bit field, so every table has two
    // records whose links changed bytes can break.
    AddField(full, AddAssembly(full, AddConnection(full, AddDevice(full, CEIP_Device::kScannedSide, 2)),
                               CEIP_Assembly::kConfiguration),
             0)
        ->size = 48;
    const std::vector<uint8_t> original = full.FileBytes();
    for (size_t at = 0; at < original.size(); ++at)
        for (const uint8_t value : {uint8_t{0x00}, uint8_t{0x01}, uint8_t{0x02}, uint8_t{0xFF}}) {
            std::vector<uint8_t> changed = original;
            changed[at] = value;
            CEIP_Configuration once;
            // Changed bytes that the reader refuses are skipped; only accepted reads must rewrite
            // to stable bytes.
            if (!once.ReadFileBytes(changed))
                continue;
            const std::vector<uint8_t> written = once.FileBytes();
            CEIP_Configuration twice;
            ASSERT_TRUE(twice.ReadFileBytes(written)) << at;
            ASSERT_EQ(twice.FileBytes(), written) << "byte " << at << " = " << int{value};
        }
}

TEST_F(EipFileTest, AMissingFileGivesAnEmptySetupWithoutError)
{
    AddDevice(theEipConfiguration, CEIP_Device::kAdapterSide, 1);
    std::string error;
    // A missing file returns false with no error text, clears the setup, and keeps no file.
    EXPECT_FALSE(theEipConfiguration.LoadFromFile(&error));
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(theEipConfiguration.devices.empty());
    EXPECT_FALSE(theEipConfiguration.IsFileKept());
}

TEST_F(EipFileTest, RepeatedNumbersReplaceAndOrphansAreDropped)
{
    CEIP_Configuration c;
    CEIP_Device* first = AddDevice(c, CEIP_Device::kAdapterSide, 1);
    CEIP_Device* second = AddDevice(c, CEIP_Device::kScannedSide, 2);
    CEIP_Connection* kept = AddConnection(c, second);
    CEIP_Connection* orphan = AddConnection(c, second);
    AddField(c, AddAssembly(c, kept, CEIP_Assembly::kInput), 0)->size = 16;
    AddField(c, AddAssembly(c, orphan, CEIP_Assembly::kInput), 0)->size = 32;
    std::vector<uint8_t> b = c.FileBytes();
    (void)first;
    // Device 2's record says it is device 1: it replaces the adapter, and
    // the first connection goes with it. The second connection's device
    // number names no device: it goes with its assembly and field.
    b[22 + 260 + 2] = 1;
    const size_t connectionTable = 22 + 2 * 260 + 12;
    // Connection 1 now names device 1 and connection 2 names device 9, which no record has.
    b[connectionTable + 3] = 1;
    b[connectionTable + 52 + 3] = 9;
    CEIP_Configuration back;
    ASSERT_TRUE(back.ReadFileBytes(b));
    ASSERT_EQ(back.devices.size(), 1u);
    // The surviving device is the later record, which replaced the one read first under the same
    // number.
    EXPECT_EQ(back.devices[0]->name, "Device 2");
    ASSERT_EQ(back.ConnectionsOf(back.devices[0].get()).size(), 1u);
    const CEIP_Connection* connection = back.ConnectionsOf(back.devices[0].get())[0].get();
    EXPECT_EQ(connection->number, 1);
    ASSERT_EQ(back.AssembliesOf(connection).size(), 1u);
    EXPECT_EQ(back.FieldsOf(back.AssembliesOf(connection)[0].get()).size(), 1u);
    // Totals count only what survived: the orphan connection's assembly and field are gone from
    // the lists as well.
    EXPECT_EQ(back.CountTotals().fields, 1);
    EXPECT_EQ(back.assemblies.size(), 1u);
}

TEST_F(EipFileTest, ASaveOverTheLimitsShowsWhyAndKeepsTheFile)
{
    const std::string path = CEIP_Configuration::GetFilePath();
    WriteBytes(path, {0, 1, 2, 3});
    CEIP_Device* adapter = AddDevice(theEipConfiguration, CEIP_Device::kAdapterSide, 1);
    // Seventeen messages are more than SaveToFile accepts: it fails, shows one message giving the
    // total, and leaves the old bytes in place.
    for (int i = 0; i < 17; ++i)
        AddConnection(theEipConfiguration, adapter);
    m_dialogs->Clear();
    EXPECT_FALSE(theEipConfiguration.SaveToFile());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_NE(m_dialogs->Messages()[0].text.find("Total EIP Messages defined = 17"), std::string::npos);
    EXPECT_EQ(ReadFile(path), (std::vector<uint8_t>{0, 1, 2, 3}));
}

// The first layout: 26-byte records.
std::vector<uint8_t> EipFirstVersionRecord(uint8_t instance, uint8_t kind, uint8_t recordKind, uint16_t wordOffset,
                                           uint8_t bitOffset, uint8_t memoryType, uint16_t start, uint16_t elements,
                                           uint16_t tagId)
{
    // A 26-byte record: bytes 10 to 12 hold the instance, kind and record kind (1 for a tag entry,
    // 0 for a block), byte 13 is always 1, and word offset, start, element count and tag ID are
    // 16-bit, high byte first.
    std::vector<uint8_t> r(26, 0);
    r[10] = instance;
    r[11] = kind;
    r[12] = recordKind;
    r[13] = 1;
    r[14] = static_cast<uint8_t>(wordOffset >> 8);
    r[15] = static_cast<uint8_t>(wordOffset);
    r[16] = bitOffset;
    r[17] = memoryType;
    r[20] = static_cast<uint8_t>(start >> 8);
    r[21] = static_cast<uint8_t>(start);
    r[22] = static_cast<uint8_t>(elements >> 8);
    r[23] = static_cast<uint8_t>(elements);
    r[24] = static_cast<uint8_t>(tagId >> 8);
    r[25] = static_cast<uint8_t>(tagId);
    return r;
}

TEST_F(EipFileTest, FirstVersionBlocks)
{
    std::vector<uint8_t> bytes;
    const auto add = [&bytes](const std::vector<uint8_t>& r) { bytes.insert(bytes.end(), r.begin(), r.end()); };
    add(EipFirstVersionRecord(1, 0, 1, 4, 2, 0, 0, 0, 300));
    add(EipFirstVersionRecord(2, 1, 0, 0, 0, 5, 10, 20, 0));
    add(EipFirstVersionRecord(1, 0, 0, 0, 0, 3, 7, 8, 0));
    add(EipFirstVersionRecord(1, 0, 1, 6, 0, 0, 0, 0, 301));
    // 25 trailing bytes, one short of a record, are ignored.
    bytes.resize(bytes.size() + 25);  // a record cut short
    std::vector<CEIP_BlockHelper> blocks;
    // Records are grouped by instance in the order first seen (1, then 2); tag records become
    // entries, and a block record sets memory type, start and size.
    ReadFirstVersionBlocks(bytes, blocks);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].instance, 1);
    EXPECT_EQ(blocks[0].dataMode, 1u);  // from the first record; a later block record does not change it
    EXPECT_EQ(blocks[0].memoryType, 3);
    EXPECT_EQ(blocks[0].startAddress, 7u);
    // Here the element count is kept as given; the conversion below turns it into bits.
    EXPECT_EQ(blocks[0].sizeBits, 8u);
    ASSERT_EQ(blocks[0].entries.size(), 2u);
    EXPECT_EQ(blocks[0].entries[0].wordOffset, 4u);
    EXPECT_EQ(blocks[0].entries[0].bitOffset, 2);
    EXPECT_EQ(blocks[0].entries[0].tagId, 300u);
    EXPECT_EQ(blocks[0].entries[1].tagId, 301u);
    EXPECT_EQ(blocks[1].instance, 2);
    EXPECT_EQ(blocks[1].kind, 1u);
    EXPECT_EQ(blocks[1].memoryType, 5);
    EXPECT_EQ(blocks[1].startAddress, 10u);
    EXPECT_EQ(blocks[1].sizeBits, 20u);
}

TEST_F(EipFileTest, AFirstVersionFileBecomesAnAdapterWithOneConnection)
{
    std::vector<uint8_t> bytes;
    for (uint16_t tag = 1; tag <= 3; ++tag) {
        // Three tag records on instance 7, at word offsets 0, 1 and 2.
        const auto r = EipFirstVersionRecord(7, 0, 1, static_cast<uint16_t>(tag - 1), 0, 0, 0, 0, tag);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    const auto block = EipFirstVersionRecord(8, 1, 0, 0, 0, PLC_MEMORY_R, 100, 3, 0);
    bytes.insert(bytes.end(), block.begin(), block.end());
    WriteBytes(CEIP_Configuration::GetFilePath(), bytes);
    // The conversion makes one adapter device with one connection: the kind-0 block becomes an
    // input assembly at instance 101 and the kind-1 block an output at 102.
    ASSERT_TRUE(theEipConfiguration.LoadFromFile());
    CEIP_Configuration& c = theEipConfiguration;
    ASSERT_EQ(c.devices.size(), 1u);
    EXPECT_EQ(c.devices[0]->side, CEIP_Device::kAdapterSide);
    EXPECT_EQ(c.devices[0]->name, "Kestrin");
    EXPECT_EQ(c.devices[0]->ipAddress, "1.0.0.0");
    ASSERT_EQ(c.ConnectionsOf(c.devices[0].get()).size(), 1u);
    const auto& list = c.AssembliesOf(c.ConnectionsOf(c.devices[0].get())[0].get());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->kind, CEIP_Assembly::kInput);
    EXPECT_EQ(list[0]->instance, 101u);
    EXPECT_EQ(list[0]->dataMode, CEIP_Assembly::kTagListMode);
    const auto& inputFields = c.FieldsOf(list[0].get());
    ASSERT_EQ(inputFields.size(), 3u);
    EXPECT_EQ(inputFields[2]->tagId, 3u);
    EXPECT_EQ(inputFields[2]->wordOffset, 2u);
    EXPECT_EQ(list[1]->kind, CEIP_Assembly::kOutput);
    EXPECT_EQ(list[1]->instance, 102u);
    const auto& outputFields = c.FieldsOf(list[1].get());
    ASSERT_EQ(outputFields.size(), 1u);
    EXPECT_EQ(outputFields[0]->memoryType, PLC_MEMORY_R);
    // The block's memory type and start address become the single output field.
    EXPECT_EQ(outputFields[0]->wordAddress, 100u);
    EXPECT_EQ(outputFields[0]->size, 48u);  // words into bits

    // Three blocks are not converted.
    const auto third = EipFirstVersionRecord(9, 1, 0, 0, 0, PLC_MEMORY_R, 1, 1, 0);
    bytes.insert(bytes.end(), third.begin(), third.end());
    WriteBytes(CEIP_Configuration::GetFilePath(), bytes);
    // The load still succeeds but converts nothing, leaving no devices.
    EXPECT_TRUE(theEipConfiguration.LoadFromFile());
    EXPECT_TRUE(theEipConfiguration.devices.empty());
}

TEST_F(EipFileTest, TheFourTablesGoToDriveR)
{
    BuildFull(theEipConfiguration);
    AddDevice(theEipConfiguration, CEIP_Device::kScannedSide, 2);
    ASSERT_TRUE(theEipConfiguration.SaveToFile());
    const std::vector<uint8_t> b = ReadFile(CEIP_Configuration::GetFilePath());
    EipFakeDevice device;
    ASSERT_TRUE(theEipConfiguration.SendToDevice(device));
    // Each of the four table files goes to drive R, and each holds the table's records without its
    // 12-byte header.
    EXPECT_EQ(device.drives, "RRRR");
    // Two device records: 2 × 260 = 520 bytes from offset 22.
    EXPECT_EQ(device.files["e_device.dat"], Slice(b, 22, 520));
    const size_t c = 22 + 520 + 12;
    EXPECT_EQ(device.files["econnect.dat"], Slice(b, c, 52));
    EXPECT_EQ(device.files["easembly.dat"], Slice(b, c + 52 + 12, 52));
    EXPECT_EQ(device.files["e__field.dat"], Slice(b, c + 2 * (52 + 12), 24));

    EipFakeDevice refusing;
    // The fake fails writing this file; the device table was already written and nothing after it
    // is sent.
    refusing.failAt = "econnect.dat";
    EXPECT_FALSE(theEipConfiguration.SendToDevice(refusing));
    EXPECT_EQ(refusing.files.size(), 1u);  // stops at the first failure

    // Sending reads the saved file, so a file cut by one byte makes it fail.
    WriteBytes(CEIP_Configuration::GetFilePath(), Slice(b, 0, b.size() - 1));
    EipFakeDevice cut;
    EXPECT_FALSE(theEipConfiguration.SendToDevice(cut));
}

TEST_F(EipFileTest, ReadingBackFromThePlc)
{
    const std::string target = (m_root / "Read.lmc").string();
    const std::string file = (m_root / "Read.eth").string();
    {
        // The PLC's complete file wins over its tables.
        EipFakeDevice device;
        // When the PLC has IMPMSG.DAT, it is saved as the .eth file byte for byte and the tables
        // are not used.
        device.files["IMPMSG.DAT"] = {0, 1, 9, 9};
        device.files["e_device.dat"] = std::vector<uint8_t>(260, 1);
        ASSERT_TRUE(CEIP_Configuration::ReadFromDevice(device, target));
        EXPECT_EQ(ReadFile(file), (std::vector<uint8_t>{0, 1, 9, 9}));
    }
    {
        EipFakeDevice device;
        device.files["e_device.dat"] = std::vector<uint8_t>(260, 0);
        device.files["econnect.dat"] = {};
        // Only whole records are taken: 60 bytes give one 52-byte record, and 100 field bytes give
        // four 24-byte records (96), with their counts 1, 0, 1 and 4 written into rebuilt table
        // headers.
        device.files["easembly.dat"] = std::vector<uint8_t>(60, 2);  // one record and a stray part
        std::vector<uint8_t> fieldBytes(100);
        for (size_t i = 0; i < fieldBytes.size(); ++i)
            fieldBytes[i] = static_cast<uint8_t>(i);
        device.files["e__field.dat"] = fieldBytes;
        ASSERT_TRUE(CEIP_Configuration::ReadFromDevice(device, target));
        const std::vector<uint8_t> b = ReadFile(file);
        ASSERT_EQ(b.size(), 10u + 12 + 260 + 12 + 12 + 52 + 12 + 96);
        EXPECT_EQ(At16(b, 0), 1u);
        EXPECT_EQ(At16(b, 20), 1u);
        EXPECT_EQ(At16(b, 22 + 260 + 10), 0u);
        EXPECT_EQ(At16(b, 22 + 260 + 12 + 10), 1u);
        const size_t f = 22 + 260 + 12 + 12 + 52;
        EXPECT_EQ(At16(b, f + 10), 4u);
        EXPECT_EQ(Slice(b, f + 12, 96), Slice(fieldBytes, 0, 96));
    }
    {
        // A table missing on the PLC: false, and empty tables from there on.
        EipFakeDevice device;
        device.files["e_device.dat"] = std::vector<uint8_t>(260, 0);
        device.files["easembly.dat"] = std::vector<uint8_t>(52, 0);
        // The connection table is missing, so reading returns false and it and every later table
        // are written as empty headers, although the assembly table is on the PLC.
        EXPECT_FALSE(CEIP_Configuration::ReadFromDevice(device, target));
        const std::vector<uint8_t> b = ReadFile(file);
        ASSERT_EQ(b.size(), 10u + 12 + 260 + 12 + 12 + 12);
        EXPECT_EQ(At16(b, 20), 1u);
        EXPECT_EQ(At16(b, b.size() - 2), 0u);
        EXPECT_EQ(At16(b, b.size() - 14), 0u);
    }
    {
        EipFakeDevice device;
        device.driveOk = false;
        // Without the drive nothing is read and the call fails.
        EXPECT_FALSE(CEIP_Configuration::ReadFromDevice(device, target));
    }
}

}  // namespace
