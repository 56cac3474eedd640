/*
 * Checks how tag values travel between the tag lists and a PLC through the CTagDeviceCommands
 * interface, here scripted by FakeDevice. A read builds one 3-byte request entry per word. It
 * sends the entries in batches, and then applies each reply to the tags' online snapshots. Writes,
 * forces and releases turn a typed text into encoded entries and report refused texts in dialogs.
 * The remaining tests cover discrete menu commands, monitor lists that point at the project's own
 * records, and snapshots read while another thread writes them.
 */
#include "TagTestFixture.h"

#include <deque>
#include <thread>

#include "tags/DataTypes.h"
#include "tags/OnlineTagValues.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDeviceCommands.h"

namespace {

/// The device command layer as the tests script it: records every request
/// and answers reads from a queue of replies.
class FakeDevice : public CTagDeviceCommands {
public:
    // One recorded call; bytes holds the entries exactly as the caller passed them.
    struct Request {
        char command;  // 'r' read, 'w' write, 'f' force, 'x' release
        uint32_t count;
        std::vector<uint8_t> bytes;
    };

    // Records the request before answering. With no queued reply the read fails, so a test of a
    // failed batch needs only an empty queue.
    bool ReadTagValues(uint32_t wordCount, std::span<const uint8_t> request,
                       std::array<uint8_t, kTagReplyBufferSize>& reply, uint32_t& replyLength) override
    {
        m_requests.push_back({'r', wordCount, {request.begin(), request.end()}});
        if (m_replies.empty())
            return false;
        const std::vector<uint8_t> answer = m_replies.front();
        m_replies.pop_front();
        std::copy(answer.begin(), answer.end(), reply.begin());
        replyLength = static_cast<uint32_t>(answer.size());
        return true;
    }
    // Writes, forces and releases are recorded and always succeed.
    bool WriteTagValues(uint32_t count, std::span<const uint8_t> entries) override { return Record('w', count, entries); }
    bool ForceTagValues(uint32_t count, std::span<const uint8_t> entries) override { return Record('f', count, entries); }
    bool ReleaseForcedTags(uint32_t count, std::span<const uint8_t> entries) override
    {
        return Record('x', count, entries);
    }

    std::vector<Request> m_requests;
    std::deque<std::vector<uint8_t>> m_replies;

private:
    bool Record(char command, uint32_t count, std::span<const uint8_t> bytes)
    {
        m_requests.push_back({command, count, {bytes.begin(), bytes.end()}});
        return true;
    }
};

class OnlineTagValuesTest : public TagTest {
protected:
    // Each tag gets id = list size + 1, so ids stay unique even though every tag is named "T". Bit
    // 255 makes a word tag, and chars sets a string's length.
    CTagList* Tag(uint8_t type, uint8_t memory, uint16_t word, uint8_t bit = 255, int32_t chars = 0)
    {
        CTagList* tag = AddTag(m_access.LocalTags(), static_cast<uint32_t>(m_access.LocalTags().size() + 1), "T",
                               type, TAG_IO_PLC1);
        SetAddress(*tag, memory, word, bit);
        tag->m_nCharCount = chars;
        return tag;
    }
    static ValueImage Online(const CTagList* tag) { return tag->GetOnlineSnapshot().value; }

