// The embedded-data dialog: the command bytes it builds for each kind, and
// the non-printable character dialog's tokens.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>

#include "../../../app/sheets/tests/SheetTestFixture.h"
#include "databases/ui/MessageDialogStrings.h"
#include "databases/ui/MsgEmbedDataDlg.h"
#include "ladder/pages/MarqueeEditCtrl.h"
#include "platform/ui/IdControls.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"

namespace {

using EmbedBytes = std::vector<uint8_t>;

// Fixture for the embedded-data dialog tests; m_dialogs, inherited from SheetTest, records each
// message box the dialog raises, so tests can clear it and read the texts back.
class MsgEmbedDataDlgTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        RegisterMessageDialogs();
    }
    void TearDown() override
    {
        // The embed-data editor is reset to an empty value and pending UI events are pumped before
        // the base teardown, so nothing set during a test carries into the next.
        CQmxProRichEditCtrl::SetEmbedDataEditor({});
        plat::ui::testing::PumpUiEvents();
        SheetTest::TearDown();
    }
    /// A tag of the dialog's working list with a 3-byte address.
    static CTagList* AddTag(CMsgEmbedDataDlg& dialog, uint32_t id, const std::string& name, uint8_t type,
                            bool withAddress)
    {
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = id;
        tag->m_strName = name;
        tag->m_nDataType = type;
        tag->m_nIoType = withAddress ? TAG_IO_PLC1 : TAG_IO_INTERNAL;
        if (withAddress) {
            tag->m_strAddress = "R" + std::to_string(id);
            // Four bytes are stored, but the command blocks below carry only the first three
            // (0x11, 0x22, 0x33) as bytes 3 to 5. A tag without an address keeps zeros there.
            const uint8_t bytes[4] = {0x11, 0x22, 0x33, 0x44};
            tag->SetAddressBytes(4, bytes);
        }
        // The list takes ownership; the returned pointer lets a test read fields such as
        // m_nUseCount after the dialog has changed them.
        return dialog.tagAccess.LocalTags().Add(std::move(tag));
    }
    static void PickTag(CMsgEmbedDataDlg& dialog, const std::string& name)
    {
        // Finds the combo entry whose tag has the given name (the last one if names repeat).
        // ASSERT here only leaves this helper, not the calling test.
        auto* combo = dialog.FindCtrl<CTagComboBox>(CMsgEmbedDataDlg::kIdTagCombo);
        ASSERT_NE(combo, nullptr);
        int item = -1;
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            if (const CTagList* tag = combo->GetItemTag(static_cast<int>(i)); tag != nullptr && tag->m_strName == name)
                item = static_cast<int>(i);
        ASSERT_GE(item, 0) << name << " not offered";
        // SetSelection alone raises no event, so a combobox event is built and processed to run
        // the dialog's own tag-pick handler.
        combo->SetSelection(item);
        wxCommandEvent event(wxEVT_COMBOBOX, CMsgEmbedDataDlg::kIdTagCombo);
        event.SetEventObject(combo);
        event.SetInt(item);
        combo->ProcessWindowEvent(event);
    }
    static void ChooseKind(CMsgEmbedDataDlg& dialog, int index)
    {
        // Setting the selection does not call the handler, so OnCommandChanged is called by hand,
        // as a user's choice would call it.
        dialog.SetDlgItemSel(CMsgEmbedDataDlg::kIdCommandCombo, index);
        dialog.OnCommandChanged();
    }
};

