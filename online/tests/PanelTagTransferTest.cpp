// The project's tags through the device commands: the panel's tag database
// and initial values, the initial values read back, and tag value reads.

#include "OnlineTestFixture.h"

#include "comm/tests/RecordedRequests.h"
#include "online/PanelTagTransfer.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"

namespace {

using PanelTagTransferTest = OnlineTest;

}  // namespace

TEST_F(PanelTagTransferTest, ProjectTagsGoToThePanelWithTheirDriversAddressLength)
{
    AddProjectTags();
    CTagList* delay = GetProjectTagList().FindById(3);
    ASSERT_NE(delay, nullptr);
    delay->m_bHasInitialValue = 1;
    delay->m_initialValue = {0x34, 0x12, 0, 0};
    uint8_t plc1 = 0;
    uint8_t plc2 = 0;
    PanelAddressLengths(m_drivers.get(), plc1, plc2);
    ASSERT_GT(plc1, 0) << "the native driver names its address size";
    EXPECT_EQ(plc2, 0) << "one driver: no second port";

    const auto frames = RecordRequests([](CCommInterface& comm) { EXPECT_TRUE(comm.WriteTagDatabase()); });
    ASSERT_EQ(frames.size(), 2u);
    const CmdBytes& packet = frames[0].data;
    ASSERT_EQ(frames[0].code, 97);
    // After sequence, flags and the packet kind (3: first and last): the header of the only packet.
    ASSERT_GT(packet.size(), 3u + 26);
    EXPECT_EQ(packet[2], 3);
    const CmdBytes header(packet.begin() + 3, packet.begin() + 3 + 26);
    EXPECT_EQ(header[1], 4) << "highest tag id";
    EXPECT_EQ(header[5], 4) << "four PLC 1 tags";
    EXPECT_EQ(header[7], plc1);
    EXPECT_EQ(header[25], 4) << "records in the packet";
    // The first record: START, S1 as the driver parsed it, cut to the driver's address length.
    const CmdBytes first(packet.begin() + 29, packet.begin() + 29 + 5 + plc1);
    CmdBytes expected = {1, 0, 0, DISCRETE, 1};
    const uint8_t* address = GetProjectTagList().FindById(1)->GetAddressBytes();
    expected.insert(expected.end(), address, address + plc1);
    EXPECT_EQ(first, expected);
    EXPECT_EQ(frames[1], (CmdFrame{88, {0, 3, 7, 0, 3, 0, 0, 0x34, 0x12}})) << "DELAY's initial value alone";
}

TEST_F(PanelTagTransferTest, InitialValuesReadBackIntoTheTags)
{
    AddProjectTags();
    CTagList* text = AddTag(9, "NAME", "R20", TAG_IO_PLC1, ASCII_STRING);
    text->m_nCharCount = 4;
    CTagList* done = GetProjectTagList().FindById(4);
    done->m_bHasInitialValue = 1;
    done->m_initialValue = {1, 0, 0, 0};

    // DELAY = 0x1234; DONE without a value; NAME "AB"; then an unknown tag ends the walk.
    const CmdBytes reply = {22, 0, 3, 0, 1, 0x34, 0x12, 4, 0, 0, 0, 9, 0, 1, 'A', 'B', 0, 0, 77, 0, 1, 5};
    std::vector<uint32_t> readBack;
    ASSERT_TRUE(ApplyTagInitialValueReply(reply, GetProjectTagList(), &readBack));
    EXPECT_EQ(readBack, (std::vector<uint32_t>{3, 4, 9}));
    const CTagList* delay = GetProjectTagList().FindById(3);
    EXPECT_EQ(delay->m_bHasInitialValue, 1);
    EXPECT_EQ(delay->m_initialValue[0], 0x34);
    EXPECT_EQ(delay->m_initialValue[1], 0x12);
    EXPECT_EQ(done->m_bHasInitialValue, 0) << "cleared first";
    EXPECT_EQ(text->m_strInitialText, "AB");
    EXPECT_EQ(GetProjectTagList().FindById(1)->m_bHasInitialValue, 0) << "not in the reply";

    // A length field that is not the reply's length, and a record cut short.
    EXPECT_FALSE(ApplyTagInitialValueReply(CmdBytes{9, 0, 3, 0, 1}, GetProjectTagList()));
    readBack.clear();
    EXPECT_TRUE(ApplyTagInitialValueReply(CmdBytes{6, 0, 3, 0, 1, 0x34}, GetProjectTagList(), &readBack));
    EXPECT_TRUE(readBack.empty());
    EXPECT_TRUE(ApplyTagInitialValueReply(CmdBytes{2, 0}, GetProjectTagList()));

    EXPECT_EQ(RecordRequests([](CCommInterface& comm) { comm.ReadTagInitialValues(); }),
              (std::vector<CmdFrame>{{89, {0, 1}}}));
}

TEST_F(PanelTagTransferTest, TagListValuesComeFromTheSimulator)
{
    AddProjectTags();
    CTagList* wide = AddTag(5, "COUNT", "R30", TAG_IO_PLC1, UNSIGNED_INT_32);
    SetAddress(*wide, PLC_MEMORY_R, 30);
    std::vector<uint8_t> addresses;
    AppendTagReadAddresses(*wide, addresses);
    // A 32-bit value: its second word first.
    EXPECT_EQ(addresses, (std::vector<uint8_t>{PLC_MEMORY_R, 0, 31, PLC_MEMORY_R, 0, 30}));

    auto comm = Connect();
    // DELAY's word = 0x0102; COUNT = 0x00050006, its low word first.
    ASSERT_TRUE(comm->WriteTagValues(std::vector<uint8_t>{PLC_MEMORY_R, 0, 10, 0x01, 0x02, PLC_MEMORY_R, 0, 30, 0, 6,
                                                          PLC_MEMORY_R, 0, 31, 0, 5}));
    CTagList* delay = GetProjectTagList().FindById(3);
    ASSERT_TRUE(comm->ReadTagListValues({delay, wide}));
    EXPECT_EQ(delay->GetOnlineSnapshot().value[0], 0x02);
    EXPECT_EQ(delay->GetOnlineSnapshot().value[1], 0x01);
    EXPECT_EQ(wide->GetOnlineSnapshot().value, (ValueImage{6, 0, 5, 0}));
    EXPECT_TRUE(m_dialogs->Messages().empty());
}
