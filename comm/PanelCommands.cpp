// The panel's commands that send files and screens whole (project
// attributes, colours, screens, alarm and message screens, global objects),
// read its image list, and the firmware, driver and analog-card uploads.

#include "comm/CommInterface.h"

#include "comm/CommBytes.h"
#include "comm/CommEnvironment.h"
#include "outside/comm/SerialComm.h"
#include "outside/comm/TextProgressCtrl.h"
#include "outside/loader/ProgramLoader.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "platform/base/File.h"
#include "platform/base/UserDialogs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// Request code for every screen-shaped block in this file: project screens, alarm and message
// database screens, the combined global-object screen and each separate global-object record.
constexpr uint8_t kPanelCodeScreen = 48;
// Screen id set on the serial layer before the combined global-object block is sent, and also
// written into that block's header.
constexpr uint16_t kPanelGlobalScreen = 3001;
// Largest reply the image-list request may return.
constexpr size_t kPanelImageListCapacity = 512000;
// Longest title kept from each image-list entry; longer ones are cut to this many bytes.
constexpr size_t kPanelImageTitleMax = 259;
// The firmware upload word always has this bit set; the next bit is added only for a device that
// is not a normal PLC device.
constexpr uint32_t kPanelUploadPlcWord = 1u << 16;
constexpr uint32_t kPanelUploadPanelBit = 1u << 31;

// Every message from these commands has an OK button only, plus the icon and string id given.
void PanelCmdMessage(const std::string& text, uint32_t icon, uint32_t stringId = 0)
{
    CommMessageBox(text, plat::MB_OK | icon, stringId);
}

/// A file led by its own length (low byte first) cut to that length, its last
/// two bytes replaced by the CRC of the bytes before them. False for a file
/// that cannot be read or names a length it does not hold.
bool PanelCmdSealedFile(const std::string& path, const CSerialComm& serial, std::vector<uint8_t>& bytes)
{
    // Example: a file 06 00 a b c d e f is cut to its first 6 bytes, 06 00 a b c d. The CRC of the
    // first 4 bytes, which include the length bytes, then replaces c d with its low byte and then
    // its high byte. A length below 2 is refused so that length - 2 cannot wrap. A length of
    // exactly 2 gives a CRC over no bytes.
    if (!plat::ReadWholeFile(path, bytes) || bytes.size() < 2)
        return false;
    const size_t length = bytes[0] | (size_t{bytes[1]} << 8);
    if (length < 2 || length > bytes.size())
        return false;
    bytes.resize(length);
    const uint16_t crc = serial.CalculateChecksum(1, std::span<const uint8_t>(bytes).first(length - 2));
    bytes[length - 2] = static_cast<uint8_t>(crc);
    bytes[length - 1] = static_cast<uint8_t>(crc >> 8);
    return true;
}

// Writes three bytes: PutLe16 writes the low two, then bits 16 to 23 are appended. Bits above 23
// are dropped.
void PanelCmdPut24(std::vector<uint8_t>& out, uint32_t value)
{
    commbytes::PutLe16(out, value);
    out.push_back(static_cast<uint8_t>(value >> 16));
}

/// Closes a block led by a 3-byte length: the length counts the whole block,
/// and a last byte makes all its bytes sum to 0 modulo 256.
void PanelCmdCloseBlock(std::vector<uint8_t>& record)
{
    // The record must already begin with three placeholder bytes, which are overwritten here. The
    // length includes the checksum byte about to be appended. Example: a 9-byte record gets length
    // 10, written as 0A 00 00. If its 9 bytes then sum to 0x37, the byte 0xC9 is appended. A sum
    // of 0 gives 0x100, which casts to 0.
    const auto length = static_cast<uint32_t>(record.size() + 1);
    record[0] = static_cast<uint8_t>(length);
    record[1] = static_cast<uint8_t>(length >> 8);
    record[2] = static_cast<uint8_t>(length >> 16);
    uint8_t sum = 0;
    for (const uint8_t byte : record)
        sum = static_cast<uint8_t>(sum + byte);
    record.push_back(static_cast<uint8_t>(0x100 - sum));
}

// With onlineState 2, only modified objects of the kind are sent; any other state sends every
// object of that kind.
bool PanelCmdSends(const GlobalObjectRecord& object, uint8_t kind, int onlineState)
{
    return object.kind == kind && (onlineState != 2 || object.modified);
}

}  // namespace

