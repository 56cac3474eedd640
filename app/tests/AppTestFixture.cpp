/*
 * Gives each application test its own temporary root made by mkdtemp, with program and documents
 * folders inside it and HOME, XDG_CONFIG_HOME and XDG_DOCUMENTS_DIR pointed there. SetUp then
 * refills the string table, installs a new loader and panel, starts recording dialogs, puts the
 * program-wide globals back to fixed values and starts the application object on a settings file
 * under the root. TearDown uninstalls and frees these in reverse order and deletes the root.
 * RestartApp repeats only the start, so the settings file carries over.
 */
#include "AppTestFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/AppStrings.h"
#include "app/Globals.h"
#include "outside/comm/SerialComm.h"
#include "platform/base/StringTable.h"

namespace fs = std::filesystem;

namespace {

void ResetGlobals()
{
    g_strProgramFolder.clear();
    g_strFirmwareFolder.clear();
    g_strSymbolProgramPath.clear();
    g_strProjectFolder.clear();
    g_strTempFolder.clear();
    g_strProjectFileName.clear();
    g_strProjectPath.clear();
    g_strLastProjectName.clear();
    g_nComMode = COM_MODE_SERIAL;
    g_strComPort = "COM1";
    g_nGroupAndUnit = 4097;
    g_bLongTagNames = true;
    g_nDefaultDataType = 5;
    g_bTagNameAsAddress = false;
    g_bNubrixDevice = 0;
    CSerialComm::m_arrCOMPortNames.clear();
    CSerialComm().SetModemOptions(CModemOptions{});
}

}  // namespace

void AppTest::SetUp()
{
    std::string pattern = (fs::temp_directory_path() / "app_tests.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then names the created folder; a failure
    // stops SetUp here.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    m_programFolder = (m_root / "program").string() + "/";
    m_documentsFolder = (m_root / "docs").string() + "/";
    fs::create_directories(m_programFolder);
    fs::create_directories(m_documentsFolder);
    setenv("HOME", (m_root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", m_documentsFolder.c_str(), 1);

    plat::StringTable::Instance().Clear();
    plat::StringTable::Instance().Register("app", AppStrings());
    m_loader = std::make_unique<CProgramLoader>(CProgramLoader::kLoaderType);
    m_panel = std::make_unique<CPanel>(1, m_loader->GetPL());
    InstallProgramLoader(m_loader.get());
    InstallPanel(m_panel.get());
    m_dialogs = std::make_unique<plat::DialogRecorder>();
    ResetGlobals();
    StartApp();
}

void AppTest::TearDown()
{
    // The global pointer is cleared before the object is destroyed, so no installed pointer refers
    // to a deleted application.
    InstallTheApp(nullptr);
    m_app.reset();
    m_dialogs.reset();
    InstallPanel(nullptr);
    InstallProgramLoader(nullptr);
    std::error_code error;
    // The error_code overload keeps a failed delete from throwing during teardown.
    fs::remove_all(m_root, error);
}

void AppTest::StartApp()
{
    m_app = std::make_unique<CTarvoApp>();
    InstallTheApp(m_app.get());
    m_app->SetWindowHooks(&m_hooks);
    // The settings folder must exist before the store is opened on a file inside it.
    fs::create_directories(SettingsPath().parent_path());
    m_app->OpenSettingsStore(SettingsPath());
    m_app->SetRegistryKey(m_loader->GetCompanyBrandName());
    // Set after ResetGlobals has cleared it, so each start, including a restart, sees the test's
    // program folder.
    g_strProgramFolder = m_programFolder;
}

void AppTest::RestartApp()
{
    InstallTheApp(nullptr);
    m_app.reset();
    ResetGlobals();
    StartApp();
}

std::string AppTest::Key(const std::string& section)
{
    std::string key = "Morlaven\\Lumbrel";
    if (!section.empty())
        key += "\\" + section;
    return key;
}

void AppTest::WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string AppTest::ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
