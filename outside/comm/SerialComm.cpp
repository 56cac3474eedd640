/*
 * Runs a device connection over a serial port, TCP, a loaded Nubrix library or a dialled modem,
 * and carries commands over it as single frames or as multi-frame transfers. Setting the mode,
 * port or address drops the transport when the target changes. InitializeCommMode then opens it
 * (dialling for a modem), and Exchange builds it on first use for serial, TCP and Nubrix.
 * ProccessMsgCode_NoThread is the entry for each command: it either records the frames into a file
 * or sends them through ExchangeSingle, ExchangeWrite or ExchangeRead. All three go through
 * Exchange for retries, logging and error keeping. Port lists, debug settings and modem options
 * are shared by every connection object, the options and the log file each behind their own mutex.
 */
#include "outside/comm/SerialComm.h"

#include "outside/comm/CommLog.h"
#include "outside/comm/DeviceFrame.h"
#include "outside/comm/TextProgressCtrl.h"
#include "platform/base/DynamicLibrary.h"
#include "platform/base/File.h"
#include "platform/base/Paths.h"

#include <algorithm>
#include <array>
#include <arpa/inet.h>
#include <chrono>
#include <mutex>
#include <netdb.h>
#include <thread>

namespace {
// Modem options are the library's own program-wide state: every connection
// object reads and writes the same set.
std::mutex g_modemMutex;
CModemOptions g_modemOptions;
std::mutex g_logMutex;

namespace res = devframe::result;

// A runaway device that never marks a last piece ends here.
constexpr uint32_t kMaxReadFrames = 65536;
// This is the time each AT command, the init command included, has to answer; dialling uses
// m_nModemDialTimeoutMs instead.
constexpr int kModemCommandTimeoutMs = 3000;
// The silence kept before and after the "+++" escape when hanging up.
constexpr int kModemGuardMs = 1000;

// Only digits, dial characters and the letters W and P pass, so a number can hold no CR, semicolon
// or other letters; an empty number fails.
bool IsDialableNumber(const std::string& number)
{
    if (number.empty())
        return false;
    return std::all_of(number.begin(), number.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#' || c == ',' || c == ' ' || c == '-' ||
               c == '(' || c == ')' || c == 'W' || c == 'w' || c == 'P' || c == 'p';
    });
}

// Only printable ASCII without ';' passes; an empty command passes as well, and DialModem then
// skips the init step.
bool IsSafeModemCommand(const std::string& command)
{
    return std::all_of(command.begin(), command.end(),
                       [](char c) { return c >= 0x20 && c < 0x7F && c != ';'; });
}
}  // namespace

// These lists are shared by all connection objects; LoadCOMPorts fills both at once, so an index
// means the same port in each.
std::vector<std::string> CSerialComm::m_arrCOMPortNames;
std::vector<devcomm::SerialPortInfo> CSerialComm::m_arrCOMPortInfo;
int CSerialComm::m_enumAppType = 0;
// Any object's AbortCommunication sets this flag; nothing shown here clears it.
bool CSerialComm::m_bCommAborted = false;
bool CSerialComm::m_bResetLantronixServer = false;
CCommDebugDialog CSerialComm::m_objDebugDialog;

// This only switches logging on; text without the switch leaves an earlier setting as it was.
void CCommDebugDialog::ApplySwitches(const std::string& text)
{
    if (text.find(devcomm::kLogSwitch) != std::string::npos)
        bLogBuffers = true;
}

std::string CCommDebugDialog::LogPath() const
{
    return strLogPath.empty() ? plat::UserConfigFolder() + "Lumbrel/CommBuffer.log" : strLogPath;
}

CSerialComm::CSerialComm() = default;

// Closing hangs up a dialled modem before the port goes.
CSerialComm::~CSerialComm()
{
    CloseComPort();
}

void CSerialComm::LoadCOMPorts()
{
    m_arrCOMPortInfo = devcomm::ListSerialPorts();
    m_arrCOMPortNames.clear();
    for (const auto& port : m_arrCOMPortInfo)
        m_arrCOMPortNames.push_back(port.name);
}

// The whole set is copied under the lock, so a caller never sees a half-written update from
// another object.
void CSerialComm::GetModemOptions(CModemOptions& options) const
{
    std::lock_guard lock(g_modemMutex);
    options = g_modemOptions;
}

