/*
 * Brings tags in from map files and from another project's tag database. A map-file import checks
 * the file's header, hands the rows to the registered rows job, which fills the working list, and
 * then appends those tags to the project list with new IDs, logging names that are already present
 * and the ID limit. A project import reads the other project's ".ptd" or ".map" file with that
 * project's own drivers. It merges the result into a copy of the project list through UpdateTags,
 * which picks an action for each duplicate name, and TakeReadTag, which finds free names, checks
 * addresses and falls back to internal tags. The copy replaces the project list only when the
 * merge finishes; an unset job or callback makes its step fail or do nothing.
 */
#include "tags/TagImport.h"

#include <stdlib.h>
#include <strings.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "platform/base/File.h"
#include "platform/base/StringTable.h"
#include "tags/DataTypes.h"
#include "tags/TagAutoUtil.h"
#include "tags/TagDatabaseFile.h"
#include "tags/TagsStrings.h"

namespace {

constexpr const char* kImportCrLf = "\r\n";
const std::array<const char*, 5> kMapFileHeaders = {"RTID MAP V1.0", "RTID MAP V6.0", "RTID MAP V6.1", "RTID MAP V6.2",
                                                    "RTID MAP V6.3"};

// Loads a text from the string table by its resource ID.
std::string ImportText(uint32_t id) { return plat::StringTable::Instance().Load(id); }

CMapFileRowsJob& MapFileRowsJob()
{
    // Function-local statics hold the registered jobs, so one registration serves every import
    // object.
    static CMapFileRowsJob job;
    return job;
}

std::function<void(const std::string&)>& TagSheetImportJob()
{
    static std::function<void(const std::string&)> job;
    return job;
}

std::string ImportTrimRight(std::string text)
{
    // Trailing blanks, tabs, CR and LF are removed, so a header line ending in CRLF still matches
    // the known headers.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

}  // namespace

bool IsImportablePlcTagFile(uint8_t mfgCode, uint8_t modelCode) { return mfgCode == 20 && (modelCode == 6 || modelCode == 12); }

void SetMapFileRowsJob(CMapFileRowsJob job) { MapFileRowsJob() = std::move(job); }

void SetTagSheetImportJob(std::function<void(const std::string& path)> job) { TagSheetImportJob() = std::move(job); }

// ---- map files and the tag sheet -----------------------------------------------------

void CMapFileImport::ImportMapFileTags(const std::string& path, int option)
{
    // The working list is emptied first, so tags from an earlier import are not merged again.
    WorkingTags().DeleteAll();
    std::string readingLog;
    std::string mergeLog;
    if (!ReadMapFile(path, readingLog, option))
        return;
    MergeImportedTags(mergeLog);
    // No log window is shown when reading and merging both produced no entries.
    if (readingLog.empty() && mergeLog.empty())
        return;
    const std::string twoLines = std::string(kImportCrLf) + kImportCrLf;
    // The reading log is framed by its title and end text and closed by a line of 68 '='
    // characters before the merge log follows.
    readingLog = ImportText(IDS_READING_FROM_MAP_FILE) + "..." + twoLines + readingLog + ImportText(IDS_READING_DONE) +
                 twoLines + std::string(68, '=') + twoLines;
    mergeLog = ImportText(IDS_ADDING_TAGS) + twoLines + mergeLog + ImportText(IDS_ADDING_TAGS_OVER) + twoLines;
    ShowTagLog("", readingLog + mergeLog);
}

bool CMapFileImport::ReadMapFile(const std::string& path, std::string& log, int option)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // The map file, not the tag database, is what could not be opened.
        theApp().AppMessageBox(FormatString("Error T03_3:  Unable to open map file named %s.", path.c_str()),
                               plat::MB_ICONERROR);
        return false;
    }
    std::string header;
    // The header is the first line, compared after trimming; a file from which no line can be read
    // counts as having an unknown header.
    const bool known = static_cast<bool>(std::getline(file, header)) &&
                       std::find(kMapFileHeaders.begin(), kMapFileHeaders.end(), ImportTrimRight(header)) != kMapFileHeaders.end();
    if (!known) {
        TagsMessageBoxById(IDS_INVALID_MAP_FILE, plat::MB_ICONERROR);
        return false;
    }
    // End of file right after the header means there are no rows to import.
    if (file.peek() == std::char_traits<char>::eof()) {
        theApp().AppMessageBoxFormat(IDS_NO_MAP_DATA, plat::MB_ICONERROR, path.c_str());
        return false;
    }
    CTagListArray parsed;
    // The first format's rows hold four commas, the later ones eight.
    const int separators = ImportTrimRight(header) == kMapFileHeaders[0] ? 4 : 8;
    // A rows job that is not registered counts as a failed read.
    if (!MapFileRowsJob() || !MapFileRowsJob()(file, log, parsed, option, separators))
        return false;
    // Removing index 0 once per parsed tag moves the tags into the working list in their parsed
    // order and hands over their ownership.
    for (size_t i = parsed.size(); i-- > 0;)
        WorkingTags().Add(parsed.Remove(0));
    return true;
}

