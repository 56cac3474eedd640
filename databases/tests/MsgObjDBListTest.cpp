// Message entries: copying, comparing, the entry record, the device record
// and the message database file.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/project/ProjectComponents.h"
#include "app/tests/AppTestFixture.h"
#include "databases/DatabaseStrings.h"
#include "databases/MessageDatabase.h"
#include "databases/MessageRegistration.h"
#include "databases/MsgObjDBList.h"
#include "imagelib/QvMetaUtility.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"
#include "tags/usage/TagUsage.h"
#include "tags/usage/TagUsageIndex.h"

namespace {

// Builds expected record bytes from int literals.
std::vector<uint8_t> EntryBytes(std::initializer_list<int> bytes)
{
    std::vector<uint8_t> out;
    for (const int b : bytes)
        out.push_back(static_cast<uint8_t>(b));
    return out;
}

// The same bytes as a string, for texts that hold commands.
std::string EntryText(std::initializer_list<int> bytes)
{
    std::string text;
    for (const int b : bytes)
        text += static_cast<char>(b);
    return text;
}

/// A string command on the tag, ID low byte first.
std::string EntryStringCommand(uint16_t tagId) { return EntryText({27, 7, 3, 0, 0, 0, tagId & 0xFF, tagId >> 8}); }

class MsgObjDBListTest : public AppTest {
protected:
    CProjectTagList m_projectTags;
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterDatabaseStrings();
        // The default entry and the global message list outlive each test, and new entries copy
        // the default, so both are reset here.
        DefaultMsgObjEntry().Init(true);
        PlcMessageDatabase().clear();
        // Points the project path at the test root so the message file is written there.
        m_project = m_root / "project.qvp";
        g_strProjectPath = m_project.string();
    }
    void TearDown() override
    {
        PlcMessageDatabase().clear();
        // Forgets the remembered damaged file so its bytes are not written back by a later test's
        // save.
        ForgetDamagedMessageDatabaseFile();
        DefaultMsgObjEntry().Init(true);
        DeleteAllTags(GetProjectTagList());
        g_strProjectPath.clear();
        AppTest::TearDown();
    }
    [[nodiscard]] std::filesystem::path MessageFile() const
    {
        // Path of the message database file that goes with the project file.
        return GetProjectFileName(m_project.string(), PFK_MESSAGE_DATABASE);
    }
    // Adds an internal ASCII-string tag named "T" plus its ID.
    CTagList* AddTag(uint32_t tagId)
    {
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = tagId;
        tag->m_strName = "T" + std::to_string(tagId);
        tag->m_nDataType = ASCII_STRING;
        tag->m_nIoType = TAG_IO_INTERNAL;
        return GetProjectTagList().Add(std::move(tag));
    }

    std::filesystem::path m_project;
};

// Red and grey are colour-table entries 3 and 100; the record stores these indices.
const uint32_t kEntryRed = CQvMetaUtility::m_crColours[3].crColour;
const uint32_t kEntryGrey = CQvMetaUtility::m_crColours[100].crColour;

