// The send-to-marquee page, the ladder message database list and its
// message entry dialog.

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "PagesTestFixture.h"
#include "databases/DatabaseStrings.h"
#include "databases/MsgObjDBList.h"
#include "ladder/elements/SendMarquee.h"
#include "ladder/pages/IpAddressCtrl.h"
#include "ladder/pages/MarqueeEditCtrl.h"
#include "ladder/pages/MarqueeMsgEntryDlg.h"
#include "ladder/pages/MarqueeMsgListDlg.h"
#include "ladder/pages/MarqueePreviewDlg.h"
#include "ladder/pages/SendMarqueePage.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/DataTypes.h"

namespace {

using Page = CLadSendMarqueeGeneralPage;
using Entry = CLadSendMarqueeMsgDetailsEntryDlg1;

// The marquee page and the message list use a process-wide message database and default entry.
// SetUp moves them aside so each test starts with an empty database, and TearDown puts them back.
// MSGNO is U16, MSGNO32 is U32 and STATUS is U16, with ids 10 to 12.
class SendMarqueePageTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        RegisterDatabaseStrings();
        AddRegisterTag(10, "MSGNO", UNSIGNED_INT_16, 10);
        AddRegisterTag(11, "MSGNO32", UNSIGNED_INT_32, 11);
        AddRegisterTag(12, "STATUS", UNSIGNED_INT_16, 12);
        // A container that has been moved from is valid but in an unspecified state, so it is
        // cleared explicitly.
        m_savedDatabase = std::move(PlcMessageDatabase());
        PlcMessageDatabase().clear();
        m_savedDefault = DefaultMsgObjEntry();
    }
    void TearDown() override
    {
        PlcMessageDatabase() = std::move(m_savedDatabase);
        DefaultMsgObjEntry() = m_savedDefault;
        // Copy in the list fills the marquee clipboard, which is also process-wide, so it is
        // emptied for the next test.
        MarqueeClipboard().messages.clear();
        PagesTest::TearDown();
    }
    // The source tag and the status tag are the two fields OK requires; with both set and nothing
    // else changed, the page accepts.
    static void FillValid(Page& page)
    {
        PickTag(page, Page::kIdSourceTag, "MSGNO");
        PickTag(page, Page::kIdStatusTag, "STATUS");
    }
    static void Mask(Page& page, const char* text)
    {
        // The box is checked and its handler called as a click would, since the mask edit is
        // disabled until the box is on.
        page.CheckDlgButton(Page::kIdUseMask, 1);
        page.OnUseMaskClicked();
        SetText(page, Page::kIdMask, text);
    }

    CMsgObjDBListArray m_savedDatabase;
    CMsgObjDBList m_savedDefault{true};
};

TEST_F(SendMarqueePageTest, ANewInstructionOpensWithTheTagSourceAndTheSerialPort)
{
    CLadDrawSendMarqueeElements element;
    Open(element, [&](CCircleSheet& sheet) {
        Page* page = sheet.FindPage<Page>();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->IsDlgButtonChecked(Page::kIdSourceTagRadio));
        EXPECT_FALSE(page->GetDlgItem(Page::kIdConstant)->IsEnabled());
        EXPECT_FALSE(page->IsDlgButtonChecked(Page::kIdUseMask));
        EXPECT_FALSE(page->GetDlgItem(Page::kIdMask)->IsEnabled());
        EXPECT_EQ(page->GetDlgItemText(Page::kIdOffset), "0");
        EXPECT_TRUE(page->IsDlgButtonChecked(Page::kIdSendDefault));
        EXPECT_EQ(page->GetDlgItemSel(Page::kIdPort), 0);
        EXPECT_FALSE(page->GetDlgItem(Page::kIdIp)->IsShown());
        EXPECT_TRUE(page->GetDlgItem(Page::kIdSerialNote)->IsShown());
        // The sheet's second page carries this title.
        EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(1), "How message number is computed?");
        Shot(sheet, "send-marquee");
        sheet.PressCancel();
    });
}

