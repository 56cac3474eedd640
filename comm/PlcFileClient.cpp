/*
 * Carries file operations to a device as sub-commands of code 143. Each request is the sub-command
 * byte followed by its data, and the first byte of each reply is dropped. A copy opens the file
 * and confirms the open through two queries. It then sends the file in 150-byte blocks and always
 * sends a close afterwards. Failure messages build up in a newline-joined error text.
 */
#include "comm/PlcFileClient.h"

#include "comm/CommInterface.h"
#include "outside/comm/SerialComm.h"
#include "outside/comm/TextProgressCtrl.h"
#include "platform/base/File.h"

#include <algorithm>
#include <climits>
#include <exception>

namespace {

constexpr uint8_t kFileCode = 143;
constexpr uint8_t kFileWriteBlock = 1;
constexpr uint8_t kFileQuery = 2;
constexpr uint8_t kFileOpen = 3;
constexpr uint8_t kFileClose = 4;
constexpr uint8_t kFileDelete = 13;
constexpr uint8_t kFileSelectDrive = 18;
constexpr size_t kFileBlockBytes = 150;
constexpr size_t kFileReplyBytes = 255;

std::vector<uint8_t> FileClientNameBytes(const std::string& name)
{
    // Device file names are sent with a terminating zero byte.
    std::vector<uint8_t> bytes(name.begin(), name.end());
    bytes.push_back(0);
    return bytes;
}

}  // namespace

bool CPlcFileClient::SendFileCommand(uint8_t subCommand, std::span<const uint8_t> data, std::span<uint8_t> reply,
                                     uint32_t* replyLength)
{
    std::vector<uint8_t> request = {subCommand};
    request.insert(request.end(), data.begin(), data.end());
    std::vector<uint8_t> answer(kFileReplyBytes);
    uint32_t length = 0;
    bool ok = false;
    // An exception from SendCommand counts as a plain failure.
    try {
        ok = m_pComm->SendCommand(kFileCode, false, request, answer, length);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok)
        return false;
    if (replyLength) {
        // The reported length is capped at the 255-byte answer. Example: length 5 with a 4-byte
        // buffer copies answer bytes 1 to 4 and reports 4.
        length = std::min<uint32_t>(length, static_cast<uint32_t>(answer.size()));
        const size_t copied = length > 1 ? std::min<size_t>(length - 1, reply.size()) : 0;
        std::copy_n(answer.begin() + 1, copied, reply.begin());
        *replyLength = static_cast<uint32_t>(copied);
    }
    return true;
}

bool CPlcFileClient::QueryValue(uint8_t selector, uint32_t value, uint32_t& result)
{
    // The value goes low byte first, followed by the selector byte.
    const uint8_t data[] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24), selector};
    uint8_t reply[4] = {};
    uint32_t length = 0;
    if (!SendFileCommand(kFileQuery, data, reply, &length) || length < 4)
        return false;
    result = uint32_t{reply[0]} | (uint32_t{reply[1]} << 8) | (uint32_t{reply[2]} << 16) | (uint32_t{reply[3]} << 24);
    return true;
}

bool CPlcFileClient::OpenFile(const std::string& deviceFileName, uint32_t& value)
{
    // The name is preceded by a 1 byte.
    std::vector<uint8_t> data = {1};
    const auto name = FileClientNameBytes(deviceFileName);
    data.insert(data.end(), name.begin(), name.end());
    if (!SendFileCommand(kFileOpen, data))
        return false;
    if (m_pComm->SerialComm().m_nRecordToFile != 0)
        return true;  // a package records requests only: no answer to check
    uint32_t opened = 0;
    uint32_t status = 1;
    // Selector 1 returns the value handed back and selector 0 a status that must be 0. Otherwise
    // the file is closed and the open fails.
    if (QueryValue(1, 0, opened) && QueryValue(0, 0, status) && status == 0) {
        value = opened;
        return true;
    }
    (void)SendFileCommand(kFileClose, {});
    return false;
}

bool CPlcFileClient::SelectDrive(char driveLetter)
{
    // The drive letter is followed by a zero byte.
    const uint8_t data[] = {static_cast<uint8_t>(driveLetter), 0};
    return SendFileCommand(kFileSelectDrive, data);
}

bool CPlcFileClient::DeleteDeviceFile(const std::string& deviceFileName)
{
    if (SendFileCommand(kFileDelete, FileClientNameBytes(deviceFileName)))
        return true;
    AppendError("Error in deleting file.\nCould not delete " + deviceFileName + ".");
    return false;
}

bool CPlcFileClient::CopyFileToDevice(const std::string& deviceFileName, const std::string& localPath)
{
    uint32_t value = 0;
    if (!OpenFile(deviceFileName, value))
        return false;
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(localPath, bytes)) {
        (void)SendFileCommand(kFileClose, {});
        return false;
    }
    CTextProgressCtrl* progress = m_pComm->ProgressCtrl();
    if (progress) {
        progress->SetRange(0, static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX)));
        progress->SetShowText(true);
    }
    // A file whose length is a multiple of the block size ends with an empty block.
    size_t sent = 0;
    for (;;) {
        // Example: a 300-byte file is sent as 150, 150, then an empty block; an empty file as one
        // empty block. A failed block ends the loop and, after the close, the result is false
        // because sent falls short.
        const size_t count = std::min(kFileBlockBytes, bytes.size() - sent);
        if (!SendFileCommand(kFileWriteBlock, std::span(bytes).subspan(sent, count)))
            break;
        sent += count;
        if (progress)
            progress->SetPos(static_cast<int>(std::min<size_t>(sent, INT32_MAX)));
        if (count < kFileBlockBytes)
            break;
    }
    (void)SendFileCommand(kFileClose, {});
    return sent == bytes.size();
}

void CPlcFileClient::AppendError(const std::string& text)
{
    // Each new message goes on its own line after the earlier ones.
    m_strError = m_strError.empty() ? text : m_strError + "\n" + text;
}
