/*
 * Answers the product's questions from constants. Panel facts come from kPanels indexed by panel
 * type, and any type past the table falls back to empty, zero or false. One set of unavailable
 * commands drives update queries, menu pruning and toolbar pruning, and HandleMenus tidies the
 * menu after pruning it. ChangeStr rewrites whole words only. The program-wide objects are reached
 * through pointers set by Install*, and the accessors stop the program when a pointer is still
 * null.
 */
#include "outside/loader/ProgramLoader.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Used both by GetAppName and as the replacement in kWordRewrites.
constexpr std::string_view kAppName = "Lumbrel";

struct PanelModel {
    const char* name;
    int resolutionClass;  // 0: 640 x 480, 1: 320 x 240
    bool embeddedPlc;
    bool touchCells192;
    bool lite;  // no second PLC port
};

// Panel type n is entry n; the combo box lists them in this order.
constexpr std::array<PanelModel, 4> kPanels{{
    {"KP-570 5.7\" Touch Panel with PLC", 0, true, false, false},
    {"KP-350 3.5\" Touch Panel with PLC", 1, true, true, true},
    {"KT-570 5.7\" Touch Panel", 0, false, false, false},
    {"KT-350 3.5\" Touch Panel", 1, false, true, true},
}};

struct WordRewrite {
    std::string_view word;
    std::string_view replacement;
};

// Generic product words of the shared message texts, and what this product calls them.
constexpr std::array<WordRewrite, 2> kWordRewrites{{
    {"Morlaven Programming Software", kAppName},
    {"Editor", kAppName},
}};

// The cast keeps std::isalnum defined for bytes above 127; an underscore counts as part of a word.
bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Types 0 to 3 map to entries; any larger type gives null, and every caller turns that into its
// default answer.
const PanelModel* FindPanel(uint32_t panelType)
{
    return panelType < kPanels.size() ? &kPanels[panelType] : nullptr;
}

// Not owning; they stay null until InstallProgramLoader or InstallPanel sets them.
CProgramLoader* g_pProgramLoader = nullptr;
CPanel* g_pPanel = nullptr;

[[noreturn]] void MissingInstance(const char* what)
{
    std::fprintf(stderr, "internal error: %s used before the program-wide objects were built\n", what);
    std::abort();
}

}  // namespace

CProgramLoader::CProgramLoader(int loaderType) : m_nLoaderType(loaderType), m_nSelectedPanelType(0) {}

std::string CProgramLoader::GetAppName() const { return std::string(kAppName); }
std::string CProgramLoader::GetAppVersionDisplayStr() const { return " V1.00"; }
uint8_t CProgramLoader::GetAppVersion() const { return 1; }
uint8_t CProgramLoader::GetAppType() const { return 1; }
std::string CProgramLoader::GetCompanyName() const { return "Morlaven Controls"; }
std::string CProgramLoader::GetCompanyBrandName() const { return "Morlaven"; }
std::string CProgramLoader::GetCompanyURL() const { return "www.morlaven.example"; }
std::string CProgramLoader::GetCompanyPhone() const { return "+1 555 0100"; }
uint32_t CProgramLoader::GetSplashID() const { return 201; }
uint32_t CProgramLoader::GetLogoID() const { return 202; }
uint32_t CProgramLoader::GetInitialDlgID() const { return 828; }
std::string CProgramLoader::GetIOModuleDataFileName() const { return "IOModules.dat"; }

// false gives "lmc" and true gives "lmp", so ExtWithStar(true) is "*.lmp".
std::string CProgramLoader::Ext(bool singleFile) const { return singleFile ? "lmp" : "lmc"; }
std::string CProgramLoader::ExtWithDot(bool singleFile) const { return "." + Ext(singleFile); }
std::string CProgramLoader::ExtWithStar(bool singleFile) const { return "*." + Ext(singleFile); }

bool CProgramLoader::IsDualDriver() const { return true; }
bool CProgramLoader::IsOnlyDefaultDriver() const { return false; }
bool CProgramLoader::IsOverlapObjs() const { return true; }
int CProgramLoader::GetDefaultPLCManufactureCode() const { return 20; }
int CProgramLoader::GetDefaultPLCModelCode() const { return 5; }
uint32_t CProgramLoader::GetDefaultPanelType() const { return 0; }

// A type with no entry is ignored and the previous selection stays.
void CProgramLoader::ChangeProgLoaderType(uint32_t panelType)
{
    if (FindPanel(panelType) != nullptr)
        m_nSelectedPanelType = panelType;
}

