/*
 * Sets up and tears down the state each plcconfig test relies on. SetUp creates a private
 * temporary folder for the project path and a program loader, panel and application object, each
 * installed as a global. It also makes a dialog recorder and a project tag list, loads the IO
 * module catalogue from the resource folder, clears the PLC memory image and resets the module
 * counters and flags. TearDown uninstalls each global before freeing its object. The helpers read
 * files, locate test data, compare bytes with golden files and build network map entries.
 */
#include "PlcConfigTestFixture.h"

#include <cstdlib>
#include <fstream>

#include "app/Globals.h"
#include "platform/base/File.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/ModuleInformation.h"
#include "plcconfig/RemoteIOModule.h"
#include "tags/PlcMemoryType.h"

void PlcConfigTest::SetUp()
{
    // mkdtemp overwrites the trailing XXXXXX in place, so it needs the string's writable buffer.
    // On success the string holds the new directory's name.
    std::string pattern = (std::filesystem::temp_directory_path() / "plcconfig_tests.XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    m_loader = std::make_unique<CProgramLoader>(CProgramLoader::kLoaderType);
    InstallProgramLoader(m_loader.get());
    // The panel is built from the loader's GetPL(), so the loader must exist before it.
    m_panel = std::make_unique<CPanel>(1, m_loader->GetPL());
    InstallPanel(m_panel.get());
    m_app = std::make_unique<CTarvoApp>();
    InstallTheApp(m_app.get());
    m_dialogs = std::make_unique<plat::DialogRecorder>();
    m_projectTags = std::make_unique<CProjectTagList>();
    // This must follow the assignment of m_folder, because ProjectPath() is built from it.
    g_strProjectPath = ProjectPath();
    g_bTagNameAsAddress = false;
    g_strProgramFolder = std::string(PLCCONFIG_RESOURCES_DIR) + "/";
    // A fatal assertion returns from SetUp here, so the memory image and the counters below are
    // left as they were if the catalogue fails to load.
    ASSERT_TRUE(IOModuleCatalog().Load());
    AllocPlcMemoryImage();
    ClearPlcMemoryImage(false);
    PlcModelCode() = kDefaultPlcModelCode;
    // Tests see instance numbers starting at 1 and an unset signed-channel flag, whatever earlier
    // tests changed.
    RemoteIOModuleInstanceCounter() = 1;
    SignedAnalogChannelFlag() = 0;
    LadSystemAttrServices() = CLadSystemAttrServices{};
}

void PlcConfigTest::TearDown()
{
    // Teardown runs in the reverse order of SetUp. Each global is set to nullptr before its object
    // is destroyed, so no global points at freed memory.
    LadSystemAttrServices() = CLadSystemAttrServices{};
    IOModuleCatalog().Clear();
    m_projectTags.reset();
    m_dialogs.reset();
    InstallTheApp(nullptr);
    m_app.reset();
    InstallPanel(nullptr);
    m_panel.reset();
    InstallProgramLoader(nullptr);
    m_loader.reset();
    g_strProjectPath.clear();
    g_strProgramFolder.clear();
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
}

std::vector<uint8_t> PlcConfigTest::ReadBytes(const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes;
    // This is a non-fatal check. On failure the test is marked failed and whatever was read,
    // possibly nothing, is still returned for comparison.
    EXPECT_TRUE(plat::ReadWholeFile(path, bytes)) << path;
    return bytes;
}

std::filesystem::path PlcConfigTest::DataFile(const std::string& name)
{
    return std::filesystem::path(LUM_TEST_DATA_DIR) / name;
}

void PlcConfigTest::ExpectGolden(const std::vector<uint8_t>& bytes, const std::string& name) const
{
    const auto path = DataFile(name);
    // Only the exact value "1" rewrites the golden file. The test then returns without comparing,
    // so it passes.
    if (const char* update = std::getenv("LUM_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return;
    }
    EXPECT_EQ(bytes, ReadBytes(path)) << "golden file " << name;
}

std::unique_ptr<CLadNetworkMapData> MakeMapEntry(int32_t type, int32_t start, int32_t count, int32_t offset,
                                                 int32_t bit, uint8_t direction)
{
    auto entry = std::make_unique<CLadNetworkMapData>();
    entry->m_nMemoryType = type;
    entry->m_nStartAddress = start;
    entry->m_nCount = count;
    entry->m_nNetworkOffset = offset;
    entry->m_nStartBit = bit;
    entry->m_nDirection = direction;
    // ComputeEnd runs only after every field is assigned, so it sees the final values.
    entry->ComputeEnd();
    return entry;
}
