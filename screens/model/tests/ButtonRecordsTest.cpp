// The button, switch and indicator records: every kind read from the bytes
// of its layout and written back to the same bytes, field by field; codes
// normalised on reading; short, overlong and broken records refused.

#include <functional>

#include "platform/base/File.h"
#include "screens/model/ButtonRecords.h"
#include "screens/model/RecordNormalisers.h"
#include "screens/model/tests/ScreenModelTestFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The parts are appended in list order, and an empty list gives an empty vector.
Bytes ButtonsTestJoin(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

/// The frame before a body: length (body + 3) low byte first, kind.
Bytes ButtonsTestRecord(uint8_t kind, const Bytes& body)
{
    // The stored length counts the body plus three frame bytes: two for the length itself and one
    // for the kind. A 10-byte body under kind 12 gives {13, 0, 12}.
    const auto length = static_cast<uint32_t>(body.size() + 3);
    return ButtonsTestJoin({{static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), kind}, body});
}

// left 16, top 32, right 48, bottom 64; visibility tag 0x0105 defined; visible when OFF.
const Bytes kButtonsHeader = {0x10, 0, 0x20, 0, 0x30, 0, 0x40, 0, 1, 0x05, 0x01, 0};
const Bytes kButtonsFrame = {2, 3, 4, 5};          // round style, palette 3, 4, 5
// The high bit marks blinking on a colour byte: 0x86 is 0x80 with colour 6, and 0x89 in the line
// below is 0x80 with colour 9.
const Bytes kButtonsStyleOn = {2, 0x86, 7};        // size index 2, text 6 blinking, back 7
const Bytes kButtonsStyleOff = {1, 8, 0x89};       // size index 1, text 8, back 9 blinking
// A leading byte of 1, then the characters and a terminating zero: "Go" becomes {1, 'G', 'o', 0}.
Bytes ButtonsText(const std::string& text)
{
    Bytes out{1};
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    return out;
}
// The on style, on text, off style and off text, in the order every kind that has both states
// stores them.
const Bytes kButtonsOnOff =
    ButtonsTestJoin({kButtonsStyleOn, ButtonsText("Go"), kButtonsStyleOff, ButtonsText("Stop")});

class ButtonRecordsTest : public ScreenModelTest {
protected:
    // The label is serialised by its own Write, so every case carries the exact bytes the label
    // code produces and checks "Lbl" as its text.
    Bytes Label()
    {
        ObjectLabel label;
        label.InitWithText("Lbl");
        label.m_bShown = 1;
        plat::MemoryFile out;
        EXPECT_TRUE(label.Write(out));
        return out.Bytes();
    }
    /// Reads the record at the start of bytes; the error text, empty on success.
    static std::string Read(const Bytes& bytes, ButtonRecord& record)
    {
        plat::MemoryFile file(bytes);
        CScreenRecordFrame frame;
        // The frame reader returns a truthy value on failure, so a broken length is reported
        // before any field is read.
        if (ReadScreenRecordFrame(file, file.Length(), frame))
            return "frame refused";
        std::string error = ReadButtonRecord(file, frame, record);
        if (error.empty()) {
            // Every successful read must stop exactly at the frame end, so a reader that takes too
            // few or too many bytes fails here even with no error text.
            EXPECT_EQ(file.Tell(), frame.End());
        }
        return error;
    }
    static Bytes Write(ButtonRecord& record)
    {
        plat::MemoryFile out;
        // The writer must succeed, and the caller compares its bytes with the input for an exact
        // round trip.
        EXPECT_TRUE(WriteButtonRecord(out, record));
        return out.Bytes();
    }
    static void ExpectHeader(const CFQvDbObject& r)
    {
        // kButtonsHeader holds little-endian pairs: 0x10, 0 reads as 16, and so on.
        EXPECT_EQ(r.m_left.GetValue(), 16);
        EXPECT_EQ(r.m_top.GetValue(), 32);
        EXPECT_EQ(r.m_right.GetValue(), 48);
        EXPECT_EQ(r.m_bottom.GetValue(), 64);
        EXPECT_EQ(r.m_bVisibilityTagDefined, 1);
        // The bytes 0x05, 0x01 become 0x0105, and the header's last byte, 0, leaves
        // m_bVisibleWhenOn clear.
        EXPECT_EQ(r.m_visibilityTagId.GetValue(), 0x0105);
        EXPECT_EQ(r.m_bVisibleWhenOn, 0);
    }
    static void ExpectFrame(const FrameStyle& f)
    {
        EXPECT_EQ(f.m_nStyle, 2);
        // Palette indexes become colours through PaletteIndexToColor. Only the outline (3) and the
        // bottom-right (5) are checked, not the middle index 4.
        EXPECT_EQ(f.m_crOutline, PaletteIndexToColor(3));
        EXPECT_EQ(f.m_crBottomRight, PaletteIndexToColor(5));
    }
    static void ExpectOnOff(const CButtonStateTexts& t)
    {
        // Reading must strip the blink bit from each colour byte: 0x86 gives text colour 6 with
        // text blink set, and 0x89 gives back colour 9 with back blink set.
        EXPECT_EQ(t.m_onStyle.m_nCharSize, 2);
        EXPECT_EQ(t.m_onStyle.m_crText, PaletteIndexToColor(6));
        EXPECT_EQ(t.m_onStyle.m_bTextBlink, 1);
        EXPECT_EQ(t.m_onText.m_strTexts[0], "Go");
        EXPECT_EQ(t.m_offStyle.m_crBack, PaletteIndexToColor(9));
        EXPECT_EQ(t.m_offStyle.m_bBackBlink, 1);
        EXPECT_EQ(t.m_offText.m_strTexts[0], "Stop");
    }
};

