// The device network sheet: the network type page shows and checks the
// fieldbus settings, asks before it loses map entries, and stores into the
// attributes only on OK; the Ethernet and NTP pages edit the Ethernet record
// and send it to the PLC; online every page only shows.

#include <gtest/gtest.h>

#include "app/tests/AppTestFixture.h"
#include "plcconfig/tests/PlcConfigTestFixture.h"
#include "comm/CommEnvironment.h"
#include "ladder/pages/IpAddressCtrl.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/ui/DeviceNetworkSheet.h"
#include "plcconfig/ui/NetworkMemoryMap.h"
#include "platform/ui/tests/UiTestShots.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagList.h"

namespace {

using TypePage = CLadDeviceNetworkTypePage;
using EthPage = CLadEthernetSetupPage;
using NtpPage = CLadEthNTPSetupPage;

// Fixture for the device network sheet. m_attr holds the records: index 0 is the fieldbus and
// index 1 is the Ethernet record, each reached through the helpers below.
class DeviceNetworkSheetTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_attr.ResetToDefaults();
        // The Ethernet send is checked against the comm mode. Starting on Serial lets sends go
        // through, and TearDown puts Serial back for the next test.
        CommDefaultSettings().comMode = static_cast<int32_t>(CommModeSetting::Serial);
    }
    void TearDown() override
    {
        // Clears the runner, the sender and the online query so that stubs from one test do not
        // answer in the next.
        SetDeviceNetworkSheetRunner({});
        SetEthernetAttributeSender({});
        SetOnlineQuery({});
        CommDefaultSettings().comMode = static_cast<int32_t>(CommModeSetting::Serial);
        AppTest::TearDown();
    }
    CLadDeviceNetwork& Fieldbus() { return m_attr.m_deviceNetworks[0]; }
    CLadDeviceNetwork& Ethernet() { return m_attr.m_deviceNetworks[1]; }
    /// Runs the sheet of the mode through the command, the script acting on it.
    bool Run(int mode, const std::function<void(CLadDeviceNetworkSheet&)>& script)
    {
        // Capturing by reference is enough because EditDeviceNetworkSheet calls the runner before
        // Run returns.
        SetDeviceNetworkSheetRunner([&](CLadDeviceNetworkSheet& sheet) {
            sheet.OnInitDialog();
            script(sheet);
            return sheet.GetResult() == std::optional<int>(plat::IDOK);
        });
        return EditDeviceNetworkSheet(nullptr, m_attr, mode);
    }
    [[nodiscard]] std::string LastMessage() const
    {
        // Gives an empty string when nothing has been shown.
        return m_dialogs->Messages().empty() ? std::string() : m_dialogs->Messages().back().text;
    }
    static void TypeSettings(TypePage& page, int typeIndex, const std::string& input, const std::string& output,
                             const std::string& node)
    {
        page.SetDlgItemSel(TypePage::kIdType, typeIndex);
        // Setting the selection does not call the handler, so it is called by hand. It may ask a
        // question, so tests queue an answer before calling it.
        page.OnTypeChanged();
        page.SetDlgItemText(TypePage::kIdInputWords, input);
        page.SetDlgItemText(TypePage::kIdOutputWords, output);
        page.SetDlgItemText(TypePage::kIdNodeAddress, node);
    }

    CLadSystemAttr m_attr;
};

