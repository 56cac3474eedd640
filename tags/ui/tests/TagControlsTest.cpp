// The tag combos and their binder: what a combo offers, how picking and
// typing change the page's variable and the use counts, and the checks.

#include <memory>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/textentry.h>

#include "../../tests/TagTestFixture.h"
#include "tags/DataTypes.h"
#include "tags/TagComboResolve.h"
#include "tags/ui/TagControls.h"
#include "tags/ui/TagUiStrings.h"

namespace {

// The control ids of the two combos; tests pass kComboId to OnCommand as the id of the notifying
// control.
constexpr int kComboId = 1310;
constexpr int kSecondComboId = 1329;
// Operand kind 30 takes every data type; 60 takes the
// password types.
constexpr int kAnyKind = 30;

// A tag access object whose automatic rules propose R-addresses.
class ProposingTagAccess : public CTagDialogUtilities {
public:
    // Writes the proposal as the address and reports success only when the proposal is not empty,
    // so an empty m_proposal behaves like rules that find no address.
    bool ResolveNewTagAddress(CTagList& tag, bool) override
    {
        tag.m_strAddress = m_proposal;
        return !m_proposal.empty();
    }
    std::string m_proposal;
};

class TagControlTest : public TagTest {
protected:
    // Four local tags with ids 1 to 4 and different types let later checks name tags by id, and
    // LABEL gets 4 characters. The binder is set up for two combos: m_first is bound to the first
    // and m_other to the second, and both take every type.
    void SetUp() override
    {
        TagTest::SetUp();
        RegisterTagUiStrings();
        m_frame = new wxFrame(nullptr, wxID_ANY, "tags");
        m_combo = new CTagComboBox(m_frame, kComboId);
        m_second = new CTagComboBox(m_frame, kSecondComboId);
        AddTag(m_access.LocalTags(), 1, "PUMP", DISCRETE);
        AddTag(m_access.LocalTags(), 2, "LEVEL", UNSIGNED_INT_16);
        AddTag(m_access.LocalTags(), 3, "FLOW", FLOATING_PT_32);
        CTagList* text = AddTag(m_access.LocalTags(), 4, "LABEL", ASCII_STRING);
        text->m_nCharCount = 4;
        ASSERT_TRUE(m_control.Init(m_frame, 2, &m_access));
        m_control.BindCombo(0, &m_first, kAnyKind, m_combo, "BarCode Reader Tag");
        m_control.BindCombo(1, &m_other, kAnyKind, m_second, "Other Tag");
    }
    void TearDown() override
    {
        // A test's entry-dialog lambda captures that test's locals, so the dialog is cleared
        // before the frame and fixture go away.
        SetTagEntryDialog({});
        m_frame->Destroy();
        TagTest::TearDown();
    }
    std::vector<std::string> Names(CTagComboBox* combo) const
    {
        std::vector<std::string> names;
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            names.push_back(combo->GetString(i).ToStdString());
        return names;
    }
    // Imitates typing: the selection is removed so the text is free text, then the edit-change
    // notification is sent.
    void Type(CTagComboBox* combo, const std::string& text)
    {
        combo->SetSelection(wxNOT_FOUND);
        combo->ChangeValue(text);
        m_control.OnCommand(combo->GetId(), TAG_CBN_EDITCHANGE);
    }