TEST_F(SendMarqueePageTest, RefusesOkAsTheFieldsRequire)
{
    CLadDrawSendMarqueeElements element;
    // Refusal returns the text the page showed on OK, or "accepted". The offset limit comes out as
    // 65535 here, and a constant is only checked once OnSourceClicked(false) has switched the
    // source to a constant.
    const std::vector<std::pair<std::function<void(Page&)>, std::string>> cases{
        {[](Page&) {}, "Message Number Source Tag not assigned!"},
        {[](Page& p) { PickTag(p, Page::kIdSourceTag, "MSGNO"); }, "Message Status Tag not assigned!"},
        {[](Page& p) { FillValid(p); Mask(p, "10000"); }, "Mask value is not valid.  Enter a valid hexadecimal value."},
        {[](Page& p) { FillValid(p); SetText(p, Page::kIdOffset, "65536"); }, "Invalid offset value!"},
        {[](Page& p) { FillValid(p); SetText(p, Page::kIdOffset, "65535"); }, "accepted"},
        {[](Page& p) { FillValid(p); p.OnSourceClicked(false); SetText(p, Page::kIdConstant, "65536"); },
         "Invalid Fixed Value!"},
    };
    for (const auto& [edit, expected] : cases) {
        CLadDrawSendMarqueeElements fresh;
        EXPECT_EQ(Refusal<Page>(fresh, edit), expected);
    }
}

TEST_F(SendMarqueePageTest, StoresTheMaskInTheSourceWidthAndClearsItWhenUnchecked)
{
    CLadDrawSendMarqueeElements element;
    // The hex mask is stored little-endian in a 4-byte image: FFF0 becomes F0 FF 00 00.
    EXPECT_EQ(Refusal<Page>(element, [](Page& p) { FillValid(p); Mask(p, "FFF0"); }), "accepted");
    EXPECT_EQ(element.m_mask, (ValueImage{0xF0, 0xFF, 0, 0}));
    EXPECT_EQ(element.m_source.tagId, 10u);
    EXPECT_EQ(element.m_nStatusTagId, 12u);

    CLadDrawSendMarqueeElements wide;
    // A mask of 10000 is refused for the U16 source but accepted for the U32 MSGNO32, and it is
    // stored as 00 00 01 00.
    EXPECT_EQ(Refusal<Page>(wide, [](Page& p) {
                  PickTag(p, Page::kIdSourceTag, "MSGNO32");
                  PickTag(p, Page::kIdStatusTag, "STATUS");
                  Mask(p, "10000");
              }),
              "accepted");
    EXPECT_EQ(wide.m_mask, (ValueImage{0x00, 0x00, 0x01, 0}));

    // The element reopens with the mask box checked because a mask is stored. Unchecking the box
    // clears the stored mask to zeros, so the next open shows the box off.
    EXPECT_EQ(Refusal<Page>(element, [](Page& p) {
                  EXPECT_TRUE(p.IsDlgButtonChecked(Page::kIdUseMask));
                  p.CheckDlgButton(Page::kIdUseMask, 0);
                  p.OnUseMaskClicked();
              }),
              "accepted");
    EXPECT_EQ(element.m_mask, ValueImage{});
    Open(element, [](CCircleSheet& sheet) {
        EXPECT_FALSE(sheet.FindPage<Page>()->IsDlgButtonChecked(Page::kIdUseMask));
        sheet.PressCancel();
    });
}

TEST_F(SendMarqueePageTest, EthernetKeepsTheAddressAndSerialClearsIt)
{
    CLadDrawSendMarqueeElements element;
    EXPECT_EQ(Refusal<Page>(element, [](Page& p) {
                  FillValid(p);
                  // Port item 1 is Ethernet. Selecting it shows the address control in place of
                  // the serial note.
                  p.SetDlgItemSel(Page::kIdPort, 1);
                  p.OnPortSelected();
                  EXPECT_TRUE(p.GetDlgItem(Page::kIdIp)->IsShown());
                  EXPECT_FALSE(p.GetDlgItem(Page::kIdSerialNote)->IsShown());
                  p.FindCtrl<CLadIpAddressCtrl>(Page::kIdIp)->SetAddress({192, 168, 1, 20});
              }),
              "accepted");
    EXPECT_EQ(element.m_nCommunications, kCommEthernet);
    EXPECT_EQ(element.m_ipAddress, (CIpAddress{192, 168, 1, 20}));
    EXPECT_EQ(Refusal<Page>(element, [](Page& p) {
                  EXPECT_EQ(p.GetDlgItemSel(Page::kIdPort), 1);
                  // Going back to item 0, serial RS-422, stores the communications type and zeroes
                  // the address.
                  p.SetDlgItemSel(Page::kIdPort, 0);
                  p.OnPortSelected();
              }),
              "accepted");
    EXPECT_EQ(element.m_nCommunications, kCommSerialRs422);
    EXPECT_EQ(element.m_ipAddress, CIpAddress{});
}


// ---- the list and the entry dialog -----------------------------------------------------------

/// A numeric field of four digits on tag 12.
const std::string kMarqueeListField{'\x1b', 11, 2, 0, 0, 0, 3, 4, 0, 0, 12, 0};

