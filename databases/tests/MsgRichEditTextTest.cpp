/*
 * Checks the rich-edit control that shows one language's stored message text. In the window, each
 * embedded command appears as a bracketed unit such as <DISCRETE>. ShowCurrentText fills the
 * window and saves each command's bytes in a command slot. StoreCurrentText rebuilds the stored
 * text by putting the slot bytes, in order, in place of the units. BoundControl ties the control
 * to nine language texts and a current language number. ResetFields clears that binding. Plain
 * mode shows non-printable bytes as tokens instead. A static converter can replace the default
 * display conversion.
 */
#include "app/tests/AppTestFixture.h"
#include "databases/DatabaseStrings.h"
#include "databases/MsgRichEditText.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Builds a command string from raw byte values, one char per int, so zero bytes can sit inside it.
std::string MsgCommandBytes(std::initializer_list<int> bytes)
{
    std::string command;
    for (int b : bytes)
        command += static_cast<char>(b);
    return command;
}

// Byte 27, length, kind, then the tag's address and ID and the kind's own bytes.
const std::string kDiscreteCommand = MsgCommandBytes({27, 12, 1, 0, 0, 0, 'O', 'N', 0, 'F', 0, 0, 5});
// Numeric command on tag 6 with 5 digits, 2 of them fraction digits, so it shows as <###_##>.
const std::string kNumericCommand = MsgCommandBytes({27, 11, 2, 0, 0, 0, 3, 5, 2, 0, 6, 0});
// Zero digits, tag 7, shows as <AutoSize>.
const std::string kAutoSizeCommand = MsgCommandBytes({27, 11, 2, 0, 0, 0, 3, 0, 0, 0, 7, 0});
// String command on tag 8.
const std::string kStringCommand = MsgCommandBytes({27, 7, 3, 0, 0, 0, 8, 0});

// Binds a control to nine language texts and a 1-based language number, so language 1 selects
// texts[0] and 3 selects texts[2].
struct BoundControl {
    std::array<std::string, 9> texts;
    int32_t language = 1;
    CQvMsgRichEditText control;
    BoundControl()
    {
        // Clears any binding and slots before the pointers are aimed at this struct's own members,
        // which must outlive the control's use.
        control.ResetFields(false);
        control.m_pLanguageTexts = texts;
        control.m_pCurrentLanguage = &language;
    }
};

}  // namespace

TEST(MsgRichEditText, CommandsShowAsUnitsAndStoreBackUnchanged)
{
    struct Case {
        const char* what;
        std::string stored;
        std::string shown;
        int32_t count;
    };
    const Case cases[] = {
        {"two commands", "Level " + kNumericCommand + " and " + kDiscreteCommand + ".", "Level <###_##> and <DISCRETE>.", 2},
        {"auto size and string", kAutoSizeCommand + kStringCommand, "<AutoSize><STRING>", 2},
        {"no command", "Plain text", "Plain text", 0},
        {"empty", "", "", 0},
    };
    for (const Case& c : cases) {
        BoundControl bound;
        bound.texts[0] = c.stored;
        bound.control.ShowCurrentText();
        EXPECT_EQ(bound.control.GetWindowText(), c.shown) << c.what;
        EXPECT_EQ(bound.control.m_nCommandCount, c.count) << c.what;
        // The window is left as shown, so storing puts each command back behind its unit and
        // overwrites "changed" with the original.
        bound.texts[0] = "changed";
        bound.control.StoreCurrentText();
        EXPECT_EQ(bound.texts[0], c.stored) << c.what;
    }
}

TEST(MsgRichEditText, UnitsStandForTheStoredCommandsInOrder)
{
    struct Case {
        const char* what;
        std::string slot0, slot1;
        std::string window;
        std::string stored;
    };
    // Each bracketed unit takes the next slot's bytes in order, whatever its text says. A unit
    // whose slot is empty adds nothing. A "<" with no closing ">" stays as literal text.
    const Case cases[] = {
        {"a unit without a command adds nothing", kDiscreteCommand, "", "X<A>Y<B>Z", "X" + kDiscreteCommand + "YZ"},
        {"the text between brackets is not read", kNumericCommand, kDiscreteCommand, "<STRING>-<zzz>",
         kNumericCommand + "-" + kDiscreteCommand},
        {"an empty window stores an empty text", kDiscreteCommand, "", "", ""},
        {"a bracket left open keeps what follows", kDiscreteCommand, "", "a<b<c", "a<b<c"},
        {"an open bracket after a unit", kDiscreteCommand, kNumericCommand, "<x>a<b", kDiscreteCommand + "a<b"},
    };
    for (const Case& c : cases) {
        BoundControl bound;
        bound.control.m_pCommandSlots[0].assign(c.slot0.begin(), c.slot0.end());
        bound.control.m_pCommandSlots[1].assign(c.slot1.begin(), c.slot1.end());
        bound.control.SetWindowText(c.window);
        bound.control.StoreCurrentText();
        EXPECT_EQ(bound.texts[0], c.stored) << c.what;
    }
}

