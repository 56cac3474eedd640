#pragma once
// The updater's own device link: one request frame out, one reply frame back,
// over a serial port, a direct TCP connection or the maker's Ethernet library.
// Everything runs on the user-interface thread; while a reply is awaited the
// link keeps the window messages flowing through the installed pump, so the
// dialog stays live (and its Update button can abort).
//
// Status reads, built here (checksum included):
//   panel / PLC status id       AA 06 10 01 12 B8 65
//   PLC behind the panel        AA 07 10 01 70 12 69 71

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "updater/BlockingSocket.h"

namespace devcomm { class SerialTransport; }
namespace plat { class DynamicLibrary; }

namespace framsey {

// ---- program-wide values of the link
/// 0 serial port, 1 Nubrix library, 4 direct TCP.
inline int transportKind = 0;
/// Set by CCommInterface::Abort; ends the exchange in progress with 212.
inline std::atomic<bool> abortFlag{false};
/// The serial ports found at start, sorted.
inline std::vector<std::string> comPortList;
inline std::array<uint8_t, 52> panelStatusRecord{};
/// The first four payload bytes of the last panel status reply.
inline std::array<uint8_t, 4> panelStatusHead{};
inline std::array<uint8_t, 40> plcStatusRecord{};
/// The Nubrix library while it is loaded, else null (see LoadNubrixLibrary).
[[nodiscard]] const plat::DynamicLibrary* NubrixLibrary();

/// Loads "libNubrix.so" from the program folder (or the path set for tests)
/// unless it is loaded; shows "Initialization of configuration file data
/// failed." and gives false when it does not load. Calls its "SetLanguage"
/// with 0 when it has one.
bool LoadNubrixLibrary();
void FreeNubrixLibrary();
/// Test seam: the library file LoadNubrixLibrary loads (empty: the program folder's).
void SetNubrixLibraryPath(std::string path);

// ---- waiting with the window messages flowing
/// Installs the function that dispatches waiting window messages (the GUI's
/// yield); none installed: waits simply sleep in short slices.
void SetMessagePump(std::function<void()> pump);
/// Dispatches waiting window messages once.
void PumpMessages();
/// Waits that long while dispatching window messages.
void WaitPumping(int milliseconds);
/// Test seam: replaces what WaitPumping does (null restores it). The time a
/// replaced wait stands for is added to ElapsedMs, so a poll that runs out
/// after a minute does so in a test too.
void SetWaitHandler(std::function<void(int milliseconds)> handler);
/// Milliseconds since the program started, replaced waits included.
[[nodiscard]] int64_t ElapsedMs();

/// A message box of the updater (caption empty: the program's title); the button pressed.
int UpdaterMessage(const std::string& text, uint32_t type = 0, const std::string& caption = {});

/// The text ReportError shows for a result code; empty for 0 and for codes
/// the table does not hold.
[[nodiscard]] std::string LinkResultText(int resultCode);

/// Transports, framing checks, time-outs and retries.
class CSerialComm {
public:
    CSerialComm();
    ~CSerialComm();
    CSerialComm(const CSerialComm&) = delete;
    CSerialComm& operator=(const CSerialComm&) = delete;

    /// Opens m_portName (reopening when open); 0, 36 (no such port), 37 (in
    /// use) or the system's error number.
    [[nodiscard]] int OpenPort();
    void ClosePort();
    [[nodiscard]] bool IsPortOpen() const;
    /// One exchange: the request frame (its byte 1 + 1 bytes) goes out with
    /// the attempts and time-out of its command code. A status-id read
    /// appends the reply's payload to reply (at most replyLimit bytes in
    /// all, else 8 and nothing copied); other replies are only checked.
    [[nodiscard]] int SendRequest(uint8_t code, std::span<const uint8_t> request, std::vector<uint8_t>* reply,
                                  uint32_t replyLimit, uint32_t& replyLength);
    /// Type 1 is the CRC-16 of the protocol and the package (0x1021, seed 0).
    [[nodiscard]] static uint16_t CalculateChecksum(int type, std::span<const uint8_t> bytes);
    /// Fills comPortList once per run.
    static void EnumerateComPorts();
    void SetTarget(const std::string& ipAddress, int port);
    /// Closes the TCP connection (the next exchange connects again).
    void CloseSocket() { m_socket.Close(); }
    [[nodiscard]] bool SocketOpen() const { return m_socket.IsOpen(); }
    /// The system error (errno) behind the last failed result, 0 when none.
    [[nodiscard]] int LastSystemError() const { return m_lastSystemError; }

    std::string m_portName;
    int m_portNumber = 1;
    uint16_t m_groupAndUnit = 0x1001;
    int m_baudRate = 38400;
    bool m_parityCheck = true;
    int m_checksumType = 1;
    /// The package's product type: it selects the longer waits of the
    /// flagged log and firmware commands, and the pass-through status read.
    int m_productType = 0;
    /// Test seam: every exchange waits this long (ms) instead of its command's time.
    int m_timeoutOverrideMs = 0;

private:
    int SendWithRetries(int attempts, int timeoutMs);
    int ExchangeSerial(int timeoutMs);
    int ExchangeTcp(int timeoutMs);
    int ExchangeNubrix(int timeoutMs);
    [[nodiscard]] int CheckResponse(std::span<const uint8_t> reply) const;

    std::vector<uint8_t> m_transmit;
    std::vector<uint8_t> m_receive;
    uint8_t m_commandCode = 0;
    std::unique_ptr<devcomm::SerialTransport> m_port;
    int m_lastSystemError = 0;
    std::string m_tcpAddress;
    int m_tcpPort = 0;
    CBlockingSocket m_socket;
};

/// Request/reply calls and their error messages.
class CCommInterface {
public:
    bool Connect();
    /// Connect, then one exchange; true for result 0 (and 18 while
    /// m_acceptNoFirmware), else the message of the result and false.
    bool SendPacket(uint8_t code, std::span<const uint8_t> frame, std::vector<uint8_t>* reply, uint32_t replyLimit,
                    uint32_t& replyLength);
    /// A frame recorded in the package, its reply discarded.
    bool SendRecordedPacket(std::span<const uint8_t> frame);
    bool ReadPanelStatus();
    bool ReadPlcStatus();
    bool ReadPlcStatusThroughPanel();
    /// Shows the message of the result when m_reportErrors is set.
    void ReportError(int resultCode) const;
    void Abort();

    bool m_connected = false;
    bool m_acceptNoFirmware = false;
    bool m_reportErrors = true;
    bool m_useNubrix = false;
    /// 101: direct TCP.
    int m_linkMode = 0;
    std::string m_portName;
    int m_tcpPort = 0;
    std::string m_ipAddress;
    CSerialComm m_serial;
};

}  // namespace framsey
