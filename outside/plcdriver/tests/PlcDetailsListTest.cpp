/*
 * Tests the driver file listing, CPlcDriverLibrary, CPlcDetailsList and the Nubrix library loading
 * against the test drivers in PLCDRV_TEST_FOLDER and the shipped drivers under
 * PLCDRV_PROGRAM_FOLDER. Each test gets a fresh temporary folder that holds the project path
 * Line1.qvt, so the attribute and tag database files the list derives from it are created and read
 * there. Before any test runs, the string tables, a program loader, the app object and the program
 * folder global are installed, and they are removed again afterwards. Dialogs never appear:
 * m_dialogs records every message and file request, and it hands back answers queued ahead of the
 * call that asks.
 */
#include "outside/plcdriver/PlcDetailsList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/AppStrings.h"
#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "outside/ethernet/EthernetApi.h"
#include "outside/loader/ProgramLoader.h"
#include "outside/plcdriver/PlcDriverStrings.h"
#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"

namespace fs = std::filesystem;

namespace {

class PlcDriverTest : public ::testing::Test {
protected:
    // String tables are cleared and registered again on every test, so messages are resolved from
    // the same ids each time. The loader and the app are installed as globals while the objects in
    // the fixture still own them.
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "plcdriver.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_projectPath = (m_folder / "Line1.qvt").string();
        plat::StringTable::Instance().Clear();
        plat::StringTable::Instance().Register("app", AppStrings());
        RegisterPlcDriverStrings();
        m_loader = std::make_unique<CProgramLoader>(CProgramLoader::kLoaderType);
        InstallProgramLoader(m_loader.get());
        m_app = std::make_unique<CTarvoApp>();
        InstallTheApp(m_app.get());
        g_strProgramFolder = PLCDRV_PROGRAM_FOLDER;
    }
    // Globals are uninstalled before their objects are destroyed, in reverse order of SetUp, and
    // the temporary folder is deleted with everything the test wrote there.
    void TearDown() override
    {
        InstallTheApp(nullptr);
        m_app.reset();
        InstallProgramLoader(nullptr);
        g_strProgramFolder.clear();
        fs::remove_all(m_folder);
    }
    // Path of a file of the project set: "Line1" in the temporary folder plus the extension, which
    // is how the list names attribute and tag files.
    [[nodiscard]] std::string File(const char* extension) const { return (m_folder / "Line1").string() + extension; }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_folder;
    std::string m_projectPath;
    std::unique_ptr<CProgramLoader> m_loader;
    std::unique_ptr<CTarvoApp> m_app;
    plat::DialogRecorder m_dialogs;
};

// Only names of the form lib + plcdrv_ + non-empty name + .so are listed, sorted and as absolute
// paths. The broken library is listed because its name fits, and a missing folder gives an empty
// list.
TEST_F(PlcDriverTest, OnlyFilesOfTheDriverPatternAreListed)
{
    const auto files = ListPlcDriverFiles(PLCDRV_TEST_FOLDER);
    std::vector<std::string> names;
    for (const auto& file : files) {
        EXPECT_TRUE(fs::path(file).is_absolute());
        names.push_back(fs::path(file).filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"libplcdrv_alpha.so", "libplcdrv_beta.so", "libplcdrv_broken.so"}));
    EXPECT_FALSE(IsPlcDriverFileName("libplcdrv_.so"));
    EXPECT_FALSE(IsPlcDriverFileName("plcdrv_x.so"));
    EXPECT_TRUE(ListPlcDriverFiles("/nonexistent/folder").empty());
}