TEST_F(DeviceNetworkSheetTest, TypePageShowsTheRecordAndOkStoresIt)
{
    Fieldbus().m_nNetworkType = DEVICE_NETWORK_DEVICENET;
    Fieldbus().m_nInputWords = 16;
    Fieldbus().m_nOutputWords = 8;
    Fieldbus().m_nNodeAddress = 12;
    Fieldbus().m_nBaudRate = 2;
    // DeviceNet, given as the record's type, shows as combo entry "DeviceNet" with its own labels,
    // the node range 0-63 and a visible baud rate.
    EXPECT_TRUE(Run(LAD_DEVICE_NETWORK_MODE_NETWORK, [this](CLadDeviceNetworkSheet& sheet) {
        EXPECT_EQ(sheet.GetTitle(), "Network Type");
        ASSERT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(sheet.GetPage(1)->GetPageTitle(), "Network Memory Map");
        TypePage& page = *sheet.TypePage();
        EXPECT_EQ(page.GetDlgItemText(TypePage::kIdType), "DeviceNet");
        EXPECT_EQ(page.GetDlgItemText(TypePage::kIdGroup), "DeviceNet Properties");
        EXPECT_EQ(page.GetDlgItemText(TypePage::kIdNodeLabel), "MAC ID");
        EXPECT_EQ(page.GetDlgItemText(TypePage::kIdInputLabel), "Consumed Words");
        EXPECT_EQ(page.GetDlgItemText(TypePage::kIdOutputLabel), "Produced Words");
        EXPECT_EQ(page.GetDlgItemText(TypePage::kIdNodeRange), "(Range = 0 - 63)");
        EXPECT_EQ(page.GetDlgItemText(TypePage::kIdInputWords), "16");
        EXPECT_EQ(page.GetDlgItemText(TypePage::kIdOutputWords), "8");
        EXPECT_EQ(page.GetDlgItemText(TypePage::kIdNodeAddress), "12");
        EXPECT_EQ(page.GetDlgItemSel(TypePage::kIdBaudRate), 2);
        EXPECT_TRUE(page.GetDlgItem(TypePage::kIdBaudRate)->IsShown());
        // The data timeout control is hidden for DeviceNet.
        EXPECT_FALSE(page.GetDlgItem(TypePage::kIdDataTimeout)->IsShown());
        plat::ui::testing::SaveWindowShot(sheet, "device_network_type");

        // Profibus (the question answered yes): its own labels, no baud rate.
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        // Combo index 2 is Profibus.
        TypeSettings(page, 2, "100", "50", "125");
        EXPECT_EQ(page.GetDlgItemText(TypePage::kIdGroup), "Profibus Properties");
        EXPECT_EQ(page.GetDlgItemText(TypePage::kIdNodeLabel), "Node Address");
        EXPECT_EQ(page.GetDlgItemText(TypePage::kIdInputRange), "(Range = 1-122)");
        EXPECT_FALSE(page.GetDlgItem(TypePage::kIdBaudRate)->IsShown());
        sheet.PressOK();
    }));
    // The four visible settings reach the record on OK.
    EXPECT_EQ(Fieldbus().m_nNetworkType, DEVICE_NETWORK_PROFIBUS);
    EXPECT_EQ(Fieldbus().m_nInputWords, 100);
    EXPECT_EQ(Fieldbus().m_nOutputWords, 50);
    EXPECT_EQ(Fieldbus().m_nNodeAddress, 125);
    // 30 is the data timeout the fieldbus record had before this sheet ran.
    EXPECT_EQ(Fieldbus().m_nDataTimeout, 30) << "the hidden fields keep the record's values";

    // Cancel keeps the attributes as they are.
    EXPECT_FALSE(Run(LAD_DEVICE_NETWORK_MODE_NETWORK, [this](CLadDeviceNetworkSheet& sheet) {
        // The answer is queued because the type change asks before it goes on.
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        TypeSettings(*sheet.TypePage(), 1, "20", "20", "3");
        sheet.PressCancel();
    }));
    // After Cancel the record still holds what the first run stored.
    EXPECT_EQ(Fieldbus().m_nNetworkType, DEVICE_NETWORK_PROFIBUS);
    EXPECT_EQ(Fieldbus().m_nInputWords, 100);
}

