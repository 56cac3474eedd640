/*
 * Moves the application's persisted settings between the Profile() store and the app globals and
 * CTarvoApp members. LoadSettings and SaveSettings are the entry points. Each runs the per-area
 * helpers for LAD attributes, modem, Ethernet, communication and window placement, then flushes.
 * Modem options pass through a local CSerialComm: loading hands them to it, and saving reads them
 * back from it first. Window placement is read and written through one table of member pointers.
 * The file also holds the debug.ini keyword test, the display name of the communication mode, and
 * thin wrappers over the store's key deletion.
 */
#include "app/AppSettings.h"

#include <vector>

#include "app/AppMessages.h"
#include "app/AppStrings.h"
#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "outside/comm/SerialComm.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/base/StringTable.h"

namespace {

// Sections and value names, as stored.
constexpr const char* kApplicationSection = "";
constexpr const char* kLongTagSection = "Lad LongTagName";
constexpr const char* kCommSection = "Communication";
constexpr const char* kEthernetSection = "Communication\\Ethernet";
constexpr const char* kModemSection = "Communication\\Modem";
constexpr const char* kModemInitSection = "Modem Initialization Command String";
constexpr const char* kModemInitName = "Modem Initialization Command String";
constexpr const char* kModemInitLoadName = "Modem Initialization Command String Value";
constexpr const char* kLadSection = "Lad System Attribute";
constexpr const char* kPlacementSection = "WindowPlacement";
// Used as the initialisation command when none is stored.
constexpr const char* kDefaultModemInit = "AT&F0+IPR=38400;S0=1&D0&C0&K0&W0";

// Widths of the modem text fields.
constexpr size_t kCountryNameChars = 511;
// Loaded texts are cut to these lengths by CutToChars; saves write whatever the members hold.
constexpr size_t kAreaCodeChars = 255;
constexpr size_t kPhoneNumberChars = 511;
constexpr size_t kDisplayableNumberChars = 1023;
constexpr size_t kDialableNumberChars = 1023;

// Pairs a stored value name with a pointer to the int32_t member of CWindowPlacement it holds, so
// load and save loop over the same table.
struct PlacementValue {
    const char* name;
    int32_t CWindowPlacement::*field;
};

// Values are read and written in this order, and an entry added here takes part in both
// directions.
constexpr PlacementValue kPlacementValues[] = {
    {"Length", &CWindowPlacement::length},
    {"Flags", &CWindowPlacement::flags},
    {"ShowState", &CWindowPlacement::showCmd},
    {"MinXPt", &CWindowPlacement::minX},
    {"MinYPt", &CWindowPlacement::minY},
    {"MaxXPt", &CWindowPlacement::maxX},
    {"MaxYPt", &CWindowPlacement::maxY},
    {"NormalLeft", &CWindowPlacement::normalLeft},
    {"NormalTop", &CWindowPlacement::normalTop},
    {"NormalRight", &CWindowPlacement::normalRight},
    {"NormalBottom", &CWindowPlacement::normalBottom},
};

// Bools are stored as 0 or 1; reads treat any nonzero value as true.
int32_t Flag(bool value) { return value ? 1 : 0; }

}  // namespace

