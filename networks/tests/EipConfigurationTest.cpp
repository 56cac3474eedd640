// The EtherNet/IP configuration model: record defaults, renumbering, the
// limits, labels, data sizes, deep copies and deletes, the purge of unused
// explicit-message assemblies, and the setup commands' commit on OK only.

#include "EipTestFixture.h"

#include "ladder/model/LadderServices.h"
#include "tags/PlcMemoryType.h"

namespace {

using EipModelTest = EipTest;

// Each record's constructor sets these values. A scanned-side device built with number 3 takes
// that number into its name and into the first part of its address. Its own number field stays 0
// until Renumber assigns one.
TEST_F(EipModelTest, NewDevicesAndRecordsHaveTheirDefaults)
{
    const CEIP_Device remote(CEIP_Device::kScannedSide, 3);
    EXPECT_EQ(remote.name, "Device 3");
    EXPECT_EQ(remote.ipAddress, "3.0.0.0");
    EXPECT_EQ(remote.port, 44818u);
    EXPECT_EQ(remote.timeoutMs, 3000u);
    EXPECT_EQ(remote.flags, 1);
    EXPECT_EQ(remote.number, 0);
    // The slots split by index. Slots 0 to 5 and slot 10 hold fixed values, and every other slot
    // holds a tag reference. Whatever its kind, every slot starts with tag ID 0 and value 0.
    for (size_t slot = 0; slot < CEIP_Device::kSlotCount; ++slot) {
        SCOPED_TRACE(CEIP_Device::kSlotNames[slot]);
        // For example, slot 5 is fixed, slot 6 is a tag, slot 10 is fixed again and slot 11 is a
        // tag.
        const bool tag = slot >= 6 && slot != 10;
        EXPECT_EQ(remote.items[slot].kind, tag ? CEIP_ValueOrTag::kTag : CEIP_ValueOrTag::kFixed);
        EXPECT_EQ(remote.items[slot].tagId, 0u);
        EXPECT_EQ(remote.items[slot].value, 0u);
    }
    // An adapter-side device does not take the "Device n" pattern; it gets one fixed name instead.
    EXPECT_EQ(CEIP_Device(CEIP_Device::kAdapterSide, 1).name, "Kestrin");

    // A new connection is implicit, with both run-program flags set to 1. All of its items are tag
    // references to ID 0.
    const CEIP_Connection connection;
    EXPECT_EQ(connection.outputRunProgram, 1);
    EXPECT_EQ(connection.inputRunProgram, 1);
    EXPECT_EQ(connection.explicitMessage, 0);
    for (const CEIP_ValueOrTag& item : connection.items)
        EXPECT_EQ(item, (CEIP_ValueOrTag{CEIP_ValueOrTag::kTag, 0, 0}));

    // A default assembly has instance 0. The kind-and-instance constructor copies the instance
    // into both instance and pathInstance, so 150 gives 150 twice.
    const CEIP_Assembly plain;
    EXPECT_EQ(plain.classId, 4u);
    EXPECT_EQ(plain.attributeId, 3u);
    EXPECT_EQ(plain.rpiMs, 100u);
    EXPECT_EQ(plain.instance, 0u);
    EXPECT_EQ(plain.pathInstance, 0u);
    const CEIP_Assembly made(CEIP_Assembly::kOutput, 150);
    EXPECT_EQ(made.kind, CEIP_Assembly::kOutput);
    EXPECT_EQ(made.instance, 150u);
    EXPECT_EQ(made.pathInstance, 150u);
    // Unlike a connection's items, an assembly's items start as fixed values, so a tag reference
    // in an assembly item must set its kind explicitly.
    for (const CEIP_ValueOrTag& item : made.items)
        EXPECT_EQ(item, (CEIP_ValueOrTag{CEIP_ValueOrTag::kFixed, 0, 0}));
}

TEST_F(EipModelTest, RenumberingFillsGapsAndKeepsNumbers)
{
    CEIP_Configuration c;
    CEIP_Device* remote = AddDevice(c, CEIP_Device::kScannedSide, 2);
    CEIP_Device* adapter = AddDevice(c, CEIP_Device::kAdapterSide, 1);
    AddConnection(c, remote)->number = 1;
    AddConnection(c, remote)->number = 3;
    CEIP_Connection* second = AddConnection(c, remote);
    CEIP_Connection* fourth = AddConnection(c, adapter);
    // This input gets a field list that stays empty. Renumber removes such an assembly.
    CEIP_Assembly* emptyInput = AddAssembly(c, second, CEIP_Assembly::kInput);
    c.FieldsOf(emptyInput);  // a field list without fields
    CEIP_Assembly* configuration = AddAssembly(c, second, CEIP_Assembly::kConfiguration);
    CEIP_Assembly* output = AddAssembly(c, second, CEIP_Assembly::kOutput);
    AddField(c, output, 0);
    AddField(c, output, 0);
    CEIP_Assembly* adapterInput = AddAssembly(c, fourth, CEIP_Assembly::kInput);
    AddField(c, adapterInput, 0);
    // Renumber sorts adapters first and numbers devices by position. Connections that already have
    // a number keep it, and unnumbered ones take the lowest free numbers in device order.
    // Assemblies with an empty field list are dropped. Assemblies and fields are then numbered
    // across the whole configuration, and each record stores its parent's number.
    c.Renumber();

    ASSERT_EQ(c.devices[0].get(), adapter);  // the adapter comes first
    EXPECT_EQ(adapter->number, 1);
    EXPECT_EQ(remote->number, 2);
    EXPECT_EQ(fourth->number, 2);  // the adapter's connection is renumbered first
    // Numbers 1 and 3 were already taken. The adapter's connection takes 2, so the next free
    // number for second is 4.
    EXPECT_EQ(second->number, 4);
    EXPECT_EQ(fourth->deviceNumber, 1);
    EXPECT_EQ(second->deviceNumber, 2);
    // The input assembly without fields went; the configuration assembly stays.
    ASSERT_EQ(c.AssembliesOf(second).size(), 2u);
    EXPECT_EQ(c.AssembliesOf(second)[0].get(), configuration);
    EXPECT_FALSE(c.HasFieldList(emptyInput));
    // Assembly numbers run on across connections: the adapter's input is 1, then the configuration
    // and output under second are 2 and 3.
    EXPECT_EQ(adapterInput->number, 1);
    EXPECT_EQ(configuration->number, 2);
    EXPECT_EQ(output->number, 3);
    // Field numbers likewise continue from one assembly to the next instead of restarting at 1.
    EXPECT_EQ(c.FieldsOf(adapterInput)[0]->number, 1u);
    EXPECT_EQ(c.FieldsOf(output)[0]->number, 2u);
    EXPECT_EQ(c.FieldsOf(output)[1]->number, 3u);
    EXPECT_EQ(c.FieldsOf(output)[1]->assemblyNumber, 3);
    EXPECT_EQ(configuration->connectionNumber, 4);

    // Deleting the middle device moves the later devices' numbers down but
    // not their connections' or assemblies'.
    CEIP_Device* third = AddDevice(c, CEIP_Device::kScannedSide, 3);
    // A third device, added after the first Renumber, is numbered after the existing two.
    CEIP_Connection* thirdConnection = AddConnection(c, third);
    AddField(c, AddAssembly(c, thirdConnection, CEIP_Assembly::kInput), 0);
    c.Renumber();
    EXPECT_EQ(third->number, 3);
    const uint8_t connectionNumber = thirdConnection->number;
    // DeleteDevice returns 1 when it removes the device. The device's connections, assemblies and
    // fields go with it.
    EXPECT_EQ(c.DeleteDevice(remote), 1);
    c.Renumber();
    EXPECT_EQ(third->number, 2);
    // Renumber fills only connections numbered 0, so the surviving connection keeps its number.
    // Its deviceNumber still follows the device's new position.
    EXPECT_EQ(thirdConnection->number, connectionNumber);
    EXPECT_EQ(thirdConnection->deviceNumber, 2);
    // Two connections remain: the adapter's and the third device's. The deleted remote's three
    // went with it.
    EXPECT_EQ(c.CountTotals().connections, 2);
    // A null device is refused with -1.
    EXPECT_EQ(c.DeleteDevice(nullptr), -1);
}

// CheckLimits returns an empty string while all counts are within their limits, which are
// inclusive: 16 connections, 48 assemblies and 2048 fields pass. Past a limit it returns one
// message. With both assemblies and fields over their limits, only the assemblies message appears.
TEST_F(EipModelTest, Limits)
{
    const struct {
        int32_t connections, assemblies, fields;
        const char* text;
    } cases[] = {
        {16, 48, 2048, ""},
        {17, 48, 2048,
         "Total EIP Messages defined = 17\nTotal Messages exceeds maximum limit of 16.\nDelete some messages and try "
         "again."},
        {16, 49, 2049,
         "Total EIP Assemblies defined = 49\nTotal Assemblies exceeds maximum limit of 48.\nDelete some assemblies and "
         "try again."},
        {0, 0, 2049, "Total EIP Tags defined = 2049\nTotal Tags exceeds maximum limit of 2048.\nDelete some tags and "
                     "try again."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CEIP_Configuration::CheckLimits(c.connections, c.assemblies, c.fields), c.text);
}

// On an adapter the label counts "I/O Block" connections. On a scanned device, implicit and
// explicit connections are counted separately. The third remote is therefore "Implicit Msg 2",
// because the explicit one between them does not advance the implicit count.
TEST_F(EipModelTest, ConnectionLabelsAndNames)
{
    CEIP_Configuration c;
    CEIP_Device* adapter = AddDevice(c, CEIP_Device::kAdapterSide, 1);
    CEIP_Device* remote = AddDevice(c, CEIP_Device::kScannedSide, 2);
    CEIP_Connection* blocks[] = {AddConnection(c, adapter), AddConnection(c, adapter)};
    CEIP_Connection* remotes[] = {AddConnection(c, remote), AddConnection(c, remote, true), AddConnection(c, remote)};
    int index = -1;
    EXPECT_EQ(c.GetConnectionLabel(adapter, blocks[0]), "I/O Block 1");
    EXPECT_EQ(c.GetConnectionLabel(adapter, blocks[1]), "I/O Block 2");
    EXPECT_EQ(c.GetConnectionLabel(remote, remotes[0]), "Implicit Msg 1");
    EXPECT_EQ(c.GetConnectionLabel(remote, remotes[1]), "Explicit Msg 1");
    EXPECT_EQ(c.GetConnectionLabel(remote, remotes[2], &index), "Implicit Msg 2");
    // The optional out-parameter receives the same per-kind count that appears in the label.
    EXPECT_EQ(index, 2);
    // A connection that is not in the given device's list, or a null device, yields an empty
    // label.
    EXPECT_EQ(c.GetConnectionLabel(adapter, remotes[0]), "");
    EXPECT_EQ(c.GetConnectionLabel(nullptr, remotes[0]), "");

    // The display name finds connections by number, so Renumber must run first. The lookup then
    // checks that the connection found is the very object passed in.
    c.Renumber();
    CEIP_Device* found = nullptr;
    EXPECT_EQ(c.GetConnectionDisplayName(found, remotes[1]), "Device 2 - Explicit Msg 1");
    // The out-parameter is set to the device that owns the connection, and the name joins that
    // device's name to the label.
    EXPECT_EQ(found, remote);
    CEIP_Connection stranger;
    stranger.number = remotes[1]->number;  // the number finds another connection
    found = nullptr;
    EXPECT_EQ(c.GetConnectionDisplayName(found, &stranger), "");
    // The first argument picks the wording, "from/to Adapter" or "to/from Scanner". The second is
    // the assembly kind. Kind 2 is tested only with the second wording.
    EXPECT_EQ(CEIP_Configuration::GetDirectionName(0, 0), "Input ( from Adapter )");
    EXPECT_EQ(CEIP_Configuration::GetDirectionName(0, 1), "Output ( to Adapter )");
    EXPECT_EQ(CEIP_Configuration::GetDirectionName(1, 0), "Input ( to Scanner )");
    EXPECT_EQ(CEIP_Configuration::GetDirectionName(1, 1), "Output ( from Scanner )");
    EXPECT_EQ(CEIP_Configuration::GetDirectionName(1, 2), "Adapter Configuration Data");
}

// Only the last field sets the size: its word offset plus the words it occupies. A 4-byte tag at
// offset 10 gives 10 + 2 = 12, and a 1-byte or unknown tag counts as one word, giving 11. A block
// field, with tag 0, uses its bit size rounded up to whole words: 100 bits are 7 words and 16 bits
// are 1.
TEST_F(EipModelTest, AssemblyDataWords)
{
    AddTag(1, "LONG", UNSIGNED_INT_32, PLC_MEMORY_R, 0);
    AddTag(2, "SMALL", UNSIGNED_INT_8, PLC_MEMORY_R, 1);
    const struct {
        const char* name;
        uint32_t tagId, wordOffset, sizeBits;
        int32_t words;
    } cases[] = {
        {"4-byte tag at 10", 1, 10, 0, 12},
        {"1-byte tag at 10", 2, 10, 0, 11},
        {"missing tag at 10", 99, 10, 0, 11},
        {"block of 100 bits", 0, 0, 100, 7},
        {"block of 16 bits", 0, 0, 16, 1},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        CEIP_Configuration c;
        CEIP_Assembly* assembly = AddAssembly(c, AddConnection(c, AddDevice(c, 0, 1)), CEIP_Assembly::kInput);
        // Alone, this field would give 2 words. It is ignored because a later field follows it.
        AddField(c, assembly, 1, 0);  // only the last field counts
        CEIP_Field* last = AddField(c, assembly, t.tagId, t.wordOffset);
        last->size = t.sizeBits;
        EXPECT_EQ(c.GetAssemblyDataWords(assembly), t.words);
    }
    CEIP_Configuration c;
    const CEIP_Assembly bare;
    // An assembly with no field list, or a null pointer, has no data and gives 0.
    EXPECT_EQ(c.GetAssemblyDataWords(&bare), 0);
    EXPECT_EQ(c.GetAssemblyDataWords(nullptr), 0);
}

TEST_F(EipModelTest, CopiesAreDeepAndCountsAddUp)
{
    CEIP_Configuration source;
    CEIP_Device* device = AddDevice(source, CEIP_Device::kScannedSide, 2);
    CEIP_Connection* connection = AddConnection(source, device);
    connection->number = 7;
    CEIP_Assembly* input = AddAssembly(source, connection, CEIP_Assembly::kInput);
    AddField(source, input, 5, 1);
    AddField(source, input, 6, 2);
    AddAssembly(source, connection, CEIP_Assembly::kConfiguration);        // counts without fields
    AddAssembly(source, AddConnection(source, device), CEIP_Assembly::kOutput);  // no field list: does not count
    // Both connections count. Assemblies count when they have a field list, or when they are
    // configuration assemblies, which count even without one. The output assembly therefore adds
    // nothing.
    const CEIP_Totals totals = source.CountDeviceTotals(device);
    EXPECT_EQ(totals.connections, 2);
    EXPECT_EQ(totals.assemblies, 2);
    EXPECT_EQ(totals.fields, 2);

    CEIP_Configuration copy;
    AddDevice(copy, CEIP_Device::kAdapterSide, 1);
    // The copy is inserted at the given position, 0 here, so it goes before the adapter already in
    // the target.
    CEIP_Device* made = copy.CopyDevice(source, device, 0);
    ASSERT_EQ(copy.devices[0].get(), made);
    EXPECT_NE(made, device);
    EXPECT_EQ(made->name, "Device 2");
    ASSERT_EQ(copy.ConnectionsOf(made).size(), 2u);
    const CEIP_Connection* copiedConnection = copy.ConnectionsOf(made)[0].get();
    // The copy keeps the connection's number unchanged rather than renumbering it.
    EXPECT_EQ(copiedConnection->number, 7);
    ASSERT_EQ(copy.AssembliesOf(copiedConnection).size(), 2u);
    const CEIP_Assembly* copiedInput = copy.AssembliesOf(copiedConnection)[0].get();
    ASSERT_EQ(copy.FieldsOf(copiedInput).size(), 2u);
    EXPECT_EQ(copy.FieldsOf(copiedInput)[1]->tagId, 6u);
    // The copied configuration assembly still has no field list, matching its source.
    EXPECT_FALSE(copy.HasFieldList(copy.AssembliesOf(copiedConnection)[1].get()));
    const CEIP_Totals all = copy.CountTotals();
    EXPECT_EQ(all.devices, 2);
    EXPECT_EQ(all.connections, 2);
    EXPECT_EQ(all.assemblies, 2);
    EXPECT_EQ(all.fields, 2);
    // The copy lives on when the source goes.
    source.Clear();
    // The fields read here belong to the copy, so clearing the source does not affect them.
    EXPECT_EQ(copy.FieldsOf(copiedInput)[0]->tagId, 5u);
    // A null source device copies nothing and returns null.
    EXPECT_EQ(copy.CopyDevice(source, nullptr, -1), nullptr);
    EXPECT_EQ(copy.FindConnectionByNumber(7).second, copiedConnection);
    // Number 0 never matches, even though the second copied connection still has number 0.
    EXPECT_EQ(copy.FindConnectionByNumber(0).second, nullptr);
}

// Each connection gets three input assemblies with one 16-bit block field each. The explicit
// connection's assemblies are then marked as used or unused through theExplicitAssemblyUse, which
// is keyed by connection number.
TEST_F(EipModelTest, UnusedExplicitAssembliesArePurged)
{
    CEIP_Configuration c;
    CEIP_Device* remote = AddDevice(c, CEIP_Device::kScannedSide, 2);
    CEIP_Connection* explicitConnection = AddConnection(c, remote, true);
    CEIP_Connection* implicitConnection = AddConnection(c, remote);
    for (CEIP_Connection* connection : {explicitConnection, implicitConnection})
        for (int i = 0; i < 3; ++i)
            AddField(c, AddAssembly(c, connection, CEIP_Assembly::kInput), 0)->size = 16;
    // Renumber runs first because the use entries refer to connection and assembly numbers.
    c.Renumber();
    EXPECT_TRUE(c.IsConnectionDeletable(implicitConnection));
    EXPECT_TRUE(c.IsConnectionDeletable(explicitConnection));
    const uint8_t used = c.AssembliesOf(explicitConnection)[1]->number;
    theExplicitAssemblyUse[explicitConnection->number] = {used};
    // Once an instruction uses one of its assemblies, the explicit connection can no longer be
    // deleted.
    EXPECT_FALSE(c.IsConnectionDeletable(explicitConnection));
    // The purge removes every assembly of an explicit connection whose number is not listed for
    // it, and returns true if anything was removed. Implicit connections are not touched.
    EXPECT_TRUE(c.PurgeUnusedExplicitAssemblies());
    ASSERT_EQ(c.AssembliesOf(explicitConnection).size(), 1u);
    EXPECT_EQ(c.AssembliesOf(explicitConnection)[0]->number, used);
    EXPECT_EQ(c.AssembliesOf(implicitConnection).size(), 3u);
    // Six fields become four: one for the kept explicit assembly and three for the implicit ones.
    EXPECT_EQ(c.fields.size(), 4u);
    // With nothing left to remove, a second purge reports false.
    EXPECT_FALSE(c.PurgeUnusedExplicitAssemblies());
    // The registration pass starts from nothing.
    ClearInstructionIdRegistry();
    // Clearing the instruction ID registry also empties the assembly-use table.
    EXPECT_TRUE(theExplicitAssemblyUse.empty());
}

// The editor receives a working copy holding only the adapter. Its totals still count both
// devices. Any tags the editor makes go into the request's local tags. Only an OK result replaces
// the live adapter, adds those tags to the project, moves the tag use counts and calls the rebuild
// service.
TEST_F(EipModelTest, TheAdapterSetupCommitsOnlyOnOk)
{
    AddTag(40, "STATUS", UNSIGNED_INT_16, PLC_MEMORY_R, 4);
    CEIP_Device* oldAdapter = AddDevice(theEipConfiguration, CEIP_Device::kAdapterSide, 1);
    AddDevice(theEipConfiguration, CEIP_Device::kScannedSide, 2);
    oldAdapter->items[CEIP_Device::SLOT_EIP_ERROR].tagId = 40;
    // The adapter's error slot now counts as one use of tag 40.
    theEipConfiguration.AddTagReferences();
    EXPECT_EQ(GetProjectTagList().FindById(40)->m_nUseCount, 1u);

    bool ok = false;
    int rebuilt = 0;
    int busy = 0;
    int busyCalls = 0;
    // The services are global, so they are saved here and restored at the end of the test.
    const CLadderModelServices savedServices = LadderModelServices();
    CLadderModelServices services = savedServices;
    services.showWaitCursor = [&busy, &busyCalls](bool on) {
        busy += on ? 1 : -1;
        ++busyCalls;
    };
    SetLadderModelServices(services);
    SetEipSetupCommitServices({}, [&rebuilt] { ++rebuilt; });
    const EipSetupEditor previous = SetEipAdapterSetupEditor([&ok, &busy](CEipSetupRequest& request) {
        EXPECT_EQ(busy, 0) << "the dialog runs with the normal cursor";
        EXPECT_EQ(request.workingCopy.devices.size(), 1u);
        EXPECT_EQ(request.totals.devices, 2);
        CEIP_Device& device = *request.workingCopy.devices[0];
        device.name = "Edited";
        device.items[CEIP_Device::SLOT_EIP_ERROR].tagId = 41;  // a tag the dialog made
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = 41;
        tag->m_strName = "MADE";
        tag->m_nDataType = UNSIGNED_INT_16;
        request.tags.LocalTags().Add(std::move(tag));
        return ok;
    });
    // A cancelled dialog leaves the name, the project tags and the rebuild count as they were.
    EXPECT_FALSE(theEipConfiguration.EditAdapterSetup());
    EXPECT_EQ(theEipConfiguration.devices[0]->name, "Kestrin");
    EXPECT_EQ(GetProjectTagList().FindById(41), nullptr);
    EXPECT_EQ(rebuilt, 0);

    ok = true;
    EXPECT_TRUE(theEipConfiguration.EditAdapterSetup());
    ASSERT_EQ(theEipConfiguration.devices.size(), 2u);
    EXPECT_EQ(theEipConfiguration.devices[0]->name, "Edited");
    // The edited adapter goes back in front of the scanned device and is renumbered.
    EXPECT_EQ(theEipConfiguration.devices[0]->number, 1);
    EXPECT_EQ(theEipConfiguration.devices[1]->name, "Device 2");
    ASSERT_NE(GetProjectTagList().FindById(41), nullptr);
    EXPECT_EQ(GetProjectTagList().FindById(41)->m_nUseCount, 1u);
    // The use counts move from the old adapter's tag 40 to the new tag 41.
    EXPECT_EQ(GetProjectTagList().FindById(40)->m_nUseCount, 0u);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(busy, 0);
    // Six cursor calls over the two runs, and busy ending at 0, show that each show is matched by
    // a hide.
    EXPECT_EQ(busyCalls, 6);
    SetLadderModelServices(savedServices);
    SetEipAdapterSetupEditor(previous);
    SetEipSetupCommitServices({}, {});
}

// Committing replaces the scanned devices with the working copy's devices. Because the editor
// reports a deleted explicit connection, the registration pass runs, and then the unused explicit
// assemblies are purged.
TEST_F(EipModelTest, TheScannerSetupReplacesTheRemoteDevices)
{
    AddDevice(theEipConfiguration, CEIP_Device::kAdapterSide, 1);
    AddDevice(theEipConfiguration, CEIP_Device::kScannedSide, 2);
    CEIP_Device* remote = AddDevice(theEipConfiguration, CEIP_Device::kScannedSide, 3);
    CEIP_Connection* connection = AddConnection(theEipConfiguration, remote, true);
    AddField(theEipConfiguration, AddAssembly(theEipConfiguration, connection, CEIP_Assembly::kInput), 0)->size = 16;
    theEipConfiguration.Renumber();
    int passes = 0;
    int refreshed = 0;
    SetEipRegistrationPass([&passes] { ++passes; });
    SetEipSetupCommitServices([&refreshed] { ++refreshed; }, {});
    const EipSetupEditor previous = SetEipScannerSetupEditor([](CEipSetupRequest& request) {
        EXPECT_EQ(request.workingCopy.devices.size(), 2u);
        EXPECT_EQ(request.totals.connections, 0);
        // The editor deletes Device 2 from the working copy. Device 3 and its explicit connection
        // remain.
        request.workingCopy.DeleteDevice(request.workingCopy.devices[0].get());
        request.explicitConnectionDeleted = true;
        return true;
    });
    EXPECT_TRUE(theEipConfiguration.EditScannerSetup());
    EXPECT_EQ(passes, 1);
    ASSERT_EQ(theEipConfiguration.devices.size(), 2u);
    EXPECT_EQ(theEipConfiguration.devices[1]->name, "Device 3");
    // The device that stays is renumbered from 3 to 2.
    EXPECT_EQ(theEipConfiguration.devices[1]->number, 2);
    // No instruction uses the remaining explicit connection's assembly.
    EXPECT_EQ(refreshed, 1);
    // This registration pass registers nothing, so the purge removes the explicit connection's
    // only assembly.
    EXPECT_TRUE(theEipConfiguration.AssembliesOf(theEipConfiguration.ConnectionsOf(theEipConfiguration.devices[1].get())[0].get()).empty());
    SetEipScannerSetupEditor(previous);
    SetEipRegistrationPass({});
    SetEipSetupCommitServices({}, {});
    // After previous is restored, no scanner editor is registered, so the command returns false.
    EXPECT_FALSE(theEipConfiguration.EditScannerSetup());  // no dialog registered
}

}  // namespace