TEST_F(MsgObjDBListTest, EntryRecordFieldByField)
{
    CMsgObjDBList entry(true);
    entry.printMessage = 1;
    entry.sendToMarquee = 0;
    entry.groupNumber = 0xA;
    entry.unitNumber = 0x123;
    entry.auxiliaryFlag = 1;
    entry.charSize = 4;
    entry.textColour = kEntryRed;
    entry.textBlink = 1;
    entry.backgroundColour = kEntryGrey;
    entry.value = 0x1234;
    entry.positionMode = 1;
    entry.texts[0] = "Hi";

    plat::MemoryFile file;
    ASSERT_TRUE(entry.WriteRecord(UNSIGNED_INT_16, true, file));
    // Print flag and marquee flag come first. Unit low byte 0x23 follows, then group 0xA in the
    // high nibble with the unit's high nibble 1. Next come the auxiliary flag and the character
    // size. Text colour index 3 has 128 added for blink, then the background is index 100. The
    // value is little-endian 0x34 0x12, and the text ends with its terminator.
    const auto expected = EntryBytes({1, 0, 0x23, 0xA1, 1, 4, 3 + 128, 100, 0x34, 0x12, 'H', 'i', 0});
    EXPECT_EQ(file.Bytes(), expected);
    // GetStoredSize must match exactly what WriteRecord wrote.
    EXPECT_EQ(entry.GetStoredSize(UNSIGNED_INT_16), expected.size());

    ASSERT_TRUE(file.Seek(0));
    CMsgObjDBList read(false);
    // Preset to 5 to show ReadRecord overwrites it: it comes back as 1, with one language.
    read.shownLanguage = 5;
    ASSERT_TRUE(read.ReadRecord(UNSIGNED_INT_16, true, file));
    EXPECT_EQ(read.printMessage, 1);
    EXPECT_EQ(read.sendToMarquee, 0);
    EXPECT_EQ(read.groupNumber, 0xA);
    EXPECT_EQ(read.unitNumber, 0x123);
    EXPECT_EQ(read.auxiliaryFlag, 1);
    EXPECT_EQ(read.charSize, 4);
    EXPECT_EQ(read.textColour, kEntryRed);
    EXPECT_EQ(read.textBlink, 1);
    EXPECT_EQ(read.backgroundColour, kEntryGrey);
    EXPECT_EQ(read.backgroundBlink, 0);
    EXPECT_EQ(read.value, 0x1234u);
    EXPECT_EQ(read.shownLanguage, 1);
    EXPECT_EQ(read.languageCount, 1);
    EXPECT_EQ(read.texts[0], "Hi");
    EXPECT_EQ(read.positionMode, 1u);
    // The reader consumed the whole record and no more.
    EXPECT_EQ(file.Tell(), file.Length());
}

TEST_F(MsgObjDBListTest, BitNumbersAreStoredAsTheirBit)
{
    // A bit number n is stored as 1 << (n - 1): 3 gives 0x0004 and 16 gives 0x8000. Bit 0 means
    // none and stores zero.
    for (const auto& [bit, bytes] : std::vector<std::pair<uint32_t, std::vector<uint8_t>>>{
             {3, {0x04, 0x00}}, {0, {0, 0}}, {16, {0x00, 0x80}}}) {
        CMsgObjDBList entry(true);
        entry.positionMode = 1;
        entry.value = bit;
        plat::MemoryFile file;
        ASSERT_TRUE(entry.WriteRecord(UNSIGNED_INT_16, false, file));
        // Offsets 8 and 9 hold the value, low byte first.
        EXPECT_EQ(std::vector<uint8_t>(file.Bytes().begin() + 8, file.Bytes().begin() + 10), bytes) << bit;
        ASSERT_TRUE(file.Seek(0));
        CMsgObjDBList read(true);
        ASSERT_TRUE(read.ReadRecord(UNSIGNED_INT_16, false, file));
        EXPECT_EQ(read.value, bit) << bit;
    }
    // A 32-bit bit number: the high bits survive a 32-bit type only.
    EXPECT_EQ(BitNumberToTypedValue(UNSIGNED_INT_32, 32), 0x80000000u);
    EXPECT_EQ(BitNumberToTypedValue(UNSIGNED_INT_16, 17), 0u);
}

TEST_F(MsgObjDBListTest, ZeroBytesInsideACommandDoNotEndTheText)
{
    // A discrete command with empty On and Off texts.
    const std::string command = EntryText({27, 9, 1, 0, 0, 0, 0, 0, 0, 5});
    CMsgObjDBList entry(true);
    entry.positionMode = 1;
    // The command's zero bytes would end a zero-terminated text. Reading must step over them using
    // the command's length byte.
    entry.texts[0] = "a" + command + "b";
    plat::MemoryFile file;
    ASSERT_TRUE(entry.WriteRecord(UNSIGNED_INT_16, true, file));
    ASSERT_TRUE(file.Seek(0));
    CMsgObjDBList read(true);
    ASSERT_TRUE(read.ReadRecord(UNSIGNED_INT_16, true, file));
    EXPECT_EQ(read.texts[0], entry.texts[0]);
    // Reading still stops at the real terminator.
    EXPECT_EQ(file.Tell(), file.Length());
}

