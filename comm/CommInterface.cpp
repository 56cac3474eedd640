/*
 * Implements the connection and the single request/reply path that every command uses.
 * OpenConnection picks a transport from the settings or the mode override on first use, and
 * SendCommand opens it lazily unless record-to-file mode is on. SendCommand runs the exchange and
 * retries once after a breakpoint stop. Failed results go to ReportCommError, which builds the
 * message and may close the link. ReadPlcStatusId fills the program-wide status record and device
 * type that GetFirmwareVersionText and other callers read.
 */
#include "comm/CommInterface.h"

#include "comm/CommEnvironment.h"
#include "comm/CommStrings.h"
#include "comm/SimulatorBinding.h"
#include "outside/comm/DeviceFrame.h"
#include "outside/comm/SerialComm.h"
#include "platform/base/UserDialogs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

namespace res = devframe::result;

// Message codes and a sub-command that SendCommand and ReadPlcStatusId refer to; code 63 with
// sub-command 9 is treated as succeeding whatever its result.
constexpr uint8_t kCodeStatusId = 18;
constexpr uint8_t kCodeDebug = 63;
constexpr uint8_t kCodeFileAccess = 143;
constexpr uint8_t kDebugReadHaltPosition = 9;
constexpr uint32_t kStatusReplyCapacity = 65535;

std::string DottedAddress(const std::array<uint8_t, 4>& address)
{
    char text[20];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
    return text;
}

}  // namespace

// ---------------------------------------------------------------- status id record

uint32_t StatusIdRecord::BuildNumber() const
{
    // Bytes 36 to 39 are read as one big-endian number; for example 0, 0, 1, 2 gives 258.
    return (uint32_t{bytes[36]} << 24) | (uint32_t{bytes[37]} << 16) | (uint32_t{bytes[38]} << 8) | bytes[39];
}

// One record for the whole program, overwritten by each successful ReadPlcStatusId outside record
// mode.
StatusIdRecord& ProgramStatusIdRecord()
{
    static StatusIdRecord record;
    return record;
}

// Keeps the last nonzero first byte of a status id; it stays 0 until such a read.
uint8_t& ConnectedDeviceType()
{
    static uint8_t type = 0;
    return type;
}

std::string GetFirmwareVersionText(const StatusIdRecord& record)
{
    char text[48];
    // A build number of 0, as a status reply shorter than 40 bytes leaves it, drops the third
    // part, giving "C.3" rather than "C.3.258".
    if (record.BuildNumber() != 0)
        std::snprintf(text, sizeof text, "%c.%d.%u", record.RevisionLetter(), record.RevisionNumber(),
                      record.BuildNumber());
    else
        std::snprintf(text, sizeof text, "%c.%d", record.RevisionLetter(), record.RevisionNumber());
    return text;
}

// ---------------------------------------------------------------- connection

CCommInterface::CCommInterface() : m_pSerialComm(std::make_unique<CSerialComm>())
{
    // Also rewrites the app type that all CSerialComm objects share, on every construction.
    ResetState();
}

CCommInterface::CCommInterface(CTextProgressCtrl* progress) : CCommInterface()
{
    // Set after the delegated constructor, because ResetState clears the pointer.
    m_pProgressCtrl = progress;
}

CCommInterface::~CCommInterface()
{
    CloseConnection();
}

void CCommInterface::ResetState()
{
    // Only the flag is cleared; the port stays as it is, and the cancel flag and the mode override
    // are kept.
    m_bConnected = false;
    m_pProgressCtrl = nullptr;
    m_pStatusWindow = nullptr;
    m_bCheckDevice = 1;
    CSerialComm::m_enumAppType = 6;
}

int32_t CCommInterface::CommMode() const
{
    // Without an override the settings service is asked again on every call.
    return m_commModeOverride ? *m_commModeOverride : CurrentCommSettings().comMode;
}

bool CCommInterface::RecordMode() const
{
    return m_pSerialComm->m_nRecordToFile != 0;
}

void CCommInterface::SetStatusText(CCommStatusWindow* window, const std::string& text) const
{
    if (window)
        window->SetWindowText(text);
}