// A library that fits the name pattern but lacks the driver entry points fails Load with a message
// about them and stays unloaded. The same object can then load a real driver.
TEST_F(PlcDriverTest, LibraryWithoutTheEntryPointsIsRefused)
{
    CPlcDriverLibrary library;
    EXPECT_FALSE(library.Load(std::string(PLCDRV_TEST_FOLDER) + "libplcdrv_broken.so"));
    EXPECT_NE(library.ErrorText().find("entry points"), std::string::npos);
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_TRUE(library.Load(std::string(PLCDRV_TEST_FOLDER) + "libplcdrv_alpha.so")) << library.ErrorText();
    EXPECT_EQ(library.PlcName(), "Alpha PLC");
}

TEST_F(PlcDriverTest, DriversAreFoundByCodesAndByExactName)
{
    CPlcDetailsList list(PLCDRV_TEST_FOLDER);
    std::unique_ptr<CPlcDriverLibrary> module;
    CPlcDetailsRecord details;
    ASSERT_TRUE(list.LoadDriverByCode(0x29, 1, module, details));
    EXPECT_EQ(details.strPlcName, "Beta PLC");
    EXPECT_EQ(details.GetAddressSize(), 3u);
    ASSERT_TRUE(list.LoadDriverByName("Alpha PLC", module, details));
    EXPECT_EQ(details.nMfgCode, 0x22);
    EXPECT_TRUE(m_dialogs.Messages().empty());

    // Not found: the misnamed driver is never looked at; names compare exactly.
    struct Case { bool byName; const char* name; uint8_t mfg, model; const char* text; };
    // 0x23 is 35 in decimal, as the message prints it. The search by name reports manufacturer and
    // model 0, and "alpha plc" misses because name comparison keeps case.
    const Case cases[] = {
        {false, "", 0x23, 1, "Error_I03_11: Unable to find PLC dll with manufacturer id : 35 and model id : 1."},
        {true, "alpha plc", 0, 0, "Error_I03_11: Unable to find PLC dll with manufacturer id : 0 and model id : 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_dialogs.Clear();
        EXPECT_FALSE(c.byName ? list.LoadDriverByName(c.name, module, details)
                              : list.LoadDriverByCode(c.mfg, c.model, module, details));
        ASSERT_EQ(m_dialogs.Messages().size(), 1u);
        EXPECT_EQ(m_dialogs.Messages()[0].text, c.text);
        EXPECT_EQ(m_dialogs.Messages()[0].type, plat::MB_ICONSTOP);
    }
    // An empty name fails quietly, with no message.
    m_dialogs.Clear();
    EXPECT_FALSE(list.LoadDriverByName("", module, details));
    EXPECT_TRUE(m_dialogs.Messages().empty());
}

TEST_F(PlcDriverTest, PortsNormalise)
{
    CPlcDetailsList list(PLCDRV_TEST_FOLDER);
    EXPECT_EQ(list.GetDriver(1), nullptr);
    // Port pairs are (manufacturer, model) per port. Model 0 does not find the 0x22 driver, while
    // model 3 does.
    EXPECT_FALSE(list.LoadDriversByCode(0x22, 0, 0, 0));
    ASSERT_TRUE(list.LoadDriversByCode(0x22, 3, 0, 0));
    EXPECT_EQ(list.GetCount(), 1u);
    // Ports 3 and 4 both lead to port 1's driver while only one driver is loaded, and ports 2 and
    // 5 lead to none. Port 3 therefore also answers IsMfgCode22.
    EXPECT_EQ(list.GetDriver(3), list.GetDriver(1));
    EXPECT_EQ(list.GetDriver(4), list.GetDriver(1));
    EXPECT_EQ(list.GetDriver(2), nullptr);
    EXPECT_EQ(list.GetDriver(5), nullptr);
    EXPECT_EQ(list.GetPlcName(2), "");
    EXPECT_TRUE(list.IsMfgCode22(3));
    ASSERT_TRUE(list.LoadDriversByCode(0x29, 1, 0x22, 3));
    EXPECT_EQ(list.GetPlcName(1), "Beta PLC");
    EXPECT_EQ(list.GetPlcName(2), "Alpha PLC");
    EXPECT_EQ(list.GetTagDataSize(2), 3u);
    EXPECT_FALSE(list.IsMfgCode22(1));
    EXPECT_TRUE(list.IsMfgCode22OnAnyPort());
    EXPECT_EQ(list.GetMfgCode29Module(), list.GetDriver(1)->GetModule());
    // Port 2's attribute file takes the extension .ats, and the temporary copy for port 4 (taken
    // as port 1) takes .$tr.
    EXPECT_EQ(list.GetAttributeFileName(2, m_projectPath), File(".ats"));
    EXPECT_EQ(list.GetTempAttributeFileName(4, m_projectPath), File(".$tr"));
    // The second removal of the same port fails because that port is already empty.
    EXPECT_TRUE(list.RemoveDriver(2));
    EXPECT_FALSE(list.RemoveDriver(2));
    EXPECT_EQ(list.GetDriver(2), nullptr);
}

TEST_F(PlcDriverTest, DriversComeFromTheHeadOfTheTagDatabase)
{
    CPlcDetailsList list(PLCDRV_TEST_FOLDER);
    EXPECT_FALSE(list.LoadDriversFromProject(m_projectPath));
    // Head of the tag database: manufacturer 0x22 and model 3 for port 1, a third byte of 2 (kept
    // as the count byte), then 0x29 and 1 for port 2.
    Write(File(".ptd"), std::string("\x22\x03\x02\x29\x01", 5));
    ASSERT_TRUE(list.LoadDriversFromProject(m_projectPath));
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetTagFileCountByte(), 2);
    // A head with the second pair cut short fails as a whole and leaves no driver loaded.
    Write(File(".ptd"), std::string("\x22\x03\x02\x29", 4));
    EXPECT_FALSE(list.LoadDriversFromProject(m_projectPath));
    EXPECT_EQ(list.GetCount(), 0u);
    // With a third byte of 0, only the first pair is read, so one driver is loaded.
    Write(File(".ptd"), std::string("\x22\x03\x00", 3));
    ASSERT_TRUE(list.LoadDriversFromProject(m_projectPath));
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST_F(PlcDriverTest, AttributeFilesArePreparedRestoredAndChecked)
{
    CPlcDetailsList list(PLCDRV_TEST_FOLDER);
    // Preparing fails with no drivers loaded.
    EXPECT_FALSE(list.PrepareAttributeFiles(m_projectPath));
    ASSERT_TRUE(list.LoadDriversByCode(0x29, 1, 0x22, 3));
    ASSERT_TRUE(list.PrepareAttributeFiles(m_projectPath));
    // Preparing writes each driver's attribute file from its attribute-file export, and here each
    // test driver writes its own name. Port 1 uses .atr and port 2 uses .$ts.
    EXPECT_EQ(Read(File(".atr")), "Beta PLC\n");
    EXPECT_EQ(Read(File(".$ts")), "Alpha PLC\n");
    // Restore copies the saved copy back over .atr and removes the copy .$tr. Discard removes both
    // copies without restoring.
    Write(File(".atr"), "changed by the driver\n");
    list.RestoreAttributeFiles(m_projectPath);
    EXPECT_EQ(Read(File(".atr")), "Beta PLC\n");
    EXPECT_FALSE(fs::exists(File(".$tr")));
    ASSERT_TRUE(list.PrepareAttributeFiles(m_projectPath));
    list.DiscardAttributeCopies(m_projectPath);
    EXPECT_FALSE(fs::exists(File(".$tr")));
    EXPECT_FALSE(fs::exists(File(".$ts")));

    // A file of another driver is replaced by this driver's defaults.
    Write(File(".ats"), "Gamma PLC\n");
    // A file whose first line belongs to another driver is expected to be rewritten with this
    // port's driver defaults, and the call still succeeds.
    EXPECT_TRUE(list.CheckAttributeFile(m_projectPath, 2));
    EXPECT_EQ(Read(File(".ats")), "Alpha PLC\n");
    EXPECT_TRUE(list.InitializeGlobalAttributeValues(m_projectPath));
    EXPECT_TRUE(m_dialogs.Messages().empty());
}

TEST_F(PlcDriverTest, DriverChangesAreConfirmed)
{
    CPlcDetailsList list(PLCDRV_TEST_FOLDER);
    ASSERT_TRUE(list.LoadDriversByCode(0x29, 1, 0, 0));
    // Keeping the same driver, or leaving the second port empty, passes without a dialog.
    EXPECT_TRUE(list.ConfirmDriverChanges("Beta PLC", ""));
    EXPECT_TRUE(m_dialogs.Messages().empty());
    // Unlike the search by name, this check ignores case, so "BETA plc" counts as no change.
    EXPECT_FALSE(list.IsDriverSelectionChanged("BETA plc", "whatever"));
    EXPECT_TRUE(list.IsDriverSelectionChanged("Alpha PLC", ""));

    // A change to an incompatible driver asks through IDS_PLC_NOT_COMPATIBLE, quoting both names.
    // Answering yes confirms the change.
    m_dialogs.QueueMessageAnswer(plat::IDYES);
    EXPECT_TRUE(list.ConfirmDriverChange(1, "Alpha PLC"));
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].stringId, IDS_PLC_NOT_COMPATIBLE);
    EXPECT_NE(m_dialogs.Messages()[0].text.find("\"Alpha PLC\" is not compatible with \"Beta PLC\""),
              std::string::npos);
    m_dialogs.Clear();
    // Answering no refuses the change and leaves port 1 on its old driver. An empty new name
    // confirms at once, and a port with no driver refuses.
    m_dialogs.QueueMessageAnswer(plat::IDNO);
    EXPECT_FALSE(list.ConfirmDriverChanges("Alpha PLC", ""));
    EXPECT_EQ(list.GetPlcName(1), "Beta PLC");
    EXPECT_TRUE(list.ConfirmDriverChange(1, ""));
    EXPECT_FALSE(list.ConfirmDriverChange(2, "Alpha PLC"));
}