TEST_F(MsgObjDBListTest, OnlyTheFirstLanguageIsStored)
{
    CMsgObjDBList entry(true);
    entry.texts[0] = "one";
    entry.texts[1] = "two";
    plat::MemoryFile file;
    // WriteRecord writes only texts[0], so the reader gets an empty second text.
    ASSERT_TRUE(entry.WriteRecord(SIGNED_INT_8, true, file));
    ASSERT_TRUE(file.Seek(0));
    CMsgObjDBList read(false);
    ASSERT_TRUE(read.ReadRecord(SIGNED_INT_8, true, file));
    EXPECT_EQ(read.texts[0], "one");
    EXPECT_EQ(read.texts[1], "");
    EXPECT_EQ(read.positionMode, 0u);  // the "^C1" of a centred message
}

TEST_F(MsgObjDBListTest, DeviceRecordIsPaddedToFourBytes)
{
    CMsgObjDBList entry(true);
    entry.positionMode = 1;
    entry.messageNumber = 0x01020304;
    entry.groupNumber = 2;
    entry.unitNumber = 0;
    entry.deviceFlags = 0x55;
    entry.texts[0] = "ABCDEFGHIJK";  // 9 + 11 + 1 = 21
    // 9 header bytes + 11 text bytes + 1 terminator = 21, rounded up to the next multiple of four,
    // 24, which leaves 3 pad bytes.
    EXPECT_EQ(entry.GetDeviceRecordSize(), 24u);
    EXPECT_EQ(entry.padCount, 3);
    plat::MemoryFile file;
    ASSERT_TRUE(entry.WriteDeviceRecord(file));
    // Length 24 comes as two bytes, then the message number big-endian. Group 2 and unit 0 pack
    // into 0x20 0x00, followed by flags 0x55, the text, its terminator and three pad zeros.
    const auto expected = EntryBytes({0, 24, 1, 2, 3, 4, 0x20, 0x00, 0x55, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H',
                                      'I', 'J', 'K', 0, 0, 0, 0});
    EXPECT_EQ(file.Bytes(), expected);

    ASSERT_TRUE(file.Seek(0));
    CMsgObjDBList read(false);
    ASSERT_TRUE(read.ReadDeviceRecord(file));
    EXPECT_EQ(read.messageNumber, 0x01020304u);
    EXPECT_EQ(read.groupNumber, 2);
    EXPECT_EQ(read.unitNumber, 0);
    // Group 2 with unit 0 reads back as address mode 1.
    EXPECT_EQ(read.addressMode, 1u);
    EXPECT_EQ(read.deviceFlags, 0x55);
    EXPECT_EQ(read.texts[0], "ABCDEFGHIJK");
    // The pad bytes are consumed too.
    EXPECT_EQ(file.Tell(), 24u);
}

TEST_F(MsgObjDBListTest, AnEmptyDatabaseIsSavedWithTheDefaultMessage)
{
    // Even an empty list is saved with a default message numbered 0, which is also added to the
    // list.
    ASSERT_TRUE(WriteMessageDatabaseFile());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(MessageFile(), bytes));
    // The header holds the total length, 8 + 16 = 24, as four bytes big-endian, then count minus
    // one. The record has length 16, number 0, zero group/unit and flags, then "^C1" and its
    // terminator: 13 bytes padded to 16.
    const auto expected = EntryBytes({0, 0, 0, 24, 0, 0, 0, 0,  // total length, count - 1
                                      0, 16, 0, 0, 0, 0, 0, 0, 0, '^', 'C', '1', 0, 0, 0, 0});
    EXPECT_EQ(bytes, expected);
    ASSERT_EQ(PlcMessageDatabase().size(), 1u);
    EXPECT_EQ(PlcMessageDatabase()[0]->messageNumber, 0u);
}

