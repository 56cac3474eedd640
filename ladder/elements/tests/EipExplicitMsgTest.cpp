/*
 * Tests the EtherNet/IP explicit-message ladder instruction (kind 84): its size, stored record,
 * PLC code, reading back, verification against the EIP configuration, and the project-wide record
 * of which assemblies each connection's instructions use. Each test starts from an empty global
 * configuration and instruction-id registry. SetUp and TearDown both clear them, and TearDown also
 * resets the class-wide instruction under edit. MakeRemote builds the configuration that a test
 * checks against. Tests place an element with MakePlaced, then write, encode, read back or verify
 * it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "CommElementsTestFixture.h"
#include "ladder/elements/EipExplicitMsg.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "networks/EipConfiguration.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"

namespace {

class EipExplicitMsgTest : public CommElementsTest {
protected:
    // The element factory is installed so that reading a row or a PLC record can build kind 84
    // again.
    void SetUp() override
    {
        CommElementsTest::SetUp();
        InstallLadderElementFactory();
        theEipConfiguration.Clear();
        ClearInstructionIdRegistry();
    }
    void TearDown() override
    {
        // The instruction under edit is a static of the class that outlives the test, so it is
        // cleared before the element it may point to is destroyed.
        CEIP_ExplicitMsg::SetInstructionUnderEdit(nullptr);
        theEipConfiguration.Clear();
        ClearInstructionIdRegistry();
        CommElementsTest::TearDown();
    }

    // A remote "Device 2" whose connections get the numbers given (explicit
    // when asked), each with an input and an output assembly of one word.
    struct Remote {
        CEIP_Device* device;
        std::vector<CEIP_Connection*> connections;
    };
    // Each pair is (connection number, explicit). Assembly numbers run on across connections: for
    // {{1,true},{2,false},{3,true}} connection 1 gets 1 and 2, connection 2 gets 3 and 4, and
    // connection 3 gets 5 and 6. Each assembly is keyed to its connection's number and holds one R
    // field of size 16.
    static Remote MakeRemote(std::initializer_list<std::pair<uint8_t, bool>> connections)
    {
        CEIP_Configuration& c = theEipConfiguration;
        c.devices.push_back(std::make_unique<CEIP_Device>(CEIP_Device::kScannedSide, 2));
        Remote remote{c.devices.back().get(), {}};
        uint8_t assemblyNumber = 1;
        for (const auto& [number, isExplicit] : connections) {
            auto& list = c.ConnectionsOf(remote.device);
            list.push_back(std::make_unique<CEIP_Connection>());
            CEIP_Connection* connection = list.back().get();
            connection->number = number;
            connection->explicitMessage = isExplicit ? 1 : 0;
            // Input comes before output, so in each connection's list the output assembly is at
            // index 1; the changes in ConfigurationErrors rely on that index.
            for (const uint8_t kind : {CEIP_Assembly::kInput, CEIP_Assembly::kOutput}) {
                auto& assemblies = c.AssembliesOf(connection);
                assemblies.push_back(std::make_unique<CEIP_Assembly>(kind, 101));
                assemblies.back()->number = assemblyNumber++;
                assemblies.back()->connectionNumber = number;
                auto& fields = c.FieldsOf(assemblies.back().get());
                fields.push_back(std::make_unique<CEIP_Field>());
                fields.back()->memoryType = PLC_MEMORY_R;
                fields.back()->size = 16;
            }
            remote.connections.push_back(connection);
        }
        return remote;
    }
};

TEST_F(EipExplicitMsgTest, NewInstructionRecordImageAndCheck)
{
    auto element = MakePlaced<CEIP_ExplicitMsg>(84, 2, 3);
    EXPECT_EQ(element->GetSize(), (plat::Size{160, 80}));
    EXPECT_TRUE(element->IsBlockInstruction());
    // The 28-byte record has its length at byte 0 and the kind at byte 2. Bytes 23 to 27 hold
    // connection, input, output and the status tag, all zero for a new instruction.
    const Bytes stored = Write(*element);
    ASSERT_EQ(stored.size(), 28u);
    EXPECT_EQ(stored[0], 28);
    EXPECT_EQ(stored[2], 84);
    EXPECT_EQ(Bytes(stored.begin() + 23, stored.end()), Zeros(5));
    LadderCode code;
    element->EncodeForPlc(code);
    // In the 16-byte PLC code, 0x49 follows the length, and row 2 and column 3 sit at bytes 10 and
    // 11.
    EXPECT_EQ(code, (Bytes{16, 0x49, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 0, 0, 0, 0}));

    // The counter supplies the error's number (7) and is incremented once per error. Column 3 is
    // reported as letter C, and the rung number comes from the fixture's rung.
    int counter = 7;
    CCompileErrorList errors;
    m_rung.m_nRungNumber = 4;
    EXPECT_FALSE(element->Verify(counter, errors));
    EXPECT_EQ(counter, 8);
    EXPECT_EQ(Messages(errors),
              (std::vector<std::string>{"Rung 4: Error 7 : Connection not assigned in element EtherNet/IP Explicit "
                                        "Message present at row: 2 and column: C!"}));
}

TEST_F(EipExplicitMsgTest, RecordAndImageFieldByFieldAndBack)
{
    auto element = MakePlaced<CEIP_ExplicitMsg>(84, 1, 5);
    element->connectionNumber = 3;
    element->inputAssemblyNumber = 7;
    element->outputAssemblyNumber = 8;
    element->statusTagId = 0x1234;
    const Bytes stored = Write(*element);
    ASSERT_EQ(stored.size(), 28u);
    // The status tag is stored low byte first: 0x1234 becomes 0x34, 0x12.
    EXPECT_EQ(Bytes(stored.begin() + 23, stored.end()), (Bytes{3, 7, 8, 0x34, 0x12}));
    LadderCode code;
    element->EncodeForPlc(code);
    // In the code the status tag 0x1234 appears high byte first at bytes 8-9 and again at 12-13,
    // with row 1 and column 5 at bytes 10-11.
    EXPECT_EQ(code, (Bytes{16, 0x49, 3, 7, 8, 0, 0xFF, 0xFF, 0x12, 0x34, 1, 5, 0x12, 0x34, 0, 0}));

    // Every element that BackFromBoth rebuilds, from the record and from the code, must carry all
    // four values.
    for (const auto& back : BackFromBoth(stored, code, 10)) {
        auto* msg = dynamic_cast<CEIP_ExplicitMsg*>(back.get());
        ASSERT_NE(msg, nullptr);
        EXPECT_EQ(msg->connectionNumber, 3);
        EXPECT_EQ(msg->inputAssemblyNumber, 7);
        EXPECT_EQ(msg->outputAssemblyNumber, 8);
        EXPECT_EQ(msg->statusTagId, 0x1234u);
    }
    // The second argument is added to the row: stored row 1 plus 10 gives 11, while the column
    // stays 5.
    auto decoded = CreateElementForPlcRecord(code, 10);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->m_nRow, 11);
    EXPECT_EQ(decoded->m_nColumn, 5);
}

TEST_F(EipExplicitMsgTest, ShortRecordHasNoStatusTagAndIsWrittenWhole)
{
    auto element = MakePlaced<CEIP_ExplicitMsg>(84, 1, 1);
    element->connectionNumber = 2;
    element->inputAssemblyNumber = 1;
    element->statusTagId = 0x55;
    // The full record is 28 bytes. Cutting it to 26 drops the two status-tag bytes, and byte 0 is
    // rewritten so the length matches.
    Bytes stored = Write(*element);
    // The older 26-byte form: the three numbers and no status tag, then a row end.
    stored.resize(26);
    stored[0] = 26;
    // This three-byte header names kind 0xFF, for which the factory creates nothing, so ReadRow
    // stops after the one element.
    const Bytes rowEnd = {3, 0, 0xFF};
    Bytes row = stored;
    row.insert(row.end(), rowEnd.begin(), rowEnd.end());
    auto read = ReadRow(row);
    ASSERT_EQ(read.size(), 1u);
    auto* msg = dynamic_cast<CEIP_ExplicitMsg*>(read[0].get());
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->connectionNumber, 2);
    EXPECT_EQ(msg->inputAssemblyNumber, 1);
    // With no status-tag bytes the tag reads as 0, and writing again produces the full 28-byte
    // form.
    EXPECT_EQ(msg->statusTagId, 0u);
    EXPECT_EQ(Write(*msg).size(), 28u);
}

TEST_F(EipExplicitMsgTest, ConfigurationErrors)
{
    // An empty expected error means the instruction is valid. An expected text that starts with
    // "for " is matched as a substring after a space, because the full message carries more text
    // around it.
    const struct {
        const char* name;
        uint8_t connection, input, output;
        std::function<void(Remote&)> change;
        std::string error;
    } cases[] = {
        {"no assembly", 1, 0, 0, {}, "Input / Output not defined"},
        {"valid pair", 1, 1, 2, {}, ""},
        {"output only", 1, 0, 2, {}, ""},
        {"unknown assembly", 1, 1, 40, {}, "Invalid Connection"},
        {"implicit connection", 2, 3, 4, {}, "Invalid Connection (not explicit)"},
        {"two explicit connections", 1, 1, 6, {}, "Invalid Connection"},
        {"connection number of the instruction differs", 3, 1, 2, {}, "Invalid Connection (key mismatch)"},
        {"assembly keyed to another connection", 1, 1, 2,
         [](Remote& r) { theEipConfiguration.AssembliesOf(r.connections[0])[1]->connectionNumber = 3; },
         "Invalid Connection (key mismatch)"},
        {"output without data", 1, 1, 2,
         [](Remote& r) { theEipConfiguration.FieldsOf(theEipConfiguration.AssembliesOf(r.connections[0])[1].get()).clear(); },
         "for Output ( to Adapter )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        theEipConfiguration.Clear();
        // With this configuration, input 1 and output 6 belong to different explicit connections,
        // output 40 does not exist, and connection 2 with its assemblies 3 and 4 is implicit.
        Remote remote = MakeRemote({{1, true}, {2, false}, {3, true}});
        if (c.change)
            c.change(remote);
        auto element = MakePlaced<CEIP_ExplicitMsg>(84, 1, 1);
        element->connectionNumber = c.connection;
        element->inputAssemblyNumber = c.input;
        element->outputAssemblyNumber = c.output;
        const std::string error = element->GetConfigurationError();
        if (c.error.rfind("for ", 0) == 0) {
            EXPECT_NE(error.find(" " + c.error), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, c.error);
        }
        int counter = 1;
        CCompileErrorList errors;
        // Verify passes exactly when GetConfigurationError is empty, and adds one compile error
        // otherwise.
        EXPECT_EQ(element->Verify(counter, errors), c.error.empty());
        EXPECT_EQ(errors.size(), c.error.empty() ? 0u : 1u);
    }
}

TEST_F(EipExplicitMsgTest, RegistrationAndSearchForSharedAssemblies)
{
    auto a = MakePlaced<CEIP_ExplicitMsg>(84, 1, 1);
    a->connectionNumber = 1;
    a->inputAssemblyNumber = 1;
    a->outputAssemblyNumber = 2;
    auto b = MakePlaced<CEIP_ExplicitMsg>(84, 2, 1);
    b->connectionNumber = 3;
    b->outputAssemblyNumber = 6;

    // Registration records, per connection number, the set of nonzero assembly numbers: b's unset
    // input 0 is absent from {6}.
    a->RegisterInProject();
    b->RegisterInProject();
    EXPECT_EQ(theExplicitAssemblyUse[1], (std::set<uint8_t>{1, 2}));
    EXPECT_EQ(theExplicitAssemblyUse[3], (std::set<uint8_t>{6}));

    // A search registers nothing; only an instruction sharing an assembly clears the record.
    ClearInstructionIdRegistry();
    CEIP_ExplicitMsg::SetInstructionUnderEdit(a.get());
    // With a set as the instruction under edit, a itself does not count as sharing, so a stays
    // under edit and nothing is recorded.
    a->RegisterInProject();
    b->RegisterInProject();
    EXPECT_EQ(CEIP_ExplicitMsg::GetInstructionUnderEdit(), a.get());
    EXPECT_TRUE(theExplicitAssemblyUse.empty());
    auto copy = a->CopyTo();
    // The copy uses a's connection 1 and assemblies 1 and 2, so registering it clears the
    // instruction under edit.
    copy->RegisterInProject();
    EXPECT_EQ(CEIP_ExplicitMsg::GetInstructionUnderEdit(), nullptr);
    EXPECT_TRUE(theExplicitAssemblyUse.empty());
}

}  // namespace