TEST_F(DeviceNetworkSheetTest, TypePageRefusesBadCountsAndNodes)
{
    struct Case {
        int type;  // combo index: 1 DeviceNet, 2 Profibus
        const char* input;
        const char* output;
        const char* node;
        const char* message;  // empty: accepted
        int focus;
    };
    // With Profibus, 122 + 86 is accepted and 122 + 87 is refused with focus on the input words.
    // Inputs or outputs above 122 are refused, and node 0 is refused. With DeviceNet, 0 consumed
    // words, 128 or non-numeric produced words, and node 64 are refused, while node 0 passes.
    const Case cases[] = {
        {2, "122", "86", "5", "", 0},
        {2, "122", "87", "5", "The sum of Input and Output must be less than 208", TypePage::kIdInputWords},
        {2, "123", "0", "5", "Invalid value for Input Words!", TypePage::kIdInputWords},
        {2, "0", "123", "5", "Invalid value for Output Words!", TypePage::kIdOutputWords},
        {2, "10", "10", "0", "Invalid Node address", TypePage::kIdNodeAddress},
        {1, "0", "10", "5", "Invalid value for Consumed Words!", TypePage::kIdInputWords},
        {1, "10", "128", "5", "Invalid value for Produced Words!", TypePage::kIdOutputWords},
        {1, "10", "x", "5", "Invalid value for Produced Words!", TypePage::kIdOutputWords},
        {1, "10", "10", "0", "", 0},
        {1, "10", "10", "64", "Invalid Node address", TypePage::kIdNodeAddress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + "/" + c.output + " node " + c.node);
        m_attr.ResetToDefaults();
        m_dialogs->Clear();
        const bool stored = Run(LAD_DEVICE_NETWORK_MODE_NETWORK, [&](CLadDeviceNetworkSheet& sheet) {
            TypeSettings(*sheet.TypePage(), c.type, c.input, c.output, c.node);
            sheet.PressOK();
            // An empty message string marks a case that must be accepted.
            if (*c.message != 0) {
                EXPECT_FALSE(sheet.GetResult().has_value()) << "the sheet stays open";
                EXPECT_EQ(LastMessage(), c.message);
                ASSERT_FALSE(m_dialogs->Messages().empty());
                // Every refusal in this table uses the stop icon.
                EXPECT_EQ(m_dialogs->Messages().back().type & plat::MB_ICONMASK, plat::MB_ICONSTOP);
                // The sheet stays open after a refusal, so Cancel ends the run.
                sheet.PressCancel();
            }
        });
        EXPECT_EQ(stored, *c.message == 0);
        // A refused case was cancelled, so the type stays at the value after ResetToDefaults,
        // which is DEVICE_NETWORK_NONE here.
        EXPECT_EQ(Fieldbus().m_nNetworkType, stored ? (c.type == 1 ? DEVICE_NETWORK_DEVICENET : DEVICE_NETWORK_PROFIBUS)
                                                    : DEVICE_NETWORK_NONE);
    }
}

TEST_F(DeviceNetworkSheetTest, ChangingTheNetworkAsksBeforeTheMapGoes)
{
    Fieldbus().m_nNetworkType = DEVICE_NETWORK_DEVICENET;
    Fieldbus().m_mapEntries.push_back(MakeMapEntry(PLC_MEMORY_R, 1, 2, 0, 0, 0));
    EXPECT_TRUE(Run(LAD_DEVICE_NETWORK_MODE_NETWORK, [&](CLadDeviceNetworkSheet& sheet) {
        TypePage& page = *sheet.TypePage();
        // No is queued first. The type must snap back, and the sheet's working map must keep its
        // entry.
        m_dialogs->QueueMessageAnswer(plat::IDNO);
        page.SetDlgItemSel(TypePage::kIdType, 2);
        page.OnTypeChanged();
        EXPECT_EQ(LastMessage(), "You will loose the network's configuration data.\n Do you want to continue?");
        EXPECT_EQ(page.GetDlgItemText(TypePage::kIdType), "DeviceNet") << "no keeps the type";
        EXPECT_EQ(sheet.Network().m_mapEntries.size(), 1u);
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        page.SetDlgItemSel(TypePage::kIdType, 2);
        page.OnTypeChanged();
        // Yes empties the sheet's working map at once. The attributes change only with OK.
        EXPECT_TRUE(sheet.Network().m_mapEntries.empty());
        sheet.PressOK();
    }));
    EXPECT_EQ(Fieldbus().m_nNetworkType, DEVICE_NETWORK_PROFIBUS);
    EXPECT_TRUE(Fieldbus().m_mapEntries.empty());

    // From none nothing is lost and nothing asked; back to none empties the map on OK.
    m_attr.ResetToDefaults();
    m_dialogs->Clear();
    EXPECT_TRUE(Run(LAD_DEVICE_NETWORK_MODE_NETWORK, [](CLadDeviceNetworkSheet& sheet) {
        // With no network selected, the word count fields are hidden. Picking DeviceNet shows
        // them.
        EXPECT_FALSE(sheet.TypePage()->GetDlgItem(TypePage::kIdInputWords)->IsShown());
        TypeSettings(*sheet.TypePage(), 1, "16", "16", "1");
        EXPECT_TRUE(sheet.TypePage()->GetDlgItem(TypePage::kIdInputWords)->IsShown());
        sheet.PressOK();
    }));
    // Leaving none loses nothing, so no question is shown at all.
    EXPECT_TRUE(m_dialogs->Messages().empty());
    EXPECT_EQ(Fieldbus().m_nNetworkType, DEVICE_NETWORK_DEVICENET);
}

