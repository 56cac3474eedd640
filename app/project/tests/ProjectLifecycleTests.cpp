/*
 * Tests the app's project lifecycle: opening or creating a project through the start-up dialog,
 * saving into a single zip project file, closing and reopening, plus the smaller helpers that path
 * relies on. The fixture starts a LifecycleTestWorld in m_root and installs ScriptedProjectUi as
 * the app's UI hooks, so dialogs return prepared answers and count their calls. Helpers key
 * component files by suffix, so a working copy and an archive can be compared even though their
 * base names differ. Faults come from plat::InjectFileFault, either directly or through a
 * registered component whose save arms a rename failure.
 */
#include "app/project/ProjectLifecycle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/project/AppServices.h"
#include "app/project/ProjectAttributes.h"
#include "imagelib/QvMetaUtility.h"
#include "app/project/ProjectComponents.h"
#include "app/project/ProjectOptions.h"
#include "app/project/ProjectStrings.h"
#include "app/project/tests/LifecycleTestWorld.h"
#include "app/tests/AppTestFixture.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "outside/project/Harrowin.h"
#include "outside/project/ZipArchive.h"
#include "platform/base/File.h"
#include "plcconfig/LadSystemAttr.h"
#include "plcconfig/ModuleInformation.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDatabaseFile.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagsStrings.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
/// Component files by their suffix (".ptd"), whatever base name they carry.
using SuffixMap = std::map<std::string, Bytes>;

/// The windows' side, scripted: the start-up dialog hands out the prepared choice.
class ScriptedProjectUi : public CProjectUiHooks {
public:
    // Counts each call and hands out m_choice, so a test must fill m_choice through Choose before
    // the app runs the dialog.
    void RunStartupDialog(CStartupChoice& choice) override
    {
        ++m_nDialogs;
        choice = m_choice;
    }
    void AddRecentProject(const std::string& path) override { m_recent.push_back(path); }
    void RunTransferDialog() override { ++m_nTransfers; }
    // An empty scripted password makes this return false, which the Save As test uses to stand for
    // a cancelled password prompt.
    bool AskProtectionPassword(std::string& password) override
    {
        password = m_strPassword;
        return !password.empty();
    }
    bool HasProtectionPasswordDialog() const override { return true; }
    // Counted so the pump test can tell whether a pump call reached the hooks at all.
    void DispatchWaitingMessages() override { ++m_nDispatches; }
    std::string m_strPassword;
    int m_nDispatches = 0;
    bool HasTransferDialog() const override { return true; }

    CStartupChoice m_choice;
    int m_nDialogs = 0;
    int m_nTransfers = 0;
    std::vector<std::string> m_recent;
};

