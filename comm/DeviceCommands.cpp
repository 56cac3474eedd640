// The device commands of the editor: each builds its request bytes, sends
// them through SendCommand and takes its reply apart. Numbers go most
// significant byte first unless the command says otherwise; counts and
// lengths in a reply are never trusted past the bytes that arrived.

#include "comm/CommInterface.h"

#include "comm/CommBytes.h"
#include "comm/CommEnvironment.h"
#include "outside/comm/SerialComm.h"
#include "app/Globals.h"
#include "outside/comm/TextProgressCtrl.h"
#include "outside/loader/ProgramLoader.h"
#include "platform/base/File.h"
#include "platform/base/UserDialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace {

// Tag reads go out at most 50 three-byte addresses per message. For example, 120 addresses take
// three messages of 50, 50 and 20.
constexpr size_t kDevCmdTagReadsPerMessage = 50;
// Tag writes go out at most 30 five-byte records per message.
constexpr size_t kDevCmdTagWritesPerMessage = 30;
// WriteNonzeroRegisters hands records on in groups of 40, and WriteTagValues splits each group
// again into messages of 30 and 10.
constexpr size_t kDevCmdNonzeroGroup = 40;
// Upper bound on the whole initial-value request, its own 2-byte length included.
constexpr size_t kDevCmdInitialValueLimit = 65530;
// The clock is read and written as 9 consecutive words of memory type 7, at addresses 9 through
// 17.
constexpr uint8_t kDevCmdTypeSR = 7;
constexpr uint16_t kDevCmdClockFirst = 9;
constexpr size_t kDevCmdClockWords = 9;