    CTagDialogUtilities m_access;
    FakeDevice m_device;
};

// Each request entry is the memory code, then the word's high byte, then its low byte. The 10
// words are 2 + 2 + 5 for the 10-character string + 1. A U32 asks for w + 1 first, so its reply 11
// 22 33 44 becomes 0x11223344, stored least significant byte first. A float asks for w first, so
// 01 02 03 04 is stored reversed. The text stops at the NUL after "HI".
TEST_F(OnlineTagValuesTest, WordOrderOfTheTypes)
{
    CTagList* u32 = Tag(UNSIGNED_INT_32, PLC_MEMORY_R, 0x0100);
    CTagList* f32 = Tag(FLOATING_PT_32, PLC_MEMORY_R, 0x0200);
    CTagList* text = Tag(ASCII_STRING, PLC_MEMORY_R, 0x0300, 255, 10);
    CTagList* u16 = Tag(UNSIGNED_INT_16, PLC_MEMORY_OR, 7);
    m_device.m_replies.push_back({0x11, 0x22, 0x33, 0x44, 1, 2, 3, 4, 'H', 'I', 0, 'X', 'X', 'X', 'X', 'X', 'X', 'X',
                                  0xAB, 0xCD});
    ASSERT_TRUE(m_access.ReadLocalTagValuesFromPlc(&m_device));
    ASSERT_EQ(m_device.m_requests.size(), 1u);
    EXPECT_EQ(m_device.m_requests[0].count, 10u);
    const std::vector<uint8_t> expected = {5, 1, 1, 5, 1, 0,                          // U32: w + 1, then w
                                           5, 2, 0, 5, 2, 1,                          // float: w, then w + 1
                                           5, 3, 0, 5, 3, 1, 5, 3, 2, 5, 3, 3, 5, 3, 4,  // five words
                                           4, 0, 7};
    EXPECT_EQ(m_device.m_requests[0].bytes, expected);
    EXPECT_EQ(Online(u32), (ValueImage{0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(Online(f32), (ValueImage{4, 3, 2, 1}));
    EXPECT_EQ(text->GetOnlineSnapshot().text, "HI");
    EXPECT_EQ(Online(u16), (ValueImage{0xCD, 0xAB, 0, 0}));
}

TEST_F(OnlineTagValuesTest, BatchesStayWithinTheRequestLimit)
{
    // 250 one-word tags. Each batch holds at most 76 words (228 request bytes), so 76 + 76 + 76 +
    // 22.
    for (uint16_t w = 1; w <= 250; ++w)
        Tag(UNSIGNED_INT_16, PLC_MEMORY_R, w);
    for (int batch = 0; batch < 4; ++batch)
        m_device.m_replies.push_back(std::vector<uint8_t>(152, 0));
    ASSERT_TRUE(m_access.ReadLocalTagValuesFromPlc(&m_device));
    ASSERT_EQ(m_device.m_requests.size(), 4u);
    const uint32_t counts[] = {76, 76, 76, 22};
    for (int batch = 0; batch < 4; ++batch) {
        EXPECT_EQ(m_device.m_requests[batch].count, counts[batch]);
        EXPECT_EQ(m_device.m_requests[batch].bytes.size(), counts[batch] * 3);
    }
    // The second batch starts with the 77th tag.
    EXPECT_EQ(m_device.m_requests[1].bytes[2], 77);
}

TEST_F(OnlineTagValuesTest, FailedBatchStopsTheRead)
{
    for (uint16_t w = 1; w <= 100; ++w)
        Tag(UNSIGNED_INT_16, PLC_MEMORY_R, w);
    // The first batch gets no reply, so the read stops and no second request is sent.
    EXPECT_FALSE(m_access.ReadLocalTagValuesFromPlc(&m_device));
    EXPECT_EQ(m_device.m_requests.size(), 1u);
    EXPECT_FALSE(m_access.ReadLocalTagValuesFromPlc(nullptr));
    CTagDialogUtilities empty;
    // An empty list reads without sending anything and reports success.
    EXPECT_TRUE(empty.ReadLocalTagValuesFromPlc(&m_device));
}

TEST_F(OnlineTagValuesTest, ShortReplyIsAppliedAsFarAsItReaches)
{
    CTagList* first = Tag(UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    CTagList* second = Tag(UNSIGNED_INT_16, PLC_MEMORY_R, 2);
    CTagList* third = Tag(DISCRETE, PLC_MEMORY_O, 3);
    second->SetOnlineSnapshot({{9, 9, 0, 0}, "", 0});
    // Three bytes cover the first tag's word and half of the second's. The first tag gets 0x0102;
    // the second keeps its earlier snapshot, and the third keeps what it had.
    m_device.m_replies.push_back({0x01, 0x02, 0x03});
    ASSERT_TRUE(m_access.ReadLocalTagValuesFromPlc(&m_device));
    EXPECT_EQ(Online(first), (ValueImage{2, 1, 0, 0}));
    EXPECT_EQ(Online(second), (ValueImage{9, 9, 0, 0}));
    EXPECT_EQ(Online(third), (ValueImage{0, 0, 0, 0}));
    // Tags without a parsed address are not asked for.
    CTagList* internal = AddTag(m_access.LocalTags(), 99, "I", UNSIGNED_INT_16);
    m_device.m_requests.clear();
    m_device.m_replies.push_back({0, 0, 0, 0, 0});
    ASSERT_TRUE(m_access.ReadLocalTagValuesFromPlc(&m_device));
    // The tag with no parsed address is left out, so only the 3 addressed tags are asked for.
    EXPECT_EQ(m_device.m_requests[0].count, 3u);
    EXPECT_EQ(Online(internal), (ValueImage{}));
}

TEST_F(OnlineTagValuesTest, DiscreteStatesAndTexts)
{
    CTagList* output = Tag(DISCRETE, PLC_MEMORY_O, 4);
    CTagList* bit = Tag(DISCRETE, PLC_MEMORY_R, 10, 3);
    CTagList* word = Tag(SIGNED_INT_16, PLC_MEMORY_R, 11);
    // The output's reply word reads as on and forced. The R bit tag tests bit 3 of 0x0008, and FF
    // FE reads as -2 signed.
    m_device.m_replies.push_back({0x81, 0x00, 0x08, 0xFF, 0xFE});
    ASSERT_TRUE(m_access.ReadLocalTagValuesFromPlc(&m_device));
    EXPECT_TRUE(output->GetOnlineBitState());
    EXPECT_TRUE(output->IsForcedOnline());
    EXPECT_TRUE(bit->GetOnlineBitState());
    EXPECT_FALSE(bit->IsForcedOnline());
    // Value text stays empty until the online query reports true.
    EXPECT_EQ(output->GetOnlineValueText(0), "");
    SetOnlineQuery([] { return true; });
    EXPECT_EQ(output->GetOnlineValueText(0), "FORCED ON");
    EXPECT_EQ(bit->GetOnlineValueText(0), "ON");
    EXPECT_EQ(word->GetOnlineValueText(DISPLAY_SIGNED_DECIMAL), "-2");
    SetOnlineQuery({});
}

TEST_F(OnlineTagValuesTest, WritesForcesAndReleases)
{
    CTagList* output = Tag(DISCRETE, PLC_MEMORY_O, 4);
    // Spaces and case are ignored in " on ". A discrete write adds the bytes 0 and 1 after the
    // entry, a force adds 0 for OFF, and a release sends only the memory and word.
    EXPECT_TRUE(output->WriteValueOnline(&m_device, " on ", TAG_WRITE));
    EXPECT_TRUE(output->WriteValueOnline(&m_device, "OFF", TAG_FORCE));
    EXPECT_TRUE(output->WriteValueOnline(&m_device, "1", TAG_RELEASE_FORCE));
    output->SetOnlineSnapshot({{0x80, 0, 0, 0}, "", 0});
    // The snapshot shows the point forced, so this write is sent as a force of 1, the fourth
    // expected entry.
    EXPECT_TRUE(output->WriteValueOnline(&m_device, "ON", TAG_WRITE));  // a forced point stays forced
    CTagList* bit = Tag(DISCRETE, PLC_MEMORY_R, 10, 0);
    bit->SetOnlineSnapshot({{0xF0, 0x00, 0, 0}, "", 0});
    // A bit write sends the whole word: snapshot 0x00F0 with bit 0 set becomes 0x00F1.
    EXPECT_TRUE(bit->WriteValueOnline(&m_device, "1", TAG_WRITE));
    CTagList* u32 = Tag(UNSIGNED_INT_32, PLC_MEMORY_R, 20);
    // The U32 is sent high word first at w + 1 (0x1234 at word 21), then its low word 0x5678 at
    // word 20. The float goes to w first.
    EXPECT_TRUE(u32->WriteValueOnline(&m_device, "305419896", TAG_WRITE));  // 0x12345678
    CTagList* f32 = Tag(FLOATING_PT_32, PLC_MEMORY_R, 30);
    EXPECT_TRUE(f32->WriteValueOnline(&m_device, "1.5", TAG_WRITE));  // 0x3FC00000
    CTagList* text = Tag(ASCII_STRING, PLC_MEMORY_R, 40, 255, 4);
    // "ABC" is padded with 0 to the 4 characters, which fill 2 words.
    EXPECT_TRUE(text->WriteValueOnline(&m_device, "ABC", TAG_WRITE));

    const std::vector<FakeDevice::Request> expected = {
        {'w', 1, {1, 0, 4, 0, 1}},
        {'f', 1, {1, 0, 4, 0}},
        {'x', 1, {1, 0, 4}},
        {'f', 1, {1, 0, 4, 1}},
        {'w', 1, {5, 0, 10, 0x00, 0xF1}},
        {'w', 2, {5, 0, 21, 0x12, 0x34, 5, 0, 20, 0x56, 0x78}},
        {'w', 2, {5, 0, 30, 0x3F, 0xC0, 5, 0, 31, 0x00, 0x00}},
        {'w', 2, {5, 0, 40, 'A', 'B', 5, 0, 41, 'C', 0}},
    };
    ASSERT_EQ(m_device.m_requests.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_device.m_requests[i].command, expected[i].command);
        EXPECT_EQ(m_device.m_requests[i].count, expected[i].count);
        EXPECT_EQ(m_device.m_requests[i].bytes, expected[i].bytes);
    }
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(OnlineTagValuesTest, RefusedValuesAreReported)
{
    CTagList* word = Tag(UNSIGNED_INT_16, PLC_MEMORY_R, 1);
    CTagList* text = Tag(ASCII_STRING, PLC_MEMORY_R, 2, 255, 4);
    // A text that is not a number and a value beyond 16 bits are each refused with a dialog. A
    // string over the 4-character limit is refused with the length dialog.
    EXPECT_FALSE(word->WriteValueOnline(&m_device, "abc", TAG_WRITE));
    EXPECT_FALSE(word->WriteValueOnline(&m_device, "70000", TAG_WRITE));
    EXPECT_FALSE(text->WriteValueOnline(&m_device, "ABCDE", TAG_WRITE));
    // A null device fails without a dialog, so only 3 messages appear and no request is made.
    EXPECT_FALSE(word->WriteValueOnline(nullptr, "1", TAG_WRITE));
    EXPECT_TRUE(m_device.m_requests.empty());
    ASSERT_EQ(m_dialogs->Messages().size(), 3u);
    EXPECT_EQ(MessageText(0), "'abc' is not valid.");
    EXPECT_EQ(MessageText(1), "'70000' is not valid.");
    EXPECT_EQ(MessageText(2), "Maximum string length exceeded.\nMaximum length = 4\nEntered length = 5");
    EXPECT_EQ(m_dialogs->Messages()[2].type, plat::MB_ICONSTOP);
}

TEST_F(OnlineTagValuesTest, MenuCommandsOfDiscreteTags)
{
    CTagList* output = Tag(DISCRETE, PLC_MEMORY_O, 4);
    output->m_strName = "LAMP";
    output->m_strAddress = "O4";
    const auto labels = [](const std::vector<CTagOnlineMenuItem>& items) {
        std::string text;
        // A command id of 0 is shown as "-", a separator.
        for (const auto& item : items) text += (item.commandId == 0 ? std::string("-") : item.label) + "|";
        return text;
    };
    EXPECT_EQ(labels(output->AppendOnlineMenuItems(false)), "Set On|Set Off|-|Force On|Force Off|");
    output->SetOnlineSnapshot({{0x81, 0, 0, 0}, "", 0});
    // For the forced output, the true argument gives force items labelled with the tag's name and
    // address.
    EXPECT_EQ(labels(output->AppendOnlineMenuItems(true)),
              "Force On -> LAMP [ O4 ]|Force Off -> LAMP [ O4 ]|Force Release -> LAMP [ O4 ]|");
    CTagList* flag = Tag(DISCRETE, PLC_MEMORY_S, 9);
    // An S flag offers only Set On and Set Off; a word tag offers nothing.
    EXPECT_EQ(labels(flag->AppendOnlineMenuItems(false)), "Set On|Set Off|");
    EXPECT_TRUE(Tag(UNSIGNED_INT_16, PLC_MEMORY_R, 1)->AppendOnlineMenuItems(false).empty());

    std::vector<std::tuple<const CTagList*, std::string, int>> written;
    SetOnlineValueWriter([&](const CTagList& tag, const std::string& text, int mode) {
        written.emplace_back(&tag, text, mode);
        return true;
    });
    (void)output->AppendOnlineMenuItems(false);
    OnTagOnlineMenuCommand(ID_TAG_FORCE_OFF, "");
    OnTagOnlineMenuCommand(ID_TAG_SET_ON, "");  // the remembered tag was used up
    (void)output->AppendOnlineMenuItems(false);
    // The snapshot 0x81 shows the point on, so the toggle writes "0".
    OnTagOnlineMenuCommand(ID_TAG_TOGGLE, "");  // on now: toggles off
    (void)output->AppendOnlineMenuItems(false);
    OnTagOnlineMenuCommand(ID_TAG_FORCE_RELEASE, "");
    SetOnlineValueWriter({});
    // Three writes were made. The recorded mode numbers are 1 for force off, 0 for the toggle and
    // 2 for the release.
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0], std::make_tuple(static_cast<const CTagList*>(output), std::string("0"), 1));
    EXPECT_EQ(std::get<1>(written[1]), "0");
    EXPECT_EQ(std::get<2>(written[1]), 0);
    EXPECT_EQ(std::get<1>(written[2]), "1");
    EXPECT_EQ(std::get<2>(written[2]), 2);
}

// The online manager's objects hold the project's own records and leave them
// alive when they go.
TEST_F(OnlineTagValuesTest, MonitorListsHoldTheProjectRecords)
{
    CTagList* projectTag = AddTag(GetProjectTagList(), 1, "LEVEL", UNSIGNED_INT_16, TAG_IO_PLC1);
    SetAddress(*projectTag, PLC_MEMORY_R, 1);
    {
        // With true the list holds the project's records. The same id is refused a second time, an
        // unknown id is refused, and an added record of its own is not kept.
        CTagDialogUtilities monitor(true);
        EXPECT_TRUE(monitor.AddMonitoredTag(1));
        EXPECT_FALSE(monitor.AddMonitoredTag(1));
        EXPECT_FALSE(monitor.AddMonitoredTag(2));
        monitor.LocalTags().Add(std::make_unique<CTagList>());  // a view list takes no ownership
        EXPECT_EQ(monitor.LocalTags().size(), 1u);
        EXPECT_EQ(monitor.LocalTags()[0], projectTag);
        m_device.m_replies.push_back({0x12, 0x34});
        // The read lands on the project's record, and that record outlives the monitor.
        ASSERT_TRUE(monitor.ReadLocalTagValuesFromPlc(&m_device));
    }
    ASSERT_EQ(GetProjectTagList().size(), 1u);
    EXPECT_EQ(Online(GetProjectTagList()[0]), (ValueImage{0x34, 0x12, 0, 0}));
    // The fixture's owning list holds copies, so AddMonitoredTag refuses there.
    EXPECT_FALSE(m_access.AddMonitoredTag(1));  // an owning list holds copies, not the project's records

    // Replacing the project's records first lets the monitor empty its list.
    CTagDialogUtilities monitor(true);
    ASSERT_TRUE(monitor.AddMonitoredTag(1));
    // Loading and saving replace the project's records. The hook empties the monitor at that
    // moment, so the monitor no longer holds the records being replaced.
    SetProjectTagsReleasedHook([&] { monitor.LocalTags().DeleteAll(); });
    CTagDialogUtilities dialog;
    dialog.LoadProjectTags();
    dialog.SaveProjectTags();
    SetProjectTagsReleasedHook({});
    EXPECT_TRUE(monitor.LocalTags().empty());
}

// The monitoring thread writes while the user interface reads snapshots.
TEST_F(OnlineTagValuesTest, SnapshotsWhileTheMonitorWrites)
{
    CTagList* tag = Tag(UNSIGNED_INT_32, PLC_MEMORY_R, 1);
    // Every reply has four equal bytes. A snapshot whose bytes differ would show a value taken in
    // the middle of a write.
    std::thread monitor([tag] {
        for (uint8_t i = 0; i < 200; ++i) {
            const uint8_t reply[4] = {i, i, i, i};
            ApplyOnlineValues(reply, {tag});
        }
    });
    for (int i = 0; i < 200; ++i) {
        const ValueImage value = tag->GetOnlineSnapshot().value;
        EXPECT_TRUE(value[0] == value[1] && value[1] == value[2] && value[2] == value[3]);
    }
    monitor.join();
    // After the join the last reply, 199, is the one applied.
    EXPECT_EQ(tag->GetOnlineSnapshot().value[0], 199);
}

}  // namespace