// One row per record kind: the kind byte, the bytes after the common header as built from the
// label, and the checks on the decoded variant.
struct ButtonKindCase {
    const char* name;
    uint8_t kind;
    std::function<Bytes(const Bytes& label)> body;  ///< after the common header
    std::function<void(ButtonRecord&)> check;
};

}  // namespace

TEST_F(ButtonRecordsTest, EveryKindReadsItsBytesAndWritesThemBack)
{
    const std::vector<ButtonKindCase> cases = {
        {"push button", 10,
         [](const Bytes& label) { return ButtonsTestJoin({label, {0x34, 0x12, 5, 9, 0x81, 0}, kButtonsFrame, kButtonsOnOff}); },
         [](ButtonRecord& rec) {
             auto& r = std::get<CFQvPushButton>(rec);
             ExpectHeader(r);
             EXPECT_EQ(r.m_label.m_text.m_strTexts[0], "Lbl");
             // 0x34, 0x12 reads low byte first as 0x1234. The next bytes are action 5 (TIMED_ON),
             // delay 9, and protection groups 0x81 stored over two bytes.
             EXPECT_EQ(r.m_tagId.GetValue(), 0x1234);
             EXPECT_EQ(r.m_nActionCode, TIMED_ON);
             EXPECT_EQ(r.m_nDelayTime, 9);
             EXPECT_EQ(r.m_nProtectionGroups, 0x81);
             ExpectFrame(r.m_frame);
             ExpectOnOff(r.m_texts);
         }},
        {"indicator button", 11,
         [](const Bytes& label) {
             // Two tags, 0x0201 for the button and 0x0403 for the indicator, then action 1
             // (MOMENTARY_OFF), delay 4 and groups 2, 0.
             return ButtonsTestJoin({label, {0x01, 0x02, 0x03, 0x04, 1, 4, 2, 0}, kButtonsFrame, kButtonsOnOff});
         },
         [](ButtonRecord& rec) {
             auto& r = std::get<CFQvIndicatorButton>(rec);
             ExpectHeader(r);
             EXPECT_EQ(r.m_buttonTagId.GetValue(), 0x0201);
             EXPECT_EQ(r.m_indicatorTagId.GetValue(), 0x0403);
             EXPECT_EQ(r.m_nActionCode, MOMENTARY_OFF);
             EXPECT_EQ(r.m_nDelayTime, 4);
             EXPECT_EQ(r.m_nProtectionGroups, 2);
             ExpectFrame(r.m_frame);
             ExpectOnOff(r.m_texts);
         }},
        {"switch", 13,
         [](const Bytes& label) {
             // Tag 7, then action 3 (SET_ON), setting 3 and groups 4, 0. The switch style 6 sits
             // between the frame and the on/off texts.
             return ButtonsTestJoin({label, {0x07, 0x00, 3, 3, 4, 0}, kButtonsFrame, {6}, kButtonsOnOff});
         },
         [](ButtonRecord& rec) {
             auto& r = std::get<CFQvSwitches>(rec);
             EXPECT_EQ(r.m_tagId.GetValue(), 7);
             EXPECT_EQ(r.m_nActionCode, SET_ON);
             EXPECT_EQ(r.m_nSetting, 3);
             EXPECT_EQ(r.m_nProtectionGroups, 4);
             ExpectFrame(r.m_frame);
             EXPECT_EQ(r.m_nSwitchStyle, 6);
             ExpectOnOff(r.m_texts);
         }},
        {"indicator light", 19,
         [](const Bytes& label) { return ButtonsTestJoin({label, {0x22, 0x11}, kButtonsFrame, kButtonsOnOff}); },
         [](ButtonRecord& rec) {
             auto& r = std::get<CFQvIndicatorLight>(rec);
             ExpectHeader(r);
             // The indicator light has only its tag, 0x22, 0x11 giving 0x1122, between the label
             // and the frame.
             EXPECT_EQ(r.m_tagId.GetValue(), 0x1122);
             ExpectFrame(r.m_frame);
             ExpectOnOff(r.m_texts);
         }},
        {"trigger text", 22,
         [](const Bytes& label) {
             // Each state stores its own style, then two justification bytes, horizontal before
             // vertical, then its text, instead of the shared on/off block.
             return ButtonsTestJoin({label, {0x09, 0x00}, kButtonsFrame, kButtonsStyleOn, {0, 2}, ButtonsText("Hi"),
                                     kButtonsStyleOff, {2, 0}, ButtonsText("Lo")});
         },
         [](ButtonRecord& rec) {
             auto& r = std::get<CFQvTriggerText>(rec);
             EXPECT_EQ(r.m_tagId.GetValue(), 9);
             ExpectFrame(r.m_frame);
             EXPECT_EQ(r.m_onStyle.m_nCharSize, 2);
             EXPECT_EQ(r.m_nOnHorzJustify, 0);
             EXPECT_EQ(r.m_nOnVertJustify, 2);
             EXPECT_EQ(r.m_onText.m_strTexts[0], "Hi");
             EXPECT_EQ(r.m_offStyle.m_bBackBlink, 1);
             EXPECT_EQ(r.m_nOffHorzJustify, 2);
             EXPECT_EQ(r.m_nOffVertJustify, 0);
             EXPECT_EQ(r.m_offText.m_strTexts[0], "Lo");
         }},
        {"change screen", 32,
         [](const Bytes& label) {
             // In this kind the frame comes before the screen id. 0x2C, 0x01 gives 300, followed
             // by one style, one text and groups 0x10, 0.
             return ButtonsTestJoin({label, kButtonsFrame, {0x2C, 0x01}, kButtonsStyleOn, ButtonsText("Main"), {0x10, 0}});
         },
         [](ButtonRecord& rec) {
             auto& r = std::get<CFQvChangeScreen>(rec);
             ExpectHeader(r);
             ExpectFrame(r.m_frame);
             EXPECT_EQ(r.GetScreenId(), 300);
             EXPECT_EQ(r.m_textStyle.m_nCharSize, 2);
             EXPECT_EQ(r.m_text.m_strTexts[0], "Main");
             EXPECT_EQ(r.m_nProtectionGroups, 0x10);
         }},
        {"adjust contrast", 35,
         [](const Bytes& label) { return ButtonsTestJoin({label, kButtonsFrame, kButtonsStyleOff, {0x20, 0, 0x5A}}); },
         [](ButtonRecord& rec) {
             // After the groups 0x20, 0, the single byte 0x5A left before the frame end is read as
             // the trailing byte.
             auto& r = std::get<CFQvAdjustContrast>(rec);
             ExpectFrame(r.m_frame);
             EXPECT_EQ(r.m_textStyle.m_nCharSize, 1);
             EXPECT_EQ(r.m_nProtectionGroups, 0x20);
             EXPECT_TRUE(r.HasTrailingByte());
             EXPECT_EQ(r.GetTrailingByte(), 0x5A);
         }},
        {"increment/decrement hour", 36,
         [](const Bytes& label) {
             // The increment byte 1 sits between the frame and the style.
             return ButtonsTestJoin({label, kButtonsFrame, {1}, kButtonsStyleOn, ButtonsText("+1h"), {0x40, 0}});
         },
         [](ButtonRecord& rec) {
             auto& r = std::get<CFQvIncrementDecrementHour>(rec);
             EXPECT_EQ(r.GetIncrement(), 1);
             EXPECT_EQ(r.m_text.m_strTexts[0], "+1h");
             EXPECT_EQ(r.m_nProtectionGroups, 0x40);
         }},
        {"activate screen saver", 37,
         [](const Bytes& label) {
             return ButtonsTestJoin({label, kButtonsFrame, kButtonsStyleOn, ButtonsText("Dark"), {0x80, 0}});
         },
         [](ButtonRecord& rec) {
             auto& r = std::get<CFQvActivateScreenSaver>(rec);
             ExpectFrame(r.m_frame);
             EXPECT_EQ(r.m_text.m_strTexts[0], "Dark");
             EXPECT_EQ(r.m_nProtectionGroups, 0x80);
         }},
        {"select language", 38,
         [](const Bytes& label) {
             // The language number 3 sits between the frame and the style, and the groups 1, 0
             // close the record.
             return ButtonsTestJoin({label, kButtonsFrame, {3}, kButtonsStyleOn, ButtonsText("FR"), {1, 0}});
         },
         [](ButtonRecord& rec) {
             auto& r = std::get<CFQvSelectLanguage>(rec);
             EXPECT_EQ(r.GetLanguage(), 3u);
             EXPECT_EQ(r.m_text.m_strTexts[0], "FR");
             EXPECT_EQ(r.m_nProtectionGroups, 1);
         }},
        {"tri-state switch", 15,
         [](const Bytes& label) {
             // Tags 1 and 2, groups 8 in one byte, alignment 1, and button frame style 3. Then
             // come the frame, a colour triple, the on style, a second triple and the off style,
             // followed by three groups of a zero byte and a text.
             return ButtonsTestJoin({label, {0x01, 0x00, 0x02, 0x00, 0x08, 1, 3}, kButtonsFrame, {10, 11, 12},
                                     kButtonsStyleOn, {10, 11, 12}, kButtonsStyleOff, {0}, ButtonsText("Off"), {0},
                                     ButtonsText("One"), {0}, ButtonsText("Two")});
         },
         [](ButtonRecord& rec) {
             auto& r = std::get<CFQvTriStateSwitch>(rec);
             EXPECT_EQ(r.m_firstBitTagId.GetValue(), 1);
             EXPECT_EQ(r.m_secondBitTagId.GetValue(), 2);
             EXPECT_EQ(r.m_nProtectionGroups, 8);
             EXPECT_EQ(r.m_bAlignment, 1);
             EXPECT_EQ(r.m_buttonFrame.m_nStyle, 3);
             ExpectFrame(r.m_frame);
             EXPECT_EQ(r.m_buttonFrame.m_colors, (std::array<uint8_t, 3>{10, 11, 12}));
             EXPECT_EQ(r.m_styleA.m_nCharSize, 2);
             EXPECT_EQ(r.m_styleB.m_nCharSize, 1);
             EXPECT_EQ(r.m_texts[0].m_strTexts[0], "Off");
             EXPECT_EQ(r.m_texts[1].m_strTexts[0], "One");
             EXPECT_EQ(r.m_texts[2].m_strTexts[0], "Two");
         }},
        {"radio buttons", 12,
         [](const Bytes& label) {
             // Tag 5, groups 2, count 2, alignment 0 and button frame style 4. After the styles,
             // each button stores a zero byte followed by its on text and its off text, so "A0" is
             // the off text of the first button.
             return ButtonsTestJoin({label, {0x05, 0x00, 0x02, 2, 0, 4}, kButtonsFrame, {20, 21, 22}, kButtonsStyleOn,
                                     {20, 21, 22}, kButtonsStyleOff, {0}, ButtonsText("A1"), ButtonsText("A0"), {0},
                                     ButtonsText("B1"), ButtonsText("B0")});
         },
         [](ButtonRecord& rec) {
             auto& r = std::get<CFQvRadioButton>(rec);
             EXPECT_EQ(r.m_tagId.GetValue(), 5);
             EXPECT_EQ(r.m_nProtectionGroups, 2);
             EXPECT_EQ(r.m_nButtonCount, 2);
             EXPECT_EQ(r.m_bAlignment, 0);
             EXPECT_EQ(r.m_buttonFrame.m_nStyle, 4);
             EXPECT_EQ(r.m_buttonFrame.m_colors, (std::array<uint8_t, 3>{20, 21, 22}));
             EXPECT_EQ(r.m_onStyle.m_bTextBlink, 1);
             EXPECT_EQ(r.m_offStyle.m_bBackBlink, 1);
             EXPECT_EQ(r.m_onTexts[1].m_strTexts[0], "B1");
             EXPECT_EQ(r.m_offTexts[0].m_strTexts[0], "A0");
         }},
        {"step switch", 14,
         [](const Bytes& label) {
             // Groups 3, 0 in two bytes, step count 2 and alignment 1. Then each position stores a
             // two-byte tag followed by a full on/off block.
             return ButtonsTestJoin({label, {0x03, 0, 2, 1}, kButtonsFrame, {0x0A, 0x00}, kButtonsOnOff, {0x0B, 0x01},
                                     kButtonsOnOff});
         },
         [](ButtonRecord& rec) {
             auto& r = std::get<CFQvStepSwitch>(rec);
             EXPECT_EQ(r.m_nProtectionGroups, 3);
             EXPECT_EQ(r.m_nStepCount, 2);
             EXPECT_EQ(r.m_bAlignment, 1);
             ExpectFrame(r.m_frame);
             EXPECT_EQ(r.m_positions[0].m_tagId.GetValue(), 0x0A);
             EXPECT_EQ(r.m_positions[1].m_tagId.GetValue(), 0x010B);
             ExpectOnOff(r.m_positions[1].m_texts);
         }},
        {"multi-state indicator", 39,
         [](const Bytes& label) {
             // data type 2: 2-byte values; one entry, printed, group 1 unit 2, value 0x0003, text "M".
             return ButtonsTestJoin({label, kButtonsFrame, {0x44, 0x00, 1, 1, 5, 1, 2, 2, 0, 0x34, 0x12},
                                     {1, 0, 0x02, 0x10, 0, 1, 0, 0, 0x03, 0x00, 'M', 0}});
         },
         [](ButtonRecord& rec) {
             auto& r = std::get<CFQvMultiStateIndicator>(rec);
             ExpectFrame(r.m_frame);
             EXPECT_EQ(r.m_tagId.GetValue(), 0x44);
             EXPECT_EQ(r.m_nMessageMode, 1u);
             EXPECT_EQ(r.m_nDisplayImages, 1u);
             EXPECT_EQ(r.m_nSettingB, 5u);
             EXPECT_EQ(r.m_nDataType, 2);
             EXPECT_EQ(r.m_nHorzJustify, 2);
             EXPECT_EQ(r.m_nVertJustify, 0);
             // The last two bytes of the first block, 0x34, 0x12, read as m_nValue 0x1234.
             EXPECT_EQ(r.m_nValue, 0x1234u);
             ASSERT_EQ(r.m_messages.size(), 1u);
             EXPECT_EQ(r.m_messages[0].printMessage, 1);
             EXPECT_EQ(r.m_messages[0].groupNumber, 1);
             EXPECT_EQ(r.m_messages[0].unitNumber, 2);
             EXPECT_EQ(r.m_messages[0].value, 3u);
         }},
    };
    const Bytes label = Label();
    for (const ButtonKindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every kind in the table must be recognised as a button kind before it is read.
        EXPECT_TRUE(IsButtonRecordKind(c.kind));
        // A full record is the frame, then the shared header, then the kind's own body.
        const Bytes bytes = ButtonsTestRecord(c.kind, ButtonsTestJoin({kButtonsHeader, c.body(label)}));
        ButtonRecord record;
        // ASSERT ends the test at the first kind that fails to read, since its variant cannot be
        // checked.
        ASSERT_EQ(Read(bytes, record), "");
        c.check(record);
        // The stored size must count the whole record, including the 3 frame bytes.
        std::visit([&](auto& r) { EXPECT_EQ(r.GetStoredSize(), bytes.size()); }, record);
        EXPECT_EQ(Write(record), bytes);
    }
}