// The list dialog is built directly, with no parent and its own tag utilities. It holds messages
// 0, 5 and 9, and message 9 contains a field on tag 12 whose use is registered before OnInitDialog
// fills the list.
class MarqueeMessageListTest : public SendMarqueePageTest {
protected:
    void SetUp() override
    {
        SendMarqueePageTest::SetUp();
        // Loading the project tags lets the dialog's lookups and use counts reach the fixture's
        // tags.
        m_tags.LoadProjectTags();
        m_list = new CLadSendMarqueeMsgDlg(nullptr);
        m_list->m_pTags = &m_tags;
        Add(0, "HELLO");
        Add(5, "FIVE");
        Add(9, "N=" + kMarqueeListField);
        // This is the use held by message 9's field, which the delete and paste tests watch drop
        // to 0.
        m_tags.AddTagReference(&m_fieldTag, 2, true);
        m_list->OnInitDialog();
    }
    void TearDown() override
    {
        // Destroy on a wx top-level window is deferred to idle time, so events are pumped to
        // finish it before the base teardown restores the globals.
        m_list->Destroy();
        plat::ui::testing::PumpUiEvents();
        SendMarqueePageTest::TearDown();
    }
    void Add(uint32_t number, const std::string& text)
    {
        // Messages are appended straight to the dialog's own array before OnInitDialog, so the
        // list shows them without going through the entry dialog.
        auto entry = std::make_unique<CMsgObjDBList>(false);
        entry->messageNumber = number;
        entry->texts[0] = text;
        m_list->m_messages.push_back(std::move(entry));
    }
    [[nodiscard]] std::vector<std::string> Column(int column) const
    {
        std::vector<std::string> cells;
        for (int row = 0; row < m_list->List()->GetItemCount(); ++row)
            cells.push_back(plat::ui::FromWx(m_list->List()->GetItemText(row, column)));
        return cells;
    }
    // Every row is deselected first, then the given rows are selected, and the dialog is told as
    // its list would tell it. This updates its buttons and, if open, loads the entry dialog.
    void Select(std::initializer_list<int> rows)
    {
        for (int row = 0; row < m_list->List()->GetItemCount(); ++row)
            m_list->List()->SetItemState(row, 0, wxLIST_STATE_SELECTED);
        for (int row : rows)
            m_list->List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        m_list->OnSelectionChanged();
    }
    /// The entry dialog opened by Add / Edit on the current selection.
    Entry& OpenEntry()
    {
        // With no row selected this opens the entry in add mode; with rows selected it edits them.
        m_list->OnAddEdit();
        EXPECT_NE(m_list->Entry(), nullptr);
        return *m_list->Entry();
    }
    static void Number(Entry& entry, const std::string& text) { SetText(entry, Entry::kIdNumber, text); }
    static void Choose(Entry& entry, int id, int item)
    {
        // The item is set and the setting handler called, as a change in the choice would do.
        entry.SetDlgItemSel(id, item);
        entry.OnSettingChanged(id);
    }
    /// Apply: the last message shown, or "stored".
    std::string Apply(Entry& entry)
    {
        // The old messages are cleared so that only what OnApply shows is returned.
        m_dialogs->Clear();
        entry.OnApply();
        return m_dialogs->Messages().empty() ? std::string("stored") : m_dialogs->Messages().back().text;
    }
    [[nodiscard]] int Uses(uint32_t tagId) const
    {
        const CTagList* tag = m_tags.GetTagById(tagId, true);
        // -1 stands for an unknown tag, so it cannot be confused with a use count of 0.
        return tag != nullptr ? static_cast<int>(tag->m_nUseCount) : -1;
    }
    [[nodiscard]] const CMsgObjDBList* Message(uint32_t number) const
    {
        for (const auto& entry : m_list->m_messages)
            if (entry->messageNumber == number)
                return entry.get();
        // Returns null once the message has been deleted.
        return nullptr;
    }

    CTagDialogUtilities m_tags;
    CLadSendMarqueeMsgDlg* m_list = nullptr;
    uint32_t m_fieldTag = 12;
};

TEST_F(MarqueeMessageListTest, ShowsTheMessagesWithTheDefaultFirst)
{
    // The message numbered 0 is shown as "Default" in the first row. The count of 3 includes it.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Default", "5", "9"}));
    EXPECT_EQ(Column(1)[1], "FIVE");
    // The field in message 9 is shown as a placeholder of four '#', one for each digit.
    EXPECT_EQ(Column(1)[2], "N=<####>");
    EXPECT_EQ(m_list->GetDlgItemText(CLadSendMarqueeMsgDlg::kIdCount), "3");
    EXPECT_FALSE(m_list->GetDlgItem(CLadSendMarqueeMsgDlg::kIdDelete)->IsEnabled());
    // Delete stays off when only the default row is selected, while Set Default needs exactly one
    // row. With two rows Delete and To Default are enabled and Set Default is not.
    Select({0});
    EXPECT_FALSE(m_list->GetDlgItem(CLadSendMarqueeMsgDlg::kIdDelete)->IsEnabled());
    EXPECT_TRUE(m_list->GetDlgItem(CLadSendMarqueeMsgDlg::kIdSetDefault)->IsEnabled());
    Select({1, 2});
    EXPECT_TRUE(m_list->GetDlgItem(CLadSendMarqueeMsgDlg::kIdDelete)->IsEnabled());
    EXPECT_FALSE(m_list->GetDlgItem(CLadSendMarqueeMsgDlg::kIdSetDefault)->IsEnabled());
    EXPECT_TRUE(m_list->GetDlgItem(CLadSendMarqueeMsgDlg::kIdToDefault)->IsEnabled());
}