TEST_F(DeviceNetworkSheetTest, ShrinkingAnAreaDeletesOnlyTheEntriesOutsideOnYes)
{
    Fieldbus().m_nNetworkType = DEVICE_NETWORK_DEVICENET;
    Fieldbus().m_mapEntries.push_back(MakeMapEntry(PLC_MEMORY_R, 1, 2, 10, 0, 1));  // PLC to Network, ends at word 11
    Fieldbus().m_mapEntries.push_back(MakeMapEntry(PLC_MEMORY_S, 1, 16, 12, 0, 0));  // Network to PLC, word 12
    EXPECT_TRUE(Run(LAD_DEVICE_NETWORK_MODE_NETWORK, [&](CLadDeviceNetworkSheet& sheet) {
        TypePage& page = *sheet.TypePage();
        // 8 output words leave the PLC-to-Network entry, which ends at word 11, outside the area.
        page.SetDlgItemText(TypePage::kIdOutputWords, "8");
        m_dialogs->QueueMessageAnswer(plat::IDNO);
        // OnKillActive returning false keeps the page open. No puts the old count back and keeps
        // both entries.
        EXPECT_FALSE(page.OnKillActive());
        EXPECT_EQ(LastMessage(), "Map entries defined in 'PLC to Network' map area are out of currently specified "
                                 "range.\nClicking yes will delete the map entries outside the range.\nClicking no "
                                 "will restore the original values.");
        EXPECT_EQ(page.GetDlgItemText(TypePage::kIdOutputWords), "16") << "no puts the old count back";
        EXPECT_EQ(sheet.Network().m_mapEntries.size(), 2u);

        page.SetDlgItemText(TypePage::kIdOutputWords, "8");
        m_dialogs->QueueMessageAnswer(plat::IDYES);
        // Yes deletes only the entry outside the range and still holds the page once. The next
        // OnKillActive with the same values then lets it go.
        EXPECT_FALSE(page.OnKillActive()) << "the page stays open once";
        ASSERT_EQ(sheet.Network().m_mapEntries.size(), 1u);
        EXPECT_EQ(sheet.Network().m_mapEntries[0]->m_nMemoryType, PLC_MEMORY_S);
        EXPECT_TRUE(page.OnKillActive());

        // Shrinking both areas to 4 words puts the Network to PLC entry at word 12 outside. The
        // question names that area.
        page.SetDlgItemText(TypePage::kIdInputWords, "4");
        page.SetDlgItemText(TypePage::kIdOutputWords, "4");
        m_dialogs->QueueMessageAnswer(plat::IDNO);
        EXPECT_FALSE(page.OnKillActive());
        EXPECT_NE(LastMessage().find("'Network to PLC' map area are"), std::string::npos);
        sheet.PressOK();
    }));
    // No restored the counts from before this check: input 16, and output 8 as set by the earlier
    // yes. Those values reach the record on OK.
    EXPECT_EQ(Fieldbus().m_nOutputWords, 8);
    EXPECT_EQ(Fieldbus().m_nInputWords, 16);
    EXPECT_EQ(Fieldbus().m_mapEntries.size(), 1u);
}