void CSerialComm::SetModemOptions(const CModemOptions& options)
{
    std::lock_guard lock(g_modemMutex);
    g_modemOptions = options;
}

// ---------------------------------------------------------------- connection

void CSerialComm::SetCommModeToCOM()
{
    // Dropping the transport on a mode change makes the next InitializeCommMode or Exchange build
    // one of the new kind; the port name stays as it was set.
    if (m_eMode != CommMode::Com)
        m_transport.reset();
    m_eMode = CommMode::Com;
}

void CSerialComm::SetCommPortName(const std::string& portName)
{
    // A new name closes the port only while serial mode is active; otherwise it is just stored for
    // later.
    if (portName != m_strPortName && m_eMode == CommMode::Com)
        m_transport.reset();
    m_strPortName = portName;
}

void CSerialComm::SetCommModeToEthernetCE()
{
    if (m_eMode != CommMode::EthernetCE)
        m_transport.reset();
    m_eMode = CommMode::EthernetCE;
}

void CSerialComm::SetIPAndPort(const std::string& address, int port)
{
    if ((address != m_strAddress || port != m_nPort) && m_eMode == CommMode::EthernetCE)
        m_transport.reset();
    m_strAddress = address;
    m_nPort = port;
}

// This always replaces the transport, even when Nubrix mode is already set, and binds it to the
// given module.
void CSerialComm::SetCommModeToEthernet(const plat::DynamicLibrary* nubrixModule)
{
    m_transport.reset();
    m_eMode = CommMode::Nubrix;
    m_pNubrix = nubrixModule;
    m_transport = std::make_unique<devcomm::NubrixTransport>(nubrixModule);
}

void CSerialComm::SetCommModeToModem()
{
    // Clearing the dialled flag keeps CloseComPort from sending a hang-up over a transport that is
    // gone.
    if (m_eMode != CommMode::Modem) {
        m_transport.reset();
        m_bModemInitialized = false;
    }
    m_eMode = CommMode::Modem;
}

// Error state is cleared first, so a result reports only this attempt. Serial opens a fresh port
// and keeps its error, TCP connects later, Nubrix only checks that the library is loaded, and None
// gives kOpenPort.
int CSerialComm::InitializeCommMode()
{
    m_nLastSystemError = 0;
    m_bResultIsSystemError = false;
    m_strErrorDetail.clear();
    switch (m_eMode) {
    case CommMode::Com: {
        m_transport = std::make_unique<devcomm::SerialTransport>(m_strPortName);
        const int result = m_transport->Open();
        KeepTransportError();
        return result;
    }
    case CommMode::Modem:
        return DialModem();
    case CommMode::EthernetCE:
        return res::kOk;  // connected on the first exchange
    case CommMode::Nubrix:
        return m_pNubrix && m_pNubrix->IsLoaded() ? res::kOk : res::kNubrixNotInitialized;
    case CommMode::None:
        break;
    }
    return res::kOpenPort;
}

int CSerialComm::CloseComPort()
{
    // Only a modem that was dialled is hung up before its port is dropped; TCP and Nubrix
    // transports stay, and EthernetClose drops TCP.
    if (m_eMode == CommMode::Modem && m_bModemInitialized)
        ShutDownTAPICommunication();
    if (m_eMode == CommMode::Com || m_eMode == CommMode::Modem)
        m_transport.reset();
    m_bModemInitialized = false;
    return res::kOk;
}

int CSerialComm::EthernetClose()
{
    if (m_eMode == CommMode::EthernetCE)
        m_transport.reset();
    return res::kOk;
}

void CSerialComm::AbortCommunication()
{
    // m_bAbort is handed to every transport call and checked before each attempt; it stays set
    // until SetThreadToNull.
    m_bAbort = true;
    m_bCommAborted = true;
}

void CSerialComm::SetThreadToNull()
{
    m_bAbort = false;
}

void CSerialComm::KeepTransportError()
{
    if (!m_transport)
        return;
    m_nLastSystemError = m_transport->SystemError();
    m_bResultIsSystemError = m_transport->ResultIsSystemError();
    // The detail is replaced only when the transport has one, so a detail this class already wrote
    // is not cleared by a transport that reports none.
    if (!m_transport->ErrorDetail().empty())
        m_strErrorDetail = m_transport->ErrorDetail();
}