    wxFrame* m_frame = nullptr;
    CTagComboBox* m_combo = nullptr;
    CTagComboBox* m_second = nullptr;
    ProposingTagAccess m_access;
    CTagControl m_control;
    uint32_t m_first = 0;
    uint32_t m_other = 0;
};

// m_first = 2 is LEVEL, at index 1. Allowing U16 and BCD16 leaves LEVEL plus the bound FLOW (id
// 3), even though FLOW's type is not allowed. The appended marker shows that the same set in
// another order does not refill, so the count stays 3; 255 refills all four.
TEST_F(TagControlTest, ComboOffersTheKindsTypesFilteredByTheCombosOwnTypes)
{
    m_first = 2;
    m_control.FillAllTagCombos();
    EXPECT_EQ(Names(m_combo), (std::vector<std::string>{"PUMP", "LEVEL", "FLOW", "LABEL"}));
    EXPECT_EQ(m_combo->GetSelection(), 1) << "the bound tag is selected";

    // Only U16 tags; the bound tag stays whatever its type.
    m_combo->SetAllowedDataType(UNSIGNED_INT_16);
    m_first = 3;
    m_combo->SetAllowedDataTypes({UNSIGNED_INT_16, BCD_INT_16});
    EXPECT_EQ(Names(m_combo), (std::vector<std::string>{"LEVEL", "FLOW"}));
    EXPECT_TRUE(m_combo->IsCurrentTag(m_access.GetTagById(3, true)));
    EXPECT_FALSE(m_combo->IsTagAllowed(m_access.GetTagById(3, true)));

    // The same types in another order change nothing; 255 allows all again.
    m_combo->Append("marker");
    m_combo->SetAllowedDataTypes({BCD_INT_16, UNSIGNED_INT_16});
    EXPECT_EQ(m_combo->GetCount(), 3u);
    m_combo->SetAllowedDataType(255);
    EXPECT_EQ(m_combo->GetCount(), 4u);

    // A string tag shorter than the combo's minimum is not offered.
    m_control.m_pMinStringLengths[0] = 8;
    EXPECT_FALSE(m_combo->IsTagAllowed(m_access.GetTagById(4, true)));
    m_control.m_pMinStringLengths[0] = 4;
    EXPECT_TRUE(m_combo->IsTagAllowed(m_access.GetTagById(4, true)));
}

// Picking index 1 answers 2 and moves the use count from PUMP (1 to 0) to LEVEL (0 to 1).
TEST_F(TagControlTest, PickingATagMovesTheUseFromTheOldTagToTheNewOne)
{
    m_first = 1;
    m_access.GetTagById(1, true)->m_nUseCount = 1;
    m_control.FillAllTagCombos();
    m_combo->SetSelection(1);
    EXPECT_EQ(m_control.OnCommand(kComboId, TAG_CBN_SELCHANGE), 2);
    EXPECT_EQ(m_first, 2u);
    EXPECT_EQ(m_access.GetTagById(1, true)->m_nUseCount, 0u);
    EXPECT_EQ(m_access.GetTagById(2, true)->m_nUseCount, 1u);
    // A combo of interest that is not the one notified turns 2 into 0.
    m_combo->SetSelection(2);
    // This pick of FLOW at index 2 still binds id 3, which is why m_first is 3 after the silenced
    // pick of index 0.
    EXPECT_EQ(m_control.OnCommand(kComboId, TAG_CBN_SELCHANGE, nullptr, m_second), 0);
    // Silenced, the control does nothing.
    m_control.SetNotificationsEnabled(0);
    m_combo->SetSelection(0);
    EXPECT_EQ(m_control.OnCommand(kComboId, TAG_CBN_SELCHANGE), 1);
    EXPECT_EQ(m_first, 3u);
}

// A page's members go before its child windows: the combos' last events
// after the binder has gone reach nothing.
TEST_F(TagControlTest, EventsOfACombosOutlivingItsBinderReachNothing)
{
    // The binder lives only inside the inner block. After it is destroyed, new text, a kill-focus
    // event and a Delete key on its combo must not reach its callback.
    int notified = 0;
    {
        auto binder = std::make_unique<CTagControl>();
        ASSERT_TRUE(binder->Init(m_frame, 1, &m_access));
        binder->BindCombo(0, &m_other, kAnyKind, m_second, "Other Tag");
        binder->FillAllTagCombos();
        binder->m_fnNotified = [&notified](int, int, int) { ++notified; };
        m_second->SetValue("LEV");
        ASSERT_GT(notified, 0) << "the binder hears its combo while it lives";
    }
    notified = 0;
    m_second->SetValue("FLOW");
    wxFocusEvent leaving(wxEVT_KILL_FOCUS, m_second->GetId());
    leaving.SetEventObject(m_second);
    m_second->GetEventHandler()->ProcessEvent(leaving);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_DELETE;
    key.SetEventObject(m_second);
    m_second->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(notified, 0);
}

// The proposal R1 must already be in the tag given to the entry dialog. The new tag gets id 5, the
// upper-cased name and use count 1. OnKillActive answers 0 while a typed name is being resolved,
// and 1 once nothing typed is left.
TEST_F(TagControlTest, TypingANewNameCreatesTheTagWithTheProposedAddress)
{
    m_control.FillAllTagCombos();
    m_access.m_proposal = "R1";
    CTagEntryRequest seen;
    SetTagEntryDialog([&](const CTagEntryRequest& request, CTagList& tag) {
        seen = request;
        EXPECT_EQ(tag.m_strAddress, "R1");
        tag.m_nIoType = TAG_IO_PLC1;
        return true;
    });
    Type(m_combo, "tank level");
    // Leaving the page resolves the typed name; with two combos the page
    // stays open to show the new tag.
    EXPECT_EQ(m_control.OnKillActive(), 0);
    EXPECT_EQ(seen.name, "TANK LEVEL");
    EXPECT_EQ(seen.existing, nullptr);
    const CTagList* created = m_access.GetTagById(5, true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->m_strName, "TANK LEVEL");
    EXPECT_EQ(created->m_strAddress, "R1");
    EXPECT_EQ(created->m_nUseCount, 1u);
    EXPECT_EQ(m_first, 5u);
    // Both combos offer it; the typed one shows it.
    EXPECT_NE(m_second->FindString("TANK LEVEL"), wxNOT_FOUND);
    EXPECT_EQ(m_combo->GetValue(), "TANK LEVEL");
    EXPECT_EQ(m_control.OnKillActive(), 1) << "nothing typed any more";
}

// A dialog that returns false leaves the four tags and m_first at 0, and OnKillActive answers 0.
TEST_F(TagControlTest, ACancelledEntryDialogCreatesNothingAndKeepsThePage)
{
    m_control.FillAllTagCombos();
    SetTagEntryDialog([](const CTagEntryRequest&, CTagList&) { return false; });
    Type(m_combo, "NEW ONE");
    EXPECT_EQ(m_control.OnKillActive(), 0);
    EXPECT_EQ(m_access.LocalTags().size(), 4u);
    EXPECT_EQ(m_first, 0u);
}

// Typed names match case-insensitively, so "level" binds LEVEL, id 2, and adds one use. With
// operand kind 60, FLOW is refused and a message with string id 2370 is shown.
TEST_F(TagControlTest, TypedExistingNameBindsItAndRefusesAWrongType)
{
    m_control.FillAllTagCombos();
    Type(m_combo, "level");
    EXPECT_EQ(m_control.OnKillActive(), 2);
    EXPECT_EQ(m_first, 2u);
    EXPECT_EQ(m_access.GetTagById(2, true)->m_nUseCount, 1u);
    // Emptying the text clears the binding and releases the use.
    Type(m_combo, "");
    EXPECT_EQ(m_control.OnKillActive(), 2);
    EXPECT_EQ(m_first, 0u);
    EXPECT_EQ(m_access.GetTagById(2, true)->m_nUseCount, 0u);
    // Kind 60 takes no floating-point tags.
    m_control.m_pnOperandKinds[0] = 60;
    Type(m_combo, "FLOW");
    EXPECT_EQ(m_control.OnKillActive(), 0);
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_EQ(m_dialogs->Messages().back().stringId, 2370u);
}

// The tag named by the typed text is passed as request.existing, and the dialog's values are
// written into that tag. A cancelled dialog makes OnComboRightDown return false and leaves m_other
// at 0.
TEST_F(TagControlTest, RightClickOpensTheEntryDialogForTheNamedTag)
{
    m_control.FillAllTagCombos();
    const CTagList* seen = nullptr;
    SetTagEntryDialog([&](const CTagEntryRequest& request, CTagList& tag) {
        seen = request.existing;
        tag.m_nDataType = SIGNED_INT_16;
        tag.m_strAddress = "R7";
        return true;
    });
    Type(m_combo, "level");
    EXPECT_TRUE(m_control.OnComboRightDown(0));
    EXPECT_EQ(seen, m_access.GetTagById(2, true));
    EXPECT_EQ(m_access.GetTagById(2, true)->m_nDataType, SIGNED_INT_16) << "the dialog's values are the tag's";
    EXPECT_EQ(m_access.GetTagById(2, true)->m_strAddress, "R7");
    EXPECT_EQ(m_first, 2u);
    // Cancelled, nothing is bound.
    SetTagEntryDialog([](const CTagEntryRequest&, CTagList&) { return false; });
    Type(m_second, "FLOW");
    EXPECT_FALSE(m_control.OnComboRightDown(1));
    EXPECT_EQ(m_other, 0u);
}

// "LE" completes to LEVEL, with the added part selected from position 2. After Backspace, "LA"
// stays as typed until another key ('B') arrives, then completes to LABEL. SetValue goes through
// the combo's own text event and completes "FL" to FLOW, with edit index 0.
TEST_F(TagControlTest, TypingCompletesTheFirstMatchingName)
{
    m_control.FillAllTagCombos();
    m_combo->ChangeValue("LE");
    m_combo->SetInsertionPointEnd();
    m_control.OnCommand(kComboId, TAG_CBN_EDITUPDATE);
    EXPECT_EQ(m_combo->GetValue(), "LEVEL");
    long from = 0;
    long to = 0;
    m_combo->GetSelection(&from, &to);
    EXPECT_EQ(from, 2);
    // Backspace switches completion off until another key.
    m_control.OnComboKeyDown(0, WXK_BACK);
    m_combo->ChangeValue("LA");
    m_control.OnCommand(kComboId, TAG_CBN_EDITUPDATE);
    EXPECT_EQ(m_combo->GetValue(), "LA");
    m_control.OnComboKeyDown(0, 'B');
    m_control.OnCommand(kComboId, TAG_CBN_EDITUPDATE);
    EXPECT_EQ(m_combo->GetValue(), "LABEL");
    // Through the combo's own text event, as typing sends it.
    m_combo->SetValue("FL");
    EXPECT_EQ(m_combo->GetValue(), "FLOW");
    EXPECT_EQ(m_control.m_nEditIndex, 0) << "the combo is being edited";
}

// The failure message puts the caption given in BindCombo into IDS_DEFINE_VALID_TAG. Index 7 is
// past the combos and answers true. A binder initialised with zero combos fails Init and answers
// 1, 1, true and true.
TEST_F(TagControlTest, ChecksNameTheCaptionOfTheFailingCombo)
{
    m_control.FillAllTagCombos();
    EXPECT_FALSE(m_control.ValidateTag(0, true));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(MessageText(0), "Error T01_1:  Define a valid tag for  BarCode Reader Tag");
    m_first = 2;
    m_control.FillAllTagCombos();
    EXPECT_TRUE(m_control.ValidateTag(0, true));
    EXPECT_TRUE(m_control.ValidateAnyTag("none"));
    EXPECT_FALSE(m_control.ValidateAllTags()) << "the second combo holds no tag";
    EXPECT_EQ(m_control.GetFirstTagValueClass(), 2);
    // An index outside the combos answers success.
    EXPECT_TRUE(m_control.ValidateTag(7, true));

    CTagControl empty;
    EXPECT_FALSE(empty.Init(m_frame, 0, &m_access));
    EXPECT_EQ(empty.OnCommand(kComboId, TAG_CBN_SELCHANGE), 1);
    EXPECT_EQ(empty.OnKillActive(), 1);
    EXPECT_TRUE(empty.ValidateAllTags());
    EXPECT_TRUE(empty.ValidateAnyTag("x"));
}

// Only the second length-prefixed field is replaced: 05HELLO becomes 06PUMP 1 for the six
// characters, and 03ABC stays.
TEST(TagControlText, ReplaceSecondLengthFieldKeepsTheFirstField)
{
    std::string text = "03ABC05HELLO";
    ReplaceSecondLengthField(text, "PUMP 1");
    EXPECT_EQ(text, "03ABC06PUMP 1");
}

}  // namespace