TEST_F(ButtonRecordsTest, NewRecordsCarryTheirDefaultTexts)
{
    CFQvPushButton push;
    EXPECT_EQ(push.m_label.m_text.m_strTexts[0], "PUSH");
    EXPECT_EQ(push.m_texts.m_onText.m_strTexts[0], "On");
    EXPECT_EQ(push.m_texts.m_offText.m_strTexts[0], "Off");
    CFQvTriggerText trigger;
    EXPECT_EQ(trigger.m_offText.m_strTexts[0], "TRIGGER TEXT OFF");
    EXPECT_EQ(CFQvIncrementDecrementHour().m_label.m_text.m_strTexts[0], "INCREMENT_DECREMENT_HOUR");
    EXPECT_EQ(CFQvSelectLanguage().m_text.m_strTexts[0], "Language");
    // A new change-screen record already carries kind 32, the kind byte used for it in the table
    // above.
    EXPECT_EQ(CFQvChangeScreen().m_nKind, 32);
}

TEST_F(ButtonRecordsTest, UnknownActionsReadAsToggle)
{
    const Bytes label = Label();
    // Codes 0 to 6 keep their value, while 7 and 255 read as 2. These are the same results
    // NormaliseCodeDefault2 gives in MapStoredCodes.
    const std::vector<std::pair<int, int>> actions = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4},
                                                      {5, 5}, {6, 6}, {7, 2}, {255, 2}};
    for (const auto& [stored, read] : actions) {
        SCOPED_TRACE(stored);
        ButtonRecord record;
        const Bytes body =
            ButtonsTestJoin({kButtonsHeader, label, {1, 0, static_cast<uint8_t>(stored), 0, 0, 0}, kButtonsFrame, kButtonsOnOff});
        ASSERT_EQ(Read(ButtonsTestRecord(10, body), record), "");
        EXPECT_EQ(std::get<CFQvPushButton>(record).m_nActionCode, read);
    }
}

