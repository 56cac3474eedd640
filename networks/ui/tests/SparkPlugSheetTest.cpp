// The "Sparkplug Setup" sheet: the Brokers page's entry states, checks and
// list, its certificate links; the General page's ID checks and the client
// ID; OK refused by the payload check; the setup committed on OK only; the
// settings file as a part of the project; online the sheet is read-only.

#include <gtest/gtest.h>

#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "app/Globals.h"
#include "app/project/ProjectComponents.h"
#include "app/tests/AppTestFixture.h"
#include "networks/CertificateFileSet.h"
#include "networks/SparkPlugConfiguration.h"
#include "networks/ui/MqttSetupSheet.h"
#include "networks/ui/SparkPlugSetupRegistration.h"
#include "networks/ui/SparkPlugSheet.h"
#include "online/ProjectTransfer.h"
#include "platform/base/File.h"
#include "platform/ui/QvListCtrls.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/TagList.h"

namespace {

using Brokers = CSparkPlugBrokerPage;
using General = CSparkPlugConfigPage;

// Sets only the address and the port, which defaults to 1883; every other field keeps its default.
MqttBrokerSettings BrokerAt(const std::string& address, uint32_t port = 1883)
{
    MqttBrokerSettings broker;
    broker.address = address;
    broker.port = port;
    return broker;
}

class SparkPlugSheetTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The settings file is named after this project path, which is why the part test below
        // reads Cell.spa from the same folder.
        g_strProjectPath = (m_root / "Cell.lmc").string();
    }
    void TearDown() override
    {
        // The sheet is destroyed before the runner and online overrides are cleared.
        m_sheet.reset();
        SetSparkPlugSheetRunner({});
        SetOnlineQuery({});
        AppTest::TearDown();
    }
    // Copies each part of the configuration into the page that edits it, then runs OnInitDialog.
    // Both pages point at the fixture's certificate set, so that set must outlive the sheet; it is
    // declared before m_sheet for that reason.
    CSparkPlugSheet& Open(const CSparkPlugConfiguration& configuration = {}, int page = 0)
    {
        m_sheet = std::make_unique<CSparkPlugSheet>("Sparkplug Setup", nullptr);
        m_sheet->ConfigPage().m_nodeSettings = configuration.nodeSettings;
        m_sheet->ConfigPage().m_generalBroker = configuration.generalBroker;
        m_sheet->ConfigPage().m_pCertificates = &m_certificates;
        m_sheet->BrokerPage().m_brokers = configuration.brokers;
        m_sheet->BrokerPage().m_pCertificates = &m_certificates;
        m_sheet->m_topics = configuration.topics;
        m_sheet->m_publishTags = configuration.publishTags;
        m_sheet->OnInitDialog();
        if (page != 0)
            m_sheet->SetActivePage(page);
        return *m_sheet;
    }
    Brokers& OpenBrokers(std::vector<MqttBrokerSettings> brokers = {})
    {
        CSparkPlugConfiguration configuration;
        configuration.brokers = std::move(brokers);
        // Page index 1 is the broker page.
        return Open(configuration, 1).BrokerPage();
    }
    static void Select(Brokers& page, std::initializer_list<long> rows)
    {
        page.BrokerList()->SelectAll(false);
        for (const long row : rows)
            page.BrokerList()->SetItemSelected(row, true, false);
        // Loads the selection into the entry fields, as a click in the list would.
        page.ShowSelectedBroker();
    }
    static bool Enabled(const Brokers& page, int id) { return page.GetDlgItem(id)->IsEnabled(); }
    [[nodiscard]] std::string LastMessage() const
    {
        return m_dialogs->Messages().empty() ? std::string() : m_dialogs->Messages().back().text;
    }
    // Returns the list cell's text as UTF-8; the tests read column 4 for the password, 5 for TLS
    // and 8 for the CA source path.
    static std::string Cell(const Brokers& page, long row, int column)
    {
        return page.BrokerList()->GetItemText(row, column).utf8_string();
    }

    CCertificateFileSet m_certificates;
    std::unique_ptr<CSparkPlugSheet> m_sheet;
};