// ---------------------------------------------------------------- files sent whole

bool CCommInterface::WriteProjectAttributes(const std::string& projectPath)
{
    std::vector<uint8_t> bytes;
    // The sealed file goes out with code 7. An unreadable file and a failed request both end in
    // the same message.
    if (PanelCmdSealedFile(projectPath, *m_pSerialComm, bytes) && RequestOnly(7, true, bytes))
        return true;
    PanelCmdMessage("Error C02_5:  Error in sending Project attributes to PLC.", plat::MB_ICONERROR, 2137);
    return false;
}

bool CCommInterface::WritePanelColors(const std::string& lsaPath)
{
    std::error_code error;
    // A colours file that does not exist, or whose existence cannot be checked, is not an error:
    // nothing is sent and the result is true.
    if (!std::filesystem::exists(lsaPath, error))
        return true;
    std::vector<uint8_t> bytes;
    if (PanelCmdSealedFile(lsaPath, *m_pSerialComm, bytes) && RequestOnly(100, true, bytes))
        return true;
    PanelCmdMessage("Error in sending ladder system attributes to PLC", plat::MB_ICONERROR, 2905);
    return false;
}

bool CCommInterface::WriteScreen(CScreenImageSource& source, const std::string& projectFile, uint16_t screenNumber)
{
    const auto cannotOpen = [] {
        PanelCmdMessage("Error M02_2:  Unable to open the project file (*.lad).", plat::MB_ICONERROR, 2412);
        return false;
    };
    // screenNumber 0 writes every screen in the index. Any other number writes only the matching
    // entries, so a number missing from the index sends nothing and still returns true.
    std::vector<CScreenImageSource::Entry> index;
    if (!source.ReadScreenFileIndex(projectFile, index))
        return cannotOpen();
    for (const auto& screen : index) {
        if (screenNumber != 0 && screen.number != screenNumber)
            continue;
        char title[320];
        // snprintf truncates a long screen name so the text fits the 320-byte buffer.
        std::snprintf(title, sizeof title, "Writing screen %u - %s...", unsigned{screen.number}, screen.name.c_str());
        SetStatusText(m_pStatusWindow, title);
        std::vector<uint8_t> bytes;
        if (!source.WriteScreenImage(screen, bytes))
            return cannotOpen();
        // The screen id is set on the serial layer before each request so that it matches the
        // block being sent.
        m_pSerialComm->SetScreenID(screen.number);
        // A failed request stops the loop with no message from here; only index and image failures
        // show the open-file message.
        if (!RequestOnly(kPanelCodeScreen, true, bytes))
            return false;
    }
    return true;
}

namespace {

// Sends each record with code 48 after setting its screen id, and updates the status text and
// percentage before each send. Example: with 4 screens the percentages shown are 0, 25, 50 and 75,
// then 100 at the end. An empty list skips the loop, so there is no division by zero; progress is
// still set to 100% and the result is true.
bool PanelCmdWriteDatabaseScreens(CCommInterface& comm, CCommStatusWindow* status,
                                  const std::vector<PanelScreenRecord>& screens, const char* what,
                                  const char* error, uint32_t errorId)
{
    const size_t total = screens.size();
    for (size_t i = 0; i < total; ++i) {
        char text[96];
        std::snprintf(text, sizeof text, "%s %zu/%zu...", what, i + 1, total);
        if (status)
            status->SetWindowText(text);
        if (CTextProgressCtrl* progress = comm.ProgressCtrl()) {
            std::snprintf(text, sizeof text, "%zu%%", i * 100 / total);
            progress->SetPercentageComplete(text);
        }
        comm.SerialComm().SetScreenID(screens[i].number);
        // The reply buffer is required by SendCommand, but its contents are not read.
        std::vector<uint8_t> reply(16);
        uint32_t length = 0;
        if (!comm.SendCommand(kPanelCodeScreen, true, screens[i].bytes, reply, length)) {
            // The first failed screen shows the message and the remaining screens are not sent.
            PanelCmdMessage(error, plat::MB_ICONINFORMATION, errorId);
            return false;
        }
    }
    if (CTextProgressCtrl* progress = comm.ProgressCtrl())
        progress->SetPercentageComplete("100%");
    return true;
}

}  // namespace

