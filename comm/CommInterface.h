#pragma once
// The one object through which the editor talks to a panel, a PLC or the
// simulator: it opens the connection the communication settings select,
// sends one request and takes its reply, and turns a failed exchange into
// the user's message. All work is synchronous on the calling thread; one
// object serves one thread at a time.

#include "comm/StatusIdRecord.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

class CSerialComm;
class CTextProgressCtrl;

/// Where the commands write their status texts ("Stopping PLC..." and the like).
class CCommStatusWindow {
public:
    virtual ~CCommStatusWindow() = default;
    virtual void SetWindowText(const std::string& text) = 0;
};

class CCommInterface {
public:
    CCommInterface();
    explicit CCommInterface(CTextProgressCtrl* progress);
    virtual ~CCommInterface();
    CCommInterface(const CCommInterface&) = delete;
    CCommInterface& operator=(const CCommInterface&) = delete;

    /// Not connected, no progress control or status window, device checks on.
    void ResetState();
    /// True when connected (opens the connection the settings select).
    bool OpenConnection();
    void CloseConnection();
    void AbortTransfer();

    /// The one request/reply call of every command. True on success; a
    /// failure has shown its message (except the answers the caller handles).
    bool SendCommand(uint8_t code, bool multiFrame, std::span<const uint8_t> request, std::span<uint8_t> reply,
                     uint32_t& replyLength);
    /// Once, without the breakpoint retry and the special cases.
    bool SendCommandNoRetry(uint8_t code, bool multiFrame, std::span<const uint8_t> request,
                            std::span<uint8_t> reply, uint32_t& replyLength);
    /// The user message for a failed exchange (message code 0: none named).
    void ReportCommError(int result, uint8_t code);

    /// Code 18: the status id into the program-wide StatusIdRecord. In
    /// record-to-file mode it records the request and leaves the record alone.
    bool ReadPlcStatusId(CCommStatusWindow* statusWindow = nullptr);

    [[nodiscard]] CSerialComm& SerialComm() { return *m_pSerialComm; }
    [[nodiscard]] bool IsConnected() const { return m_bConnected; }
    void SetProgressCtrl(CTextProgressCtrl* progress) { m_pProgressCtrl = progress; }
    void SetStatusWindow(CCommStatusWindow* window) { m_pStatusWindow = window; }
    /// Uses this communication mode instead of the setting's (the simulator's
    /// version read), leaving the program-wide setting untouched.
    void SetCommModeOverride(std::optional<int32_t> mode) { m_commModeOverride = mode; }

    uint8_t m_bCheckDevice = 1;  ///< 0: the firmware revision checks are skipped

private:
    void SetStatusText(CCommStatusWindow* window, const std::string& text) const;
    [[nodiscard]] int32_t CommMode() const;
    [[nodiscard]] bool RecordMode() const;

    std::unique_ptr<CSerialComm> m_pSerialComm;
    CTextProgressCtrl* m_pProgressCtrl = nullptr;
    bool m_bConnected = false;
    CCommStatusWindow* m_pStatusWindow = nullptr;
    std::optional<int32_t> m_commModeOverride;
};