TEST_F(MarqueeMessageListTest, ANewNumberGoesBetweenItsNeighboursAndTheFieldEmpties)
{
    Select({});
    Entry& entry = OpenEntry();
    EXPECT_EQ(entry.GetTitle(), "Add New Message #");
    // The text editor stays disabled until a usable number has been typed.
    EXPECT_FALSE(entry.Editor()->IsEnabled());
    Number(entry, "7");
    EXPECT_EQ(entry.GetTitle(), "Add New Message #7");
    EXPECT_TRUE(entry.Editor()->IsEnabled());
    entry.Editor()->LoadMessage("SEVEN");
    EXPECT_EQ(Apply(entry), "stored");
    // 7 is placed between 5 and 9. The column shows the plain text, while the stored text starts
    // with the 7 characters of code "^K0^dC1".
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Default", "5", "7", "9"}));
    EXPECT_EQ(Column(1)[2], "SEVEN");
    EXPECT_EQ(Message(7)->texts[0], "^K0^dC1SEVEN");
    // After Apply the number field is emptied, ready for the next message, and the list counts as
    // modified.
    EXPECT_EQ(entry.GetDlgItemText(Entry::kIdNumber), "");
    EXPECT_TRUE(m_list->m_bModified);
    EXPECT_EQ(m_list->GetDlgItemText(CLadSendMarqueeMsgDlg::kIdCount), "4");
}