bool CProgramLoader::IsGlimmarLite(uint32_t panelType) const
{
    const PanelModel* panel = FindPanel(panelType);
    return panel != nullptr && panel->lite;
}

bool CProgramLoader::OnUpdateCmd(uint32_t commandId, int code, void* extra) const
{
    // Only an update query can disable an item; a command that arrives anyway
    // (a key press) is left to its handler's own checks.
    return code == -1 && extra != nullptr && IsCommandUnavailable(commandId);
}

// Set semantics: inserting an id twice keeps one entry, and erasing an absent id does nothing.
void CProgramLoader::SetCommandUnavailable(uint32_t commandId, bool unavailable)
{
    if (unavailable)
        m_unavailableCommands.insert(commandId);
    else
        m_unavailableCommands.erase(commandId);
}

bool CProgramLoader::IsCommandUnavailable(uint32_t commandId) const
{
    return m_unavailableCommands.count(commandId) != 0;
}

// Removal runs before the tidy step, so a popup emptied by the removals, and the separators left
// around it, are then cleaned up as well.
void CProgramLoader::HandleMenus(CMenuDef& menu) const
{
    for (uint32_t id : m_unavailableCommands)
        RemoveMenuCommand(menu.items, id);
    Remove_EmptyPopUpMenus_ContinuousSeperators(menu);
}

// A null array or a count of 0 or less does nothing. Separators (0) neither count as commands nor
// are removed, so a toolbar holding only separators is hidden. The loop walks the vector returned
// before any removal, so removing buttons does not change what it visits.
void CProgramLoader::HandleToolbars(CQvMFCToolbar* const* toolbars, int count) const
{
    for (int i = 0; toolbars != nullptr && i < count; ++i) {
        CQvMFCToolbar* toolbar = toolbars[i];
        if (toolbar == nullptr)
            continue;
        bool anyCommand = false;
        for (uint32_t command : toolbar->GetButtonCommands()) {
            if (command == 0)
                continue;
            if (IsCommandUnavailable(command))
                toolbar->RemoveButtonCommand(command);
            else
                anyCommand = true;
        }
        if (!anyCommand)
            toolbar->HideForProduct();
    }
}

namespace {

// Children are tidied first, so a popup whose items all go away is itself dropped at this level.
// Example: [sep, A, sep, sep, empty popup, B, sep] gives [A, sep, B].
void TidyMenuItems(std::vector<CMenuItem>& items)
{
    for (CMenuItem& item : items)
        if (item.IsPopup())
            TidyMenuItems(item.items);
    std::vector<CMenuItem> kept;
    for (CMenuItem& item : items) {
        if (item.IsPopup() && item.items.empty())
            continue;
        // A separator is dropped when it would come first or follow a kept separator; the one
        // removed below is a separator left at the end.
        if (item.IsSeparator() && (kept.empty() || kept.back().IsSeparator()))
            continue;
        kept.push_back(std::move(item));
    }
    if (!kept.empty() && kept.back().IsSeparator())
        kept.pop_back();
    items = std::move(kept);
}

}  // namespace

void CProgramLoader::Remove_EmptyPopUpMenus_ContinuousSeperators(CMenuDef& menu) const
{
    TidyMenuItems(menu.items);
}

// A rewrite applies only when the word starts and ends at word boundaries: "Editor 2" becomes the
// application name followed by " 2", while "Editors" and "MyEditor" stay unchanged. At each
// position the first matching entry of kWordRewrites wins.
std::string CProgramLoader::ChangeStr(const std::string& text) const
{
    std::string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const bool atWordStart = i == 0 || !IsWordChar(text[i - 1]);
        const WordRewrite* match = nullptr;
        if (atWordStart) {
            for (const WordRewrite& rewrite : kWordRewrites) {
                const size_t end = i + rewrite.word.size();
                // compare clips its count at the end of the text, so a word running past the end
                // simply fails to match.
                if (text.compare(i, rewrite.word.size(), rewrite.word) == 0
                    && (end == text.size() || !IsWordChar(text[end]))) {
                    match = &rewrite;
                    break;
                }
            }
        }
        if (match != nullptr) {
            result += match->replacement;
            i += match->word.size();
        } else {
            // Characters that start no match are copied one at a time, so the scan advances by
            // one.
            result += text[i++];
        }
    }
    return result;
}

CPanel::CPanel(int family, int loaderType) : m_nFamily(family), m_nLoaderType(loaderType) {}

uint32_t CPanel::GetPanelCount() const { return static_cast<uint32_t>(kPanels.size()); }

std::string CPanel::GetPanelName(uint32_t panelType) const
{
    const PanelModel* panel = FindPanel(panelType);
    return panel != nullptr ? panel->name : "";
}

