// The dynamic text: its record (with the inverted trigger state), its
// three tags, the string tag's access check, its drawing, Cancel and the
// saved defaults.

#include "platform/base/File.h"
#include "platform/base/UserDialogs.h"
#include "screens/model/BasicShapes.h"
#include "screens/model/ObjectAttribs.h"
#include "screens/model/ObjectRecords.h"
#include "screens/objects/DrawAsciiText.h"
#include "screens/objects/tests/ObjectKindsTestFixture.h"
#include "tags/usage/TagUsage.h"

namespace {

class AsciiTextTest : public ObjectKindsTest {
protected:
    // The record tests fill and apply with this same origin.
    const CRecordOrigin m_origin = ScreenRecordOrigin(false);
};

TEST_F(AsciiTextTest, RecordRoundTripsFieldByFieldWithTheTriggerStateInverted)
{
    // A new dynamic text's label starts as DYNAMIC TEXT, which must survive the round trip.
    CDrawAsciiText text(PanelRect(10, 20, 110, 60));
    EXPECT_EQ(text.m_label.m_text.m_strTexts[0], "DYNAMIC TEXT");
    text.m_nTriggerTagId = 0x0102;
    text.m_nStringTagId = 0x0304;
    text.m_bActivatesWhen = 0;
    text.m_nHorzJustify = 2;
    text.m_nVertJustify = 0;
    text.m_textStyle.m_nCharSize = 3;
    text.m_textStyle.m_crText = PaletteIndexToColor(5);
    text.m_textStyle.m_crBack = PaletteIndexToColor(6);
    text.m_bVisibilityTagUsed = 1;
    text.m_nVisibilityTagId = 7;
    CFQvAsciiText record;
    record.FillFrom(text, m_origin);
    plat::MemoryFile file;
    ASSERT_TRUE(record.Write(file));
    const std::vector<uint8_t> bytes = file.Bytes();
    // The written size equals GetStoredSize and the first two bytes, low byte first; the third
    // byte must be 24.
    ASSERT_EQ(bytes.size(), text.GetStoredSize());
    EXPECT_EQ(bytes.size(), size_t(bytes[0] | bytes[1] << 8));
    EXPECT_EQ(bytes[2], 24);
    // After the label: trigger tag, trigger state, string tag, frame (4), text style (3), justifications.
    const std::vector<uint8_t> tail(bytes.end() - 14, bytes.end());
    // The last 14 bytes add up as 2 + 1 + 2 + 4 + 3 + 2. Tag IDs go low byte first, so 0x0102 is
    // written as 02 01, then comes state 1, then 0x0304 as 04 03.
    EXPECT_EQ(std::vector<uint8_t>(tail.begin(), tail.begin() + 5), ExpectedBytes({0x02, 0x01, 1, 0x04, 0x03}))
        << "activates while FALSE is stored as state 1";
    // Horizontal 2 and vertical 0 are the last two bytes.
    EXPECT_EQ(std::vector<uint8_t>(tail.end() - 2, tail.end()), ExpectedBytes({2, 0}));

    // Read takes the body after the three leading bytes and must consume it to the end.
    plat::MemoryFile in(std::vector<uint8_t>(bytes.begin() + 3, bytes.end()));
    CFQvAsciiText read;
    ASSERT_TRUE(read.Read(in));
    EXPECT_EQ(in.Tell(), in.Length());
    CDrawAsciiText back;
    read.ApplyTo(back, m_origin);
    EXPECT_EQ(back.m_position, text.m_position);
    EXPECT_EQ(back.m_nTriggerTagId, 0x0102u);
    EXPECT_EQ(back.m_nStringTagId, 0x0304u);
    EXPECT_EQ(back.m_bActivatesWhen, 0);
    EXPECT_EQ(back.m_nHorzJustify, 2);
    EXPECT_EQ(back.m_nVertJustify, 0);
    EXPECT_EQ(back.m_textStyle.m_nCharSize, 3);
    EXPECT_EQ(back.m_textStyle.m_crText, PaletteIndexToColor(5));
    EXPECT_EQ(back.m_textStyle.m_crBack, PaletteIndexToColor(6));
    EXPECT_EQ(back.m_nVisibilityTagId, 7u);
    EXPECT_EQ(back.m_label.m_text.m_strTexts[0], "DYNAMIC TEXT");

    // With activates set to 1 the stored state becomes 0, the other half of the inversion.
    text.m_bActivatesWhen = 1;
    record.FillFrom(text, m_origin);
    EXPECT_EQ(record.m_nTriggerState, 0);

    plat::MemoryFile shortBody(std::vector<uint8_t>(bytes.begin() + 3, bytes.end() - 1));
    EXPECT_FALSE(CFQvAsciiText().Read(shortBody)) << "the vertical justification is missing";
}

TEST_F(AsciiTextTest, TriggerAndStringTagsAreAlwaysCountedAndTheVisibilityTagOnlyWhenDefined)
{
    CTagList* trigger = AddProjectTag(11, "GO");
    CTagList* string = AddProjectTag(12, "MSG");
    CTagList* visibility = AddProjectTag(13, "SHOW");
    CDrawAsciiText text(plat::Rect(0, 40, 100, 0));
    text.m_nTriggerTagId = 11;
    text.m_nStringTagId = 12;
    text.m_nVisibilityTagId = 13;
    // The trigger and string tags are counted while the visibility flag is still 0; the visibility
    // tag is counted only after the flag is set.
    text.AddTagUsages();
    EXPECT_EQ(trigger->m_nUseCount, 1u);
    EXPECT_EQ(string->m_nUseCount, 1u);
    EXPECT_EQ(visibility->m_nUseCount, 0u);
    text.m_bVisibilityTagUsed = 1;
    text.AddTagUsages();
    EXPECT_EQ(visibility->m_nUseCount, 1u);

    CTagUsageList references;
    // The visibility entry comes first, then the trigger and string entries with their captions.
    text.ListTagReferences(references, "Screen 1");
    ASSERT_EQ(references.size(), 3u);
    EXPECT_EQ(references[0]->m_tagId, 13u);
    EXPECT_EQ(references[1]->m_item.rfind("Trigger Text ", 0), 0u) << references[1]->m_item;
    EXPECT_EQ(references[2]->m_item.rfind("String Text ", 0), 0u) << references[2]->m_item;

    // The two adds counted the trigger and string tags twice and the visibility tag once, so one
    // removal leaves one use of each of the first two and none of the visibility tag.
    text.RemoveTagUsages();
    EXPECT_EQ(trigger->m_nUseCount, 1u);
    EXPECT_EQ(string->m_nUseCount, 1u);
    EXPECT_EQ(visibility->m_nUseCount, 0u);

    CDrawAsciiText empty;
    // An object with every tag ID at 0 adds, removes and lists nothing.
    empty.AddTagUsages();
    empty.RemoveTagUsages();
    CTagUsageList none;
    empty.ListTagReferences(none, "Screen 1");
    EXPECT_TRUE(none.empty()) << "tag ID 0 finds no tag";
}

TEST_F(AsciiTextTest, StringTagOfAForbiddenAccessIsRefusedAndSaid)
{
    CDrawAsciiText text;
    plat::DialogRecorder dialogs;
    int allowed = 0;
    // Each access code is compared with the tag-dialog rule for string use, and each refusal shows
    // one message.
    for (uint32_t access : {0u, 1u, 2u}) {
        const bool ok = text.IsTagCompatible(access);
        allowed += ok ? 1 : 0;
        EXPECT_EQ(ok, CTagDialogUtilities::IsTagAccessAllowed(access, CDrawAsciiText::kStringUsage)) << access;
    }
    // At least one refusal is needed so the message checks below have something to read.
    ASSERT_LT(allowed, 3) << "some access must be refused for a string tag";
    ASSERT_EQ(dialogs.Messages().size(), size_t(3 - allowed));
    EXPECT_EQ(dialogs.Messages().front().text,
              "I/O Type mismatch : selected object is not compatible with the currently selected tag!");
    EXPECT_NE(dialogs.Messages().front().type & plat::MB_ICONINFORMATION, 0u);
}

TEST_F(AsciiTextTest, DrawsTheSampleTextInsideItsFrame)
{
    CDrawAsciiText text(plat::Rect(10, 80, 190, 20));
    text.m_textStyle.m_crText = 0x0000FF;
    text.m_textStyle.m_crBack = 0x00FFFF;
    auto dc = MakeCanvas();
    text.Draw(*dc);
    int written = 0, face = 0;
    for (int x = 20; x < 180; ++x)
        for (int y = 30; y < 70; ++y) {
            const plat::Color c = dc->GetPixel(x, y);
            // These are pixels near the text colour 0x0000FF: a high low byte and lower middle and
            // high bytes, which allows for blended edges.
            written += (c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) < 0xE0 && (c >> 16) < 0x40 ? 1 : 0;
            // Pixels in the exact background colour form the field.
            face += c == 0x00FFFFu ? 1 : 0;
        }
    EXPECT_GT(written, 20) << "the sample text";
    EXPECT_GT(face, 100) << "the field in the background colour";
    EXPECT_EQ(dc->GetPixel(5, 50), kWhite) << "nothing outside the object";
}

TEST_F(AsciiTextTest, CancelRestoresEveryFieldAndOkKeepsThem)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        // The runner edits three fields, returns the loop's result, and checks the sheet kind
        // number.
        SetShapeSheetRunner([ok](const CShapeSheetRequest& request) {
            EXPECT_EQ(request.sheetKind, 19);
            auto& edited = static_cast<CDrawAsciiText&>(request.object);
            edited.m_nHorzJustify = 0;
            edited.m_bActivatesWhen = 1;
            edited.m_nStringTagId = 9;
            return ok;
        });
        CDrawAsciiText text(plat::Rect(0, 40, 100, 0));
        RecordingScreenView view;
        EXPECT_EQ(text.OnOpen(&view), ok);
        // Cancel restores the starting values 1, 0 and 0; OK keeps the edited values 0, 1 and 9.
        EXPECT_EQ(text.m_nHorzJustify, ok ? 0 : 1);
        EXPECT_EQ(text.m_bActivatesWhen, ok ? 1 : 0);
        EXPECT_EQ(text.m_nStringTagId, ok ? 9u : 0u);
    }
    // Cleared so that later tests run without this runner.
    SetShapeSheetRunner(nullptr);
}

