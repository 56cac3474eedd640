// The Open Port / Close Port and Send to Port / Receive from Port pages.

#include <gtest/gtest.h>

#include "PagesTestFixture.h"
#include "ladder/elements/PortElements.h"
#include "ladder/pages/PortPages.h"
#include "platform/ui/WxString.h"
#include "tags/DataTypes.h"

namespace {

using SendRecvPage = CLadSendRecvPortPage;
using OpenPage = CLadOpenPortPage;

// Fixture for the port pages. It adds three register tags for the send/receive page and saves the
// global hex-format flag, forcing it to hex. The open page starts in the format that flag names,
// and an accepted OK writes the page's format back into it, so TearDown restores the saved value.
class PortPagesTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // TEXT is a 16-character string at R10; CTRL and COUNT follow at R30 and R31.
        AddRegisterTag(10, "TEXT", ASCII_STRING, 10)->m_nCharCount = 16;
        AddRegisterTag(11, "CTRL", UNSIGNED_INT_16, 30);
        AddRegisterTag(12, "COUNT", UNSIGNED_INT_16, 31);
        m_bSavedHex = g_bOpenPortSequenceHex;
        g_bOpenPortSequenceHex = true;
    }
    void TearDown() override
    {
        g_bOpenPortSequenceHex = m_bSavedHex;
        PagesTest::TearDown();
    }
    // Fills the three tag combos. Receive refuses a missing tag in the order string, control,
    // count.
    static void PickAll(SendRecvPage& page)
    {
        PickTag(page, SendRecvPage::kIdStringTag, "TEXT");
        PickTag(page, SendRecvPage::kIdControlTag, "CTRL");
        PickTag(page, SendRecvPage::kIdCountTag, "COUNT");
    }
    // Edits 0 to 3 hold send start, send end, receive start and receive end. The checks below read
    // them back as m_startChars, m_endChars, m_receiveStartChars and m_receiveEndChars.
    static void Sequences(OpenPage& page, std::array<const char*, 4> texts)
    {
        for (size_t i = 0; i < texts.size(); ++i)
            SetText(page, OpenPage::SequenceId(i), texts[i]);
    }
    // Sets the radio, then calls the format handler. That handler rewrites every sequence text in
    // the new format, or refuses and keeps the old one.
    static void Format(OpenPage& page, bool hex)
    {
        page.CheckRadioButton(OpenPage::kIdHex, OpenPage::kIdAscii, hex ? OpenPage::kIdHex : OpenPage::kIdAscii);
        page.OnFormatClicked(hex);
    }
    // The protocol handler shows or hides the slave ID and the sequence edits to match the chosen
    // protocol.
    static void Protocol(OpenPage& page, int protocol)
    {
        page.SetDlgItemSel(OpenPage::ComboId(OpenPage::kComboProtocol), protocol);
        page.OnProtocolSelected();
    }
    // Builds an expected sequence: count is the number of bytes, the bytes fill the first slots,
    // and the remaining slots keep their defaults.
    static CLadCharSequence Sequence(std::initializer_list<uint8_t> bytes)
    {
        CLadCharSequence sequence;
        sequence.count = static_cast<int32_t>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), sequence.chars.begin());
        return sequence;
    }

    bool m_bSavedHex = true;
};

