/*
 * Checks tag records and tag lists through their public members, with one test per behaviour.
 * Records are built by hand or through AddTag, then sizes, names, record bytes and description
 * texts are compared with literal values. Other tests check that copies are deep and that removal
 * hands ownership of records to the caller. The last test changes a list in every supported way
 * after its ID index is already in use, and checks that FindById still returns the first record
 * with each ID.
 */
#include "TagTestFixture.h"

#include <functional>

#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"

namespace {

using TagListTest = TagTest;

TEST_F(TagListTest, ResetRecord)
{
    CTagList tag;
    EXPECT_EQ(tag.m_nTagId, 0u);
    EXPECT_EQ(tag.m_nIoType, TAG_IO_PLC1);
    // A byte count of -1 marks "no parsed address", which is why HasAddressBytes is false on a
    // fresh record.
    EXPECT_EQ(tag.m_nAddressByteCount, -1);
    EXPECT_FALSE(tag.HasAddressBytes());
    EXPECT_EQ(tag.m_bNoBaseTag, 1);
    EXPECT_EQ(tag.m_nUseCount, 0u);
}

TEST_F(TagListTest, ByteSizesAndNames)
{
    struct Case { uint8_t type; int32_t chars; uint32_t size; const char* name; };
    const Case cases[] = {
        {DISCRETE, 0, 1, "Discrete"}, {SIGNED_INT_16, 0, 2, "Signed 16 bit"}, {UNSIGNED_INT_32, 0, 4, "Unsigned 32 bit"},
        {FLOATING_PT_32, 0, 4, "FloatingPoint 32 bit"}, {NOTHING, 0, 0, "UnKnown TagDataType"},
        {ASCII_STRING, 7, 7, "String"}, {13, 0, 0, "UnKnown TagDataType"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        CTagList tag;
        tag.m_nDataType = c.type;
        tag.m_nCharCount = c.chars;
        EXPECT_EQ(tag.GetByteSize(), c.size);
        EXPECT_EQ(tag.GetDataTypeName(), c.name);
    }
}

TEST_F(TagListTest, InitialValueRecordsHaveTheGivenBytes)
{
    CTagList text;
    text.m_nTagId = 0x1234;
    text.m_nDataType = ASCII_STRING;
    text.m_nCharCount = 4;
    text.m_strInitialText = "AB";
    text.m_bRetentive = 1;
    std::vector<uint8_t> buffer(2, 0xEE);
    // Without the initial-value flag, nothing is written and 0 is returned, so the buffer keeps
    // its two bytes.
    EXPECT_EQ(text.WriteInitialValueRecord(buffer, 2), 0);
    text.m_bHasInitialValue = 1;
    EXPECT_EQ(text.GetInitialValueRecordSize(), 7u);
    EXPECT_EQ(text.WriteInitialValueRecord(buffer, 2), 7);
    // The 7 bytes are a two-byte ID (0x1234 little-endian), the retentive flag, then the text
    // padded with zeros to 4 characters. They are appended at offset 2, after the two 0xEE bytes.
    EXPECT_EQ(buffer, (std::vector<uint8_t>{0xEE, 0xEE, 0x34, 0x12, 1, 'A', 'B', 0, 0}));

    CTagList number;
    number.m_nTagId = 9;
    number.m_nDataType = SIGNED_INT_32;
    number.m_initialValue = {0x78, 0x56, 0x34, 0x12};
    number.m_bHasInitialValue = 1;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(number.WriteInitialValueRecord(bytes, 0), 7);
    // ID 9 as two bytes, retentive flag 0, then the four value bytes as stored: 2+1+4 = 7.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{9, 0, 0, 0x78, 0x56, 0x34, 0x12}));
}

TEST_F(TagListTest, CopiesAreWholeAndDistinct)
{
    CTagList source;
    source.m_nTagId = 4;
    source.m_strName = "PUMP";
    source.m_nUseCount = 3;
    source.m_nCompiledLength = 8;
    CTagList copy(source);
    EXPECT_TRUE(copy.IsEqual(source));
    EXPECT_EQ(copy.m_nUseCount, 3u);
    // The copy keeps the use count but resets the compiled length to 0.
    EXPECT_EQ(copy.m_nCompiledLength, 0);
    // No parsed address in the source: the copy holds four zero bytes.
    ASSERT_TRUE(copy.HasAddressBytes());
    EXPECT_EQ(copy.m_nAddressByteCount, 4);
    EXPECT_EQ(copy.GetAddressBytes()[3], 0);

    copy.m_nUseCount = 0;
    copy.m_initialValue[0] = 1;
    copy.SetOnlineSnapshot({{5, 0, 0, 0}, "", 0});
    // IsEqual ignores the use count, the initial value and the online snapshot. The name
    // comparison is case-sensitive, so "Pump" no longer equals "PUMP".
    EXPECT_TRUE(copy.IsEqual(source));
    copy.m_strName = "Pump";
    EXPECT_FALSE(copy.IsEqual(source));

    CTagListArray list;
    AddTag(list, 1, "A", DISCRETE);
    AddTag(list, 2, "B", UNSIGNED_INT_16);
    CTagListArray destination;
    CopyTagList(list, destination);
    ASSERT_EQ(destination.size(), 2u);
    // CopyTagList makes new records rather than sharing pointers, and leaves the source list
    // whole.
    EXPECT_NE(destination[0], list[0]);
    EXPECT_EQ(destination[1]->m_strName, "B");
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(TagListTest, RemovalHandsRecordsToTheCaller)
{
    CTagListArray list;
    AddTag(list, 1, "A", DISCRETE);
    AddTag(list, 2, "B", UNSIGNED_INT_16);
    AddTag(list, 3, "C", DISCRETE);
    std::vector<std::unique_ptr<CTagList>> removed;
    // Both DISCRETE records are handed over in list order, and the count is returned.
    EXPECT_EQ(RemoveTagsByDataType(list, DISCRETE, removed), 2u);
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0]->m_strName, "A");
    EXPECT_EQ(removed[1]->m_strName, "C");
    ASSERT_EQ(list.size(), 1u);
    auto b = RemoveTagById(list, 2);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(list.empty());
    // Asking for an ID that is no longer there yields null rather than failing.
    EXPECT_EQ(RemoveTagById(list, 2), nullptr);
}

TEST_F(TagListTest, ListHelpers)
{
    CTagListArray first, second;
    AddTag(first, 1, "SPEED", UNSIGNED_INT_16);
    AddTag(second, 7, "Speed", UNSIGNED_INT_16);
    // The query matches both names only if case is ignored, and the second list's ID 7 is
    // expected. A name in neither list gives -1.
    EXPECT_EQ(FindTagIdInLists("speed", first, second), 7);
    EXPECT_EQ(FindTagIdInLists("none", first, second), -1);

    struct Case { uint8_t type; uint16_t word; bool outOfRange; };
    // SD words up to 16 and SR words up to 20 are in range, while 17 and 21 are out. R word 500 is
    // not flagged.
    for (const Case c : {Case{PLC_MEMORY_SD, 16, false}, Case{PLC_MEMORY_SD, 17, true}, Case{PLC_MEMORY_SR, 20, false},
                         Case{PLC_MEMORY_SR, 21, true}, Case{PLC_MEMORY_R, 500, false}}) {
        CTagListArray list;
        SetAddress(*AddTag(list, 1, "T", UNSIGNED_INT_16, TAG_IO_PLC1), c.type, c.word);
        EXPECT_EQ(HasOutOfRangeSystemAddress(list), c.outOfRange) << int(c.type) << " " << c.word;
    }
}

TEST_F(TagListTest, DescriptionTexts)
{
    CTagList tag;
    tag.m_nIoType = TAG_IO_INTERNAL;
    tag.m_nDataType = UNSIGNED_INT_16;
    EXPECT_EQ(tag.GetDescriptionText(), "Address = <Internal>; DataType = UNSIGNED_INT_16; IOType = R/W");
    tag.m_nIoType = TAG_IO_EXPRESSION;
    tag.m_strExpression = "A & B";
    tag.m_nAccess = 1;
    // The expression "A & B" is shown doubled as "A && B". Access 0, 1 and 2 read as R/W, ROnly
    // and WOnly.
    EXPECT_EQ(tag.GetDescriptionText(), "Expression =[ A && B ]; DataType = UNSIGNED_INT_16; IOType = ROnly");
    tag.m_nIoType = TAG_IO_PLC2;
    tag.m_strAddress = "R12";
    tag.m_nAccess = 2;
    tag.m_nDataType = DISCRETE;
    EXPECT_EQ(tag.GetDescriptionText(), "Address = R12; DataType = DISCRETE; IOType = WOnly");
}

TEST_F(TagListTest, InitialValuesReachTheMemoryImage)
{
    AllocPlcMemoryImage();
    CTagList tag;
    tag.m_nDataType = UNSIGNED_INT_16;
    SetAddress(tag, PLC_MEMORY_R, 3);
    tag.m_initialValue = {0x34, 0x12, 0, 0};
    tag.ApplyInitialValueToMemoryImage();
    int32_t value = 0;
    // R word 3 is read back at 6, twice the word number. Before the flag is set, nothing is
    // written, so 0 is read.
    GetPlcMemoryValue(&value, 6, UNSIGNED_INT_16, PLC_MEMORY_R);
    EXPECT_EQ(value, 0);
    tag.m_bHasInitialValue = 1;
    tag.ApplyInitialValueToMemoryImage();
    GetPlcMemoryValue(&value, 6, UNSIGNED_INT_16, PLC_MEMORY_R);
    EXPECT_EQ(value, 0x1234);
    ClearPlcMemoryImage(true);
}

}  // namespace

