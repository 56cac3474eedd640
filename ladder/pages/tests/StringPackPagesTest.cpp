// The String Pack and String Unpack pages with their entry dialogs.

#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include "PagesTestFixture.h"
#include "ladder/pages/StringPackPages.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/DataTypes.h"

namespace {

using ItemsPage = CLadStringItemsPage;
using PackDlg = CLadStrPackTagEntryDlg;
using UnpackDlg = CLadStrUnPackTagEntryDlg;

// Fixture: two ASCII strings of 16 and 8 characters and four numeric tags, with ids 10 to 15,
// which the stored operands and use counts below refer to.
class StringPackPagesTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        AddRegisterTag(10, "STR16", ASCII_STRING, 10)->m_nCharCount = 16;
        AddRegisterTag(11, "STR8", ASCII_STRING, 20)->m_nCharCount = 8;
        AddRegisterTag(12, "U16A", UNSIGNED_INT_16, 30);
        AddRegisterTag(13, "S16A", SIGNED_INT_16, 31);
        AddRegisterTag(14, "F32A", FLOATING_PT_32, 32);
        AddRegisterTag(15, "U32A", UNSIGNED_INT_32, 34);
    }
    // One entry for the pack input dialog. For a constant, value and dataType are used. Digits,
    // decimal and fill apply only when the dialog enables them.
    struct PackInput {
        const char* tag = nullptr;  ///< else a constant
        const char* value = "";
        int dataType = SIGNED_INT_16;
        const char* length = "1";
        const char* digits = "1";
        const char* decimal = "0";
        // Fill is a choice index. Index 1 is listed as "Leading spaces" and index 2 as "Trailing
        // spaces".
        int fill = 0;
    };
    // Drives the dialog like a user. The radio choice is applied first so that the right controls
    // are enabled. OnOK then submits: either a refusal message is shown, or the dialog moves on to
    // the next entry.
    static void EnterInput(PackDlg& dialog, const PackInput& input)
    {
        dialog.CheckRadioButton(PackDlg::kIdTag, PackDlg::kIdConstant, input.tag != nullptr ? PackDlg::kIdTag : PackDlg::kIdConstant);
        dialog.ApplyRules();
        if (input.tag != nullptr) {
            PickTag(dialog, PackDlg::kIdCombo, input.tag);
        } else {
            // Rules are applied again after the type changes, so the value is typed into a dialog
            // already set up for that type.
            SelectDataTypeChoice(dialog.GetDlgItem(PackDlg::kIdDataType), input.dataType);
            dialog.ApplyRules();
            SetText(dialog, PackDlg::kIdValue, input.value);
        }
        SetText(dialog, PackDlg::kIdLength, input.length);
        // String tags disable digits and fill, so those fields are filled only when enabled;
        // otherwise they keep their current text.
        if (dialog.GetDlgItem(PackDlg::kIdDigits)->IsEnabled()) {
            SetText(dialog, PackDlg::kIdDigits, input.digits);
            SetText(dialog, PackDlg::kIdDecimal, input.decimal);
            dialog.SetDlgItemSel(PackDlg::kIdFill, input.fill);
        }
        dialog.OnOK();
    }
    static void EnterOutput(UnpackDlg& dialog, const char* tag, const char* length)
    {
        PickTag(dialog, UnpackDlg::kIdCombo, tag);
        SetText(dialog, UnpackDlg::kIdLength, length);
        dialog.OnOK();
    }
    static std::string Title(const wxDialog& dialog) { return plat::ui::FromWx(dialog.GetTitle()); }
    // Reads one cell's text from the items page list; rows and columns count from 0.
    static std::string Cell(ItemsPage& page, int row, int column)
    {
        return plat::ui::FromWx(page.FindCtrl<wxListCtrl>(ItemsPage::kIdList)->GetItemText(row, column));
    }
    // Five stored inputs of lengths 1 to 5, constants 1 to 5.
    static void FiveInputs(CLadDrawStrPack& pack)
    {
        // The output is STR16 (id 10). The five lengths sum to 15, within its 16 characters.
        pack.m_nOutputTagId = 10;
        pack.m_nInputCount = 5;
        for (uint8_t i = 0; i < 5; ++i) {
            pack.m_inputs[i].value = {0, 0, {static_cast<uint8_t>(i + 1), 0, 0, 0}};
            pack.m_inputs[i].length = static_cast<uint8_t>(i + 1);
        }
    }
};