// ---------------------------------------------------------------- modem

int CSerialComm::ModemCommand(const std::string& command, const std::vector<std::string>& answers, int timeoutMs,
                              std::string& answer)
{
    // ModemCommand is only called from DialModem and works on the port it opened; the cast takes
    // that port as an FdTransport without a check.
    auto* port = static_cast<devcomm::FdTransport*>(m_transport.get());
    const std::string line = command + "\r";
    if (const int written = port->WriteAll({reinterpret_cast<const uint8_t*>(line.data()), line.size()}, 1000, m_bAbort);
        written != res::kOk)
        return written;
    // One deadline covers the whole command, so several short reads cannot stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string received;
    std::vector<uint8_t> chunk;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return res::kTimeout;
        const int got = port->ReadSome(chunk, static_cast<int>(left.count()), m_bAbort);
        if (got != res::kOk)
            return got;
        received.append(chunk.begin(), chunk.end());
        // Answers stand on lines of their own; the command's echo may precede them.
        size_t end;
        // Only complete lines are looked at: a CR LF pair yields an empty line that is skipped,
        // and a partial line waits for the next read.
        while ((end = received.find_first_of("\r\n")) != std::string::npos) {
            std::string text = received.substr(0, end);
            received.erase(0, end + 1);
            if (text.empty() || text == command)
                continue;
            for (const auto& expected : answers) {
                // This is a prefix match, so a line such as "CONNECT 9600" satisfies the expected
                // "CONNECT".
                if (text.rfind(expected, 0) == 0) {
                    answer = text;
                    return res::kOk;
                }
            }
            // Lines that match neither list are ignored, and reading goes on until the deadline.
            for (const char* failure : {"ERROR", "NO CARRIER", "BUSY", "NO DIALTONE", "NO DIAL TONE", "NO ANSWER"}) {
                if (text.rfind(failure, 0) == 0) {
                    answer = text;
                    return res::kModem;
                }
            }
        }
    }
}

int CSerialComm::DialModem()
{
    m_bModemInitialized = false;
    CModemOptions options;
    GetModemOptions(options);
    // The modem's port: named, else the port list entry its device id picks, else the connection's port.
    std::string portName = options.strPortName;
    // Device id 2 with an empty name and three listed ports picks the third name; an id out of
    // range falls through to the connection's own port.
    if (portName.empty() && options.nDeviceId >= 0 &&
        static_cast<size_t>(options.nDeviceId) < m_arrCOMPortNames.size())
        portName = m_arrCOMPortNames[static_cast<size_t>(options.nDeviceId)];
    if (portName.empty())
        portName = m_strPortName;
    // A dialable number, when one is set, wins over the phone number.
    const std::string number = !options.strDialableNumber.empty() ? options.strDialableNumber : options.strPhoneNumber;
    // The number and the init command come from the settings: nothing in them
    // may end the command line and start another.
    if (!IsDialableNumber(number)) {
        m_strErrorDetail = "The modem phone number is missing or holds characters that cannot be dialled.";
        return res::kModem;
    }
    if (!IsSafeModemCommand(options.strInitCommand)) {
        m_strErrorDetail = "The modem initialisation command holds characters that are not allowed.";
        return res::kModem;
    }
    // A failed open drops the transport, so Exchange then reports the modem as not dialled.
    m_transport = std::make_unique<devcomm::SerialTransport>(portName);
    if (const int opened = m_transport->Open(); opened != res::kOk) {
        KeepTransportError();
        m_transport.reset();
        return opened;
    }
    std::string answer;
    auto step = [&](const std::string& command, const std::vector<std::string>& answers, int timeoutMs) {
        const int result = ModemCommand(command, answers, timeoutMs, answer);
        if (result != res::kOk) {
            m_strErrorDetail = answer.empty() ? "The modem did not answer \"" + command + "\"."
                                              : "The modem answered \"" + answer + "\" to \"" + command + "\".";
            // Any failure other than a user abort, a timeout included, is reported as a modem
            // error with the detail above.
            return result == res::kUserAbort ? result : res::kModem;
        }
        return res::kOk;
    };
    int result = step("AT", {"OK"}, kModemCommandTimeoutMs);
    if (result == res::kOk && !options.strInitCommand.empty())
        result = step(options.strInitCommand, {"OK"}, kModemCommandTimeoutMs);
    if (result == res::kOk)
        result = step("ATDT" + number, {"CONNECT"}, m_nModemDialTimeoutMs);
    if (result != res::kOk) {
        // After any failed step the open port is dropped and m_bModemInitialized stays false.
        m_transport.reset();
        return result;
    }
    m_bModemInitialized = true;
    return res::kOk;
}

