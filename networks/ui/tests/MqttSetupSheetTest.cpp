// The "MQTT Setup" sheet: the broker page shows and stores the record and
// refuses bad values with their messages, the topics page and its topic
// dialog add, edit and delete topics under their rules, OK hands the copy
// back and Cancel changes nothing; online the sheet is read-only.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "app/Globals.h"
#include "app/project/ProjectComponents.h"
#include "app/tests/AppTestFixture.h"
#include "ladder/model/InstructionIdRegistry.h"
#include "networks/CertificateFileSet.h"
#include "networks/MqttConfiguration.h"
#include "networks/ui/MqttSetupSheet.h"
#include "networks/ui/MqttTopicsPage.h"
#include "platform/ui/WxString.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/TagList.h"
#include "tags/ui/TagDialogs.h"
#include "platform/base/File.h"

namespace {

using Broker = CMqttBrokerPage;
using Topics = CMqttTopicsPage;
using TopicDlg = CMqttTopicEntryDlg;

// The fixture builds a fresh MQTT setup sheet on demand and clears the instruction ID registry. It
// also replaces the topics page's registration pass with a no-op and restores every hook it swaps
// in TearDown.
class MqttSetupSheetTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        g_strProjectPath = (m_root / "Cell.lmc").string();
        // SetRegistrationPass returns the pass it replaces, and TearDown puts that pass back.
        m_previousPass = Topics::SetRegistrationPass([] {});
        ClearInstructionIdRegistry();
    }
    void TearDown() override
    {
        // The sheet is destroyed first, before the online query and runner hooks are reset.
        m_sheet.reset();
        Topics::SetRegistrationPass(std::move(m_previousPass));
        // Empty hooks return later tests to the default runner and the offline state.
        SetMqttSetupSheetRunner({});
        SetOnlineQuery({});
        ClearInstructionIdRegistry();
        AppTest::TearDown();
    }
    /// The sheet on the configuration, opened on the broker page.
    Broker& OpenSheet(const CMqttConfiguration& configuration = {})
    {
        // Each call destroys the previous sheet, so looping tests start fresh. The members are set
        // before OnInitDialog because that is when their values are shown in the controls.
        m_sheet = std::make_unique<CMqttSetupSheet>(nullptr);
        m_sheet->BrokerPage().m_broker = configuration.broker;
        // The fixture's certificate set is linked so tests can inspect what the page records in
        // it.
        m_sheet->BrokerPage().m_pCertificates = &m_certificates;
        m_sheet->TopicsPage().m_topics = configuration.topics;
        m_sheet->OnInitDialog();
        return m_sheet->BrokerPage();
    }
    Topics& OpenTopics(const CMqttConfiguration& configuration = {})
    {
        OpenSheet(configuration);
        // Page index 1 is the topics page.
        m_sheet->SetActivePage(1);
        return m_sheet->TopicsPage();
    }
    [[nodiscard]] std::string LastMessage() const
    {
        // Returns the latest message text, or an empty string when none was shown, so it can be
        // streamed after any failed expectation.
        return m_dialogs->Messages().empty() ? std::string() : m_dialogs->Messages().back().text;
    }
    /// Types a topic into the open dialog and presses its OK.
    static void EnterTopic(TopicDlg& dialog, const std::string& name, bool retain = false, bool atLeastOnce = false)
    {
        // The name, the retain box and one of the two QoS radios are set before OK. OK then either
        // stores the topic or shows a message.
        dialog.SetDlgItemText(TopicDlg::kIdName, name);
        dialog.CheckDlgButton(TopicDlg::kIdRetain, retain ? 1 : 0);
        dialog.CheckRadioButton(TopicDlg::kIdAtMostOnce, TopicDlg::kIdAtLeastOnce,
                                atLeastOnce ? TopicDlg::kIdAtLeastOnce : TopicDlg::kIdAtMostOnce);
        dialog.OnOK();
    }
    static void SelectRows(Topics& page, std::initializer_list<long> rows)
    {
        // Only the selection is changed here; UpdateButtons is not called, so tests that check the
        // buttons call it themselves.
        page.List()->SelectAll(false);
        for (long row : rows)
            page.List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    static std::string Cell(Topics& page, long row, int column)
    {
        return plat::ui::FromWx(page.List()->GetItemText(row, column));
    }
    static CMqttConfiguration WithTopics(size_t count)
    {
        CMqttConfiguration configuration;
        for (size_t i = 0; i < count; ++i)
            configuration.topics.push_back({"t/" + std::to_string(i + 1), 0, 0, static_cast<uint32_t>(i + 1)});
        return configuration;
    }

    std::unique_ptr<CMqttSetupSheet> m_sheet;
    CCertificateFileSet m_certificates;
    std::function<void()> m_previousPass;
};

