#pragma once
// Names of a project's component files, backup copies and the archive of a
// project's main component files.

#include <cstdint>
#include <string>

/// Component file kinds of GetProjectFileName.
enum ProjectFileKind : int32_t {
    PFK_DRIVER_ATTRIBUTES = 0,   ///< ".atr"
    PFK_ANNOTATIONS = 1,         ///< ".pan"
    PFK_TAG_DATABASE = 2,        ///< ".ptd"
    PFK_MESSAGE_DATABASE = 3,    ///< ".qmx"
    PFK_PAD = 4,                 ///< ".pad"
    PFK_PROJECT_OPTIONS = 5,     ///< ".ppo"
    PFK_TEMP_PROJECT = 6,        ///< ".tmp"
    PFK_TEMP_ANNOTATIONS = 7,    ///< ".tmp1"
    PFK_TEMP_DRIVER_ATTRIBUTES = 8,  ///< ".$tr"
    PFK_BITMAP_LOG = 9,          ///< ".log"
    PFK_PGO = 10,                ///< ".pgo"
    PFK_DRIVER2_ATTRIBUTES = 11, ///< ".ats"
    PFK_TEMP_DRIVER2_ATTRIBUTES = 12,  ///< ".$ts"
    PFK_LADDER = 13,             ///< ".lad"
    PFK_SYSTEM_ATTRIBUTES = 14,  ///< ".lsa"
    PFK_MEMORY_IMAGE = 15,       ///< ".mem"
    PFK_DEVICE_NETWORKS = 16,    ///< ".net"
    PFK_MQTT = 17,               ///< ".mqt"
    PFK_ETHERNET_IP = 18,        ///< ".eth"
    PFK_SPARKPLUG = 19,          ///< ".spa"
    PFK_MQTT_CERTIFICATES = 20,  ///< ".crt"
};

/// The path of a project's component file of the kind: the project path with
/// the kind's extension in place of its own. Kinds outside 0 to 20 keep the
/// path's own extension. Kind 13 of a project unpacked from a single project
/// file takes the single project extension, except during PLC online edit
/// without the simulator.
[[nodiscard]] std::string GetProjectFileName(std::string projectPath, int32_t kind);

/// Asks for the path of a backup copy of the project file; refuses the source
/// itself and a wrong extension and asks again. Empty when the user cancels.
[[nodiscard]] std::string ChooseBackupCopyName(const std::string& sourcePath);

/// Copies the project file to the backup path (asked for when empty),
/// replacing an existing file, and tells the user the result.
bool SaveProjectBackupCopy(const std::string& sourcePath, std::string backupPath);

/// Zips the project file and its component files of kinds 0, 14, 15, 16, 3
/// and 2 into g_strTempFolder + "~" + <file name up to its last dot> + ".001".
/// True only when the archive was reopened and every entry matched its source
/// in name, size and CRC; a missing source file or a failed addition is a
/// failure, and the incomplete archive is removed. The caller removes
/// originals only on success.
[[nodiscard]] bool ArchiveProjectComponents(const std::string& projectPath, const std::string& projectFileName);
/// The archive path ArchiveProjectComponents writes for a project file name.
[[nodiscard]] std::string ProjectArchivePath(const std::string& projectFileName);

/// Writes the message database file of a project whose message list is
/// empty: the header and the default message (number 0, group and unit 0,
/// an empty text), as the application does for a new project. False when
/// the file cannot be written (nothing is left half written).
bool WriteDefaultMessageDatabaseFile(const std::string& path);