TEST_F(ButtonRecordsTest, StoredSettingsAreNormalisedOnReading)
{
    const Bytes label = Label();
    ButtonRecord record;
    // Tri-state: alignment 2 is false, frame style 9 reads as 1, the second colour block wins.
    ASSERT_EQ(Read(ButtonsTestRecord(15, ButtonsTestJoin({kButtonsHeader, label, {1, 0, 2, 0, 0, 2, 9}, kButtonsFrame,
                                                          {1, 2, 3}, kButtonsStyleOn, {7, 8, 9}, kButtonsStyleOff,
                                                          {0, 0, 0, 0, 0, 0}})),
                   record),
              "");
    const auto& tri = std::get<CFQvTriStateSwitch>(record);
    EXPECT_EQ(tri.m_bAlignment, 0);
    EXPECT_EQ(tri.m_buttonFrame.m_nStyle, 1);
    EXPECT_EQ(tri.m_buttonFrame.m_colors, (std::array<uint8_t, 3>{7, 8, 9}));
    // Trigger text: justification 3 reads as centred; hour direction 7 reads as 1.
    ASSERT_EQ(Read(ButtonsTestRecord(22, ButtonsTestJoin({kButtonsHeader, label, {0, 0}, kButtonsFrame, kButtonsStyleOn,
                                                          {3, 200}, ButtonsText("x"), kButtonsStyleOn, {0, 7},
                                                          ButtonsText("y")})),
                   record),
              "");
    const auto& trigger = std::get<CFQvTriggerText>(record);
    // 3 and 200 both read as 1. In the off pair, 0 stays 0 and 7 reads as 1.
    EXPECT_EQ(trigger.m_nOnHorzJustify, 1);
    EXPECT_EQ(trigger.m_nOnVertJustify, 1);
    EXPECT_EQ(trigger.m_nOffHorzJustify, 0);
    EXPECT_EQ(trigger.m_nOffVertJustify, 1);
    // The increment is stored as 7 and must read back as 1.
    ASSERT_EQ(Read(ButtonsTestRecord(36, ButtonsTestJoin({kButtonsHeader, label, kButtonsFrame, {7}, kButtonsStyleOn,
                                                          ButtonsText("h"), {0, 0}})),
                   record),
              "");
    EXPECT_EQ(std::get<CFQvIncrementDecrementHour>(record).GetIncrement(), 1);
}

