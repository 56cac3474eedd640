/*
 * Tests the timer and counter element, with kind 31 as the timer and 32 as the counter. The cases
 * cover its rung record for the PLC and the factory's decoding of that record, its listing line,
 * and its stored record as the row reader takes it. They also cover verification messages, tag
 * usage counts and references, menus and tooltips, creation of missing operand tags, and the
 * object-kind checks of its operands. Every element is built by Place, and most start from
 * ReferenceTimer. A plain timer has no reset operand, while a retentive timer and a counter have
 * one; several cases check that a plain timer's reset tag is ignored.
 */
#include <gtest/gtest.h>

#include "ElementsTestFixture.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/TimerCounter.h"
#include "ladder/model/DrawObjLad.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"

namespace {

class TimerCounterTest : public ElementsTest {
protected:
    // Sets row and column both in the fields and through SetPosition, and attaches the element to
    // the fixture's rung, so each test sees an element placed as on a screen.
    std::unique_ptr<CLadDrawTimerCounter> Place(int32_t kind, int32_t row, int32_t column)
    {
        auto element = std::make_unique<CLadDrawTimerCounter>(kind);
        element->m_nRow = row;
        element->m_nColumn = column;
        element->SetPosition(row, column);
        element->m_pRung = &m_rung;
        return element;
    }
    // The timer of the reference image: constant 100, 100 ms, delayed on, row 2 column 3.
    std::unique_ptr<CLadDrawTimerCounter> ReferenceTimer()
    {
        auto timer = Place(31, 2, 3);
        timer->m_nPresetSource = 0;
        timer->m_presetConstant = {100, 0, 0, 0};
        timer->m_nTimeBase = 2;
        // This timer tag id is the one ListingLine names T1 and the one every decoded record in
        // RungImages must carry back.
        timer->m_nTimerTagId = 0x0123;
        return timer;
    }
};

TEST_F(TimerCounterTest, RungImages)
{
    struct Case {
        const char* name;
        std::function<void(CLadDrawTimerCounter&)> change;
        int32_t kind;
        Bytes record;
    };
    // Each case starts from the reference timer, sets the kind, applies its change, and must
    // encode to exactly the 28 bytes given; the first byte, 0x1C, equals that length.
    const Case cases[] = {
        {"constant timer", [](CLadDrawTimerCounter&) {}, 31,
         {0x1C, 0x1B, 0x02, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x64, 0x01, 0x23,
          0x00, 0xFF, 0x00, 0x00, 0x02, 0x03, 0x00, 0x00, 0x01, 0x23, 0x00, 0x00, 0x00, 0x00}},
        {"retentive timer", [](CLadDrawTimerCounter& t) { t.m_bRetentive = 1; t.m_nResetTagId = 0x45; }, 31,
         {0x1C, 0x1B, 0x02, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x64, 0x01, 0x23,
          0xFF, 0xFF, 0x00, 0x45, 0x02, 0x03, 0x00, 0x00, 0x01, 0x23, 0x00, 0x45, 0x00, 0x00}},
        {"reset tag of a plain timer is not encoded",
         [](CLadDrawTimerCounter& t) { t.m_nResetTagId = 0x45; }, 31,
         {0x1C, 0x1B, 0x02, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x64, 0x01, 0x23,
          0x00, 0xFF, 0x00, 0x00, 0x02, 0x03, 0x00, 0x00, 0x01, 0x23, 0x00, 0x00, 0x00, 0x00}},
        {"U32 down counter with a tag preset",
         [](CLadDrawTimerCounter& c) {
             c.m_nDataType = UNSIGNED_INT_32;
             c.m_nPresetSource = 1;
             c.m_nPresetTagId = 0x0210;
             c.m_bAction = 1;
         },
         32,
         {0x1C, 0x1C, 0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x02, 0x10, 0x01, 0x23,
          0xFF, 0xFF, 0x00, 0x00, 0x02, 0x03, 0x02, 0x10, 0x01, 0x23, 0x00, 0x00, 0x00, 0x00}},
        {"S16 counter constant -2",
         [](CLadDrawTimerCounter& c) {
             c.m_nDataType = SIGNED_INT_16;
             c.m_presetConstant = {0xFE, 0xFF, 0, 0};
             c.m_nResetTagId = 0x0007;
         },
         32,
         {0x1C, 0x1C, 0x03, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x01, 0x23,
          0xFF, 0xFF, 0x00, 0x07, 0x02, 0x03, 0x00, 0x00, 0x01, 0x23, 0x00, 0x07, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = ReferenceTimer();
        // The kind is set before the change runs, so a counter case edits an element that already
        // has kind 32.
        element->m_nKind = c.kind;
        c.change(*element);
        // The buffer starts empty, so the comparison covers only this element's record.
        LadderCode code;
        element->EncodeForPlc(code);
        EXPECT_EQ(code, c.record);

        // The factory decodes the resolved record from its length byte: the
        // resolution writes a memory type (here 2) over each tag's placeholder.
        Bytes resolved = code;
        // Traced on the constant timer: bytes 20 and 21 are 00 00, so byte 5 keeps FF; bytes 22
        // and 23 are 01 23, so byte 7 becomes 2; bytes 24 and 25 are 00 00, so byte 15 keeps FF.
        for (const auto& [memoryType, tagId] : {std::pair{5, 20}, {7, 22}, {15, 24}})
            if (resolved[tagId] != 0 || resolved[tagId + 1] != 0)
                resolved[static_cast<size_t>(memoryType)] = 2;
        const auto decoded = CreateElementForPlcRecord(resolved, 10);
        ASSERT_NE(decoded, nullptr);
        const auto& back = dynamic_cast<const CLadDrawTimerCounter&>(*decoded);
        EXPECT_EQ(back.m_nKind, c.kind);
        // The test expects the encoded row 2 plus the 10 passed to the factory, while the column
        // stays 3.
        EXPECT_EQ(back.m_nRow, 12);
        EXPECT_EQ(back.m_nColumn, 3);
        // A timer always comes back as U16, whatever type was set; a counter keeps the type it was
        // given.
        EXPECT_EQ(back.m_nDataType, c.kind == 31 ? UNSIGNED_INT_16 : element->m_nDataType);
        EXPECT_EQ(back.m_nPresetSource, element->m_nPresetSource);
        // The constant is compared only for a constant preset, and the preset tag id must come
        // back as 0 unless the preset is a tag.
        if (!element->IsPresetTag()) {
            EXPECT_EQ(back.m_presetConstant, element->m_presetConstant);
        }
        EXPECT_EQ(back.m_nPresetTagId, element->IsPresetTag() ? element->m_nPresetTagId : 0u);
        EXPECT_EQ(back.m_nTimerTagId, 0x0123u);
        // A plain timer's reset tag is not in its record, so the third case, which sets 0x45 on a
        // plain timer, expects 0 back.
        EXPECT_EQ(back.m_nResetTagId, element->HasResetOperand() ? element->m_nResetTagId : 0u);
        EXPECT_EQ(back.m_bAction, element->m_bAction);
        EXPECT_EQ(back.m_nPresetDisplayFormat, 0);
        // Time base and retentive flag are checked only for timers.
        if (c.kind == 31) {
            EXPECT_EQ(back.m_nTimeBase, 2);
            EXPECT_EQ(back.m_bRetentive, element->m_bRetentive);
        }
    }
    // The length byte says 16 and the record holds 16 bytes, which is shorter than the 28-byte
    // records above; the factory must return null.
    const Bytes shortRecord{0x10, 0x1B, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(CreateElementForPlcRecord(shortRecord, 0), nullptr);
}

TEST_F(TimerCounterTest, ListingLine)
{
    // Gives the reference timer's tag 0x0123 the name T1, which the listing line shows in place of
    // the id.
    AddTag(0x0123, "T1", "R10");
    auto timer = ReferenceTimer();
    LadderCode code;
    timer->EncodeForPlc(code);
    // The line holds row and column as two digits each, the mnemonic and the tag name, and ends
    // with CR LF.
    EXPECT_EQ(g_strPseudoCodeListing, "(02,03) TIMER T1\r\n");
}

TEST_F(TimerCounterTest, StoredRecordIsLongerThanItsLength)
{
    struct Case {
        int32_t kind;
        int32_t dataType;
        ValueImage constant;
        Bytes classPart;
    };
    const Case cases[] = {
        {31, UNSIGNED_INT_16, {100, 0, 0, 0},
         {0x05, 0x02, 0x01, 0x00, 0x11, 0x00, 0x64, 0x00, 0x23, 0x01, 0x01, 0x45, 0x00}},
        {32, UNSIGNED_INT_32, {0x78, 0x56, 0x34, 0x12},
         {0x06, 0x02, 0x01, 0x00, 0x11, 0x00, 0x78, 0x56, 0x34, 0x12, 0x23, 0x01, 0x01, 0x45, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto element = ReferenceTimer();
        element->m_nKind = c.kind;
        element->m_nDataType = c.dataType;
        element->m_presetConstant = c.constant;
        element->m_bAction = 1;
        element->m_nPresetTagId = 0x0011;  // kept beside the constant
        element->m_bRetentive = 1;
        element->m_nResetTagId = 0x0045;
        // Write gives the 23-byte common part and then the class part. Byte 0 holds 34, but the
        // record is 36 bytes for the timer and 38 for the counter.
        Bytes bytes = Write(*element);
        ASSERT_EQ(bytes.size(), 23 + c.classPart.size());
        EXPECT_EQ(bytes[0], 34);
        EXPECT_EQ(bytes[1], 0);
        EXPECT_EQ(bytes[2], c.kind);
        EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.end()), c.classPart);

        // A second record is appended. ReadRow can return two elements with the second of kind 31
        // only if it steps over the first record's whole size, not the 34 of its length byte.
        CLadDrawTimerCounter next(31);
        const Bytes nextBytes = Write(next);
        bytes.insert(bytes.end(), nextBytes.begin(), nextBytes.end());
        const auto row = ReadRow(bytes);
        ASSERT_EQ(row.size(), 2u);
        const auto& back = dynamic_cast<const CLadDrawTimerCounter&>(*row[0]);
        // The length read from byte 0 is kept as it was, not replaced by the size read.
        EXPECT_EQ(back.m_nRecordLength, 34u);
        EXPECT_EQ(back.m_nDataType, c.dataType);
        EXPECT_EQ(back.m_nTimeBase, 2);
        EXPECT_EQ(back.m_bAction, 1);
        // A constant preset and a preset tag id both survive the round trip.
        EXPECT_EQ(back.m_nPresetSource, 0);
        EXPECT_EQ(back.m_nPresetTagId, 0x0011u);
        EXPECT_EQ(back.m_presetConstant, c.constant);
        EXPECT_EQ(back.m_nTimerTagId, 0x0123u);
        EXPECT_EQ(back.m_bRetentive, 1);
        EXPECT_EQ(back.m_nResetTagId, 0x0045u);
        // The operand kind is set from the element kind on reading.
        EXPECT_EQ(back.m_nOperandKind, c.kind == 31 ? kOperandKindTimer : kOperandKindCounter);
        EXPECT_EQ(row[1]->m_nKind, 31);
    }
    // A record cut inside its class part is refused.
    auto timer = ReferenceTimer();
    Bytes cut = Write(*timer);
    // Dropping the last byte cuts the class part. ReadRow must return nothing and set the refused
    // flag.
    cut.resize(cut.size() - 1);
    bool refused = false;
    EXPECT_TRUE(ReadRow(cut, &refused).empty());
    EXPECT_TRUE(refused);
}

TEST_F(TimerCounterTest, Verification)
{
    AddTag(1, "T1", "R10");
    AddTag(2, "RST", "M5", TAG_IO_PLC1, 0);
    struct Case {
        const char* name;
        int32_t kind;
        int32_t presetSource;
        uint8_t retentive;
        uint32_t presetId, timerId, resetId;
        std::vector<std::string> messages;
    };
    // Row 2 and column 3 show as row 2 and column "C".
    const std::string timerRow = "present at row: 2 and column: \"C\"!";
    const Case cases[] = {
        {"complete timer", 31, 0, 0, 0, 1, 0, {}},
        {"timer without its tag", 31, 0, 0, 0, 0, 0,
         {"Rung 1: Error 3 : Tag \"Timer\" is not defined in element \"Timer\" " + timerRow}},
        {"tag preset missing, retentive reset not set", 31, 1, 1, 99, 1, 0,
         {"Rung 1: Error 3 : Tag  not found in element \"Timer\" " + timerRow,
          "Rung 1: Error 4 : Tag \"Reset\" is not defined in element \"Timer\" " + timerRow}},
        {"plain timer ignores its reset tag", 31, 0, 0, 0, 1, 98, {}},
        {"counter without a reset tag", 32, 0, 0, 0, 1, 0, {}},
        {"counter reset tag checked though not retentive", 32, 0, 0, 0, 1, 98,
         {"Rung 1: Error 3 : Tag  not found in element \"Counter\" " + timerRow}},
        {"counter with its reset tag", 32, 0, 0, 0, 1, 2, {}},
        {"counter without its tag", 32, 0, 0, 0, 0, 2,
         {"Rung 1: Error 3 : Tag \"Counter \" is not defined in element \"Counter\" " + timerRow}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = Place(c.kind, 2, 3);
        element->m_nPresetSource = c.presetSource;
        element->m_bRetentive = c.retentive;
        element->m_nPresetTagId = c.presetId;
        element->m_nTimerTagId = c.timerId;
        element->m_nResetTagId = c.resetId;
        // The counter numbers the messages: starting at 3, two messages read Error 3 and Error 4
        // and leave it at 5.
        int counter = 3;
        CCompileErrorList errors;
        // Verify returns true exactly when no message was added.
        EXPECT_EQ(element->Verify(counter, errors), c.messages.empty());
        EXPECT_EQ(Messages(errors), c.messages);
        EXPECT_EQ(counter, 3 + static_cast<int>(c.messages.size()));
    }
}

TEST_F(TimerCounterTest, TagsTheOperandsUse)
{
    CTagList* preset = AddTag(1, "PRE", "R1");
    CTagList* accumulator = AddTag(2, "ACC", "R2");
    CTagList* reset = AddTag(3, "RST", "M1", TAG_IO_PLC1, 0);
    auto timer = Place(31, 1, 1);
    timer->m_nPresetTagId = 1;
    timer->m_nTimerTagId = 2;
    timer->m_nResetTagId = 3;
    // The use counts are zeroed so the expectations count only what this element adds.
    for (CTagList* tag : {preset, accumulator, reset})
        tag->m_nUseCount = 0;

    // A plain timer has no reset operand: its reset tag is not used.
    timer->AddTagUsages();
    EXPECT_EQ(preset->m_nUseCount, 1u);
    EXPECT_EQ(accumulator->m_nUseCount, 1u);
    EXPECT_EQ(reset->m_nUseCount, 0u);
    // Removal undoes the counts; the preset count is also back at 0, as the counter's check below
    // shows.
    timer->RemoveTagUsages();
    EXPECT_EQ(accumulator->m_nUseCount, 0u);
    CTagUsageList usages;
    timer->ListTagReferences(usages, "Main");
    // The two references are the preset and accumulator tags; the reset tag is left out.
    EXPECT_EQ(usages.size(), 2u);

    // A counter always has one; a constant preset leaves its old tag alone.
    auto counter = Place(32, 1, 1);
    // With a constant preset, preset tag 1 is neither counted nor listed, though its id is still
    // set.
    counter->m_nPresetSource = 0;
    counter->m_nPresetTagId = 1;
    counter->m_nTimerTagId = 2;
    counter->m_nResetTagId = 3;
    counter->AddTagUsages();
    EXPECT_EQ(preset->m_nUseCount, 0u);
    EXPECT_EQ(accumulator->m_nUseCount, 1u);
    EXPECT_EQ(reset->m_nUseCount, 1u);
    usages.clear();
    counter->ListTagReferences(usages, "Main");
    // References come in operand order: accumulator (2), then reset (3).
    ASSERT_EQ(usages.size(), 2u);
    EXPECT_EQ(usages[0]->m_tagId, 2u);
    EXPECT_EQ(usages[1]->m_tagId, 3u);

    // One menu item per referenced tag, labeled with the tag name and "...".
    CLadderMenu menu;
    EXPECT_TRUE(counter->AppendTagMenuItems(&menu));
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].commandId, 455u);
    EXPECT_EQ(menu[0].text, "ACC...");
    EXPECT_EQ(menu[1].commandId, 456u);
    EXPECT_EQ(counter->GetTooltipText(), "Counter\nCNT Tag: ACC\nReset Tag: RST");
    // A fresh timer with no tag ids gives an empty tooltip.
    EXPECT_EQ(Place(31, 1, 1)->GetTooltipText(), "");

    // The copy keeps the kind, the preset source and the reset tag id.
    const auto copy = counter->CopyTo();
    const auto& back = dynamic_cast<const CLadDrawTimerCounter&>(*copy);
    EXPECT_EQ(back.m_nKind, 32);
    EXPECT_EQ(back.m_nPresetSource, 0);
    EXPECT_EQ(back.m_nResetTagId, 3u);
}

TEST_F(TimerCounterTest, MissingOperandTagsAreCreated)
{
    // Placing an element whose tags are missing creates them as internal tags
    // of the operands' types; a plain timer's reset is no operand and stays missing.
    for (const int32_t kind : {31, 32}) {
        SCOPED_TRACE(kind);
        // Separate id ranges keep the counter's lookups from finding tags created for the timer.
        const uint32_t base = kind == 31 ? 0x0400 : 0x0500;
        auto element = Place(kind, 1, 1);
        element->m_nPresetTagId = base + 1;
        element->m_nTimerTagId = base + 2;
        element->m_nResetTagId = base + 3;
        element->AddTagUsages();
        const CTagList* preset = FindProjectTag(base + 1);
        const CTagList* accumulator = FindProjectTag(base + 2);
        ASSERT_NE(preset, nullptr);
        ASSERT_NE(accumulator, nullptr);
        EXPECT_EQ(accumulator->m_nUseCount, 1u);
        EXPECT_EQ(accumulator->m_nDataType, UNSIGNED_INT_16);
        // The reset tag is created only for the counter, and as a discrete tag.
        EXPECT_EQ(FindProjectTag(base + 3) != nullptr, kind == 32);
        if (const CTagList* reset = FindProjectTag(base + 3)) {
            EXPECT_EQ(reset->m_nDataType, DISCRETE);
        }
    }
}

TEST_F(TimerCounterTest, CreateObjectChoices)
{
    auto timer = Place(31, 1, 1);
    // The first argument selects the operand, as the messages show: 0 for preset, 1 for counter, 2
    // for reset. Accepted choices show no dialog.
    EXPECT_TRUE(timer->CheckCreateObjectKind(0, 16));
    EXPECT_TRUE(timer->CheckCreateObjectKind(1, 20));
    EXPECT_TRUE(timer->CheckCreateObjectKind(2, 13));
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_FALSE(timer->CheckCreateObjectKind(0, 13));
    EXPECT_FALSE(Place(32, 1, 1)->CheckCreateObjectKind(1, 10));
    EXPECT_FALSE(timer->CheckCreateObjectKind(2, 16));
    // Each refused choice shows one dialog, in call order.
    ASSERT_EQ(m_dialogs->Messages().size(), 3u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Preset can not be selected with discrete type of objects");
    EXPECT_EQ(m_dialogs->Messages()[1].text, "Counter can not be selected with discrete type of objects");
    EXPECT_EQ(m_dialogs->Messages()[2].text, "Reset can not be selected with word type of objects");
    EXPECT_EQ(m_dialogs->Messages()[2].type, plat::MB_ICONSTOP);
}

}  // namespace