TEST_F(StringPackPagesTest, PackStoresTagAndConstantInputs)
{
    CLadDrawStrPack pack;
    // Open returns true here because the sheet ends with OK.
    ASSERT_TRUE(Open(pack, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<CLadStrPackPage>();
        ASSERT_NE(page, nullptr);
        // An output string tag must be picked before the entry dialog can open.
        PickTag(*page, ItemsPage::kIdStringTag, "STR16");
        page->OpenEntry(-1, true);
        PackDlg* dialog = page->Entry();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Title(*dialog), "Add Input 1");
        // While the entry dialog is open, the output tag cannot be changed.
        EXPECT_FALSE(page->GetDlgItem(ItemsPage::kIdStringTag)->IsEnabled());
        EnterInput(*dialog, {.tag = "U16A", .length = "5", .digits = "5", .fill = 1});
        // After an accepted entry the same dialog stays open for the next input, with its number
        // advanced.
        EXPECT_EQ(Title(*dialog), "Add Input 2");
        EnterInput(*dialog, {.value = "1.5", .dataType = FLOATING_PT_32, .length = "4", .digits = "3", .decimal = "1",
                             .fill = 2});
        // A string input takes no number formatting.
        dialog->CheckRadioButton(PackDlg::kIdTag, PackDlg::kIdConstant, PackDlg::kIdTag);
        dialog->ApplyRules();
        PickTag(*dialog, PackDlg::kIdCombo, "STR8");
        EXPECT_FALSE(dialog->GetDlgItem(PackDlg::kIdDigits)->IsEnabled());
        EXPECT_FALSE(dialog->GetDlgItem(PackDlg::kIdFill)->IsEnabled());
        // Digits keeps its text "1" while disabled, and that is what the string input stores.
        EXPECT_EQ(dialog->GetDlgItemText(PackDlg::kIdDigits), "1");
        EnterInput(*dialog, {.tag = "STR8", .length = "6"});
        // Row 1 lists the constant with six decimals, then length, digits, decimal and the fill as
        // text.
        const std::vector<std::string> row1 = {"Input 2", "VALUE", "1.500000", "4", "3", "1", "Trailing spaces"};
        for (int column = 0; column < 7; ++column)
            EXPECT_EQ(Cell(*page, 1, column), row1[static_cast<size_t>(column)]);
        EXPECT_EQ(Cell(*page, 0, 2), "U16A");
        EXPECT_EQ(Cell(*page, 0, 6), "Leading spaces");
        EXPECT_EQ(Cell(*page, 2, 1), "TAG");
        ShotDialog(sheet, *dialog, "ladder-string-pack");
        sheet.PressOK();
    }));
    const auto read = ReadBack(pack);
    EXPECT_EQ(read->m_nOutputTagId, 10u);
    ASSERT_EQ(read->m_nInputCount, 3);
    const CStrPackInput& tag = read->m_inputs[0];
    // A tag operand is stored as flag 1 with the tag id and an empty value image.
    EXPECT_EQ(tag.value, (CValueOperand{1, 12, {}}));
    EXPECT_EQ(tag.dataType, UNSIGNED_INT_16);
    EXPECT_EQ(tag.length, 5);
    EXPECT_EQ(tag.digits, 5);
    EXPECT_EQ(tag.decimalPosition, 0);
    EXPECT_EQ(tag.fill, 1);
    const CStrPackInput& constant = read->m_inputs[1];
    // A constant has flag 0, no tag id, and the entered value's bytes in its image.
    EXPECT_EQ(constant.value, (CValueOperand{0, 0, {0x00, 0x00, 0xC0, 0x3F}}));
    EXPECT_EQ(constant.dataType, FLOATING_PT_32);
    EXPECT_EQ(constant.length, 4);
    EXPECT_EQ(constant.digits, 3);
    EXPECT_EQ(constant.decimalPosition, 1);
    EXPECT_EQ(constant.fill, 2);
    const CStrPackInput& text = read->m_inputs[2];
    EXPECT_EQ(text.value.tagId, 11u);
    EXPECT_EQ(text.dataType, ASCII_STRING);
    EXPECT_EQ(text.length, 6);
    EXPECT_EQ(text.digits, 1);
    // Slots past the input count stay at their defaults.
    EXPECT_EQ(pack.m_inputs[3], CStrPackInput{});
    // Each picked tag counts exactly one use.
    EXPECT_EQ(UseCount(12), 1);
    EXPECT_EQ(UseCount(11), 1);
}