// Owner kind 39 offers three kinds, and numeric (index 1) is chosen first. The new 12-byte block
// has a zero address, and byte 7 holds the default type's total digits.
TEST_F(MsgEmbedDataDlgTest, ANewCommandStartsNumericWithTheDefaultTypesDigits)
{
    CMsgEmbedDataDlg dialog(39, nullptr);
    dialog.OnInitDialog();
    plat::ui::testing::SaveWindowShot(dialog, "embed-data-new");
    EXPECT_EQ(dialog.GetTitle(), "Embedding Data  Value");
    EXPECT_EQ(dialog.GetDlgItemSel(CMsgEmbedDataDlg::kIdCommandCombo), 1);
    EXPECT_EQ(dialog.GetDlgItemCount(CMsgEmbedDataDlg::kIdCommandCombo), 3);
    EXPECT_FALSE(dialog.GetDlgItem(CMsgEmbedDataDlg::kIdDelete)->IsEnabled());
    EXPECT_EQ(dialog.GetDlgItemText(plat::IDOK), "&Add");
    EXPECT_EQ(dialog.tagId, 0u);
    EXPECT_EQ(dialog.GetDlgItemSel(CMsgEmbedDataDlg::kIdJustifyCombo), 1);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CMsgEmbedDataDlg::kIdAutoCheck), 0);
    ASSERT_TRUE(dialog.commandBlock);
    const EmbedBytes& block = *dialog.commandBlock;
    ASSERT_EQ(block.size(), 12u);
    // Byte 1 is the block size minus one in every block here (12 gives 11), and byte 2 is the
    // kind: 1 discrete, 2 numeric, 3 string.
    EXPECT_EQ(EmbedBytes(block.begin(), block.begin() + 6), (EmbedBytes{27, 11, 2, 0, 0, 0}));
    EXPECT_GT(block[7], 0);
    EXPECT_EQ(dialog.totalDigits, block[7]);
    EXPECT_EQ(dialog.GetDlgItemText(CMsgEmbedDataDlg::kIdStringGroup),
              "Specify the string for sending to printer / slave");
    // The printer string edit is never offered while a command is shown.
    EXPECT_FALSE(dialog.GetDlgItem(CMsgEmbedDataDlg::kIdStringCover)->IsEnabled());
}

// Kind 12 is not one of the owners that get the three kinds, so the combo stays empty.
TEST_F(MsgEmbedDataDlgTest, OtherOwnersGetNoKindChoice)
{
    CMsgEmbedDataDlg dialog(12, nullptr);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.GetDlgItemCount(CMsgEmbedDataDlg::kIdCommandCombo), 0);
}

// Traced: 27, size 17 minus one is 16, kind 1, three address bytes, "RUN" and "STOP" each ended by
// a zero, then the tag id 0x0102 as 0x01 then 0x02.
TEST_F(MsgEmbedDataDlgTest, DiscreteCommandIsBuiltByteByByte)
{
    CMsgEmbedDataDlg dialog(39, nullptr);
    AddTag(dialog, 0x0102, "PUMP", DISCRETE, true);
    dialog.OnInitDialog();
    ChooseKind(dialog, 0);
    EXPECT_EQ(dialog.GetDlgItemText(CMsgEmbedDataDlg::kIdOnText), "");
    EXPECT_TRUE(dialog.GetDlgItem(CMsgEmbedDataDlg::kIdOnText)->IsEnabled());
    EXPECT_FALSE(dialog.GetDlgItem(CMsgEmbedDataDlg::kIdFormatCombo)->IsEnabled());
    PickTag(dialog, "PUMP");
    dialog.SetDlgItemText(CMsgEmbedDataDlg::kIdOnText, "RUN");
    dialog.SetDlgItemText(CMsgEmbedDataDlg::kIdOffText, "STOP");
    plat::ui::testing::SaveWindowShot(dialog, "embed-data-discrete");
    dialog.OnOK();
    ASSERT_EQ(dialog.GetResult(), plat::IDOK);
    ASSERT_TRUE(dialog.commandBlock);
    EXPECT_EQ(*dialog.commandBlock,
              (EmbedBytes{27, 16, 1, 0x11, 0x22, 0x33, 'R', 'U', 'N', 0, 'S', 'T', 'O', 'P', 0, 0x01, 0x02}));
}

// The first OK has no tag picked, so it is refused with a T01_1 error and no result. Then 6 header
// bytes + 40 + 1 + 40 + 1 + 2 id bytes gives 90, byte 1 is 89, and the two text terminators sit at
// 6 + 40 = 46 and 47 + 40 = 87.
TEST_F(MsgEmbedDataDlgTest, DiscreteTextsOfFortyCharactersGiveNinetyBytes)
{
    CMsgEmbedDataDlg dialog(39, nullptr);
    AddTag(dialog, 3, "PUMP", DISCRETE, false);
    dialog.OnInitDialog();
    ChooseKind(dialog, 0);
    m_dialogs->Clear();
    dialog.OnOK();
    EXPECT_FALSE(dialog.GetResult().has_value()) << "a command without a tag";
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_EQ(m_dialogs->Messages().back().text, "Error T01_1:  Define a valid tag for  Embed Tag");
    PickTag(dialog, "PUMP");
    dialog.SetDlgItemText(CMsgEmbedDataDlg::kIdOnText, std::string(40, 'A'));
    dialog.SetDlgItemText(CMsgEmbedDataDlg::kIdOffText, std::string(40, 'B'));
    dialog.OnOK();
    ASSERT_TRUE(dialog.commandBlock);
    ASSERT_EQ(dialog.commandBlock->size(), 90u);
    EXPECT_EQ((*dialog.commandBlock)[1], 89);
    EXPECT_EQ((*dialog.commandBlock)[46], 0);
    EXPECT_EQ((*dialog.commandBlock)[87], 0);
}