TEST_F(ButtonRecordsTest, RadioButtonsBeyondTheCountKeepTheirDefaults)
{
    const Bytes label = Label();
    // Count 3, alignment 1 and button frame style 1, with all-zero colour triples.
    Bytes body = ButtonsTestJoin({kButtonsHeader, label, {1, 0, 0, 3, 1, 1}, kButtonsFrame, {0, 0, 0}, kButtonsStyleOn,
                                  {0, 0, 0}, kButtonsStyleOff});
    for (const char* text : {"1", "2", "3"})
        body = ButtonsTestJoin({body, {0}, ButtonsText(std::string("on") + text), ButtonsText(std::string("off") + text)});
    ButtonRecord record;
    ASSERT_EQ(Read(ButtonsTestRecord(12, body), record), "");
    const auto& radio = std::get<CFQvRadioButton>(record);
    EXPECT_EQ(radio.m_nButtonCount, 3);
    EXPECT_EQ(radio.m_onTexts[2].m_strTexts[0], "on3");
    // Slots from index 3 to kMaxButtons are not read and keep the "On" and "Off" texts the
    // constructor gave them.
    for (size_t i = 3; i < CFQvRadioButton::kMaxButtons; ++i) {
        EXPECT_EQ(radio.m_onTexts[i].m_strTexts[0], "On");
        EXPECT_EQ(radio.m_offTexts[i].m_strTexts[0], "Off");
    }
    // Written back: three (0, text, text) groups and nothing for the other five.
    EXPECT_EQ(Write(record), ButtonsTestRecord(12, body));
}

