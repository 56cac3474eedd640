#pragma once
// The "MQTT Setup" sheet: the broker page (address, port, keep-alive,
// client id, login, TLS and the CA certificate) and the topics page (the
// topic list, edited in a modeless "Topic" dialog beside it). The sheet
// works on a copy; CMqttConfiguration::EditSetup takes it over on OK.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "networks/MqttConfiguration.h"
#include "platform/ui/IdSheet.h"

class CCertificateFileSet;
class wxButton;
class CMqttTopicsPage;

/// "MQTT Broker" (dialog 879).
class CMqttBrokerPage : public plat::ui::IdSheetPage {
public:
    static constexpr int kDialogId = 879;
    static constexpr int kIdAddress = 4130, kIdDomainLookup = 1004, kIdPort = 1000, kIdKeepAlive = 1002,
                         kIdClientId = 1001, kIdGenerateId = 1171, kIdUserName = 1008, kIdPassword = 1039,
                         kIdUseTls = 1162, kIdCheckHostname = 1161, kIdCertificatePath = 1003,
                         kIdChooseCertificate = 1172, kIdRemoveCertificate = 1011;
    /// The CA certificate of the MQTT broker is always this index of kind 0.
    static constexpr int kCertificateIndex = 5;

    explicit CMqttBrokerPage(wxWindow* book);

    bool OnInitDialog() override;
    bool OnApply() override { return ValidateAndStore(); }
    /// Stores the controls into the record; false, with the message and the
    /// focus on the control at fault, keeps the sheet open.
    bool ValidateAndStore();
    /// Shows the record in the controls.
    void LoadControls();

    void OnDomainNameLookup();
    void OnGenerateUniqueId();
    void OnChooseCertificate();
    void OnRemoveCertificate();
    /// The broker value lines of an import; what cannot be taken goes to errors.
    void ImportBrokerLines(const std::vector<std::string>& lines, std::string& errors);

    MqttBrokerSettings m_broker;
    CCertificateFileSet* m_pCertificates = nullptr;
    /// The lookup dialog; a test puts its own answer in (empty: cancelled).
    static std::function<std::string(wxWindow* parent)>& DomainLookup();
    /// Makes the unique id; a test may put a failing one in (empty: failed).
    static std::function<std::string()>& UniqueIdSource();
};

class CMqttSetupSheet : public plat::ui::IdSheet {
public:
    static constexpr uint32_t kHelpContext = 16218;
    static constexpr int kIdImport = 1004, kIdExport = 1011;

    explicit CMqttSetupSheet(wxWindow* parent);

    bool OnInitDialog() override;
    void OnHelp() override;
    /// Writes the broker and topics of the working copy to a CSV file.
    void OnExport();
    /// Reads a CSV file into the working copy; what cannot be taken is listed.
    void OnImport();

    [[nodiscard]] wxButton* ImportButton() const { return m_pImport; }
    [[nodiscard]] wxButton* ExportButton() const { return m_pExport; }
    [[nodiscard]] CMqttBrokerPage& BrokerPage() const { return *m_pBrokerPage; }
    [[nodiscard]] CMqttTopicsPage& TopicsPage() const { return *m_pTopicsPage; }

private:
    CMqttBrokerPage* m_pBrokerPage = nullptr;
    CMqttTopicsPage* m_pTopicsPage = nullptr;
    wxButton* m_pImport = nullptr;
    wxButton* m_pExport = nullptr;
};

/// True while the project is edited online ("ON-LINE Programming"): the
/// sheet is read-only then.
[[nodiscard]] bool MqttSetupReadOnly();
/// The four fields of a dotted IPv4 text; false when it is none.
bool MqttParseAddress(const std::string& text, std::array<int, 4>& fields);
/// A broker's address from its box: the dotted form of the four numbers;
/// false for a text that is none and for all zeros or all 255.
bool MqttParseBrokerAddress(const std::string& text, std::string& address);
/// A random UUID as text (36 characters, lower-case hexadecimal with hyphens).
[[nodiscard]] std::string MqttNewUuid();

/// How the sheet is run: modally unless a test installs its own runner
/// (returns the previous one); the result is IDOK or IDCANCEL.
using CMqttSetupSheetRunner = std::function<int(CMqttSetupSheet& sheet)>;
CMqttSetupSheetRunner SetMqttSetupSheetRunner(CMqttSetupSheetRunner runner);

/// Runs the sheet on the copy; true on OK.
bool RunMqttSetupSheet(CMqttConfiguration& workingCopy);

/// Registers the sheet as the setup editor, the settings file as a part of
/// the project and its transfer to the PLC.
void RegisterMqttSetup();
