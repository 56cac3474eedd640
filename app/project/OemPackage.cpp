/*
 * Builds the OEM package in memory section by section, writes it into the package folder, and zips
 * it with the updater program and the libraries that program loads. CreatePackage checks the
 * inputs, saves the project, reserves the header and calls WritePackageBody, which writes the
 * info, device, optional firmware and project sections in that order. A recorded section starts as
 * a placeholder, is filled by comm traffic recorded into the same stream, and is closed by
 * CloseSection, which seeks back over the placeholder and appends the CRC trailer. The .pkg file
 * on disk lasts only until CreatePackageArchive has copied it into the archive.
 */
#include "app/project/OemPackage.h"

#include <filesystem>
#include <vector>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "app/project/UsbLoaderFiles.h"
#include "comm/CommInterface.h"
#include "online/ProjectTransfer.h"
#include "outside/comm/DeviceFrame.h"
#include "outside/comm/SerialComm.h"
#include "outside/ethernet/NubrixLibrary.h"
#include "outside/loader/ProgramLoader.h"
#include "outside/project/ZipArchive.h"
#include "platform/base/File.h"
#include "tags/LsbMsb.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"

namespace {

constexpr uint8_t kCrLf[] = {'\r', '\n'};
constexpr uint8_t kCrLfCrLf[] = {'\r', '\n', '\r', '\n'};
// Reserves the 14 bytes that CloseSection's long form rewrites. It writes 16 bytes starting two
// bytes before the section (CR LF, u32, CR LF, '1', CR LF, u16, CR LF, '1'), so it ends exactly
// where this placeholder ends.
constexpr uint8_t kSectionPlaceholder[] = {0, 0, 0, 0, '\r', '\n', 0, '\r', '\n', 0, 0, '\r', '\n', 0};
// Reserves the 7 bytes that the short form rewrites. From two bytes before the section it writes
// CR LF, u16, CR LF, '1' and CR LF, which is 9 bytes.
constexpr uint8_t kDevicePlaceholder[] = {0, 0, '\r', '\n', 0, '\r', '\n'};
// Reserves the 11 header bytes. CreatePackage later overwrites the first seven with the u32
// length, CR LF and '1', and leaves the remaining four as they are.
constexpr uint8_t kHeaderPlaceholder[] = {0, 0, 0, 0, '\r', '\n', 0, '\r', '\n', '\r', '\n'};

/// The libraries the updater loads from its own folder.
constexpr const char* kUpdaterLibraries[] = {kNubrixLibraryFile};

// Each helper returns the stream's success, so callers can chain writes with && and stop at the
// first one that fails.
bool Put(plat::ByteStream& file, std::span<const uint8_t> bytes) { return file.Write(bytes); }
bool PutText(plat::ByteStream& file, const std::string& text) { return file.Write(text.data(), text.size()); }
// Writes two bytes, low byte first, through CLsbMsb; the value is cast to int32_t on the way.
bool PutU16(plat::ByteStream& file, uint32_t value) { return CLsbMsb::WriteValue(file, static_cast<int32_t>(value)); }
bool PutU32(plat::ByteStream& file, uint32_t value) { return CLsbMsbFourBytes::WriteValue(file, value); }

// Removes every "Edit" from the name. The search resumes at the erase point, so "FooEditBar"
// becomes "FooBar" and "EditEdit" becomes empty.
std::string WithoutEdit(std::string name)
{
    for (size_t at = name.find("Edit"); at != std::string::npos; at = name.find("Edit", at))
        name.erase(at, 4);
    return name;
}

// Shows a message box and ignores which button was pressed; type defaults to a plain OK box.
void Say(const std::string& text, uint32_t type = plat::MB_OK) { (void)theApp().AppMessageBox(text, type); }

void SayCreateFailed() { Say("Error while creating packager file!"); }

// Appends one archive entry called name, holding the file's bytes and its modification time. If
// the read fails, nothing is appended and false is returned.
bool ReadEntry(const std::filesystem::path& path, const std::string& name, std::vector<zip_archive::Entry>& entries)
{
    zip_archive::Entry entry;
    entry.name = name;
    entry.modified = zip_archive::FileModifiedTime(path.string());
    if (!plat::ReadWholeFile(path, entry.bytes))
        return false;
    entries.push_back(std::move(entry));
    return true;
}

}  // namespace

