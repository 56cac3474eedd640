// The EtherNet/IP checks as a table of configurations and the items they
// give, and the configuration's tag use counts, cross-reference entries and
// tag ID remapping.

#include "EipTestFixture.h"

#include <functional>

#include "platform/base/File.h"
#include "tags/PlcMemoryType.h"
#include "tags/usage/TagUsage.h"

namespace {

// This fixture adds helpers that build a remote device and block assemblies. It also collects
// Verify's findings as plain message texts.
class EipVerificationTest : public EipTest {
protected:
    // A remote "Device 2" with one implicit connection and one explicit one.
    struct Remote {
        CEIP_Device* device;
        CEIP_Connection* implicitConnection;
        CEIP_Connection* explicitConnection;
    };
    static Remote MakeRemote(CEIP_Configuration& c)
    {
        // The adapter is added first, so the remote "Device 2" is devices[1]. After Renumber its
        // implicit connection is number 1 and its explicit one is number 2.
        AddDevice(c, CEIP_Device::kAdapterSide, 1);
        CEIP_Device* device = AddDevice(c, CEIP_Device::kScannedSide, 2);
        CEIP_Connection* implicitConnection = AddConnection(c, device);
        CEIP_Connection* explicitConnection = AddConnection(c, device, true);
        return {device, implicitConnection, explicitConnection};
    }
    // An assembly whose data is a block of the given bits.
    static CEIP_Assembly* AddBlock(CEIP_Configuration& c, const CEIP_Connection* connection, uint8_t kind,
                                   uint8_t memoryType, uint32_t start, uint32_t bits)
    {
        CEIP_Assembly* assembly = AddAssembly(c, connection, kind);
        // Tag 0 makes this a block field, whose data is the memory range given by type, start word
        // and size in bits.
        CEIP_Field* field = AddField(c, assembly, 0);
        field->memoryType = memoryType;
        field->wordAddress = start;
        field->size = bits;
        return assembly;
    }
    static std::vector<std::string> Texts(const CCompileErrorList& errors)
    {
        std::vector<std::string> texts;
        for (const auto& item : errors) {
            // Every finding must be a configuration-level compile error with no rung, row or
            // column, so only the message text is compared.
            EXPECT_EQ(item->m_nRungNumber, 0);
            EXPECT_EQ(item->m_nRow, 0);
            EXPECT_EQ(item->m_nColumn, 0);
            EXPECT_EQ(item->m_nKind, COMPILE_ERROR);
            texts.push_back(item->m_strMessage);
        }
        return texts;
    }
};

// Each case starts from cleared globals, builds its configuration, renumbers it and calls Verify.
// Verify must return true exactly when the case expects no findings, and the findings must match
// in text and order.
TEST_F(EipVerificationTest, Findings)
{
    const struct {
        const char* name;
        std::function<void(CEIP_Configuration&)> build;
        std::vector<std::string> items;
    } cases[] = {
        {"empty configuration", [](CEIP_Configuration&) {}, {}},
        {"error status tag of 39 characters",
         [](CEIP_Configuration& c) {
             // The error status tag needs at least 40 characters. This case has 39 and the next
             // has 40, so the boundary is inclusive.
             AddTag(7, "ERR1", ASCII_STRING, PLC_MEMORY_R, 0, 255, 39);
             MakeRemote(c).implicitConnection->items[CEIP_Connection::SLOT_EIP_ERROR_STATUS].tagId = 7;
         },
         {"EtherNet/IP Error : Device 2 - Implicit Msg 1 - EIP Error Status tag (ERR1) must be atleast 40 characters "
          "length."}},
        {"error status tag of 40 characters",
         [](CEIP_Configuration& c) {
             AddTag(7, "ERR1", ASCII_STRING, PLC_MEMORY_R, 0, 255, 40);
             MakeRemote(c).implicitConnection->items[CEIP_Connection::SLOT_EIP_ERROR_STATUS].tagId = 7;
         },
         {}},
        {"explicit output of 249 words",
         [](CEIP_Configuration& c) {
             AddBlock(c, MakeRemote(c).explicitConnection, CEIP_Assembly::kOutput, PLC_MEMORY_R, 0, 249 * 16);
             // Connection 2 is the explicit one and its block is assembly 1. Marking it as used
             // keeps Verify's purge from removing it before the size check.
             theExplicitAssemblyUse[2] = {1};
         },
         {"EtherNet/IP Error : Device 2 - Explicit Msg 1 - Output ( to Adapter ) - 249 Words defined, Maximum "
          "allowed is 248 words"}},
        {"implicit 249 and 250 words",
         [](CEIP_Configuration& c) {
             const Remote r = MakeRemote(c);
             // On a remote's implicit connection, an output of 249 words and an input of 250 words
             // both pass.
             AddBlock(c, r.implicitConnection, CEIP_Assembly::kOutput, PLC_MEMORY_R, 0, 249 * 16);
             AddBlock(c, r.implicitConnection, CEIP_Assembly::kInput, PLC_MEMORY_R, 0, 250 * 16);
         },
         {}},
        {"implicit 251 words on the adapter",
         [](CEIP_Configuration& c) {
             AddDevice(c, CEIP_Device::kAdapterSide, 1);
             // An adapter's input may hold at most 250 words, so 251 is reported.
             AddBlock(c, AddConnection(c, c.devices[0].get()), CEIP_Assembly::kInput, PLC_MEMORY_R, 0, 251 * 16);
         },
         {"EtherNet/IP Error : Kestrin - I/O Block 1 - Input ( to Scanner ) - 251 Words defined, Maximum allowed is "
          "250 words"}},
        {"input without data, configuration without data",
         [](CEIP_Configuration& c) {
             const Remote r = MakeRemote(c);
             // An input block of 0 bits is reported as undefined data. The configuration assembly
             // with no data is not reported.
             AddBlock(c, r.implicitConnection, CEIP_Assembly::kInput, PLC_MEMORY_R, 0, 0);
             AddAssembly(c, r.implicitConnection, CEIP_Assembly::kConfiguration);
         },
         {"EtherNet/IP Error : Device 2 - Implicit Msg 1 - Input ( from Adapter ) - Data not defined"}},
        {"input block without IO tags",
         [](CEIP_Configuration& c) {
             // IR2 has its IO tag; IR1 and IR3 have none. A 32-bit IO tag covers two words.
             AddTag(20, "M1.IR2", UNSIGNED_INT_16, PLC_MEMORY_IR, 1);
             // The block covers words 0 to 4, which are IR1 to IR5. The tag at word 1 covers IR2,
             // and the 32-bit tag at word 3 covers IR4 and IR5, so IR1 and IR3 are listed. Each
             // name is followed by ", ".
             AddTag(21, "M1.IR4", UNSIGNED_INT_32, PLC_MEMORY_IR, 3);
             AddBlock(c, MakeRemote(c).implicitConnection, CEIP_Assembly::kInput, PLC_MEMORY_IR, 0, 5 * 16);
         },
         {"EtherNet/IP Error : Device 2 - Implicit Msg 1 - Input ( from Adapter ) - No IO tag associated with IR1, "
          "IR3, "}},
        {"discrete block counts bits",
         [](CEIP_Configuration& c) {
             AddTag(22, "M1.I1", DISCRETE, PLC_MEMORY_I, 0);
             // For discrete memory the size counts points, not bits of words: 2 means I1 and I2,
             // and the tag at 0 covers only I1.
             AddBlock(c, MakeRemote(c).implicitConnection, CEIP_Assembly::kInput, PLC_MEMORY_I, 0, 2);
         },
         {"EtherNet/IP Error : Device 2 - Implicit Msg 1 - Input ( from Adapter ) - No IO tag associated with I2, "}},
        {"register block outside IO memory",
         [](CEIP_Configuration& c) {
             // Register memory is not IO memory, so no IO tag is needed.
             AddBlock(c, MakeRemote(c).implicitConnection, CEIP_Assembly::kInput, PLC_MEMORY_R, 0, 32);
         },
         {}},
        {"17 connections: only the limit",
         [](CEIP_Configuration& c) {
             AddTag(7, "ERR1", ASCII_STRING, PLC_MEMORY_R, 0, 255, 2);
             const Remote r = MakeRemote(c);
             r.implicitConnection->items[CEIP_Connection::SLOT_EIP_ERROR_STATUS].tagId = 7;
             AddAssembly(c, r.implicitConnection, CEIP_Assembly::kInput);
             // Two connections plus fifteen make 17. Once the limit is exceeded, only the limit
             // message appears, even though the short status tag and the empty input would
             // otherwise be reported.
             for (int i = 0; i < 15; ++i)
                 AddConnection(c, r.device);
         },
         {"EtherNet/IP Error : Total EIP Messages defined = 17\nTotal Messages exceeds maximum limit of 16.\nDelete "
          "some messages and try again."}},
        {"every finding of a run",
         [](CEIP_Configuration& c) {
             AddTag(7, "ERR1", ASCII_STRING, PLC_MEMORY_R, 0, 255, 2);
             const Remote r = MakeRemote(c);
             r.implicitConnection->items[CEIP_Connection::SLOT_EIP_ERROR_STATUS].tagId = 7;
             r.explicitConnection->items[CEIP_Connection::SLOT_EIP_ERROR_STATUS].tagId = 7;
             // Status tag findings for both connections come before any assembly finding.
             AddBlock(c, r.implicitConnection, CEIP_Assembly::kOutput, PLC_MEMORY_R, 0, 0);
         },
         {"EtherNet/IP Error : Device 2 - Implicit Msg 1 - EIP Error Status tag (ERR1) must be atleast 40 characters "
          "length.",
          "EtherNet/IP Error : Device 2 - Explicit Msg 1 - EIP Error Status tag (ERR1) must be atleast 40 characters "
          "length.",
          "EtherNet/IP Error : Device 2 - Implicit Msg 1 - Output ( to Adapter ) - Data not defined"}},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        theEipConfiguration.Clear();
        ClearInstructionIdRegistry();
        DeleteAllTags(GetProjectTagList());
        t.build(theEipConfiguration);
        // Numbered as after any save.
        theEipConfiguration.Renumber();
        CCompileErrorList errors;
        EXPECT_EQ(theEipConfiguration.Verify(errors), t.items.empty());
        EXPECT_EQ(Texts(errors), t.items);
    }
}

TEST_F(EipVerificationTest, PurgedAssembliesAreSavedAtOnce)
{
    const Remote r = MakeRemote(theEipConfiguration);
    // This explicit output is not listed in theExplicitAssemblyUse, so Verify's purge removes it.
    AddBlock(theEipConfiguration, r.explicitConnection, CEIP_Assembly::kOutput, PLC_MEMORY_R, 0, 16);
    theEipConfiguration.Renumber();
    CCompileErrorList errors;
    EXPECT_TRUE(theEipConfiguration.Verify(errors));
    EXPECT_TRUE(theEipConfiguration.AssembliesOf(r.explicitConnection).empty());
    CEIP_Configuration saved;
    std::vector<uint8_t> bytes;
    // The purge is written to the configuration file during Verify itself. Reading the file back
    // shows both connections without the assembly.
    ASSERT_TRUE(plat::ReadWholeFile(CEIP_Configuration::GetFilePath(), bytes));
    ASSERT_TRUE(saved.ReadFileBytes(bytes));
    EXPECT_EQ(saved.CountTotals().assemblies, 0);
    EXPECT_EQ(saved.CountTotals().connections, 2);
}

// Entries follow a fixed order: device slots, adapter first, then connection slots, then for each
// assembly its item tags and then its fields. Tag 2 has no project tag but still produces an
// entry.
TEST_F(EipVerificationTest, CrossReferenceEntries)
{
    AddTag(1, "A", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    CEIP_Configuration& c = theEipConfiguration;
    const Remote r = MakeRemote(c);
    c.devices[0]->items[CEIP_Device::SLOT_EIP_ERROR].tagId = 1;
    r.device->items[CEIP_Device::SLOT_VENDOR_ID].tagId = 2;
    // Tag 9 is ignored because the slot's kind is fixed.
    r.device->items[CEIP_Device::SLOT_NETWORK_PATH].tagId = 9;  // a fixed slot takes no part
    r.implicitConnection->items[CEIP_Connection::SLOT_DISABLE_SCAN].tagId = 3;
    CEIP_Assembly* output = AddAssembly(c, r.implicitConnection, CEIP_Assembly::kOutput);
    // Assembly items start as fixed, so this one is set to kind kTag.
    output->items[2] = {CEIP_ValueOrTag::kTag, 4, 0};
    AddAssembly(c, r.implicitConnection, CEIP_Assembly::kConfiguration)->items[0] = {CEIP_ValueOrTag::kTag, 5, 0};
    AddField(c, output, 6);
    // The block field produces no entry but still counts a position, so tag 7 is reported as
    // "Output Tag 3".
    AddField(c, output, 0);  // block field: no tag
    AddField(c, output, 7);
    CTagUsageList entries;
    c.AddTagUsageEntries(entries);
    const struct {
        uint32_t tagId;
        const char* item;
        const char* location;
        int32_t source;
    } expected[] = {
        {1, "Kestrin - EIP Error Tag", "EtherNet/IP Adapter", TAG_USAGE_SOURCE_ETHERNET_IP_ADAPTER},
        {2, "Device 2 - Vendor ID Tag", "EtherNet/IP Scanner", TAG_USAGE_SOURCE_ETHERNET_IP_SCANNER},
        {3, "Device 2 - Implicit Msg 1 - Disable Scan Tag", "EtherNet/IP Scanner", TAG_USAGE_SOURCE_ETHERNET_IP_SCANNER},
        {4, "Device 2 - Implicit Msg 1 - Assembly Tag1", "EtherNet/IP Scanner", TAG_USAGE_SOURCE_ETHERNET_IP_SCANNER},
        {6, "Device 2 - Implicit Msg 1 - Output Tag 1", "EtherNet/IP Scanner", TAG_USAGE_SOURCE_ETHERNET_IP_SCANNER},
        {7, "Device 2 - Implicit Msg 1 - Output Tag 3", "EtherNet/IP Scanner", TAG_USAGE_SOURCE_ETHERNET_IP_SCANNER},
        {5, "Device 2 - Implicit Msg 1 - Assembly Tag2", "EtherNet/IP Scanner", TAG_USAGE_SOURCE_ETHERNET_IP_SCANNER},
    };
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i]->m_tagId, expected[i].tagId);
        EXPECT_EQ(entries[i]->m_item, expected[i].item);
        EXPECT_EQ(entries[i]->m_location, expected[i].location);
        EXPECT_EQ(entries[i]->m_sourceId, expected[i].source);
    }
}

