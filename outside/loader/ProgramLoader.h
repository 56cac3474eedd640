#pragma once
// The outside loader library: product identity, file extensions, panel models,
// PLC devices and what the product offers. This build carries one product, so
// every answer is fixed for the whole run.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "outside/loader/MenuModel.h"

/// The base of the main frame's toolbars as the loader library sees them:
/// it strips the buttons, and hides the toolbars, that the product lacks.
class CQvMFCToolbar {
public:
    virtual ~CQvMFCToolbar() = default;
    /// The toolbar's resource id.
    [[nodiscard]] virtual uint32_t GetToolbarResourceId() const = 0;
    /// Command ids of the buttons, in order; 0 stands for a separator.
    [[nodiscard]] virtual std::vector<uint32_t> GetButtonCommands() const = 0;
    /// Removes every button of this command.
    virtual void RemoveButtonCommand(uint32_t commandId) = 0;
    /// Hides the toolbar for good: the product has none of its commands.
    virtual void HideForProduct() = 0;
};

/// The product's identity and choices. One instance exists for the program
/// (built by the start-up construction and reached through GetProgramLoader()).
class CProgramLoader {
public:
    /// The loader type this product is built for.
    static constexpr int kLoaderType = 52;

    explicit CProgramLoader(int loaderType);

    // Identity.
    [[nodiscard]] int GetPL() const { return m_nLoaderType; }
    [[nodiscard]] std::string GetAppName() const;
    /// Appended directly to the application name in the window title, so it
    /// starts with a blank; also the stored settings "Version".
    [[nodiscard]] std::string GetAppVersionDisplayStr() const;
    /// The program version compared with the version byte of a project.
    [[nodiscard]] uint8_t GetAppVersion() const;
    [[nodiscard]] uint8_t GetAppType() const;
    [[nodiscard]] std::string GetCompanyName() const;
    /// Settings root and documents sub-folder: a valid folder name.
    [[nodiscard]] std::string GetCompanyBrandName() const;
    [[nodiscard]] std::string GetCompanyURL() const;
    [[nodiscard]] std::string GetCompanyPhone() const;
    [[nodiscard]] uint32_t GetSplashID() const;
    [[nodiscard]] uint32_t GetLogoID() const;
    [[nodiscard]] uint32_t GetInitialDlgID() const;
    /// File name, without folder, of the IO-module data file in the program folder.
    [[nodiscard]] std::string GetIOModuleDataFileName() const;

    // Project extensions: false (index 0) the older component-set project,
    // true (index 1) the single project file.
    [[nodiscard]] std::string Ext(bool singleFile) const;         ///< "xyz"
    [[nodiscard]] std::string ExtWithDot(bool singleFile) const;  ///< ".xyz"
    [[nodiscard]] std::string ExtWithStar(bool singleFile) const; ///< "*.xyz"

    // Product choices.
    [[nodiscard]] bool IsDualDriver() const;
    [[nodiscard]] bool IsOnlyDefaultDriver() const;
    /// Whether the product's panels may show overlapping dynamic screen objects.
    [[nodiscard]] bool IsOverlapObjs() const;
    [[nodiscard]] int GetDefaultPLCManufactureCode() const;
    [[nodiscard]] int GetDefaultPLCModelCode() const;
    [[nodiscard]] uint32_t GetDefaultPanelType() const;
    /// Selects the product variant of a panel type; one product here, so the
    /// answers stay the same.
    void ChangeProgLoaderType(uint32_t panelType);
    [[nodiscard]] bool IsGlimmarLite(uint32_t panelType) const;

    /// Asked before every routed command (code 0 a command, -1 an update
    /// query whose update object is extra): true means the command is not
    /// available for this product. Answers true only for an update query.
    [[nodiscard]] bool OnUpdateCmd(uint32_t commandId, int code, void* extra) const;
    /// Removes in place the menu items of the commands the product lacks,
    /// then tidies the menu (Remove_EmptyPopUpMenus_ContinuousSeperators).
    void HandleMenus(CMenuDef& menu) const;
    /// Strips from each toolbar the buttons the product lacks; a toolbar left
    /// without commands is hidden. Null entries are skipped.
    void HandleToolbars(CQvMFCToolbar* const* toolbars, int count) const;
    /// Deletes popups left empty and runs of separators (also at the start and
    /// the end of a popup), at every depth.
    void Remove_EmptyPopUpMenus_ContinuousSeperators(CMenuDef& menu) const;
    /// The product's table of commands it lacks. One product is built here and
    /// it lacks none; product variants (and tests) restrict commands with this.
    void SetCommandUnavailable(uint32_t commandId, bool unavailable);
    [[nodiscard]] bool IsCommandUnavailable(uint32_t commandId) const;

