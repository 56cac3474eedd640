#pragma once
// The outside project library: a project's component files (one base name,
// one extension per kind, in one folder) packed into the single project
// file, a zip archive, and unpacked again. The archive's entries are the
// component files under the single file's own base name; entries the editor
// does not know are unpacked and packed again unchanged.

#include <string>
#include <vector>

class CHarrowin {
public:
    /// Packs every component file of the set named by componentPath into the
    /// single project file, by atomic replace: on failure (reported) the old
    /// single file stays as it was. Temporary component files are left out.
    static bool CreateSingleFormatFile(const std::string& componentPath, const std::string& singlePath);
    /// Unpacks the single project file into component files named after
    /// componentPath, replacing any unpacked before. Refused whole (reported,
    /// nothing written) when the file is no archive, an entry is damaged or
    /// an entry's name is not a plain file name.
    static bool CreateProjectFilesFromSingleFileFormat(const std::string& singlePath, const std::string& componentPath);
    /// Deletes the component files of the set.
    static void RemoveSingleFileFornmatTempFiles(const std::string& componentPath);
    /// The files of the set that a pack takes, in name order.
    [[nodiscard]] static std::vector<std::string> ComponentFiles(const std::string& componentPath);

    /// Set while the editor reopens a project to go online.
    static bool m_bGoingOnline;
};