TEST_F(MsgObjDBListTest, DatabaseFileRoundTrip)
{
    // Display and clear modes vary with the number, so records that traded places would show.
    const auto add = [](uint32_t number, const std::string& text, uint16_t group, uint16_t unit) {
        auto entry = std::make_unique<CMsgObjDBList>(false);
        entry->messageNumber = number;
        entry->texts[0] = text;
        entry->groupNumber = group;
        entry->unitNumber = unit;
        entry->displayMode = number % 5;
        entry->clearMode = number % 5;
        PlcMessageDatabase().push_back(std::move(entry));
    };
    add(0, "default", 0, 0);
    add(1, "Tank " + EntryStringCommand(9) + " full", 3, 0);
    add(2, "line^Nbreak", 0, 77);
    ASSERT_TRUE(WriteMessageDatabaseFile());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(MessageFile(), bytes));
    EXPECT_EQ(bytes[7], 2);  // numbered messages

    ASSERT_TRUE(ReadMessageDatabaseFile());
    ASSERT_EQ(PlcMessageDatabase().size(), 3u);
    // Group 0 with unit 0 reads back as mode 0, group 3 alone as 1 and unit 77 alone as 2.
    const uint32_t modes[] = {0, 1, 2};
    for (uint32_t i = 0; i < 3; ++i) {
        const CMsgObjDBList& read = *PlcMessageDatabase()[i];
        EXPECT_EQ(read.messageNumber, i);
        EXPECT_EQ(read.displayMode, i % 5);
        EXPECT_EQ(read.clearMode, i % 5);
        EXPECT_EQ(read.addressMode, modes[i]);
    }
    EXPECT_EQ(PlcMessageDatabase()[1]->texts[0], "Tank " + EntryStringCommand(9) + " full");
    EXPECT_EQ(PlcMessageDatabase()[2]->texts[0], "line^Nbreak");
    EXPECT_TRUE(m_dialogs->Messages().empty());
    // Written again, the same bytes.
    ASSERT_TRUE(WriteMessageDatabaseFile());
    std::vector<uint8_t> again;
    ASSERT_TRUE(plat::ReadWholeFile(MessageFile(), again));
    // A second write gives byte-identical output.
    EXPECT_EQ(again, bytes);
}