TEST_F(StringPackPagesTest, PackRefusalsWithTheirTexts)
{
    CLadDrawStrPack pack;
    Open(pack, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<CLadStrPackPage>();
        // With no output tag, no entry dialog is created and an error message names the missing
        // output.
        page->OpenEntry(-1, true);
        EXPECT_EQ(page->Entry(), nullptr);
        EXPECT_EQ(MessageTexts().back(), "Error T01_1:  Define a valid tag for  Output");
        PickTag(*page, ItemsPage::kIdStringTag, "STR16");
        // An output with no inputs is refused at OK.
        sheet.PressOK();
        EXPECT_EQ(MessageTexts().back(), "Atleast 1 Input has to be defined.");
        page->OpenEntry(-1, true);
        PackDlg& dialog = *page->Entry();
        // Each case is refused by the dialog's OK with its own message. The checks cover: a valid
        // value, a nonzero length, length against the input string's characters, length against
        // the output's characters, at most 255 digits, and a decimal position no larger than the
        // digits.
        const std::pair<PackInput, const char*> refused[] = {
            {{.value = "", .dataType = FLOATING_PT_32}, "Input Value is not Valid."},
            {{.value = "7", .length = ""}, "Please Specify Input Length."},
            {{.value = "7", .length = "0"}, "Please Specify Input Length."},
            {{.tag = "STR8", .length = "9"},
             "Input Length [9] should be less than or equal to number of characters [8] defined in Input Tag."},
            {{.value = "7", .length = "17"},
             "Input Length [17] should be less than or equal to number of characters [16] defined in Output Tag."},
            {{.value = "7", .length = "2", .digits = "256"}, "Number of Digits can not be more than 255"},
            {{.value = "7", .length = "2", .digits = "3", .decimal = "4"},
             "Decimal Position can not be more than Number of Digits"},
        };
        for (const auto& [input, message] : refused) {
            EnterInput(dialog, input);
            EXPECT_EQ(MessageTexts().back(), message);
            // Refused entries never reach the element.
            EXPECT_EQ(pack.m_nInputCount, 0);
        }
        // Lengths 10 and 8 each fit 16 characters, but their sum of 18 does not. That is only
        // checked when the sheet is accepted.
        EnterInput(dialog, {.value = "7", .length = "10"});
        EnterInput(dialog, {.tag = "STR8", .length = "8"});
        sheet.PressOK();
        // A refused OK leaves the sheet open with no result.
        EXPECT_FALSE(sheet.GetResult().has_value());
        EXPECT_EQ(MessageTexts().back(),
                  "Total Length of all inputs [18] should be less than or equal to number of characters [16] defined "
                  "in Output Tag.");
        sheet.PressCancel();
    });
    // The entries accepted in the dialog are gone after Cancel.
    EXPECT_EQ(pack.m_nInputCount, 0);
}