// Each slot or field that refers to a tag adds one use, so tag 1, used by a device slot and a
// connection slot, reaches 2. Release subtracts the same uses again. Remapping rewrites tag IDs in
// device slots, connection slots and fields.
TEST_F(EipVerificationTest, UseCountsAndRemapping)
{
    AddTag(1, "A", UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    AddTag(2, "B", UNSIGNED_INT_16, PLC_MEMORY_R, 2);
    CEIP_Configuration& c = theEipConfiguration;
    const Remote r = MakeRemote(c);
    r.device->items[CEIP_Device::SLOT_EIP_ERROR].tagId = 1;
    r.implicitConnection->items[CEIP_Connection::SLOT_EIP_STATUS].tagId = 1;
    AddField(c, AddAssembly(c, r.implicitConnection, CEIP_Assembly::kInput), 2);
    // Tag ID 0 refers to no tag, so it adds no use and the remap leaves it at 0.
    r.device->items[CEIP_Device::SLOT_PRODUCT_TYPE].tagId = 0;
    c.AddTagReferences();
    EXPECT_EQ(GetProjectTagList().FindById(1)->m_nUseCount, 2u);
    EXPECT_EQ(GetProjectTagList().FindById(2)->m_nUseCount, 1u);
    c.ReleaseTagReferences();
    EXPECT_EQ(GetProjectTagList().FindById(1)->m_nUseCount, 0u);
    EXPECT_EQ(GetProjectTagList().FindById(2)->m_nUseCount, 0u);

    CTagIdRemapList& remap = GetTagIdRemapList();
    remap.active = true;
    remap.pairs = {{1, 11}, {2, 12}};
    c.RemapTagIds();
    // The remap list is global, so it is switched off and emptied again for later tests.
    remap.active = false;
    remap.pairs.clear();
    EXPECT_EQ(r.device->items[CEIP_Device::SLOT_EIP_ERROR].tagId, 11u);
    EXPECT_EQ(r.implicitConnection->items[CEIP_Connection::SLOT_EIP_STATUS].tagId, 11u);
    EXPECT_EQ(c.FieldsOf(c.AssembliesOf(r.implicitConnection)[0].get())[0]->tagId, 12u);
    EXPECT_EQ(r.device->items[CEIP_Device::SLOT_PRODUCT_TYPE].tagId, 0u);
}

}  // namespace