// With four brokers and nothing selected, the entry fields and the add button are disabled. One
// selected row turns the button into an update, and two rows leave only deleting.
TEST_F(SparkPlugSheetTest, FourBrokersLeaveOnlyUpdatesAndTwoRowsOnlyDeleting)
{
    Brokers& page = OpenBrokers({BrokerAt("10.0.0.1"), BrokerAt("10.0.0.2"), BrokerAt("10.0.0.3"), BrokerAt("10.0.0.4")});
    plat::ui::testing::SaveWindowShot(*m_sheet, "sparkplug-brokers");
    EXPECT_EQ(page.BrokerList()->GetItemCount(), 4);
    for (const int id : {Brokers::kIdAddress, Brokers::kIdPort, Brokers::kIdAddOrUpdate})
        EXPECT_FALSE(Enabled(page, id)) << id;
    EXPECT_FALSE(Enabled(page, Brokers::kIdDeleteBrokers));
    Select(page, {2});
    EXPECT_TRUE(Enabled(page, Brokers::kIdAddress));
    EXPECT_EQ(page.GetDlgItemText(Brokers::kIdAddOrUpdate), "Update Selected Broker");
    EXPECT_EQ(page.GetDlgItemText(Brokers::kIdAddress), "10.0.0.3");
    Select(page, {1, 2});
    EXPECT_FALSE(Enabled(page, Brokers::kIdAddress));
    EXPECT_TRUE(Enabled(page, Brokers::kIdDeleteBrokers));
}

