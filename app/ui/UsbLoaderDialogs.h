#pragma once
// "Create OEM Package" (File > Create OEM Package...) and the dialog of
// File > Create USB Project File... and Create USB Firmware File..., one
// dialog in two modes. Their work lives in app/project (OemPackage,
// UsbLoaderFiles); these windows gather its inputs and say what came of it.

#include <functional>
#include <string>

#include "app/project/OemPackage.h"
#include "platform/ui/IdDialog.h"
#include "platform/ui/QvSmallControls.h"

class CCommandRouter;
class wxComboBox;
namespace plat {
class ByteStream;
}

class CCreateOEMPackageDlg : public plat::ui::IdDialog, public CCreateOEMPackageCore {
public:
    static constexpr int kDialogId = 802;
    static constexpr int kIdIncludeFirmware = 3926;
    static constexpr int kIdDisplayOemInfo = 3927;
    static constexpr int kIdBrowseArchive = 3928;
    static constexpr int kIdBrowseFirmware = 1968;
    static constexpr int kIdArchiveName = 1030;
    static constexpr int kIdFirmwareName = 1029;
    static constexpr int kIdFirmwareLabel = 1389;
    static constexpr int kIdFirmwareGroup = 1390;
    static constexpr int kIdHelp = 1013;
    static constexpr uint32_t kHelpContextId = 10009;

    explicit CCreateOEMPackageDlg(wxWindow* parent = nullptr);

    bool OnInitDialog() override;
    /// Takes the control values and makes the package; stays open on a failure.
    void OnOK() override;
    void OnBrowseFirmware();
    void OnBrowsePackageFile();
    void OnDisplayOemInfoCheck();
    void OnIncludeFirmwareCheck();
    void OnHelp();

protected:
    void FocusFirmwareFile() override;

private:
    /// Fills the combo with the "*.hex_plc" names of the folder.
    void FillFirmwareNames(const std::string& folder);
    void EnableFirmwareControls(bool enable);
    void EnableOemControls(bool enable);
    [[nodiscard]] wxComboBox* Combo(int id) const;
};

class CCreateUSBLoaderFileDlg : public plat::ui::IdDialog {
public:
    static constexpr int kDialogId = 642;
    static constexpr int kIdInclude = 2201;
    static constexpr int kIdPanelOnly = 2067;
    static constexpr int kIdPlcOnly = 2066;
    static constexpr int kIdBoth = 1014;
    static constexpr int kIdPath = 2198;
    static constexpr int kIdInformation = 2218;
    static constexpr int kIdBrowseFile = 1968;
    static constexpr int kIdBrowseFolder = 1172;
    static constexpr int kIdFolder = 1002;
    static constexpr int kIdFileLabel = 1312;
    static constexpr int kIdFolderGroup = 1389;
    /// The system's ID_HELP (57670) lies above the toolkit's id range.
    static constexpr int kIdHelp = wxID_HELP;

    /// firmwareFile: 1 firmware mode, 0 project mode.
    CCreateUSBLoaderFileDlg(uint8_t firmwareFile, wxWindow* parent = nullptr);

    bool OnInitDialog() override;
    /// Creates the file of the current mode.
    void OnOK() override;
    void OnBrowseFile();
    void OnBrowseFolder();
    void OnHelp();
    /// The firmware mode's part of OK.
    void CreateUsbFirmwareFile();
    /// Records the whole-project download into the file.
    bool RecordUsbProject(plat::ByteStream& file);

    std::string m_strUsbProjectPath;
    uint8_t m_bFirmwareFile = 0;

private:
    void SetInformationLine(const std::string& text);
    void SelectAll(int id);

    plat::ui::CExpandableGroup m_folderGroup;
};

/// The folder-choice dialog: the chosen folder (no separator at its end),
/// empty when cancelled. Tests install an answer in its place.
std::string BrowseForFolder(const std::string& title, const std::string& startFolder, wxWindow* parent);
void SetBrowseForFolderHandler(std::function<std::string(const std::string& title, const std::string& start)> handler);

/// File > Create OEM Package..., Create USB Project File... and Create USB
/// Firmware File... on the frame's router.
void RegisterUsbLoaderCommands(CCommandRouter& router);