// Cuts at the last dot, so "line.v2.prj" gives "line.v2"; a name without a dot comes back whole.
std::string CCreateOEMPackageCore::ProjectNameWithoutExtension()
{
    const size_t dot = g_strLastProjectName.rfind('.');
    return dot == std::string::npos ? g_strLastProjectName : g_strLastProjectName.substr(0, dot);
}

std::string CCreateOEMPackageCore::GetPackageFilePath() const
{
    return (std::filesystem::path(m_strPackageFolder) / (ProjectNameWithoutExtension() + ".pkg")).string();
}

std::string CCreateOEMPackageCore::FirmwarePath() const
{
    return (std::filesystem::path(m_strFirmwareFolder) / m_strFirmwareFileName).string();
}

std::string CCreateOEMPackageCore::BuildInformationText() const
{
    const CProgramLoader& loader = GetProgramLoader();
    std::string text;
    auto line = [&text](const char* key, const std::string& value) {
        text += key;
        text += " = ";
        text += value;
        text += "\r\n";
    };
    line("Product Type", WithoutEdit(loader.GetAppName()));
    line("Program Loader Version", loader.GetAppVersionDisplayStr());
    line("Minimum Firmware Required", "C.0");
    line("Project Name", g_strLastProjectName);
    // The date is written month-day-year with a four-digit year. If localtime_r fails, every part
    // prints as 0.
    const std::time_t now = Now();
    std::tm local{};
    const bool converted = ::localtime_r(&now, &local) != nullptr;
    line("Date Packaged", FormatString("%2d-%02d-%02d", converted ? local.tm_mon + 1 : 0, converted ? local.tm_mday : 0,
                                       converted ? local.tm_year + 1900 : 0));
    // The firmware file is opened for its version only when firmware is included.
    line("Firmware Included", m_bIncludeFirmware ? ReadFirmwareFileVersion(FirmwarePath()) : "N/A");
    line("Display OEM Information", m_bDisplayOemInfo ? "Y" : "N");
    // The OEM lines follow the order of kOemInfoFields, so m_strOemInfo[k] must hold the value for
    // the k-th key.
    if (m_bDisplayOemInfo)
        for (size_t k = 0; k < kOemInfoFields.size(); ++k)
            line(kOemInfoFields[k].key, m_strOemInfo[k]);
    return text;
}

std::array<uint8_t, kOemDeviceBlockBytes> CCreateOEMPackageCore::BuildDeviceBlock()
{
    // The array is value-initialized, so every byte after the first two stays zero.
    std::array<uint8_t, kOemDeviceBlockBytes> block{};
    block[0] = g_cPlcKind;
    // SD above 16 or SR above 20: a device with the extended system area.
    block[1] = HasProjectTagList() && HasOutOfRangeSystemAddress(GetProjectTagList()) ? 1 : 0;
    return block;
}

// Clamps count to the file length, so asking for more than the file holds checksums the whole
// file. If the seek or the read fails, the CRC is taken over the same number of zero bytes. The
// position is put back at the end so the caller can go on appending.
uint16_t CCreateOEMPackageCore::ChecksumFileTail(uint64_t count, plat::ByteStream& file)
{
    const uint64_t length = file.Length();
    count = std::min(count, length);
    std::vector<uint8_t> bytes(static_cast<size_t>(count), 0);
    if (!file.Seek(length - count) || !file.Read(bytes.data(), bytes.size()))
        std::fill(bytes.begin(), bytes.end(), 0);
    (void)file.Seek(length);
    return devframe::CalculateChecksum(1, bytes, 0);
}

bool CCreateOEMPackageCore::CloseSection(plat::ByteStream& file, uint64_t start, uint64_t end, uint16_t count,
                                         bool longForm)
{
    // Writing starts two bytes before start, over the CR LF that ended the previous section. A
    // start below 2 is therefore refused, except a long section at offset 0.
    if (start < 2 && !(longForm && start == 0))
        return false;
    // The length counts from two bytes before start up to end. For the device section, 7
    // placeholder bytes plus 54 block bytes plus a CR LF give 63, so 65 is written.
    const uint64_t length = end - start + 2;
    bool ok = file.Seek(start == 0 ? 0 : start - 2) && Put(file, kCrLf);
    ok = ok && (longForm ? PutU32(file, static_cast<uint32_t>(length)) : PutU16(file, static_cast<uint32_t>(length)));
    ok = ok && Put(file, kCrLf) && PutText(file, "1") && Put(file, kCrLf);
    // When count is zero, the long placeholder's count bytes are left as they were.
    if (ok && longForm && count != 0)
        ok = PutU16(file, count) && Put(file, kCrLf) && PutText(file, "1");
    if (!ok)
        return false;
    // The CRC covers the last length bytes, from two bytes before start to end, including the
    // header just written. ChecksumFileTail leaves the position at the end, ready for the trailer.
    const uint16_t crc = ChecksumFileTail(length, file);
    // Only the long form adds CR LF before the CRC; the short form's body already ends with one,
    // as WriteDeviceSection shows.
    if (longForm && !Put(file, kCrLf))
        return false;
    return PutU16(file, crc) && Put(file, kCrLfCrLf);
}