TEST_F(DeviceNetworkSheetTest, EthernetPageEditsAndSendsTheRecord)
{
    Ethernet().m_bConfigureEthernet = 1;
    Ethernet().m_ipAddress = {192, 168, 0, 10};
    Ethernet().m_gateway = {192, 168, 0, 1};
    Ethernet().m_nTimeZoneDifference = 60;
    std::vector<std::vector<uint8_t>> sent;
    bool answer = true;
    // The stub records each record sent and reports success or failure from answer.
    SetEthernetAttributeSender([&](std::span<const uint8_t> record) {
        sent.emplace_back(record.begin(), record.end());
        return answer;
    });
    EXPECT_TRUE(Run(LAD_DEVICE_NETWORK_MODE_ETHERNET, [&](CLadDeviceNetworkSheet& sheet) {
        EXPECT_EQ(sheet.GetTitle(), "PLC Ethernet Setup");
        ASSERT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(sheet.GetPage(0)->GetPageTitle(), "PLC Ethernet Setup ");
        EXPECT_EQ(sheet.GetPage(1)->GetPageTitle(), "NTP Setup");
        EthPage& page = *sheet.EthernetPage();
        auto* ip = page.FindCtrl<CLadIpAddressCtrl>(EthPage::kIdIpAddress);
        EXPECT_EQ(ip->GetAddress(), (std::array<uint8_t, 4>{192, 168, 0, 10}));
        EXPECT_EQ(page.IsDlgButtonChecked(EthPage::kIdConfigure), 1);
        // The address controls are enabled while the configure flag is set.
        EXPECT_TRUE(ip->IsEnabled());
        EXPECT_EQ(page.GetDlgItemText(EthPage::kIdSend), "Set PLC Ethernet parameters");
        EXPECT_EQ(page.GetDlgItemText(EthPage::kIdDataTimeout), "30");
        plat::ui::testing::SaveWindowShot(sheet, "device_network_ethernet");

        ip->SetAddress({10, 1, 2, 3});
        page.FindCtrl<CLadIpAddressCtrl>(EthPage::kIdDns2)->SetAddress({8, 8, 4, 4});
        // Messages are cleared so the checks below see only what the send shows.
        m_dialogs->Clear();
        page.OnSend();
        EXPECT_EQ(LastMessage(), "Ethernet parameters successfully configured.");
        EXPECT_EQ(m_dialogs->Messages().back().type & plat::MB_ICONMASK, plat::MB_ICONINFORMATION);
        ASSERT_EQ(sent.size(), 1u);
        // The full record is 36 bytes. The IP address is at offsets 3 to 6 and DNS server 2 at
        // offsets 23 to 26.
        ASSERT_EQ(sent[0].size(), 36u);
        EXPECT_EQ(std::vector<uint8_t>(sent[0].begin() + 3, sent[0].begin() + 7), (std::vector<uint8_t>{10, 1, 2, 3}));
        EXPECT_EQ(std::vector<uint8_t>(sent[0].begin() + 23, sent[0].begin() + 27), (std::vector<uint8_t>{8, 8, 4, 4}));
        // The time zone difference of 60 appears as byte 33.
        EXPECT_EQ(sent[0][33], 60) << "the time zone as the record holds it";

        // A failed write says so.
        answer = false;
        page.OnSend();
        EXPECT_EQ(LastMessage(), "Unable to configure Ethernet parameters!");
        EXPECT_EQ(m_dialogs->Messages().back().type & plat::MB_ICONMASK, plat::MB_ICONWARNING);
        // Success is restored so the later sends are judged only on the comm mode and the flag.
        answer = true;

        // Over Ethernet the PLC's own addresses are not changed.
        CommDefaultSettings().comMode = static_cast<int32_t>(CommModeSetting::Ethernet);
        page.OnSend();
        EXPECT_EQ(LastMessage(), "Cannot set ethernet attributes while running ethernet");
        // Still two records: in Ethernet comm mode nothing is sent.
        EXPECT_EQ(sent.size(), 2u);
        CommDefaultSettings().comMode = static_cast<int32_t>(CommModeSetting::Serial);

        // Clearing the flag: addresses disabled, the button renamed, two bytes sent.
        page.CheckDlgButton(EthPage::kIdConfigure, 0);
        page.OnConfigureClicked();
        EXPECT_FALSE(ip->IsEnabled());
        EXPECT_EQ(page.GetDlgItemText(EthPage::kIdSend), "Disable PLC Ethernet parameters");
        page.OnSend();
        // With the flag cleared, the send carries only these two bytes instead of the 36-byte
        // record.
        EXPECT_EQ(sent.back(), (std::vector<uint8_t>{0x00, 0x02}));
        sheet.PressOK();
    }));
    // On OK the record gets the page's values, including the cleared flag and the edited
    // addresses.
    EXPECT_EQ(Ethernet().m_bConfigureEthernet, 0);
    EXPECT_EQ(Ethernet().m_ipAddress, (std::array<uint8_t, 4>{10, 1, 2, 3}));
    EXPECT_EQ(Ethernet().m_dnsServer2, (std::array<uint8_t, 4>{8, 8, 4, 4}));
    EXPECT_EQ(Fieldbus().m_nNetworkType, DEVICE_NETWORK_NONE) << "the fieldbus record is not touched";
}

