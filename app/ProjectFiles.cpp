/*
 * Derives the names of a project's component files by swapping the path's extension. It sets the
 * program, temporary and user project folders, and writes files that belong with a project: the
 * bitmap-change log, a backup copy named through a save dialog, a zip of the main component files
 * in the temp folder, and an empty message database. Project files are written with
 * plat::AtomicReplace. ProjectArchivePath is the one place where the archive's name is formed, for
 * both writing and later use.
 */
#include "app/ProjectFiles.h"

#include <array>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/AppMessages.h"
#include "app/AppStrings.h"
#include "app/Globals.h"
#include "app/TextUtil.h"
#include "app/TarvoApp.h"
#include "outside/loader/ProgramLoader.h"
#include "outside/project/ZipArchive.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/base/StringTable.h"
#include "platform/base/UserDialogs.h"

namespace fs = std::filesystem;

namespace {

// Indexed by ProjectFileKind, so the order must stay that of the enum: index 0 is ".atr", index 20
// is ".crt".
constexpr std::array<const char*, 21> kComponentExtensions{
    ".atr", ".pan", ".ptd", ".qmx", ".pad", ".ppo", ".tmp", ".tmp1", ".$tr", ".log", ".pgo",
    ".ats", ".$ts", ".lad", ".lsa", ".mem", ".net", ".mqt", ".eth", ".spa", ".crt",
};

// Texts that are equal ignoring case count as the same file without touching the disk. Otherwise
// fs::equivalent decides, and its error-code form yields false when the paths cannot be compared,
// such as a backup name that does not exist yet.
bool IsSameFile(const std::string& a, const std::string& b)
{
    if (app_text::EqualNoCase(a, b))
        return true;
    std::error_code error;
    return fs::equivalent(a, b, error);
}

void ShowPlain(const std::string& text, uint32_t type)
{
    plat::MessageBoxRequest request;
    request.text = text;
    request.type = type;
    plat::ShowMessageBox(request);
}

// The name and extension without the folder, used as the archive entry name.
std::string FileNameOf(const std::string& path)
{
    const plat::PathParts parts = plat::SplitPath(path);
    return parts.baseName + parts.extension;
}

}  // namespace

// Replaces only the extension, so the folder and name stay: kind 3 turns "/p/Plant.abc" into
// "/p/Plant.qmx". A kind outside the table keeps the path's own extension.
std::string GetProjectFileName(std::string projectPath, int32_t kind)
{
    plat::PathParts parts = plat::SplitPath(projectPath);
    if (kind >= 0 && kind < static_cast<int32_t>(kComponentExtensions.size()))
        parts.extension = kComponentExtensions[static_cast<size_t>(kind)];
    if (kind == PFK_LADDER) {
        const CTarvoApp& app = theApp();
        // The single project extension replaces ".lad" when the project came from a single file,
        // unless it is in PLC online edit with the simulator not in use.
        if (app.m_bSingleFileFormat && (app.m_nProjectMode != PROJECT_MODE_ONLINE_EDIT || app.IsSimulatorInUse()))
            parts.extension = GetProgramLoader().ExtWithDot(true);
    }
    return plat::JoinPath(parts);
}

void CTarvoApp::SetProgramFolders()
{
    // Both derived paths are appended directly, relying on the program folder ending with '/'.
    g_strProgramFolder = plat::ProgramFolder();
    g_strFirmwareFolder = g_strProgramFolder + "Firmware/";
    g_strSymbolProgramPath = g_strProgramFolder + "Symbols/ZevUva1.exe";
}

void CTarvoApp::SetTempFolder()
{
    // An empty run temp folder falls back to g_strProjectFolder, so the project folder should
    // already be set when this runs.
    g_strTempFolder = plat::RunTempFolder();
    if (g_strTempFolder.empty())
        g_strTempFolder = g_strProjectFolder;
}