// This section needs no placeholder, because its length is known before anything is written.
bool CCreateOEMPackageCore::WriteInfoSection(plat::ByteStream& file)
{
    const std::string text = BuildInformationText();
    // The length field has 16 bits, so a text longer than 0xFFFF - 11 bytes fails the package. A
    // 100-byte text writes 111.
    if (text.size() + 11 > 0xFFFF)
        return false;
    if (!PutU16(file, static_cast<uint32_t>(text.size() + 11)) || !Put(file, kCrLf) || !PutText(file, "1") ||
        !Put(file, kCrLf) || !PutText(file, text))
        return false;
    // Checksums from offset 0, since the info section directly follows the header placeholder.
    const uint16_t crc = ChecksumFileTail(file.Length(), file);
    return PutU16(file, crc) && Put(file, kCrLfCrLf);
}

bool CCreateOEMPackageCore::WriteDeviceSection(plat::ByteStream& file)
{
    const uint64_t start = file.Length();
    const auto block = BuildDeviceBlock();
    if (!Put(file, kDevicePlaceholder) || !Put(file, block) || !Put(file, kCrLf))
        return false;
    // end is taken after the block and its closing CR LF, which the short form relies on.
    return CloseSection(file, start, file.Length(), 0, false);
}

bool CCreateOEMPackageCore::WriteFirmwareSection(plat::ByteStream& file)
{
    // When firmware is not included, nothing is written and the call succeeds, so the device
    // section is followed directly by the project section.
    if (!m_bIncludeFirmware)
        return true;
    const std::string path = FirmwarePath();
    // On a mismatch this message is shown and the combo is focused. CreatePackage then also shows
    // its generic failure message.
    if (!GetPanel().IsFirmwareTypeCompatiableWithPLC(ReadFirmwareType(path), g_cPlcKind)) {
        Say("Firmware-PLC compatibility mismatch.\nPlease select different Firmware File!");
        FocusFirmwareFile();
        return false;
    }
    // A local comm object whose serial layer records into the package stream, so the firmware
    // update's frames become this section's body. m_nRecordResult holds their count afterwards.
    CCommInterface comm;
    CSerialComm& serial = comm.SerialComm();
    serial.m_nRecordToFile = 1;
    serial.m_pRecordFile = &file;
    comm.m_nRecordDeviceType = g_cPlcKind;
    // start is taken before the placeholder, so CloseSection rewrites exactly these bytes.
    const uint64_t start = file.Length();
    if (!Put(file, kSectionPlaceholder))
        return false;
    // The four steps run in this order and stop at the first failure.
    if (!comm.ReadPlcStatusId() || !comm.BeginFirmwareUpdate() || !comm.SendFirmwareImage(path) ||
        !comm.EndFirmwareUpdate())
        return false;
    // The section's count field has 16 bits.
    if (serial.m_nRecordResult > 0xFFFF)
        return false;
    return CloseSection(file, start, file.Length(), static_cast<uint16_t>(serial.m_nRecordResult), true);
}

// Recording always appends, because the stream is first sought to its end. With a null count, the
// serial layer is told not to count and no range check is made.
bool CCreateOEMPackageCore::RecordProjectDownload(plat::ByteStream& file, uint16_t* count)
{
    CCommInterface comm;
    CSerialComm& serial = comm.SerialComm();
    serial.m_nRecordToFile = 1;
    serial.m_nRecordNoCount = count == nullptr ? 1 : 0;
    serial.m_pRecordFile = &file;
    comm.m_nRecordDeviceType = g_cPlcKind;
    if (!file.Seek(file.Length()) || !RecordWholeProjectDownload(comm))
        return false;
    if (count != nullptr) {
        // The count must fit the section's 16-bit field; a larger result fails the whole
        // recording.
        if (serial.m_nRecordResult > 0xFFFF)
            return false;
        *count = static_cast<uint16_t>(serial.m_nRecordResult);
    }
    return true;
}