TEST_F(MsgObjDBListTest, ADamagedFileIsSaidAndKeptUntilTheMessagesChange)
{
    for (int i = 0; i < 3; ++i) {
        auto entry = std::make_unique<CMsgObjDBList>(false);
        entry->messageNumber = static_cast<uint32_t>(i);
        entry->texts[0] = "message " + std::to_string(i);
        PlcMessageDatabase().push_back(std::move(entry));
    }
    ASSERT_TRUE(WriteMessageDatabaseFile());
    std::vector<uint8_t> whole;
    ASSERT_TRUE(plat::ReadWholeFile(MessageFile(), whole));

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t kept;
    };
    // Cutting 6 bytes damages the third record and leaves two readable. Writing 99 into the first
    // record's length low byte (offset 9, after the 8-byte header) keeps none. Three bytes are
    // shorter than a header.
    std::vector<uint8_t> cut(whole.begin(), whole.end() - 6);
    std::vector<uint8_t> badLength = whole;
    badLength[8 + 1] = 99;  // the first record's length
    const Case cases[] = {
        {"cut inside the last record", cut, 2},
        {"a record length that disagrees", badLength, 0},
        {"a header alone", {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        // Replaces the whole file so each case starts from its own bytes.
        ASSERT_TRUE(plat::AtomicReplace(MessageFile(), c.bytes));
        m_dialogs->Clear();
        // The read fails with one message naming M02_3, and the list keeps the records read before
        // the damage.
        EXPECT_FALSE(ReadMessageDatabaseFile()) << c.what;
        ASSERT_EQ(m_dialogs->Messages().size(), 1u) << c.what;
        EXPECT_NE(m_dialogs->Messages()[0].text.find("Error M02_3:"), std::string::npos) << c.what;
        EXPECT_EQ(PlcMessageDatabase().size(), c.kept) << c.what;
        // Saved unchanged: the bytes the damage left are not lost.
        ASSERT_TRUE(WriteMessageDatabaseFile()) << c.what;
        std::vector<uint8_t> saved;
        ASSERT_TRUE(plat::ReadWholeFile(MessageFile(), saved));
        EXPECT_EQ(saved, c.bytes) << c.what;
    }
    // A change of the messages writes them (behind the default message the
    // last save put into the empty list).
    ASSERT_EQ(PlcMessageDatabase().size(), 1u);
    auto entry = std::make_unique<CMsgObjDBList>(false);
    entry->texts[0] = "new";
    PlcMessageDatabase().push_back(std::move(entry));
    // After a change, the list itself is saved in place of the damaged bytes, so the read succeeds
    // with the default message and "new".
    ASSERT_TRUE(WriteMessageDatabaseFile());
    m_dialogs->Clear();
    ASSERT_TRUE(ReadMessageDatabaseFile());
    ASSERT_EQ(PlcMessageDatabase().size(), 2u);
    EXPECT_EQ(PlcMessageDatabase()[1]->texts[0], "new");
}

TEST_F(MsgObjDBListTest, SampleFilesReadAndWriteBackByteForByte)
{
    // Folder of sample message files, named by a build macro.
    const std::filesystem::path samples = LUM_QMX_SAMPLES;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(samples / "messages.qmx", bytes));
    plat::MemoryFile file(bytes);
    CMsgObjDBListArray messages;
    std::string error;
    // Reads from memory; on failure the error text is returned through the last argument.
    ASSERT_TRUE(ReadPlcMessageDatabase(file, messages, &error)) << error;
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[1]->clearMode, 2u);
    EXPECT_EQ(messages[1]->displayMode, 1u);
    EXPECT_EQ(messages[1]->texts[0], "^K1Tank " + EntryStringCommand(9) + " full");
    EXPECT_EQ(messages[2]->positionMode, 2u);
    EXPECT_EQ(messages[2]->startColumn, 2u);
    EXPECT_EQ(messages[2]->displayMode, 3u);
    EXPECT_EQ(messages[2]->unitNumber, 77);
    EXPECT_EQ(messages[2]->deviceFlags, 5);
    EXPECT_EQ(messages[3]->positionMode, 1u);
    plat::MemoryFile again;
    ASSERT_TRUE(WritePlcMessageDatabase(again, messages));
    // Writing the read messages reproduces the sample file byte for byte.
    EXPECT_EQ(again.Bytes(), bytes);

    // A command whose length byte is 0 takes its two bytes only.
    ASSERT_TRUE(plat::ReadWholeFile(samples / "zero-command-length.qmx", bytes));
    plat::MemoryFile odd(bytes);
    ASSERT_TRUE(ReadPlcMessageDatabase(odd, messages, &error)) << error;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->texts[0], EntryText({27, 0}));

    // A file cut inside a command and one whose total length is too large both fail with a
    // non-empty error text.
    for (const char* broken : {"cut-in-command.qmx", "huge-total.qmx"}) {
        ASSERT_TRUE(plat::ReadWholeFile(samples / broken, bytes)) << broken;
        plat::MemoryFile damaged(bytes);
        error.clear();
        EXPECT_FALSE(ReadPlcMessageDatabase(damaged, messages, &error)) << broken;
        EXPECT_FALSE(error.empty()) << broken;
    }
}