std::string CTarvoApp::CreateUserProjectFolder()
{
    const std::string documents = plat::UserDocumentsFolder();
    if (documents.empty())
        return {};
    const std::string brandFolder = documents + GetProgramLoader().GetCompanyBrandName() + "/";
    const std::string projectFolder = brandFolder + "KestrinPLC/";
    const std::string sampleFolder = projectFolder + "SampleProjects/";
    // Folders are made parent first; samples are copied only when the sample folder could be
    // ensured.
    plat::EnsureFolder(brandFolder);
    plat::EnsureFolder(projectFolder);
    if (plat::EnsureFolder(sampleFolder)) {
        std::error_code error;
        // The loop stops at the first listing error, while a failed check or copy of one entry
        // only skips that entry.
        for (fs::directory_iterator it(g_strProgramFolder + "SampleProjects", error), end; !error && it != end;
             it.increment(error)) {
            std::error_code entryError;
            if (!it->is_regular_file(entryError))
                continue;
            // A sample the user has changed stays as it is.
            fs::copy_file(it->path(), fs::path(sampleFolder) / it->path().filename(),
                          fs::copy_options::skip_existing, entryError);
        }
    }
    std::error_code error;
    // The folder is returned whenever it exists, whether or not every sample was copied.
    return fs::is_directory(projectFolder, error) ? projectFolder : std::string();
}

void CTarvoApp::WriteBitmapChangeLog(const std::string& projectPath)
{
    // An empty log writes no file and shows no message.
    if (m_arrBitmapChangeLog.empty())
        return;
    const std::string logPath = GetProjectFileName(projectPath, PFK_BITMAP_LOG);
    std::string text;
    // Lines are joined as they are, since each carries its own line end.
    for (const std::string& line : m_arrBitmapChangeLog)
        text += line;
    std::string errorText;
    if (!plat::AtomicReplace(logPath, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                             &errorText)) {
        // On failure the write error, or a generic text when there is none, is shown before the
        // string-table message. The log is kept so that a later call can write it again.
        ShowPlain(errorText.empty() ? "Unable to write " + logPath : errorText, plat::MB_ICONEXCLAMATION);
        AppMessageBoxById(IDS_BMP_LOG_CREATE_FAILED, plat::MB_ICONSTOP);
        return;
    }
    AppMessageBoxFormat(IDS_BMP_LOG_WRITTEN, plat::MB_ICONINFORMATION, logPath.c_str());
    // Cleared only after a successful write.
    m_arrBitmapChangeLog.clear();
}

std::string ChooseBackupCopyName(const std::string& sourcePath)
{
    const CProgramLoader& loader = GetProgramLoader();
    // The single-file form is chosen when the source path contains the single project extension
    // anywhere, compared in lower case. That choice sets the filter, the default extension and the
    // extension every chosen name must end with.
    const bool single = app_text::Lower(sourcePath).find(app_text::Lower(loader.ExtWithDot(true))) != std::string::npos;
    const std::string star = loader.ExtWithStar(single);

    plat::FileDialogRequest request;
    request.save = true;
    request.defaultExtension = loader.Ext(single);
    request.initialName = star;
    request.filter = FormatString("%s Projects (%s)|%s||", loader.GetAppName().c_str(), star.c_str(), star.c_str());
    request.overwritePrompt = true;
    request.title = plat::StringTable::Instance().Load(IDS_BACKUP_COPY_TITLE);
    request.initialFolder = plat::SplitPath(sourcePath).folder;

    // Asks until the user cancels or picks a name that has the right extension and is not the
    // source file. Each refusal shows its message and reopens the dialog with the same request.
    for (;;) {
        const plat::FileDialogResult result = plat::ShowFileDialog(request);
        if (!result.ok || result.paths.empty())
            return {};
        const std::string chosen = app_text::Trim(result.paths.front());
        if (result.extensionDiffers || !app_text::EndsWithNoCase(chosen, loader.ExtWithDot(single))) {
            ShowPlain("Invalid extension.", plat::MB_ICONSTOP);
            continue;
        }
        if (IsSameFile(chosen, sourcePath)) {
            ShowPlain("Selected Backup Copy Project Name is same as the original project.\n"
                      "Please select a different Backup Copy Project Name.",
                      plat::MB_ICONSTOP);
            continue;
        }
        return chosen;
    }
}