TEST_F(PortPagesTest, SendPageShowsItsTextsAndStoresEveryField)
{
    // Kind 51 gives the send labels checked here; kind 52 below gives the receive labels.
    CLadDrawSendRecPort send(51);
    EXPECT_EQ(Refusal<SendRecvPage>(send, [&](SendRecvPage& page) {
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdStringLabel), "Source Tag Name");
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdControlLabel), "Control Tag Name");
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdCountLabel), "Character Count Tag Name");
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdStartChar), "Send Start Character   ");
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdEndChar), "Send End Character    ");
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdDescription),
                            "Sends a string tag to the serial port.\nCommunication from serial port to other device "
                            "will be in ASCII.");
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdPort), "Primary Port ( COM 1 )");
                  // Both character boxes start unchecked for a new element.
                  EXPECT_EQ(page.IsDlgButtonChecked(SendRecvPage::kIdStartChar), plat::ui::BST_UNCHECKED);
                  EXPECT_EQ(page.IsDlgButtonChecked(SendRecvPage::kIdEndChar), plat::ui::BST_UNCHECKED);
                  PickAll(page);
                  SetText(page, SendRecvPage::kIdMaxChars, "200");
                  page.CheckDlgButton(SendRecvPage::kIdEndChar, plat::ui::BST_CHECKED);
                  // Port item 1 is stored as kPortSecondary and shown as COM 2 on reopening.
                  page.SetDlgItemSel(SendRecvPage::kIdPort, 1);
              }),
              "accepted");
    const auto read = ReadBack(send);
    // Tag ids are stored in the order string, control, count.
    EXPECT_EQ(read->m_nTagId, (std::array<uint32_t, 3>{10, 11, 12}));
    EXPECT_EQ(read->m_nMaxChars, 200);
    EXPECT_FALSE(read->m_bStartChar);
    EXPECT_TRUE(read->m_bEndChar);
    EXPECT_EQ(read->m_nPort, kPortSecondary);

    // Reopened, the page shows what was stored.
    Open(send, [&](CCircleSheet& sheet) {
        auto& page = *sheet.FindPage<SendRecvPage>();
        Shot(sheet, "send-port-page");
        EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdPort), "Secondary Port ( COM 2 )");
        EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdMaxChars), "200");
        EXPECT_EQ(page.IsDlgButtonChecked(SendRecvPage::kIdEndChar), plat::ui::BST_CHECKED);
        EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdCountTag), "COUNT");
    });
}

TEST_F(PortPagesTest, ReceivePageNamesItsDestinationAndRefusesMissingTags)
{
    CLadDrawSendRecPort receive(52);
    // With no tag picked, OK names the string tag first; each later call fixes one more tag and
    // the next one missing is named.
    EXPECT_EQ(Refusal<SendRecvPage>(receive, [&](SendRecvPage& page) {
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdStringLabel), "Destination Tag Name");
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdStartChar), "Check for Start Character   ");
                  EXPECT_EQ(page.GetDlgItemText(SendRecvPage::kIdEndChar), "Check for End Character    ");
              }),
              "Error T01_1:  Define a valid tag for  Destination");
    EXPECT_EQ(Refusal<SendRecvPage>(receive,
                                    [&](SendRecvPage& page) { PickTag(page, SendRecvPage::kIdStringTag, "TEXT"); }),
              "Error T01_1:  Define a valid tag for  Control");
    EXPECT_EQ(Refusal<SendRecvPage>(receive,
                                    [&](SendRecvPage& page) {
                                        PickTag(page, SendRecvPage::kIdStringTag, "TEXT");
                                        PickTag(page, SendRecvPage::kIdControlTag, "CTRL");
                                    }),
              "Error T01_1:  Define a valid tag for  Character Count");
    // The count is one byte.
    EXPECT_EQ(Refusal<SendRecvPage>(receive,
                                    [&](SendRecvPage& page) {
                                        PickAll(page);
                                        // 200 was accepted on the send page; 256 does not fit the
                                        // one-byte count.
                                        SetText(page, SendRecvPage::kIdMaxChars, "256");
                                    }),
              "Maximum Characters Value is not valid");
    // Refused and cancelled sheets leave the element as it was.
    EXPECT_EQ(receive.m_nTagId, (std::array<uint32_t, 3>{}));
    EXPECT_EQ(receive.m_nMaxChars, 0);
}