// An unknown type answers 0, the same as the 640 by 480 class.
int CPanel::GetPanelResolution(uint32_t panelType) const
{
    const PanelModel* panel = FindPanel(panelType);
    return panel != nullptr ? panel->resolutionClass : 0;
}

bool CPanel::Is192TouchCellsPanel(uint32_t panelType) const
{
    const PanelModel* panel = FindPanel(panelType);
    return panel != nullptr && panel->touchCells192;
}

bool CPanel::IsEmbeddedPlcPanelType(uint32_t panelType) const
{
    const PanelModel* panel = FindPanel(panelType);
    return panel != nullptr && panel->embeddedPlc;
}

// Example: type 2 (class 0, no PLC) suits type 0 (class 0, PLC); type 0 does not suit type 2
// because the destination lacks a PLC; and type 0 does not suit type 1 because their resolution
// classes differ.
bool CPanel::ArePanelTypeCompatible(uint32_t sourceType, uint32_t destinationType) const
{
    const PanelModel* source = FindPanel(sourceType);
    const PanelModel* destination = FindPanel(destinationType);
    // Screens are drawn for one resolution, and ladder needs a PLC on the destination.
    return source != nullptr && destination != nullptr && source->resolutionClass == destination->resolutionClass
        && (!source->embeddedPlc || destination->embeddedPlc);
}

bool CPanel::IsNormalPLCDevice(uint8_t deviceCode) const { return deviceCode == 'j'; }
bool CPanel::IsNanoPLCDevice(uint8_t deviceCode) const { return deviceCode == 'f'; }
bool CPanel::IsMicroPLCDevice(uint8_t deviceCode) const { return deviceCode == 'g'; }
bool CPanel::IsJrPLCDevice(uint8_t deviceCode) const { return deviceCode == 'a'; }
bool CPanel::IsGaldoroJrPLCDevice(uint8_t deviceCode) const { return deviceCode == 'h'; }
bool CPanel::IsValidPLCDevice(uint8_t deviceCode) const
{
    return IsNormalPLCDevice(deviceCode) || IsNanoPLCDevice(deviceCode) || IsMicroPLCDevice(deviceCode) ||
           IsJrPLCDevice(deviceCode) || IsGaldoroJrPLCDevice(deviceCode);
}

// The same codes as IsValidPLCDevice except 'f'.
bool CPanel::IsPLCDeviceSupportsMessages(uint8_t deviceCode) const
{
    // The Nano PLC has no room for a message database.
    return deviceCode == 'j' || deviceCode == 'a' || deviceCode == 'g' || deviceCode == 'h';
}

// Letters decide first, so ('B', 1) is newer than ('A', 9).
int CPanel::CompareRevisions(uint8_t letterA, uint8_t numberA, uint8_t letterB, uint8_t numberB) const
{
    if (letterA != letterB)
        return letterA < letterB ? -1 : 1;
    if (numberA != numberB)
        return numberA < numberB ? -1 : 1;
    return 0;
}

// Display codes 1 to 4 come back unchanged; 0 and anything above the panel count give 0, which
// IsValidPanelID rejects.
uint32_t CPanel::GetPanelIDfromDisplayandDeviceType(uint8_t displayCode, uint8_t /*deviceType*/,
                                                    uint8_t /*thirdCode*/) const
{
    // The product's panels differ by display alone.
    return IsValidPanelID(displayCode) ? displayCode : 0;
}

// Panel ids run from 1 to GetPanelCount(), one above the panel type.
bool CPanel::IsValidPanelID(uint32_t panelId) const { return panelId >= 1 && panelId <= GetPanelCount(); }

bool CPanel::IsFirmwareTypeCompatiableWithPLC(uint8_t firmwareType, uint8_t deviceCode) const
{
    // A type byte of 0 never matches, not even a device code of 0.
    return firmwareType != 0 && firmwareType == deviceCode;
}

// Stops the program with a message instead of dereferencing a null pointer.
CProgramLoader& GetProgramLoader()
{
    if (g_pProgramLoader == nullptr)
        MissingInstance("the loader object");
    return *g_pProgramLoader;
}

CPanel& GetPanel()
{
    if (g_pPanel == nullptr)
        MissingInstance("the panel object");
    return *g_pPanel;
}

// Null uninstalls; the caller keeps ownership and must keep the object alive while it is
// installed.
void InstallProgramLoader(CProgramLoader* loader) { g_pProgramLoader = loader; }
void InstallPanel(CPanel* panel) { g_pPanel = panel; }
