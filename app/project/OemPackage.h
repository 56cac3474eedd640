#pragma once
// The OEM package: a ".pkg" file that the standalone updater replays to a
// device, packed into a ".zip" with the updater and the libraries it loads.
// The work of the "Create OEM Package" dialog without its window; the dialog
// derives from it and fills the inputs from its controls.
//
// Package layout (numbers low byte first, CRC = CRC-16/XMODEM):
//   header   u32 file length, CR LF, '1', CR LF CR LF           (11 bytes)
//   info     u16 n+11, CR LF, '1', CR LF, text[n], CRC, CR LF CR LF
//            (the CRC is taken while the header still holds zeros)
//   device   u16 65, CR LF, '1', CR LF, block[54], CR LF, CRC, CR LF CR LF
//   firmware (when included) and project, each a recorded section:
//            u32 L, CR LF, '1', CR LF, u16 frames, CR LF, '1',
//            frames (six record bytes + device frame each), CR LF, CRC, CR LF CR LF
//            L counts from the two bytes before the section to the frames' end.
//   trailer  CRC of every byte before it

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

namespace plat {
class ByteStream;
}

inline constexpr size_t kOemDeviceBlockBytes = 54;
inline constexpr size_t kOemInfoFieldCount = 7;

/// The seven OEM information edits: their control ids, limits and keys.
struct OemInfoField {
    int controlId;
    int limit;
    const char* key;
};
inline constexpr std::array<OemInfoField, kOemInfoFieldCount> kOemInfoFields{{
    {1000, 32, "Company"},
    {1001, 48, "Machine"},
    {1002, 128, "Message"},
    {1003, 256, "Caution"},
    {1004, 48, "Website"},
    {1009, 48, "Email"},
    {1007, 20, "Phone"},
}};

/// The updater program and the libraries it loads from its own folder, taken
/// from the program folder into the archive.
inline constexpr const char* kOemUpdaterProgram = "Framsey";

class CCreateOEMPackageCore {
public:
    CCreateOEMPackageCore() = default;
    virtual ~CCreateOEMPackageCore() = default;

    // ---- inputs (the dialog's fields and control values)
    std::string m_strPackageFolder;   ///< folder of the chosen archive
    std::string m_strFirmwareFolder;  ///< empty while no firmware is included
    std::string m_strArchivePath;     ///< empty until an archive is chosen
    bool m_bIncludeFirmware = false;  ///< "Include firmware Upgrade"
    bool m_bDisplayOemInfo = false;   ///< "Display following OEM information during Upgrade"
    std::string m_strFirmwareFileName;  ///< the firmware combo's text
    std::array<std::string, kOemInfoFieldCount> m_strOemInfo;  ///< in the order of kOemInfoFields

    /// "<package folder>/<project name without extension>.pkg".
    [[nodiscard]] std::string GetPackageFilePath() const;
    /// The information text, one "key = value" CR LF line per item.
    [[nodiscard]] std::string BuildInformationText() const;
    /// PLC kind, the extended system address flag, zeros.
    [[nodiscard]] static std::array<uint8_t, kOemDeviceBlockBytes> BuildDeviceBlock();

    /// OK: checks the inputs, saves the project, writes the package and the
    /// archive. True when the archive was made (the dialog then closes);
    /// every failure has been said.
    bool CreatePackage();

    /// Every section after the header; false when one fails.
    bool WritePackageBody(plat::ByteStream& file);
    bool WriteInfoSection(plat::ByteStream& file);
    bool WriteDeviceSection(plat::ByteStream& file);
    bool WriteFirmwareSection(plat::ByteStream& file);
    /// Records the whole-project download at the file's end; the frame
    /// count when count is given (the caller then wants one).
    static bool RecordProjectDownload(plat::ByteStream& file, uint16_t* count);
    /// Writes a section's header over its placeholder and appends its trailer.
    static bool CloseSection(plat::ByteStream& file, uint64_t start, uint64_t end, uint16_t count, bool longForm);
    /// CRC of the last count bytes of the file; the position ends at the end.
    static uint16_t ChecksumFileTail(uint64_t count, plat::ByteStream& file);
    /// Packs the updater, the package and the updater's libraries into the
    /// archive, then deletes the package file (also when packing fails).
    bool CreatePackageArchive(const std::string& packagePath, const std::string& archivePath);

    /// The open project's file name cut before its last ".".
    [[nodiscard]] static std::string ProjectNameWithoutExtension();
    /// The full path of the firmware file chosen.
    [[nodiscard]] std::string FirmwarePath() const;

protected:
    /// The application's Save Project command.
    virtual bool SavePackagedProject();
    /// The firmware does not suit the PLC: the dialog focuses its combo.
    virtual void FocusFirmwareFile() {}
    /// Today, for the "Date Packaged" line.
    [[nodiscard]] virtual std::time_t Now() const { return std::time(nullptr); }
};