void CMapFileImport::MergeImportedTags(std::string& log)
{
    int logged = 0;
    CTagListArray& project = GetProjectTagList();
    // Entries are numbered from 1 across the whole merge; a reason of 0 prints the maximum-limit
    // text.
    const auto entry = [&](const CTagList& tag, uint32_t reason) {
        ++logged;
        log += FormatString("%d ) ", logged) + ImportText(IDS_TAG_WITH_TAGNAME) + " " + tag.m_strName + " " +
               ImportText(IDS_AND_ADDRESS) + " " + tag.m_strAddress + "  -- " + ImportText(IDS_UNABLE_TO_ADD_TAG) +
               ImportText(IDS_REASON) + ": " + (reason != 0 ? ImportText(reason) : "Maximum Limit reached.") +
               kImportCrLf + kImportCrLf;
    };
    for (const CTagList* tag : WorkingTags()) {
        // A name the project has already is logged and skipped, never overwritten.
        if (m_access.FindTagByName(tag->m_strName, false) != nullptr) {
            entry(*tag, IDS_TAG_ALREADY_THERE);
            continue;
        }
        // The highest ID is asked for anew for each tag; with 41 as the highest, the tag gets 42.
        const uint32_t highest = m_access.GetMaxTagId(false);
        if (highest >= kMaxTagId) {
            entry(*tag, 0);
            continue;
        }
        // A copy goes into the project list, so the working list keeps its own tags.
        auto copy = std::make_unique<CTagList>();
        copy->CopyFrom(*tag);
        copy->m_nTagId = highest + 1;
        project.Add(std::move(copy));
    }
}

void CMapFileImport::ImportTagsFromTagSheet()
{
    if (TagSheetImportJob())
        TagSheetImportJob()((std::filesystem::path(g_strProgramFolder) / "TPRLS_TAGS.xls").string());
}

// ---- tags of another project ---------------------------------------------------------------

CProjectTagImport::CProjectTagImport(const std::string& driverFolder)
    : m_pDrivers(std::make_unique<CPlcDetailsList>(driverFolder))
{
}

CProjectTagImport::~CProjectTagImport() = default;

bool CProjectTagImport::ReadProjectTags(const std::string& projectPath, bool plcProject, bool unpacked)
{
    // The extension is replaced, or appended to a base path that has none: "/p/line" becomes
    // "/p/line.ptd" for a PLC or unpacked project and "/p/line.map" otherwise.
    const std::string tagFile =
        std::filesystem::path(projectPath).replace_extension(plcProject || unpacked ? ".ptd" : ".map").string();
    // The read list is emptied before anything can fail, so every false return leaves it empty.
    m_readTags.DeleteAll();
    std::vector<uint8_t> bytes;
    // Byte 0 holds the manufacturer code and byte 1 the model; a nonzero byte 2 says a second pair
    // follows in bytes 3 and 4, which then need a file of at least 5 bytes.
    if (!plat::ReadWholeFile(tagFile, bytes) || bytes.size() < 3)
        return false;
    const uint8_t mfg = bytes[0];
    const uint8_t model = bytes[1];
    uint8_t mfg2 = 0;
    uint8_t model2 = 0;
    if (bytes[2] > 0) {
        if (bytes.size() < 5)
            return false;
        mfg2 = bytes[3];
        model2 = bytes[4];
    }
    if (!IsImportablePlcTagFile(mfg, model)) {
        // The message names the PLC of the open project's details list, or is left blank when
        // there is none.
        const std::string plc = HasPlcDetailsList() ? GetPlcDetailsList().GetPlcName(1) : std::string();
        theApp().AppMessageBox(FormatString("Error: Unable to read tags. \nReason : Tags from projects using \"%s\" "
                                            "driver can only be read.",
                                            plc.c_str()),
                               plat::MB_ICONERROR);
        return false;
    }
    // A fresh driver list from the same folder is built, so drivers loaded by an earlier read are
    // not kept.
    m_pDrivers = std::make_unique<CPlcDetailsList>(m_pDrivers->DriverFolder());
    if (!m_pDrivers->LoadDriversByCode(mfg, model, mfg2, model2))
        return false;
    m_pDrivers->InitializeGlobalAttributeValues(projectPath);
    m_strProjectPath = projectPath;
    // The other project's drivers and path are passed along, never put in place of the open
    // project's; the reader's note of the file version stays the open project's too.
    const uint8_t openVersion = TagProgramState().nTagFileVersion;
    const bool read =
        ReadTagDatabaseFileWithDrivers(tagFile, m_readTags, CTagDriverContext{m_pDrivers.get(), projectPath});
    // The saved version is put back whether the read succeeded or not.
    TagProgramState().nTagFileVersion = openVersion;
    return read;
}