class ProjectLifecycleTest : public AppTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because the lines below use m_root and m_app.
        AppTest::SetUp();
        RegisterProjectStrings();
        RegisterTagsStrings();
        m_world.Start(m_root);
        m_app->SetProjectUiHooks(&m_ui);
    }
    void TearDown() override
    {
        // Clears any fault a test left armed before the world is stopped, so the rename fault
        // cannot reach the world's cleanup.
        plat::InjectFileFault(plat::FileFault::None);
        m_world.Stop();
        AppTest::TearDown();
    }

    [[nodiscard]] std::string ProjectFile(const std::string& name = "Tank.lmp") const
    {
        // Joined by plain concatenation, with no separator added.
        return g_strProjectFolder + name;
    }
    /// The choice the start-up dialog leaves for a project file of the folder.
    void Choose(const std::string& name = "Tank.lmp")
    {
        // The third argument ends up in the working file's base name: the first test expects
        // g_strTempFolder + "Tank101112P.lmc".
        ASSERT_TRUE(LifecycleTestWorld::Choose(m_ui.m_choice, name, "101112P"));
    }
    static SuffixMap WorkingFiles(const std::string& componentPath)
    {
        // Strips the working path's base name from each component file, e.g. "Tank101112P.ptd"
        // with base "Tank101112P" becomes ".ptd".
        SuffixMap files;
        const std::string base = plat::SplitPath(componentPath).baseName;
        for (const std::string& file : CHarrowin::ComponentFiles(componentPath)) {
            Bytes bytes;
            EXPECT_TRUE(plat::ReadWholeFile(file, bytes));
            // substr assumes every component file name begins with that base name.
            files[fs::path(file).filename().string().substr(base.size())] = bytes;
        }
        return files;
    }
    static SuffixMap ArchiveFiles(const std::string& singlePath)
    {
        Bytes archive;
        EXPECT_TRUE(plat::ReadWholeFile(singlePath, archive));
        std::vector<zip_archive::Entry> entries;
        std::string reason;
        EXPECT_TRUE(zip_archive::Read(archive, entries, reason)) << reason;
        SuffixMap files;
        // Keys by the text from the last '.', so "Tank.ptd" is filed under ".ptd".
        for (const auto& entry : entries)
            files[entry.name.substr(entry.name.rfind('.'))] = entry.bytes;
        return files;
    }
    /// A single project file of the given component files (suffix, bytes).
    void WriteProjectFile(const SuffixMap& files, const std::string& name = "Tank.lmp")
    {
        std::vector<zip_archive::Entry> entries;
        for (const auto& [suffix, bytes] : files)
            entries.push_back({plat::SplitPath(name).baseName + suffix, bytes, 0});
        Bytes archive;
        ASSERT_TRUE(zip_archive::Build(entries, archive));
        // AtomicReplace writes the whole archive in one step, so the project file holds either the
        // old bytes or the new ones.
        ASSERT_TRUE(plat::AtomicReplace(ProjectFile(name), archive));
    }
    [[nodiscard]] Bytes EmptyTagDatabase() const
    {
        // A scratch file under m_root; only its bytes are returned, to be used as a tag database
        // that opens without error.
        const std::string path = (m_root / "empty.ptd").string();
        CTagListArray none;
        EXPECT_TRUE(WriteTagDatabaseFile(path, none));
        Bytes bytes;
        EXPECT_TRUE(plat::ReadWholeFile(path, bytes));
        return bytes;
    }
    static void AddTag(uint32_t id, const std::string& name)
    {
        // Goes straight into the global project tag list, bypassing the dialogs, so the next save
        // packs it.
        auto tag = std::make_unique<CTagList>();
        tag->m_nTagId = id;
        tag->m_strName = name;
        tag->m_nDataType = 5;
        tag->m_nIoType = TAG_IO_INTERNAL;
        GetProjectTagList().Add(std::move(tag));
    }
    static Bytes FileBytes(const std::string& path)
    {
        Bytes bytes;
        EXPECT_TRUE(plat::ReadWholeFile(path, bytes)) << path;
        return bytes;
    }
    /// A part whose save makes the next rename fail: the pack that follows it.
    static void FailTheNextPack()
    {
        // The registration is global: it stays until Unregister("fault") is called, and every save
        // until then fails to pack.
        CProjectComponent fault;
        fault.strName = "fault";
        fault.save = [] {
            plat::InjectFileFault(plat::FileFault::Rename);
            return true;
        };
        ProjectComponents().Register(std::move(fault));
    }

    LifecycleTestWorld m_world;
    ScriptedProjectUi m_ui;
};

