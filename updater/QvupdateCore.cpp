/*
 * Checks the package at m_packagePath and reads its fixed-position parts. Each reader opens its
 * own CPackageFile and seeks from the start, so no file position carries over between calls. The
 * results land in public fields that later steps use. ReadPackageDeviceType must set catalogueSet
 * before BuildModelCatalogue runs. PackageHasFirmware, ReadDisplayOemFlag and
 * FirmwareCarriesSizeAndType read the slots that ReadOemInformation fills. The status and progress
 * hooks do nothing here.
 */
#include "updater/QvupdateCore.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/base/UserDialogs.h"

namespace framsey {

namespace {

bool PackageNameEndsInPkg(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.size() < 3)
        return false;
    std::string ending = name.substr(name.size() - 3);
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == "pkg";
}

bool PackageCodeIn(uint8_t code, std::initializer_list<uint8_t> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

}  // namespace

CQvupdateCore::CQvupdateCore() = default;
CQvupdateCore::~CQvupdateCore() = default;

void CQvupdateCore::SetStatusLine(int /*id*/, const std::string& /*text*/) {}
void CQvupdateCore::SetProgressRange(int /*low*/, int /*high*/) {}
void CQvupdateCore::SetProgressPos(int /*position*/) {}

bool CQvupdateCore::OpenPackage(CPackageFile& file)
{
    if (file.Open(m_packagePath))
        return true;
    UpdaterMessage("Unable to open Package File");
    return false;
}

void CQvupdateCore::ReportCorruptedPackage()
{
    UpdaterMessage("Package File is corrupted.");
}

uint16_t CQvupdateCore::ComputePackageChecksum(uint64_t count, CPackageFile& file)
{
    // When fewer than count bytes remain, the checksum is taken over nothing. The file's failure
    // flag is then set, and CheckPackage refuses the package on that flag.
    std::vector<uint8_t> bytes;
    if (!file.Read(bytes, static_cast<size_t>(count)))
        bytes.clear();
    return CSerialComm::CalculateChecksum(1, bytes);
}

bool CQvupdateCore::CheckPackage()
{
    CPackageFile file;
    if (!OpenPackage(file))
        return false;
    if (!PackageNameEndsInPkg(m_packagePath)) {
        UpdaterMessage("Invalid package file.");
        return false;
    }
    const uint64_t length = file.Length();
    const uint32_t total = CLsbMsbFourBytes::Read(file);
    // The stored total must equal the real size and be at least 6, leaving room for the 4-byte
    // length and the 2-byte checksum. Example: a 1000-byte file holding 1000 keeps its checksum at
    // 998, which covers bytes 0 to 997, the length field included.
    if (file.Failed() || length >= (uint64_t{1} << 32) || total != length || total < 6) {
        ReportCorruptedPackage();
        return false;
    }
    file.SeekTo(total - 2);
    const uint16_t stored = CLsbMsb::Read(file);
    file.SeekTo(0);
    const uint16_t computed = ComputePackageChecksum(total - 2, file);
    if (file.Failed() || computed != stored) {
        ReportCorruptedPackage();
        return false;
    }
    return true;
}

bool CQvupdateCore::ReadOemInformation()
{
    // Slots are cleared first, so a failed open or a short section leaves them empty and marked
    // absent.
    for (auto& slot : oemSlots)
        slot.clear();
    oemSlotPresent.fill(false);
    CPackageFile file;
    if (!OpenPackage(file))
        return false;
    file.SeekTo(6);
    const uint8_t version = file.ReadByte();
    formatVersion = std::isdigit(version) != 0 ? version - '0' : 0;
    file.SeekTo(11);
    const uint16_t sectionLength = CLsbMsb::Read(file);
    file.SeekTo(15);
    (void)file.ReadByte();
    // end works out to min(7 + L1, file length), the end of the information text. With L1 below 11
    // it falls before 18 and no slot is read. Example: L1 = 200 gives end 207.
    const uint64_t end = std::min<uint64_t>(18 + static_cast<uint64_t>(sectionLength), file.Length() + 11) - 11;
    file.SeekTo(18);
    for (int k = 0; k < kOemSlotCount && !file.Failed() && file.Tell() < end; ++k) {
        // The key is skipped by the expected key's length without comparing its text, so slots are
        // taken strictly in kOemKeys order, one line each.
        file.Skip(std::strlen(kOemKeys[static_cast<size_t>(k)]));
        std::string value;
        uint8_t previous = 0;
        while (!file.Failed() && file.Tell() < end) {
            const uint8_t byte = file.ReadByte();
            // A line ends at LF, or one byte after CR; that byte is consumed and dropped, and the
            // trailing CR is removed below. Example: Company = Acme followed by CR LF gives Acme.
            if (file.Failed() || previous == '\r' || byte == '\n')
                break;
            value.push_back(static_cast<char>(byte));
            previous = byte;
        }
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        if (value.size() > kOemSlotMaxChars)
            value.resize(kOemSlotMaxChars);
        oemSlots[static_cast<size_t>(k)] = value;
        oemSlotPresent[static_cast<size_t>(k)] = !value.empty();
    }
    return true;
}

bool CQvupdateCore::ReadPackageDeviceType()
{
    CPackageFile file;
    if (!OpenPackage(file))
        return false;
    // The u16 at 11 is L1. The u16 at 13 + L1 is read and discarded, and the five skipped bytes
    // then reach the record at 20 + L1.
    file.SeekTo(11);
    const uint16_t informationLength = CLsbMsb::Read(file);
    file.Skip(informationLength);
    (void)CLsbMsb::Read(file);
    file.Skip(5);
    std::vector<uint8_t> record;
    if (!file.Read(record, kDeviceRecordBytes) || file.Failed()) {
        ReportCorruptedPackage();
        return false;
    }
    std::copy(record.begin(), record.end(), deviceRecord.begin());
    const uint8_t r0 = record[0];
    const uint8_t r3 = record[3];
    // R3 is tested before R0, so a listed R3 gives type 3 whatever R0 holds. Type 3 leaves
    // catalogueSet as it was, and deviceRecord is already filled even when the type is refused.
    if (PackageCodeIn(r3, {51, 52, 55}))
        productType = 3;
    else if (PackageCodeIn(r0, {96, 97, 102, 103, 104, 105, 106})) {
        productType = 2;
        catalogueSet = 11;
    } else if (PackageCodeIn(r0, {80, 82, 87, 90, 91, 92, 94, 160, 161, 173, 177, 182, 184, 187, 188, 193, 194, 195})) {
        productType = 1;
        catalogueSet = 0;
    } else if (PackageCodeIn(r0, {167, 168, 169, 170, 171})) {
        productType = 1;
        catalogueSet = 13;
    } else if (PackageCodeIn(r0, {162, 163, 164, 165, 174, 176, 178, 179, 180, 183, 185, 189, 190})) {
        productType = 1;
        catalogueSet = 12;
    } else if (r0 == 181) {
        productType = 1;
        catalogueSet = 14;
    } else {
        UpdaterMessage("Invalid device type");
        return false;
    }
    packageDeviceCode = r0;
    m_comm.m_serial.m_productType = productType;
    return true;
}

bool CQvupdateCore::PackageHasFirmware() const
{
    const std::string& firmware = oemSlots[kSlotFirmware];
    // N/A means no firmware. For type 1 the text must also contain Panel: or PLC:, while other
    // types accept any other text.
    if (firmware == "N/A")
        return false;
    if (productType == 1)
        return firmware.find("Panel:") != std::string::npos || firmware.find("PLC:") != std::string::npos;
    return true;
}

void CQvupdateCore::ReadDisplayOemFlag()
{
    const std::string& flag = oemSlots[kSlotDisplayOem];
    displayOemInformation = !flag.empty() && (flag[0] == 'Y' || flag[0] == 'y');
}

void CQvupdateCore::BuildModelCatalogue()
{
    m_catalogue = std::make_unique<CModelCatalogue>(catalogueSet);
}

// ---------------------------------------------------------------- packet sections

bool CQvupdateCore::FirmwareCarriesSizeAndType() const
{
    return formatVersion > 1 && oemSlots[kSlotFirmware].find("Panel:") != std::string::npos;
}

bool CQvupdateCore::SeekPacketSections(CPackageFile& file) const
{
    file.SeekTo(11);
    const uint16_t informationLength = CLsbMsb::Read(file);
    // Example: L1 = 100 and L2 = 60 put the packet sections at 177.
    file.SeekTo(13 + static_cast<uint64_t>(informationLength));
    const uint16_t deviceLength = CLsbMsb::Read(file);
    file.SeekTo(17 + static_cast<uint64_t>(informationLength) + deviceLength);
    return !file.Failed();
}

uint16_t CQvupdateCore::ReadSectionHeader(CPackageFile& file)
{
    (void)CLsbMsbFourBytes::Read(file);
    // The header is 16 bytes, and only the u16 at its offset 9, the packet count, is kept.
    file.Skip(2);
    (void)file.ReadByte();
    file.Skip(2);
    const uint16_t count = CLsbMsb::Read(file);
    file.Skip(2);
    (void)file.ReadByte();
    file.Skip(2);
    return count;
}

bool CQvupdateCore::ReadPacketFrame(CPackageFile& file, std::vector<uint8_t>& frame)
{
    std::vector<uint8_t> head;
    if (!file.Read(head, 6))
        return false;
    // The file steps back two bytes so the frame starts at the record's fifth byte. head[4] must
    // hold 0xAA, and head[5], the length byte, must be at least 6. Example: a length byte of 10
    // reads an 11-byte frame and then skips 2 more bytes, a 17-byte record.
    file.SeekTo(file.Tell() - 2);
    const size_t frameBytes = static_cast<size_t>(head[5]) + 1;
    if (head[4] != 0xAA || head[5] < 6 || !file.Read(frame, frameBytes))
        return false;
    file.Skip(2);
    return !file.Failed();
}

}  // namespace framsey
