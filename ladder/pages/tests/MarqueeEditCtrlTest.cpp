// The marquee message editor driven as a user does: typed keys, the
// attribute combos, fields inserted with F7 and edited by a click.

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "PagesTestFixture.h"
#include "databases/MsgObjDBList.h"
#include "ladder/pages/MarqueeEditCtrl.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"

namespace {

/// A numeric field of four digits on tag 12, a string field on tag 13.
const std::vector<uint8_t> kMarqueeEditNumeric{27, 11, 2, 0, 0, 0, 3, 4, 0, 0, 12, 0};
// Each record begins with 27 and then its length minus one: 7 for these eight bytes, 11 for the
// twelve-byte numeric record. The last two bytes name the tag, low byte first.
const std::vector<uint8_t> kMarqueeEditString{27, 7, 3, 0, 0, 0, 13, 0};

// Turns a record into the byte string the encoder embeds, so expectations can join it with plain
// text.
std::string MarqueeEditBytes(const std::vector<uint8_t>& record) { return {record.begin(), record.end()}; }

class MarqueeEditCtrlTest : public PagesTest {
protected:
    // Builds a dialog with the size, colour and blink combos above the editor. It also swaps the
    // embedded-data dialog for a stub that answers from m_answers.
    void SetUp() override
    {
        PagesTest::SetUp();
        // Tags 12 and 13 are the tags the two records name, so removing a field can lower their
        // use counts.
        AddRegisterTag(12, "COUNT", UNSIGNED_INT_16, 12);
        AddRegisterTag(13, "NAME", UNSIGNED_INT_16, 13);
        m_tags.LoadProjectTags();
        m_host = new wxDialog(nullptr, wxID_ANY, "Marquee Message", wxDefaultPosition, wxSize(560, 300));
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* combos = new wxBoxSizer(wxHORIZONTAL);
        const wxString sizes[] = {"2\"", "4\"", "6\"", "8\""};
        const wxString colours[] = {"Red", "Yellow", "Green"};
        const wxString blinks[] = {"Blink Off", "Blink On"};
        auto* size = new wxChoice(m_host, wxID_ANY, wxDefaultPosition, wxDefaultSize, 4, sizes);
        auto* colour = new wxChoice(m_host, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, colours);
        auto* blink = new wxChoice(m_host, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, blinks);
        for (wxChoice* combo : {size, colour, blink})
            combos->Add(combo, 0, wxALL, 4);
        m_edit = new CQmxProRichEditCtrl(m_host, wxID_ANY, wxDefaultPosition, wxSize(540, 200));
        column->Add(combos);
        column->Add(m_edit, 1, wxEXPAND | wxALL, 4);
        m_host->SetSizer(column);
        // Context 39 is the value the stub must receive whenever a field dialog opens; the
        // insertion test checks it.
        m_edit->AttachOwner(m_host, &m_tags, 39);
        // The editor reads these combos for the attributes of typed text and moves their
        // selections as the caret moves.
        m_edit->m_pSizeCombo = size;
        m_edit->m_pColourCombo = colour;
        m_edit->m_pBlinkCombo = blink;
        m_host->Show();
        // The stub logs each context and starting record and checks that the host is disabled
        // while it runs. It returns the oldest queued answer, or a default-constructed result when
        // none is queued.
        CQmxProRichEditCtrl::SetEmbedDataEditor(
            [this](int32_t context, const std::vector<uint8_t>& record, CTagDialogUtilities* tags) {
                m_contexts.push_back(context);
                m_started.push_back(record);
                EXPECT_EQ(tags, &m_tags);
                EXPECT_FALSE(m_host->IsEnabled());
                if (m_answers.empty())
                    return MarqueeEmbedDataResult{};
                MarqueeEmbedDataResult result = m_answers.front();
                m_answers.erase(m_answers.begin());
                return result;
            });
    }
    void TearDown() override
    {
        // Clears the static hook before the host goes, so no later test calls a lambda that
        // captures this fixture.
        CQmxProRichEditCtrl::SetEmbedDataEditor({});
        m_host->Destroy();
        // Destroy only schedules the deletion; pumping events carries it out before the base
        // teardown runs.
        plat::ui::testing::PumpUiEvents();
        PagesTest::TearDown();
    }