TEST_F(ProjectLifecycleTest, CreateSaveCloseOpenGivesTheSameComponentBytes)
{
    Choose();
    // Here 1 means the project opened; the refusal test expects 2.
    ASSERT_EQ(m_app->RunStartupDialog(), 1);
    ASSERT_TRUE(g_bProjectOpen);
    EXPECT_EQ(g_strLastProjectName, "Tank.lmp");
    // The working copy lives in the temp folder, while the single project file lives in the
    // project folder.
    EXPECT_EQ(g_strProjectPath, g_strTempFolder + "Tank101112P.lmc");
    EXPECT_TRUE(fs::exists(ProjectFile()));
    const SuffixMap created = WorkingFiles(g_strProjectPath);
    for (const char* suffix : {".lmc", ".ptd", ".lsa", ".mem"})
        EXPECT_EQ(created.count(suffix), 1u) << suffix;

    AddTag(7, "PUMP_ON");
    SetProjectModified();
    ASSERT_TRUE(m_app->SaveProject());
    EXPECT_FALSE(m_app->m_bProjectModified);
    const SuffixMap saved = WorkingFiles(g_strProjectPath);
    // After a save, the archive's members match the working files byte for byte.
    EXPECT_EQ(ArchiveFiles(ProjectFile()), saved);

    const std::string workPath = g_strProjectPath;
    ASSERT_TRUE(m_app->CloseProject());
    EXPECT_FALSE(g_bProjectOpen);
    EXPECT_TRUE(g_strProjectPath.empty());
    // Closing removes every working component file, not only the .lmc file.
    EXPECT_TRUE(CHarrowin::ComponentFiles(workPath).empty());
    EXPECT_TRUE(GetProjectTagList().empty());

    Choose();
    ASSERT_EQ(m_app->RunStartupDialog(), 1);
    EXPECT_EQ(WorkingFiles(g_strProjectPath), saved);
    ASSERT_EQ(GetProjectTagList().size(), 1u);
    EXPECT_EQ(GetProjectTagList()[0]->m_strName, "PUMP_ON");
    // Each of the two opens adds the project file to the recent list once.
    EXPECT_EQ(m_ui.m_recent, (std::vector<std::string>{ProjectFile(), ProjectFile()}));
    EXPECT_TRUE(m_dialogs->Messages().empty());
}