TEST_F(MsgObjDBListTest, CopyInitAndCompare)
{
    CMsgObjDBList source(true);
    source.texts[3] = "four";
    source.marqueeText = "m";
    source.padCount = 2;
    source.ownerRect = {1, 2, 3, 4};
    source.groupNumber = 5;
    source.value = 9;

    CMsgObjDBList destination(true);
    destination.marqueeText = "keep";
    destination.padCount = 1;
    destination.ownerRect = {9, 9, 9, 9};
    // Copy takes texts and attributes but leaves marqueeText, padCount and ownerRect of the
    // destination as they were.
    destination.Copy(source);
    EXPECT_EQ(destination.texts[3], "four");
    EXPECT_EQ(destination.groupNumber, 5);
    EXPECT_EQ(destination.marqueeText, "keep");
    EXPECT_EQ(destination.padCount, 1);
    EXPECT_EQ(destination.ownerRect.left, 9);

    // The copy constructor takes those three fields as well.
    const CMsgObjDBList copied(source);
    EXPECT_EQ(copied.marqueeText, "m");
    EXPECT_EQ(copied.padCount, 2);
    EXPECT_EQ(copied.ownerRect.right, 3);

    // A new entry takes the default's attributes, not its texts or value.
    DefaultMsgObjEntry().textColour = kEntryRed;
    DefaultMsgObjEntry().texts[0] = "default text";
    DefaultMsgObjEntry().value = 7;
    const CMsgObjDBList fresh(false);
    EXPECT_EQ(fresh.textColour, kEntryRed);
    EXPECT_EQ(fresh.texts[0], "");
    EXPECT_EQ(fresh.value, 0u);

    // Language indices outside the texts give "": 9 and -1 here, while 3 gives texts[3].
    EXPECT_EQ(source.GetDisplayText(9, nullptr), "");
    EXPECT_EQ(source.GetDisplayText(-1, nullptr), "");
    EXPECT_EQ(source.GetDisplayText(3, nullptr), "four");
    // The source's print flag reads NO and its marquee flag YES.
    EXPECT_EQ(source.GetPrintText(), "NO");
    EXPECT_EQ(source.GetMarqueeText(), "YES");

    CMsgObjDBList other(source);
    EXPECT_TRUE(other.IsSameAs(source, UNSIGNED_INT_16));
    other.groupNumber = 6;
    EXPECT_FALSE(other.IsSameAs(source, UNSIGNED_INT_16));
    // With both marquee flags 0 the differing group no longer counts, so the group is compared
    // only while the message goes to the marquee.
    other.sendToMarquee = source.sendToMarquee = 0;
    EXPECT_TRUE(other.IsSameAs(source, UNSIGNED_INT_16));
    // A text in the last language is compared too.
    other.texts[8] = "x";
    EXPECT_FALSE(other.IsSameAs(source, UNSIGNED_INT_16));

    CMsgObjDBListArray list;
    list.push_back(std::make_unique<CMsgObjDBList>(source));
    list.push_back(std::make_unique<CMsgObjDBList>(other));
    CMsgObjDBListArray copy;
    copy.push_back(std::make_unique<CMsgObjDBList>(true));
    // The copy's old entry is gone; the two new entries are separate objects holding the same
    // data.
    CopyMsgObjDBList(list, copy);
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[1]->texts[8], "x");
    EXPECT_NE(copy[0].get(), list[0].get());
}