TEST(MsgRichEditText, CurrentLanguageSelectsTheEntry)
{
    BoundControl bound;
    bound.texts[1] = "zwei";
    bound.texts[2] = "drei " + kStringCommand;
    bound.language = 3;
    bound.control.ShowCurrentText();
    EXPECT_EQ(bound.control.GetWindowText(), "drei <STRING>");
    bound.control.SetWindowText("tres <STRING>!");
    bound.control.StoreCurrentText();
    EXPECT_EQ(bound.texts[2], "tres " + kStringCommand + "!");
    EXPECT_EQ(bound.texts[1], "zwei");

    // A language outside the caller's texts touches nothing.
    bound.language = 10;
    bound.control.SetWindowText("x");
    bound.control.StoreCurrentText();
    bound.control.ShowCurrentText();
    // Neither call touched the window, so it still holds "x".
    EXPECT_EQ(bound.control.GetWindowText(), "x");
}

TEST(MsgRichEditText, OnlyFourCommandsAreKept)
{
    BoundControl bound;
    std::string stored;
    for (int k = 0; k < 5; ++k)
        stored += std::to_string(k) + kDiscreteCommand;
    bound.texts[0] = stored;
    bound.control.ShowCurrentText();
    // Only four slots exist. The fifth command still shows, but storing drops it: the text keeps
    // the "4" and loses its command, which ended the stored text.
    EXPECT_EQ(bound.control.m_nCommandCount, 4);
    EXPECT_EQ(bound.control.GetWindowText(), "0<DISCRETE>1<DISCRETE>2<DISCRETE>3<DISCRETE>4<DISCRETE>");
    bound.control.StoreCurrentText();
    EXPECT_EQ(bound.texts[0], stored.substr(0, stored.size() - kDiscreteCommand.size()));
}

class MsgRichEditTextApp : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RegisterDatabaseStrings();
    }
};

TEST_F(MsgRichEditTextApp, CommandCutByTheEndOfTheTextIsNotReadPast)
{
    MessageCommandSlots slots;
    int32_t count = -1;
    // The text ends four bytes into a command. The kind byte still shows <DISCRETE>, and the slot
    // keeps just those four bytes. A lone byte 27 shows "<>". Neither posts a message; only the
    // empty command does.
    const std::string cut = "ab" + kDiscreteCommand.substr(0, 4);
    EXPECT_EQ(MessageTextToDisplayText(cut, nullptr, &slots, &count), "ab<DISCRETE>");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(std::string(slots[0].begin(), slots[0].end()), kDiscreteCommand.substr(0, 4));
    EXPECT_EQ(MessageTextToDisplayText(std::string(1, '\x1B'), nullptr, nullptr, &count), "<>");
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_EQ(EmbeddedCommandToDisplayText({}, nullptr), "");
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Error V01_13: Wrong Embedded Data Format.");
}

TEST(MsgRichEditText, ResetForgetsTheCallerAndTheSlots)
{
    BoundControl bound;
    bound.texts[0] = kDiscreteCommand;
    bound.control.ShowCurrentText();
    // Clears the count, binding and slots. Afterwards show and store leave both the window and the
    // texts alone.
    bound.control.ResetFields(false);
    EXPECT_EQ(bound.control.m_nCommandCount, 0);
    EXPECT_TRUE(bound.control.m_pLanguageTexts.empty());
    EXPECT_EQ(bound.control.m_pCurrentLanguage, nullptr);
    for (const auto& slot : bound.control.m_pCommandSlots)
        EXPECT_TRUE(slot.empty());
    bound.control.SetWindowText("<kept>");
    bound.control.ShowCurrentText();
    bound.control.StoreCurrentText();
    EXPECT_EQ(bound.control.GetWindowText(), "<kept>");
    EXPECT_EQ(bound.texts[0], kDiscreteCommand);
}

TEST(MsgRichEditText, RegisteredDisplayFormIsUsed)
{
    // The converter is static: it is reset to nullptr right after ShowCurrentText so later tests
    // get the default, and the window keeps what it showed.
    CQvMsgRichEditText::SetDisplayConverter(
        [](const std::string& text, CTagDialogUtilities*, MessageCommandSlots* slots, int32_t* count) {
            (*slots)[0] = {27, 1};
            *count = 1;
            return "[" + std::to_string(text.size()) + "]<tag>";
        });
    BoundControl bound;
    bound.texts[0] = "abc";
    bound.control.ShowCurrentText();
    CQvMsgRichEditText::SetDisplayConverter(nullptr);
    EXPECT_EQ(bound.control.GetWindowText(), "[3]<tag>");
    bound.control.StoreCurrentText();
    // Storing puts the slot's bytes {27, 1} where the <tag> unit was and keeps "[3]" as text.
    EXPECT_EQ(bound.texts[0], "[3]" + MsgCommandBytes({27, 1}));
}

TEST(MsgRichEditText, PlainModeShowsAndStoresTokens)
{
    BoundControl bound;
    // ResetFields(true) selects plain mode and drops the binding, so the binding is set again.
    bound.control.ResetFields(true);
    bound.control.m_pLanguageTexts = bound.texts;
    bound.control.m_pCurrentLanguage = &bound.language;
    bound.texts[0] = "AB\r\n";
    bound.control.ShowCurrentText();
    EXPECT_EQ(bound.control.GetWindowText(), "AB<CR><LF>");
    EXPECT_EQ(bound.control.m_nCommandCount, 0);
    // A token that names no non-printable byte adds nothing.
    bound.control.SetWindowText("AB<ESC><0x41><CR>");
    bound.control.StoreCurrentText();
    // <0x41> names a printable byte and adds nothing; <ESC> and <CR> become bytes 27 and 13.
    EXPECT_EQ(bound.texts[0], "AB\x1B\r");
}