void CSerialComm::ShutDownTAPICommunication()
{
    // Without an open modem port there is nothing to hang up, but the dialled flag is still
    // cleared.
    if (m_eMode != CommMode::Modem || !m_transport || !m_transport->IsOpen()) {
        m_bModemInitialized = false;
        return;
    }
    auto* port = static_cast<devcomm::FdTransport*>(m_transport.get());
    // This flag is never set, so an abort already requested cannot cut the hang-up short.
    const std::atomic<bool> never{false};
    static constexpr uint8_t kEscape[] = {'+', '+', '+'};
    static constexpr uint8_t kHangUp[] = {'A', 'T', 'H', '0', '\r'};
    // The order is guard, "+++", guard, then ATH0; the hang-up is sent only when the escape went
    // out, and its own result is not checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(kModemGuardMs));
    if (port->WriteAll(kEscape, 1000, never) == res::kOk) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kModemGuardMs));
        (void)port->WriteAll(kHangUp, 1000, never);
    }
    m_bModemInitialized = false;
}

// ---------------------------------------------------------------- exchange

void CSerialComm::Log(std::string_view direction, std::span<const uint8_t> frame)
{
    if (!m_objDebugDialog.bLogBuffers || frame.empty())
        return;
    // The formatter is told whether the current command's frames carry a secret, using the code
    // and mode that ProccessMsgCode_NoThread set.
    const std::string line =
        devcomm::FormatLogLine(direction, frame, devcomm::FrameCarriesSecret(m_byCurrentCode, m_bCurrentMultiFrame));
    // One lock serves all objects, since by default they append to the same log path.
    std::lock_guard lock(g_logMutex);
    const std::string path = m_objDebugDialog.LogPath();
    plat::EnsureFolder(plat::SplitPath(path).folder);
    devcomm::AppendToOwnerOnlyFile(path, line);
}

int CSerialComm::Exchange(std::span<const uint8_t> request, std::vector<uint8_t>& reply)
{
    // Serial, TCP and Nubrix transports are built here on first use, while a modem must already
    // have been dialled by InitializeCommMode.
    if (!m_transport) {
        switch (m_eMode) {
        case CommMode::EthernetCE:
            m_transport = std::make_unique<devcomm::TcpTransport>(m_strAddress, m_nPort);
            break;
        case CommMode::Com:
            m_transport = std::make_unique<devcomm::SerialTransport>(m_strPortName);
            break;
        case CommMode::Nubrix:
            m_transport = std::make_unique<devcomm::NubrixTransport>(m_pNubrix);
            break;
        case CommMode::Modem:
            return res::kModem;  // not dialled
        case CommMode::None:
            return res::kOpenPort;
        }
    }
    // Byte 4 of a built frame is the command code, and timing depends on it and on TCP; a positive
    // override replaces only the timeout.
    auto timing = devframe::TimingForCommand(request[4], IsTcp());
    if (m_nTimeoutOverrideMs > 0)
        timing.timeoutMs = m_nTimeoutOverrideMs;
    int result = res::kOk;
    for (int attempt = 1; attempt <= timing.attempts; ++attempt) {
        if (m_bAbort)
            return res::kUserAbort;
        reply.clear();
        Log("TX", request);
        result = m_transport->Exchange(request, reply, timing.timeoutMs, m_bAbort);
        KeepTransportError();
        if (result == res::kOk) {
            Log("RX", reply);
            result = devframe::CheckResponse(reply, request);
            // A device's own answer is final unless it says our frame was damaged.
            const bool deviceAnswer = devframe::FrameChecksumOk(reply) && reply[4] == 0 && reply.size() >= 9 &&
                                      reply[5] == request[4];
            // A reply counts as the device's own when its checksum holds, byte 4 is 0, it has at
            // least 9 bytes and byte 5 repeats the request's code. Such an answer ends the retries
            // with its result, unless that result is kChecksum.
            if (deviceAnswer && result != res::kChecksum)
                return result;
            // A result from the frame check is not a system error, so the transport's system error
            // kept above is cleared.
            if (result != res::kOk) {
                m_nLastSystemError = 0;
                m_bResultIsSystemError = false;
                if (result == res::kEcho)
                    m_strErrorDetail = "The request came back unchanged (is the line looped back?).";
            }
        }
        // Retries continue only while the result is retryable and not a system error; with
        // timing.attempts 3 and three retryable failures, three exchanges run and the last result
        // is returned.
        if (result == res::kOk || m_transport->ResultIsSystemError() || !devframe::IsRetryableResult(result))
            break;
    }
    // An abort raised during the last attempt wins over that attempt's result.
    return m_bAbort ? res::kUserAbort : result;
}