// Big-endian 16-bit read; the caller must keep at + 1 inside the span. Bytes 01 02 give 258.
uint16_t DevCmdGet16(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// Little-endian 16-bit read; bytes 01 02 give 513.
uint16_t DevCmdGetLe16(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void DevCmdError(const std::string& text)
{
    CommMessageBox(text, plat::MB_OK | plat::MB_ICONERROR);
}

}  // namespace

// ---------------------------------------------------------------- helpers

bool CCommInterface::Request(uint8_t code, bool multiFrame, std::span<const uint8_t> request,
                             std::vector<uint8_t>& reply, size_t capacity)
{
    // The reply is sized to capacity as the buffer SendCommand fills. It is then cut to the
    // reported length, never past capacity, or emptied on failure, so callers can trust
    // reply.size().
    reply.assign(capacity, 0);
    uint32_t length = 0;
    const bool ok = SendCommand(code, multiFrame, request, reply, length);
    reply.resize(ok ? std::min<size_t>(length, capacity) : 0);
    return ok;
}

// Any reply bytes are discarded; only success or failure is returned.
bool CCommInterface::RequestOnly(uint8_t code, bool multiFrame, std::span<const uint8_t> request)
{
    std::vector<uint8_t> reply;
    return Request(code, multiFrame, request, reply);
}

// ---------------------------------------------------------------- PLC control

bool CCommInterface::RebootPlc()
{
    return RequestOnly(1, false, {});
}

bool CCommInterface::SendDownloadPhase(uint8_t phase)
{
    SetStatusText(m_pStatusWindow, "Issuing upload start command for PLC...");
    const uint8_t request[] = {phase};
    return RequestOnly(4, false, request);
}

bool CCommInterface::ClearPlcMemory(uint8_t program, uint8_t attributes)
{
    // The registers byte is 1 when m_bClearRegistersOnUpload is set, otherwise 0.
    return ClearPlcMemoryEx(program, attributes, m_bClearRegistersOnUpload ? 1 : 0);
}

bool CCommInterface::ClearPlcMemoryEx(uint8_t program, uint8_t attributes, uint8_t registers)
{
    SetStatusText(m_pStatusWindow, "Clearing memory from PLC...");
    const uint8_t request[] = {program, attributes, registers};
    return RequestOnly(5, false, request);
}

bool CCommInterface::ClearPlcProgram()
{
    // The phase-2 command goes out only if the clear succeeded.
    return ClearPlcMemory(1, 1) && SendDownloadPhase(2);
}

bool CCommInterface::StopPlc()
{
    SetStatusText(m_pStatusWindow, "Stopping PLC...");
    return RequestOnly(29, false, {});
}

bool CCommInterface::StartPlc()
{
    SetStatusText(m_pStatusWindow, "Starting PLC...");
    return RequestOnly(30, false, {});
}

bool CCommInterface::SendNetworkHeader(bool insert, uint16_t network, std::span<const uint8_t> header)
{
    SetStatusText(m_pStatusWindow, insert ? "Inserting Network..." : "Replacing Network...");
    // The network number travels through the serial object's state, so it is set before the
    // request that needs it.
    m_pSerialComm->SetNetworkNum(network);
    // Insert uses code 12 and replace uses 13; both are multi-frame.
    return RequestOnly(insert ? 12 : 13, true, header);
}

bool CCommInterface::SendRung(bool insert, uint16_t network, uint16_t rung, std::span<const uint8_t> image)
{
    m_pSerialComm->SetNetworkNum(network);
    m_pSerialComm->SetRungNum(rung);
    // Network and rung are both set on the serial object first. Insert uses code 7 and replace
    // uses 8.
    return RequestOnly(insert ? 7 : 8, true, image);
}

bool CCommInterface::ReadNetworkCounts(std::vector<uint8_t>& counts)
{
    return Request(17, true, {}, counts);
}

bool CCommInterface::ReadNetworkHeader(uint16_t network, std::vector<uint8_t>& header)
{
    m_pSerialComm->SetNetworkNum(network);
    return Request(15, true, {}, header);
}

bool CCommInterface::ReadRung(uint16_t network, uint16_t rung, std::vector<uint8_t>& image)
{
    m_pSerialComm->SetNetworkNum(network);
    m_pSerialComm->SetRungNum(rung);
    return Request(10, true, {}, image);
}

bool CCommInterface::WriteSystemAttributes(const std::string& attributeFilePath)
{
    // The file is a chain of blocks, each led by its own length (low byte
    // first); the PLC takes the second one. A file that cannot be read, or
    // whose second block is cut off, gives the empty request.
    std::vector<uint8_t> file;
    std::vector<uint8_t> block;
    if (plat::ReadWholeFile(attributeFilePath, file) && file.size() >= 2) {
        const size_t first = DevCmdGetLe16(file, 0);
        if (first + 2 <= file.size()) {
            // Example: a 100-byte file starting 10 0 gives first = 10. If bytes 10 and 11 are 20
            // 0, second = 20, and bytes 10 through 29 are sent, including that second length
            // field.
            const size_t second = DevCmdGetLe16(file, first);
            if (second >= 2 && first + second <= file.size())
                block.assign(file.begin() + static_cast<std::ptrdiff_t>(first),
                             file.begin() + static_cast<std::ptrdiff_t>(first + second));
        }
    }
    // The request goes out even when the block is empty.
    return RequestOnly(3, true, block);
}

bool CCommInterface::ReadIoConfiguration(std::vector<uint8_t>& configuration)
{
    return Request(2, true, {}, configuration);
}

bool CCommInterface::WriteMemoryTypeImage(uint8_t type, std::span<const uint8_t> image)
{
    m_pSerialComm->SetAddressType(type);
    return RequestOnly(39, true, image);
}

bool CCommInterface::ReadMemoryTypeImage(uint8_t type, size_t imageSize, std::vector<uint8_t>& image)
{
    m_pSerialComm->SetAddressType(type);
    if (!Request(38, true, {}, image))
        return false;
    // Only a reply longer than imageSize is rejected; a shorter one is accepted as it stands.
    if (image.size() > imageSize) {
        char text[96];
        std::snprintf(text, sizeof text, "Address Type = %d, expected = %zu, received = %zu", type, imageSize,
                      image.size());
        DevCmdError(text);
        image.clear();
        return false;
    }
    return true;
}

bool CCommInterface::WriteConfigurationSettings(const std::vector<std::vector<uint8_t>>& records)
{
    std::vector<uint8_t> request;
    // The total starts at 6 for its own 4 bytes and the 2-byte record count. Records of 9 and 7
    // bytes give a total of 22.
    size_t total = 6;
    for (const auto& record : records)
        total += record.size();
    commbytes::Put32(request, static_cast<uint32_t>(total));
    commbytes::Put16(request, static_cast<uint32_t>(records.size()));
    for (const auto& record : records)
        request.insert(request.end(), record.begin(), record.end());
    return RequestOnly(54, true, request);
}

bool CCommInterface::ReadConfigurationSettings(std::vector<std::vector<uint8_t>>& records)
{
    records.clear();
    std::vector<uint8_t> reply;
    // The receive buffer holds 10000 bytes; a longer reply is cut there.
    if (!Request(55, true, {}, reply, 10000))
        return false;
    // A reply too short to hold the header counts as success with no records.
    if (reply.size() < 6)
        return true;
    // The 4-byte total at the front is not checked; only the record count at offset 4 is read.
    const size_t count = DevCmdGet16(reply, 4);
    size_t at = 6;
    // Each record: count n, type, start, n words; one that runs past the reply ends the list.
    for (size_t i = 0; i < count && at + 5 <= reply.size(); ++i) {
        // Example: a record whose count is 3 takes 5 + 2 * 3 = 11 bytes.
        const size_t bytes = 5 + 2 * size_t{DevCmdGet16(reply, at)};
        if (at + bytes > reply.size())
            break;
        records.emplace_back(reply.begin() + static_cast<std::ptrdiff_t>(at),
                             reply.begin() + static_cast<std::ptrdiff_t>(at + bytes));
        at += bytes;
    }
    return true;
}

bool CCommInterface::SendInitialValueSync(bool configurationChanged, bool tagsChanged)
{
    // Each flag is sent as a byte of 0 or 1.
    const uint8_t request[] = {uint8_t{configurationChanged}, uint8_t{tagsChanged}};
    return RequestOnly(56, false, request);
}

bool CCommInterface::WriteNetworkAttributes(std::span<const uint8_t> text, uint8_t deviceType)
{
    m_pSerialComm->SetTypeOfDevice(deviceType);
    // Text beyond 255 bytes is dropped.
    return RequestOnly(42, true, text.first(std::min<size_t>(text.size(), 255)));
}

bool CCommInterface::ReadNetworkAttributes(uint8_t deviceType, std::vector<uint8_t>& text)
{
    m_pSerialComm->SetTypeOfDevice(deviceType);
    return Request(43, true, {}, text, 100000);
}

bool CCommInterface::WriteNetworkMapEntries(std::span<const uint8_t> mapBlock, uint8_t deviceType)
{
    m_pSerialComm->SetTypeOfDevice(deviceType);
    // Byte 2 of the block is the entry count, passed through the serial object, and bytes from 3
    // on are the payload. A block of 3 bytes sends an empty payload; one of 2 or fewer also sets
    // the count to 0.
    m_pSerialComm->SetTotalNumberOfEntries(mapBlock.size() > 2 ? mapBlock[2] : 0);
    return RequestOnly(44, true, mapBlock.size() > 3 ? mapBlock.subspan(3) : std::span<const uint8_t>{});
}

bool CCommInterface::ReadNetworkMapEntries(uint8_t deviceType, std::vector<uint8_t>& text)
{
    m_pSerialComm->SetTypeOfDevice(deviceType);
    return Request(45, true, {}, text, 100000);
}

bool CCommInterface::WriteSignature(const std::array<uint8_t, 7>& signature)
{
    SetStatusText(m_pStatusWindow, "Writing Signature");
    // Sub-command 0 is followed by length 7 and the seven signature bytes. ReadSignature uses the
    // same code 64 with sub-command 1.
    std::vector<uint8_t> request = {0, 7};
    request.insert(request.end(), signature.begin(), signature.end());
    return RequestOnly(64, false, request);
}

bool CCommInterface::ReadSignature(std::array<uint8_t, 7>& signature)
{
    const uint8_t request[] = {1, 0};
    std::vector<uint8_t> reply;
    // Only a reply of exactly 8 bytes is accepted; its first byte is skipped and the next 7 are
    // copied.
    if (!Request(64, false, request, reply, 250) || reply.size() != 8)
        return false;
    std::copy_n(reply.begin() + 1, 7, signature.begin());
    return true;
}

bool CCommInterface::ReadDetectedModules(std::vector<uint8_t>& modules)
{
    modules.clear();
    std::vector<uint8_t> reply;
    // The reply must be exactly one count byte plus that many bytes. Any other size, including an
    // empty reply, is reported and treated as failure.
    if (!Request(62, false, {}, reply, 250) || reply.empty() || reply.size() != size_t{reply[0]} + 1) {
        CommMessageBox("Unable to Read Detected Modules.", plat::MB_OK | plat::MB_ICONERROR);
        return false;
    }
    const size_t n = reply[0];
    // By default every byte between the count and reply[n] is a module code. A last byte of 248,
    // 250 or 252 sets a fixed count of 7, 5 or 3 instead.
    size_t count = n > 0 ? n - 1 : 0;
    switch (reply[n]) {
    case 248: count = 7; break;
    case 250: count = 5; break;
    case 252: count = 3; break;
    default: break;
    }
    // Only the bytes between the count and the selector hold codes.
    count = std::min(count, n > 0 ? n - 1 : 0);
    // Example: reply 5, a, b, c, d, 252 has n = 5, and the selector gives count 3, so the modules
    // are a, b, c. With 248 instead, count 7 is cut to 4.
    modules.assign(reply.begin() + 1, reply.begin() + 1 + static_cast<std::ptrdiff_t>(count));
    return true;
}

bool CCommInterface::ClearErrorLog()
{
    return RequestOnly(49, false, {});
}

bool CCommInterface::ReadErrorLog(std::vector<uint8_t>& log)
{
    return Request(48, true, {}, log);
}

bool CCommInterface::ReadRegisterRange(uint8_t type, uint16_t start, uint8_t count, std::vector<uint8_t>& reply)
{
    std::vector<uint8_t> request = {type};
    commbytes::Put16(request, start);
    request.push_back(count);
    return Request(20, false, request, reply);
}

bool CCommInterface::ReadMacAddress(std::string& text)
{
    text.clear();
    std::vector<uint8_t> reply;
    if (!Request(47, true, {}, reply))
        return false;
    // Example: reply 00 1A 2B gives "00-1A-2B". An empty reply gives "" and still returns true.
    for (const uint8_t byte : reply) {
        char part[4];
        std::snprintf(part, sizeof part, "%02X", byte);
        if (!text.empty())
            text += '-';
        text += part;
    }
    return true;
}

bool CCommInterface::CopyRamToFlash()
{
    return RequestOnly(60, false, {});
}

bool CCommInterface::CopyFlashToRam()
{
    bool wasRunning = false;
    // When the status cannot be read, the user declines, or the stop fails, nothing is copied.
    if (!StopIfRunning(wasRunning))
        return false;
    const bool copied = RequestOnly(61, false, {});
    // A restart is offered only if the PLC was running, whether or not the copy succeeded.
    if (wasRunning)
        AskRestartPlc();
    return copied;
}

bool CCommInterface::StopIfRunning(bool& wasRunning, CCommStatusWindow* statusWindow)
{
    wasRunning = false;
    // This refreshes ProgramStatusIdRecord. Bit 0 of byte 27 set is taken here as running.
    if (!ReadPlcStatusId(statusWindow)) {
        CommMessageBox("Error reading PLC status id!", plat::MB_OK | plat::MB_ICONERROR);
        return false;
    }
    if ((ProgramStatusIdRecord().bytes[27] & 1) == 0)
        return true;
    wasRunning = true;
    // Declining returns false with wasRunning true; a failed status read returns false with it
    // false.
    if (CommMessageBox("PLC is running, do you want to stop it?", plat::MB_YESNO | plat::MB_ICONQUESTION) !=
        plat::IDYES)
        return false;
    if (StopPlc())
        return true;
    CommMessageBox("Unable to stop the PLC!", plat::MB_OK | plat::MB_ICONERROR);
    return false;
}

void CCommInterface::AskRestartPlc()
{
    // The result of StartPlc is not checked.
    if (CommMessageBox("Do you want to restart the PLC?", plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES)
        (void)StartPlc();
}

bool CCommInterface::BeginFirmwareUpdate()
{
    return RequestOnly(27, false, {});
}

bool CCommInterface::EndFirmwareUpdate()
{
    return RequestOnly(28, false, {});
}

bool CCommInterface::BeginFirmwareUpdate2()
{
    return RequestOnly(62, false, {});
}

bool CCommInterface::EndFirmwareUpdate2()
{
    return RequestOnly(63, false, {});
}

bool CCommInterface::RunMemoryTest(uint8_t test, MemoryTestResult& result)
{
    result = {};
    const uint8_t request[] = {test};
    std::vector<uint8_t> reply;
    if (!Request(39, false, request, reply))
        return false;
    // Bytes 1 to 4 form a big-endian 32-bit value, so 00 00 01 02 gives 258. Bytes after the
    // seventh are ignored.
    reply.resize(std::max<size_t>(reply.size(), 7), 0);  // missing bytes read as 0
    result.status = reply[0];
    result.value = (uint32_t{reply[1]} << 24) | (uint32_t{reply[2]} << 16) | (uint32_t{reply[3]} << 8) | reply[4];
    result.byte5 = reply[5];
    result.byte6 = reply[6];
    return true;
}

// ---------------------------------------------------------------- project files

bool CCommInterface::WriteMessageDatabase(const std::string& path)
{
    std::vector<uint8_t> request;
    if (!plat::ReadWholeFile(path, request) || request.size() < 4)
        return false;
    // The file's first 4 bytes are overwritten with the big-endian total, which counts the 2-byte
    // checksum appended below. A 100-byte file gets 102, written as 00 00 00 66.
    const auto total = static_cast<uint32_t>(request.size() + 2);
    for (int k = 0; k < 4; ++k)
        request[static_cast<size_t>(k)] = static_cast<uint8_t>(total >> (24 - 8 * k));
    // The checksum is taken after the length is patched and is appended low byte first.
    const uint16_t crc = m_pSerialComm->CalculateChecksum(1, request);
    commbytes::PutLe16(request, crc);
    return RequestOnly(36, true, request);
}

bool CCommInterface::ReadMessageDatabase(const std::string& path)
{
    std::vector<uint8_t> reply;
    if (!Request(37, true, {}, reply, 100000))
        return false;
    if (reply.size() < 6)
        return false;
    // The length the reply names, never past what arrived.
    const size_t length = std::min<size_t>(DevCmdGet16(reply, 0) * size_t{65536} + DevCmdGet16(reply, 2),
                                           reply.size());
    if (length < 6)
        return false;
    std::vector<uint8_t> file;
    // The saved file is a 4-byte length of length - 2, then reply bytes 4 up to length - 2. For
    // length 102 that is a 4-byte 100 and 96 data bytes, matching what WriteMessageDatabase sends.
    commbytes::Put32(file, static_cast<uint32_t>(length - 2));
    file.insert(file.end(), reply.begin() + 4, reply.begin() + static_cast<std::ptrdiff_t>(length - 2));
    std::string error;
    // On failure, the text placed in error is shown to the user.
    if (plat::AtomicReplace(path, file, &error))
        return true;
    DevCmdError(error);
    return false;
}

bool CCommInterface::WriteProjectDataFiles(const std::string& ptdPath, const std::string& lsaPath,
                                           const std::string& atrPath)
{
    std::vector<uint8_t> files[3];
    const std::string* paths[3] = {&ptdPath, &lsaPath, &atrPath};
    // 16 covers the total's own 4 bytes and the three 4-byte lengths. An unreadable file is sent
    // with length 0, so files of 10, 0 and 5 bytes give a total of 31.
    size_t total = 16;
    for (size_t k = 0; k < 3; ++k) {
        if (!plat::ReadWholeFile(*paths[k], files[k]))
            files[k].clear();
        total += files[k].size();
    }
    std::vector<uint8_t> request;
    commbytes::Put32(request, static_cast<uint32_t>(total));
    for (const auto& file : files) {
        commbytes::Put32(request, static_cast<uint32_t>(file.size()));
        request.insert(request.end(), file.begin(), file.end());
    }
    return RequestOnly(41, true, request);
}

bool CCommInterface::ReadProjectDataFiles(std::vector<uint8_t>& ptd, std::vector<uint8_t>& lsa,
                                          std::vector<uint8_t>& atr)
{
    ptd.clear();
    lsa.clear();
    atr.clear();
    std::vector<uint8_t> reply;
    if (!Request(40, true, {}, reply, 300000))
        return false;
    // An empty reply is taken to mean no user program and is reported as information.
    if (reply.empty()) {
        CommMessageBox("There is no user program in PLC!", plat::MB_OK | plat::MB_ICONINFORMATION, 61783);
        return false;
    }
    // Each file after its 4-byte length, cut to the bytes that arrived.
    size_t at = 4;
    for (auto* file : {&ptd, &lsa, &atr}) {
        if (at + 4 > reply.size())
            break;
        // Each length is two big-endian 16-bit halves, high half first. The 4 bytes at the front
        // of the reply are skipped, and files the reply does not reach stay empty.
        const size_t length = DevCmdGet16(reply, at) * size_t{65536} + DevCmdGet16(reply, at + 2);
        at += 4;
        const size_t taken = std::min(length, reply.size() - at);
        file->assign(reply.begin() + static_cast<std::ptrdiff_t>(at),
                     reply.begin() + static_cast<std::ptrdiff_t>(at + taken));
        at += taken;
    }
    return true;
}

// ---------------------------------------------------------------- tag values

bool CCommInterface::ReadTagValues(std::span<const uint8_t> addresses, std::vector<uint8_t>& values)
{
    values.clear();
    // Each address is 3 bytes: a type, then a big-endian 16-bit address. Leftover bytes short of 3
    // are ignored.
    const size_t total = addresses.size() / 3;
    for (size_t first = 0; first < total; first += kDevCmdTagReadsPerMessage) {
        const size_t count = std::min(kDevCmdTagReadsPerMessage, total - first);
        std::vector<uint8_t> request = {static_cast<uint8_t>(count)};
        const auto part = addresses.subspan(first * 3, count * 3);
        request.insert(request.end(), part.begin(), part.end());
        // Each message gets its own 65535-byte buffer. A failed message stops the read, and values
        // keeps only what earlier messages returned.
        std::vector<uint8_t> reply(65535);
        uint32_t length = 0;
        if (!SendCommandNoRetry(21, false, request, reply, length))
            return false;
        length = std::min<uint32_t>(length, static_cast<uint32_t>(reply.size()));
        // The first reply byte is dropped and the rest appended, so a reply of 0 or 1 bytes adds
        // nothing.
        if (length > 1)
            values.insert(values.end(), reply.begin() + 1, reply.begin() + length);
    }
    return true;
}

bool CCommInterface::ForceTagValues(std::span<const uint8_t> entries)
{
    // The count byte is entries.size() / 4, cut to 8 bits, and the entries follow as given.
    std::vector<uint8_t> request = {static_cast<uint8_t>(entries.size() / 4)};
    request.insert(request.end(), entries.begin(), entries.end());
    return RequestOnly(22, false, request);
}

bool CCommInterface::ReleaseForcedTags(uint32_t count, std::span<const uint8_t> entries)
{
    // The count comes from the caller and is not checked against entries.
    std::vector<uint8_t> request = {static_cast<uint8_t>(count)};
    request.insert(request.end(), entries.begin(), entries.end());
    return RequestOnly(23, false, request);
}

bool CCommInterface::WriteTagValues(std::span<const uint8_t> records)
{
    // Each record is 5 bytes: type, 16-bit address, 16-bit value. A failing message stops the
    // loop; earlier messages stay written.
    const size_t total = records.size() / 5;
    for (size_t first = 0; first < total; first += kDevCmdTagWritesPerMessage) {
        const size_t count = std::min(kDevCmdTagWritesPerMessage, total - first);
        std::vector<uint8_t> request = {static_cast<uint8_t>(count)};
        const auto part = records.subspan(first * 5, count * 5);
        request.insert(request.end(), part.begin(), part.end());
        if (!RequestOnly(25, false, request))
            return false;
    }
    return true;
}

bool CCommInterface::WriteNonzeroRegisters(uint8_t type, std::span<const uint16_t> image)
{
    std::vector<uint8_t> records;
    size_t inGroup = 0;
    for (size_t index = 0; index < image.size(); ++index) {
        // Only nonzero words are sent, with the index in image as the address.
        if (image[index] == 0)
            continue;
        records.push_back(type);
        commbytes::Put16(records, static_cast<uint32_t>(index));
        commbytes::Put16(records, image[index]);
        if (++inGroup == kDevCmdNonzeroGroup) {
            if (!WriteTagValues(records))
                return false;
            records.clear();
            inGroup = 0;
        }
    }
    // The last partial group is written here. An all-zero image sends nothing and succeeds.
    return records.empty() || WriteTagValues(records);
}

bool CCommInterface::ReadPlcClock(std::array<uint8_t, 9>& clock)
{
    std::vector<uint8_t> addresses;
    for (size_t i = 0; i < kDevCmdClockWords; ++i) {
        addresses.push_back(kDevCmdTypeSR);
        commbytes::Put16(addresses, kDevCmdClockFirst + static_cast<uint32_t>(i));
    }
    std::vector<uint8_t> values;
    // 9 words need 18 value bytes. The second byte of each 2-byte value becomes one clock byte.
    if (!ReadTagValues(addresses, values) || values.size() < 2 * kDevCmdClockWords) {
        CommMessageBox("Error Reading Time/Date!", plat::MB_OK | plat::MB_ICONERROR);
        return false;
    }
    for (size_t i = 0; i < kDevCmdClockWords; ++i)
        clock[i] = values[2 * i + 1];
    return true;
}

bool CCommInterface::WritePlcClock(uint32_t first, uint32_t second, uint8_t last)
{
    std::vector<uint8_t> bytes;
    // first and second are laid out low byte first, then last, giving 9 bytes, one per clock word.
    // Each byte goes into the second byte of its word with 0 before it, so first = 0x04030201 puts
    // 1, 2, 3, 4 into words 9 to 12.
    commbytes::PutLe32(bytes, first);
    commbytes::PutLe32(bytes, second);
    bytes.push_back(last);
    std::vector<uint8_t> records;
    for (size_t i = 0; i < kDevCmdClockWords; ++i) {
        records.push_back(kDevCmdTypeSR);
        commbytes::Put16(records, kDevCmdClockFirst + static_cast<uint32_t>(i));
        records.push_back(0);
        records.push_back(bytes[i]);
    }
    if (WriteTagValues(records))
        return true;
    CommMessageBox("Error Writing Time/Date!", plat::MB_OK | plat::MB_ICONERROR);
    return false;
}

// ---------------------------------------------------------------- panel data

bool CCommInterface::DisplayScreen(uint16_t screen)
{
    std::vector<uint8_t> request;
    commbytes::Put16(request, screen);
    return RequestOnly(54, false, request);
}

bool CCommInterface::DeleteScreen(uint16_t screen)
{
    std::vector<uint8_t> request;
    commbytes::Put16(request, screen);
    if (RequestOnly(50, false, request))
        return true;
    CommMessageBox("Error C03_1:  Unable to delete screen from PLC.", plat::MB_OK | plat::MB_ICONERROR, 2142);
    return false;
}

bool CCommInterface::DeleteImages(uint16_t first, uint16_t last)
{
    std::vector<uint8_t> request;
    commbytes::Put16(request, first);
    commbytes::Put16(request, last);
    return RequestOnly(9, false, request);
}

bool CCommInterface::ClearAlarmData(bool history)
{
    // Exactly one of the two bytes is 1: history sends 1, 0 and otherwise 0, 1.
    const uint8_t request[] = {uint8_t{history}, uint8_t{!history}};
    return RequestOnly(20, false, request);
}

bool CCommInterface::ReadAlarmHistory(std::vector<uint8_t>& data, uint32_t& count)
{
    count = 0;
    if (!Request(19, true, {}, data))
        return false;
    // The count is read from the serial object's state after the request, not from data.
    count = m_pSerialComm->GetAlarmHistCount();
    return true;
}

bool CCommInterface::ReadAlarmCount(std::vector<uint8_t>& data, uint32_t& count)
{
    count = 0;
    if (!Request(86, true, {}, data))
        return false;
    count = m_pSerialComm->GetAlarmHistCount();
    return true;
}

bool CCommInterface::ReadLineGraphData(uint16_t number, uint8_t selector, std::vector<uint8_t>& data, int variant)
{
    std::vector<uint8_t> request;
    commbytes::PutLe16(request, number);
    request.push_back(selector);
    // variant above 0 selects code 102, otherwise 87. Unlike most commands, the number goes low
    // byte first.
    return Request(variant > 0 ? 102 : 87, true, request, data);
}

bool CCommInterface::ReadFifoData(uint16_t number, uint8_t selector, std::vector<uint8_t>& data)
{
    std::vector<uint8_t> request;
    commbytes::PutLe16(request, number);
    request.push_back(selector);
    return Request(95, true, request, data);
}

bool CCommInterface::ReadDowntimeData(uint16_t number, std::vector<uint8_t>& data)
{
    std::vector<uint8_t> request;
    commbytes::PutLe16(request, number);
    return Request(101, true, request, data);
}

bool CCommInterface::WriteTagBlock(const TagBlockFields& fields, uint8_t records, std::span<const uint8_t> data,
                                   uint8_t kind, uint32_t done, uint32_t total)
{
    std::vector<uint8_t> request;
    // Bit 0 of kind puts a 25-byte header before the record count: a 0 byte, then the counts and
    // sizes of fields, all little-endian.
    if (kind & 1) {
        request.push_back(0);
        commbytes::PutLe16(request, fields.highestTagId);
        commbytes::PutLe16(request, fields.internalCount);
        commbytes::PutLe16(request, fields.plc1Count);
        request.push_back(fields.plc1AddressLength);
        commbytes::PutLe16(request, fields.plc2Count);
        request.push_back(fields.plc2AddressLength);
        commbytes::PutLe16(request, fields.expressionCount);
        commbytes::PutLe32(request, fields.expressionBytes);
        commbytes::PutLe32(request, fields.valueBytes);
        commbytes::PutLe32(request, fields.nameBytes);
    }
    request.push_back(records);
    request.insert(request.end(), data.begin(), data.end());
    // The full kind is left on the serial object before the request, as the network number is for
    // other commands.
    m_pSerialComm->m_byRequestKind = kind;
    const bool ok = RequestOnly(97, true, request);
    // Progress moves even when the request failed. 64-bit math keeps done * 100 from overflowing;
    // done 30 of 120 shows 25.
    if (m_pProgressCtrl && total > 0) {
        m_pProgressCtrl->SetRange(0, 100);
        m_pProgressCtrl->SetPos(static_cast<int>(uint64_t{done} * 100 / total));
    }
    return ok;
}

bool CCommInterface::WriteTagInitialValueRecords(const std::vector<std::vector<uint8_t>>& records)
{
    // Two bytes are reserved for the total length, filled in low byte first once the records are
    // known.
    std::vector<uint8_t> request = {0, 0};
    for (const auto& record : records) {
        // The panel takes one request of at most 65530 bytes; what would pass it is not sent.
        if (request.size() + record.size() >= kDevCmdInitialValueLimit)
            break;
        request.insert(request.end(), record.begin(), record.end());
    }
    // When no record fits, or none is given, nothing is sent and the call succeeds.
    if (request.size() == 2)
        return true;
    // Example: a 1000-byte request starts E8 03.
    request[0] = static_cast<uint8_t>(request.size());
    request[1] = static_cast<uint8_t>(request.size() >> 8);
    return RequestOnly(88, true, request);
}

// ---------------------------------------------------------------- firmware and device checks

int CompareFirmwareVersion(uint8_t letter, uint8_t number, uint32_t build)
{
    const StatusIdRecord& status = ProgramStatusIdRecord();
    // Bytes 4 and 5 of the status record hold the device's revision letter and number. The build
    // number is compared only when CompareRevisions returns 0.
    const int revision = GetPanel().CompareRevisions(status.bytes[4], status.bytes[5], letter, number);
    if (revision != 0)
        return revision;
    // Device build minus the given build, so 300 against 297 gives 3.
    return static_cast<int>(static_cast<int64_t>(status.BuildNumber()) - static_cast<int64_t>(build));
}

bool MeetsFirmwareBaseline()
{
    // Passes when the device compares at or above a.0 build 297.
    return CompareFirmwareVersion('a', 0, 297) >= 0;
}

PanelStatusBytes& ProgramPanelStatus()
{
    // One instance shared by the whole program, created on first use. CheckPanelDevice and
    // CheckBootRevision read it, so it must be filled before they run.
    static PanelStatusBytes bytes;
    return bytes;
}

PanelFirmwareCheck CheckPanelFirmwareRevision(uint8_t letter, uint8_t number, int onlineState)
{
    constexpr uint8_t kLetter = 'G';
    constexpr uint8_t kNumber = 1;
    // A non-letter is too old. In upper case against G.1, any F and G.0 are too old and G.1
    // passes. G.2 or H.0 is too new only in online states 1 and 2, and passes otherwise.
    if (std::isalpha(letter) == 0)
        return PanelFirmwareCheck::TooOld;
    const auto upper = static_cast<uint8_t>(std::toupper(letter));
    if (upper < kLetter || (upper == kLetter && number == 0))
        return PanelFirmwareCheck::TooOld;
    const bool newer = upper > kLetter || (upper == kLetter && number > kNumber);
    if (newer && (onlineState == 1 || onlineState == 2))
        return PanelFirmwareCheck::TooNew;
    return PanelFirmwareCheck::Passes;
}

bool CCommInterface::ReadAndCheckPlcStatusId(bool& validPlcDevice)
{
    validPlcDevice = false;
    if (!ReadPlcStatusId())
        return false;
    validPlcDevice = GetPanel().IsValidPLCDevice(ProgramStatusIdRecord().DeviceType());
    return true;
}

bool CCommInterface::CheckPanelDevice()
{
    const CPanel& panel = GetPanel();
    // A device recognized as a PLC is accepted without any panel or firmware check.
    if (panel.IsValidPLCDevice(ConnectedDeviceType()))
        return true;
    const PanelStatusBytes& bytes = ProgramPanelStatus();
    const uint32_t panelId =
        panel.GetPanelIDfromDisplayandDeviceType(bytes.displayCode, ConnectedDeviceType(), bytes.thirdCode);
    if (!panel.IsValidPanelID(panelId)) {
        CommMessageBox("Error M06_1:  Not a Morlaven PLC.", plat::MB_OK | plat::MB_ICONERROR, 2249);
        return false;
    }
    // With m_bCheckDevice at 0, a valid panel skips both the firmware and boot checks.
    if (m_bCheckDevice == 0)
        return true;
    const int onlineState = CurrentEditorOnlineState();
    const PanelFirmwareCheck check = CheckPanelFirmwareRevision(bytes.firmwareLetter, bytes.firmwareNumber, onlineState);
    const char letter = static_cast<char>(bytes.firmwareLetter);
    const int number = bytes.firmwareNumber;
    char text[640];
    // In state 2 any failure blocks. State 0 can only be too old. In state 1, too new blocks, but
    // too old is only reported and the boot check still runs. Any other state goes straight to the
    // boot check.
    if (check != PanelFirmwareCheck::Passes) {
        const bool tooNew = check == PanelFirmwareCheck::TooNew;
        const auto newerText = [&] {
            std::snprintf(text, sizeof text,
                          "The PLC has an newer version of the firmware (%c.%d) which is not compatible \nwith this "
                          "program loader. It needs to be %c.%d or lower.",
                          letter, number, 'G', 1);
        };
        if (onlineState == 2) {
            if (tooNew)
                newerText();
            else
                std::snprintf(text, sizeof text, "%s",
                              "Panel contains an older version of firmware and therefore you can not go ON-LINE. To "
                              "read project from PLC you can select Read Program from PLC and Edit OFF-LINE mode.");
            CommMessageBox(text, plat::MB_OK | plat::MB_ICONERROR, tooNew ? 1044 : 2881);
            return false;
        }
        if (onlineState == 0) {
            std::snprintf(text, sizeof text,
                          "The PLC has an older version of the firmware (%c.%d) which is not compatible \nwith this "
                          "program loader. It needs to be %c.%d or higher. The latest firmware is available in "
                          "directory:\n%s  \nPlease use Setup->Upgrade Firmware option to upload new firmware to the "
                          "PLC.",
                          letter, number, 'G', 1, g_strFirmwareFolder.c_str());
            CommMessageBox(text, plat::MB_OK | plat::MB_ICONERROR, 2445);
            return false;
        }
        if (onlineState == 1) {
            if (tooNew) {
                newerText();
                CommMessageBox(text, plat::MB_OK | plat::MB_ICONINFORMATION, 1044);
                return false;
            }
            std::snprintf(text, sizeof text,
                          "The PLC has an older version of the firmware (%c.%d) which is not compatible \nwith this "
                          "program loader. It needs to be %c.%d or higher. Although you can read the project from the "
                          "PLC and after reading please upgrade it with the latest version available in "
                          "directory:\n%s  \nPlease use Setup->Upgrade Firmware option to upload new firmware to the "
                          "PLC.",
                          letter, number, 'G', 1, g_strFirmwareFolder.c_str());
            CommMessageBox(text, plat::MB_OK | plat::MB_ICONINFORMATION, 3524);
        }
    }
    return CheckBootRevision();
}

bool CCommInterface::CheckBootRevision()
{
    // Any comm mode other than the one compared here passes without a boot check.
    if (CommMode() != static_cast<int32_t>(CommModeSetting::Nubrix))
        return true;
    const PanelStatusBytes& bytes = ProgramPanelStatus();
    // Boot letter D or later, in either case, passes; 'C' or a non-letter fails.
    if (std::isalpha(bytes.bootLetter) != 0 && std::toupper(bytes.bootLetter) >= 'D')
        return true;
    char text[160];
    std::snprintf(text, sizeof text,
                  "The PLC has an older version of the boot (%c.%d). It needs to have revision 'D' or above for "
                  "upgrading firmware.",
                  static_cast<char>(bytes.bootLetter), bytes.bootNumber);
    CommMessageBox(text, plat::MB_OK | plat::MB_ICONERROR, 2446);
    return false;
}

// ---------------------------------------------------------------- flash modules

bool CCommInterface::FlashModuleRequest(uint8_t subCommand, uint8_t position, std::span<const uint8_t> text,
                                        FlashModuleReply& reply)
{
    reply = {};
    // The length byte counts the sub-command, itself and the position along with the text. The
    // 252-byte limit in StartFlashModuleProgramming keeps 3 + text within 255.
    std::vector<uint8_t> request = {subCommand, static_cast<uint8_t>(3 + text.size()), position};
    request.insert(request.end(), text.begin(), text.end());
    std::vector<uint8_t> answer;
    if (!Request(59, false, request, answer, 255))
        return false;
    // Only an answer to this sub-command, long enough for its flag and code, counts.
    if (answer.size() < 5 || answer[0] != subCommand)
        return false;
    // Byte 1 of the answer is not read. The code is big-endian at 3 and 4, and everything after is
    // text.
    reply.flag = answer[2];
    reply.code = DevCmdGet16(answer, 3);
    reply.text.assign(answer.begin() + 5, answer.end());
    return true;
}

bool CCommInterface::ReadFlashModuleStatus(uint8_t position, FlashModuleStatus& status)
{
    status = {};
    // The status query sends a single 0 byte as its text.
    const uint8_t text[] = {0};
    FlashModuleReply reply;
    if (!FlashModuleRequest(0, position, text, reply))
        return false;
    status.flag = reply.flag;
    status.code = reply.code;
    // The timestamp and name are taken only for flag 0, code 0 and at least 6 text bytes. The name
    // ends at its first 0 byte or at the end of the text.
    if (reply.flag == 0 && reply.code == 0 && reply.text.size() >= 6) {
        std::copy_n(reply.text.begin(), 6, status.timeStamp.begin());
        const auto name = std::span<const uint8_t>(reply.text).subspan(6);
        const auto end = std::find(name.begin(), name.end(), uint8_t{0});
        status.contentName.assign(name.begin(), end);
    }
    return true;
}

bool CCommInterface::StartFlashModuleProgramming(uint8_t position, const std::string& projectPath,
                                                 FlashModuleReply& reply, const std::array<uint8_t, 6>* timeStamp)
{
    std::array<uint8_t, 6> now{};
    if (timeStamp != nullptr) {
        now = *timeStamp;
    } else {
        const std::time_t clock = std::time(nullptr);
        std::tm local{};
        localtime_r(&clock, &local);
        // The year is stored as (year + 1900) % 2000, and the month is shifted to run 1 to 12.
        // localtime_r is the POSIX reentrant form.
        now = {static_cast<uint8_t>((local.tm_year + 1900) % 2000), static_cast<uint8_t>(local.tm_mon + 1),
               static_cast<uint8_t>(local.tm_mday), static_cast<uint8_t>(local.tm_hour),
               static_cast<uint8_t>(local.tm_min), static_cast<uint8_t>(local.tm_sec)};
    }
    std::vector<uint8_t> text(now.begin(), now.end());
    text.insert(text.end(), projectPath.begin(), projectPath.end());
    // The closing 0 lets ReadFlashModuleStatus find where the name ends.
    text.push_back(0);
    // The length byte counts the text too: a longer one does not fit the request.
    if (text.size() > 252) {
        DevCmdError("The project path is too long for the flash module.");
        return false;
    }
    return FlashModuleRequest(3, position, text, reply);
}

bool CCommInterface::FinishFlashModuleProgramming(uint8_t position, FlashModuleReply& reply)
{
    // No text is sent, so the length byte is 3.
    return FlashModuleRequest(4, position, {}, reply);
}
