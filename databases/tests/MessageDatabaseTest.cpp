// The panel message database: messages, their checks and the panel record.

#include <gtest/gtest.h>

#include <numeric>

#include "app/tests/AppTestFixture.h"
#include "comm/CommInterface.h"
#include "databases/DatabaseStrings.h"
#include "databases/MessageDatabase.h"
#include "imagelib/QvMetaUtility.h"

namespace {

// Each test starts and ends with the default entry re-initialised and the global message list
// emptied, because tests change the default entry and insert into the global list.
class MessageDatabaseTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterDatabaseStrings();
        DefaultMessageDatabaseEntry().Init(true);
    }
    void TearDown() override
    {
        DefaultMessageDatabaseEntry().Init(true);
        MessageDatabase().clear();
        AppTest::TearDown();
    }
};

// Adds every byte modulo 256; the record's final checksum byte is chosen so that the whole record
// sums to zero, which the tests check with this.
uint8_t PanelSum(const std::vector<uint8_t>& bytes)
{
    return static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u) & 0xFF);
}

TEST_F(MessageDatabaseTest, PanelRecordFieldByField)
{
    CMessageDatabaseList message(true);
    message.messageNumber = 2005;
    message.charSize = 3;
    message.textColour = CQvMetaUtility::m_crColours[3].crColour;
    message.backgroundColour = CQvMetaUtility::m_crColours[100].crColour;
    message.backgroundBlink = 1;
    message.printMessage = 1;
    message.trailerFlag = 1;
    message.languages[0].text = "A";
    const PanelScreenRecord record = message.GetPanelScreenRecord();
    ASSERT_EQ(record.bytes.size(), 16u);
    EXPECT_EQ(record.number, 2005);
    // The record starts with its size of 16, which is the fixed 14 bytes plus 'A' and its
    // terminator. The number 2005 (0x07D5) is stored low byte first as 0xD5, 0x07. The background
    // index 100 appears with its high bit set, since backgroundBlink is 1.
    const std::vector<uint8_t> head{16, 0, 0, 0xD5, 0x07, 2, 1, 3, 3, 100 + 128, 1, 'A', 0, 1, 1};
    EXPECT_EQ(std::vector<uint8_t>(record.bytes.begin(), record.bytes.end() - 1), head);
    EXPECT_EQ(PanelSum(record.bytes), 0);

    // With no languages the text bytes vanish: byte 10 holds the count 0, and byte 11 is already
    // the print flag.
    message.languageCount = 0;
    EXPECT_EQ(message.GetPanelRecordSize(), 14u);
    const PanelScreenRecord empty = message.GetPanelScreenRecord();
    EXPECT_EQ(empty.bytes[10], 0);
    EXPECT_EQ(empty.bytes[11], 1);  // print, trailer, checksum follow at once
    EXPECT_EQ(PanelSum(empty.bytes), 0);
}

TEST_F(MessageDatabaseTest, FieldsStandBehindTheirSegments)
{
    CMessageDatabaseList message(true);
    // Only the low 16 bits reach the record, so 0x12345 comes out as 0x2345.
    message.messageNumber = 0x12345;
    message.languageCount = 2;
    CMessageLanguageRecord& first = message.languages[0];
    first.fieldCount = 1;
    first.segments[0] = "T=";
    // A field is seven bytes, copied raw into the body right after its segment text.
    first.fields[0] = {9, 8, 5, 0, 3, 0, 0};
    first.fieldDisplayTexts[0] = CMessageDatabaseList::GetFieldDisplayText(first.fields[0]);
    first.text = "C";
    message.languages[1].text = "xy";
    // 14 + (2 + 7 + 1 + 1) + (2 + 1)
    ASSERT_EQ(message.GetPanelRecordSize(), 28u);
    const PanelScreenRecord record = message.GetPanelScreenRecord();
    EXPECT_EQ(record.number, 0x2345);
    const std::vector<uint8_t> body{'T', '=', 9, 8, 5, 0, 3, 0, 0, 'C', 0, 'x', 'y', 0};
    // Bytes 11 to 24 hold both language bodies, each ending in a zero after its trailing text.
    EXPECT_EQ(std::vector<uint8_t>(record.bytes.begin() + 11, record.bytes.begin() + 25), body);
    EXPECT_EQ(PanelSum(record.bytes), 0);
    // The display text that the field itself produces is "005".
    EXPECT_EQ(first.fieldDisplayTexts[0], "005");
}

TEST_F(MessageDatabaseTest, ABrokenLanguageIsEmptiedWhenCopied)
{
    CMessageDatabaseList message(true);
    message.messageNumber = 2001;
    for (int language : {0, 2}) {
        CMessageLanguageRecord& record = message.languages[static_cast<size_t>(language)];
        record.fieldCount = 1;
        record.fields[0] = {0, 0, 7, 0, 1, 0, 0};
        record.fieldDisplayTexts[0] = CMessageDatabaseList::GetFieldDisplayText(record.fields[0]);
        record.text = "ok";
    }
    // Language 2's display text no longer matches its field, so the copy reports one error dialog
    // and blanks only that language. Language 0 and the number are kept.
    message.languages[2].fieldDisplayTexts[0] = "wrong";
    CMessageDatabaseList copy(&message);
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Error reading mesage data string.");
    EXPECT_EQ(copy.languages[0].text, "ok");
    EXPECT_EQ(copy.languages[2], CMessageLanguageRecord{});
    EXPECT_EQ(copy.messageNumber, 2001u);
}

TEST_F(MessageDatabaseTest, InitCompareAndTheList)
{
    // A constructor called with false takes colour and number from the default entry but not its
    // language text.
    DefaultMessageDatabaseEntry().textColour = 0x00FF00;
    DefaultMessageDatabaseEntry().messageNumber = 2999;
    DefaultMessageDatabaseEntry().languages[0].text = "not taken";
    const CMessageDatabaseList fresh(false);
    EXPECT_EQ(fresh.textColour, 0x00FF00u);
    EXPECT_EQ(fresh.messageNumber, 2999u);
    EXPECT_EQ(fresh.languages[0].text, "");
    EXPECT_EQ(fresh.GetPrintText(), "NO");

    CMessageDatabaseList a(true);
    a.languages[1].text = "t";
    // IsSameAs ignores edits to segments and fields here, but notices a change to the text.
    CMessageDatabaseList b(a);
    b.languages[1].segments[0] = "other";
    b.languages[1].fields[0][2] = 4;
    EXPECT_TRUE(a.IsSameAs(b));
    b.languages[1].text = "u";
    EXPECT_FALSE(a.IsSameAs(b));

    CMessageDatabaseListArray& list = MessageDatabase();
    // The numbers are inserted out of order, and the screens come out ascending, which shows the
    // insertion keeps the list sorted.
    for (uint32_t number : {2003u, 2001u, 2002u}) {
        auto message = std::make_unique<CMessageDatabaseList>(true);
        message->messageNumber = number;
        InsertMessageSorted(list, std::move(message));
    }
    const std::vector<PanelScreenRecord> screens = BuildMessageScreens(list);
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[0].number, 2001);
    EXPECT_EQ(screens[2].number, 2003);
    CMessageDatabaseListArray copy;
    // The copy holds separate entries that still compare equal to the originals.
    CopyMessageDatabaseList(list, copy);
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_TRUE(copy[1]->IsSameAs(*list[1]));
}

}  // namespace