// ---- the broker page ---------------------------------------------------------------------

TEST_F(MqttSetupSheetTest, BrokerPageShowsTheRecordAndOkStoresTheEdits)
{
    // After OK, brokerName and tlsMode come back as given, while verifyHostname reads 0.
    CMqttConfiguration configuration;
    configuration.broker.brokerName = "kept";
    configuration.broker.tlsMode = 2;
    configuration.broker.verifyHostname = 1;
    Broker& page = OpenSheet(configuration);
    EXPECT_EQ(m_sheet->GetTitle(), "MQTT Setup");
    EXPECT_EQ(page.GetDlgItemText(Broker::kIdAddress), "192.168.0.1");
    EXPECT_EQ(page.GetDlgItemText(Broker::kIdPort), "1883");
    EXPECT_EQ(page.GetDlgItemText(Broker::kIdKeepAlive), "30");
    // With no certificate linked, the hostname check is hidden and the remove button is disabled.
    EXPECT_FALSE(page.GetDlgItem(Broker::kIdCheckHostname)->IsShown());
    EXPECT_FALSE(page.GetDlgItem(Broker::kIdRemoveCertificate)->IsEnabled());
    plat::ui::testing::SaveWindowShot(*m_sheet, "mqtt-broker-page");

    page.SetDlgItemText(Broker::kIdAddress, "10.0.0.0");
    page.SetDlgItemText(Broker::kIdPort, "65535");
    // An empty keep alive is stored as 0, and the client ID loses its surrounding spaces. Checking
    // Use TLS stores tlsVersion 18.
    page.SetDlgItemText(Broker::kIdKeepAlive, "");
    page.SetDlgItemText(Broker::kIdClientId, "  line 1  ");
    page.SetDlgItemText(Broker::kIdUserName, "op");
    page.SetDlgItemText(Broker::kIdPassword, "secret");
    page.CheckDlgButton(Broker::kIdUseTls, 1);
    m_sheet->PressOK();
    // The result is IDOK only when validation passed; otherwise the last message explains why.
    ASSERT_EQ(m_sheet->GetResult(), plat::IDOK) << LastMessage();
    const MqttBrokerSettings& stored = page.m_broker;
    EXPECT_EQ(stored.address, "10.0.0.0");
    EXPECT_EQ(stored.port, 65535u);
    EXPECT_EQ(stored.keepAlive, 0u);
    EXPECT_EQ(stored.clientId, "line 1");
    EXPECT_EQ(stored.userName, "op");
    EXPECT_EQ(stored.password, "secret");
    EXPECT_EQ(stored.tlsVersion, 18u);
    EXPECT_EQ(stored.verifyHostname, 0u);
    EXPECT_EQ(stored.brokerName, "kept");
    EXPECT_EQ(stored.tlsMode, 2u);
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(MqttSetupSheetTest, BrokerPageRefusesBadValuesWithTheirMessages)
{
    // Each row gives the three typed values and the one error message expected; an empty message
    // marks the accepted case.
    struct RefusalCase {
        const char* address;
        const char* port;
        const char* keepAlive;
        const char* message;  ///< empty: accepted
        int focus;
    };
    const RefusalCase cases[] = {
        {"0.0.0.0", "1883", "30", "Enter valid Broker IP.", Broker::kIdAddress},
        {"255.255.255.255", "1883", "30", "Enter valid Broker IP.", Broker::kIdAddress},
        {"10.1.300.4", "1883", "30", "Enter valid Broker IP.", Broker::kIdAddress},
        {"10.0.0.1", "", "30", "Port Number should be between 1 and 65535.", Broker::kIdPort},
        {"10.0.0.1", "99999", "30", "Port Number should be between 1 and 65535.", Broker::kIdPort},
        {"10.0.0.1", "1", "65536", "Keep Alive Interval should be between 0 and 65535.", Broker::kIdKeepAlive},
        {"10.0.0.1", "1", "65535", "", 0},
    };
    for (const RefusalCase& test : cases) {
        SCOPED_TRACE(std::string(test.address) + " " + test.port + " " + test.keepAlive);
        // Clearing the messages lets the size check count only this case's message.
        m_dialogs->Clear();
        Broker& page = OpenSheet();
        page.SetDlgItemText(Broker::kIdAddress, test.address);
        page.SetDlgItemText(Broker::kIdPort, test.port);
        page.SetDlgItemText(Broker::kIdKeepAlive, test.keepAlive);
        // With TLS unchecked, the accepted case must store tlsVersion 0.
        page.CheckDlgButton(Broker::kIdUseTls, 0);
        m_sheet->PressOK();
        if (*test.message == 0) {
            EXPECT_EQ(m_sheet->GetResult(), plat::IDOK) << LastMessage();
            EXPECT_EQ(page.m_broker.tlsVersion, 0u);
            continue;
        }
        // A refusal leaves no result and shows exactly one error-icon message. The broker record
        // stays at its default, so no field is stored before a later one fails.
        EXPECT_FALSE(m_sheet->GetResult().has_value());
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(LastMessage(), test.message);
        EXPECT_NE(m_dialogs->Messages()[0].type & plat::MB_ICONERROR, 0u);
        EXPECT_EQ(page.m_broker, MqttBrokerSettings{}) << "nothing stored";
    }
}

TEST_F(MqttSetupSheetTest, UniqueIdIsAskedForAndFailsWithItsMessage)
{
    Broker& page = OpenSheet();
    // UniqueIdSource returns the replaceable generator by reference; the real one is saved so it
    // can be restored below.
    const auto previous = Broker::UniqueIdSource();
    Broker::UniqueIdSource() = [] { return std::string("0123abcd-0000-4000-8000-00000000beef"); };
    // Answering No leaves the client ID box empty, even though the message shows the generated ID.
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    page.OnGenerateUniqueId();
    EXPECT_EQ(LastMessage(),
              "Generate Unique Id:\n0123abcd-0000-4000-8000-00000000beef\n\nDo you want to use this as Client ID?");
    EXPECT_EQ(page.GetDlgItemText(Broker::kIdClientId), "");
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    page.OnGenerateUniqueId();
    EXPECT_EQ(page.GetDlgItemText(Broker::kIdClientId), "0123abcd-0000-4000-8000-00000000beef");
    EXPECT_EQ(page.m_broker.clientId, "0123abcd-0000-4000-8000-00000000beef");
    // A generator that returns an empty string makes the page report that no ID could be made.
    Broker::UniqueIdSource() = [] { return std::string(); };
    page.OnGenerateUniqueId();
    EXPECT_EQ(LastMessage(), "Unable to Generate Unique Id");
    Broker::UniqueIdSource() = previous;

    // The real source gives the lower-case 8-4-4-4-12 form.
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    page.OnGenerateUniqueId();
    const std::string uuid = page.GetDlgItemText(Broker::kIdClientId);
    // Length 36, lower-case hex digits and hyphens only, with hyphens at positions 8 and 23.
    ASSERT_EQ(uuid.size(), 36u);
    EXPECT_EQ(uuid.find_first_not_of("0123456789abcdef-"), std::string::npos);
    EXPECT_EQ(uuid[8], '-');
    EXPECT_EQ(uuid[23], '-');
}

TEST_F(MqttSetupSheetTest, CertificateIsLinkedUnderIndexFiveAndRemoved)
{
    Broker& page = OpenSheet();
    // One file answer is queued for each of the two choose calls.
    for (const char* path : {"/certs/one.pem", "/certs/two.pem"})
        m_dialogs->QueueFileAnswer({true, {path}, false});
    page.OnChooseCertificate();
    page.OnChooseCertificate();
    ASSERT_EQ(m_dialogs->FileDialogs().size(), 2u);
    EXPECT_EQ(m_dialogs->FileDialogs()[0].title, "Select CA Certificate File");
    // The second file dialog opens in the folder of the first chosen file.
    EXPECT_EQ(m_dialogs->FileDialogs()[1].initialFolder, "/certs");
    // Both choices land under the same name "CA5.CRT", so the second choice replaces the first's
    // source path.
    EXPECT_EQ(page.m_broker.caCertificateName, "CA5.CRT");
    EXPECT_EQ(m_certificates.GetSourcePath("CA5.CRT"), "/certs/two.pem");
    EXPECT_EQ(page.GetDlgItemText(Broker::kIdCertificatePath), "/certs/two.pem");
    EXPECT_TRUE(page.GetDlgItem(Broker::kIdRemoveCertificate)->IsEnabled());
    EXPECT_TRUE(m_certificates.changedNames.contains("CA5.CRT"));

    // Removing clears the name, the source path and the changed mark, and disables the remove
    // button again.
    page.OnRemoveCertificate();
    EXPECT_EQ(page.m_broker.caCertificateName, "");
    EXPECT_TRUE(m_certificates.sourcePaths.empty());
    EXPECT_TRUE(m_certificates.changedNames.empty());
    EXPECT_EQ(page.GetDlgItemText(Broker::kIdCertificatePath), "");
    EXPECT_FALSE(page.GetDlgItem(Broker::kIdRemoveCertificate)->IsEnabled());
}

// Through the registered editor: OK takes the sheet's copy over, Cancel
// leaves the configuration as it was.
TEST_F(MqttSetupSheetTest, EditSetupTakesOverOnlyOnOk)
{
    CMqttConfiguration configuration = WithTopics(2);
    // SetMqttSetupEditor returns the editor it replaces; the one installed here runs the real
    // sheet on the copy, and the previous editor is restored at the end.
    const MqttSetupEditor previous =
        SetMqttSetupEditor([](CMqttConfiguration& copy) { return RunMqttSetupSheet(copy); });
    // Cancel runs first, then OK, on the same configuration. Finding port 8883 and exactly three
    // topics afterwards shows that only the OK run's edits were taken over.
    for (const int result : {plat::IDCANCEL, plat::IDOK}) {
        SetMqttSetupSheetRunner([result](CMqttSetupSheet& sheet) {
            sheet.OnInitDialog();
            sheet.BrokerPage().SetDlgItemText(Broker::kIdPort, "8883");
            sheet.SetActivePage(1);
            sheet.TopicsPage().OpenTopicDialog(true, true);
            sheet.TopicsPage().TopicDialog()->SetDlgItemText(TopicDlg::kIdName, "added");
            sheet.TopicsPage().TopicDialog()->OnOK();
            if (result == plat::IDOK)
                sheet.PressOK();
            else
                sheet.PressCancel();
            // Both PressOK and PressCancel set a result, so dereferencing it here is sound.
            return *sheet.GetResult();
        });
        EXPECT_EQ(configuration.EditSetup(), result == plat::IDOK);
    }
    EXPECT_EQ(configuration.broker.port, 8883u);
    ASSERT_EQ(configuration.topics.size(), 3u);
    EXPECT_EQ(configuration.topics[2].name, "added");
    // The added topic takes ID 3, the last ID 2 plus one.
    EXPECT_EQ(configuration.topics[2].topicId, 3u);
    SetMqttSetupEditor(previous);
}

TEST_F(MqttSetupSheetTest, OkRewritesTheCertificateContainerAndCancelLeavesIt)
{
    const std::string certificate = (m_root / "ca.pem").string();
    WriteFile(certificate, "-----CERT-----");
    const MqttSetupEditor previous =
        SetMqttSetupEditor([](CMqttConfiguration& copy) { return RunMqttSetupSheet(copy); });
    CMqttConfiguration configuration;
    for (const int result : {plat::IDCANCEL, plat::IDOK}) {
        // Each run chooses the certificate, so one file answer is queued for each run.
        m_dialogs->QueueFileAnswer({true, {certificate}, false});
        SetMqttSetupSheetRunner([result](CMqttSetupSheet& sheet) {
            sheet.OnInitDialog();
            sheet.BrokerPage().OnChooseCertificate();
            result == plat::IDOK ? sheet.PressOK() : sheet.PressCancel();
            return *sheet.GetResult();
        });
        configuration.EditSetup();
        // The certificate container "Cell.crt" beside the project appears only once OK is pressed;
        // after the Cancel run it does not exist yet.
        EXPECT_EQ(std::filesystem::exists(m_root / "Cell.crt"), result == plat::IDOK);
    }
    EXPECT_EQ(configuration.broker.caCertificateName, "CA5.CRT");
    // The next run shows where the stored certificate came from.
    SetMqttSetupSheetRunner([&certificate](CMqttSetupSheet& sheet) {
        sheet.OnInitDialog();
        EXPECT_EQ(sheet.BrokerPage().GetDlgItemText(Broker::kIdCertificatePath), certificate);
        sheet.PressCancel();
        return *sheet.GetResult();
    });
    configuration.EditSetup();
    SetMqttSetupEditor(previous);
}

TEST_F(MqttSetupSheetTest, CancelLeavesTheConfiguration)
{
    CMqttConfiguration configuration = WithTopics(1);
    const MqttSetupEditor previous =
        SetMqttSetupEditor([](CMqttConfiguration& copy) { return RunMqttSetupSheet(copy); });
    SetMqttSetupSheetRunner([](CMqttSetupSheet& sheet) {
        sheet.OnInitDialog();
        sheet.BrokerPage().SetDlgItemText(Broker::kIdAddress, "10.9.9.9");
        sheet.PressCancel();
        return *sheet.GetResult();
    });
    EXPECT_FALSE(configuration.EditSetup());
    // The address typed before Cancel never reaches the configuration, which keeps its default.
    EXPECT_EQ(configuration.broker.address, "192.168.0.1");
    EXPECT_EQ(configuration.topics.size(), 1u);
    SetMqttSetupEditor(previous);
}

// ---- the topics page ---------------------------------------------------------------------

TEST_F(MqttSetupSheetTest, TopicsAreAddedWithTheNextIdAndShownInRows)
{
    // With no row selected, only Add is enabled.
    Topics& page = OpenTopics();
    EXPECT_TRUE(page.GetDlgItem(Topics::kIdAdd)->IsEnabled());
    EXPECT_FALSE(page.GetDlgItem(Topics::kIdEdit)->IsEnabled());
    EXPECT_FALSE(page.GetDlgItem(Topics::kIdDelete)->IsEnabled());
    page.OpenTopicDialog(true, true);
    TopicDlg* dialog = page.TopicDialog();
    ASSERT_NE(dialog, nullptr);
    // The title numbers the topic about to be added.
    EXPECT_EQ(dialog->GetTitle(), "Add Topic 1");
    EnterTopic(*dialog, "plant/line-1/temp", true, true);
    // After a successful OK the dialog stays open and offers the next topic.
    EXPECT_EQ(dialog->GetTitle(), "Add Topic 2") << "the dialog offers the next one";
    // A name that differs only in letter case is not treated as a duplicate.
    EnterTopic(*dialog, "Plant/Line-1/Temp");
    ASSERT_EQ(page.m_topics.size(), 2u);
    EXPECT_EQ(page.m_topics[0].topicId, 1u);
    EXPECT_EQ(page.m_topics[0].retain, 1);
    // At-least-once is stored as qos 1 and retain as 1; the list shows them as "1" and "Yes".
    EXPECT_EQ(page.m_topics[0].qos, 1);
    EXPECT_EQ(page.m_topics[1].topicId, 2u);
    EXPECT_EQ(page.m_topics[1].qos, 0);
    ASSERT_EQ(page.List()->GetItemCount(), 2);
    EXPECT_EQ(Cell(page, 0, 0), "1");
    EXPECT_EQ(Cell(page, 0, 1), "plant/line-1/temp");
    EXPECT_EQ(Cell(page, 0, 2), "1");
    EXPECT_EQ(Cell(page, 0, 3), "Yes");
    EXPECT_EQ(Cell(page, 1, 3), "No");
    // Each row's item data carries the topic ID, which lets a row find its topic after sorting.
    EXPECT_EQ(page.List()->GetItemData(1), 2);
    EXPECT_TRUE(m_dialogs->Messages().empty()) << LastMessage();
    SelectRows(page, {0});
    // Edit is enabled only after UpdateButtons runs on the new selection.
    page.UpdateButtons();
    EXPECT_TRUE(page.GetDlgItem(Topics::kIdEdit)->IsEnabled());
    plat::ui::testing::SaveWindowShot(*m_sheet, "mqtt-topics-page");
    plat::ui::testing::SaveWindowShot(*dialog, "mqtt-topic-dialog");
}

TEST_F(MqttSetupSheetTest, TopicDialogRefusesWithItsMessages)
{
    CMqttConfiguration configuration;
    configuration.topics = {{"a/b", 0, 0, 1}};
    Topics& page = OpenTopics(configuration);
    page.OpenTopicDialog(true, true);
    TopicDlg& dialog = *page.TopicDialog();
    struct NameCase {
        const char* name;
        const char* message;
    };
    // A blank name, a duplicate after trimming, a '+' and a '#' are each refused with their
    // message, and neither the topics nor the list grows.
    for (const NameCase& test : {NameCase{"   ", "Please Enter Topic name."},
                                 NameCase{" a/b ", "Topic Already Exists!\nPlease Enter different Topic name."},
                                 NameCase{"a/+/b", "Topic name cannot contain '+'."},
                                 NameCase{"a/#", "Topic name cannot contain '#'."}}) {
        SCOPED_TRACE(test.name);
        m_dialogs->Clear();
        EnterTopic(dialog, test.name);
        EXPECT_EQ(LastMessage(), test.message);
        EXPECT_EQ(page.m_topics.size(), 1u);
        EXPECT_EQ(page.List()->GetItemCount(), 1);
    }
    // 64 characters fit; the box takes no more.
    m_dialogs->Clear();
    // A 64-character name is accepted without any message.
    EnterTopic(dialog, std::string(64, 'n'));
    EXPECT_TRUE(m_dialogs->Messages().empty()) << LastMessage();
    EXPECT_EQ(page.m_topics.back().name, std::string(64, 'n'));
    auto* box = dialog.FindCtrl<wxTextCtrl>(TopicDlg::kIdName);
    box->SetValue("");
    // Writing 65 characters leaves at most 64 in the box, because the box limits its own length.
    box->WriteText(wxString(65, 'x'));
    EXPECT_LE(box->GetValue().length(), 64u);
}

TEST_F(MqttSetupSheetTest, EditingKeepsTheIdAndItsOwnName)
{
    Topics& page = OpenTopics(WithTopics(3));
    SelectRows(page, {1});
    // False opens the dialog to edit the selected row instead of adding.
    page.OpenTopicDialog(false, true);
    TopicDlg& dialog = *page.TopicDialog();
    EXPECT_EQ(dialog.GetTitle(), "Edit Topic 2");
    EXPECT_EQ(dialog.GetDlgItemText(TopicDlg::kIdName), "t/2");
    // Saving a topic under its own unchanged name is not a duplicate.
    EnterTopic(dialog, "t/2", true);
    EXPECT_TRUE(m_dialogs->Messages().empty()) << LastMessage();
    EnterTopic(dialog, "t/two");
    EXPECT_EQ(page.m_topics[1].name, "t/two");
    EXPECT_EQ(page.m_topics[1].topicId, 2u);
    EXPECT_EQ(Cell(page, 1, 1), "t/two");
    // The dialog stays open and shows the topic as it was stored.
    EXPECT_EQ(dialog.GetDlgItemText(TopicDlg::kIdName), "t/two") << "shows the stored topic";
    // A click elsewhere in the list retargets the open dialog.
    SelectRows(page, {2});
    // A list click retargets the open dialog to the newly selected row.
    page.OnListClick();
    EXPECT_EQ(dialog.GetTitle(), "Edit Topic 3");
    dialog.OnCancel();
    // Cancel closes the dialog, and the page then holds no topic dialog.
    EXPECT_EQ(page.TopicDialog(), nullptr);
}

// After a sort the rows show other topics than their positions: every step
// still takes the topic a row shows.
TEST_F(MqttSetupSheetTest, SortedRowsKeepTheirTopics)
{
    CMqttConfiguration configuration;
    // IDs 1 to 3 are given in an order that sorting by name rearranges.
    configuration.topics = {{"b", 0, 0, 1}, {"c", 0, 0, 2}, {"a", 0, 0, 3}};
    Topics& page = OpenTopics(configuration);
    // This sorts by the name column in ascending order.
    page.List()->Sort(1, true, false);
    EXPECT_EQ(Cell(page, 0, 1), "a");
    // After the sort, "a" (ID 3) is on the top row, yet its number column reads "1".
    EXPECT_EQ(Cell(page, 0, 0), "1") << "row numbers rewritten from the top";
    SelectRows(page, {0});
    page.OpenTopicDialog(false, true);
    EXPECT_EQ(page.TopicDialog()->GetDlgItemText(TopicDlg::kIdName), "a");
    EnterTopic(*page.TopicDialog(), "a2");
    // Editing row 0 changes m_topics[2], the topic with ID 3, found through the row's item data.
    EXPECT_EQ(page.m_topics[2].name, "a2");
    EXPECT_EQ(Cell(page, 0, 1), "a2");
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    SelectRows(page, {0});
    // The topic under row 0 ("a2") is deleted, so "b" and "c" remain in their stored order.
    page.DeleteSelectedTopics();
    ASSERT_EQ(page.m_topics.size(), 2u);
    EXPECT_EQ(page.m_topics[0].name, "b");
    EXPECT_EQ(page.m_topics[1].name, "c");
}

TEST_F(MqttSetupSheetTest, DeletingStopsAtATopicUsedInLadder)
{
    Topics& page = OpenTopics(WithTopics(4));
    // Topic ID 2 is marked as used by a publish instruction in ladder.
    GetInstructionIdRegistry().publishTopicIds = {2};
    SelectRows(page, {0, 1, 2});
    // Answering No to the question leaves all four topics.
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    page.DeleteSelectedTopics();
    EXPECT_EQ(LastMessage(), "Do you want to delete selected Topics(s)?");
    EXPECT_EQ(page.m_topics.size(), 4u);

    m_dialogs->Clear();
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    // After Yes, rows 0 to 2 (IDs 1 to 3) are worked in order. ID 1 is deleted, deletion stops at
    // ID 2 with a second message, and ID 3 is kept.
    page.DeleteSelectedTopics();
    ASSERT_EQ(m_dialogs->Messages().size(), 2u);
    EXPECT_EQ(LastMessage(), "Selected Topic is already used in ladder.");
    ASSERT_EQ(page.m_topics.size(), 3u);
    EXPECT_EQ(page.m_topics[0].topicId, 2u);
    EXPECT_EQ(page.m_topics[1].topicId, 3u);
    EXPECT_EQ(page.List()->GetItemCount(), 3);
    // Rows are not renumbered after a delete, so the first row still reads "2".
    EXPECT_EQ(Cell(page, 0, 0), "2") << "row numbers stay as they were";

    // The next topic added takes the last ID plus one.
    page.OpenTopicDialog(true, true);
    EnterTopic(*page.TopicDialog(), "new");
    // The new ID is the last ID 4 plus one, which is 5, rather than the count plus one.
    EXPECT_EQ(page.m_topics.back().topicId, 5u);
}

TEST_F(MqttSetupSheetTest, HundredTopicsSwitchTheDialogToTheFirst)
{
    // At 100 topics, Add turns into editing the first topic with a message, selects row 0 and adds
    // nothing.
    Topics& page = OpenTopics(WithTopics(100));
    page.OpenTopicDialog(true, true);
    EXPECT_EQ(LastMessage(), "Maximum Topic Limit reached.\nSelecting First Topic.");
    EXPECT_EQ(page.TopicDialog()->m_nEditIndex, 0);
    EXPECT_EQ(page.TopicDialog()->GetTitle(), "Edit Topic 1");
    EXPECT_EQ(page.FirstSelectedRow(), 0);
    EXPECT_EQ(page.m_topics.size(), 100u);
}

TEST_F(MqttSetupSheetTest, OnlineTheSheetIsReadOnly)
{
    // Online, OK and the broker fields are disabled and Add is disabled, while the list stays
    // enabled for viewing. The topic dialog does not open.
    SetOnlineQuery([] { return true; });
    Broker& broker = OpenSheet(WithTopics(2));
    EXPECT_FALSE(m_sheet->FindWindow(plat::IDOK)->IsEnabled());
    EXPECT_FALSE(broker.GetDlgItem(Broker::kIdPort)->IsEnabled());
    m_sheet->SetActivePage(1);
    Topics& page = m_sheet->TopicsPage();
    EXPECT_TRUE(page.List()->IsEnabled());
    EXPECT_FALSE(page.GetDlgItem(Topics::kIdAdd)->IsEnabled());
    page.OpenTopicDialog(true, true);
    EXPECT_EQ(page.TopicDialog(), nullptr);
}

// ---- the part of the project ------------------------------------------------------------

// The settings file is written on create and save and read on open; a
// damaged file is said when the project opens, which goes on with what it held.
TEST_F(MqttSetupSheetTest, SettingsFileIsAPartOfTheProject)
{
    // Registers the "MQTT Settings" part; the part and the editor are removed again at the end of
    // the test.
    RegisterMqttSetup();
    const CProjectComponent* part = ProjectComponents().Find("MQTT Settings");
    ASSERT_NE(part, nullptr);
    CMqttConfiguration& configuration = GetMqttConfiguration();
    configuration = WithTopics(2);
    ASSERT_TRUE(part->save());
    const std::string path = (m_root / "Cell.mqt").string();
    // The file "Cell.mqt" sits beside the project and holds 482 bytes plus 102 per topic, so two
    // topics give 686 bytes.
    EXPECT_EQ(ReadFile(path).size(), 482u + 2 * 102u);
    // release empties the topics, so the load that follows must rebuild them from the file.
    part->release();
    EXPECT_TRUE(configuration.topics.empty());
    ASSERT_TRUE(part->load());
    EXPECT_EQ(configuration.topics.size(), 2u);
    EXPECT_TRUE(m_dialogs->Messages().empty()) << LastMessage();

    // Cutting the file to 482 + 102 + 40 = 624 bytes keeps the first topic whole and only part of
    // the second. load returns true, reports one "cannot be read completely" message and keeps the
    // single whole topic.
    WriteFile(path, ReadFile(path).substr(0, 482 + 102 + 40));
    ASSERT_TRUE(part->load());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_NE(LastMessage().find("cannot be read completely"), std::string::npos) << LastMessage();
    EXPECT_EQ(configuration.topics.size(), 1u);

    m_dialogs->Clear();
    // Without the file, load shows no message and leaves no topics.
    std::filesystem::remove(path);
    ASSERT_TRUE(part->load());
    EXPECT_TRUE(m_dialogs->Messages().empty()) << "a project older than its MQTT settings";
    EXPECT_TRUE(configuration.topics.empty());
    ProjectComponents().Unregister("MQTT Settings");
    SetMqttSetupEditor({});
}

// ---- CSV import and export --------------------------------------------------------------

TEST_F(MqttSetupSheetTest, ExportThenImportChangesNothing)
{
    CMqttConfiguration configuration = WithTopics(2);
    // A name with quotes and a comma tests CSV quoting in both directions.
    configuration.topics[1].name = "say \"hi\", twice";
    configuration.broker.clientId = "cell";
    configuration.broker.password = "before";
    Broker& broker = OpenSheet(configuration);
    // Offline, both the export and the import buttons are present.
    ASSERT_NE(m_sheet->ExportButton(), nullptr);
    EXPECT_TRUE(m_sheet->ImportButton()->IsShown());
    const std::string path = (m_root / "mqtt.csv").string();
    m_dialogs->QueueFileAnswer({true, {path}, false});
    m_sheet->OnExport();
    ASSERT_EQ(m_dialogs->FileDialogs().size(), 1u);
    EXPECT_EQ(m_dialogs->FileDialogs()[0].title, "Export MQTT Broker and Topics");
    EXPECT_EQ(LastMessage(), "MQTT Broker and Topics were exported to\n" + path);
    EXPECT_EQ(ReadFile(path).find("before"), std::string::npos) << "the password stays in the program";

    broker.SetDlgItemText(Broker::kIdPassword, "changed");
    // ValidateAndStore commits the edited password. The import must leave the broker equal to this
    // stored copy, so it keeps the password and restores the same broker values that were
    // exported.
    ASSERT_TRUE(broker.ValidateAndStore());
    const MqttBrokerSettings stored = broker.m_broker;
    m_dialogs->QueueFileAnswer({true, {path}, false});
    m_sheet->OnImport();
    EXPECT_EQ(LastMessage(), "MQTT Broker and Topics Imported.");
    EXPECT_EQ(broker.m_broker, stored);
    EXPECT_EQ(broker.GetDlgItemText(Broker::kIdPassword), "changed");
    const std::vector<MqttTopic>& topics = m_sheet->TopicsPage().m_topics;
    ASSERT_EQ(topics.size(), 2u);
    // The quoted name reads back intact, and its ID 2 is kept.
    EXPECT_EQ(topics[1].name, "say \"hi\", twice");
    EXPECT_EQ(topics[1].topicId, 2u);
}

TEST_F(MqttSetupSheetTest, ImportListsWhatItCannotTake)
{
    Broker& broker = OpenSheet(WithTopics(1));
    Topics& topics = m_sheet->TopicsPage();
    m_sheet->SetActivePage(1);
    const std::string path = (m_root / "bad.csv").string();
    WriteFile(path, "//broker\r\n0.0.0.0\r\n8883\r\n\r\n//topics\r\nt/1,1,1\r\nx,1\r\nnew,0,1\r\n");
    m_dialogs->QueueFileAnswer({true, {path}, false});
    std::string log;
    // WhenModal catches the log dialog when it shows, captures its text and closes it with OK so
    // the import can finish.
    plat::ui::testing::WhenModal<CTagLogDialog>([&log](CTagLogDialog& dialog) {
        log = dialog.m_strLog;
        dialog.EndDialog(plat::IDOK);
    });
    m_sheet->OnImport();
    // Each refused line is logged with its reason, followed by a blank line.
    EXPECT_EQ(log, "0.0.0.0\r\nUnable to import Broker IP.\r\n\r\nx,1\r\nUnable to import topic.\r\n\r\n");
    // The refused address leaves the default in place, while the valid port is still taken and
    // shown.
    EXPECT_EQ(broker.m_broker.address, "192.168.0.1");
    EXPECT_EQ(broker.m_broker.port, 8883u);
    EXPECT_EQ(broker.GetDlgItemText(Broker::kIdPort), "8883");
    ASSERT_EQ(topics.m_topics.size(), 2u);
    // The existing "t/1" keeps ID 1 and takes the imported qos 1, and "new" is appended with the
    // next ID, 2.
    EXPECT_EQ(topics.m_topics[0].topicId, 1u);
    EXPECT_EQ(topics.m_topics[0].qos, 1);
    EXPECT_EQ(topics.m_topics[1].name, "new");
    EXPECT_EQ(topics.m_topics[1].topicId, 2u);
    EXPECT_EQ(topics.List()->GetItemCount(), 2);
}

TEST_F(MqttSetupSheetTest, ExportNeedsAValidBrokerAndOnlineImportIsHidden)
{
    Broker& broker = OpenSheet();
    // Export validates the broker first, so port 0 shows the port message and no file dialog
    // opens.
    broker.SetDlgItemText(Broker::kIdPort, "0");
    m_sheet->OnExport();
    EXPECT_EQ(LastMessage(), "Port Number should be between 1 and 65535.");
    EXPECT_TRUE(m_dialogs->FileDialogs().empty());

    // Online, import is hidden while export stays available.
    SetOnlineQuery([] { return true; });
    OpenSheet();
    EXPECT_FALSE(m_sheet->ImportButton()->IsShown());
    EXPECT_TRUE(m_sheet->ExportButton()->IsShown());
}

}  // namespace
