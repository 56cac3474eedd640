/*
 * Tests how component file names are derived from a project path, and where the program, temporary
 * and user project folders point. It also tests the file operations built on these: backup copies
 * chosen through a save dialog, zip archives of a project's main components, the bitmap change log
 * and the default message database file. The dialog recorder supplies file-dialog answers and
 * captures every message box. The tests write real files under the fixture's root and read them
 * back. ReadZip lists a written archive's entries in order, with their uncompressed bytes, so the
 * archive contents can be compared.
 */
#include "AppTestFixture.h"

#include <array>
#include <filesystem>
#include <vector>

#include <unzip.h>

#include "app/AppStrings.h"
#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"

namespace fs = std::filesystem;

namespace {

using ProjectFilesTest = AppTest;

TEST_F(ProjectFilesTest, EveryKindHasItsExtension)
{
    // Multi-file mode is set first because the ladder kind maps to a different extension in
    // single-file mode.
    m_app->m_bSingleFileFormat = false;
    // The array is indexed by kind number: kind 0 gives ".atr" and kind 20 gives ".crt".
    const std::array<const char*, 21> extensions{
        ".atr", ".pan", ".ptd", ".qmx", ".pad", ".ppo", ".tmp", ".tmp1", ".$tr", ".log", ".pgo",
        ".ats", ".$ts", ".lad", ".lsa", ".mem", ".net", ".mqt", ".eth", ".spa", ".crt",
    };
    for (int32_t kind = 0; kind < 21; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(GetProjectFileName("/work/projects/Line 4.lmc", kind),
                  std::string("/work/projects/Line 4") + extensions[static_cast<size_t>(kind)]);
    }
    // A kind outside 0..20 returns the input path unchanged.
    for (int32_t kind : {-1, 21, 1000}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(GetProjectFileName("/work/projects/Line 4.lmc", kind), "/work/projects/Line 4.lmc");
    }
    // Only the extension of the file name counts, not a dot in a folder.
    EXPECT_EQ(GetProjectFileName("/work/v1.2/Proj", PFK_TAG_DATABASE), "/work/v1.2/Proj.ptd");
    // Only the last extension is replaced, so "Proj.a.b" keeps ".a".
    EXPECT_EQ(GetProjectFileName("Proj.a.b", PFK_TAG_DATABASE), "Proj.a.ptd");
    // Long paths are not cut short: a cut path would name another file.
    const std::string deep = "/" + std::string(300, 'd') + "/Proj.lmc";
    EXPECT_EQ(GetProjectFileName(deep, PFK_TAG_DATABASE), "/" + std::string(300, 'd') + "/Proj.ptd");
}

TEST_F(ProjectFilesTest, LadderKindFollowsSingleFileModeAndSimulator)
{
    struct Case {
        bool single;
        int32_t mode;
        bool simulator;
        const char* extension;
    };
    // In single-file mode the ladder kind gives ".lmp" unless the mode is online edit without the
    // simulator, which gives ".lad". Both multi-file cases give ".lad".
    const std::array<Case, 7> cases{{
        {false, PROJECT_MODE_ON_DISK, false, ".lad"},
        {false, PROJECT_MODE_ONLINE_EDIT, true, ".lad"},
        {true, PROJECT_MODE_ON_DISK, false, ".lmp"},
        {true, PROJECT_MODE_READING_FROM_PLC, false, ".lmp"},
        {true, PROJECT_MODE_NO_CHOICE, false, ".lmp"},
        {true, PROJECT_MODE_ONLINE_EDIT, false, ".lad"},
        {true, PROJECT_MODE_ONLINE_EDIT, true, ".lmp"},
    }};
    // Guards the table above, which assumes the loader's single-file extension is ".lmp".
    ASSERT_EQ(m_loader->ExtWithDot(true), ".lmp");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.single << " " << c.mode << " " << c.simulator);
        m_app->m_bSingleFileFormat = c.single;
        m_app->m_nProjectMode = c.mode;
        const bool simulator = c.simulator;
        m_app->SetSimulatorInUseQuery([simulator] { return simulator; });
        EXPECT_EQ(GetProjectFileName("/p/Proj.lmc", PFK_LADDER), std::string("/p/Proj") + c.extension);
        // Other kinds ignore the mode and simulator switches.
        EXPECT_EQ(GetProjectFileName("/p/Proj.lmc", PFK_SYSTEM_ATTRIBUTES), "/p/Proj.lsa");
    }
}