int CSerialComm::ExchangeSingle(uint8_t code, std::span<const uint8_t> request, std::vector<uint8_t>& data)
{
    std::vector<uint8_t> frame;
    // The whole request must fit into one frame, since nothing here splits it.
    if (!devframe::BuildFrame(m_nGroupAndUnit, code, request, frame)) {
        m_strErrorDetail = "The request is longer than one frame holds.";
        return res::kWrongLength;
    }
    std::vector<uint8_t> reply;
    const int result = Exchange(frame, reply);
    if (result != res::kOk)
        return result;
    devframe::FrameView view;
    if (devframe::ParseFrame(reply, view) != devframe::FrameError::None)
        return res::kChecksum;
    if (view.code != 0)  // a status reply carries no data
        data.assign(view.data.begin(), view.data.end());
    return res::kOk;
}

int CSerialComm::ExchangeWrite(uint8_t code, std::span<const uint8_t> request, std::vector<uint8_t>& data)
{
    // The layout decides the header, the count byte and the piece size; an empty result from
    // SplitWrite means no frame has room for data.
    const auto layout = devframe::LayoutForCommand(code, request.size());
    const auto pieces = devframe::SplitWrite(layout, m_fields, request, devframe::kMaxRequestDataBytes);
    if (pieces.empty())
        return res::kWrongLength;
    if (m_pProgressCtrl) {
        m_pProgressCtrl->SetRange(0, static_cast<int>(pieces.size()));
        m_pProgressCtrl->SetPos(0);
    }
    // Frames go strictly in order, and the first failure ends the transfer; frames already sent
    // stay sent.
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::vector<uint8_t> frame;
        if (!devframe::BuildFrame(m_nGroupAndUnit, code, pieces[i], frame))
            return res::kWrongLength;
        std::vector<uint8_t> reply;
        if (const int result = Exchange(frame, reply); result != res::kOk)
            return result;
        devframe::FrameView view;
        if (devframe::ParseFrame(reply, view) == devframe::FrameError::None && view.code != 0)
            data.assign(view.data.begin(), view.data.end());
        if (m_pProgressCtrl)
            m_pProgressCtrl->SetPos(static_cast<int>(i + 1));
    }
    return res::kOk;
}

int CSerialComm::ExchangeRead(uint8_t code, std::span<const uint8_t> request, std::vector<uint8_t>& data,
                              size_t capacity)
{
    // Passing length 0 means a read is never turned into the panel write.
    const auto layout = devframe::LayoutForCommand(code, 0);
    data.clear();
    // The loop allows up to 65536 frames, though the sequence byte repeats every 256.
    for (uint32_t index = 0; index < kMaxReadFrames; ++index) {
        const auto piece = devframe::ReadRequest(layout, m_fields, request, index);
        std::vector<uint8_t> frame;
        if (!devframe::BuildFrame(m_nGroupAndUnit, code, piece, frame)) {
            m_strErrorDetail = "The request is longer than one frame holds.";
            return res::kWrongLength;
        }
        std::vector<uint8_t> reply;
        if (const int result = Exchange(frame, reply); result != res::kOk)
            return result;
        devframe::FrameView view;
        if (devframe::ParseFrame(reply, view) != devframe::FrameError::None)
            return res::kChecksum;
        if (view.code == 0)  // success without data: nothing more to read
            return res::kOk;
        // piece[0] is the D0 sent in this request, and the reply must repeat it.
        const auto taken = devframe::TakeReadPiece(layout, view.data, piece[0], index == 0);
        if (taken.result != res::kOk)
            return taken.result;
        // The size is checked before appending, so data never grows past the caller's buffer.
        if (data.size() + taken.bytes.size() > capacity) {
            m_strErrorDetail = "The reply is longer than the reply buffer.";
            return res::kWrongLength;
        }
        data.insert(data.end(), taken.bytes.begin(), taken.bytes.end());
        if (m_pProgressCtrl)
            m_pProgressCtrl->StepIt();
        if (taken.last)
            return res::kOk;
    }
    m_strErrorDetail = "The device never sent the last piece.";
    return res::kWrongLength;
}

