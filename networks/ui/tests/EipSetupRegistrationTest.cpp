// The EtherNet/IP setup as a part of the project: its file at create, save,
// open and close, a damaged file said and kept, its tag uses and usage
// entries, its check before a download and on the verify command, and its
// tables in the download.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/Globals.h"
#include "app/project/ProjectComponents.h"
#include "app/tests/AppTestFixture.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "ladder/model/LadderServices.h"
#include "networks/EipConfiguration.h"
#include "networks/ui/EipSetupRegistration.h"
#include "online/ProjectTransfer.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"
#include "tags/usage/TagUsageIndex.h"

namespace {

class EipSetupRegistrationTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Both paths sit in the test root, and the setup file is expected beside the project file
        // under the same stem: "Cell.eth" next to "Cell.lmc".
        g_strProjectPath = (m_root / "Cell.lmc").string();
        m_path = (m_root / "Cell.eth").string();
        // These are copied before RegisterEipSetup installs its own hooks, which the checks test
        // relies on, so TearDown can put the previous services back.
        m_savedTransfer = ProjectTransferServices();
        m_savedLadder = LadderModelServices();
        theEipConfiguration.Clear();
        ClearInstructionIdRegistry();
        RegisterEipSetup();
        // If registration added no part, this assertion stops SetUp, so no test ever dereferences
        // a null part.
        m_part = ProjectComponents().Find("EtherNet/IP Setup");
        ASSERT_NE(m_part, nullptr);
    }
    void TearDown() override
    {
        // The part and its usage producers go first, then the services are restored. Then the
        // configuration is cleared and any file kept from a damaged load is released, so the next
        // test starts with nothing from this one.
        ProjectComponents().Unregister("EtherNet/IP Setup");
        GetTagUsageIndex().UnregisterProducers(TAG_USAGE_SOURCE_ETHERNET_IP_ADAPTER);
        GetTagUsageIndex().RemoveEntries(TAG_USAGE_SOURCE_ALL);
        SetProjectTransferServices(m_savedTransfer);
        SetLadderModelServices(m_savedLadder);
        SetEipRegistrationPass({});
        SetEipSetupCommitServices({}, {});
        theEipConfiguration.Clear();
        theEipConfiguration.ReleaseKeptFile();
        ClearInstructionIdRegistry();
        AppTest::TearDown();
    }
    // A failed read is reported without stopping the test, and the empty vector it returns then
    // fails the size or content checks that follow.
    static std::vector<uint8_t> Bytes(const std::string& path)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(plat::ReadWholeFile(path, bytes));
        return bytes;
    }
    // A remote device whose connection names tag 5 as its status.
    static CEIP_Connection* AddRemote()
    {
        // The later expectations of "Device 2" in names and messages rest on this device.
        theEipConfiguration.devices.push_back(std::make_unique<CEIP_Device>(CEIP_Device::kScannedSide, 2));
        // ConnectionsOf hands back the list the configuration keeps for that device, so pushing
        // into it attaches the connection to the device.
        auto& list = theEipConfiguration.ConnectionsOf(theEipConfiguration.devices.back().get());
        list.push_back(std::make_unique<CEIP_Connection>());
        // Tag 5 goes into the EIP status slot, and the usage test adds a project tag with that ID
        // so the use can be counted.
        list.back()->items[CEIP_Connection::SLOT_EIP_STATUS].tagId = 5;
        // The pointer stays owned by the configuration's list and holds only until Clear or
        // release empties it.
        return list.back().get();
    }

    CProjectTagList m_projectTags;
    const CProjectComponent* m_part = nullptr;
    CProjectTransferServices m_savedTransfer;
    CLadderModelServices m_savedLadder;
    std::string m_path;
};

TEST_F(EipSetupRegistrationTest, TheFileFollowsTheProject)
{
    ASSERT_TRUE(m_part->create());
    EXPECT_EQ(Bytes(m_path).size(), 58u) << "a new project's empty setup";
    AddRemote();
    ASSERT_TRUE(m_part->save());
    const std::vector<uint8_t> saved = Bytes(m_path);
    // One device with one connection adds 260 + 52 bytes to the 58 of the empty setup.
    EXPECT_EQ(saved.size(), 58u + 260 + 52);
    // release empties the configuration as a project close does, so the following load must
    // rebuild the device from the file alone.
    m_part->release();
    EXPECT_TRUE(theEipConfiguration.devices.empty());
    ASSERT_TRUE(m_part->load());
    ASSERT_EQ(theEipConfiguration.devices.size(), 1u);
    EXPECT_EQ(theEipConfiguration.devices[0]->name, "Device 2");
    EXPECT_TRUE(m_dialogs->Messages().empty());

    // A project older than its EtherNet/IP setup opens quietly.
    std::filesystem::remove(m_path);
    // Without a file, load still succeeds, shows no message and leaves the configuration empty.
    ASSERT_TRUE(m_part->load());
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_TRUE(theEipConfiguration.devices.empty());
}