void CTarvoApp::LoadSettings()
{
    plat::AppProfile& profile = Profile();
    const std::string userProjectFolder = CreateUserProjectFolder();
    const bool namedOnCommandLine = !g_strProjectFileName.empty();
    // The command-line folder is captured before g_strProjectFolder is overwritten below, so it
    // can still win at the end.
    const std::string commandLineFolder = g_strProjectFolder;

    // The current value of the global is the default, so a missing entry leaves it unchanged.
    g_bLongTagNames = profile.GetProfileInt(kLongTagSection, "Value", Flag(g_bLongTagNames)) != 0;

    const std::string storedFolder = profile.GetProfileString(kApplicationSection, "PathToProjectFolder");
    // With no stored folder, a folder is chosen and written back, and no window placement is
    // loaded; m_bNoPlacementStored records which branch ran.
    if (storedFolder.empty()) {
        std::string folder = userProjectFolder;
        // Falls back to the program folder when the user folder is empty or cannot be ensured.
        // Either way a '/' is appended unless the result is empty or already ends in one.
        if (folder.empty() || !plat::EnsureFolder(folder))
            folder = g_strProgramFolder;
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        g_strProjectFolder = folder;
        profile.WriteProfileString(kApplicationSection, "PathToProjectFolder", folder);
        m_bNoPlacementStored = true;
    } else {
        g_strProjectFolder = storedFolder;
        LoadWindowPlacement();
        m_bNoPlacementStored = false;
    }
    // This only changes the folder for the session; the profile entry written above is left as it
    // is.
    if (namedOnCommandLine)
        g_strProjectFolder = commandLineFolder;

    g_nComMode = profile.GetProfileInt(kCommSection, "COM Mode", COM_MODE_SERIAL);
    // Any stored mode outside the two bounds checked here falls back to serial.
    if (g_nComMode < COM_MODE_SERIAL || g_nComMode > COM_MODE_NUBRIX)
        g_nComMode = COM_MODE_SERIAL;

    const std::string storedPort = app_text::Trim(profile.GetProfileString(kCommSection, "COM Port Selection"));
    // A stored port is matched to the listed ports with case ignored. With no match the first
    // listed port is used, and with no ports the port becomes empty.
    if (!storedPort.empty()) {
        const std::vector<std::string>& ports = CSerialComm::m_arrCOMPortNames;
        g_strComPort = ports.empty() ? std::string() : ports.front();
        for (const std::string& port : ports) {
            // The listed spelling: device names on this system are case-sensitive.
            if (app_text::EqualNoCase(port, storedPort)) {
                g_strComPort = port;
                break;
            }
        }
    } else {
        // With nothing stored, the current port is written so that the entry exists.
        profile.WriteProfileString(kCommSection, "COM Port Selection", g_strComPort);
    }

    const std::string groupAndUnit = profile.GetProfileString(kCommSection, "Group And Unit Value");
    if (groupAndUnit.empty())
        profile.WriteProfileString(kCommSection, "Group And Unit Value", FormatString("%d", g_nGroupAndUnit));
    else
        g_nGroupAndUnit = static_cast<uint16_t>(StringToInt(groupAndUnit));

    // This mode also sets the device flag; other modes leave the flag as it was.
    if (g_nComMode == COM_MODE_NUBRIX)
        g_bNubrixDevice = 1;

    LoadLadSystemAttributeSettings();
    LoadModemSettings();
    LoadEthernetSettings();
    FlushSettings();
}

void CTarvoApp::SaveSettings()
{
    plat::AppProfile& profile = Profile();
    profile.WriteProfileString(kApplicationSection, "PathToProjectFolder", g_strProjectFolder);
    profile.WriteProfileInt(kLongTagSection, "Value", Flag(g_bLongTagNames));
    SaveWindowPlacement();
    SaveCommunicationSettings();
    SaveLadSystemAttributeSettings();
    SaveModemSettings();
    SaveEthernetSettings();

    // An empty Version value marks the first save. The version is written right after, so the
    // cleanup runs only once per settings store.
    if (profile.GetProfileString(kApplicationSection, "Version").empty()) {
        // The first save of a new installation removes the keys of the older products.
        const std::string prefix = plat::StringTable::Instance().Load(IDS_OLD_PRODUCT_KEY_PREFIX);
        // Skipped when this program's own registry root begins with the old prefix (case ignored),
        // because deleting by that prefix at the top would also take its own keys. An empty prefix
        // skips it too.
        const bool ownRootMatches =
            app_text::Lower(profile.RegistryRoot()).starts_with(app_text::Lower(prefix));
        if (!prefix.empty() && !ownRootMatches)
            CRegistryCleaner::DeleteKeysWithPrefix(profile.Store(), "", prefix);
    }
    profile.WriteProfileString(kApplicationSection, "Version", GetProgramLoader().GetAppVersionDisplayStr());
    FlushSettings();
}