    /// Rewrites the product words of a user message; text without them is
    /// returned unchanged.
    [[nodiscard]] std::string ChangeStr(const std::string& text) const;

private:
    int m_nLoaderType;
    uint32_t m_nSelectedPanelType;
    std::set<uint32_t> m_unavailableCommands;
};

/// The panel models and PLC devices of the product.
class CPanel {
public:
    CPanel(int family, int loaderType);

    /// Number of panel types; panel type n is the n-th entry.
    [[nodiscard]] uint32_t GetPanelCount() const;
    /// Display name of a panel type (the combo box item text), empty when unknown.
    [[nodiscard]] std::string GetPanelName(uint32_t panelType) const;
    /// Resolution class: 0 for a 640 by 480 panel, nonzero (1) for 320 by 240.
    [[nodiscard]] int GetPanelResolution(uint32_t panelType) const;
    [[nodiscard]] bool Is192TouchCellsPanel(uint32_t panelType) const;
    [[nodiscard]] bool IsEmbeddedPlcPanelType(uint32_t panelType) const;
    /// True when a project of the source panel type suits the destination type.
    [[nodiscard]] bool ArePanelTypeCompatible(uint32_t sourceType, uint32_t destinationType) const;

    // PLC devices by their device (kind) code byte: 'j' rack PLC, 'a' Jr PLC,
    // 'f' Nano PLC, 'g' Micro PLC, 'h' GaldoroJr.
    [[nodiscard]] bool IsNormalPLCDevice(uint8_t deviceCode) const;
    [[nodiscard]] bool IsNanoPLCDevice(uint8_t deviceCode) const;
    [[nodiscard]] bool IsMicroPLCDevice(uint8_t deviceCode) const;
    [[nodiscard]] bool IsJrPLCDevice(uint8_t deviceCode) const;
    [[nodiscard]] bool IsGaldoroJrPLCDevice(uint8_t deviceCode) const;
    /// One of the five PLC devices above.
    [[nodiscard]] bool IsValidPLCDevice(uint8_t deviceCode) const;
    [[nodiscard]] bool IsPLCDeviceSupportsMessages(uint8_t deviceCode) const;
    /// Revisions compared letter first (as bytes), then number: below 0 when
    /// the first is older, 0 when equal, above 0 when newer.
    [[nodiscard]] int CompareRevisions(uint8_t letterA, uint8_t numberA, uint8_t letterB, uint8_t numberB) const;
    /// The panel id a panel reports by its display code (panel type + 1);
    /// 0 for a display code of no panel of the product.
    [[nodiscard]] uint32_t GetPanelIDfromDisplayandDeviceType(uint8_t displayCode, uint8_t deviceType,
                                                              uint8_t thirdCode) const;
    [[nodiscard]] bool IsValidPanelID(uint32_t panelId) const;
    /// A firmware file suits a device when its type byte names that device.
    [[nodiscard]] bool IsFirmwareTypeCompatiableWithPLC(uint8_t firmwareType, uint8_t deviceCode) const;

    [[nodiscard]] int GetLoaderType() const { return m_nLoaderType; }

private:
    int m_nFamily;
    int m_nLoaderType;
};

/// The program's loader and panel objects. The start-up construction installs
/// them; tests install their own. Using one before it is installed is a
/// programming error and stops the program with a message.
[[nodiscard]] CProgramLoader& GetProgramLoader();
[[nodiscard]] CPanel& GetPanel();
/// Installs (or, with null, removes) the program's instances; not owning.
void InstallProgramLoader(CProgramLoader* loader);
void InstallPanel(CPanel* panel);