TEST_F(MarqueeMessageListTest, AnUnusableNumberPutsTheDialogInTheNewMessageState)
{
    Select({1});
    Entry& entry = OpenEntry();
    EXPECT_EQ(entry.GetTitle(), "Edit Message Details #5");
    // Zero, non-digits and a negative number all leave the dialog in the new-message state with
    // the editor off, and Apply refuses each of them.
    for (const char* typed : {"0", "abc", "-3"}) {
        Number(entry, typed);
        EXPECT_EQ(entry.GetTitle(), "Add New Message #INVALIDATE") << typed;
        EXPECT_FALSE(entry.Editor()->IsEnabled());
        EXPECT_EQ(Apply(entry), "Message number is invalid.");
    }
    // Typing an existing number switches to editing that message: its row is selected and its text
    // is loaded.
    Number(entry, "9");
    EXPECT_EQ(entry.GetTitle(), "Edit Message Details #9");
    EXPECT_EQ(m_list->SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(entry.Editor()->PlainText(), "N=<####>");
}

TEST_F(MarqueeMessageListTest, TypingANumberKeepsTheDigitsTypedSoFar)
{
    Select({});
    m_list->Show();
    Entry& entry = OpenEntry();
    entry.Show();
    auto* edit = entry.FindCtrl<wxTextCtrl>(Entry::kIdNumber);
    edit->SetFocus();
    plat::ui::testing::PumpUiEvents();
    // Typing needs real keyboard focus, which some test displays do not give, so the test is
    // skipped there.
    if (wxWindow::FindFocus() != edit)
        GTEST_SKIP() << "no keyboard focus on this display";
    for (const char* digit : {"1", "2"}) {
        edit->WriteText(digit);
        plat::ui::testing::PumpUiEvents();
        // After each digit no text is selected, so the next digit is added and does not replace
        // the one before; "1" then "2" gives 12.
        EXPECT_TRUE(edit->GetStringSelection().empty()) << digit;
    }
    EXPECT_EQ(entry.GetTitle(), "Add New Message #12");
    EXPECT_EQ(entry.GetDlgItemSel(Entry::kIdColour), 0);
    entry.Hide();
    m_list->Hide();
}

TEST_F(MarqueeMessageListTest, ChecksUnitLineColumnAndLength)
{
    Select({1});
    Entry& entry = OpenEntry();
    Choose(entry, Entry::kIdAddress, 2);  // Specific Unit
    const std::vector<std::pair<std::string, std::string>> units{
        {"4096", "Unit Number is out of range."}, {"x", "Unit Number is out of range."}, {"4095", "stored"}};
    for (const auto& [unit, expected] : units) {
        SetText(entry, Entry::kIdUnit, unit);
        EXPECT_EQ(Apply(entry), expected) << unit;
    }
    EXPECT_EQ(Message(5)->unitNumber, 4095);
    EXPECT_EQ(Message(5)->addressMode, 2u);

    Choose(entry, Entry::kIdPosition, 2);  // Starting at
    // Only the "Starting at" position enables the clear-line box.
    EXPECT_TRUE(entry.GetDlgItem(Entry::kIdClearLine)->IsEnabled());
    const std::vector<std::tuple<std::string, std::string, std::string>> places{
        {"5", "0", "Invalid line number"}, {"-1", "0", "Invalid line number"},
        {"4", "41", "Invalid column number"}, {"4", "40", "stored"}};
    for (const auto& [line, column, expected] : places) {
        SetText(entry, Entry::kIdLine, line);
        SetText(entry, Entry::kIdColumn, column);
        EXPECT_EQ(Apply(entry), expected) << line << "," << column;
    }
    EXPECT_EQ(Message(5)->startLine, 4u);
    EXPECT_EQ(Message(5)->startColumn, 40u);

    // With another position neither is checked and the clear-line box is off.
    entry.CheckDlgButton(Entry::kIdClearLine, 1);
    entry.OnSettingChanged(Entry::kIdClearLine);
    Choose(entry, Entry::kIdPosition, 0);
    SetText(entry, Entry::kIdLine, "9");
    EXPECT_FALSE(entry.IsDlgButtonChecked(Entry::kIdClearLine));
    // BroadCast stores no group and no unit, whatever the fields show.
    Choose(entry, Entry::kIdAddress, 0);
    EXPECT_EQ(Apply(entry), "stored");
    // With broadcast addressing the stored unit, group and hours marker are 0, whatever the fields
    // still hold.
    EXPECT_EQ(Message(5)->unitNumber, 0);
    EXPECT_EQ(Message(5)->groupNumber, 0);
    EXPECT_EQ(Message(5)->hoursMarker, 0);

    // 201 bytes with the size and colour codes of its start.
    entry.Editor()->LoadMessage(std::string(194, 'A'));
    EXPECT_EQ(Apply(entry),
              "Length of current message(Active Language=1) = 201.\nLength of message should not exceed 200 characters "
              "including the embed commands.");
    EXPECT_EQ(Message(5)->texts[0], "^K0^dC1FIVE");
}

TEST_F(MarqueeMessageListTest, CloseAsksOnlyWhenSomethingChanged)
{
    Select({1});
    Entry* entry = &OpenEntry();
    Choose(*entry, Entry::kIdEffect, 3);
    EXPECT_EQ(Apply(*entry), "stored");
    EXPECT_EQ(Message(5)->displayMode, 3u);
    m_dialogs->Clear();
    // Close right after Apply asks nothing.
    EXPECT_TRUE(entry->OnClose());
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_EQ(m_list->Entry(), nullptr);

    entry = &OpenEntry();
    Choose(*entry, Entry::kIdEffect, 4);
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    // Answering No to the warning keeps the dialog open, so OnClose returns false.
    EXPECT_FALSE(entry->OnClose());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "You have pressed Close button.\nYou will loose all the modifications done "
                                              "to the current message.\nDo you want to continue?");
    // Typed text counts as a change too.
    Choose(*entry, Entry::kIdEffect, 3);
    entry->Editor()->LoadMessage("FIVE!");
    m_dialogs->Clear();
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    EXPECT_TRUE(entry->OnClose());
    EXPECT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(Message(5)->texts[0], "^K0^dC1FIVE");
}

TEST_F(MarqueeMessageListTest, SeveralSelectedRowsTakeOnlyTheAddress)
{
    // With two rows selected, Apply stores only the group and unit. The effect and the text typed
    // are ignored, so displayMode stays 0 and message 5 keeps its plain text.
    Select({1, 2});
    Entry& entry = OpenEntry();
    Choose(entry, Entry::kIdAddress, 2);
    Choose(entry, Entry::kIdGroup, 3);
    SetText(entry, Entry::kIdUnit, "17");
    Choose(entry, Entry::kIdEffect, 1);
    entry.Editor()->LoadMessage("CHANGED");
    EXPECT_EQ(Apply(entry), "stored");
    for (uint32_t number : {5u, 9u}) {
        EXPECT_EQ(Message(number)->groupNumber, 3);
        EXPECT_EQ(Message(number)->unitNumber, 17);
        EXPECT_EQ(Message(number)->displayMode, 0u);
    }
    EXPECT_EQ(Message(5)->texts[0], "FIVE");
    EXPECT_EQ(Column(3), (std::vector<std::string>{"0", "17", "17"}));
}

