#pragma once
// The editor's client for a device's small file system on lettered drives:
// select a drive, delete a file, copy a local file to a device file in
// blocks, all through message code 143 and its file sub-commands.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CCommInterface;

class CPlcFileClient {
public:
    /// The command object carries every request and is not owned.
    explicit CPlcFileClient(CCommInterface* comm) : m_pComm(comm) {}

    bool SelectDrive(char driveLetter);
    /// On failure the deletion message goes into the error text.
    bool DeleteDeviceFile(const std::string& deviceFileName);
    /// True when every byte of the local file was sent.
    bool CopyFileToDevice(const std::string& deviceFileName, const std::string& localPath);

    /// Opens a device file for writing; the value the device hands back goes to value.
    bool OpenFile(const std::string& deviceFileName, uint32_t& value);
    bool QueryValue(uint8_t selector, uint32_t value, uint32_t& result);
    /// Sends one sub-command; with a reply buffer, the reply bytes after the
    /// first go into it (at most its size) and replyLength says how many.
    bool SendFileCommand(uint8_t subCommand, std::span<const uint8_t> data, std::span<uint8_t> reply = {},
                         uint32_t* replyLength = nullptr);

    void AppendError(const std::string& text);
    [[nodiscard]] const std::string& ErrorText() const { return m_strError; }

private:
    CCommInterface* m_pComm;
    std::string m_strError;
};