TEST_F(DeviceNetworkSheetTest, NtpPageChecksItsRangesAndSendsWhatItStored)
{
    struct Case {
        const char* timeZone;
        const char* poll;
        const char* message;
    };
    // The time zone must lie within -1620 to 1620, and empty text is refused. The poll time must
    // lie within 0 to 65535.
    const Case cases[] = {
        {"-1620", "0", ""},
        {"1620", "65535", ""},
        {"-1621", "10", "Invalid Time Zone Difference"},
        {"1621", "10", "Invalid Time Zone Difference"},
        {"", "10", "Invalid Time Zone Difference"},
        {"30", "65536", "Invalid Poll Time"},
        {"30", "-1", "Invalid Poll Time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.timeZone) + " " + c.poll);
        m_attr.ResetToDefaults();
        m_dialogs->Clear();
        const bool stored = Run(LAD_DEVICE_NETWORK_MODE_ETHERNET, [&](CLadDeviceNetworkSheet& sheet) {
            // Here the page is chosen by its pointer rather than by its index.
            ASSERT_TRUE(sheet.SetActivePage(sheet.NtpPage()));
            NtpPage& page = *sheet.NtpPage();
            page.FindCtrl<CLadIpAddressCtrl>(NtpPage::kIdServer)->SetAddress({129, 6, 15, 28});
            page.SetDlgItemText(NtpPage::kIdTimeZone, c.timeZone);
            page.SetDlgItemText(NtpPage::kIdPollTime, c.poll);
            sheet.PressOK();
            if (*c.message != 0) {
                EXPECT_EQ(LastMessage(), c.message);
                EXPECT_FALSE(sheet.GetResult().has_value());
                sheet.PressCancel();
            }
        });
        EXPECT_EQ(stored, *c.message == 0);
        if (stored) {
            // std::stoi is reached only for accepted cases, which always hold numeric text.
            EXPECT_EQ(Ethernet().m_nTimeZoneDifference, std::stoi(c.timeZone));
            EXPECT_EQ(Ethernet().m_nNtpPollTime, std::stoi(c.poll));
            EXPECT_EQ(Ethernet().m_ntpServer, (std::array<uint8_t, 4>{129, 6, 15, 28}));
        }
    }

    // The NTP page's send button sends the values of its last Apply.
    Ethernet().m_bConfigureEthernet = 1;
    // The stored poll time of 15 is what the page must show first.
    Ethernet().m_nNtpPollTime = 15;
    std::vector<uint8_t> sent;
    SetEthernetAttributeSender([&](std::span<const uint8_t> record) {
        sent.assign(record.begin(), record.end());
        return true;
    });
    Run(LAD_DEVICE_NETWORK_MODE_ETHERNET, [&](CLadDeviceNetworkSheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(sheet.NtpPage()));
        NtpPage& page = *sheet.NtpPage();
        EXPECT_EQ(page.GetDlgItemText(NtpPage::kIdPollTime), "15");
        EXPECT_EQ(page.GetDlgItemText(NtpPage::kIdSend), "Set NTP Setup");
        plat::ui::testing::SaveWindowShot(sheet, "device_network_ntp");
        page.SetDlgItemText(NtpPage::kIdPollTime, "99");
        page.OnSend();
        ASSERT_EQ(sent.size(), 36u);
        // The send builds the record from the stored values, not from the edit. So byte 35 still
        // carries 15 until OnApply stores 99.
        EXPECT_EQ(sent[35], 15) << "not yet applied";
        EXPECT_TRUE(page.OnApply());
        page.OnSend();
        EXPECT_EQ(sent[35], 99);
        sheet.PressCancel();
    });
    // Apply updates only the sheet's copy. Cancel afterwards leaves the attributes at 15.
    EXPECT_EQ(Ethernet().m_nNtpPollTime, 15) << "Cancel keeps the attributes";
}