bool CCommInterface::OpenConnection()
{
    // Once connected, changed settings take effect only after CloseConnection.
    if (m_bConnected)
        return true;
    const CommSettings settings = CurrentCommSettings();
    const int32_t mode = CommMode();
    // The simulator's version read asks for mode 2 whatever the settings say.
    const bool nubrix = settings.nubrix && !m_commModeOverride;
    // The Nubrix path needs the registered module and marks the link connected without
    // initializing the comm mode.
    if (nubrix) {
        if (!settings.nubrixModule) {
            CommMessageBox(CommResultText(res::kNubrixNotInitialized), plat::MB_OK | plat::MB_ICONINFORMATION,
                           IDS_COMM_NUBRIX_NOT_INITIALIZED);
            return false;
        }
        m_pSerialComm->SetCommModeToEthernet(settings.nubrixModule);
        m_bConnected = true;
        return true;
    }
    using enum CommModeSetting;
    // Serial, mode 5 without the Nubrix flag, and any value outside the enum reach the COM-port
    // setup after the switch.
    switch (static_cast<CommModeSetting>(mode)) {
    case Ethernet:
    case Simulator:
    case WifiAccessPoint: {
        // If the simulator cannot be started, the call fails here with no message of its own.
        if (mode == static_cast<int32_t>(Simulator) && !EnsureSimulatorStarted())
            return false;
        std::array<uint8_t, 4> address = settings.ipAddress;
        int32_t port = settings.ethernetPort;
        // The simulator always uses the loopback address with the Ethernet port; the access point
        // has its own address and port.
        if (mode == static_cast<int32_t>(Simulator))
            address = {127, 0, 0, 1};
        else if (mode == static_cast<int32_t>(WifiAccessPoint)) {
            address = settings.wifiAddress;
            port = settings.wifiPort;
        }
        m_pSerialComm->SetCommModeToEthernetCE();
        m_pSerialComm->SetIPAndPort(DottedAddress(address), port);
        // The link is marked connected right after the address is set; InitializeCommMode is not
        // called on this path.
        m_bConnected = true;
        return true;
    }
    case Modem: {
        m_pSerialComm->SetCommModeToModem();
        // An already initialized modem connects without status texts.
        if (m_pSerialComm->IsModemInitialized()) {
            m_bConnected = true;
            return true;
        }
        SetStatusText(m_pStatusWindow, "Initializing modem...");
        if (m_pSerialComm->InitializeCommMode() == res::kOk) {
            SetStatusText(m_pStatusWindow, "Modem connection established.");
            m_bConnected = true;
            return true;
        }
        SetStatusText(m_pStatusWindow, "Modem connection could not be established.");
        return false;
    }
    case Serial:
    case Nubrix:
        break;
    }
    m_pSerialComm->SetCommModeToCOM();
    m_pSerialComm->SetCommPortName(settings.comPort);
    m_pSerialComm->SetGroupAndUnit(devframe::kDefaultStation);
    if (const int result = m_pSerialComm->InitializeCommMode(); result != res::kOk) {
        // Code 0 keeps the message from naming a command.
        ReportCommError(result, 0);
        return false;
    }
    m_bConnected = true;
    return true;
}

void CCommInterface::CloseConnection()
{
    // Both transports are closed whatever the mode, and their results are ignored.
    m_bConnected = false;
    (void)m_pSerialComm->CloseComPort();
    (void)m_pSerialComm->EthernetClose();
}

void CCommInterface::AbortTransfer()
{
    m_pSerialComm->AbortCommunication();
}

void CCommInterface::CancelJob()
{
    // The flag is atomic because another thread sets it; SendCommand then refuses silently until
    // ResumeAfterCancel.
    m_bJobCancelled = true;
    m_pSerialComm->AbortCommunication();
}

// ---------------------------------------------------------------- exchange

bool CCommInterface::SendCommand(uint8_t code, bool multiFrame, std::span<const uint8_t> request,
                                 std::span<uint8_t> reply, uint32_t& replyLength)
{
    // Zeroed first, so every early return reports an empty reply.
    replyLength = 0;
    if (m_bJobCancelled)
        return false;
    if (!RecordMode() && !OpenConnection())
        return false;
    // Copied on every call, so a progress control changed through SetProgressCtrl is used.
    m_pSerialComm->m_pProgressCtrl = m_pProgressCtrl;
    m_pSerialComm->SetThreadToNull();
    int result = m_pSerialComm->ProccessMsgCode_NoThread(code, multiFrame, request, reply, replyLength);
    // A breakpoint stop with no online monitor or debug session leaves debug mode through this
    // object and repeats the request once; the second result stands.
    if (result == res::kAtBreakpoint && CurrentOnlineMode() == 0) {
        ExitDebugModeOn(*this);
        m_pSerialComm->SetThreadToNull();
        result = m_pSerialComm->ProccessMsgCode_NoThread(code, multiFrame, request, reply, replyLength);
    }
    if (code == kCodeDebug && !request.empty() && request[0] == kDebugReadHaltPosition)
        return true;
    if (code == kCodeFileAccess) {
        // These request prefix and result pairs return false with no message, leaving them to the
        // caller.
        const bool missingEntry = request.size() >= 2 && request[0] == 3 && request[1] == 0 && result == 16;
        const bool fileSystemAnswer = !request.empty() && request[0] == 13 && result == 32;
        if (missingEntry || fileSystemAnswer)
            return false;
    }
    if (result == res::kOk)
        return true;
    ReportCommError(result, code);
    return false;
}

