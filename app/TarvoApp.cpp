/*
 * Sets up the application object's settings and hooks: a file-backed settings store, a profile
 * built on it with the registry root, and window hooks that fall back to built-in defaults.
 * OpenSettingsStore may come first. SetRegistryKey opens the default file when needed and must run
 * before Profile or SettingsStore, which abort otherwise. theApp reads a file-local pointer that
 * InstallTheApp sets without taking ownership.
 */
#include "app/TarvoApp.h"

#include <cstdio>
#include <cstdlib>

#include "platform/base/Paths.h"

namespace {

CTarvoApp* g_pTheApp = nullptr;

}  // namespace

// Index i of the colours array holds the value named kColours[i].name; the constructor copies
// every default in.
const std::array<CLadAttributeSettings::ColourValue, CLadAttributeSettings::kColourCount>
    CLadAttributeSettings::kColours{{
        {"TagNameForeColor", 0x000000},
        {"TagNameBackColor", 0xF0F0F0},
        {"TagAddressForeColor", 0x000000},
        {"TagAddressBackColor", 0xF0F0F0},
        {"ValueForeColor", 0x000000},
        {"ValueBackColor", 0xF0F0F0},
        {"ForceOnBackColor", 0x000000},
        {"ForceOnForeColor", 0xF0F0F0},
        {"ForceOffBackColor", 0xF0F0F0},
        {"ForceOffForeColor", 0x000000},
        {"DiscOnBackColor", 0x000000},
        {"DiscOnForeColor", 0xF0F0F0},
        {"DiscOffBackColor", 0xF0F0F0},
        {"DiscOffForeColor", 0x000000},
        {"DataBoxOutlineColor", 0x000000},
        {"DataBoxTextForeColor", 0x000000},
        {"DataBoxTextBackColor", 0xF0F0F0},
        {"RungColor", 0xF0F0F0},
        {"RungGridColor", 0x90C0C0},
        {"RungBoundaryColor", 0x90C0C0},
        {"HVLineColor", 0x000000},
        {"DisLineColor", 0x000000},
    }};

CLadAttributeSettings::CLadAttributeSettings()
{
    for (size_t i = 0; i < kColourCount; ++i)
        colours[i] = kColours[i].defaultColour;
}

CTarvoApp::CTarvoApp()
{
    // The communication library shapes its dialogs and baud rates by the
    // type of program that uses it; 6 is the editor.
    CSerialComm::m_enumAppType = 6;
    m_strPlcVersion = "02";
    m_strPlcMacAddress = "FF-FF-FF-FF-FF-FF";
}

CTarvoApp::~CTarvoApp() = default;

void CTarvoApp::SetWindowHooks(CAppWindowHooks* hooks)
{
    // Null falls back to the built-in hooks, so WindowHooks() dereferences without a check.
    m_pWindowHooks = hooks != nullptr ? hooks : &m_defaultHooks;
}

std::filesystem::path CTarvoApp::DefaultSettingsPath()
{
    return std::filesystem::path(plat::UserConfigFolder()) / kApplicationKey / "registry.ini";
}

// The new store is installed even when Load fails; the result only reports whether the file was
// read. The profile is built on the store, so it is dropped before the store is replaced and
// rebuilt with the old root. With no profile yet, none is made.
bool CTarvoApp::OpenSettingsStore(const std::filesystem::path& iniPath)
{
    auto store = std::make_unique<plat::SettingsStore>();
    const bool loaded = store->Load(iniPath);
    const std::string root = m_pProfile ? m_pProfile->RegistryRoot() : std::string();
    m_pProfile.reset();
    m_pSettingsStore = std::move(store);
    if (!root.empty())
        m_pProfile = std::make_unique<plat::AppProfile>(*m_pSettingsStore, root, kApplicationKey);
    return loaded;
}

void CTarvoApp::SetRegistryKey(const std::string& root)
{
    // With no store yet, the default settings folder is created, ignoring any error, and the
    // default file is opened, so the profile below has a store.
    if (!m_pSettingsStore) {
        std::error_code error;
        std::filesystem::create_directories(DefaultSettingsPath().parent_path(), error);
        OpenSettingsStore(DefaultSettingsPath());
    }
    m_pProfile = std::make_unique<plat::AppProfile>(*m_pSettingsStore, root, kApplicationKey);
}

plat::AppProfile& CTarvoApp::Profile()
{
    // Aborts when SetRegistryKey has not yet built the profile.
    if (!m_pProfile) {
        std::fprintf(stderr, "internal error: settings used before the registry root was set\n");
        std::abort();
    }
    return *m_pProfile;
}

plat::SettingsStore& CTarvoApp::SettingsStore()
{
    return Profile().Store();
}

void CTarvoApp::FlushSettings()
{
    // As with the registry, a failed write is not the user's concern at this
    // point; the values stay in memory and the next save tries again.
    if (m_pSettingsStore && !m_pSettingsStore->Path().empty() && !m_pSettingsStore->Save())
        std::fprintf(stderr, "warning: the settings could not be written to %s\n",
                     m_pSettingsStore->Path().c_str());
}

CTarvoApp& theApp()
{
    // Aborts with a message, rather than dereferencing null, when InstallTheApp has not run.
    if (g_pTheApp == nullptr) {
        std::fprintf(stderr, "internal error: the application object used before the program-wide objects were built\n");
        std::abort();
    }
    return *g_pTheApp;
}

void InstallTheApp(CTarvoApp* app) { g_pTheApp = app; }