TEST_F(ProjectFilesTest, ProgramAndTempFolders)
{
    m_app->SetProgramFolders();
    // The folders end with '/', so sub-paths can be appended directly.
    EXPECT_EQ(g_strProgramFolder, plat::ProgramFolder());
    ASSERT_FALSE(g_strProgramFolder.empty());
    EXPECT_EQ(g_strProgramFolder.back(), '/');
    EXPECT_EQ(g_strFirmwareFolder, g_strProgramFolder + "Firmware/");
    EXPECT_EQ(g_strSymbolProgramPath, g_strProgramFolder + "Symbols/ZevUva1.exe");

    m_app->SetTempFolder();
    EXPECT_EQ(g_strTempFolder, plat::RunTempFolder());
    // SetTempFolder also creates the folder on disk.
    EXPECT_TRUE(fs::is_directory(g_strTempFolder));
}

TEST_F(ProjectFilesTest, SampleProjectsAreCopiedWithoutOverwriting)
{
    // The program folder's sample projects are the source. The user's copy of Pump.lmp already
    // exists with different content.
    WriteFile(m_programFolder + "SampleProjects/Demo.lmp", "original demo");
    WriteFile(m_programFolder + "SampleProjects/Pump.lmp", "original pump");
    fs::create_directories(m_programFolder + "SampleProjects/Folder");
    const std::string samples = m_documentsFolder + "Morlaven/KestrinPLC/SampleProjects/";
    WriteFile(samples + "Pump.lmp", "changed by the user");

    // The return value is the user project folder under the documents folder, ending in '/'.
    EXPECT_EQ(m_app->CreateUserProjectFolder(), m_documentsFolder + "Morlaven/KestrinPLC/");
    EXPECT_EQ(ReadFile(samples + "Demo.lmp"), "original demo");
    // A file that already exists in the user folder is not overwritten.
    EXPECT_EQ(ReadFile(samples + "Pump.lmp"), "changed by the user");
    // Only files are copied, not sub-folders.
    EXPECT_FALSE(fs::exists(samples + "Folder"));
    // A second start changes nothing.
    WriteFile(samples + "Demo.lmp", "edited");
    m_app->CreateUserProjectFolder();
    EXPECT_EQ(ReadFile(samples + "Demo.lmp"), "edited");
}

TEST_F(ProjectFilesTest, BackupNameRefusesTheSourceAndAWrongExtension)
{
    const std::string source = (m_root / "Proj.lmp").string();
    WriteFile(source, "project");
    const std::string wanted = (m_root / "Backup.lmp").string();
    // The first answer is the source itself and the second has the wrong extension. The dialog is
    // shown again after each refusal until the third, valid answer.
    m_dialogs->QueueFileAnswer({true, {source}, false});
    m_dialogs->QueueFileAnswer({true, {(m_root / "Backup.txt").string()}, true});
    m_dialogs->QueueFileAnswer({true, {"  " + wanted + " "}, false});

    // The spaces around the chosen name are trimmed.
    EXPECT_EQ(ChooseBackupCopyName(source), wanted);
    ASSERT_EQ(m_dialogs->FileDialogs().size(), 3u);
    const plat::FileDialogRequest& request = m_dialogs->FileDialogs()[0];
    EXPECT_TRUE(request.save);
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_EQ(request.defaultExtension, "lmp");
    // The dialog starts in the source's folder. Its filter and default extension come from the
    // source's extension.
    EXPECT_EQ(request.initialName, "*.lmp");
    EXPECT_EQ(request.filter, m_loader->GetAppName() + " Projects (*.lmp)|*.lmp||");
    EXPECT_EQ(request.title, "Specify the Backup Copy Project Name As");
    EXPECT_EQ(request.initialFolder, m_root.string() + "/");
    ASSERT_EQ(m_dialogs->Messages().size(), 2u);
    EXPECT_EQ(m_dialogs->Messages()[0].text,
              "Selected Backup Copy Project Name is same as the original project.\n"
              "Please select a different Backup Copy Project Name.");
    // The messages follow the order of the answers: same-as-source first, then the invalid
    // extension with a stop icon.
    EXPECT_EQ(m_dialogs->Messages()[1].text, "Invalid extension.");
    EXPECT_EQ(m_dialogs->Messages()[1].type, plat::MB_ICONSTOP);

    // The older project kind offers its own extension; the source in another case is still the source.
    m_dialogs->Clear();
    // The comparison with the source ignores case, so "PROJ.LMC" is refused. With no further
    // answer queued, the choice ends in an empty string.
    m_dialogs->QueueFileAnswer({true, {(m_root / "PROJ.LMC").string()}, false});
    EXPECT_EQ(ChooseBackupCopyName((m_root / "Proj.lmc").string()), "");
    EXPECT_EQ(m_dialogs->FileDialogs().at(0).defaultExtension, "lmc");
    EXPECT_EQ(m_dialogs->Messages().size(), 1u);
}