void CTarvoApp::SaveCommunicationSettings()
{
    plat::AppProfile& profile = Profile();
    profile.WriteProfileString(kCommSection, "COM Port Selection", g_strComPort);
    profile.WriteProfileString(kCommSection, "Group and Unit Value", FormatString("%d", g_nGroupAndUnit));
    profile.WriteProfileInt(kCommSection, "COM Mode", g_nComMode);
}

void CTarvoApp::LoadLadSystemAttributeSettings()
{
    plat::AppProfile& profile = Profile();
    CLadAttributeSettings& lad = m_ladAttributes;
    // Each colour's current value serves as its default. The values are stored as int32_t and cast
    // back to uint32_t, so colours above INT32_MAX keep their bits.
    for (size_t i = 0; i < CLadAttributeSettings::kColourCount; ++i)
        lad.colours[i] = static_cast<uint32_t>(profile.GetProfileInt(
            kLadSection, CLadAttributeSettings::kColours[i].name, static_cast<int32_t>(lad.colours[i])));
    lad.bSingleDrop = profile.GetProfileInt(kLadSection, "SingleDrop", Flag(lad.bSingleDrop)) != 0;
    lad.bClearIO = profile.GetProfileInt(kLadSection, "ClearIO", Flag(lad.bClearIO)) != 0;
    lad.bCompilerWarning = profile.GetProfileInt(kLadSection, "Compiler Warning", Flag(lad.bCompilerWarning)) != 0;
    g_nDefaultDataType = profile.GetProfileInt(kLadSection, "Default Datatype", g_nDefaultDataType);
    g_bTagNameAsAddress = profile.GetProfileInt(kLadSection, "TagNameAsAddress", Flag(g_bTagNameAsAddress)) != 0;
    // The rung label and comment style lives in the same section and is loaded along with the
    // attributes.
    LoadRungLabelCommentStyle();
}

void CTarvoApp::SaveLadSystemAttributeSettings()
{
    plat::AppProfile& profile = Profile();
    const CLadAttributeSettings& lad = m_ladAttributes;
    for (size_t i = 0; i < CLadAttributeSettings::kColourCount; ++i)
        profile.WriteProfileInt(kLadSection, CLadAttributeSettings::kColours[i].name,
                                static_cast<int32_t>(lad.colours[i]));
    profile.WriteProfileInt(kLadSection, "SingleDrop", Flag(lad.bSingleDrop));
    profile.WriteProfileInt(kLadSection, "ClearIO", Flag(lad.bClearIO));
    profile.WriteProfileInt(kLadSection, "Compiler Warning", Flag(lad.bCompilerWarning));
    profile.WriteProfileInt(kLadSection, "Default Datatype", g_nDefaultDataType);
    profile.WriteProfileInt(kLadSection, "TagNameAsAddress", Flag(g_bTagNameAsAddress));
    SaveRungLabelCommentStyle();
}

void CTarvoApp::LoadRungLabelCommentStyle()
{
    plat::AppProfile& profile = Profile();
    CRungStyleSettings& style = m_rungStyle;
    // Font names are cut to kMaxFontName characters on load only, and the current name is the
    // default.
    style.strLabelFont = app_text::CutToChars(profile.GetProfileString(kLadSection, "Rung Label Font", style.strLabelFont),
                                              CRungStyleSettings::kMaxFontName);
    style.strCommentFont = app_text::CutToChars(
        profile.GetProfileString(kLadSection, "Rung Comment Font", style.strCommentFont),
        CRungStyleSettings::kMaxFontName);
    // Reads one colour with its current value as the default and writes the result back through
    // the reference.
    auto colour = [&](const char* name, uint32_t& value) {
        value = static_cast<uint32_t>(profile.GetProfileInt(kLadSection, name, static_cast<int32_t>(value)));
    };
    colour("Rung Label BG Color", style.labelBackColour);
    colour("Rung Label Text Color", style.labelTextColour);
    colour("Rung Comment BG Color", style.commentBackColour);
    colour("Rung Comment Text Color", style.commentTextColour);
}