// Bytes 6 to 9 are format code, total digits, fractional digits and justification index; bytes 10
// and 11 hold id 0x0203 as 0x03, 0x02. With 4 digits, 1 of them fractional, the preview pads to
// "<000.1>".
TEST_F(MsgEmbedDataDlgTest, NumericCommandKeepsDigitsJustificationAndTagLowByteFirst)
{
    CMsgEmbedDataDlg dialog(39, nullptr);
    AddTag(dialog, 0x0203, "LEVEL", UNSIGNED_INT_16, true);
    dialog.OnInitDialog();
    PickTag(dialog, "LEVEL");
    EXPECT_EQ(dialog.tagId, 0x0203u);
    dialog.SetDlgItemSel(CMsgEmbedDataDlg::kIdJustifyCombo, 0);
    dialog.OnJustificationChanged();
    dialog.SetDlgItemText(CMsgEmbedDataDlg::kIdTotalEdit, "4");
    dialog.SetDlgItemText(CMsgEmbedDataDlg::kIdFractionEdit, "1");
    EXPECT_EQ(dialog.GetDlgItemText(CMsgEmbedDataDlg::kIdPreview), "<000.1>");
    plat::ui::testing::SaveWindowShot(dialog, "embed-data-numeric");
    dialog.OnOK();
    ASSERT_TRUE(dialog.commandBlock);
    // Unsigned decimal on a 16-bit unsigned tag has format code 3.
    EXPECT_EQ(*dialog.commandBlock, (EmbedBytes{27, 11, 2, 0x11, 0x22, 0x33, 3, 4, 1, 0, 0x03, 0x02}));
}

// Auto Check disables the total edit and stores zero in both digit bytes, which the display text
// shows as "<AutoSize>".
TEST_F(MsgEmbedDataDlgTest, AutoCheckStoresZeroDigitsShownAsAutoSize)
{
    CMsgEmbedDataDlg dialog(39, nullptr);
    AddTag(dialog, 7, "LEVEL", UNSIGNED_INT_16, false);
    dialog.OnInitDialog();
    PickTag(dialog, "LEVEL");
    dialog.CheckDlgButton(CMsgEmbedDataDlg::kIdAutoCheck, 1);
    dialog.OnAutoCheck();
    EXPECT_FALSE(dialog.GetDlgItem(CMsgEmbedDataDlg::kIdTotalEdit)->IsEnabled());
    dialog.OnOK();
    ASSERT_TRUE(dialog.commandBlock);
    const EmbedBytes& block = *dialog.commandBlock;
    EXPECT_EQ(block[7], 0);
    EXPECT_EQ(block[8], 0);
    // A tag without an address gives zero address bytes.
    EXPECT_EQ(EmbedBytes(block.begin() + 3, block.begin() + 6), (EmbedBytes{0, 0, 0}));
    EXPECT_EQ(EmbeddedCommandToDisplayText(block), "<AutoSize>");
    // Opened again, the command shows Auto Check with the type's digits.
    CMsgEmbedDataDlg again(39, nullptr);
    AddTag(again, 7, "LEVEL", UNSIGNED_INT_16, false);
    again.commandBlock = std::make_unique<EmbedBytes>(block);
    again.OnInitDialog();
    EXPECT_EQ(again.IsDlgButtonChecked(CMsgEmbedDataDlg::kIdAutoCheck), 1);
    EXPECT_EQ(again.GetDlgItemText(plat::IDOK), "Apply");
    EXPECT_TRUE(again.GetDlgItem(CMsgEmbedDataDlg::kIdDelete)->IsEnabled());
    EXPECT_EQ(again.tagId, 7u);
    EXPECT_GT(again.totalDigits, 0);
}