// Each case opens a new page holding one broker; a null message means the entry is accepted and
// appended as the second broker.
TEST_F(SparkPlugSheetTest, BrokerEntriesAreCheckedWithTheirMessages)
{
    struct Case {
        const char* name;
        std::string address, port, keepAlive;
        const char* message;  ///< null: accepted
    };
    const std::vector<Case> cases = {
        {"all zero", "0.0.0.0", "1883", "30", "Enter valid Broker IP."},
        {"all 255", "255.255.255.255", "1883", "30", "Enter valid Broker IP."},
        {"port 0", "10.0.0.9", "0", "30", "Port Number should be between 1 and 65535."},
        {"empty port", "10.0.0.9", "", "30", "Port Number should be between 1 and 65535."},
        {"same IP and port", "10.0.0.1", "1883", "30",
         "Broker IP and Port is already added.\nPlease select different IP address or Port number."},
        {"keep-alive 65536", "10.0.0.9", "1883", "65536", "Keep Alive Interval should be between 0 and 65535."},
        {"0.0.0.1 and keep-alive 0", "0.0.0.1", "1883", "0", nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Brokers& page = OpenBrokers({BrokerAt("10.0.0.1")});
        // Messages from opening the page are cleared, so LastMessage can only come from the add.
        m_dialogs->Clear();
        page.SetDlgItemText(Brokers::kIdAddress, test.address);
        page.SetDlgItemText(Brokers::kIdPort, test.port);
        page.SetDlgItemText(Brokers::kIdKeepAlive, test.keepAlive);
        page.OnAddOrUpdateBroker();
        if (test.message == nullptr) {
            EXPECT_TRUE(m_dialogs->Messages().empty()) << LastMessage();
            ASSERT_EQ(page.m_brokers.size(), 2u);
            EXPECT_EQ(page.m_brokers[1].address, test.address);
            // A keep-alive of 0 is accepted and stored as 0.
            EXPECT_EQ(page.m_brokers[1].keepAlive, 0u);
            continue;
        }
        EXPECT_EQ(LastMessage(), test.message);
        EXPECT_EQ(page.m_brokers.size(), 1u);
    }
    // Updating the selected broker without a change is no duplicate.
    Brokers& page = OpenBrokers({BrokerAt("10.0.0.1")});
    Select(page, {0});
    m_dialogs->Clear();
    page.OnAddOrUpdateBroker();
    EXPECT_TRUE(m_dialogs->Messages().empty()) << LastMessage();
}

TEST_F(SparkPlugSheetTest, ANewEntryTakesTheLoginOfThePreviousOrTheLastBroker)
{
    MqttBrokerSettings first = BrokerAt("10.0.0.1");
    first.userName = "plant";
    first.password = "secret";
    Brokers& page = OpenBrokers({first});
    // Nothing shown before: the last listed broker's login.
    EXPECT_EQ(page.GetDlgItemText(Brokers::kIdUserName), "plant");
    EXPECT_EQ(Cell(page, 0, 4), "******");
    page.SetDlgItemText(Brokers::kIdAddress, "10.0.0.2");
    page.SetDlgItemText(Brokers::kIdUserName, "other");
    page.SetDlgItemText(Brokers::kIdPassword, "pw");
    page.OnAddOrUpdateBroker();
    ASSERT_EQ(page.m_brokers.size(), 2u);
    // After an add, the next entry keeps the user name just entered, while the address field goes
    // back to its default.
    EXPECT_EQ(page.GetDlgItemText(Brokers::kIdUserName), "other");
    EXPECT_EQ(page.GetDlgItemText(Brokers::kIdAddress), "192.168.0.1");
}

TEST_F(SparkPlugSheetTest, TlsOffClearsTheBrokerNameAndTheDebugFormReadsYesD)
{
    MqttBrokerSettings secure = BrokerAt("10.0.0.1");
    secure.tlsVersion = 18;
    secure.tlsMode = 2;
    secure.brokerName = "broker.plant";
    secure.verifyHostname = 1;
    Brokers& page = OpenBrokers({secure});
    Select(page, {0});
    EXPECT_TRUE(Enabled(page, Brokers::kIdBrokerName));
    // Clearing Use TLS and updating resets the TLS version, broker name and hostname check, and
    // the list shows "No".
    page.CheckDlgButton(Brokers::kIdUseTls, 0);
    page.OnAddOrUpdateBroker();
    EXPECT_EQ(page.m_brokers[0].tlsVersion, 0u);
    EXPECT_TRUE(page.m_brokers[0].brokerName.empty());
    EXPECT_EQ(page.m_brokers[0].verifyHostname, 0u);
    EXPECT_EQ(Cell(page, 0, 5), "No");

    // With this line in debug.ini in the program folder, the page shows the AxTls check box.
    WriteFile(m_programFolder + "debug.ini", "Spark Plug TLS Debug\n");
    Brokers& debug = OpenBrokers({BrokerAt("10.0.0.1")});
    EXPECT_TRUE(debug.GetDlgItem(Brokers::kIdAxTls)->IsShown());
    Select(debug, {0});
    debug.CheckDlgButton(Brokers::kIdUseTls, 1);
    debug.CheckDlgButton(Brokers::kIdAxTls, 1);
    debug.OnAddOrUpdateBroker();
    // Both boxes checked store these version and mode values, and the TLS column reads "Yes-D".
    EXPECT_EQ(debug.m_brokers[0].tlsVersion, 16u);
    EXPECT_EQ(debug.m_brokers[0].tlsMode, 1u);
    EXPECT_EQ(Cell(debug, 0, 5), "Yes-D");
}

TEST_F(SparkPlugSheetTest, CaCertificatesAreLinkedAndUnlinked)
{
    const std::string certificate = (m_root / "ca.pem").string();
    WriteFile(certificate, "CERT");
    MqttBrokerSettings taken = BrokerAt("10.0.0.1");
    taken.caCertificateName = "CA1.CRT";
    m_certificates.sourcePaths["CA1.CRT"] = "/old/ca1.pem";
    Brokers& page = OpenBrokers({taken});
    // The CA column shows the source path recorded in the certificate set under the broker's CA
    // name.
    EXPECT_EQ(Cell(page, 0, 8), "/old/ca1.pem");
    page.SetDlgItemText(Brokers::kIdAddress, "10.0.0.2");
    // Queues an accepted file dialog that returns the one certificate path.
    m_dialogs->QueueFileAnswer({true, {certificate}});
    page.OnSelectCaCertificate();
    // With CA1.CRT in use, the chosen file is named CA2.CRT.
    EXPECT_EQ(page.GetDlgItemText(Brokers::kIdCaName), "CA2.CRT");
    page.OnAddOrUpdateBroker();
    ASSERT_EQ(page.m_brokers.size(), 2u);
    EXPECT_EQ(page.m_brokers[1].caCertificateName, "CA2.CRT");
    EXPECT_EQ(m_certificates.sourcePaths["CA2.CRT"], certificate);
    // Linking a file also marks its name as changed.
    EXPECT_TRUE(m_certificates.changedNames.contains("CA2.CRT"));

    // Removed and updated: the link goes; deleted: its link goes too.
    Select(page, {1});
    // Only the update commits the removal: the broker's CA name and its link both go.
    page.OnRemoveCaCertificate();
    page.OnAddOrUpdateBroker();
    EXPECT_TRUE(page.m_brokers[1].caCertificateName.empty());
    EXPECT_FALSE(m_certificates.sourcePaths.contains("CA2.CRT"));
    Select(page, {0});
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    // Deleting after a confirmed question also drops the deleted broker's CA link.
    page.OnDeleteBrokers();
    EXPECT_EQ(LastMessage(), "Do you want to delete selected Broker(s)?");
    ASSERT_EQ(page.m_brokers.size(), 1u);
    EXPECT_EQ(page.m_brokers[0].address, "10.0.0.2");
    EXPECT_FALSE(m_certificates.sourcePaths.contains("CA1.CRT"));
}

TEST_F(SparkPlugSheetTest, GeneralPageChecksTheIdsAndKeepsThemCurrent)
{
    CSparkPlugSheet& sheet = Open();
    General& page = sheet.ConfigPage();
    plat::ui::testing::SaveWindowShot(sheet, "sparkplug-general");
    // Field edits go straight into m_nodeSettings, trimmed of surrounding spaces.
    page.SetDlgItemText(General::kIdGroupId, "  Plant ");
    EXPECT_EQ(page.m_nodeSettings.groupId, "Plant");
    page.SetDlgItemText(General::kIdDeviceId, "   ");
    // A blank device ID keeps the sheet on the General page and shows a message.
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(LastMessage(), "Enter Device ID.");
    EXPECT_EQ(sheet.GetActiveIndex(), 0);

    // A root renamed meanwhile shows when the page is active again.
    page.SetDlgItemText(General::kIdDeviceId, "Mixer");
    ASSERT_TRUE(sheet.SetActivePage(1));
    // Changing the settings directly stands for a root renamed elsewhere; activating the page
    // again reloads the fields from them.
    page.m_nodeSettings.nodeId = "Renamed";
    ASSERT_TRUE(sheet.SetActivePage(0));
    EXPECT_EQ(page.GetDlgItemText(General::kIdNodeId), "Renamed");
}

TEST_F(SparkPlugSheetTest, GeneratedClientIdIsKeptWholeOnlyWhenAccepted)
{
    CSparkPlugConfiguration configuration;
    configuration.generalBroker.clientId = "old";
    General& page = Open(configuration).ConfigPage();
    // Answering No to the question leaves the old client ID in the field.
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    page.OnGenerateUniqueId();
    EXPECT_EQ(page.GetDlgItemText(General::kIdClientId), "old");
    m_dialogs->QueueMessageAnswer(plat::IDYES);
    page.OnGenerateUniqueId();
    const std::string id = page.GetDlgItemText(General::kIdClientId);
    EXPECT_EQ(id.size(), 36u);
    // Only validation copies the field into m_generalBroker, and the value is kept whole at 36
    // characters.
    ASSERT_TRUE(page.ValidateSettings());
    EXPECT_EQ(page.m_generalBroker.clientId, id);
}

TEST_F(SparkPlugSheetTest, ValidatingDropsTheClientCertificateLinks)
{
    m_certificates.sourcePaths = {{"CCF0.CRT", "/a"}, {"CCKF0.CRT", "/b"}, {"CA1.CRT", "/c"}};
    m_certificates.changedNames = {"CCF0.CRT"};
    General& page = Open().ConfigPage();
    page.CheckDlgButton(General::kIdPublishCpuCard, 1);
    // Here validation removes both client-certificate links and their change mark, leaving only
    // CA1.CRT. It also stores the checked CPU card box as 1.
    ASSERT_TRUE(page.ValidateSettings());
    EXPECT_EQ(m_certificates.sourcePaths.size(), 1u);
    EXPECT_TRUE(m_certificates.changedNames.empty());
    EXPECT_EQ(page.m_nodeSettings.publishCpuCardTags, 1);
}

TEST_F(SparkPlugSheetTest, OkIsRefusedWhenTheBirthsDoNotFit)
{
    CSparkPlugConfiguration configuration;
    configuration.brokers = {BrokerAt("10.0.0.1")};
    configuration.topics = {{1, 0, "Device ID"}};
    // 256 tags with 61-character names make the birth payload too large, so OK sets no result and
    // shows the message.
    for (int i = 0; i < 256; ++i)
        configuration.publishTags.push_back({1, std::string(60, 'm') + std::to_string(i % 10), 0, 0});
    CSparkPlugSheet& sheet = Open(configuration);
    sheet.PressOK();
    EXPECT_FALSE(sheet.GetResult().has_value());
    EXPECT_EQ(LastMessage(), "SparkPlug payload buffer limit exceeded!\nRemove some published tag or topics and try.");
    // With only the first ten tags left, OK succeeds.
    sheet.m_publishTags.resize(10);
    sheet.PressOK();
    EXPECT_EQ(sheet.GetResult(), plat::IDOK);
}

TEST_F(SparkPlugSheetTest, TheSetupIsTakenOverOnlyOnOk)
{
    const SparkPlugSetupEditor previous =
        SetSparkPlugSetupEditor([](CSparkPlugConfiguration& copy) { return RunSparkPlugSetupSheet(copy); });
    CSparkPlugConfiguration configuration;
    // The same configuration goes through Cancel and then OK; only the OK pass may change it.
    for (const int result : {plat::IDCANCEL, plat::IDOK}) {
        SetSparkPlugSheetRunner([result](CSparkPlugSheet& sheet) {
            sheet.OnInitDialog();
            sheet.ConfigPage().SetDlgItemText(General::kIdGroupId, "Plant");
            sheet.SetActivePage(1);
            sheet.BrokerPage().SetDlgItemText(Brokers::kIdAddress, "10.0.0.7");
            sheet.BrokerPage().OnAddOrUpdateBroker();
            if (result == plat::IDOK)
                sheet.PressOK();
            else
                sheet.PressCancel();
            return *sheet.GetResult();
        });
        // RunSetupSheet returns true only for OK.
        EXPECT_EQ(configuration.RunSetupSheet(), result == plat::IDOK);
        EXPECT_EQ(configuration.brokers.size(), result == plat::IDOK ? 1u : 0u);
    }
    // The group ID and broker come from the OK pass.
    EXPECT_EQ(configuration.nodeSettings.groupId, "Plant");
    EXPECT_EQ(configuration.brokers[0].address, "10.0.0.7");
    SetSparkPlugSetupEditor(previous);
}

TEST_F(SparkPlugSheetTest, OnlineTheSheetIsReadOnly)
{
    SetOnlineQuery([] { return true; });
    CSparkPlugSheet& sheet = Open({}, 1);
    // Online, OK is disabled along with the fields on both pages.
    EXPECT_FALSE(sheet.FindWindow(plat::IDOK)->IsEnabled());
    EXPECT_FALSE(sheet.BrokerPage().GetDlgItem(Brokers::kIdPort)->IsEnabled());
    EXPECT_FALSE(sheet.ConfigPage().GetDlgItem(General::kIdGroupId)->IsEnabled());
}

TEST_F(SparkPlugSheetTest, SettingsFileIsAPartOfTheProjectAndItsDownload)
{
    // Registration adds a project component named "Sparkplug Settings" and the Sparkplug transfer
    // handlers.
    RegisterSparkPlugSetup();
    const CProjectComponent* part = ProjectComponents().Find("Sparkplug Settings");
    ASSERT_NE(part, nullptr);
    theSparkPlugConfiguration.brokers = {BrokerAt("10.0.0.1")};
    ASSERT_TRUE(part->save());
    const std::string path = (m_root / "Cell.spa").string();
    // Saving writes Cell.spa next to the project, with the size that holds one broker.
    EXPECT_EQ(ReadFile(path).size(), 652u + 470u);
    // Releasing the part clears the global configuration, and loading fills it again from the
    // file.
    part->release();
    EXPECT_TRUE(theSparkPlugConfiguration.brokers.empty());
    ASSERT_TRUE(part->load());
    EXPECT_EQ(theSparkPlugConfiguration.brokers.size(), 1u);
    EXPECT_TRUE(m_dialogs->Messages().empty()) << LastMessage();

    // The file is cut to its first 700 bytes: load still returns true, but it reports the file as
    // incomplete.
    WriteFile(path, ReadFile(path).substr(0, 700));
    ASSERT_TRUE(part->load());
    EXPECT_NE(LastMessage().find("cannot be read completely"), std::string::npos) << LastMessage();
    m_dialogs->Clear();
    std::filesystem::remove(path);
    // A missing file loads silently, as for a project older than its Sparkplug settings.
    ASSERT_TRUE(part->load());
    EXPECT_TRUE(m_dialogs->Messages().empty()) << "a project older than its Sparkplug settings";
    // Registration also installed a write handler for the Sparkplug network feature.
    EXPECT_TRUE(static_cast<bool>(ProjectTransferServices().features[NETWORK_FEATURE_SPARKPLUG].write));
    part->release();
    // The global registrations are undone so that later tests start without them.
    ProjectComponents().Unregister("Sparkplug Settings");
    SetSparkPlugSetupEditor({});
}

}  // namespace