int CSerialComm::Record(uint8_t code, bool multiFrame, std::span<const uint8_t> request)
{
    // Recording needs a file opened elsewhere, and no device is contacted.
    if (!m_pRecordFile) {
        m_strErrorDetail = "No file to record into.";
        return res::kTransmit;
    }
    std::vector<std::vector<uint8_t>> pieces;
    if (!multiFrame) {
        pieces.emplace_back(request.begin(), request.end());
    } else {
        const auto layout = devframe::LayoutForCommand(code, request.size());
        if (layout.direction == devframe::TransferDirection::Write)
            pieces = devframe::SplitWrite(layout, m_fields, request, devframe::kMaxRequestDataBytes);
        else
            pieces.push_back(devframe::ReadRequest(layout, m_fields, request, 0));
        if (pieces.empty()) {
            m_strErrorDetail = "The request is longer than one frame holds.";
            return res::kWrongLength;
        }
    }
    for (const auto& piece : pieces) {
        std::vector<uint8_t> frame;
        if (!devframe::BuildFrame(m_nGroupAndUnit, code, piece, frame)) {
            m_strErrorDetail = "The request is longer than one frame holds.";
            return res::kWrongLength;
        }
        // Frames are numbered on from m_nRecordResult: with it at 4, three frames are written as
        // 5, 6 and 7. The counter only moves after both writes of a frame succeed.
        const uint32_t number = static_cast<uint32_t>(m_nRecordResult) + 1;
        const auto prefix = devframe::RecordPrefix(number, code, multiFrame);
        if (!m_pRecordFile->Write(prefix.data(), prefix.size()) || !m_pRecordFile->Write(frame.data(), frame.size())) {
            m_strErrorDetail = "Recording into the file failed: " + m_pRecordFile->LastErrorText();
            return res::kTransmit;
        }
        m_nRecordResult = static_cast<int32_t>(number);
    }
    return res::kOk;
}

int CSerialComm::ProccessMsgCode_NoThread(uint8_t code, bool multiFrame, std::span<const uint8_t> request,
                                          std::span<uint8_t> reply, uint32_t& replyLength)
{
    replyLength = 0;
    m_nLastSystemError = 0;
    m_bResultIsSystemError = false;
    m_strErrorDetail.clear();  // a detail of an earlier, recovered attempt is no longer true
    // The code and mode are kept for Log, which asks whether this command's frames carry a secret.
    m_byCurrentCode = code;
    m_bCurrentMultiFrame = multiFrame;
    // The request kind set on the connection reaches the header fields that SplitWrite and
    // ReadRequest put into frames.
    m_fields.requestKind = m_byRequestKind;
    // Recording comes before the abort check, so it still runs after an abort.
    if (m_nRecordToFile != 0)
        return Record(code, multiFrame, request);
    if (m_bAbort)
        return res::kUserAbort;

    std::vector<uint8_t> data;
    int result;
    if (!multiFrame) {
        result = ExchangeSingle(code, request, data);
    } else {
        // The status holds 27 while a multi-frame transfer runs and returns to 0 when it ends,
        // whatever the result.
        m_nCommStatus = 27;
        const auto layout = devframe::LayoutForCommand(code, request.size());
        result = layout.direction == devframe::TransferDirection::Write ? ExchangeWrite(code, request, data)
                                                                        : ExchangeRead(code, request, data, reply.size());
        m_nCommStatus = 0;
    }
    if (result != res::kOk)
        return result;
    // Single-frame and write replies are checked against the buffer here, only after the exchange
    // has finished.
    if (data.size() > reply.size()) {
        m_strErrorDetail = "The reply is longer than the reply buffer.";
        return res::kWrongLength;
    }
    std::copy(data.begin(), data.end(), reply.begin());
    replyLength = static_cast<uint32_t>(data.size());
    // A 100-byte reply sets the count to 5 for code 19 and to 25 for code 86; other codes leave it
    // unchanged.
    if (code == 19)
        m_nAlarmHistCount = replyLength / 20;
    else if (code == 86)
        m_nAlarmHistCount = replyLength / 4;
    return res::kOk;
}

