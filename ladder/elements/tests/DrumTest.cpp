/*
 * Tests the drum element: the PLC image it encodes and decodes, including an older header form and
 * size limits, its stored record, verification rules, menus, tooltip, tag usage and property-sheet
 * caption. Place builds a drum on the fixture's rung. SetCount writes a 16-bit step count, low
 * byte first, into a step's four-byte value image. In the PLC image, byte 17 counts the encoded
 * outputs and byte 18 the encoded steps. Each output takes four image bytes plus a two-byte tag,
 * and each step takes four bytes on a timed drum or ten on a timed-with-event drum.
 */
#include <gtest/gtest.h>

#include "ElementsTestFixture.h"
#include "ladder/elements/Drum.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/model/DrawObjLad.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"

namespace {

class DrumTest : public ElementsTest {
protected:
    std::unique_ptr<CLadDrawDrumElement> Place(int32_t row, int32_t column)
    {
        auto drum = std::make_unique<CLadDrawDrumElement>();
        drum->m_nRow = row;
        drum->m_nColumn = column;
        drum->SetPosition(row, column);
        drum->m_pRung = &m_rung;
        return drum;
    }
    static void SetCount(CLadDrawDrumElement& drum, size_t step, uint16_t count)
    {
        // Only the low 16 bits of the count are kept; the upper two image bytes are zeroed.
        drum.m_stepCount[step] = {static_cast<uint8_t>(count & 0xFF), static_cast<uint8_t>(count >> 8), 0, 0};
    }
};

TEST_F(DrumTest, EmptyDrumImage)
{
    auto drum = Place(2, 3);
    drum->m_nPresetStep = 5;
    drum->m_nTimeBase = 1;
    LadderCode code;
    // With no tags, outputs or counts the image is the 32-byte minimum. Length 0x20 and opcode
    // 0x34 lead, and byte 2 is type 0 plus 2. Preset 5 is at byte 12, time base 1 at byte 16, and
    // the row and column at bytes 22-23. Eight zero bytes follow for the four unset control tags.
    drum->EncodeForPlc(code);
    EXPECT_EQ(code, (Bytes{0x20, 0x34, 0x02, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x05, 0xFF, 0x00,
                           0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Encoding a drum adds nothing to the pseudo-code listing.
    EXPECT_TRUE(g_strPseudoCodeListing.empty());
}

TEST_F(DrumTest, OutputsAndStepsImage)
{
    auto drum = Place(1, 1);
    drum->m_nResetTagId = 0x11;
    drum->m_nStepTagId = 0x12;
    drum->m_nCountTagId = 0x13;
    drum->m_nJogTagId = 0x14;
    drum->m_nOutputTagId[0] = 0x21;
    drum->m_nOutputTagId[2] = 0x23;  // output 2 without a tag is still encoded
    // Step 0 counts 1000 (0x03E8) and step 1 counts 2. The step flags become mask 0x0005 for step
    // 0 (outputs 0 and 2) and mask 0x0200 for step 1 (output 9).
    SetCount(*drum, 0, 1000);
    SetCount(*drum, 1, 2);
    drum->m_stepOutputs[0][0] = 1;
    drum->m_stepOutputs[0][2] = 1;
    drum->m_stepOutputs[1][9] = 1;
    LadderCode code;
    drum->EncodeForPlc(code);
    // 32 + 18 + 8 = 58, padded to 60.
    const Bytes expected{0x3C, 0x34, 0x02, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00,
                         0x00, 0x00, 0x03, 0x02, 0x00, 0x00, 0x00,
                         0xFF, 0xFF, 0x00, 0x21, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x23,
                         0x03, 0xE8, 0x00, 0x05, 0x00, 0x02, 0x02, 0x00,
                         0x01, 0x01, 0x00, 0x11, 0x00, 0x12, 0x00, 0x13, 0x00, 0x14,
                         0x00, 0x21, 0x00, 0x00, 0x00, 0x23, 0x00, 0x00};
    // Outputs are encoded up to the highest tagged one, so byte 17 is 3, and the untagged output 1
    // still takes its slot. Step 1's flag on output 9 does not raise that count. After the outputs
    // come the big-endian counts and masks, then the row and column at byte 42, the control tags
    // and the three output tags.
    EXPECT_EQ(code, expected);
    // The row byte follows 22 header bytes, 12 output bytes and 8 step bytes: 22 + 12 + 8 = 42.
    EXPECT_EQ(CLadDrawDrumElement::GetDrumRowOffset(code), std::optional<size_t>(42));

    // The second argument is added to the row, so row 1 reads back as 6. The created element
    // reports type 0 from type byte 2, while ParseDrumImage keeps the raw byte.
    const auto decoded = CreateElementForPlcRecord(code, 5);
    ASSERT_NE(decoded, nullptr);
    const auto& back = dynamic_cast<const CLadDrawDrumElement&>(*decoded);
    EXPECT_EQ(back.m_nDrumType, 0);
    EXPECT_EQ(back.m_nOutputTagId, drum->m_nOutputTagId);
    EXPECT_EQ(back.m_stepCount, drum->m_stepCount);
    EXPECT_EQ(back.m_stepOutputs, drum->m_stepOutputs);
    EXPECT_EQ(back.m_nResetTagId, 0x11u);
    EXPECT_EQ(back.m_nJogTagId, 0x14u);
    EXPECT_EQ(back.m_nRow, 6);
    EXPECT_EQ(back.m_nColumn, 1);
    const auto parsed = CLadDrawDrumElement::ParseDrumImage(code);
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->m_nDrumType, 2);

    // An older image: type byte 0, two header bytes fewer.
    Bytes older(code.begin(), code.begin() + 19);
    older[2] = 0;
    older.push_back(0x00);
    older.insert(older.end(), code.begin() + 22, code.end());
    older[0] = static_cast<uint8_t>(older.size());
    const auto old = CreateElementForPlcRecord(older, 0);
    ASSERT_NE(old, nullptr);
    const auto& oldDrum = dynamic_cast<const CLadDrawDrumElement&>(*old);
    EXPECT_EQ(oldDrum.m_nDrumType, 0);
    EXPECT_EQ(oldDrum.m_stepCount, drum->m_stepCount);
    EXPECT_EQ(oldDrum.m_nOutputTagId, drum->m_nOutputTagId);
    EXPECT_EQ(oldDrum.m_nJogTagId, 0x14u);

    // Counts beyond the tables or beyond the bytes present are refused.
    Bytes bad = code;
    // An output count of 17 exceeds the output table.
    bad[17] = 17;
    EXPECT_EQ(CreateElementForPlcRecord(bad, 0), nullptr);
    bad = code;
    // Claiming five steps where two were encoded runs past the end of the 60-byte image.
    bad[18] = 5;
    EXPECT_EQ(CreateElementForPlcRecord(bad, 0), nullptr);
}

TEST_F(DrumTest, LargestImagesAndEventSteps)
{
    struct Case {
        const char* name;
        uint8_t type;
        size_t steps;
        size_t length;
        size_t encodedSteps;
    };
    // A timed drum with 16 outputs and 16 steps is 32 + 16×6 + 16×4 = 192 bytes. A
    // timed-with-event drum encodes at most 10 steps of 10 bytes, so it is 32 + 96 + 100 = 228
    // bytes, whether 16 or 10 steps have counts.
    const Case cases[] = {
        {"timed only, 16 outputs, 16 steps", 0, 16, 192, 16},
        {"timed with event, 16 outputs, 16 steps", 1, 16, 228, 10},
        {"timed with event, 10 steps", 1, 10, 228, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto drum = Place(1, 1);
        drum->m_nDrumType = c.type;
        for (size_t o = 0; o < kDrumOutputs; ++o)
            drum->m_nOutputTagId[o] = static_cast<uint32_t>(0x100 + o);
        for (size_t s = 0; s < c.steps; ++s) {
            SetCount(*drum, s, static_cast<uint16_t>(s + 1));
            drum->m_nEventTagId[s] = static_cast<uint32_t>(0x200 + s);
        }
        LadderCode code;
        drum->EncodeForPlc(code);
        ASSERT_EQ(code.size(), c.length);
        EXPECT_EQ(code[0], c.length);
        // Byte 2 carries the type plus 2.
        EXPECT_EQ(code[2], c.type + 2);
        EXPECT_EQ(code[18], c.encodedSteps);
        const auto decoded = CreateElementForPlcRecord(code, 0);
        ASSERT_NE(decoded, nullptr);
        const auto& back = dynamic_cast<const CLadDrawDrumElement&>(*decoded);
        EXPECT_EQ(back.m_nDrumType, c.type);
        EXPECT_EQ(back.m_nOutputTagId, drum->m_nOutputTagId);
        // Steps past the encoded ones read back with zero counts. On an event drum their event
        // tags are also zero, and a timed drum carries no event tags at all.
        for (size_t s = 0; s < kDrumSteps; ++s) {
            EXPECT_EQ(back.StepCount(s), s < c.encodedSteps ? s + 1 : 0) << s;
            EXPECT_EQ(back.m_nEventTagId[s], c.type == 1 && s < c.encodedSteps ? 0x200 + s : 0) << s;
        }
    }

    // Counts in steps 1 and 12 of a timed-with-event drum: only step 1, 10 bytes.
    auto drum = Place(1, 1);
    drum->m_nDrumType = 1;
    SetCount(*drum, 0, 7);
    SetCount(*drum, 11, 9);
    LadderCode code;
    drum->EncodeForPlc(code);
    EXPECT_EQ(code[18], 1);
    // One encoded 10-byte step gives 32 + 10 = 42 bytes, padded to 44.
    EXPECT_EQ(code.size(), 44u);
}

TEST_F(DrumTest, StoredRecordRoundTrip)
{
    auto drum = Place(3, 4);
    drum->m_nDrumType = 1;
    drum->m_nTimeBase = 2;
    drum->m_nPresetStep = 4;
    drum->m_nResetTagId = 0x0101;
    drum->m_nStepTagId = 0x0102;
    drum->m_nCountTagId = 0x0103;
    drum->m_nJogTagId = 0x0104;
    drum->m_nOutputTagId[15] = 0x0210;
    drum->m_nEventTagId[0] = 0x0301;
    SetCount(*drum, 0, 1000);
    drum->m_stepCount[1] = {5, 0, 0x77, 0x77};  // only the low 16 bits are stored
    drum->m_stepOutputs[0][0] = 1;
    drum->m_stepOutputs[0][15] = 1;
    drum->m_stepOutputs[1][8] = 2;  // only a state of 1 sets its bit
    // From byte 23 the record holds, little-endian: type, time base and preset, the four control
    // tags, sixteen output tags from 23+11, event tags from 23+43, sixteen two-byte counts from
    // 23+75 and sixteen two-byte output masks from 23+107.
    Bytes bytes = Write(*drum);
    ASSERT_EQ(bytes.size(), 162u);
    EXPECT_EQ(bytes[0], 194);
    // Byte 2 holds the drum's element kind, 62.
    EXPECT_EQ(bytes[2], 62);
    EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.begin() + 34),
              (Bytes{0x01, 0x02, 0x04, 0x01, 0x01, 0x02, 0x01, 0x03, 0x01, 0x04, 0x01}));
    EXPECT_EQ(bytes[23 + 11 + 30], 0x10);
    EXPECT_EQ(bytes[23 + 11 + 31], 0x02);
    EXPECT_EQ(bytes[23 + 43], 0x01);
    EXPECT_EQ(bytes[23 + 44], 0x03);
    EXPECT_EQ(Bytes(bytes.begin() + 23 + 75, bytes.begin() + 23 + 79), (Bytes{0xE8, 0x03, 0x05, 0x00}));
    // Step 0's mask has bits 0 and 15 set (0x8001); step 1's state of 2 leaves its mask at zero.
    EXPECT_EQ(Bytes(bytes.begin() + 23 + 107, bytes.begin() + 23 + 111), (Bytes{0x01, 0x80, 0x00, 0x00}));

    const Bytes one = bytes;
    // Two copies are placed back to back and the second is checked, so the reader must resume at
    // the right offset after the first.
    bytes.insert(bytes.end(), one.begin(), one.end());
    const auto row = ReadRow(bytes);
    ASSERT_EQ(row.size(), 2u);
    const auto& back = dynamic_cast<const CLadDrawDrumElement&>(*row[1]);
    EXPECT_EQ(back.m_nRecordLength, 194u);
    EXPECT_EQ(back.m_nDrumType, 1);
    EXPECT_EQ(back.m_nTimeBase, 2);
    EXPECT_EQ(back.m_nPresetStep, 4);
    EXPECT_EQ(back.m_nResetTagId, 0x0101u);
    EXPECT_EQ(back.m_nStepTagId, 0x0102u);
    EXPECT_EQ(back.m_nCountTagId, 0x0103u);
    EXPECT_EQ(back.m_nJogTagId, 0x0104u);
    EXPECT_EQ(back.m_nOutputTagId, drum->m_nOutputTagId);
    EXPECT_EQ(back.m_nEventTagId, drum->m_nEventTagId);
    EXPECT_EQ(back.m_stepCount[0], (ValueImage{0xE8, 0x03, 0, 0}));
    EXPECT_EQ(back.m_stepCount[1], (ValueImage{5, 0, 0, 0}));
    EXPECT_EQ(back.m_stepOutputs[0][0], 1);
    EXPECT_EQ(back.m_stepOutputs[0][15], 1);
    EXPECT_EQ(back.m_stepOutputs[1][8], 0);
    // The copy carries the per-step output states.
    const auto copy = back.CopyTo();
    EXPECT_EQ(dynamic_cast<const CLadDrawDrumElement&>(*copy).m_stepOutputs, back.m_stepOutputs);
    bool refused = false;
    // A single record one byte short is refused.
    EXPECT_TRUE(ReadRow(Bytes(one.begin(), one.end() - 1), &refused).empty());
    EXPECT_TRUE(refused);
}

TEST_F(DrumTest, Verification)
{
    AddTag(1, "RST", "M1", TAG_IO_PLC1, 0);
    AddTag(2, "STEP", "R1");
    AddTag(3, "COUNT", "R2");
    CTagList* r63 = AddTag(4, "JOG63", "R64", TAG_IO_PLC1, 0);
    // JOG63 is at R index 63 and JOG64 at index 64, either side of the jog limit stated in the
    // message. JOGIN has an input address, which the limit does not cover.
    SetAddress(*r63, PLC_MEMORY_R, 63, 1);
    CTagList* r64 = AddTag(5, "JOG64", "R65", TAG_IO_PLC1, 0);
    SetAddress(*r64, PLC_MEMORY_R, 64, 1);
    CTagList* input = AddTag(6, "JOGIN", "I100", TAG_IO_PLC1, 0);
    SetAddress(*input, PLC_MEMORY_I, 100);
    const std::string at = "present at row: 1 and column: \"A\"!";
    // The messages reuse these prefixes. Error 4 is the counter value Verify starts from in this
    // test.
    const std::string rule = "Rung 1: Error 4 : In element Drum present at row: 1 and column: A.  ";
    struct Case {
        const char* name;
        std::function<void(CLadDrawDrumElement&)> change;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"complete", [](CLadDrawDrumElement&) {}, {}},
        {"jog at word 63", [](CLadDrawDrumElement& d) { d.m_nJogTagId = 4; }, {}},
        {"jog on an input", [](CLadDrawDrumElement& d) { d.m_nJogTagId = 6; }, {}},
        {"jog at word 64", [](CLadDrawDrumElement& d) { d.m_nJogTagId = 5; },
         {rule + "Tag \"JOG64\" can not be used for Jog.\nAddress should be between R1 to R64."}},
        {"missing operands",
         [](CLadDrawDrumElement& d) {
             // Reset tag 0 is reported as not defined, under its label, and count tag 99 as not
             // found. The counter numbers them 4 and 5.
             d.m_nResetTagId = 0;
             d.m_nCountTagId = 99;
         },
         {"Rung 1: Error 4 : Tag \"Drum Reset Tag\" is not defined in element \"Drum\" " + at,
          "Rung 1: Error 5 : Tag  not found in element \"Drum\" " + at}},
        {"timed only drum uses step 16", [](CLadDrawDrumElement& d) { SetCount(d, 15, 1); }, {}},
        {"timed with event drum would lose step 11",
         [](CLadDrawDrumElement& d) {
             // Steps 11 and 13 both have counts, but only step 11 is named, in a single message.
             d.m_nDrumType = 1;
             SetCount(d, 10, 3);
             SetCount(d, 12, 3);
         },
         {rule + "Step 11 has a count, but a timed with event drum can use steps 1 to 10 only."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto drum = Place(1, 1);
        // Each case starts from a drum whose reset, step and count tags all resolve, so only the
        // case's change can add messages.
        drum->m_nResetTagId = 1;
        drum->m_nStepTagId = 2;
        drum->m_nCountTagId = 3;
        c.change(*drum);
        int counter = 4;
        CCompileErrorList errors;
        // Verify returns true only in the cases without messages, and the counter advances once
        // per message.
        EXPECT_EQ(drum->Verify(counter, errors), c.messages.empty());
        EXPECT_EQ(Messages(errors), c.messages);
        EXPECT_EQ(counter, 4 + static_cast<int>(c.messages.size()));
    }
}

TEST_F(DrumTest, MenuTooltipAndTags)
{
    CTagList* reset = AddTag(1, "RST", "M1", TAG_IO_PLC1, 0);
    AddTag(3, "COUNT", "R2");
    CTagList* output = AddTag(7, "LAMP", "O1", TAG_IO_PLC1, 0);
    auto drum = Place(1, 1);
    drum->m_nResetTagId = 1;
    drum->m_nCountTagId = 3;
    drum->m_nOutputTagId[4] = 7;
    CLadderMenu menu;
    // Reset, count and output 4 are tagged, yet the menu holds two items.
    EXPECT_TRUE(drum->AppendTagMenuItems(&menu));
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].commandId, 454u);
    EXPECT_EQ(menu[1].commandId, 456u);
    // The tooltip lists the reset and count tags but not the output tag.
    EXPECT_EQ(drum->GetTooltipText(), "Drum\nRst Tag: RST\nCnt Tag: COUNT");
    reset->m_nUseCount = output->m_nUseCount = 0;
    // Usage counting covers output tags as well as control tags.
    drum->AddTagUsages();
    EXPECT_EQ(reset->m_nUseCount, 1u);
    EXPECT_EQ(output->m_nUseCount, 1u);
    CTagUsageList usages;
    drum->ListTagReferences(usages, "Main");
    // There is one reference per nonzero tag ID on the drum: reset, count and output 4.
    EXPECT_EQ(usages.size(), 3u);
}

TEST_F(DrumTest, SheetCaption)
{
    std::string caption;
    // The sheet service records the caption and cancels, so OnOpen returns false.
    SetLadderElementServices(With([&](CLadderElementServices& s) {
        s.runPropertySheet = [&](CLadderSheetRequest& request) {
            caption = request.caption;
            return false;
        };
    }));
    auto drum = Place(1, 1);
    EXPECT_FALSE(drum->OnOpen(nullptr));
    EXPECT_EQ(caption, "DRUM Instruction");
}

}  // namespace