bool CCommInterface::WriteAlarmScreens(const std::vector<PanelScreenRecord>& screens)
{
    return PanelCmdWriteDatabaseScreens(*this, m_pStatusWindow, screens, "Writing alarm screen",
                                        "Error C02_7:  Error in sending alarm database to PLC.", 2139);
}

bool CCommInterface::WriteMessageScreens(const std::vector<PanelScreenRecord>& screens)
{
    return PanelCmdWriteDatabaseScreens(*this, m_pStatusWindow, screens, "Writing message screen",
                                        "Error C02_8:  Error in sending message database to PLC.", 2140);
}

std::vector<uint8_t> CCommInterface::WriteGlobalObjectFile(const std::vector<GlobalObjectRecord>& objects,
                                                           int onlineState)
{
    // Layout: 3 length placeholder bytes, the screen id, bytes 3 0, then for each kind-1 object
    // its 24-bit stored size, its kind byte and its record bytes, and finally 4 0 0 0. The whole
    // block is then closed with its length and checksum.
    std::vector<uint8_t> screen = {0, 0, 0};
    commbytes::PutLe16(screen, kPanelGlobalScreen);
    screen.insert(screen.end(), {3, 0});
    bool any = false;
    for (const auto& object : objects) {
        if (!PanelCmdSends(object, 1, onlineState))
            continue;
        PanelCmdPut24(screen, object.storedSize);
        screen.push_back(object.kind);
        screen.insert(screen.end(), object.record.begin(), object.record.end());
        any = true;
    }
    // An empty result means no object qualified; WriteGlobalObjects uses this to skip the combined
    // screen.
    if (!any)
        return {};
    screen.insert(screen.end(), {4, 0, 0, 0});
    PanelCmdCloseBlock(screen);
    return screen;
}

bool CCommInterface::WriteGlobalObjectRecords(const std::vector<GlobalObjectRecord>& objects, int onlineState)
{
    for (const auto& object : objects) {
        // Kind 2 and kind 3 objects are each sent as their own block, using the object's id both
        // in the header and as the screen id.
        if (!PanelCmdSends(object, 2, onlineState) && !PanelCmdSends(object, 3, onlineState))
            continue;
        std::vector<uint8_t> record = {0, 0, 0};
        commbytes::PutLe16(record, object.id);
        record.insert(record.end(), {3, 0});
        PanelCmdPut24(record, object.storedSize);
        record.push_back(object.kind);
        record.insert(record.end(), object.record.begin(), object.record.end());
        record.insert(record.end(), {4, 0, 0, 0});
        PanelCmdCloseBlock(record);
        m_pSerialComm->SetScreenID(object.id);
        if (!RequestOnly(kPanelCodeScreen, true, record))
            return false;
    }
    return true;
}

bool CCommInterface::WriteGlobalObjects(const std::vector<GlobalObjectRecord>& objects, int onlineState)
{
    // The combined kind-1 screen goes first, then the separate records. If the first request
    // fails, the records are not sent.
    const std::vector<uint8_t> screen = WriteGlobalObjectFile(objects, onlineState);
    if (!screen.empty()) {
        m_pSerialComm->SetScreenID(kPanelGlobalScreen);
        if (!RequestOnly(kPanelCodeScreen, true, screen))
            return false;
    }
    return WriteGlobalObjectRecords(objects, onlineState);
}

// ---------------------------------------------------------------- images