void CTarvoApp::SaveRungLabelCommentStyle()
{
    plat::AppProfile& profile = Profile();
    const CRungStyleSettings& style = m_rungStyle;
    profile.WriteProfileString(kLadSection, "Rung Label Font", style.strLabelFont);
    profile.WriteProfileString(kLadSection, "Rung Comment Font", style.strCommentFont);
    profile.WriteProfileInt(kLadSection, "Rung Label BG Color", static_cast<int32_t>(style.labelBackColour));
    profile.WriteProfileInt(kLadSection, "Rung Label Text Color", static_cast<int32_t>(style.labelTextColour));
    profile.WriteProfileInt(kLadSection, "Rung Comment BG Color", static_cast<int32_t>(style.commentBackColour));
    profile.WriteProfileInt(kLadSection, "Rung Comment Text Color", static_cast<int32_t>(style.commentTextColour));
}

void CTarvoApp::LoadModemSettings()
{
    plat::AppProfile& profile = Profile();
    CModemOptions& modem = m_modemOptions;
    modem.strCountryName = app_text::CutToChars(profile.GetProfileString(kModemSection, "Country Name"), kCountryNameChars);
    modem.strAreaCode = app_text::CutToChars(profile.GetProfileString(kModemSection, "Area Code"), kAreaCodeChars);
    modem.strPhoneNumber = app_text::CutToChars(profile.GetProfileString(kModemSection, "Phone Number"), kPhoneNumberChars);
    modem.strDisplayableNumber = app_text::CutToChars(profile.GetProfileString(kModemSection, "Displayable Number"),
                                                      kDisplayableNumberChars);
    modem.strDialableNumber = app_text::CutToChars(
        profile.GetProfileString(kModemSection, "Dialable Number", modem.strDialableNumber), kDialableNumberChars);
    // A missing device id reads as -1, and a missing country-and-area flag reads as on.
    modem.nDeviceId = profile.GetProfileInt(kModemSection, "Device ID", -1);
    modem.bUseCountryAndAreaCode = profile.GetProfileInt(kModemSection, "Use Country and Area Code", 1) != 0;
    // The command is read from its own section; the copy saved under the
    // modem section is never read back.
    modem.strInitCommand = profile.GetProfileString(kModemInitSection, kModemInitLoadName, kDefaultModemInit);
    // The options go to a local CSerialComm that is destroyed when this method returns.
    CSerialComm comm;
    comm.SetModemOptions(modem);
}

void CTarvoApp::SaveModemSettings()
{
    plat::AppProfile& profile = Profile();
    // m_modemOptions is first overwritten from a local CSerialComm, so what gets saved is what
    // GetModemOptions reports.
    CSerialComm comm;
    comm.GetModemOptions(m_modemOptions);
    const CModemOptions& modem = m_modemOptions;
    profile.WriteProfileString(kModemSection, "Country Name", modem.strCountryName);
    profile.WriteProfileString(kModemSection, "Area Code", modem.strAreaCode);
    profile.WriteProfileString(kModemSection, "Phone Number", modem.strPhoneNumber);
    profile.WriteProfileString(kModemSection, "Displayable Number", modem.strDisplayableNumber);
    profile.WriteProfileString(kModemSection, "Dialable Number", modem.strDialableNumber);
    profile.WriteProfileInt(kModemSection, "Device ID", modem.nDeviceId);
    profile.WriteProfileInt(kModemSection, "Use Country and Area Code", Flag(modem.bUseCountryAndAreaCode));
    profile.WriteProfileString(kModemSection, kModemInitName, modem.strInitCommand);
}