TEST_F(PlcDriverTest, DriverObjectsNeedTheLaunchExport)
{
    CPlcDetailsList list(PLCDRV_TEST_FOLDER);
    ASSERT_TRUE(list.LoadDriversByCode(0x22, 3, 0x29, 1));
    EXPECT_TRUE(list.LaunchDriverObject(File(".atr"), 1));
    // The test driver counts its LaunchObject calls, so one launch through port 1 must leave the
    // count at 1.
    const auto launches = list.GetDriver(1)->GetModule()->Function<int32_t (*)()>("TestDriver_Launches");
    ASSERT_NE(launches, nullptr);
    EXPECT_EQ(launches(), 1);
    // Port 2's driver is expected to refuse, as is port 7, which leads to no driver.
    EXPECT_FALSE(list.LaunchDriverObject(File(".ats"), 2));
    EXPECT_FALSE(list.LaunchDriverObject(File(".ats"), 7));
}

TEST_F(PlcDriverTest, ReleaseAsksForTheLanguageResourcesInSpanishOnly)
{
    CPlcDetailsList list(PLCDRV_TEST_FOLDER);
    ASSERT_TRUE(list.LoadDriversByCode(0x29, 1, 0x22, 3));
    // Under the default language, removing drivers asks nothing of their resources, so no message
    // appears.
    list.RemoveAllDrivers();
    EXPECT_TRUE(m_dialogs.Messages().empty());
    // After SetProgramLanguage(1), removing a driver asks it to unload its resources. Beta's
    // failure gives an exclamation message, but the driver is still removed and one remains.
    list.SetProgramLanguage(1);
    ASSERT_TRUE(list.LoadDriversByCode(0x29, 1, 0x22, 3));
    EXPECT_TRUE(list.RemoveDriver(1));
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].text, "Beta PLC's resource dll unloading failed!");
    EXPECT_EQ(m_dialogs.Messages()[0].type, plat::MB_ICONEXCLAMATION);
    EXPECT_EQ(list.GetCount(), 1u);
    // Registering the strings again in each SetUp must not give any id two different texts.
    EXPECT_TRUE(plat::StringTable::Instance().Clashes().empty());
}