uint16_t CSerialComm::CalculateChecksum(int type, std::span<const uint8_t> bytes, uint16_t seed) const
{
    return devframe::CalculateChecksum(type, bytes, seed);
}

std::string CSerialComm::GetIPAddressFromDomain(const std::string& name, std::string& address,
                                                std::vector<std::string>& addresses) const
{
    // Both outputs are cleared first, so on failure the caller gets empty values together with the
    // returned message.
    address.clear();
    addresses.clear();
    addrinfo hints{};
    // Only IPv4 is asked for, and only stream sockets, so each address appears once per entry
    // kind.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int error = ::getaddrinfo(name.c_str(), nullptr, &hints, &found); error != 0)
        return std::string("Unable to resolve \"") + name + "\": " + gai_strerror(error);
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        // Addresses are kept in resolver order, without duplicates.
        if (::inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) &&
            std::find(addresses.begin(), addresses.end(), text) == addresses.end())
            addresses.emplace_back(text);
    }
    ::freeaddrinfo(found);
    if (addresses.empty())
        return "No IPv4 address found for \"" + name + "\".";
    // The first address is the one used, and success returns an empty string.
    address = addresses.front();
    return {};
}

// ---------------------------------------------------------------- file uploads

int CSerialComm::UploadFile(const std::string& path, CTextProgressCtrl* progress, uint8_t kind,
                            const std::string& text, uint32_t word)
{
    // The whole file is read into memory and sent with its header as one multi-frame transfer
    // under kUploadExecCode; the result is that of the transfer, or kFileUnreadable.
    std::vector<uint8_t> file;
    if (!plat::ReadWholeFile(path, file)) {
        m_strErrorDetail = "The file " + path + " cannot be read.";
        return kFileUnreadable;
    }
    // Header: kind, PLC number, the caller's word, the text with its length, the file length; then the file.
    const auto put32 = [](std::vector<uint8_t>& out, uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(value >> shift));
    };
    // Text longer than 255 bytes is cut, since its length goes into one byte.
    const size_t textLength = std::min<size_t>(text.size(), 255);
    // Only a driver upload carries the PLC number; the other kinds send 0.
    std::vector<uint8_t> request = {kind, kind == kUploadDriver ? m_fields.plcNumber : uint8_t{0}};
    // Example: text "abc" and a 1000-byte file give 2 + 4 + 1 + 3 + 4 + 1000 = 1014 request bytes,
    // with every multi-byte number high byte first.
    put32(request, word);
    request.push_back(static_cast<uint8_t>(textLength));
    request.insert(request.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(textLength));
    put32(request, static_cast<uint32_t>(file.size()));
    request.insert(request.end(), file.begin(), file.end());

    // The caller's progress control is used for this upload only, and the earlier one is put back
    // afterwards, whatever the result.
    CTextProgressCtrl* const previous = m_pProgressCtrl;
    m_pProgressCtrl = progress;
    // Reply data beyond 16 bytes is reported as kWrongLength.
    std::array<uint8_t, 16> reply{};
    uint32_t replyLength = 0;
    const int result = ProccessMsgCode_NoThread(kUploadExecCode, true, request, reply, replyLength);
    m_pProgressCtrl = previous;
    return result;
}

int CSerialComm::UploadDriverExecToPanel(const std::string& path, CTextProgressCtrl* progress, bool driver,
                                         const std::string& text, uint32_t word)
{
    // The flag picks the driver or the firmware kind; only drivers send the PLC number.
    return UploadFile(path, progress, driver ? kUploadDriver : kUploadFirmware, text, word);
}

int CSerialComm::UploadAnalogExecToPanel(const std::string& path, CTextProgressCtrl* progress)
{
    // An analog upload sends no text and a zero word.
    return UploadFile(path, progress, kUploadAnalog, {}, 0);
}