TEST_F(DeviceNetworkSheetTest, OnlineThePagesOnlyShow)
{
    // Every query in this test answers online, so all four runs below open read-only.
    SetOnlineQuery([] { return true; });
    Fieldbus().m_nNetworkType = DEVICE_NETWORK_PROFIBUS;
    Ethernet().m_bConfigureEthernet = 1;
    Run(LAD_DEVICE_NETWORK_MODE_NETWORK, [](CLadDeviceNetworkSheet& sheet) {
        TypePage& page = *sheet.TypePage();
        for (const int id : {TypePage::kIdType, TypePage::kIdInputWords, TypePage::kIdOutputWords,
                             TypePage::kIdNodeAddress})
            EXPECT_FALSE(page.GetDlgItem(id)->IsEnabled()) << id;
        ASSERT_TRUE(sheet.SetActivePage(sheet.MemoryMapPage()));
        // Online, the memory map page cannot add or clear entries either.
        EXPECT_FALSE(sheet.MemoryMapPage()->GetDlgItem(CLadNetworkMemoryMapPage::kIdAddMap)->IsEnabled());
        EXPECT_FALSE(sheet.MemoryMapPage()->GetDlgItem(CLadNetworkMemoryMapPage::kIdClearMap)->IsEnabled());
        sheet.PressCancel();
    });
    Run(LAD_DEVICE_NETWORK_MODE_ETHERNET, [](CLadDeviceNetworkSheet& sheet) {
        EthPage& page = *sheet.EthernetPage();
        // On the Ethernet page the send button and the configure box are disabled too.
        for (const int id : {EthPage::kIdSend, EthPage::kIdConfigure, EthPage::kIdIpAddress})
            EXPECT_FALSE(page.GetDlgItem(id)->IsEnabled()) << id;
        ASSERT_TRUE(sheet.SetActivePage(sheet.NtpPage()));
        for (const int id : {NtpPage::kIdServer, NtpPage::kIdTimeZone, NtpPage::kIdPollTime, NtpPage::kIdSend})
            EXPECT_FALSE(sheet.NtpPage()->GetDlgItem(id)->IsEnabled()) << id;
        sheet.PressCancel();
    });

    // While the project is edited online the command says first that it only shows.
    m_app->m_nProjectMode = PROJECT_MODE_ONLINE_EDIT;
    m_dialogs->Clear();
    Run(LAD_DEVICE_NETWORK_MODE_NETWORK, [](CLadDeviceNetworkSheet& sheet) { sheet.PressCancel(); });
    Run(LAD_DEVICE_NETWORK_MODE_ETHERNET, [](CLadDeviceNetworkSheet& sheet) { sheet.PressCancel(); });
    ASSERT_EQ(m_dialogs->Messages().size(), 2u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Device Network configurations can only be viewed in the online "
                                             "mode.\nAll modificatons must be made in the offline mode.");
    EXPECT_EQ(m_dialogs->Messages()[1].text, "Ethernet configurations can only be viewed in the online mode.\nAll "
                                             "modificatons must be made in the offline mode.");
    // Resets the project mode so later tests start offline.
    m_app->m_nProjectMode = 0;
}

}  // namespace