// Picking a tag raises its use count. Switching to the string kind (index 2) gives that count back
// by one and clears tagId. The 8-byte string block is header, zero address, then id 0x0105 as
// 0x05, 0x01; the character count of 10 is not stored.
TEST_F(MsgEmbedDataDlgTest, StringCommandAndSwitchingKindReleasesTheTag)
{
    CMsgEmbedDataDlg dialog(44, nullptr);
    CTagList* level = AddTag(dialog, 9, "LEVEL", UNSIGNED_INT_16, false);
    AddTag(dialog, 0x0105, "NAME", ASCII_STRING, false)->m_nCharCount = 10;
    dialog.OnInitDialog();
    PickTag(dialog, "LEVEL");
    const uint32_t counted = level->m_nUseCount;
    ASSERT_GT(counted, 0u);
    ChooseKind(dialog, 2);
    EXPECT_EQ(level->m_nUseCount, counted - 1);
    EXPECT_EQ(dialog.tagId, 0u);
    PickTag(dialog, "NAME");
    dialog.OnOK();
    ASSERT_TRUE(dialog.commandBlock);
    EXPECT_EQ(*dialog.commandBlock, (EmbedBytes{27, 7, 3, 0, 0, 0, 0x05, 0x01}));
}

// Setting the edit text runs the range check at once. The upper bound for total digits is the
// type's default count. A refused value brings back the old one in both the field and the edit.
TEST_F(MsgEmbedDataDlgTest, DigitsOutsideTheirRangeAreRefused)
{
    CMsgEmbedDataDlg dialog(39, nullptr);
    AddTag(dialog, 7, "LEVEL", UNSIGNED_INT_16, false);
    dialog.OnInitDialog();
    PickTag(dialog, "LEVEL");
    const int before = dialog.totalDigits;
    m_dialogs->Clear();
    dialog.SetDlgItemText(CMsgEmbedDataDlg::kIdTotalEdit, "40");
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Total Digits must be between 1 and " + std::to_string(before) + ".");
    EXPECT_EQ(dialog.totalDigits, before);
    EXPECT_EQ(dialog.GetDlgItemText(CMsgEmbedDataDlg::kIdTotalEdit), std::to_string(before));
    dialog.SetDlgItemText(CMsgEmbedDataDlg::kIdTotalEdit, "3");
    // Fractional digits are bounded by the total (3), so 5 is refused. Four upward spins stop at
    // 3.
    dialog.SetDlgItemText(CMsgEmbedDataDlg::kIdFractionEdit, "5");
    EXPECT_EQ(m_dialogs->Messages().back().text, "Fractional Digits must be between 0 and 3.");
    dialog.OnSpin(CMsgEmbedDataDlg::kIdFractionSpin, 1);
    dialog.OnSpin(CMsgEmbedDataDlg::kIdFractionSpin, 1);
    dialog.OnSpin(CMsgEmbedDataDlg::kIdFractionSpin, 1);
    dialog.OnSpin(CMsgEmbedDataDlg::kIdFractionSpin, 1);
    EXPECT_EQ(dialog.fractionalDigits, 3);
}

TEST_F(MsgEmbedDataDlgTest, DeleteEndsWithNoCommandAndReleasesTheTag)
{
    CMsgEmbedDataDlg dialog(39, nullptr);
    CTagList* level = AddTag(dialog, 7, "LEVEL", UNSIGNED_INT_16, false);
    // The stored block names tag 7; its use count is set by hand because no pick raised it. Delete
    // still ends with IDOK but leaves no block and gives the count back.
    dialog.commandBlock = std::make_unique<EmbedBytes>(EmbedBytes{27, 11, 2, 0, 0, 0, 3, 4, 0, 1, 7, 0});
    level->m_nUseCount = 1;
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.tagId, 7u);
    dialog.OnDelete();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    EXPECT_FALSE(dialog.commandBlock);
    EXPECT_EQ(level->m_nUseCount, 0u);
}

// Inserting a field in the editor opens the dialog modally on the editor's tag list with owner
// kind 44. WhenModal runs the lambda inside it. The bytes it builds become field record 0: 2
// digits, 0 fractional, justification 1, id 5.
TEST_F(MsgEmbedDataDlgTest, TheEditorsNewFieldRunsTheDialogOnACopyOfTheTags)
{
    CTagDialogUtilities tags;
    auto tag = std::make_unique<CTagList>();
    tag->m_nTagId = 5;
    tag->m_strName = "SPEED";
    tag->m_nDataType = UNSIGNED_INT_16;
    CTagList* speed = tags.LocalTags().Add(std::move(tag));
    wxDialog owner(nullptr, wxID_ANY, "owner");
    auto* edit = new CQmxProRichEditCtrl(&owner, wxID_ANY);
    edit->AttachOwner(&owner, &tags, 44);
    plat::ui::testing::WhenModal<CMsgEmbedDataDlg>([](CMsgEmbedDataDlg& dialog) {
        EXPECT_EQ(dialog.ownerKind, 44);
        PickTag(dialog, "SPEED");
        dialog.SetDlgItemText(CMsgEmbedDataDlg::kIdTotalEdit, "2");
        dialog.OnOK();
    });
    ASSERT_TRUE(edit->ApplyAttribute(CQmxProRichEditCtrl::kInsertField, 0));
    EXPECT_EQ(edit->Fields().m_records[0], (EmbedBytes{27, 11, 2, 0, 0, 0, 3, 2, 0, 1, 5, 0}));
    // The dialog's count of the tag's use came back into the editor's list.
    EXPECT_EQ(tags.GetTagById(5, true)->m_nUseCount, 1u);
    (void)speed;
}