TEST_F(MarqueeMessageListTest, DeleteStopsAtTheDefaultMessageAndGivesBackTagUses)
{
    // The one use of tag 12 is held by message 9's field.
    EXPECT_EQ(Uses(12), 1);
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    // When the default row is among those selected, Delete removes nothing, not even row 1, and
    // the list is not marked modified.
    Select({0, 1});
    m_list->OnDelete();
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Default", "5", "9"}));
    EXPECT_FALSE(m_list->m_bModified);

    // The answer No keeps rows 1 and 2. The next Delete uses the same selection, and Yes removes
    // both.
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    Select({1, 2});
    m_list->OnDelete();
    EXPECT_EQ(Column(0).size(), 3u);

    m_dialogs->QueueMessageAnswer(plat::IDYES);
    m_list->OnDelete();
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Default"}));
    // Deleting message 9 gives back its field's use of tag 12.
    EXPECT_EQ(Uses(12), 0);
    EXPECT_TRUE(m_list->m_bModified);
}

TEST_F(MarqueeMessageListTest, EditingAFieldMessageKeepsItsTagUse)
{
    Select({2});
    Entry* entry = &OpenEntry();
    Choose(*entry, Entry::kIdEffect, 1);
    EXPECT_EQ(Apply(*entry), "stored");
    // Applying message 9 and then moving to message 5 keeps exactly one use of tag 12, and closing
    // does not change it.
    Select({1});  // loads message 5: leaves message 9
    EXPECT_EQ(entry->GetTitle(), "Edit Message Details #5");
    EXPECT_EQ(Uses(12), 1);
    EXPECT_TRUE(entry->OnClose());
    EXPECT_EQ(Uses(12), 1);
}

TEST_F(MarqueeMessageListTest, PasteKeepsTheOrderAndAsksBeforeReplacing)
{
    Select({1});
    // The copy is placed on the marquee clipboard together with a descriptor of three numbers.
    m_list->OnCopy();
    ASSERT_EQ(MarqueeClipboard().messages.size(), 1u);
    EXPECT_EQ(MarqueeClipboard().descriptor, (std::array<uint32_t, 3>{0, 2, 6}));
    int firstNumber = 7;
    int overwrite = 0;
    // The paste dialog is replaced by a callback that gives the first number and the overwrite
    // flag. It is restored at the end of the test.
    const MarqueePasteAsker previous = SetMarqueePasteAsker([&](wxWindow*, MarqueePasteChoice& choice) {
        choice.firstNumber = static_cast<uint32_t>(firstNumber);
        choice.overwrite = overwrite;
        return true;
    });
    m_list->OnPaste();
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Default", "5", "7", "9"}));
    EXPECT_EQ(Column(1)[2], "FIVE");

    // Onto message 9, answered No: it stays.
    firstNumber = 9;
    m_dialogs->Clear();
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    // Pasting onto an existing number asks first unless overwrite is set. The answer No keeps
    // message 9 and its tag use.
    m_list->OnPaste();
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text,
              "Msg.#: 9\n\nExisting Msg:\nN=<####>\n\nReplace With:\nFIVE\n\nDo you want to replace Msg?");
    EXPECT_EQ(Column(1)[3], "N=<####>");
    EXPECT_EQ(Uses(12), 1);
    // Without confirmation it is replaced, and its field's use goes.
    overwrite = 1;
    // With overwrite set, message 9 is replaced without asking, and its field's use of tag 12 is
    // released.
    m_list->OnPaste();
    EXPECT_EQ(Column(1)[3], "FIVE");
    EXPECT_EQ(Uses(12), 0);
    SetMarqueePasteAsker(previous);
}