    /// One key as the toolkit delivers it: down, then the character unless the down was consumed.
    void Key(int code, wxChar unicode = WXK_NONE, bool control = false)
    {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = code;
        down.m_uniChar = unicode;
        down.m_controlDown = control;
        down.SetEventObject(m_edit);
        m_edit->ProcessWindowEvent(down);
        if (down.GetSkipped() && unicode != WXK_NONE) {
            wxKeyEvent character(wxEVT_CHAR);
            character.m_keyCode = code;
            character.m_uniChar = unicode;
            character.m_controlDown = control;
            character.SetEventObject(m_edit);
            m_edit->ProcessWindowEvent(character);
        }
        // The key-up is always sent, whether or not a character event followed the key-down.
        wxKeyEvent up(wxEVT_KEY_UP);
        up.m_keyCode = code;
        up.SetEventObject(m_edit);
        m_edit->ProcessWindowEvent(up);
    }
    void Type(const std::string& text)
    {
        for (const char c : text) {
            // A newline is typed as the Return key, which the editor turns into a new line.
            if (c == '\n')
                Key(WXK_RETURN, WXK_RETURN);
            else
                Key(c, static_cast<wxChar>(c));
        }
    }
    void Caret(long position)
    {
        // Dropping the selection first makes from and to equal, which is how the edit permissions
        // recognise a bare caret.
        m_edit->SelectNone();
        m_edit->SetInsertionPoint(position);
    }
    void InsertField(const std::vector<uint8_t>& record)
    {
        // Queues an accepted answer carrying the record. F7 then opens the stub, which hands the
        // record back for insertion at the caret.
        m_answers.push_back({true, record});
        Key(WXK_F7);
    }
    [[nodiscard]] std::string Text() const { return m_edit->PlainText(); }