TEST_F(StringPackPagesTest, SixteenInputsAtMostAndDeletingRenumbers)
{
    CLadDrawStrPack pack;
    FiveInputs(pack);
    // Fifteen stored inputs whose last ten have length 0 keep the total at 15, so one more input
    // of the default length 1 fits the 16 characters.
    pack.m_nInputCount = 15;
    for (size_t i = 5; i < 15; ++i)
        pack.m_inputs[i].length = 0;
    EXPECT_FALSE(Open(pack, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<CLadStrPackPage>();
        page->OpenEntry(-1, true);
        PackDlg& dialog = *page->Entry();
        EXPECT_EQ(Title(dialog), "Add Input 16");
        EnterInput(dialog, {.value = "9"});
        // The accepted entry is already in the element while the sheet is still open.
        EXPECT_EQ(pack.m_nInputCount, 16);
        // At 16 inputs, Add is disabled and the dialog switches to editing the first input, with
        // row 0 selected.
        EXPECT_FALSE(page->GetDlgItem(ItemsPage::kIdAdd)->IsEnabled());
        EXPECT_EQ(MessageTexts().back(), "Maximum Input Limit reached.\nSelecting first Input.");
        EXPECT_EQ(Title(dialog), "Edit Input 1");
        EXPECT_EQ(page->Table().SelectedRows(), std::vector<int>{0});
        dialog.OnCancel();
        // Closing the entry dialog enables the output tag combo again.
        EXPECT_TRUE(page->GetDlgItem(ItemsPage::kIdStringTag)->IsEnabled());
        sheet.PressCancel();
    }));
    // Reset to five inputs, with every later slot cleared, so the result of the deletion can be
    // compared slot by slot.
    FiveInputs(pack);
    pack.m_nInputCount = 5;
    for (size_t i = 5; i < kStrPackCapacity; ++i)
        pack.m_inputs[i] = CStrPackInput{};
    ASSERT_TRUE(Open(pack, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<CLadStrPackPage>();
        page->Table().SelectRow(1);
        // Rows 1 and 3 are both selected, and Edit is disabled while more than one row is
        // selected.
        page->FindCtrl<wxListCtrl>(ItemsPage::kIdList)->SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        EXPECT_FALSE(page->GetDlgItem(ItemsPage::kIdEdit)->IsEnabled());
        // The queued yes answers the delete confirmation.
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        page->OnDelete();
        EXPECT_EQ(MessageTexts().back(), "Do you want to delete selected Input(s)?");
        // The remaining rows are renumbered: the third row is now "Input 3" and shows the fifth
        // original constant, 5.
        EXPECT_EQ(Cell(*page, 2, 0), "Input 3");
        EXPECT_EQ(Cell(*page, 2, 2), "5");
        sheet.PressOK();
    }));
    // Inputs 2 and 4 are gone and the rest move up in order, leaving slots 3 onward at their
    // defaults.
    ASSERT_EQ(pack.m_nInputCount, 3);
    EXPECT_EQ(pack.m_inputs[0].length, 1);
    EXPECT_EQ(pack.m_inputs[1].length, 3);
    EXPECT_EQ(pack.m_inputs[2].length, 5);
    for (size_t i = 3; i < kStrPackCapacity; ++i)
        EXPECT_EQ(pack.m_inputs[i], CStrPackInput{}) << i;
}

TEST_F(StringPackPagesTest, PackCancelChangesNothing)
{
    CLadDrawStrPack pack;
    FiveInputs(pack);
    // Snapshot of the stored bytes, compared after Cancel.
    const Bytes before = Record(pack);
    EXPECT_FALSE(Open(pack, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<CLadStrPackPage>();
        page->Table().SelectRow(0);
        // Opening the selected row edits input 1. A delete and a tag pick in the open dialog
        // follow before Cancel.
        page->Table().OpenSelected();
        EnterInput(*page->Entry(), {.tag = "S16A", .length = "3", .digits = "3"});
        page->Table().SelectRow(4);
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        page->OnDelete();
        PickTag(*page->Entry(), PackDlg::kIdCombo, "U32A");
        sheet.PressCancel();
    }));
    // Cancel restores the exact record and leaves S16A and U32A with no uses, although both were
    // picked.
    EXPECT_EQ(Record(pack), before);
    EXPECT_EQ(UseCount(13), 0);
    EXPECT_EQ(UseCount(15), 0);
}

