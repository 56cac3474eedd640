#pragma once
// "Select PLC Driver": the PLC driver of the panel's first port and, when the
// product allows two PLCs, of the second, with their map files and
// communication set-up. The dialog works on a driver list of its own that
// the Select PLC command takes over on OK.

#include <memory>
#include <string>

#include "platform/ui/IdDialog.h"

class CPlcDetailsList;

class CSelectPLC : public plat::ui::IdDialog {
public:
    static constexpr int kDualTemplateId = 175;
    static constexpr int kSingleTemplateId = 454;
    static constexpr int kIdPlc1Driver = 1278;
    static constexpr int kIdPlc2Driver = 1892;
    static constexpr int kIdSecondPlc = 1891;
    static constexpr int kIdPlc1Group = 2237;
    static constexpr int kIdPlc1Label = 2238;
    static constexpr int kIdPlc1TypeLabel = 2236;
    static constexpr int kIdPlc2TypeLabel = 1897;
    static constexpr int kIdPlc1MapLabel = 1899;
    static constexpr int kIdPlc2MapLabel = 1898;
    static constexpr int kIdPlc1MapFile = 1000;
    static constexpr int kIdPlc2MapFile = 1002;
    static constexpr int kIdPlc1Browse = 1896;
    static constexpr int kIdPlc2Browse = 1173;
    static constexpr int kIdPlc1ComSetup = 3;
    static constexpr int kIdPlc2ComSetup = 1172;

    explicit CSelectPLC(wxWindow* parent);
    ~CSelectPLC() override;

    /// Loads the named drivers into the dialog's list as ports 1 and 2 (an
    /// empty name loads nothing); false when a named driver cannot be loaded.
    bool LoadDrivers(const std::string& plc1Name, const std::string& plc2Name);
    [[nodiscard]] bool IsSelectionChanged() const;
    /// The dialog's driver list, for the caller to take over.
    [[nodiscard]] std::unique_ptr<CPlcDetailsList> TakeDrivers();

    bool OnInitDialog() override;
    void OnOK() override;
    /// A driver chosen in the port's combo box.
    void OnDriverChanged(int port);
    void OnSecondPlcClicked();
    void OnBrowse(int port);
    void OnComSetup(int port);

    void EnablePlc2Group(bool enable, bool reset);
    void EnablePlc2MapFile(bool enable, bool reset);
    void EnablePlc1MapFile(bool enable);

    bool m_bTwoPlcsAtStart = false;
    bool m_bDriversChanged = false;
    std::unique_ptr<CPlcDetailsList> m_pDrivers;
    std::string m_strPlc2Name;
    std::string m_strPlc2NameAtStart;
    std::string m_strPlc1Name;
    std::string m_strPlc1NameAtStart;
    std::string m_strPlc1MapFile;
    std::string m_strPlc2MapFile;

private:
    bool FillDriverCombo(int port);
};

/// Setup/Select PLC...: runs the dialog on the project's drivers and applies its choice.
void OnSelectPlc();