bool CCommInterface::ReadImageList(uint16_t first, uint16_t last, std::vector<ImageListEntry>& list)
{
    list.clear();
    // Titles are asked for only when the list starts at image 1. The request kind is set on the
    // serial object before the request: the title bit OR 1, or just 1 without titles.
    const bool titles = first == 1;
    m_pSerialComm->m_byRequestKind = titles ? static_cast<uint8_t>(m_pSerialComm->GetImageTitleBit() | 1) : 1;
    std::vector<uint8_t> request;
    commbytes::Put16(request, first);
    commbytes::Put16(request, last);
    std::vector<uint8_t> reply;
    if (!Request(53, true, request, reply, kPanelImageListCapacity))
        return false;
    size_t at = 0;
    // Each entry is a 2-byte number, high byte first, followed by a zero-terminated title when
    // titles were asked for. A single trailing byte is ignored.
    while (at + 2 <= reply.size()) {
        ImageListEntry entry;
        entry.number = static_cast<uint16_t>((reply[at] << 8) | reply[at + 1]);
        at += 2;
        if (titles) {
            // A title runs to its zero byte; one longer than a title may be is cut there.
            const size_t end = std::min(reply.size(), at + kPanelImageTitleMax + 1);
            const auto zero = std::find(reply.begin() + static_cast<std::ptrdiff_t>(at),
                                        reply.begin() + static_cast<std::ptrdiff_t>(end), uint8_t{0});
            const auto stop = static_cast<size_t>(zero - reply.begin());
            entry.title.assign(reply.begin() + static_cast<std::ptrdiff_t>(at),
                               reply.begin() + static_cast<std::ptrdiff_t>(std::min(stop, at + kPanelImageTitleMax)));
            at = std::min(reply.size(), stop + 1);
        }
        list.push_back(std::move(entry));
    }
    return true;
}

bool CCommInterface::ReadImageListByRange(int rangeIndex, std::vector<ImageListEntry>& list)
{
    // An index outside 0 to 3 falls back to 0. Example: index 2 reads images 2001 to 2999. Only
    // index 0 starts at 1, so only that range asks for titles.
    const int range = rangeIndex >= 0 && rangeIndex <= 3 ? rangeIndex : 0;
    const auto first = static_cast<uint16_t>(range * 1000 + 1);
    return ReadImageList(first, static_cast<uint16_t>(first + 998), list);
}

// ---------------------------------------------------------------- uploads

bool CCommInterface::SendFirmwareImage(const std::string& path)
{
    if (m_pProgressCtrl) {
        m_pProgressCtrl->SetShowText(true);
        m_pProgressCtrl->SetPos(0);
    }
    // In record mode the recorded device type is used and no connection is opened.
    const uint8_t deviceType = RecordMode() ? m_nRecordDeviceType : ConnectedDeviceType();
    uint32_t word = kPanelUploadPlcWord;
    if (!GetPanel().IsNormalPLCDevice(deviceType))
        word |= kPanelUploadPanelBit;
    if (!RecordMode() && !OpenConnection())
        return false;
    const int result = m_pSerialComm->UploadDriverExecToPanel(path, m_pProgressCtrl, false, {}, word);
    // A non-zero upload result is reported and false is returned; the progress bar is left where
    // the upload stopped.
    if (result != 0) {
        ReportCommError(result, CSerialComm::kUploadExecCode);
        return false;
    }
    if (m_pProgressCtrl) {
        m_pProgressCtrl->SetPos(100);
        m_pProgressCtrl->SetShowText(false);
    }
    return true;
}

bool CCommInterface::UploadPlcDriver(int32_t port)
{
    // A missing details list, a missing driver for the port, or an empty panel driver file name
    // all give the same message.
    const CPlcDetails* driver = HasPlcDetailsList() ? GetPlcDetailsList().GetDriver(port) : nullptr;
    if (driver == nullptr || driver->Details().strPanelDriverFile.empty()) {
        char text[96];
        std::snprintf(text, sizeof text, "No PLC driver is selected for port %d.", port);
        PanelCmdMessage(text, plat::MB_ICONERROR);
        return false;
    }
    // The folder and file name are joined with no separator added here.
    const std::string path = PlcProgramFolder() + driver->Details().strPanelDriverFile;
    // The port is narrowed to 8 bits for the serial layer.
    m_pSerialComm->SetPlcNum(static_cast<uint8_t>(port));
    if (!RecordMode() && !OpenConnection())
        return false;
    const int result = m_pSerialComm->UploadDriverExecToPanel(path, m_pProgressCtrl, true, {}, 0);
    if (result == 0)
        return true;
    ReportCommError(result, CSerialComm::kUploadExecCode);
    return false;
}

bool CCommInterface::UploadAnalogFirmware(const std::string& path)
{
    // Follows the same open and report pattern as the other uploads, without resetting the
    // progress bar.
    if (!RecordMode() && !OpenConnection())
        return false;
    const int result = m_pSerialComm->UploadAnalogExecToPanel(path, m_pProgressCtrl);
    if (result == 0)
        return true;
    ReportCommError(result, CSerialComm::kUploadExecCode);
    return false;
}