TEST_F(ProjectFilesTest, BackupCopyWritesAndReports)
{
    const std::string source = (m_root / "Proj.lmp").string();
    const std::string backup = (m_root / "Copy.lmp").string();
    WriteFile(source, "project bytes");
    WriteFile(backup, "old backup");

    // An existing backup file is overwritten with the source's bytes.
    EXPECT_TRUE(SaveProjectBackupCopy(source, backup));
    EXPECT_EQ(ReadFile(backup), "project bytes");
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text,
              "Backup copy of original project\n" + source + "\nis sucessfully saved to\n" + backup);
    EXPECT_EQ(m_dialogs->Messages()[0].type, plat::MB_ICONINFORMATION);

    // Asked for when no path is given; a cancelled choice fails.
    m_dialogs->Clear();
    // An empty backup path opens the save dialog. With nothing queued the choice is cancelled, and
    // the failure message names the source.
    EXPECT_FALSE(SaveProjectBackupCopy(source, ""));
    EXPECT_EQ(m_dialogs->FileDialogs().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages().at(0).text, "Unable to save backup copy of original project\n" + source);

    struct Case {
        std::string source, backup;
    };
    // An empty source, a missing source and a target folder that does not exist each fail with a
    // stop-icon message.
    for (const Case& c : {Case{"", backup}, Case{(m_root / "Missing.lmp").string(), backup},
                          Case{source, (m_root / "no/such/folder/Copy.lmp").string()}}) {
        SCOPED_TRACE(c.source + " -> " + c.backup);
        m_dialogs->Clear();
        EXPECT_FALSE(SaveProjectBackupCopy(c.source, c.backup));
        EXPECT_EQ(m_dialogs->Messages().at(0).type, plat::MB_ICONSTOP);
    }
    // None of the failed attempts touched the earlier backup.
    EXPECT_EQ(ReadFile(backup), "project bytes");
}

// Opens the archive with minizip, walks the entries from first to last and reads each one whole
// into a name/bytes pair. If the archive cannot be opened, an empty list is returned.
std::vector<std::pair<std::string, std::string>> ReadZip(const std::string& path)
{
    std::vector<std::pair<std::string, std::string>> entries;
    unzFile zip = unzOpen64(path.c_str());
    if (zip == nullptr)
        return entries;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        char name[256] = {};
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        // The buffer is sized from the entry's uncompressed size, so a single read fills it.
        std::string bytes(info.uncompressed_size, '\0');
        unzOpenCurrentFile(zip);
        unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
        EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK);
        entries.emplace_back(name, bytes);
    }
    unzClose(zip);
    return entries;
}

TEST_F(ProjectFilesTest, ArchiveHoldsTheProjectAndItsMainComponents)
{
    // Archives are written into the global temp folder, so that folder is pointed at a fresh
    // directory first.
    g_strTempFolder = (m_root / "tmp").string() + "/";
    fs::create_directories(g_strTempFolder);
    const std::string base = (m_root / "proj" / "Line").string();
    // These are the expected entries in archive order: the project file, then six component kinds.
    // The ".lad" file written below is not one of them.
    const std::vector<std::string> names{"Line.lmc", "Line.atr", "Line.lsa", "Line.mem", "Line.net", "Line.qmx",
                                         "Line.ptd"};
    for (const std::string& name : names)
        WriteFile(m_root / "proj" / name, "content of " + name + std::string(3000, 'z'));
    WriteFile(m_root / "proj" / "Line.lad", "not archived");

    ASSERT_TRUE(ArchiveProjectComponents(base + ".lmc", "Line.lmc"));
    // The archive is named after the project's base name with a leading '~' and the extension
    // ".001", inside the temp folder.
    const std::string archive = g_strTempFolder + "~Line.001";
    EXPECT_EQ(ProjectArchivePath("Line.lmc"), archive);
    const auto entries = ReadZip(archive);
    ASSERT_EQ(entries.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(entries[i].first, names[i]);
        EXPECT_EQ(entries[i].second, "content of " + names[i] + std::string(3000, 'z'));
    }

    // One missing component: no archive, and the originals are all still there.
    fs::remove(m_root / "proj" / "Line.net");
    // One missing component fails the whole archive, and no partial archive is left behind.
    EXPECT_FALSE(ArchiveProjectComponents(base + ".lmc", "Line.lmc"));
    EXPECT_FALSE(fs::exists(archive));
    EXPECT_TRUE(fs::exists(m_root / "proj" / "Line.ptd"));
}