// backupPath is taken by value so that an empty one can be filled from the dialog.
bool SaveProjectBackupCopy(const std::string& sourcePath, std::string backupPath)
{
    bool copied = false;
    if (!sourcePath.empty()) {
        if (backupPath.empty())
            backupPath = ChooseBackupCopyName(sourcePath);
        std::vector<uint8_t> bytes;
        // An empty source, a cancelled dialog, a failed read and a failed write all end in the
        // same failure message below.
        copied = !backupPath.empty() && plat::ReadWholeFile(sourcePath, bytes)
            && plat::AtomicReplace(backupPath, bytes);
    }
    if (!copied) {
        ShowPlain(FormatString("Unable to save backup copy of original project\n%s", sourcePath.c_str()),
                  plat::MB_ICONSTOP);
        return false;
    }
    ShowPlain(FormatString("Backup copy of original project\n%s\nis sucessfully saved to\n%s", sourcePath.c_str(),
                           backupPath.c_str()),
              plat::MB_ICONINFORMATION);
    return true;
}

std::string ProjectArchivePath(const std::string& projectFileName)
{
    const size_t dot = projectFileName.rfind('.');
    // Example: temp folder "/t/" and "Plant.xyz" give "/t/~Plant.001". For a name without a dot,
    // rfind returns npos and substr keeps the whole name.
    return g_strTempFolder + "~" + projectFileName.substr(0, dot) + ".001";
}

bool ArchiveProjectComponents(const std::string& projectPath, const std::string& projectFileName)
{
    const std::string archivePath = ProjectArchivePath(projectFileName);
    // The project file comes first, then the six component files in the listed order, which is
    // also the order of the archive entries.
    std::vector<std::string> sources{projectPath};
    for (int32_t kind : {PFK_DRIVER_ATTRIBUTES, PFK_SYSTEM_ATTRIBUTES, PFK_MEMORY_IMAGE, PFK_DEVICE_NETWORKS,
                         PFK_MESSAGE_DATABASE, PFK_TAG_DATABASE})
        sources.push_back(GetProjectFileName(projectPath, kind));

    std::vector<zip_archive::Entry> entries;
    for (const std::string& source : sources) {
        zip_archive::Entry entry;
        entry.name = FileNameOf(source);
        // Reading stops at the first unreadable source; the entry count then falls short of the
        // source count, which fails the check below.
        if (!plat::ReadWholeFile(source, entry.bytes))
            break;
        entry.modified = zip_archive::FileModifiedTime(source);
        entries.push_back(std::move(entry));
    }
    std::vector<uint8_t> archive;
    // The built archive is compared with the entries in memory before it is written. Any failure,
    // including the write, falls through to removing whatever is at the archive path.
    if (entries.size() == sources.size() && zip_archive::Build(entries, archive) &&
        zip_archive::Matches(archive, entries) && plat::AtomicReplace(archivePath, archive))
        return true;
    // Nothing incomplete is left that could pass for the project's archive.
    std::error_code error;
    fs::remove(archivePath, error);
    return false;
}

bool WriteDefaultMessageDatabaseFile(const std::string& path)
{
    // One device record: length, number, group and unit, flags, the empty
    // text's zero byte, padded to a multiple of four.
    constexpr uint8_t kRecordLength = 12;
    // Twenty bytes. The first four hold the end offset 20 with the low byte last, and the next
    // four hold the record count minus one (0, so one record). The twelve-byte record is zero
    // except for its length byte.
    const std::array<uint8_t, 8 + kRecordLength> bytes{
        0, 0, 0, 8 + kRecordLength,  // where the records end
        0, 0, 0, 0,                  // number of records minus 1
        0, kRecordLength, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    return plat::AtomicReplace(path, bytes);
}