TEST_F(AsciiTextTest, DefaultsComeOnlyFromADynamicText)
{
    CDrawAsciiText source;
    source.m_nHorzJustify = 2;
    source.m_nVertJustify = 0;
    source.m_textStyle.m_nCharSize = 4;
    source.m_label.m_bShown = 1;
    // The justifications, the character size and the label's shown flag saved here are what a
    // later dynamic text takes.
    source.SaveAsDefaults();
    CDrawAsciiText target;
    target.ApplyDefaults();
    EXPECT_EQ(target.m_nHorzJustify, 2);
    EXPECT_EQ(target.m_nVertJustify, 0);
    EXPECT_EQ(target.m_textStyle.m_nCharSize, 4);
    EXPECT_EQ(target.m_label.m_bShown, 1);

    // With the defaults' source set to the push-button kind, a dynamic text takes none of them and
    // keeps justification 1 and size 0.
    ObjectAttribs().SetSource(SCREEN_KIND_PUSH_BUTTON, CObjectAttribs::kTextStyle1);
    CDrawAsciiText untouched;
    untouched.ApplyDefaults();
    EXPECT_EQ(untouched.m_nHorzJustify, 1);
    EXPECT_EQ(untouched.m_textStyle.m_nCharSize, 0);
    // Reset so that other tests start from a fresh CObjectAttribs.
    ObjectAttribs() = CObjectAttribs();
}

}  // namespace