bool CProjectTagImport::ReadProjectTagsFromSingleFile(const std::string& file, bool plcProject)
{
    if (!m_unpackSingleFile)
        return false;
    // mkdtemp replaces the trailing XXXXXX in place, which the writable data() of the string
    // allows.
    std::string folder = (std::filesystem::temp_directory_path() / "lumbrel-import.XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
        return false;
    // The base path is the file's stem inside the temporary folder: "plant.prj" gives
    // folder/plant, which ReadProjectTags then reads as "plant.ptd".
    const std::string base = (std::filesystem::path(folder) / std::filesystem::path(file).stem()).string();
    // When unpacking fails the read is skipped; the folder is removed either way, and the
    // error_code keeps a failed removal from throwing.
    const bool read = m_unpackSingleFile(file, base) && ReadProjectTags(base, plcProject, true);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return read;
}

bool CProjectTagImport::MergeIntoProject()
{
    // The merge runs on a copy of the project list; on cancel the partly merged copy is simply not
    // copied back.
    CopyTagList(GetProjectTagList(), WorkingTags());
    if (!UpdateTags())
        return false;
    CopyTagList(WorkingTags(), GetProjectTagList());
    return true;
}

bool CProjectTagImport::UpdateTags()
{
    m_strLog.clear();
    // Local copies of the two actions mean a "do not ask again" choice lasts only for this merge.
    int identicalAction = m_nIdenticalAction;
    int differentAction = m_nDifferentAction;
    const auto progress = [this](const CTagList* tag, size_t index) {
        if (m_progress)
            m_progress(tag, index, m_readTags.size());
    };
    size_t index = 0;
    for (CTagList* read : m_readTags) {
        progress(read, index++);
        CTagList* existing = m_working.FindTagByName(read->m_strName, true);
        if (existing == nullptr) {
            TakeReadTag(*read, nullptr);
            continue;
        }
        // Identical means the same data type and access, and this chooses which of the two stored
        // actions applies.
        const bool identical = read->m_nDataType == existing->m_nDataType && read->m_nAccess == existing->m_nAccess;
        int& action = identical ? identicalAction : differentAction;
        int chosen = action;
        if (chosen == READ_TAGS_ASK) {
            // Without a dialog the default answer applies: ignore the tag and keep reading.
            const CReadTagsAnswer answer =
                m_askDuplicate ? m_askDuplicate(identical, *read, *existing) : CReadTagsAnswer{};
            if (answer.bCancelReading) {
                progress(nullptr, index);
                return false;
            }
            chosen = answer.nAction;
            if (answer.bDoNotAskAgain)
                action = chosen;
        }
        if (chosen == READ_TAGS_IGNORE)
            continue;
        // Update is honoured only for identical tags; any other action, including update on a
        // differing tag, adds the read tag under a new name.
        if (chosen == READ_TAGS_UPDATE && identical) {
            TakeReadTag(*read, existing);
            continue;
        }
        // A tag of another type or access never updates the project's tag.
        CTagList renamed(*read);
        // The "_1" name still goes through TakeReadTag's search for a free name: with "Motor_1"
        // taken it becomes "Motor_1_1".
        renamed.m_strName += "_1";
        TakeReadTag(renamed, nullptr);
    }
    // The final progress call with null is made once after the loop.
    progress(nullptr, index);
    if (!m_strLog.empty())
        ShowTagLog("", m_strLog);
    return true;
}

void CProjectTagImport::TakeReadTag(const CTagList& readTag, CTagList* existing)
{
    const std::string end = std::string(kImportCrLf) + kImportCrLf;
    const std::string& name = readTag.m_strName;
    const std::string& address = readTag.m_strAddress;
    const auto limitEntry = [&](const std::string& reason) {
        m_strLog += name + "  " + ImportText(IDS_WITH_ADDRESS) + " " + address + "  -- " +
                    ImportText(IDS_UNABLE_TO_ADD_TAG) + ImportText(IDS_REASON) + ": " + reason + end;
    };
    // A read tag with an empty address is logged and neither added nor used for an update.
    if (address.empty()) {
        m_strLog += ImportText(IDS_TAG_WITH_TAGNAME) + "  " + name + " " + address + " -- " +
                    ImportText(IDS_UNABLE_TO_ADD_TAG) + " " + ImportText(IDS_REASON) + ": Tag address is Empty!" + end;
        return;
    }
    CTagList copy(readTag);
    if (existing == nullptr) {
        // New tags take one more than the working list's highest ID; an update keeps the existing
        // tag's ID.
        const uint32_t highest = m_working.GetMaxTagId(true);
        if (highest >= kMaxTagId) {
            limitEntry(ImportText(IDS_MAXIMUM_LIMIT_REACHED));
            return;
        }
        copy.m_nTagId = highest + 1;
        std::string free;
        // Names are tried as name, name_1 up to name_9998; with "Pump" and "Pump_1" taken the tag
        // becomes "Pump_2".
        for (int n = 0; n < 9999 && free.empty(); ++n) {
            const std::string candidate = n == 0 ? name : FormatString("%s_%d", name.c_str(), n);
            if (m_working.FindTagByName(candidate, true) == nullptr)
                free = candidate;
        }
        if (free.empty()) {
            limitEntry("Tagname already exists");
            return;
        }
        copy.m_strName = free;
    }
    // This project's driver of the tag's port decides whether the other project's address holds here.
    const int port = copy.m_nIoType == TAG_IO_PLC2 ? 2 : 1;
    std::string checked = copy.m_strAddress;
    uint8_t parsed[kAddressByteCount] = {};
    uint8_t access = copy.m_nAccess;
    // Mode 1 is used only when an existing tag in use is updated; every other case uses mode 2.
    const int mode = existing != nullptr && existing->m_nUseCount > 0 ? 1 : 2;
    const int status = m_working.ValidatePlcAddress(checked, copy.m_nDataType, parsed, access, 1, mode, port, false);
    // On success the parsed address bytes and the access, which the check may change, are stored
    // in the copy.
    if (status == PLC_ADDRESS_VALID || status == PLC_ADDRESS_EMPTY) {
        copy.SetAddressBytes(kAddressByteCount, parsed);
        copy.m_nAccess = access;
    } else {
        // Statuses other than these three are logged with an empty reason.
        const uint32_t reason = status == PLC_ADDRESS_INVALID         ? IDS_ADDRESS_INVALID_OR_NO_DLL
                                : status == PLC_ADDRESS_WRONG_DATA_TYPE ? IDS_DATATYPE_MISMATCH
                                : status == PLC_ADDRESS_WRONG_ACCESS    ? IDS_IO_TYPE_MISMATCH
                                                                        : 0;
        m_strLog += ImportText(IDS_TAG_WITH_TAGNAME) + " " + copy.m_strName + " " + ImportText(IDS_AND_ADDRESS) + " " +
                    address + "  -- " + ImportText(IDS_UNABLE_TO_CONVERT_ADDRESS) + kImportCrLf +
                    ImportText(IDS_REASON) + ": " + (reason != 0 ? ImportText(reason) : std::string()) + ". " +
                    kImportCrLf + ImportText(IDS_MADE_INTERNAL) + end;
        // A failed address check leaves an updated tag untouched; a new tag is still added, but as
        // an internal tag with no address.
        if (existing != nullptr)
            return;
        copy.m_nIoType = TAG_IO_INTERNAL;
        copy.m_strAddress.clear();
        copy.SetAddressBytes(kAddressByteCount, nullptr);
    }
    CheckInitialValue(copy);
    // The use count is zeroed for a new tag; for an update it is restored below from the existing
    // tag.
    copy.m_nUseCount = 0;
    if (existing == nullptr) {
        WorkingTags().Add(std::make_unique<CTagList>(copy));
        return;
    }
    // The existing tag's use count and ID are kept across CopyFrom, so references to it stay
    // valid.
    const uint32_t useCount = existing->m_nUseCount;
    const uint32_t tagId = existing->m_nTagId;
    existing->CopyFrom(copy);
    existing->m_nUseCount = useCount;
    existing->m_nTagId = tagId;
}

void CProjectTagImport::CheckInitialValue(CTagList& tag)
{
    if (tag.m_bHasInitialValue == 0)
        return;
    bool valid = false;
    if (tag.m_nDataType == ASCII_STRING) {
        // A string value holds when its text is no longer than the character count, with a
        // negative count taken as 0: 12 characters against a count of 10 clear the value.
        valid = tag.m_strInitialText.size() <= static_cast<size_t>(std::max(tag.m_nCharCount, 0));
    } else {
        const CValueTypeUtilities value(tag.m_nDataType);
        // Values of other types are turned into text and checked against the type's rules.
        valid = value.IsValidValueText(value.BytesToText(tag.m_initialValue));
    }
    if (!valid)
        tag.ClearInitialValue();
}
