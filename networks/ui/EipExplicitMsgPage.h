#pragma once
// "Instruction Details" of the EtherNet/IP explicit-message instruction: the
// remote device and explicit connection, the message's service, class,
// instance and attribute, the status tag, and the request and response
// assemblies in two check-box tabs. OK replaces the instruction's
// assemblies in the program's configuration.

#include <array>
#include <functional>
#include <memory>

#include "ladder/pages/LadInstructionPage.h"
#include "networks/EipConfiguration.h"

class CEIP_ExplicitMsg;
class CEIP_MFCTabCtrl;
class CEIP_AssemblyPage;
class CEipMessageEvent;

class CEIP_ExplicitMsgPage : public CLadInstructionPage {
public:
    static constexpr int kDialogId = 1218;
    static constexpr int kIdDevice = 1029, kIdConnection = 1030, kIdServiceId = 1000, kIdServiceHex = 1312,
                         kIdClassId = 1002, kIdClassHex = 1389, kIdInstanceId = 1008, kIdInstanceHex = 1390,
                         kIdUseAttribute = 1161, kIdAttributeId = 1001, kIdAttributeHex = 1391, kIdStatusTag = 1038,
                         kIdScannerSetup = 1004, kIdTabFrame = 1392;

    explicit CEIP_ExplicitMsgPage(wxWindow* book);
    ~CEIP_ExplicitMsgPage() override;

    bool OnApply() override;

    void OnScannerSetup();
    void FillDeviceCombo();
    void FillConnectionCombo();
    void OnUseAttributeId();
    void OnIdChanged();
    void OnDataSizeChanged();

    [[nodiscard]] CEIP_ExplicitMsg* Element() const;
    [[nodiscard]] CEIP_MFCTabCtrl* Tabs() const { return m_pTabs; }
    [[nodiscard]] CEIP_AssemblyPage* AssemblyTab(int index) const;

    /// The program-wide pass that registers every element; tests put their
    /// own in its place (returns the previous one).
    static std::function<void()> SetRegistrationPass(std::function<void()> pass);

    std::array<CEIP_Assembly, 2> m_assemblies{CEIP_Assembly(CEIP_Assembly::kInput, 0),
                                              CEIP_Assembly(CEIP_Assembly::kOutput, 0)};
    std::array<CEIP_List<CEIP_Field>, 2> m_fields;
    int32_t totalAssemblies = 0;
    int32_t totalFields = 0;
    int32_t ownAssemblies = 0;
    int32_t ownFields = 0;
    bool firstApply = true;

protected:
    void InitPage() override;

private:
    void OnMessage(CEipMessageEvent& event);
    [[nodiscard]] CEIP_Connection* SelectedConnection() const;
    [[nodiscard]] int32_t EditNumber(int id) const;
    void ApplyError(const std::string& text);

    CEIP_MFCTabCtrl* m_pTabs = nullptr;
};

/// Registers the page with the common property sheet.
void RegisterEipExplicitMsgPage();