TEST_F(PlcDriverTest, OldMapFileIsChosenInAnOpenDialog)
{
    // One answer is queued. The second call finds none, gets no file and returns an empty path,
    // but it still records its request.
    m_dialogs.QueueFileAnswer({true, {"/projects/old.map"}, false});
    EXPECT_EQ(BrowseOldMapFile(), "/projects/old.map");
    EXPECT_EQ(BrowseOldMapFile(), "");
    ASSERT_EQ(m_dialogs.FileDialogs().size(), 2u);
    const plat::FileDialogRequest& request = m_dialogs.FileDialogs()[0];
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.title, "Open Map File");
    EXPECT_EQ(request.defaultExtension, "map");
    EXPECT_EQ(request.initialName, "*.map");
    EXPECT_EQ(request.filter, "Glimmar map files (*.map)|*.map||");
}

// The drivers the program ships, from its driver folder.
TEST_F(PlcDriverTest, ShippedDriversLoadFromTheProgramDriverFolder)
{
    // A list built without a folder looks in the program folder's "drivers/" subfolder.
    CPlcDetailsList list;
    EXPECT_EQ(list.DriverFolder(), std::string(PLCDRV_PROGRAM_FOLDER) + "drivers/");
    ASSERT_TRUE(list.LoadDriversByCode(20, 5, 0x21, 1));
    EXPECT_EQ(list.GetPlcName(1), "Kestrin PLC");
    EXPECT_TRUE(list.IsMfg20Model5Or6(1));
    EXPECT_EQ(list.GetPlcName(2), "Kestrin Ethernet PLC");
    EXPECT_TRUE(list.IsMfgCode21Model1(2));
    EXPECT_TRUE(list.IsMfgCode21Model1OnAnyPort());

    // The Ethernet family asks the Ethernet library; it refuses other drivers.
    m_dialogs.QueueMessageAnswer(plat::IDNO);
    EXPECT_FALSE(list.ConfirmDriverChange(2, "Kestrin PLC"));
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].stringId, IDS_PLC_NOT_COMPATIBLE);

    // Its configuration object is the attribute file, taken into the library.
    Write(File(".ats"), "# KESTRIN ETHERNET CONFIGURATION 1\nPUMP 5 20\n");
    // Launching on port 2 hands the .ats file to the Nubrix library. The lookup of "pump" then
    // finds the configured "PUMP" at word 20, so names there ignore case.
    EXPECT_TRUE(list.LaunchDriverObject(File(".ats"), 2));
    const NubrixLibraryHandle* nubrix = LoadNubrixDll();
    ASSERT_NE(nubrix, nullptr);
    NubrixAddress address{};
    EXPECT_EQ(nubrix->FindAddress("pump", &address), 1);
    EXPECT_EQ(address.word, 20);
    // The library is freed, so the next test that needs it loads it again.
    FreeNubrixDll();
}

TEST_F(PlcDriverTest, MissingEthernetLibraryIsReported)
{
    // The program folder points at a folder that does not exist, and the library is freed first so
    // that an already loaded copy is not returned.
    g_strProgramFolder = (m_folder / "empty").string() + "/";
    FreeNubrixDll();
    EXPECT_EQ(LoadNubrixDll(), nullptr);
    ASSERT_EQ(m_dialogs.Messages().size(), 1u);
    EXPECT_EQ(m_dialogs.Messages()[0].text, "Initialization of configuration file data failed.");
    EXPECT_EQ(m_dialogs.Messages()[0].type, plat::MB_ICONINFORMATION);
}

}  // namespace