TEST_F(EipSetupRegistrationTest, ADamagedFileIsSaidAndSurvivesTheSave)
{
    AddRemote();
    ASSERT_TRUE(m_part->save());
    std::vector<uint8_t> broken = Bytes(m_path);
    // Cutting the last 30 bytes damages the file. The expected message names the connection table
    // as the part that cannot be read.
    broken.resize(broken.size() - 30);
    ASSERT_TRUE(plat::AtomicReplace(m_path, broken));
    // The damage is reported once through the dialog, yet load returns true so the project still
    // opens.
    ASSERT_TRUE(m_part->load()) << "the project opens";
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    const std::string text = m_dialogs->Messages()[0].text;
    EXPECT_NE(text.find("cannot be read"), std::string::npos) << text;
    EXPECT_NE(text.find("connection table"), std::string::npos) << text;
    EXPECT_NE(text.find(m_path), std::string::npos) << text;
    // While the damaged file is kept, save writes those same bytes back rather than the partly
    // read configuration.
    ASSERT_TRUE(m_part->save());
    EXPECT_EQ(Bytes(m_path), broken);
    // release drops the kept bytes, so a save after the close writes the now empty configuration
    // at 58 bytes.
    m_part->release();
    ASSERT_TRUE(m_part->save()) << "another project after the close";
    EXPECT_EQ(Bytes(m_path).size(), 58u);
}

TEST_F(EipSetupRegistrationTest, AFailedSaveIsSaidAndFailsTheProjectSave)
{
    ASSERT_TRUE(m_part->save());
    AddRemote();
    // The injected rename fault makes the file replace fail, so save returns false and shows
    // "cannot be saved", while the 58-byte file from the first save stays on disk.
    plat::InjectFileFault(plat::FileFault::Rename);
    EXPECT_FALSE(m_part->save());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_NE(m_dialogs->Messages()[0].text.find("cannot be saved"), std::string::npos);
    EXPECT_EQ(Bytes(m_path).size(), 58u) << "the old file stays";
}

TEST_F(EipSetupRegistrationTest, TagUsesAndUsageEntries)
{
    auto tag = std::make_unique<CTagList>();
    tag->m_nTagId = 5;
    tag->m_strName = "STATUS";
    tag->m_nDataType = UNSIGNED_INT_16;
    GetProjectTagList().Add(std::move(tag));
    AddRemote();
    // Counting with true adds one use to tag 5 through the connection's status slot.
    ASSERT_TRUE(m_part->countTagUsage(true));
    EXPECT_EQ(GetProjectTagList().FindById(5)->m_nUseCount, 1u);
    // Rebuilding the adapter source yields one entry for tag 5. Its item text joins the device,
    // connection and slot names, and it carries the scanner source ID.
    GetTagUsageIndex().UpdateSource(TAG_USAGE_SOURCE_ETHERNET_IP_ADAPTER);
    const std::vector<CTagUsageEntry*> entries = GetTagUsageIndex().EntriesOfTag(5);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->m_item, "Device 2 - Implicit Msg 1 - EIP Status Tag");
    EXPECT_EQ(entries[0]->m_sourceId, TAG_USAGE_SOURCE_ETHERNET_IP_SCANNER);
}

TEST_F(EipSetupRegistrationTest, TheChecksAndTheDownloadStep)
{
    // RegisterEipSetup installed the download check, the feature's write step and the ladder
    // verify hook; these assertions confirm that before the checks run.
    const CProjectTransferServices& transfer = ProjectTransferServices();
    ASSERT_TRUE(transfer.verifyEtherNetIp);
    ASSERT_TRUE(transfer.features[NETWORK_FEATURE_ETHERNET_IP].write);
    ASSERT_TRUE(LadderModelServices().verifyNetworkSetups);
    CEIP_Connection* connection = AddRemote();
    connection->number = 1;
    // An input assembly with one field that has no data is the single fault both checks must find.
    theEipConfiguration.AssembliesOf(connection).push_back(std::make_unique<CEIP_Assembly>(CEIP_Assembly::kInput, 101));
    theEipConfiguration.FieldsOf(theEipConfiguration.AssembliesOf(connection)[0].get())
        .push_back(std::make_unique<CEIP_Field>());
    // The download check and the ladder verify command must each return false with the same single
    // message, so both run the same rules.
    for (const auto& verify : {transfer.verifyEtherNetIp, LadderModelServices().verifyNetworkSetups}) {
        CCompileErrorList errors;
        EXPECT_FALSE(verify(errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0]->m_strMessage,
                  "EtherNet/IP Error : Device 2 - Implicit Msg 1 - Input ( from Adapter ) - Data not defined");
    }
}

}  // namespace