TEST_F(PortPagesTest, CancelLeavesTheRecordUnchanged)
{
    CLadDrawSendRecPort send(51);
    ASSERT_EQ(Refusal<SendRecvPage>(send, [&](SendRecvPage& page) { PickAll(page); }), "accepted");
    const Bytes before = Record(send);
    // CTRL's use count before a cancelled edit that switches the control tag to CTRL2.
    const int uses = UseCount(11);
    AddRegisterTag(13, "CTRL2", UNSIGNED_INT_16, 40);
    EXPECT_FALSE(Open(send, [&](CCircleSheet& sheet) {
        auto& page = *sheet.FindPage<SendRecvPage>();
        PickTag(page, SendRecvPage::kIdControlTag, "CTRL2");
        SetText(page, SendRecvPage::kIdMaxChars, "12");
        page.CheckDlgButton(SendRecvPage::kIdStartChar, plat::ui::BST_CHECKED);
        page.SetDlgItemSel(SendRecvPage::kIdPort, 1);
        sheet.PressCancel();
    }));
    // Cancel keeps both the stored bytes and CTRL's use count.
    EXPECT_EQ(Record(send), before);
    EXPECT_EQ(UseCount(11), uses);
}

TEST_F(PortPagesTest, OpenPortStoresItsSettingsAndHexSequences)
{
    CLadDrawOpenPort open;
    // The RTS combo is hidden in this mode, yet the preset value 1 survives the save and reads
    // back as 1.
    open.m_nControlRts = 1;
    EXPECT_EQ(Refusal<OpenPage>(open, [&](OpenPage& page) {
                  EXPECT_EQ(page.GetDlgItemText(OpenPage::ComboId(OpenPage::kComboBaud)), "9600");
                  EXPECT_EQ(page.GetDlgItemText(OpenPage::ComboId(OpenPage::kComboMode)), "RS422");
                  EXPECT_EQ(page.GetDlgItemText(OpenPage::ComboId(OpenPage::kComboDataBits)), "Eight");
                  EXPECT_EQ(page.GetDlgItemText(OpenPage::ComboId(OpenPage::kComboProtocol)), "No Protocol");
                  EXPECT_EQ(page.GetDlgItemText(OpenPage::kIdPort), "Primary Port ( COM 1 )");
                  EXPECT_EQ(page.IsDlgButtonChecked(OpenPage::kIdHex), plat::ui::BST_CHECKED);
                  EXPECT_FALSE(page.GetDlgItem(OpenPage::ComboId(OpenPage::kComboRts))->IsShown());
                  EXPECT_FALSE(page.GetDlgItem(OpenPage::kIdSlaveId)->IsShown());
                  // Combos 0 to 4 are baud, stop bits, parity, data bits and mode, as the
                  // read-back below shows: 5, 1, 2, 0, 2.
                  const int settings[] = {5, 1, 2, 0, 2};
                  for (int i = 0; i < 5; ++i)
                      page.SetDlgItemSel(OpenPage::ComboId(i), settings[i]);
                  page.SetDlgItemSel(OpenPage::kIdPort, 1);
                  // In hex each comma-separated item is one or two digits: "0d,0a" gives {13, 10}
                  // and "3" gives {3}. The receive texts are not used, because receive-same is
                  // checked next.
                  Sequences(page, {"0d,0a", "3", "ff", ""});
                  page.CheckDlgButton(OpenPage::kIdReceiveSame, plat::ui::BST_CHECKED);
                  // The receive-same handler disables the receive edits, and OK copies the send
                  // sequences into the receive ones.
                  page.OnReceiveSameClicked();
                  EXPECT_FALSE(page.GetDlgItem(OpenPage::SequenceId(2))->IsEnabled());
              }),
              "accepted");
    const auto read = ReadBack(open);
    EXPECT_EQ(read->m_nBaudRate, 5);
    EXPECT_EQ(read->m_nStopBits, 1);
    EXPECT_EQ(read->m_nParity, 2);
    EXPECT_EQ(read->m_nDataBits, 0);
    EXPECT_EQ(read->m_nMode, 2);
    EXPECT_EQ(read->m_nControlRts, 1);
    EXPECT_EQ(read->m_nRequireCts, 0);
    EXPECT_EQ(read->m_nProtocol, 0);
    EXPECT_EQ(read->m_nPort, kPortSecondary);
    EXPECT_TRUE(read->m_bReceiveSameAsStart);
    EXPECT_EQ(read->m_startChars, Sequence({13, 10}));
    EXPECT_EQ(read->m_endChars, Sequence({3}));
    // The receive edits are not read: the receive sequences copy the send ones.
    EXPECT_EQ(read->m_receiveStartChars, Sequence({13, 10}));
    EXPECT_EQ(read->m_receiveEndChars, Sequence({3}));

    Open(open, [&](CCircleSheet& sheet) {
        auto& page = *sheet.FindPage<OpenPage>();
        Shot(sheet, "open-port-page");
        EXPECT_EQ(page.GetDlgItemText(OpenPage::SequenceId(0)), "0d,0a");
        // On reopening with receive-same set, the receive start edit shows the send start
        // sequence.
        EXPECT_EQ(page.GetDlgItemText(OpenPage::SequenceId(2)), "0d,0a");
        Format(page, false);
        // ASCII shows the raw characters separated by commas; hex shows each character as two
        // lowercase digits, so "3" comes back as "03".
        EXPECT_EQ(page.GetDlgItemText(OpenPage::SequenceId(0)), "\r,\n");
        EXPECT_EQ(page.GetDlgItemText(OpenPage::SequenceId(1)), "\x03");
        Format(page, true);
        EXPECT_EQ(page.GetDlgItemText(OpenPage::SequenceId(0)), "0d,0a");
        EXPECT_EQ(page.GetDlgItemText(OpenPage::SequenceId(1)), "03");
    });
}

