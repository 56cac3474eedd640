#pragma once
// Tags brought in from outside files: map files of another firm's control
// software and the predefined tag sheet, and the tag database of another
// panel or PLC project merged tag by tag into the project's tags.

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>

#include "tags/TagDialogUtilities.h"

class CPlcDetailsList;

/// Only tag files of these PLC families can be imported from another project.
[[nodiscard]] bool IsImportablePlcTagFile(uint8_t mfgCode, uint8_t modelCode);

/// The job dialog's map-file job: parses the rows after the header into
/// tags of the list, writing what it cannot use to the log. separators is the
/// number of commas each row of the header's format holds. False when it
/// could not read the rows; nothing is then merged.
using CMapFileRowsJob =
    std::function<bool(std::istream& rows, std::string& log, CTagListArray& tags, int option, int separators)>;
void SetMapFileRowsJob(CMapFileRowsJob job);
/// The job dialog's tag-sheet job, given the sheet's path.
void SetTagSheetImportJob(std::function<void(const std::string& path)> job);

/// A map-file import: its working list receives the parsed tags, which are
/// then merged into the project tag list.
class CMapFileImport {
public:
    /// Reads, merges and shows the log of both.
    void ImportMapFileTags(const std::string& path, int option);
    /// Checks the header and runs the rows job. False, after its message,
    /// when the file cannot be opened, its header is none of the known ones
    /// or no row follows.
    bool ReadMapFile(const std::string& path, std::string& log, int option);
    /// Appends the working list's tags to the project list with new IDs;
    /// names the project has already are logged and left out.
    void MergeImportedTags(std::string& log);
    /// Runs the tag-sheet job on "TPRLS_TAGS.xls" of the program folder.
    static void ImportTagsFromTagSheet();

    [[nodiscard]] CTagListArray& WorkingTags() { return m_access.LocalTags(); }

private:
    CTagDialogUtilities m_access;
};

/// Actions for a read tag whose name the project has already.
enum READ_TAGS_ACTION : int {
    READ_TAGS_ASK = 0,
    READ_TAGS_UPDATE = 1,
    READ_TAGS_IGNORE = 2,
    READ_TAGS_ADD_NEW = 3,
};

/// The duplicate dialog's answer.
struct CReadTagsAnswer {
    bool bCancelReading = false;
    int nAction = READ_TAGS_IGNORE;  ///< update, ignore or add as new
    bool bDoNotAskAgain = false;
};

/// Reads another project's tags and merges them into the project's tags.
class CProjectTagImport {
public:
    /// Drivers for the other project come from that folder (the default driver folder when empty).
    explicit CProjectTagImport(const std::string& driverFolder = {});
    ~CProjectTagImport();
    CProjectTagImport(const CProjectTagImport&) = delete;
    CProjectTagImport& operator=(const CProjectTagImport&) = delete;

    /// Reads the tag file of the project whose component files have the base
    /// path (".ptd" for a PLC project or an unpacked single project file,
    /// ".map" else) with the other project's own drivers; the open project's
    /// tags, path and drivers stay as they are. False, the read list empty,
    /// when the file cannot be read or comes from another PLC family.
    bool ReadProjectTags(const std::string& projectPath, bool plcProject, bool unpacked);
    /// Unpacks a single project file into a private temporary folder with the
    /// unpacker, reads its tags and removes the folder again.
    bool ReadProjectTagsFromSingleFile(const std::string& file, bool plcProject);

    /// Merges the read tags into a copy of the project tag list, which
    /// replaces the project's only when the merge runs to its end. False when
    /// the reading was cancelled: the project's tags are then as they were.
    bool MergeIntoProject();
    /// The merge on the working list; false on "Cancel Reading".
    bool UpdateTags();
    /// Adds (existing null) or updates with a copy of the read tag.
    void TakeReadTag(const CTagList& readTag, CTagList* existing);
    /// Removes an initial value the tag's type cannot hold.
    static void CheckInitialValue(CTagList& tag);

    [[nodiscard]] CTagListArray& ReadTags() { return m_readTags; }
    [[nodiscard]] CTagListArray& WorkingTags() { return m_working.LocalTags(); }
    [[nodiscard]] const std::string& GetLog() const { return m_strLog; }

    int m_nIdenticalAction = READ_TAGS_ASK;
    int m_nDifferentAction = READ_TAGS_ASK;
    /// The duplicate dialog: identical data type and access, the read tag, the project's tag.
    std::function<CReadTagsAnswer(bool identical, const CTagList& newTag, const CTagList& currentTag)> m_askDuplicate;
    /// Told of each read tag before it is merged (its index of the count), then
    /// once with null when the merge ends or is cancelled.
    std::function<void(const CTagList* tag, size_t index, size_t count)> m_progress;
    /// Unpacks a single project file into component files of the base path.
    std::function<bool(const std::string& file, const std::string& basePath)> m_unpackSingleFile;

private:
    CTagListArray m_readTags;
    std::unique_ptr<CPlcDetailsList> m_pDrivers;
    std::string m_strProjectPath;
    CTagDialogUtilities m_working;
    std::string m_strLog;
};