bool CCommInterface::SendCommandNoRetry(uint8_t code, bool multiFrame, std::span<const uint8_t> request,
                                        std::span<uint8_t> reply, uint32_t& replyLength)
{
    // Unlike SendCommand, it does not reset the thread and names no command in its message.
    replyLength = 0;
    if (m_bJobCancelled)
        return false;
    if (!RecordMode() && !OpenConnection())
        return false;
    m_pSerialComm->m_pProgressCtrl = m_pProgressCtrl;
    const int result = m_pSerialComm->ProccessMsgCode_NoThread(code, multiFrame, request, reply, replyLength);
    if (result == res::kOk)
        return true;
    ReportCommError(result, 0);
    return false;
}

void CCommInterface::ReportCommError(int result, uint8_t code)
{
    if (result == res::kNoFirmware)
        return;
    // Moved out and then cleared, so the detail appears in one message only; a moved-from string
    // is not guaranteed empty.
    const std::string detail = std::move(m_pSerialComm->m_strErrorDetail);
    m_pSerialComm->m_strErrorDetail.clear();

    // Only a result that the library itself marks as the system's error number
    // is one; a device's result code with the same number is the device's.
    const bool systemError =
        m_pSerialComm->IsSystemErrorResult() && m_pSerialComm->GetLastSystemError() == result && result != 0;
    std::string text;
    if (systemError) {
        const bool serialMode = m_pSerialComm->GetCommMode() == CSerialComm::CommMode::Com;
        // With a system error, only serial EIO gets a text; every other system error falls back to
        // the platform's text for the number and closes the link.
        if (serialMode && result == EIO)
            text = "Please remove the micro USB cable and plug it back in.";
    } else {
        text = CommResultText(result);
    }

    if (text.empty()) {
        if (systemError) {
            CommMessageBox(std::strerror(result), plat::MB_OK | plat::MB_ICONERROR);
            CloseConnection();
            return;
        }
        // The number goes where the text's "%d" stands; the text is not used as a format.
        std::string message = CommStringText(IDS_COMM_UNKNOWN_ERROR);
        // Only the first "%d" is replaced; for example "Unknown error %d" with 77 gives "Unknown
        // error 77".
        if (const size_t at = message.find("%d"); at != std::string::npos)
            message.replace(at, 2, std::to_string(result));
        CommMessageBox(message, plat::MB_OK | plat::MB_ICONERROR, IDS_COMM_UNKNOWN_ERROR);
        return;
    }

    char line[64];
    std::string message = text;
    if (code != 0) {
        // For example text "Timeout", code 18 and result 5 give "Timeout\nCommand: 18\nError Code:
        // 5", then the detail line if there is one.
        std::snprintf(line, sizeof line, "\nCommand: %d", code);
        message += line;
    }
    std::snprintf(line, sizeof line, "Error Code: %d", result);
    message += "\n";
    message += line;
    if (!detail.empty())
        message += "\n" + detail;
    CommMessageBox(message, plat::MB_OK | plat::MB_ICONERROR, FindCommResultMessage(result).stringId);
    // Closing makes the next SendCommand reopen the link.
    if (systemError)
        CloseConnection();
}

// ---------------------------------------------------------------- status id

bool CCommInterface::ReadPlcStatusId(CCommStatusWindow* statusWindow)
{
    SetStatusText(statusWindow, "Getting PLC status id...");
    std::vector<uint8_t> reply(kStatusReplyCapacity);
    uint32_t length = 0;
    if (!SendCommand(kCodeStatusId, false, {}, reply, length)) {
        SetStatusText(statusWindow, "Error reading PLC status id!");
        return false;
    }
    // In record mode the reply is not a device's, so the record is left alone.
    if (RecordMode())
        return true;
    auto& record = ProgramStatusIdRecord();
    // Zero-filled first, so a short reply leaves the rest zero; a 33-byte reply gives build number
    // 0.
    record.bytes.fill(0);
    std::copy_n(reply.begin(), std::min<size_t>(length, StatusIdRecord::kSize), record.bytes.begin());
    // Only replies of at least 33 bytes have a first byte of 0x60 rewritten.
    if (length >= 33 && record.bytes[0] == 0x60)
        record.bytes[0] = 0x6A;
    // A zero first byte keeps the previous device type.
    if (record.bytes[0] != 0)
        ConnectedDeviceType() = record.bytes[0];
    return true;
}