namespace {

// The index by ID answers what a walk of the list in order would: the first
// record with the ID, after every kind of change to the list.
TEST_F(TagListTest, LookupByIdFollowsEveryChangeOfTheList)
{
    using Change = std::function<void(CTagListArray&)>;
    struct Case {
        const char* what;
        Change change;
        std::vector<std::pair<uint32_t, const char*>> expected;  // ID, name found (null: none)
    };
    // Finds a record by name with a linear walk, so cases can name records after their IDs have
    // changed.
    const auto at = [](CTagListArray& list, const char* name) {
        for (CTagList* tag : list)
            if (tag->m_strName == name)
                return tag;
        return static_cast<CTagList*>(nullptr);
    };
    // Builds the new order from names and hands the record pointers to Reorder.
    const auto order = [&at](CTagListArray& list, std::vector<const char*> names) {
        std::vector<CTagList*> tags;
        for (const char* name : names)
            tags.push_back(at(list, name));
        list.Reorder(tags);
    };
    // Start: A=1, B=2, C=2 (a damaged file's shared ID), D=4.
    const Case cases[] = {
        {"as added, a shared ID finds the earlier record", [](CTagListArray&) {},
         {{1, "A"}, {2, "B"}, {4, "D"}, {3, nullptr}}},
        {"removing the first of a shared ID finds the next",
         [](CTagListArray& list) { (void)list.Remove(1); }, {{2, "C"}, {1, "A"}}},
        {"removing a later record of a shared ID keeps the first",
         [](CTagListArray& list) { (void)list.Remove(2); }, {{2, "B"}, {4, "D"}}},
        {"a new order decides which record of a shared ID comes first",
         [&order](CTagListArray& list) { order(list, {"D", "C", "A", "B"}); }, {{2, "C"}, {1, "A"}}},
        {"renumbered: the old ID is gone, the new one found",
         [&at](CTagListArray& list) { list.Renumber(at(list, "A"), 9); }, {{1, nullptr}, {9, "A"}}},
        {"renumbered onto a used ID: list order decides",
         [&at](CTagListArray& list) { list.Renumber(at(list, "D"), 1); }, {{1, "A"}, {4, nullptr}}},
        {"renumbered from in front onto a used ID",
         [&at](CTagListArray& list) { list.Renumber(at(list, "A"), 4); }, {{4, "A"}, {1, nullptr}}},
        {"an ID written straight into an indexed record",
         [&at](CTagListArray& list) { at(list, "D")->m_nTagId = 2; }, {{4, nullptr}, {2, "B"}}},
        {"RemoveTagById takes the first record with the ID",
         [](CTagListArray& list) {
             // With B and C sharing ID 2, the earlier B is taken, leaving C as the answer for 2.
             const auto taken = RemoveTagById(list, 2);
             EXPECT_TRUE(taken != nullptr && taken->m_strName == "B");
         },
         {{2, "C"}}},
        {"an ID past what files hold is still found",
         [&at](CTagListArray& list) { list.Renumber(at(list, "B"), 0x10001); }, {{0x10001, "B"}, {2, "C"}}},
        {"a record given such an ID straight, then removed, leaves nothing behind",
         [](CTagListArray& list) {
             // Index 3 is D. Its ID is written straight, then the record is removed, so neither 4
             // nor the new ID may still be found.
             list[3]->m_nTagId = 0x10002;
             (void)list.Remove(3);
         },
         {{4, nullptr}, {0x10002, nullptr}, {1, "A"}}},
        {"emptied", [](CTagListArray& list) { list.DeleteAll(); }, {{1, nullptr}, {2, nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTagListArray list;
        AddTag(list, 1, "A", DISCRETE);
        AddTag(list, 2, "B", DISCRETE);
        AddTag(list, 2, "C", DISCRETE);
        AddTag(list, 4, "D", DISCRETE);
        (void)list.FindById(1);  // the index is in use before the change
        c.change(list);
        for (const auto& [id, name] : c.expected) {
            const CTagList* found = list.FindById(id);
            if (name == nullptr)
                EXPECT_EQ(found, nullptr) << id;
            else
                EXPECT_TRUE(found != nullptr && found->m_strName == name) << id;
        }
    }

    // A view list indexes the records another list owns; tag access looks up through the index.
    CTagDialogUtilities monitor(true);
    AddTag(GetProjectTagList(), 5, "PUMP", DISCRETE);
    AddTag(GetProjectTagList(), 6, "FAN", DISCRETE);
    // A second add of an already monitored ID is refused.
    EXPECT_TRUE(monitor.AddMonitoredTag(6));
    EXPECT_FALSE(monitor.AddMonitoredTag(6));
    // The monitored view and the project list return the same record, since the view indexes
    // records the project list owns.
    EXPECT_EQ(monitor.GetTagById(6, true), monitor.GetTagById(6, false));
    // PUMP is in the project but not monitored, so the view lookup finds nothing. ID 0 is not
    // found in the project list either.
    EXPECT_EQ(monitor.GetTagById(5, true), nullptr);
    EXPECT_EQ(monitor.GetTagById(0, false), nullptr);
}

}  // namespace