TEST_F(ButtonRecordsTest, AdjustContrastReadsTheExtraByteOnlyWhenExactlyOneRemains)
{
    const Bytes label = Label();
    const Bytes fields = ButtonsTestJoin({kButtonsHeader, label, kButtonsFrame, kButtonsStyleOn, {0, 0}});
    // Tails of 0, 1 and 2 bytes after the groups. Only a single remaining byte is taken as the
    // trailing byte.
    const std::vector<std::pair<Bytes, bool>> tails = {{{}, false}, {{0x33}, true}, {{0x33, 0x44}, false}};
    for (const auto& [tail, present] : tails) {
        SCOPED_TRACE(tail.size());
        ButtonRecord record;
        const Bytes bytes = ButtonsTestRecord(35, ButtonsTestJoin({fields, tail}));
        ASSERT_EQ(Read(bytes, record), "");
        const auto& contrast = std::get<CFQvAdjustContrast>(record);
        EXPECT_EQ(contrast.HasTrailingByte(), present);
        EXPECT_EQ(contrast.GetTrailingByte(), present ? 0x33 : 0);
        // With two extra bytes the reader still ends at the frame end, which Read checks, but
        // keeps neither byte. The write-back comparison is therefore made only for the shorter
        // tails.
        if (tail.size() < 2) {
            EXPECT_EQ(Write(record), bytes);
        }
    }
}