// Order matters: each section starts where the previous one ended, and CloseSection writes back
// into the two bytes before that start.
bool CCreateOEMPackageCore::WritePackageBody(plat::ByteStream& file)
{
    if (!WriteInfoSection(file) || !WriteDeviceSection(file) || !WriteFirmwareSection(file))
        return false;
    // The project section always uses the long form and is always present.
    const uint64_t start = file.Length();
    if (!Put(file, kSectionPlaceholder))
        return false;
    uint16_t count = 0;
    if (!RecordProjectDownload(file, &count))
        return false;
    return CloseSection(file, start, file.Length(), count, true);
}

bool CCreateOEMPackageCore::SavePackagedProject() { return theApp().SaveProject(); }

bool CCreateOEMPackageCore::CreatePackage()
{
    if (m_bIncludeFirmware && m_strFirmwareFolder.empty()) {
        Say("Please Select the Firmware File...");
        return false;
    }
    if (m_strArchivePath.empty()) {
        Say("Please Give OEM Packager file name...");
        return false;
    }
    // The package records the project as saved; a failed save has said why.
    if (!SavePackagedProject())
        return false;
    // The package is built wholly in memory and reaches disk only through AtomicReplace, once it
    // is complete.
    plat::MemoryFile file;
    if (!Put(file, kHeaderPlaceholder) || !WritePackageBody(file)) {
        SayCreateFailed();
        return false;
    }
    // length is the size before the trailer. The header's u32 is length + 2 because the trailing
    // CRC adds two bytes.
    const uint64_t length = file.Length();
    if (!file.Seek(0) || !PutU32(file, static_cast<uint32_t>(length + 2)) || !Put(file, kCrLf) || !PutText(file, "1")) {
        SayCreateFailed();
        return false;
    }
    // Reads from offset 0, now with the real header in place, and returns the position to the end,
    // so the CRC is appended as the trailer.
    const uint16_t crc = ChecksumFileTail(length, file);
    if (!PutU16(file, crc)) {
        SayCreateFailed();
        return false;
    }
    const std::string packagePath = GetPackageFilePath();
    std::string error;
    if (!plat::AtomicReplace(packagePath, file.Bytes(), &error)) {
        // Error texts are cut to 260 characters before display.
        Say(error.substr(0, 260));
        return false;
    }
    // The archive step reports its own failures and removes the .pkg file whether it succeeds or
    // not.
    if (!CreatePackageArchive(packagePath, m_strArchivePath))
        return false;
    Say("Package file successfully created!", plat::MB_ICONINFORMATION);
    return true;
}

bool CCreateOEMPackageCore::CreatePackageArchive(const std::string& packagePath, const std::string& archivePath)
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    const fs::path program(g_strProgramFolder);
    std::vector<zip_archive::Entry> entries;
    bool made = false;
    // If the updater program is missing, no entry is read and no archive is made.
    if (!fs::is_regular_file(program / kOemUpdaterProgram, ignored)) {
        Say("QvUpdate.exe utility not found in the current directory. Unable to create OEM packager file");
    } else if (!ReadEntry(program / kOemUpdaterProgram, kOemUpdaterProgram, entries) ||
               !ReadEntry(packagePath, fs::path(packagePath).filename().string(), entries)) {
        Say("Error while creating packager file!");
    } else {
        // The && stops reading libraries at the first one that cannot be read.
        bool libraries = true;
        for (const char* library : kUpdaterLibraries)
            libraries = libraries && ReadEntry(program / library, library, entries);
        std::vector<uint8_t> archive;
        // error stays empty when Build fails, which selects the generic message; AtomicReplace may
        // fill it.
        std::string error;
        if (!libraries)
            Say("Supported files not found in the current directory. Unable to create OEM packager file");
        else if (!zip_archive::Build(entries, archive) || !plat::AtomicReplace(archivePath, archive, &error))
            Say(error.empty() ? std::string("Error while creating packager file!") : error.substr(0, 260));
        else
            made = true;
    }
    // Removal is attempted on every path, and a failed removal is ignored.
    fs::remove(packagePath, ignored);
    return made;
}