// One case: the token the dialog opens with, the radio to check (0 leaves the initial one), the
// hex text typed, whether OK is accepted, and the token expected.
struct NonAsciiCase {
    std::string start;
    int radio;
    std::string typed;
    bool accepted;
    std::string token;
};

class NonAsciiCharDlgTest : public MsgEmbedDataDlgTest, public ::testing::WithParamInterface<NonAsciiCase> {};

TEST_P(NonAsciiCharDlgTest, GivesTheTokenOrRefuses)
{
    const NonAsciiCase& c = GetParam();
    CNonAsciiCharDlg dialog;
    dialog.tokenText = c.start;
    dialog.OnInitDialog();
    if (c.radio != 0) {
        dialog.CheckRadioButton(CNonAsciiCharDlg::kIdEsc, CNonAsciiCharDlg::kIdLf, c.radio);
        dialog.OnRadio(c.radio);
    }
    dialog.SetDlgItemText(CNonAsciiCharDlg::kIdHexEdit, c.typed);
    // Messages are cleared only after the text is typed, so the check below counts just what OK
    // itself raises.
    m_dialogs->Clear();
    dialog.OnOK();
    if (c.accepted) {
        EXPECT_EQ(dialog.GetResult(), plat::IDOK);
        EXPECT_EQ(dialog.tokenText, c.token);
        EXPECT_TRUE(m_dialogs->Messages().empty());
    } else {
        EXPECT_FALSE(dialog.GetResult().has_value());
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(m_dialogs->Messages()[0].text, "Not a valid Non-Printable ASCII character.");
    }
}

// "41" is refused as printable. A radio choice with empty hex gives its named token. A "<0x7F>" or
// "<LF>" start keeps its token when the typed text agrees or is empty.
INSTANTIATE_TEST_SUITE_P(Tokens, NonAsciiCharDlgTest,
                         ::testing::Values(NonAsciiCase{"", 0, "1B", true, "<ESC>"},
                                           NonAsciiCase{"", 0, "41", false, ""},
                                           NonAsciiCase{"", CNonAsciiCharDlg::kIdCr, "", true, "<CR>"},
                                           NonAsciiCase{"<0x7F>", 0, "7F", true, "<0x7F>"},
                                           NonAsciiCase{"<LF>", 0, "", true, "<LF>"}));

// Opening on "<0x7F>" fills the hex edit with "7F", leaves the first radio checked and labels OK
// "Apply". Delete accepts with character 0 and an empty token. A fresh dialog has nothing to
// delete, so Delete is off.
TEST_F(MsgEmbedDataDlgTest, NonPrintableDialogOpensOnAToken)
{
    CNonAsciiCharDlg dialog;
    dialog.tokenText = "<0x7F>";
    dialog.OnInitDialog();
    plat::ui::testing::SaveWindowShot(dialog, "non-printable");
    EXPECT_EQ(dialog.GetDlgItemText(CNonAsciiCharDlg::kIdHexEdit), "7F");
    EXPECT_EQ(dialog.GetCheckedRadioButton(CNonAsciiCharDlg::kIdEsc, CNonAsciiCharDlg::kIdLf), CNonAsciiCharDlg::kIdEsc);
    EXPECT_EQ(dialog.GetDlgItemText(plat::IDOK), "Apply");
    dialog.OnDelete();
    EXPECT_EQ(dialog.GetResult(), plat::IDOK);
    EXPECT_EQ(dialog.character, 0);
    EXPECT_TRUE(dialog.tokenText.empty());
    CNonAsciiCharDlg fresh;
    fresh.OnInitDialog();
    EXPECT_FALSE(fresh.GetDlgItem(CNonAsciiCharDlg::kIdDelete)->IsEnabled());
}

}  // namespace