TEST_F(ButtonRecordsTest, BrokenRecordsAreRefusedWithTheirKindNamed)
{
    const Bytes label = Label();
    const Bytes push = ButtonsTestJoin({kButtonsHeader, label, {1, 0, 0, 0, 0, 0}, kButtonsFrame, kButtonsOnOff});
    // The frame is built to match the shortened body, so the record ends just before the last
    // text's terminating zero.
    Bytes cut(push.begin(), push.end() - 1);
    // Nine radio buttons is over the limit that the reader enforces.
    const Bytes radioNine = ButtonsTestJoin({kButtonsHeader, label, {1, 0, 0, 9, 0, 1}, kButtonsFrame, {0, 0, 0},
                                             kButtonsStyleOn, {0, 0, 0}, kButtonsStyleOff});
    // Step counts 5 and 0 are both refused, while 2 reads in the table test.
    const Bytes stepFive = ButtonsTestJoin({kButtonsHeader, label, {0, 0, 5, 0}, kButtonsFrame});
    const Bytes stepNone = ButtonsTestJoin({kButtonsHeader, label, {0, 0, 0, 0}, kButtonsFrame});
    // A stored length two bytes short, with the next record's bytes behind it.
    Bytes overrun = ButtonsTestRecord(10, push);
    // The body stays the same while its stored length drops by two, so the fields run past the
    // frame end.
    overrun[0] = static_cast<uint8_t>(overrun[0] - 2);
    const std::vector<std::tuple<const char*, Bytes, const char*>> cases = {
        {"file ends inside", ButtonsTestRecord(10, cut), "Buttons"},
        {"fields past length", overrun, "run past"},
        {"nine radio buttons", ButtonsTestRecord(12, radioNine), "Radio Buttons"},
        {"five steps", ButtonsTestRecord(14, stepFive), "Step Switch"},
        {"no steps", ButtonsTestRecord(14, stepNone), "Step Switch"},
        {"not a button kind", ButtonsTestRecord(16, push), "Numeric Entry"},
    };
    for (const auto& [name, bytes, named] : cases) {
        SCOPED_TRACE(name);
        ButtonRecord record;
        const std::string error = Read(bytes, record);
        // Each error must contain the expected text, and the full error is printed if it does not.
        EXPECT_NE(error.find(named), std::string::npos) << error;
    }
    CFQvRadioButton tooMany;
    tooMany.m_nButtonCount = 9;
    plat::MemoryFile out;
    // The writer refuses the same count of nine that the reader refuses.
    EXPECT_FALSE(tooMany.Write(out));
}