TEST_F(MarqueeMessageListTest, CancelAsksOnlyAfterAChange)
{
    m_dialogs->Clear();
    // Nothing has changed, so Cancel ends the dialog with IDCANCEL and shows no message.
    m_list->OnCancel();
    EXPECT_EQ(m_list->GetResult(), plat::IDCANCEL);
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(MarqueeMessageListTest, DefaultAttributesGoIntoTheSelectedMessages)
{
    Select({1});
    Entry& entry = OpenEntry();
    // Reset item 2 is stored as clearMode 2. Applying the message also copies its settings into
    // the default entry.
    Choose(entry, Entry::kIdReset, 2);
    Choose(entry, Entry::kIdAddress, 1);
    Choose(entry, Entry::kIdGroup, 4);
    EXPECT_EQ(Apply(entry), "stored");
    // The applied message's settings are the default now.
    EXPECT_EQ(DefaultMsgObjEntry().clearMode, 2u);
    EXPECT_TRUE(entry.OnClose());
    Select({2});
    // To Default copies the default's settings, here clearMode and group, into message 9 but keeps
    // its number and text. Column 2 shows the group.
    m_list->OnChangeToDefault();
    EXPECT_EQ(Message(9)->clearMode, 2u);
    EXPECT_EQ(Message(9)->groupNumber, 4);
    EXPECT_EQ(Message(9)->messageNumber, 9u);
    EXPECT_EQ(Message(9)->texts[0], "N=" + kMarqueeListField);
    EXPECT_EQ(Column(2)[2], "4");
}

TEST_F(SendMarqueePageTest, AGaldoroJrDeviceSendsOverEthernetOnly)
{
    CLadderElementServices services = LadderElementServices();
    // With the device code set to 'h', opening the page turns a new element, which starts on
    // serial, to Ethernet and locks the port choice.
    services.getPlcDeviceCode = [] { return 'h'; };
    SetLadderElementServices(std::move(services));
    CLadDrawSendMarqueeElements element;
    ASSERT_EQ(element.m_nCommunications, kCommSerialRs422);
    Open(element, [&](CCircleSheet& sheet) {
        auto& page = *sheet.FindPage<Page>();
        EXPECT_EQ(element.m_nCommunications, kCommEthernet);
        EXPECT_EQ(page.GetDlgItemSel(Page::kIdPort), 1);
        EXPECT_FALSE(page.GetDlgItem(Page::kIdPort)->IsEnabled());
        EXPECT_TRUE(page.GetDlgItem(Page::kIdIp)->IsShown());
        EXPECT_FALSE(page.GetDlgItem(Page::kIdSerialNote)->IsShown());
        sheet.PressCancel();
    });
}

TEST_F(MarqueeMessageListTest, OkKeepsItsColumnWidthsAndPlaceAndCancelDoesNot)
{
    // The widths and the window placement are process-wide, so both are saved here and restored at
    // the end.
    const std::array<uint16_t, 12> saved = MessageListColumnWidths();
    const MarqueeListPlacement placement = MarqueeMessageListPlacement();
    m_list->List()->SetColumnWidth(1, 222);
    m_list->OnOK();
    // OK stores the width of list column 1 in slot 8. Slots 0, 10 and 11 may change with it, so
    // the comparison below takes their new values and expects every other slot unchanged.
    EXPECT_EQ(MessageListColumnWidths()[8], 222);
    std::array<uint16_t, 12> others = saved;
    others[0] = MessageListColumnWidths()[0];
    others[8] = 222;
    others[10] = MessageListColumnWidths()[10];
    others[11] = MessageListColumnWidths()[11];
    EXPECT_EQ(MessageListColumnWidths(), others);
    EXPECT_TRUE(MarqueeMessageListPlacement().saved);

    // A new list dialog opens with the width OK stored. The width changed before its Cancel is not
    // kept.
    CLadSendMarqueeMsgDlg again(nullptr);
    again.OnInitDialog();
    EXPECT_EQ(again.List()->GetColumnWidth(1), 222);
    again.List()->SetColumnWidth(1, 111);
    again.OnCancel();
    EXPECT_EQ(MessageListColumnWidths()[8], 222);
    MessageListColumnWidths() = saved;
    MarqueeMessageListPlacement() = placement;
}

TEST_F(SendMarqueePageTest, TheDatabaseButtonEditsTheLadderMessageDatabase)
{
    CLadDrawSendMarqueeElements element;
    Open(element, [&](CCircleSheet& sheet) {
        Page* page = sheet.FindPage<Page>();
        // The callback runs once the list dialog opened by the Database button is shown as a
        // modal; it adds message 3, opens its preview and presses OK.
        plat::ui::testing::WhenModal<CLadSendMarqueeMsgDlg>([&](CLadSendMarqueeMsgDlg& list) {
            list.OnAddEdit();
            Entry& entry = *list.Entry();
            SetText(entry, Entry::kIdNumber, "3");
            entry.Editor()->LoadMessage("^K1^dC2LINE 1^NLINE 2");
            entry.OnPreviewNow();
            EXPECT_NE(entry.Preview(), nullptr);
            plat::ui::testing::PumpUiEvents();
            plat::ui::testing::SaveWindowShot(list, "marquee-list");
            plat::ui::testing::SaveWindowShot(entry, "marquee-entry");
            entry.OnApply();
            list.OnOK();
        });
        page->OnEditDatabase();
        sheet.PressCancel();
    });
    // The database is the default message 0 and the new message 3.
    ASSERT_EQ(PlcMessageDatabase().size(), 2u);
    EXPECT_EQ(PlcMessageDatabase()[0]->messageNumber, 0u);
    EXPECT_EQ(PlcMessageDatabase()[1]->messageNumber, 3u);
    EXPECT_EQ(PlcMessageDatabase()[1]->GetMarqueeCodeText(false), "LINE 1\x14LINE 2");
}

TEST_F(SendMarqueePageTest, TheEntryDialogTakesInputWhileItsPreviewIsOpen)
{
    std::string typed;
    // The preview is open while a key goes into the number field, and the 8 is added after the 7.
    plat::ui::testing::WhenModal<CLadSendMarqueeMsgDlg>([&](CLadSendMarqueeMsgDlg& list) {
        list.OnAddEdit();
        Entry& entry = *list.Entry();
        SetText(entry, Entry::kIdNumber, "7");
        entry.Editor()->LoadMessage("AB");
        entry.OnPreviewNow();
        for (int i = 0; i < 20; ++i)
            wxYield();
        auto* number = entry.FindCtrl<wxTextCtrl>(Entry::kIdNumber);
        number->SetFocus();
        number->SetInsertionPointEnd();
        plat::ui::testing::TypeCharInto(entry, '8');
        typed = plat::ui::FromWx(number->GetValue());
        list.EndDialog(plat::IDCANCEL);
    });
    // The list ends with IDCANCEL, so the call returns false.
    EXPECT_FALSE(EditLadderMessageDatabase(nullptr, nullptr));
    EXPECT_EQ(typed, "78");
}

TEST_F(SendMarqueePageTest, TheSetupCommandKeepsTheTagUsesOfTheMessagesChanged)
{
    auto message = std::make_unique<CMsgObjDBList>(false);
    message->messageNumber = 4;
    message->texts[0] = "N=" + kMarqueeListField;
    PlcMessageDatabase().push_back(std::make_unique<CMsgObjDBList>(false));
    PlcMessageDatabase().push_back(std::move(message));
    // Message 4's field gives tag 12 a use, set by hand; project list index 2 is tag 12, the third
    // tag added.
    GetProjectTagList()[2]->m_nUseCount = 1;  // STATUS is tag 12
    ASSERT_EQ(UseCount(12), 1);

    // Cancel keeps everything.
    plat::ui::testing::WhenModal<CLadSendMarqueeMsgDlg>([&](CLadSendMarqueeMsgDlg& list) { list.OnCancel(); });
    // Cancel returns false and leaves the database with its two messages.
    EXPECT_FALSE(RunLadderMessageDatabaseCommand(nullptr));
    EXPECT_EQ(PlcMessageDatabase().size(), 2u);

    plat::ui::testing::WhenModal<CLadSendMarqueeMsgDlg>([&](CLadSendMarqueeMsgDlg& list) {
        list.List()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        list.OnDelete();
        list.OnOK();
    });
    // Deleting message 4 and pressing OK returns true and releases the field's use of tag 12.
    EXPECT_TRUE(RunLadderMessageDatabaseCommand(nullptr));
    ASSERT_EQ(PlcMessageDatabase().size(), 1u);
    EXPECT_EQ(UseCount(12), 0);

    // A field put into a message and not applied holds no use once the list's OK keeps the tags.
    CQmxProRichEditCtrl::SetEmbedDataEditor([](int32_t, const std::vector<uint8_t>&, CTagDialogUtilities* tags) {
        uint32_t tagId = 12;
        tags->AddTagReference(&tagId, 2, true);
        return MarqueeEmbedDataResult{true, std::vector<uint8_t>(kMarqueeListField.begin(), kMarqueeListField.end())};
    });
    plat::ui::testing::WhenModal<CLadSendMarqueeMsgDlg>([&](CLadSendMarqueeMsgDlg& list) {
        list.OnAddEdit();
        Entry& entry = *list.Entry();
        SetText(entry, Entry::kIdNumber, "8");
        // Message 8 is stored without a field. Message 9 then gets a field in the editor but is
        // never applied.
        entry.OnApply();
        SetText(entry, Entry::kIdNumber, "9");
        entry.Editor()->ApplyAttribute(CQmxProRichEditCtrl::kInsertField, 0);
        EXPECT_EQ(entry.Editor()->Fields().m_nCount, 1);
        list.OnOK();
    });
    EXPECT_TRUE(RunLadderMessageDatabaseCommand(nullptr));
    CQmxProRichEditCtrl::SetEmbedDataEditor({});
    // Only message 8 was added to the default, and the use taken by the field that was never
    // applied was released.
    EXPECT_EQ(PlcMessageDatabase().size(), 2u);
    EXPECT_EQ(UseCount(12), 0);
}

}  // namespace