TEST_F(MsgObjDBListTest, EmbeddedTagsAreCountedRemappedAndListed)
{
    CTagList* tag = AddTag(9);
    AddTag(12);
    CMsgObjDBList entry(true);
    entry.texts[0] = "a" + EntryStringCommand(9);
    entry.texts[4] = EntryStringCommand(9) + EntryStringCommand(12);
    entry.messageNumber = 4;
    // texts[0] and texts[4] each name tag 9 once, so the use count goes to 2 and back to 0.
    entry.AddTagUsages();
    EXPECT_EQ(tag->m_nUseCount, 2u);
    entry.RemoveTagUsages();
    EXPECT_EQ(tag->m_nUseCount, 0u);

    std::vector<std::string> lines;
    entry.ownerRect = {1, 2, 3, 4};
    // Called once per command in text order, with caption "Embed Data", the owner name and the
    // owner rectangle.
    entry.ListTagReferences("Owner", [&](uint32_t id, const std::string& caption, const std::string& owner,
                                         const plat::Rect& rect) {
        lines.push_back(std::to_string(id) + " " + caption + " " + owner + " " + std::to_string(rect.bottom));
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"9 Embed Data Owner 4", "9 Embed Data Owner 4", "12 Embed Data Owner 4"}));
    int asked = 0;
    // Returning false for tag 9 stops at the first command: one question, and the whole check
    // fails.
    EXPECT_FALSE(entry.CheckTagTypeChange("Owner", [&](uint32_t id, const std::string& caption, const std::string&) {
        ++asked;
        EXPECT_EQ(caption, "Embed Tag");
        return id != 9;
    }));
    EXPECT_EQ(asked, 1);

    CTagUsageList usages;
    // One usage per command. The location names the message number, and number 0 reads "Default".
    AddMessageDatabaseTagUsageEntries(entry, usages);
    ASSERT_EQ(usages.size(), 3u);
    EXPECT_EQ(usages[2]->m_tagId, 12u);
    EXPECT_EQ(usages[0]->m_location, "Message Database #4");
    entry.messageNumber = 0;
    usages.clear();
    AddMessageDatabaseTagUsageEntries(entry, usages);
    EXPECT_EQ(usages[0]->m_location, "Message Database #Default");

    CTagIdRemapList& remap = GetTagIdRemapList();
    // While active, the remap turns 9 into 30. It is reset right after, since it is global.
    remap.active = true;
    remap.pairs = {{9, 30}};
    entry.RemapTagIds();
    remap = {};
    EXPECT_EQ(entry.texts[0], "a" + EntryStringCommand(30));
    EXPECT_EQ(entry.texts[4], EntryStringCommand(30) + EntryStringCommand(12));
}

TEST_F(MsgObjDBListTest, TheProjectCreatesReadsSavesAndForgetsTheDatabase)
{
    // Registers the message database as a project component and a tag-usage producer; both
    // registries are global, so both are undone at the end.
    RegisterMessageDatabases();
    const CProjectComponent* part = ProjectComponents().Find("Message Database");
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(part->create());
    EXPECT_TRUE(std::filesystem::exists(MessageFile()));
    auto entry = std::make_unique<CMsgObjDBList>(false);
    entry->messageNumber = 3;
    entry->texts[0] = "three " + EntryStringCommand(9);
    PlcMessageDatabase().push_back(std::move(entry));
    CTagList* tag = AddTag(9);
    CTagUsageList usages;
    // The usage index finds the one command in message 3, and the tag's count is 1 even though the
    // tag was added after the message.
    GetTagUsageIndex().CollectAll(usages);
    ASSERT_EQ(usages.size(), 1u);
    EXPECT_EQ(usages[0]->m_location, "Message Database #3");
    EXPECT_EQ(tag->m_nUseCount, 1u);
    // An entry in the second list shows that release empties it too.
    MessageDatabase().push_back(std::make_unique<CMessageDatabaseList>(true));
    ASSERT_TRUE(part->save());
    part->release();
    EXPECT_TRUE(PlcMessageDatabase().empty());
    EXPECT_TRUE(MessageDatabase().empty());
    ASSERT_TRUE(part->load());
    // Load brings back the default message that save wrote, followed by message 3.
    ASSERT_EQ(PlcMessageDatabase().size(), 2u);
    EXPECT_EQ(PlcMessageDatabase()[1]->texts[0], "three " + EntryStringCommand(9));
    ProjectComponents().Unregister("Message Database");
    GetTagUsageIndex().UnregisterProducers(TAG_USAGE_SOURCE_MESSAGE_DATABASE);
}

}  // namespace