void CTarvoApp::LoadEthernetSettings()
{
    plat::AppProfile& profile = Profile();
    std::array<uint8_t, 4> address{};
    for (size_t i = 0; i < address.size(); ++i)
        address[i] = static_cast<uint8_t>(
            profile.GetProfileInt(kEthernetSection, "Ip Address BYTE " + std::to_string(i), 0));
    // Each byte is cut to 8 bits, so a stored 300 becomes 44. Four zeros, which is also what four
    // missing values give, select 192.168.0.1.
    if (address == std::array<uint8_t, 4>{0, 0, 0, 0})
        address = {192, 168, 0, 1};
    m_ipAddress = address;
}

void CTarvoApp::SaveEthernetSettings()
{
    plat::AppProfile& profile = Profile();
    for (size_t i = 0; i < m_ipAddress.size(); ++i)
        profile.WriteProfileInt(kEthernetSection, "Ip Address BYTE " + std::to_string(i), m_ipAddress[i]);
    profile.WriteProfileInt(kEthernetSection, "Port Number", m_nEthernetPort);
}

void CTarvoApp::LoadWindowPlacement()
{
    plat::AppProfile& profile = Profile();
    // Missing values read as 0. LoadSettings calls this only when a project folder was stored.
    for (const PlacementValue& value : kPlacementValues)
        m_windowPlacement.*value.field = profile.GetProfileInt(kPlacementSection, value.name, 0);
}

void CTarvoApp::SaveWindowPlacement()
{
    CAppWindowHooks& hooks = WindowHooks();
    CWindowPlacement placement;
    // A minimised window's placement would restore it as an icon; keep the stored one.
    if (hooks.IsMainWindowMinimised() || !hooks.GetMainWindowPlacement(placement))
        return;
    // The member is refreshed only when a placement is actually written.
    m_windowPlacement = placement;
    plat::AppProfile& profile = Profile();
    for (const PlacementValue& value : kPlacementValues)
        profile.WriteProfileInt(kPlacementSection, value.name, placement.*value.field);
    FlushSettings();
}

bool CTarvoApp::IsDebugOptionSet(const std::string& keyword) const
{
    // The file is read again on every call. A missing file or a blank keyword returns false.
    const std::string wanted = app_text::Lower(app_text::Trim(keyword));
    std::vector<uint8_t> bytes;
    if (wanted.empty() || !plat::ReadWholeFile(g_strProgramFolder + "debug.ini", bytes))
        return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t start = 0;
    while (start < text.size()) {
        // A final line without '\n' runs to the end of the text.
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        // The match is a prefix test on the trimmed, lower-cased line, so the keyword "Trace" also
        // matches a line "tracing=1".
        if (app_text::Lower(app_text::Trim(text.substr(start, end - start))).starts_with(wanted))
            return true;
        start = end + 1;
    }
    return false;
}

std::string GetCommunicationModeName()
{
    switch (g_nComMode) {
    case COM_MODE_ETHERNET: return "Ethernet";
    case COM_MODE_SIMULATOR: return "Simulator";
    case COM_MODE_WIFI: return "Kyx WiFi";
    case COM_MODE_MODEM: return "Modem";
    case COM_MODE_NUBRIX: return "Nubrix";
    default: return g_strComPort;
    }
}

void CRegistryCleaner::DeleteKeysWithPrefix(plat::SettingsStore& store, const std::string& keyPath,
                                            const std::string& prefix)
{
    store.DeleteKeysWithPrefix(keyPath, prefix);
}

bool CRegistryCleaner::DeleteKeyTree(plat::SettingsStore& store, const std::string& keyPath)
{
    return store.DeleteKeyTree(keyPath);
}