    CTagDialogUtilities m_tags;
    wxDialog* m_host = nullptr;
    CQmxProRichEditCtrl* m_edit = nullptr;
    // Answers are taken from the front, one per opened field dialog.
    std::vector<MarqueeEmbedDataResult> m_answers;
    // Holds one entry per stub call, in order, so its size counts the dialogs opened.
    std::vector<std::vector<uint8_t>> m_started;
    std::vector<int32_t> m_contexts;
};

TEST_F(MarqueeEditCtrlTest, TypedTextTakesThePendingAttributesAtTheLineEnd)
{
    Type("AB");
    // With the line-start option, the first line opens with ^K0 (size 1 less one) and red's ^dC1
    // even though nothing changed.
    EXPECT_EQ(m_edit->EncodeMessage(true), "^K0^dC1AB");
    m_edit->m_pColourCombo->SetSelection(2);  // Green
    m_edit->OnColourChanged();
    m_edit->m_pBlinkCombo->SetSelection(1);  // Blink On
    m_edit->OnBlinkChanged();
    // Green and Blink On are pending at the line end, so "C" and "D" take them. The plain form
    // writes ^dC2^X1 once before "C" and nothing after ^N. The line-start form repeats size and
    // colour after ^N but not blink.
    Type("C\nD");
    EXPECT_EQ(Text(), "ABC\nD");
    EXPECT_EQ(m_edit->EncodeMessage(false), "AB^dC2^X1C^ND");
    EXPECT_EQ(m_edit->EncodeMessage(true), "^K0^dC1AB^dC2^X1C^N^K0^dC2D");
    EXPECT_TRUE(m_edit->IsMessageModified());
    // The preview's lines follow the last encoding.
    ASSERT_EQ(m_edit->LineProperties().size(), 2u);
    EXPECT_EQ(m_edit->LineProperties()[0].m_chars[2], (CHAR_PROP{1, 'C', kMarqueeGreen, 1}));

    // The combos show the character after the caret.
    Caret(1);
    // From caret 1, Right puts the caret at 2, before "C", so the combos show Green and Blink On.
    // At caret 0, Left stays before "A" and shows Red and Blink Off.
    Key(WXK_RIGHT);
    EXPECT_EQ(m_edit->m_pColourCombo->GetSelection(), 2);
    EXPECT_EQ(m_edit->m_pBlinkCombo->GetSelection(), 1);
    Caret(0);
    Key(WXK_LEFT);
    EXPECT_EQ(m_edit->m_pColourCombo->GetSelection(), 0);
    EXPECT_EQ(m_edit->m_pBlinkCombo->GetSelection(), 0);
}

TEST_F(MarqueeEditCtrlTest, DelimitersCannotBeTyped)
{
    // '<' and '>' only mark fields, so typed ones are dropped.
    Type("a<b>c");
    EXPECT_EQ(Text(), "abc");
}

TEST_F(MarqueeEditCtrlTest, KeysFromTheKeyboardGoThroughTheFilter)
{
    m_host->Raise();
    m_edit->SetFocus();
    plat::ui::testing::PumpUiEvents(20);
    // Without focus, the simulated keys would go elsewhere (as on a headless display), so the test
    // is skipped rather than failed.
    if (wxWindow::FindFocus() != m_edit)
        GTEST_SKIP() << "the display gives no keyboard focus";
    wxUIActionSimulator keyboard;
    keyboard.Text("ab<c>d");
    plat::ui::testing::PumpUiEvents(20);
    EXPECT_EQ(Text(), "abcd");
    m_answers.push_back({true, kMarqueeEditString});
    keyboard.Char(WXK_F7);
    plat::ui::testing::PumpUiEvents(20);
    EXPECT_EQ(Text(), "abcd<STRING>");
    // Neither Backspace, whether at the end or after moving left, removes any part of the field.
    keyboard.Char(WXK_BACK);
    keyboard.Char(WXK_LEFT);
    keyboard.Char(WXK_BACK);
    plat::ui::testing::PumpUiEvents(20);
    EXPECT_EQ(Text(), "abcd<STRING>");
}

TEST_F(MarqueeEditCtrlTest, AttributesGoOnTheSelectionAndNeverSplitAField)
{
    Type("XY");
    InsertField(kMarqueeEditNumeric);
    ASSERT_EQ(Text(), "XY<####>");
    m_edit->SetSelection(0, 1);
    // Attribute values are one-based: size 3 is written as ^K2, and colour 3 as green's ^dC2 in
    // the final encoding.
    EXPECT_TRUE(m_edit->ApplyAttribute(CQmxProRichEditCtrl::kSize, 3));
    m_edit->SetSelection(0, 2);
    m_edit->m_pColourCombo->SetSelection(1);  // Yellow, applied to the selection
    m_edit->OnColourChanged();
    m_edit->SetSelection(1, 4);  // a part of the field
    // A selection reaching into the field is refused, and so is 3..5, which lies wholly inside it;
    // 2..8 is exactly the field and is accepted.
    EXPECT_FALSE(m_edit->ApplyAttribute(CQmxProRichEditCtrl::kBlink, 2));
    m_edit->SetSelection(3, 5);
    EXPECT_FALSE(m_edit->ApplyAttribute(CQmxProRichEditCtrl::kColour, 3));
    m_edit->SetSelection(2, 8);  // the whole field
    EXPECT_TRUE(m_edit->ApplyAttribute(CQmxProRichEditCtrl::kColour, 3));
    // "X" ends as size 3 yellow, "Y" stays size 1 but turns yellow, and the field's green code
    // goes before its record.
    EXPECT_EQ(m_edit->EncodeMessage(true), "^K2^dC3X^K0Y^dC2" + MarqueeEditBytes(kMarqueeEditNumeric));
    m_edit->SelectNone();
    plat::ui::testing::PumpUiEvents();
    // Saves a picture of the host; the selection is cleared first so it does not show in the
    // picture.
    plat::ui::testing::SaveWindowShot(*m_host, "marquee-edit-attributes");
}

TEST_F(MarqueeEditCtrlTest, FieldsAreInsertedEditedAndRemovedOnlyAsAWhole)
{
    Type("TC");
    Caret(1);
    InsertField(kMarqueeEditNumeric);
    // The field is inserted at caret 1, between "T" and "C".
    ASSERT_EQ(Text(), "T<####>C");
    EXPECT_EQ(m_contexts, std::vector<int32_t>{39});
    // The host is enabled again once the stub returns.
    EXPECT_TRUE(m_host->IsEnabled());
    EXPECT_EQ(m_edit->EncodeMessage(false), "T" + MarqueeEditBytes(kMarqueeEditNumeric) + "C");

    // Inside the placeholder nothing changes the text.
    Caret(3);
    Type("x");
    Key(WXK_DELETE, WXK_DELETE);
    Key(WXK_BACK, WXK_BACK);
    Caret(1);
    Key(WXK_DELETE, WXK_DELETE);
    Caret(7);
    Key(WXK_BACK, WXK_BACK);
    EXPECT_EQ(Text(), "T<####>C");
    // Half a field selected: Delete does nothing; F7 in a field opens nothing.
    m_edit->SetSelection(2, 8);
    Key(WXK_DELETE, WXK_DELETE);
    EXPECT_EQ(Text(), "T<####>C");
    Caret(4);
    Key(WXK_F7);
    // Still one call: the F7 at caret 4 opened no dialog.
    EXPECT_EQ(m_contexts.size(), 1u);

    // A second field before the first takes slot 0, the first moves up.
    Caret(0);
    // Inserted at 0, the string record takes slot 0 and the numeric record moves to slot 1,
    // matching the order of the placeholders.
    InsertField(kMarqueeEditString);
    ASSERT_EQ(Text(), "<STRING>T<####>C");
    EXPECT_EQ(m_edit->Fields().m_nCount, 2);
    EXPECT_EQ(m_edit->EncodeMessage(false), MarqueeEditBytes(kMarqueeEditString) + "T" + MarqueeEditBytes(kMarqueeEditNumeric) + "C");

    // Exactly the whole field selected: Delete removes it with its record and its tag use.
    m_tags.GetTagById(13, true)->m_nUseCount = 2;
    // 0..8 is exactly "<STRING>".
    m_edit->SetSelection(0, 8);
    Key(WXK_DELETE, WXK_DELETE);
    EXPECT_EQ(Text(), "T<####>C");
    EXPECT_EQ(m_edit->Fields().m_nCount, 1);
    // The numeric record moves down to slot 0.
    EXPECT_EQ(m_edit->Fields().m_records[0], kMarqueeEditNumeric);
    EXPECT_EQ(m_tags.GetTagById(13, true)->m_nUseCount, 1u);
    Key('Z', WXK_NONE, true);  // undo would bring the text back without its record
    EXPECT_EQ(Text(), "T<####>C");
    EXPECT_EQ(m_edit->EncodeMessage(false), "T" + MarqueeEditBytes(kMarqueeEditNumeric) + "C");
}

TEST_F(MarqueeEditCtrlTest, AClickEditsTheFieldAndItsDialogMayDeleteIt)
{
    Type("ab");
    InsertField(kMarqueeEditNumeric);
    InsertField(kMarqueeEditString);
    ASSERT_EQ(Text(), "ab<####><STRING>");

    // Edited: the dialog starts from the field's record, the new one replaces it.
    const std::vector<uint8_t> wider{27, 11, 2, 0, 0, 0, 3, 6, 0, 0, 12, 0};
    // The wider record asks for six digits instead of four, so the placeholder grows to six '#'.
    m_answers.push_back({true, wider});
    // Position 4 lies inside "<####>", which spans 2..7.
    m_edit->EditFieldAt(4);
    EXPECT_EQ(m_started.back(), kMarqueeEditNumeric);
    EXPECT_EQ(Text(), "ab<######><STRING>");

    // Deleted in its dialog: the later record moves down and stays paired.
    m_tags.GetTagById(12, true)->m_nUseCount = 1;
    // An accepted empty record deletes the field. EditFieldAt(2) hits its '<', and tag 12's use
    // count drops from 1 to 0.
    m_answers.push_back({true, {}});
    m_edit->EditFieldAt(2);
    EXPECT_EQ(Text(), "ab<STRING>");
    EXPECT_EQ(m_tags.GetTagById(12, true)->m_nUseCount, 0u);
    EXPECT_EQ(m_edit->EncodeMessage(false), "ab" + MarqueeEditBytes(kMarqueeEditString));

    // Cancel changes nothing.
    m_answers.push_back({false, {}});
    m_edit->EditFieldAt(5);
    EXPECT_EQ(Text(), "ab<STRING>");
    EXPECT_EQ(m_edit->Fields().m_nCount, 1);
}

TEST_F(MarqueeEditCtrlTest, TheMouseOverAFieldShowsTheHandAndAClickOpensIt)
{
    Type("ab");
    InsertField(kMarqueeEditNumeric);
    m_host->Layout();
    plat::ui::testing::PumpUiEvents();
    // Over the character at position: the caret box for an index stands after that index.
    const auto pointAt = [this](long position) {
        wxRect caret;
        EXPECT_TRUE(m_edit->GetCaretPositionForIndex(position - 1, caret));
        return m_edit->GetPhysicalPoint(caret.GetPosition() + wxPoint(2, caret.GetHeight() / 2));
    };
    const auto mouse = [this](wxEventType type, wxPoint at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(m_edit);
        m_edit->ProcessWindowEvent(event);
    };
    const wxCursor text = m_edit->GetTextCursor();
    // Position 4 is inside "<####>", so the hand cursor shows. Position 1 is "b", which restores
    // the text cursor.
    mouse(wxEVT_MOTION, pointAt(4));
    EXPECT_TRUE(m_edit->m_bFieldCursorShown);
    EXPECT_TRUE(m_edit->GetTextCursor().IsSameAs(m_edit->m_handCursor));
    mouse(wxEVT_MOTION, pointAt(1));
    EXPECT_FALSE(m_edit->m_bFieldCursorShown);
    EXPECT_TRUE(m_edit->GetTextCursor().IsSameAs(text));

    // A refused answer lets the click open the dialog without changing anything.
    m_answers.push_back({false, {}});
    mouse(wxEVT_LEFT_DOWN, pointAt(4));
    mouse(wxEVT_LEFT_UP, pointAt(4));
    // There are two calls: the insertion above and this click inside the field. The later click on
    // "b" adds none.
    ASSERT_EQ(m_started.size(), 2u);
    EXPECT_EQ(m_started.back(), kMarqueeEditNumeric);
    mouse(wxEVT_LEFT_DOWN, pointAt(1));
    mouse(wxEVT_LEFT_UP, pointAt(1));
    EXPECT_EQ(m_started.size(), 2u);
    EXPECT_EQ(Text(), "ab<####>");
}

TEST_F(MarqueeEditCtrlTest, AFifthFieldIsRefused)
{
    // Four insertions fill every slot. Clear drops earlier messages so that only the refusal is
    // checked.
    for (int i = 0; i < 4; ++i)
        InsertField(kMarqueeEditString);
    m_dialogs->Clear();
    const std::string before = Text();
    Key(WXK_F7);
    EXPECT_EQ(Text(), before);
    // The fifth F7 shows this message and never opens the stub.
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Maximum 4 data variables can be added."});
    EXPECT_EQ(m_contexts.size(), 4u);
}

TEST_F(MarqueeEditCtrlTest, AMessageEntryShowsItsTextInTheEditor)
{
    CMsgObjDBList entry(true);
    // "A" and the line start are green. ^X1 comes after "A", so blinking starts at the field.
    entry.texts[0] = "^dC2A^X1" + MarqueeEditBytes(kMarqueeEditString) + "^NB";
    Type("old text");
    // The editor's "old text" is replaced by the decoded message.
    entry.ShowMarqueePreview(*m_edit);
    EXPECT_EQ(Text(), "A<STRING>\nB");
    ASSERT_EQ(m_edit->Fields().m_nCount, 1);
    EXPECT_EQ(m_edit->Fields().m_records[0], kMarqueeEditString);
    const std::vector<CHAR_PROP> chars = m_edit->Characters();
    // "A<STRING>\nB" is 1 + 8 + 1 + 1 = 11 characters.
    ASSERT_EQ(chars.size(), 11u);
    EXPECT_EQ(chars[0], (CHAR_PROP{1, 'A', kMarqueeGreen, 0}));
    EXPECT_EQ(chars[1], (CHAR_PROP{1, '<', kMarqueeGreen, 1}));
    EXPECT_EQ(chars[10], (CHAR_PROP{1, 'B', kMarqueeGreen, 1}));
    // Stored back, the same bytes.
    EXPECT_EQ(m_edit->EncodeMessage(false), entry.texts[0]);
    // After showing, the entry's marqueeText holds the same stored text.
    EXPECT_EQ(entry.marqueeText, entry.texts[0]);
}

TEST_F(MarqueeEditCtrlTest, AStoredMessageIsShownAndStoredBackUnchanged)
{
    // The message is in the line-start form, so EncodeMessage(true) must give it back byte for
    // byte.
    const std::string stored =
        "^K0^dC3^X1Hi" + MarqueeEditBytes(kMarqueeEditNumeric) + "^N^K3^dC2^X0Big" + MarqueeEditBytes(kMarqueeEditString) + "!";
    std::string error;
    ASSERT_TRUE(m_edit->LoadMessage(stored, &error)) << error;
    EXPECT_EQ(Text(), "Hi<####>\nBig<STRING>!");
    EXPECT_EQ(m_edit->EncodeMessage(true), stored);
    plat::ui::testing::SaveWindowShot(*m_host, "marquee-edit");

    // A bad stored form leaves the editor empty and says why.
    EXPECT_FALSE(m_edit->LoadMessage("AB" + MarqueeEditBytes(kMarqueeEditNumeric).substr(0, 6), &error));
    EXPECT_EQ(error, "The data field at byte 3 runs past the end of the message.");
    // A failed load leaves no text, no fields and an empty encoding.
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(m_edit->Fields().m_nCount, 0);
    EXPECT_EQ(m_edit->EncodeMessage(true), "");
}

}  // namespace