TEST_F(PortPagesTest, OpenPortRefusesBadSequences)
{
    struct Case {
        const char* text;
        bool hex;
        const char* message;
    };
    // In ASCII each item must be one character; in hex each item must be one or two hex digits. At
    // most four items are allowed and a trailing comma is refused. So "00" is accepted, while
    // "1ff" and "ab" are refused.
    const Case cases[] = {
        {"a,b,c,d", false, "accepted"},
        {"a,b,c,d,e", false, "Maximum of four characters can be defined"},
        {"a,b,", false, "No character after last comma!"},
        {"ab", false, "Sequence character \" ab \" is not a valid"},
        {"1,2,03,4", true, "accepted"},
        {"00", true, "accepted"},
        {"1ff", true, "Sequence character \" 1ff \" is not a valid start character"},
        {"0d,zz", true, "Sequence character \" zz \" is not a valid start character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_bOpenPortSequenceHex = c.hex;
        CLadDrawOpenPort open;
        const Bytes before = Record(open);
        // Each text is tried in the send start edit (0) and the receive end edit (3), and both
        // expect the same message.
        for (const size_t edit : {size_t{0}, size_t{3}}) {
            EXPECT_EQ(Refusal<OpenPage>(open, [&](OpenPage& page) { SetText(page, OpenPage::SequenceId(edit), c.text); }),
                      c.message);
            // A refused OK must leave the stored bytes unchanged.
            if (std::string(c.message) != "accepted")
                EXPECT_EQ(Record(open), before);
        }
    }
    // The last case left hex on, so "a" and "b" are read as the hex numbers 0x0a and 0x0b, not as
    // letters.
    CLadDrawOpenPort open;
    ASSERT_EQ(Refusal<OpenPage>(open, [&](OpenPage& page) { Sequences(page, {"00", "1,2,03,4", "a", "b"}); }),
              "accepted");
    EXPECT_EQ(open.m_startChars, Sequence({0}));
    EXPECT_EQ(open.m_endChars, Sequence({1, 2, 3, 4}));
    EXPECT_EQ(open.m_receiveStartChars, Sequence({0x0a}));
    EXPECT_EQ(open.m_receiveEndChars, Sequence({0x0b}));
}

TEST_F(PortPagesTest, OpenPortFormatSwitchKeepsAFailingFormat)
{
    g_bOpenPortSequenceHex = false;
    CLadDrawOpenPort open;
    Open(open, [&](CCircleSheet& sheet) {
        auto& page = *sheet.FindPage<OpenPage>();
        // In ASCII, "ab" is two characters in one item, so the switch to hex fails with the
        // sequence message and the ASCII radio stays checked.
        Sequences(page, {"A,b", "ab", "", ""});
        Format(page, true);
        EXPECT_EQ(MessageTexts().back(), "Sequence character \" ab \" is not a valid");
        EXPECT_EQ(page.IsDlgButtonChecked(OpenPage::kIdAscii), plat::ui::BST_CHECKED);
        // Once every item is a single character, the switch succeeds: 'A' becomes 41, 'b' becomes
        // 62 and 'z' becomes 7a.
        SetText(page, OpenPage::SequenceId(1), "z");
        Format(page, true);
        EXPECT_EQ(page.IsDlgButtonChecked(OpenPage::kIdHex), plat::ui::BST_CHECKED);
        EXPECT_EQ(page.GetDlgItemText(OpenPage::SequenceId(0)), "41,62");
        EXPECT_EQ(page.GetDlgItemText(OpenPage::SequenceId(1)), "7a");
        sheet.PressOK();
    });
    EXPECT_EQ(open.m_startChars, Sequence({0x41, 0x62}));
    // The format of the last OK is the one the next page starts in.
    EXPECT_TRUE(g_bOpenPortSequenceHex);
    Open(open, [&](CCircleSheet& sheet) {
        auto& page = *sheet.FindPage<OpenPage>();
        Format(page, false);
        sheet.PressOK();
    });
    // Switching to ASCII and pressing OK stores false, and the next page opens in ASCII.
    EXPECT_FALSE(g_bOpenPortSequenceHex);
    Open(open, [&](CCircleSheet& sheet) {
        EXPECT_EQ(sheet.FindPage<OpenPage>()->IsDlgButtonChecked(OpenPage::kIdAscii), plat::ui::BST_CHECKED);
    });
}

TEST_F(PortPagesTest, OpenPortModbusSlaveChecksTheSlaveIdAndDropsTheSequences)
{
    const std::string message =
        " Invalid Input !  Valid Modbus Slave ID range is 1 - 247 .\n Please re-enter the value for Modbus Slave ID";
    // The slave ID must read as a whole number from 1 to 247. Surrounding spaces are accepted,
    // while an empty text or a leading letter is refused.
    for (const auto& [text, expected] : {std::pair{"0", message}, {"248", message}, {"", message}, {"x1", message},
                                         {" 1 ", std::string("accepted")}, {"247", std::string("accepted")}}) {
        SCOPED_TRACE(text);
        CLadDrawOpenPort open;
        open.m_startChars = Sequence({1, 2});
        EXPECT_EQ(Refusal<OpenPage>(open, [&](OpenPage& page) {
                      // Protocol 3 shows the slave ID and hides the sequence edits and the note.
                      Protocol(page, 3);
                      EXPECT_TRUE(page.GetDlgItem(OpenPage::kIdSlaveId)->IsShown());
                      EXPECT_FALSE(page.GetDlgItem(OpenPage::SequenceId(0))->IsShown());
                      EXPECT_FALSE(page.GetDlgItem(OpenPage::kIdNote)->IsShown());
                      SetText(page, OpenPage::kIdSlaveId, text);
                      if (std::string(text) == "247")
                          Shot(*page.GetCircleSheet(), "open-port-modbus-slave");
                  }),
                  expected);
        if (expected == "accepted") {
            const auto read = ReadBack(open);
            EXPECT_EQ(read->m_nProtocol, 3);
            EXPECT_EQ(read->m_nSlaveId, std::stoi(text));
            // An accepted Modbus slave stores empty sequences. A refused one leaves protocol 0 and
            // the old sequences in the element.
            EXPECT_EQ(read->m_startChars, CLadCharSequence{});
        } else {
            EXPECT_EQ(open.m_nProtocol, 0);
            EXPECT_EQ(open.m_startChars, Sequence({1, 2}));
        }
    }
    // A Modbus master port keeps no sequences either.
    CLadDrawOpenPort open;
    open.m_startChars = Sequence({1, 2});
    open.m_bReceiveSameAsStart = true;
    EXPECT_EQ(Refusal<OpenPage>(open, [&](OpenPage& page) {
                  // Protocol 2 shows no slave ID, but OK still clears the sequences and the
                  // receive-same flag.
                  Protocol(page, 2);
                  EXPECT_FALSE(page.GetDlgItem(OpenPage::kIdSlaveId)->IsShown());
              }),
              "accepted");
    EXPECT_EQ(open.m_startChars, CLadCharSequence{});
    EXPECT_FALSE(open.m_bReceiveSameAsStart);
}

TEST_F(PortPagesTest, OpenPortCancelLeavesTheRecordUnchanged)
{
    CLadDrawOpenPort open;
    open.m_startChars = Sequence({0x0d});
    const Bytes before = Record(open);
    EXPECT_FALSE(Open(open, [&](CCircleSheet& sheet) {
        auto& page = *sheet.FindPage<OpenPage>();
        page.SetDlgItemSel(OpenPage::ComboId(OpenPage::kComboBaud), 0);
        page.SetDlgItemSel(OpenPage::kIdPort, 1);
        // The trailing comma in the third edit makes OK refuse, whatever format the switch to
        // ASCII leaves.
        Sequences(page, {"41", "42,43", "44,", ""});
        Format(page, false);
        sheet.PressOK();  // refused: "44,"
        EXPECT_FALSE(sheet.GetResult().has_value());
        sheet.PressCancel();
    }));
    // A refused OK followed by Cancel keeps the baud, the port, the format and the sequences as
    // they were.
    EXPECT_EQ(Record(open), before);
}

TEST_F(PortPagesTest, ClosePortShowsOnlyThePort)
{
    CLadDrawClosePort close;
    // Close Port uses the same page class, with everything except the port hidden and the sheet
    // kept under 250 pixels high.
    EXPECT_EQ(Refusal<OpenPage>(close, [&](OpenPage& page) {
                  Shot(*page.GetCircleSheet(), "close-port-page");
                  EXPECT_TRUE(page.GetDlgItem(OpenPage::kIdPort)->IsShown());
                  EXPECT_TRUE(page.GetDlgItem(OpenPage::kIdPortLabel)->IsShown());
                  for (int id : {OpenPage::kIdIntro, OpenPage::ComboId(OpenPage::kComboBaud), OpenPage::kIdHex,
                                 OpenPage::SequenceId(0), OpenPage::kIdNote})
                      EXPECT_FALSE(page.GetDlgItem(id)->IsShown()) << id;
                  EXPECT_LT(page.GetCircleSheet()->GetSize().y, 250);
                  page.SetDlgItemSel(OpenPage::kIdPort, 1);
              }),
              "accepted");
    EXPECT_EQ(ReadBack(close)->m_nPort, kPortSecondary);
    EXPECT_FALSE(Open(close, [&](CCircleSheet& sheet) {
        auto& page = *sheet.FindPage<OpenPage>();
        EXPECT_EQ(page.GetDlgItemText(OpenPage::kIdPort), "Secondary Port ( COM 2 )");
        page.SetDlgItemSel(OpenPage::kIdPort, 0);
        sheet.PressCancel();
    }));
    // The port shows as Secondary on reopening; changing it and pressing Cancel leaves it stored
    // as secondary.
    EXPECT_EQ(close.m_nPort, kPortSecondary);
}

}  // namespace