TEST_F(StringPackPagesTest, UnpackStoresOutputsAndRefusesLengths)
{
    CLadDrawStrUnPack unpack;
    ASSERT_TRUE(Open(unpack, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<CLadStrUnPackPage>();
        ASSERT_NE(page, nullptr);
        PickTag(*page, ItemsPage::kIdStringTag, "STR16");
        // An empty output list is refused at OK.
        sheet.PressOK();
        EXPECT_EQ(MessageTexts().back(), "Atleast 1 Output has to be defined.");
        page->OpenEntry(-1, true);
        UnpackDlg& dialog = *page->Entry();
        EXPECT_EQ(Title(dialog), "Add Output 1");
        // Length limits depend on the output. A blank length counts as missing. Unsigned 16-bit
        // allows 5 and unsigned 32-bit allows 10. A string tag allows its own character count, and
        // a float is bounded by the 16 characters of the input tag.
        const std::tuple<const char*, const char*, const char*> refused[] = {
            {"U16A", " ", "Please Specify Output Length."},
            {"U16A", "6", "Output Length [6] should be less than or equal to [5] for output tag with datatype "
                          "[UNSIGNED_INT_16]."},
            {"U32A", "11", "Output Length [11] should be less than or equal to [10] for output tag with datatype "
                           "[UNSIGNED_INT_32]."},
            {"STR8", "9", "Output Length [9] should be less than or equal to number of characters [8] defined in "
                          "Output Tag."},
            {"F32A", "17", "Output Length [17] should be less than or equal to number of characters [16] defined in "
                           "Input Tag."},
        };
        for (const auto& [tag, length, message] : refused) {
            EnterOutput(dialog, tag, length);
            EXPECT_EQ(MessageTexts().back(), message);
        }
        EXPECT_EQ(unpack.m_nOutputCount, 0);
        // A signed 16-bit output accepts length 6, one more than unsigned 16-bit allows.
        EnterOutput(dialog, "S16A", "6");
        EXPECT_EQ(Title(dialog), "Add Output 2");
        EnterOutput(dialog, "STR8", "8");
        EXPECT_EQ(Cell(*page, 1, 0), "Output 2");
        EXPECT_EQ(Cell(*page, 1, 1), "STR8");
        EXPECT_EQ(Cell(*page, 1, 2), "8");
        // The lengths total 6 + 8 + 3 = 17, which exceeds STR16's 16 characters; the refusal only
        // comes at OK.
        EnterOutput(dialog, "F32A", "3");
        sheet.PressOK();
        EXPECT_EQ(MessageTexts().back(),
                  "Total Length of all outputs [17] should be less than or equal to number of characters [16] "
                  "defined in Input Tag.");
        // Deleting the float output leaves a total of 14, which OK accepts.
        page->Table().SelectRow(2);
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        page->OnDelete();
        EXPECT_EQ(MessageTexts().back(), "Do you want to delete selected Output(s)?");
        ShotDialog(sheet, dialog, "ladder-string-unpack");
        sheet.PressOK();
    }));
    const auto read = ReadBack(unpack);
    EXPECT_EQ(read->m_nInputTagId, 10u);
    ASSERT_EQ(read->m_nOutputCount, 2);
    // Each output stores its tag id, its length and the tag's data type.
    EXPECT_EQ(read->m_outputs[0], (CStrUnPackOutput{13, 6, SIGNED_INT_16}));
    EXPECT_EQ(read->m_outputs[1], (CStrUnPackOutput{11, 8, ASCII_STRING}));
    EXPECT_EQ(unpack.m_outputs[2], CStrUnPackOutput{});
    // The deleted F32A has no use left.
    EXPECT_EQ(UseCount(13), 1);
    EXPECT_EQ(UseCount(14), 0);
}

TEST_F(StringPackPagesTest, UnpackCancelChangesNothing)
{
    CLadDrawStrUnPack unpack;
    // One stored output, U16A with length 5, unpacked from STR16.
    unpack.m_nInputTagId = 10;
    unpack.m_nOutputCount = 1;
    unpack.m_outputs[0] = {12, 5, UNSIGNED_INT_16};
    const Bytes before = Record(unpack);
    EXPECT_FALSE(Open(unpack, [&](CCircleSheet& sheet) {
        auto* page = sheet.FindPage<CLadStrUnPackPage>();
        page->Table().SelectRow(0);
        page->Table().OpenSelected();
        EXPECT_EQ(Title(*page->Entry()), "Edit Output 1");
        EnterOutput(*page->Entry(), "S16A", "2");
        // Editing writes the new tag into the element at once, so Cancel has to undo it.
        EXPECT_EQ(unpack.m_outputs[0].tagId, 13u);
        sheet.PressCancel();
    }));
    // After Cancel the record equals the snapshot byte for byte.
    EXPECT_EQ(Record(unpack), before);
}

}  // namespace