TEST_F(ProjectFilesTest, ArchiveThatCannotBeWrittenFails)
{
    // A temp folder that does not exist makes the archive write fail.
    g_strTempFolder = (m_root / "no" / "such" / "folder").string() + "/";
    for (const char* name : {"P.lmc", "P.atr", "P.lsa", "P.mem", "P.net", "P.qmx", "P.ptd"})
        WriteFile(m_root / name, name);
    EXPECT_FALSE(ArchiveProjectComponents((m_root / "P.lmc").string(), "P.lmc"));
}

TEST_F(ProjectFilesTest, BitmapChangeLogIsWrittenAndEmptied)
{
    // Multi-file mode, so the log takes the project's path with the ".log" extension.
    m_app->m_bSingleFileFormat = false;
    const std::string project = (m_root / "Proj.lmc").string();
    m_app->WriteBitmapChangeLog(project);  // no lines: nothing happens
    EXPECT_FALSE(fs::exists(m_root / "Proj.log"));
    EXPECT_TRUE(m_dialogs->Messages().empty());

    m_app->m_arrBitmapChangeLog = {"Screen 1: Bitmap 3 converted\r\n", "Screen 2: Bitmap 1 converted\r\n"};
    m_app->WriteBitmapChangeLog(project);
    // The lines are written exactly as stored, including their CR LF endings, and the list is
    // emptied after a successful write.
    EXPECT_EQ(ReadFile(m_root / "Proj.log"), "Screen 1: Bitmap 3 converted\r\nScreen 2: Bitmap 1 converted\r\n");
    EXPECT_TRUE(m_app->m_arrBitmapChangeLog.empty());
    ASSERT_EQ(m_dialogs->Messages().size(), 1u);
    EXPECT_EQ(m_dialogs->Messages()[0].text, "Error BMP_26: A log file named " + (m_root / "Proj.log").string() +
                                                 " has been generated; it contains summary of modified bitmap "
                                                 "objects in the project.");
    EXPECT_EQ(m_dialogs->Messages()[0].type, plat::MB_ICONINFORMATION);

    m_dialogs->Clear();
    m_app->m_arrBitmapChangeLog = {"line\r\n"};
    // The project's folder does not exist, so the log file cannot be created.
    m_app->WriteBitmapChangeLog((m_root / "missing" / "Proj.lmc").string());
    ASSERT_EQ(m_dialogs->Messages().size(), 2u);
    // The failure is the second box and uses a stop icon, and the list is kept after the failed
    // write.
    EXPECT_EQ(m_dialogs->Messages()[1].text, "Unable to create log file for bmp objects modifications.");
    EXPECT_EQ(m_dialogs->Messages()[1].type, plat::MB_ICONSTOP);
    EXPECT_EQ(m_app->m_arrBitmapChangeLog.size(), 1u);
}

}  // namespace

TEST(DefaultMessageDatabase, HeaderAndTheDefaultMessage)
{
    // Uses the system temp folder and removes the file as soon as its bytes have been read back.
    const std::string path = (std::filesystem::temp_directory_path() / "lum_default_messages.qmx").string();
    ASSERT_TRUE(WriteDefaultMessageDatabaseFile(path));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(path, bytes));
    std::filesystem::remove(path);
    // Total length 20 (high byte first), count 0, one 12-byte record of number 0.
    const std::vector<uint8_t> expected{0, 0, 0, 20, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.size() % 4, 0u);
}