TEST_F(ProjectLifecycleTest, AnUnreadableTagDatabaseRefusesTheOpenAndChangesNothing)
{
    // The three bytes given for .ptd are too few to be a tag database, so reading it fails.
    WriteProjectFile({{".lmc", {}}, {".ptd", {2, 1, 7}}});
    const Bytes before = FileBytes(ProjectFile());
    AddTag(3, "LEFT_OVER");  // what the start-up dialog's tag creation would leave
    Choose();
    // The refusal leaves the project file untouched, writes no working files and clears the tag
    // list, including the tag added before the open.
    EXPECT_EQ(m_app->RunStartupDialog(), 2);
    EXPECT_FALSE(g_bProjectOpen);
    EXPECT_EQ(FileBytes(ProjectFile()), before);
    EXPECT_TRUE(CHarrowin::ComponentFiles(m_ui.m_choice.m_strWorkPath).empty());
    EXPECT_TRUE(GetProjectTagList().empty());
    bool named = false;
    // The error message must name the working .ptd file that failed to read.
    for (const auto& message : m_dialogs->Messages())
        named = named || message.text.find("Tank101112P.ptd") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(ProjectLifecycleTest, AFailedPackKeepsTheOldProjectFileAndTheModifiedMark)
{
    Choose();
    ASSERT_EQ(m_app->RunStartupDialog(), 1);
    const Bytes before = FileBytes(ProjectFile());
    AddTag(9, "VALVE");
    SetProjectModified();
    FailTheNextPack();

    // The failed pack keeps the modified mark and the old archive, and shows a message.
    EXPECT_FALSE(m_app->SaveProject());
    EXPECT_TRUE(m_app->m_bProjectModified);
    EXPECT_EQ(FileBytes(ProjectFile()), before);
    EXPECT_FALSE(m_dialogs->Messages().empty());

    // A transfer saves first, so while packing fails the transfer dialog is never reached.
    m_app->OnTransferToPlc();
    EXPECT_EQ(m_ui.m_nTransfers, 0);

    // Close asks whether to close without saving; No keeps the project open.
    const std::string workPath = g_strProjectPath;
    m_dialogs->Clear();
    // The queued No answers the close-without-saving question, so the project stays open with the
    // same working path.
    m_dialogs->QueueMessageAnswer(plat::IDNO);
    EXPECT_FALSE(m_app->CloseProject());
    EXPECT_TRUE(g_bProjectOpen);
    EXPECT_EQ(g_strProjectPath, workPath);
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_EQ(m_dialogs->Messages().back().text, "Project not saved!.\nDo you want to close the project without saving?");
    EXPECT_EQ(FileBytes(ProjectFile()), before);

    ProjectComponents().Unregister("fault");
    // With the fault component removed, the transfer's save succeeds: the mark clears, the archive
    // changes and the dialog runs once.
    m_app->OnTransferToPlc();
    EXPECT_EQ(m_ui.m_nTransfers, 1);
    EXPECT_FALSE(m_app->m_bProjectModified);
    EXPECT_NE(FileBytes(ProjectFile()), before);
}

TEST_F(ProjectLifecycleTest, AnOlderProjectIsUpgradedKeepingTheRecordItHolds)
{
    Bytes fixture;
    ASSERT_TRUE(plat::ReadWholeFile(fs::path(LUM_TEST_DATA_DIR) / "attributes_v3.bin", fixture));
    WriteProjectFile({{".lmc", fixture}, {".ptd", EmptyTagDatabase()}});
    CProjectAttributes original;
    {
        plat::MemoryFile file(fixture);
        ASSERT_TRUE(original.Read(file));
    }
    // The fixture must hold an older record, or no upgrade would happen.
    ASSERT_LT(original.m_nVersion, 4);
    Choose();
    // The upgrade asks about a backup copy first; No skips it.
    m_dialogs->QueueMessageAnswer(plat::IDNO);  // no backup copy
    ASSERT_EQ(m_app->RunStartupDialog(), 1);

    const Bytes upgraded = FileBytes(g_strProjectPath);
    // Byte 2 of the upgraded .lmc holds the record's version.
    EXPECT_EQ(upgraded[2], CProjectAttributes::kCurrentVersion);
    // The rewritten record ends with the "SCREENDATA" marker.
    EXPECT_EQ(std::string(upgraded.end() - 10, upgraded.end()), "SCREENDATA");
    CProjectAttributes read;
    plat::MemoryFile file(upgraded);
    ASSERT_TRUE(read.Read(file));
    EXPECT_EQ(read.m_strLanguageNames, original.m_strLanguageNames);
    EXPECT_EQ(read.m_strGroupNames, original.m_strGroupNames);
    EXPECT_EQ(read.m_powerUpScreen.GetValue(), original.m_powerUpScreen.GetValue());
    EXPECT_EQ(read.m_nAlarmListSize, original.m_nAlarmListSize);
    EXPECT_EQ(read.m_nAlarmProtectionMask, original.m_nAlarmProtectionMask);
    // The upgraded values are also the ones loaded into the app's attributes.
    EXPECT_EQ(AppProjectAttributes().m_strLanguageNames, original.m_strLanguageNames);
    ASSERT_FALSE(m_dialogs->Messages().empty());
    EXPECT_NE(m_dialogs->Messages()[0].text.find("older version"), std::string::npos);
}

TEST_F(ProjectLifecycleTest, ComponentFilesNobodyReadsSurviveOpenAndSave)
{
    const Bytes screens{'S', 'C', 'R', 0, 1, 2, 3};
    const Bytes mqtt{0xFF, 0x00, 0x7F, 0x80};
    // .scr, .mqt and .qmx are suffixes the app does not read; each must be packed back unchanged.
    WriteProjectFile({{".lmc", {}}, {".ptd", EmptyTagDatabase()}, {".scr", screens}, {".mqt", mqtt}, {".qmx", {0, 0, 0, 8}}});
    Choose();
    ASSERT_EQ(m_app->RunStartupDialog(), 1);
    SetProjectModified();
    ASSERT_TRUE(m_app->SaveProject());
    ASSERT_TRUE(m_app->CloseProject());
    const SuffixMap archived = ArchiveFiles(ProjectFile());
    ASSERT_EQ(archived.count(".scr"), 1u);
    EXPECT_EQ(archived.at(".scr"), screens);
    EXPECT_EQ(archived.at(".mqt"), mqtt);
    EXPECT_EQ(archived.at(".qmx"), (Bytes{0, 0, 0, 8}));
}

TEST_F(ProjectLifecycleTest, AProtectedCopyLeavesTheWorkingProjectUnprotectedOnEveryPath)
{
    Choose();
    ASSERT_EQ(m_app->RunStartupDialog(), 1);
    const std::string lsa = GetProjectFileName(g_strProjectPath, PFK_SYSTEM_ATTRIBUTES);
    const Bytes before = FileBytes(lsa);

    const std::string copy = ProjectFile("Copy.lmp");
    // The password goes only into the copy: the working .lsa and the in-memory password stay as
    // they were.
    ASSERT_TRUE(m_app->WriteProjectCopy(copy, "SECRET"));
    EXPECT_EQ(FileBytes(lsa), before);
    EXPECT_EQ(ProjectSystemAttributes().GetProtectionPassword(), "");
    EXPECT_NE(ArchiveFiles(copy).at(".lsa"), before);
    // The copy does not become the project's own file.
    EXPECT_EQ(m_app->m_strSingleFilePath, ProjectFile());

    // A target folder that does not exist makes the copy fail, and the working project is still
    // left unprotected.
    EXPECT_FALSE(m_app->WriteProjectCopy((m_root / "missing" / "Lost.lmp").string(), "SECRET"));
    EXPECT_EQ(FileBytes(lsa), before);
    EXPECT_EQ(ProjectSystemAttributes().GetProtectionPassword(), "");
}

TEST_F(ProjectLifecycleTest, SaveAsOntoTheProjectItselfCopiesNothingOrOnlyProtectsIt)
{
    Choose();
    ASSERT_EQ(m_app->RunStartupDialog(), 1);
    // Its members, not its bytes: the save that comes first packs the same
    // files again, with the clock's time in the archive's headers.
    const SuffixMap before = ArchiveFiles(ProjectFile());

    // Choosing the project's own file for an unprotected copy leaves its members unchanged.
    m_dialogs->QueueFileAnswer({true, {ProjectFile()}, false});
    m_app->SaveProjectAs(false, false);
    ASSERT_EQ(m_dialogs->FileDialogs().size(), 1u);
    EXPECT_EQ(m_dialogs->FileDialogs()[0].title, "Copy Project As");
    EXPECT_EQ(ArchiveFiles(ProjectFile()), before);
    EXPECT_EQ(ProjectSystemAttributes().GetProtectionPassword(), "");

    // Protecting the project's own file stores the password in it for the next save.
    m_ui.m_strPassword = "SECRET";
    // The padding spaces must be trimmed for the path to count as the project's own file.
    m_dialogs->QueueFileAnswer({true, {"  " + ProjectFile() + " "}, false});
    m_app->SaveProjectAs(true, false);
    EXPECT_EQ(m_dialogs->FileDialogs().back().title, "Copy Protected Project As");
    EXPECT_EQ(ProjectSystemAttributes().GetProtectionPassword(), "SECRET");
    // The password is only stored and the project marked modified; the next save writes it.
    EXPECT_TRUE(m_app->m_bProjectModified);

    // Cancelling the password asks for no file.
    m_ui.m_strPassword.clear();
    const size_t dialogs = m_dialogs->FileDialogs().size();
    m_app->SaveProjectAs(true, false);
    // With an empty password, AskProtectionPassword returns false and no file dialog opens.
    EXPECT_EQ(m_dialogs->FileDialogs().size(), dialogs);
}

TEST_F(ProjectLifecycleTest, AFailedFileCopyKeepsItsTarget)
{
    const std::string source = (m_root / "a.bin").string();
    const std::string target = (m_root / "b.bin").string();
    ASSERT_TRUE(plat::AtomicReplace(target, Bytes{1, 2, 3}));
    // A missing source fails before the target is touched.
    EXPECT_FALSE(CTarvoApp::CopyWholeFile(source, target));  // no source
    EXPECT_EQ(FileBytes(target), (Bytes{1, 2, 3}));
    ASSERT_TRUE(plat::AtomicReplace(source, Bytes{9}));
    // The rename fault hits the final replacement step, so the target keeps its old bytes.
    plat::InjectFileFault(plat::FileFault::Rename);
    EXPECT_FALSE(CTarvoApp::CopyWholeFile(source, target));
    EXPECT_EQ(FileBytes(target), (Bytes{1, 2, 3}));
    ASSERT_EQ(m_dialogs->Messages().size(), 2u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "File " + source + " not found.");
    EXPECT_EQ(m_dialogs->Messages()[1].text, "Unable to open " + target + " file.");
    // The fault applies to one rename only, so this copy succeeds.
    EXPECT_TRUE(CTarvoApp::CopyWholeFile(source, target));
    EXPECT_EQ(FileBytes(target), (Bytes{9}));
}

TEST_F(ProjectLifecycleTest, AnotherProjectsOptionsGiveItsPanelType)
{
    const std::string project = (m_root / "Other.lmc").string();
    CProjectOptions options;
    uint32_t panelType = 99;
    // A missing options file returns false without any message, and panelType is not checked.
    EXPECT_FALSE(options.ReadFromProject(project, panelType));  // no options file: silent
    EXPECT_TRUE(m_dialogs->Messages().empty());

    // Apart from the bytes set below, the file is filled with 0xEE.
    Bytes file(CProjectOptions::kHeadSize + CProjectOptions::kRecordSize, 0xEE);
    // Bytes 16 to 19 are read little-endian: 07 01 00 00 gives a panel type of 0x107.
    file[16] = 0x07;
    file[17] = 0x01;
    file[18] = 0;
    file[19] = 0;
    // Bytes 20 and 21 come back through the two optional out-parameters.
    file[20] = 0x42;
    file[21] = 0x43;
    ASSERT_TRUE(plat::AtomicReplace(GetProjectFileName(project, PFK_PROJECT_OPTIONS), file));
    uint8_t byte4 = 0, byte5 = 0;
    ASSERT_TRUE(options.ReadFromProject(project, panelType, &byte4, &byte5));
    EXPECT_EQ(panelType, 0x107u);
    EXPECT_EQ(byte4, 0x42);
    EXPECT_EQ(byte5, 0x43);

    // A file one byte short of head plus record is an error, unlike a missing file, and shows
    // message M02_7.
    file.pop_back();  // one byte short of the record
    ASSERT_TRUE(plat::AtomicReplace(GetProjectFileName(project, PFK_PROJECT_OPTIONS), file));
    EXPECT_FALSE(options.ReadFromProject(project, panelType));
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Error M02_7:  Unable to open project options file (*.ppo).");
}

TEST_F(ProjectLifecycleTest, TheSystemAttributesVersionDecidesHowAProjectOpens)
{
    struct Case {
        std::array<uint8_t, 3> version;
        ProjectVersionCheck expected;
    };
    // From the cases, 2.2.3 is the current version and the parts compare in order, major first:
    // 2.3.0 is newer despite its last part 0, and 1.9.9 is older.
    const Case cases[] = {
        {{2, 2, 3}, ProjectVersionCheck::Same},  {{2, 2, 4}, ProjectVersionCheck::Newer},
        {{2, 2, 2}, ProjectVersionCheck::Older}, {{2, 3, 0}, ProjectVersionCheck::Newer},
        {{1, 9, 9}, ProjectVersionCheck::Older}, {{3, 0, 0}, ProjectVersionCheck::Newer},
    };
    CLadSystemAttr attributes;
    for (const Case& c : cases) {
        attributes.m_projectVersion = c.version;
        EXPECT_EQ(CheckProjectVersion(attributes), c.expected)
            << int(c.version[0]) << "." << int(c.version[1]) << "." << int(c.version[2]);
    }
}

TEST_F(ProjectLifecycleTest, MapFileHeaders)
{
    // Matching is case-sensitive, the line ending is optional, versions above 6.3 are refused, and
    // a trailing space is refused.
    const std::pair<const char*, bool> cases[] = {
        {"RTID MAP V6.3\r\n", true}, {"RTID MAP V1.0\n", true}, {"RTID MAP V6.0", true},
        {"rtid map v6.3\r\n", false}, {"RTID MAP V6.4\r\n", false}, {"", false}, {"RTID MAP V6.3 \r\n", false},
    };
    for (const auto& [line, accepted] : cases)
        EXPECT_EQ(IsAcceptedMapFileHeader(line), accepted) << line;
}

TEST_F(ProjectLifecycleTest, PanelColoursAndObjectKindsByTheirTables)
{
    for (int32_t i = 0; i < CQvMetaUtility::kPaletteSize; ++i)
        EXPECT_EQ(CTarvoApp::GetPanelColorIndex(CQvMetaUtility::m_crColours[i].crColour), i) << i;
    EXPECT_EQ(CTarvoApp::GetPanelColorIndex(0xF09060), 55);  // row 6, column 7
    // A colour outside the palette gives 0, the same index as black.
    EXPECT_EQ(CTarvoApp::GetPanelColorIndex(0x123456), 0);   // not in the palette: as black

    const std::pair<int32_t, const char*> names[] = {
        {3, "Line"}, {9, "Static Bitmap"}, {16, "Numeric Entry"}, {18, "Thumbwheel"}, {41, "Recipe"},
        {47, "Data Acquisition - Table View"}, {59, "PolyLine"},
    };
    for (const auto& [kind, name] : names)
        EXPECT_EQ(m_app->GetObjectTypeName(kind), name) << kind;
    EXPECT_TRUE(m_dialogs->Messages().empty());
    // Kinds without a name return "" and each shows one "Invalid arguments!" message.
    for (int32_t kind : {2, 8, 17, 60}) {
        m_dialogs->Clear();
        EXPECT_EQ(m_app->GetObjectTypeName(kind), "") << kind;
        ASSERT_EQ(m_dialogs->Messages().size(), 1u);
        EXPECT_EQ(m_dialogs->Messages()[0].text, "Invalid arguments!");
    }
    EXPECT_EQ(GetGlobalObjectKindName(1), "Multi-Function");
    EXPECT_EQ(GetGlobalObjectKindName(2), "Data Acquisition");
    EXPECT_EQ(GetGlobalObjectKindName(3), "");
    EXPECT_EQ(FormatScreenEntry(12, "Boiler"), "12 - Boiler");
}

TEST_F(ProjectLifecycleTest, LongLoopsKeepTheWindowsAliveOnlyWhileThePumpIsOn)
{
    m_app->PumpOneMessage();
    EXPECT_EQ(m_ui.m_nDispatches, 1);
    // With the flag off, PumpOneMessage dispatches nothing.
    m_app->m_bPumpMessages = false;
    m_app->PumpOneMessage();
    EXPECT_EQ(m_ui.m_nDispatches, 1);
    const auto start = std::chrono::steady_clock::now();
    // Waits at least 40 ms and dispatches more than once, even though the flag was cleared above.
    m_app->WaitWithMessages(40);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
    EXPECT_GT(m_ui.m_nDispatches, 1);
}

TEST_F(ProjectLifecycleTest, ProjectNameRules)
{
    const std::pair<const char*, bool> cases[] = {
        {"Tank", true}, {"Tank 2.lmp", true}, {"", false}, {" Tank", false}, {"Tank ", false}, {"\tTank", false},
        {".Tank", false}, {"Tank.", false}, {"Ta\"nk", false}, {"Ta*nk", false}, {"Ta/nk", false},
        {"Ta:nk", false}, {"Ta<nk", false}, {"Ta>nk", false}, {"Ta?nk", false}, {"Ta\\nk", false}, {"Ta|nk", false},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(IsValidProjectName(name), valid) << '"' << name << '"';
}

}  // namespace