TEST(RecordNormalisers, MapStoredCodes)
{
    struct Case {
        uint32_t (*normalise)(int32_t);
        int32_t code;
        uint32_t expected;
    };
    const Case cases[] = {
        {NonZero, 0, 0},  {NonZero, 1, 1},  {NonZero, -7, 1}, {NonZero, 255, 1},
        {NormaliseCodeDefault2, 0, 0}, {NormaliseCodeDefault2, 1, 1}, {NormaliseCodeDefault2, 2, 2},
        {NormaliseCodeDefault2, 6, 6}, {NormaliseCodeDefault2, 7, 2}, {NormaliseCodeDefault2, -1, 2},
        {NormaliseCodeDefault1, 0, 0}, {NormaliseCodeDefault1, 1, 1}, {NormaliseCodeDefault1, 2, 2},
        {NormaliseCodeDefault1, 4, 4}, {NormaliseCodeDefault1, 5, 1},
        {ThreeStateToIndex, 0, 0}, {ThreeStateToIndex, 2, 2}, {ThreeStateToIndex, 3, 1}, {ThreeStateToIndex, -1, 1},
        {NormaliseCode1To3, 0, 0}, {NormaliseCode1To3, 1, 1}, {NormaliseCode1To3, 3, 3}, {NormaliseCode1To3, 4, 0},
        {NormaliseDataType, 0, 0}, {NormaliseDataType, 1, 1}, {NormaliseDataType, 10, 10},
        {NormaliseDataType, 11, 0}, {NormaliseDataType, 12, 12}, {NormaliseDataType, 13, 0}, {NormaliseDataType, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.normalise(c.code), c.expected) << "code " << c.code;
}

TEST(RecordRectangle, OutsideTheSmallScreen)
{
    struct Case {
        int left, top, right, bottom;
        bool outside;
    };
    const Case cases[] = {
        {0, 0, 319, 239, false}, {319, 239, 0, 0, false}, {10, 10, 10, 10, false},
        {0, 0, 320, 239, true},  {0, 0, 319, 240, true},  {-1, 5, 10, 10, true}, {5, -1, 10, 10, true},
    };
    for (const Case& c : cases) {
        CFQvDbObject record(5);
        record.m_left.SetValue(c.left);
        record.m_top.SetValue(c.top);
        record.m_right.SetValue(c.right);
        record.m_bottom.SetValue(c.bottom);
        plat::Rect rect;
        record.GetRect(rect);
        // GetRect returns the corners as set, without reordering them, as the {319, 239, 0, 0}
        // case shows.
        EXPECT_EQ(rect, plat::Rect(c.left, c.top, c.right, c.bottom));
        EXPECT_EQ(record.IsOutsideSmallScreen(), c.outside) << rect;
    }
}
