/*
 * Holds the program-wide link state and the serial, TCP and library transports. One LinkState,
 * built on first use, carries the message pump, an optional wait replacement, the loaded Nubrix
 * library and whether ports were listed. CSerialComm sends one request frame at a time through the
 * port, a socket or the library's QvSendPacketWithResp. It retries according to the timing
 * devframe gives for the request code and collects the payload of status replies. CCommInterface
 * picks the transport on its first Connect, sends through CSerialComm and turns result codes into
 * messages. Waits pump messages in slices of at most 10 ms.
 */
#include "updater/UpdaterLink.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>

#include "outside/comm/CommTransport.h"
#include "outside/comm/DeviceFrame.h"
#include "outside/ethernet/NubrixLibrary.h"
#include "platform/base/DynamicLibrary.h"
#include "platform/base/NaturalCompare.h"
#include "platform/base/Paths.h"
#include "platform/base/UserDialogs.h"

namespace framsey {

namespace {

using LinkClock = std::chrono::steady_clock;

// replacedWaitMs sums the waits handed to waitHandler and is added in ElapsedMs, so the program
// clock moves as if those waits had slept. start is the clock's origin, taken when the state is
// built.
struct LinkState {
    std::function<void()> pump;
    std::function<void(int)> waitHandler;
    int64_t replacedWaitMs = 0;
    LinkClock::time_point start = LinkClock::now();
    std::unique_ptr<plat::DynamicLibrary> nubrix;
    std::string nubrixPath;
    bool portsListed = false;
};

// Built on first call and shared by every function and CSerialComm here.
LinkState& Link()
{
    static LinkState state;
    return state;
}

constexpr int kLinkSliceMs = 10;
constexpr size_t kMaxComPorts = 32;

// A passed deadline reads as 0, which the exchange loops take as a timeout.
int RemainingMs(LinkClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - LinkClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

// ---------------------------------------------------------------- program-wide

int UpdaterMessage(const std::string& text, uint32_t type, const std::string& caption)
{
    plat::MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.type = type;
    return plat::ShowMessageBox(request);
}

const plat::DynamicLibrary* NubrixLibrary()
{
    const auto& library = Link().nubrix;
    // Null until a load succeeds, and null again after FreeNubrixLibrary.
    return library && library->IsLoaded() ? library.get() : nullptr;
}

bool LoadNubrixLibrary()
{
    auto& link = Link();
    // A loaded library is reused. Otherwise the path from SetNubrixLibraryPath is loaded, or
    // kNubrixLibraryFile in the program folder. A failed load shows a message and keeps the
    // previous state. SetLanguage is optional and is called with 0 only when the library exports
    // it.
    if (NubrixLibrary() != nullptr)
        return true;
    const std::string path = link.nubrixPath.empty() ? plat::ProgramFolder() + kNubrixLibraryFile : link.nubrixPath;
    auto library = std::make_unique<plat::DynamicLibrary>();
    if (!library->Load(path)) {
        UpdaterMessage("Initialization of configuration file data failed.", plat::MB_OK | plat::MB_ICONINFORMATION);
        return false;
    }
    if (auto setLanguage = library->Function<void (*)(int32_t)>("SetLanguage"))
        setLanguage(0);
    link.nubrix = std::move(library);
    return true;
}

void FreeNubrixLibrary()
{
    Link().nubrix.reset();
}

void SetNubrixLibraryPath(std::string path)
{
    Link().nubrixPath = std::move(path);
}

void SetMessagePump(std::function<void()> pump)
{
    Link().pump = std::move(pump);
}

void PumpMessages()
{
    if (Link().pump)
        Link().pump();
}

void WaitPumping(int milliseconds)
{
    auto& link = Link();
    // With a handler installed, the wait is handed to it instead of slept, and its length still
    // counts towards ElapsedMs.
    if (link.waitHandler) {
        link.replacedWaitMs += milliseconds;
        link.waitHandler(milliseconds);
        return;
    }
    const auto deadline = LinkClock::now() + std::chrono::milliseconds(milliseconds);
    while (LinkClock::now() < deadline) {
        PumpMessages();
        // Each slice is at most 10 ms and at least 1 ms, with pumping between slices. Example: a
        // 25 ms wait sleeps about 10, 10 and 5.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(kLinkSliceMs, std::max(1, RemainingMs(deadline)))));
    }
}

void SetWaitHandler(std::function<void(int)> handler)
{
    Link().waitHandler = std::move(handler);
}

int64_t ElapsedMs()
{
    const auto& link = Link();
    // Real time since the state was built, plus the waits that were handed over.
    return std::chrono::duration_cast<std::chrono::milliseconds>(LinkClock::now() - link.start).count() +
           link.replacedWaitMs;
}

std::string LinkResultText(int resultCode)
{
    switch (resultCode) {
    case 1: return "Incorrect Communication Packet  (Checksum Error).";
    case 2: return "Incorrect Communication Packet  (Time Out Error). \nCheck cable and communication port.";
    case 3: return "Incorrect Communication Packet  (Incorrect message code).";
    case 6:
        return "Panel is out of memory;  \nPlease delete few objects and try again. If you have linegraphs in your "
               "project, reduce number of samples and try again.  Bitmaps and linegraphs are objects that may "
               "consume lot of memory.  If you are using linegraphs in your project, reducing the number of "
               "samples will reduce memory consumption.";
    case 7: return "Incorrect Communication Packet  (Incorrect message number).";
    case 8: return "Incorrect Communication Packet  (Incorrect message length).";
    case 9: return "Incorrect Communication Packet  (Incorrect type).";
    case 10: return "Incorrect Communication Packet  (Error in EEPROM program).";
    case 11: return "Incorrect Communication Packet  (Incorrect message load).";
    case 14: return "Incorrect Communication Packet  (Program read only error).";
    case 15: return "Incorrect Communication Packet  (Incorrect Format).";
    case 16: return "Incorrect Communication Packet  (Image not found).";
    case 17: return "There is a Port conflict. Check the ports.";
    case 18: return "Panel does not have the firmware loaded.  \nPlease load the panel with latest firmware.";
    case 19: return "Incorrect Communication Packet  (Protection error).";
    case 20: return "Incorrect Communication Packet  (Incorrect password).";
    case 21: return "Incorrect Communication Packet  (Error in INIT).";
    case 23: return "Incorrect Communication Packet  (ERR MSG ECHOED).";
    case 25: return "The starting address does not match.";
    case 26: return "Error reading driver or hex file.";
    case 30: return "Nubrix dll not initialized.";
    case 32: return "Unable to create thread.";
    case 33: return "Unable to close communication port.";
    case 34: return "Nubrix Dll not loaded.";
    case 35: return "Error in transmitting data.";
    case 36: return "Error C01_1:  Unable to open communication port.";
    case 37: return "Error C01_3:  communication port is being used by some other application, Access denied.";
    case 212: return "User aborted communication.";
    // Codes without text give an empty string, which ReportError takes as the cue to try a system
    // error or a generic message.
    default: return {};
    }
}

// ---------------------------------------------------------------- CSerialComm

CSerialComm::CSerialComm()
{
    EnumerateComPorts();
}

CSerialComm::~CSerialComm()
{
    ClosePort();
    m_socket.Close();
}

void CSerialComm::EnumerateComPorts()
{
    auto& link = Link();
    // The scan runs once per program run, guarded by the shared portsListed flag. Names are
    // ordered by CompareNaturalText and cut to 32.
    if (link.portsListed || !comPortList.empty())
        return;
    link.portsListed = true;
    for (const auto& port : devcomm::ListSerialPorts())
        comPortList.push_back(port.name);
    std::sort(comPortList.begin(), comPortList.end(),
              [](const std::string& a, const std::string& b) { return CompareNaturalText(a, b) < 0; });
    if (comPortList.size() > kMaxComPorts)
        comPortList.resize(kMaxComPorts);
}

int CSerialComm::OpenPort()
{
    // Any open port is closed first. On failure the port is dropped, so IsPortOpen turns false.
    // The system error is kept only when the transport marks the result as one.
    ClosePort();
    m_lastSystemError = 0;
    m_port = std::make_unique<devcomm::SerialTransport>(m_portName, m_baudRate);
    const int result = m_port->Open();
    if (result != 0) {
        m_lastSystemError = m_port->ResultIsSystemError() ? m_port->SystemError() : 0;
        m_port.reset();
    }
    return result;
}

void CSerialComm::ClosePort()
{
    if (m_port)
        m_port->Close();
    m_port.reset();
}

bool CSerialComm::IsPortOpen() const
{
    return m_port && m_port->IsOpen();
}

void CSerialComm::SetTarget(const std::string& ipAddress, int port)
{
    m_tcpAddress = ipAddress;
    m_tcpPort = port;
}

uint16_t CSerialComm::CalculateChecksum(int type, std::span<const uint8_t> bytes)
{
    return devframe::CalculateChecksum(type, bytes, 0);
}

int CSerialComm::SendRequest(uint8_t code, std::span<const uint8_t> request, std::vector<uint8_t>* reply,
                             uint32_t replyLimit, uint32_t& replyLength)
{
    // request[1] is the length byte, so the frame is request[1] + 1 bytes and anything after it is
    // ignored. Example: 12 bytes with length byte 9 send the first 10. A shorter request fails
    // with kWrongLength before anything is sent.
    if (request.size() < 2 || request.size() < request[1] + 1u)
        return devframe::result::kWrongLength;
    m_transmit.assign(request.begin(), request.begin() + request[1] + 1);
    m_commandCode = code;
    const uint8_t requestCode = m_transmit.size() > 4 ? m_transmit[4] : 0;
    // Flagged timing needs bit 1 of byte 6 set, together with code 57 on product type 1 or code 26
    // on type 2.
    const bool flagged = m_transmit.size() > 6 && (m_transmit[6] & 2) != 0 &&
                         ((m_productType == 1 && requestCode == 57) || (m_productType == 2 && requestCode == 26));
    auto timing = devframe::TimingForCommand(requestCode, transportKind == 4, flagged);
    // The override replaces the timeout only, not the attempt count.
    if (m_timeoutOverrideMs > 0)
        timing.timeoutMs = m_timeoutOverrideMs;
    int result = SendWithRetries(timing.attempts, timing.timeoutMs);
    // Only status reads hand back a payload: code 18, or on product type 1 code 112 carrying 18 at
    // byte 5, as LinkStatusRequest builds it.
    const bool statusRead = requestCode == 18 ||
                            (m_productType == 1 && m_transmit.size() > 5 && requestCode == 112 && m_transmit[5] == 18);
    if (result == devframe::result::kOk && statusRead && reply != nullptr && m_receive.size() >= 7) {
        // The payload drops the first 5 and last 2 reply bytes, so a 20-byte reply gives 13 bytes
        // from index 5.
        const auto payload = std::span(m_receive).subspan(5, m_receive.size() - 7);
        // A replyLimit of 0 means no limit. replyLength adds up across calls, so callers start it
        // at 0. Going over the limit returns kWrongLength with nothing appended, even though the
        // exchange itself succeeded.
        if (replyLimit != 0 && replyLength + payload.size() > replyLimit)
            return devframe::result::kWrongLength;
        reply->insert(reply->end(), payload.begin(), payload.end());
        replyLength += static_cast<uint32_t>(payload.size());
    }
    return result;
}

int CSerialComm::SendWithRetries(int attempts, int timeoutMs)
{
    // Starting at timeout makes zero attempts report a timeout. abortFlag is checked before each
    // attempt and overrides the final result. transportKind 1 selects the library, 4 selects TCP,
    // and any other value selects the serial port.
    int result = devframe::result::kTimeout;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (abortFlag)
            break;
        m_receive.clear();
        switch (transportKind) {
        case 1: result = ExchangeNubrix(timeoutMs); break;
        case 4: result = ExchangeTcp(timeoutMs); break;
        default: result = ExchangeSerial(timeoutMs); break;
        }
        if (!devframe::IsRetryableResult(result))
            break;
    }
    if (abortFlag)
        result = devframe::result::kUserAbort;
    return result;
}

int CSerialComm::CheckResponse(std::span<const uint8_t> reply) const
{
    return devframe::CheckResponse(reply, m_transmit);
}

int CSerialComm::ExchangeSerial(int timeoutMs)
{
    if (!IsPortOpen())
        return devframe::result::kTransmit;
    ::tcflush(m_port->Fd(), TCIOFLUSH);
    // Both directions were flushed just above so stale bytes cannot join this reply. The write
    // gets 1000 ms of its own.
    if (m_port->WriteAll(m_transmit, 1000, abortFlag) != 0)
        return abortFlag ? devframe::result::kUserAbort : devframe::result::kTransmit;
    devframe::FrameReceiver receiver;
    const auto deadline = LinkClock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<uint8_t> bytes;
    while (!abortFlag) {
        PumpMessages();
        const int left = RemainingMs(deadline);
        if (left == 0)
            return devframe::result::kTimeout;
        const int got = m_port->ReadSome(bytes, std::min(kLinkSliceMs, left), abortFlag);
        // A slice that times out only loops back to the overall deadline. Any other non-zero read
        // result ends the exchange as it stands.
        if (got == devframe::result::kTimeout)
            continue;
        if (got != 0)
            return got;
        std::span<const uint8_t> rest(bytes);
        while (!rest.empty()) {
            size_t used = 0;
            // The receiver may use only part of a chunk. The first complete frame is checked
            // against the transmitted one, and any later bytes in the chunk are dropped.
            const auto status = receiver.Feed(rest, used);
            rest = rest.subspan(used);
            if (status != devframe::FrameReceiver::Status::Complete)
                continue;
            const auto frame = receiver.Frame();
            m_receive.assign(frame.begin(), frame.end());
            return CheckResponse(m_receive);
        }
    }
    return devframe::result::kUserAbort;
}

int CSerialComm::ExchangeTcp(int timeoutMs)
{
    try {
        // The socket connects on first use, bound to any local address and port, and stays open
        // for later exchanges. A bad address is raised as EINVAL and reaches the user as its
        // strerror text. Any socket failure closes the socket, so the next exchange reconnects.
        if (!m_socket.IsOpen()) {
            sockaddr_in target{};
            target.sin_family = AF_INET;
            target.sin_port = htons(static_cast<uint16_t>(m_tcpPort));
            if (::inet_pton(AF_INET, m_tcpAddress.c_str(), &target.sin_addr) != 1)
                throw CBlockingSocketException("Connect", EINVAL);
            sockaddr_in local{};
            local.sin_family = AF_INET;
            m_socket.Create(SOCK_STREAM);
            m_socket.Bind(local);
            m_socket.Connect(target);
        }
        m_socket.Write(m_transmit.data(), static_cast<int>(m_transmit.size()), 1);
    } catch (const CBlockingSocketException& failure) {
        const int code = failure.ErrorCode();
        UpdaterMessage(code != 0 ? std::strerror(code) : failure.GetErrorMessage(), plat::MB_OK | plat::MB_ICONERROR,
                       "Error");
        m_socket.Close();
        return devframe::result::kTransmit;
    }
    // The length byte is at most 255, so a frame needs at most 256 bytes and completes before the
    // 600-byte area fills.
    std::array<uint8_t, 600> area{};
    size_t count = 0;
    const auto deadline = LinkClock::now() + std::chrono::milliseconds(timeoutMs);
    while (!abortFlag) {
        PumpMessages();
        const int left = RemainingMs(deadline);
        if (left == 0)
            return devframe::result::kTimeout;
        const int got = m_socket.Receive(area.data() + count, static_cast<int>(area.size() - count),
                                         std::min(kLinkSliceMs, left));
        if (got < 0) {
            m_socket.Close();
            return devframe::result::kTransmit;
        }
        count += static_cast<size_t>(got);
        // Bytes before the start byte are line noise; the length byte says the rest.
        if (count >= 2 && area[0] == devframe::kStartByte && count >= area[1] + 1u) {
            // A peer sending past the announced frame keeps the rest to itself.
            m_receive.assign(area.begin(), area.begin() + area[1] + 1);
            return CheckResponse(m_receive);
        }
        // A first byte other than the start byte closes the socket and reports kTransmit.
        if (count > 0 && area[0] != devframe::kStartByte) {
            m_socket.Close();
            return devframe::result::kTransmit;
        }
    }
    return devframe::result::kUserAbort;
}

int CSerialComm::ExchangeNubrix(int timeoutMs)
{
    const plat::DynamicLibrary* library = NubrixLibrary();
    if (library == nullptr)
        return devframe::result::kNubrixNotLoaded;
    using SendPacketWithResp = uint8_t (*)(const uint8_t*, uint8_t*, uint32_t, uint8_t*);
    // The entry point is looked up on each exchange, and a library without it counts as not
    // loaded.
    const auto send = library->Function<SendPacketWithResp>("QvSendPacketWithResp");
    if (send == nullptr)
        return devframe::result::kNubrixNotLoaded;
    // The request is zero-padded to kMaxFrameBytes, and the answer area is one byte larger. A zero
    // return counts as a timeout, and a bad start byte or short length byte as kChecksum.
    std::vector<uint8_t> request(m_transmit);
    request.resize(devframe::kMaxFrameBytes);
    std::vector<uint8_t> answer(devframe::kMaxFrameBytes + 1);
    std::vector<uint8_t> work(1000);
    if (send(request.data(), answer.data(), static_cast<uint32_t>(timeoutMs), work.data()) == 0)
        return devframe::result::kTimeout;
    if (answer[0] != devframe::kStartByte || answer[1] < devframe::kMinLengthByte)
        return devframe::result::kChecksum;
    m_receive.assign(answer.begin(), answer.begin() + answer[1] + 1);
    return CheckResponse(m_receive);
}

// ---------------------------------------------------------------- CCommInterface

bool CCommInterface::Connect()
{
    // The library flag wins over link mode 101, which wins over the serial port. transportKind is
    // set to 1, 4 or 0, the values SendWithRetries switches on. For TCP only the target is stored
    // here, and the socket opens at the first exchange.
    if (m_connected)
        return true;
    if (m_useNubrix) {
        if (NubrixLibrary() == nullptr) {
            UpdaterMessage("Nubrix dll not initialized.", plat::MB_OK | plat::MB_ICONINFORMATION);
            return false;
        }
        transportKind = 1;
        m_connected = true;
        return true;
    }
    if (m_linkMode == 101) {
        transportKind = 4;
        m_serial.SetTarget(m_ipAddress, m_tcpPort);
        m_connected = true;
        return true;
    }
    transportKind = 0;
    m_serial.m_portName = m_portName;
    m_serial.m_groupAndUnit = 0x1001;
    if (const int result = m_serial.OpenPort(); result != 0) {
        ReportError(result);
        return false;
    }
    m_connected = true;
    return true;
}

bool CCommInterface::SendPacket(uint8_t code, std::span<const uint8_t> frame, std::vector<uint8_t>* reply,
                                uint32_t replyLimit, uint32_t& replyLength)
{
    if (!Connect())
        return false;
    const int result = m_serial.SendRequest(code, frame, reply, replyLimit, replyLength);
    // kNoFirmware counts as success only when m_acceptNoFirmware is set. Every other failure is
    // reported.
    if (result == 0 || (result == devframe::result::kNoFirmware && m_acceptNoFirmware))
        return true;
    ReportError(result);
    return false;
}

bool CCommInterface::SendRecordedPacket(std::span<const uint8_t> frame)
{
    uint32_t length = 0;
    // The code comes from byte 4 of the recorded frame, or 0 when the frame is shorter. No reply
    // is collected.
    return SendPacket(frame.size() > 4 ? frame[4] : 0, frame, nullptr, 65535, length);
}

namespace {

std::vector<uint8_t> LinkStatusRequest(bool throughPanel)
{
    std::vector<uint8_t> frame;
    // A direct request is code 18 with no data. A request through the panel is code 112 carrying
    // 18, which is what SendRequest's status test looks for. The build result is ignored, and an
    // empty frame fails in SendRequest with kWrongLength.
    const std::vector<uint8_t> data = throughPanel ? std::vector<uint8_t>{18} : std::vector<uint8_t>{};
    (void)devframe::BuildFrame(devframe::kDefaultStation, throughPanel ? 112 : 18, data, frame);
    return frame;
}

template <size_t N>
void LinkFillRecord(std::array<uint8_t, N>& record, std::span<const uint8_t> bytes)
{
    // A short reply leaves the tail zero, and a long one is cut at N.
    record.fill(0);
    std::copy_n(bytes.begin(), std::min(N, bytes.size()), record.begin());
}

}  // namespace

bool CCommInterface::ReadPanelStatus()
{
    std::vector<uint8_t> reply;
    uint32_t length = 0;
    if (!SendPacket(18, LinkStatusRequest(false), &reply, 100, length))
        return false;
    // The reply is limited to 100 bytes, and both arrays take it from its first byte.
    LinkFillRecord(panelStatusRecord, reply);
    LinkFillRecord(panelStatusHead, reply);
    return true;
}

bool CCommInterface::ReadPlcStatus()
{
    std::vector<uint8_t> reply;
    uint32_t length = 0;
    if (!SendPacket(18, LinkStatusRequest(false), &reply, 65535, length))
        return false;
    LinkFillRecord(plcStatusRecord, reply);
    // A reply over 32 bytes that starts with 96 is stored as 106.
    if (reply.size() > 32 && plcStatusRecord[0] == 96)
        plcStatusRecord[0] = 106;
    return true;
}

bool CCommInterface::ReadPlcStatusThroughPanel()
{
    std::vector<uint8_t> reply;
    uint32_t length = 0;
    if (!SendPacket(112, LinkStatusRequest(true), &reply, 65535, length))
        return false;
    // The first reply byte is skipped, and an empty reply gives an all-zero record.
    LinkFillRecord(plcStatusRecord, std::span<const uint8_t>(reply).subspan(std::min<size_t>(1, reply.size())));
    return true;
}

void CCommInterface::ReportError(int resultCode) const
{
    // Nothing is shown when reporting is off or the code is 0. A code with text shows that text.
    // Otherwise the system error kept by the last OpenPort is shown when there is one. Failing
    // both, a generic message with the code is shown.
    if (!m_reportErrors || resultCode == 0)
        return;
    if (const std::string text = LinkResultText(resultCode); !text.empty()) {
        UpdaterMessage(text, plat::MB_OK | plat::MB_ICONERROR);
        return;
    }
    if (const int error = m_serial.LastSystemError(); error != 0) {
        UpdaterMessage(std::strerror(error), plat::MB_OK | plat::MB_ICONERROR, "Error");
        return;
    }
    UpdaterMessage("Error C01_4:  Unknown communication error.\nPlease check the cable and connection.\nError code " +
                    std::to_string(resultCode),
                plat::MB_OK | plat::MB_ICONERROR, "Error");
}

void CCommInterface::Abort()
{
    abortFlag = true;
}

}  // namespace framsey
