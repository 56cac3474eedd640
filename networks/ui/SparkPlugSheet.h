#pragma once
// The "Sparkplug Setup" sheet: the General page (client, primary host,
// group, node and device IDs, the CPU card and USB host metric groups) and
// the Brokers page (the list of MQTT brokers the node connects to, with TLS
// and CA certificates). The sheet works on a copy; the topics and published
// tags of the copy are edited in the topic tree of the Publish Tags page
// and take part in the payload size check that OK runs.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "networks/SparkPlugConfiguration.h"
#include "networks/TopicTree.h"
#include "platform/ui/IdSheet.h"

class CCertificateFileSet;
namespace plat::ui {
class CListCtrlHelper;
}
class CSparkPlugSheet;
class CSparkPlugPubPage;

/// "General" (dialog 1206).
class CSparkPlugConfigPage : public plat::ui::IdSheetPage {
public:
    static constexpr int kDialogId = 1206;
    static constexpr int kIdClientId = 1001, kIdGenerateId = 1171, kIdPrimaryHostId = 1003, kIdGroupId = 1000,
                         kIdNodeId = 1002, kIdDeviceId = 1009, kIdPublishCpuCard = 1162, kIdCpuCardText = 1312,
                         kIdPublishUsbHost = 1161, kIdUsbHostText = 1389, kIdUserName = 1008, kIdPassword = 1039,
                         kIdClientCertificate = 1163, kIdCertificateFile = 1013, kIdKeyFile = 1004,
                         kIdChooseCertificateFile = 1172, kIdChooseKeyFile = 1173;
    static constexpr size_t kClientIdTypedLimit = 23;

    explicit CSparkPlugConfigPage(wxWindow* book);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override { return ValidateSettings(); }
    bool OnApply() override;

    void ShowSettings();
    void OnIdTextChanged();
    void UpdateTagGroupTexts();
    void UpdateClientCertificateControls();
    void OnGenerateUniqueId();
    /// Stores the boxes into the record; false, with the focus on the box at fault, keeps the page.
    bool ValidateSettings();

    SparkPlugNodeSettings m_nodeSettings;
    MqttBrokerSettings m_generalBroker;
    CCertificateFileSet* m_pCertificates = nullptr;

private:
    void ActivateAndFocus(int id, const std::string& message);
    bool m_bLoading = false;
};

/// One choice of the hidden TLS version list.
struct TlsVersionChoice {
    std::string text;  ///< at most 11 characters
    uint32_t value = 0;
};

/// "Brokers" (dialog 1208).
class CSparkPlugBrokerPage : public plat::ui::IdSheetPage {
public:
    static constexpr int kDialogId = 1208;
    static constexpr int kIdAddress = 4130, kIdDomainLookup = 1004, kIdPort = 1000, kIdKeepAlive = 1002,
                         kIdUserName = 1009, kIdPassword = 1039, kIdUseTls = 1162, kIdCheckHostname = 1161,
                         kIdAxTls = 1163, kIdBrokerName = 1003, kIdCaPath = 1001, kIdChooseCa = 1172,
                         kIdRemoveCa = 1011, kIdAddOrUpdate = 1171, kIdEntryGroup = 1312, kIdBrokerList = 1653,
                         kIdDeleteBrokers = 1173, kIdTlsVersion = 1029, kIdCaName = 1008;

    explicit CSparkPlugBrokerPage(wxWindow* book);

    bool OnInitDialog() override;

    void SetBrokerRow(long row);
    void ShowSelectedBroker();
    void UpdateControlStates();
    /// Stores the entry fields into the working record; false says why.
    bool ValidateBroker();
    void OnAddOrUpdateBroker();
    void AssignCaCertificateName();
    void OnSelectCaCertificate();
    void OnRemoveCaCertificate();
    void OnDeleteBrokers();
    void OnDomainNameLookup();

    [[nodiscard]] plat::ui::CListCtrlHelper* BrokerList() const { return m_pList; }
    /// The rows selected, in order.
    [[nodiscard]] std::vector<long> SelectedRows() const;

    std::vector<MqttBrokerSettings> m_brokers;
    CCertificateFileSet* m_pCertificates = nullptr;
    MqttBrokerSettings m_working;
    std::vector<TlsVersionChoice> m_tlsChoices;
    bool m_bDebug = false;
    bool m_bCertificateChanged = false;

private:
    plat::ui::CListCtrlHelper* m_pList = nullptr;
};

class CSparkPlugSheet : public plat::ui::IdSheet {
public:
    static constexpr uint32_t kHelpContext = 16219;

    CSparkPlugSheet(const std::string& caption, wxWindow* parent, int firstPage = 0);
    /// The pages go first: the Publish Tags page works on the topic tree.
    ~CSparkPlugSheet() override;

    bool OnInitDialog() override;
    void OnHelp() override;

    [[nodiscard]] CSparkPlugConfigPage& ConfigPage() const { return *m_pConfigPage; }
    [[nodiscard]] CSparkPlugBrokerPage& BrokerPage() const { return *m_pBrokerPage; }
    [[nodiscard]] CSparkPlugPubPage& PubPage() const { return *m_pPubPage; }
    [[nodiscard]] CMqttTopicsTreeCtrl& TopicTree() const { return *m_pTopicTree; }

    /// Loads the topic tree from m_topics and m_publishTags, once; the tree
    /// shows and renames the General page's IDs.
    void LoadTopicTree();
    [[nodiscard]] bool IsTopicTreeLoaded() const { return m_bTopicTreeLoaded; }

    /// The topics and published tags of the working copy until the tree is loaded.
    std::vector<SparkPlugTopic> m_topics;
    std::vector<SparkPlugPublishTag> m_publishTags;

private:
    // Before the pages, which keep a reference to it.
    std::unique_ptr<CMqttTopicsTreeCtrl> m_pTopicTree = std::make_unique<CMqttTopicsTreeCtrl>();
    bool m_bTopicTreeLoaded = false;
    CSparkPlugConfigPage* m_pConfigPage = nullptr;
    CSparkPlugBrokerPage* m_pBrokerPage = nullptr;
    CSparkPlugPubPage* m_pPubPage = nullptr;
};

/// The working configuration the sheet holds; the payload size check runs on it.
[[nodiscard]] CSparkPlugConfiguration SparkPlugSheetConfiguration(const CSparkPlugSheet& sheet);

/// How the sheet is run: modally unless a test installs its own runner
/// (returns the previous one); the result is IDOK or IDCANCEL.
using CSparkPlugSheetRunner = std::function<int(CSparkPlugSheet& sheet)>;
CSparkPlugSheetRunner SetSparkPlugSheetRunner(CSparkPlugSheetRunner runner);

/// Runs the sheet on the copy; true on OK.
bool RunSparkPlugSetupSheet(CSparkPlugConfiguration& workingCopy);
