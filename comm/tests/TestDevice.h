#pragma once
// A small device for the tests: answers request frames the way a PLC does,
// over TCP on 127.0.0.1 or over the far end of a serial pty pair. A few
// reserved command codes misbehave on purpose so that the error paths run on
// real traffic.

#include "outside/comm/DeviceFrame.h"

#include <atomic>
#include <functional>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace testdev {

// Reserved command codes.
inline constexpr uint8_t kBadCrc = 200;       ///< the reply's CRC bytes are swapped
inline constexpr uint8_t kSilent = 201;       ///< never answered
inline constexpr uint8_t kOtherCode = 202;    ///< answered as if it were another command
inline constexpr uint8_t kEcho = 203;         ///< the request comes back unchanged
inline constexpr uint8_t kDeviceError5 = 204; ///< status reply with result 5
inline constexpr uint8_t kDataEcho = 21;      ///< data reply: the request data's length, then the data
inline constexpr uint8_t kRungWrite = 7;      ///< multi-frame write into the rung store
inline constexpr uint8_t kRungRead = 10;      ///< multi-frame read of the rung store

/// The 40-byte status record the device sends for code 18 (firmware A.1, build 585).
std::vector<uint8_t> StatusRecord();

class TestDevice {
public:
    /// The reply to one request frame; empty when none is sent.
    std::vector<uint8_t> Handle(std::span<const uint8_t> frame);

    std::mutex mutex;
    bool atBreakpoint = false;            ///< refuse with 31 until a start (30) comes
    std::atomic<bool> replyInPieces{false};  ///< replies go out one byte at a time
    int dropReplies = 0;                  ///< later multi-frame frames executed but not answered
    std::vector<uint8_t> rung;            ///< the stored rung record
    int rungFramesExecuted = 0;
    std::vector<std::vector<uint8_t>> requests;  ///< every frame received
    /// Code 143 answers as a device file system: opens succeed, queries give
    /// 0, and deleting refuseDelete answers 5.
    bool fileSystem = false;
    /// Codes answered with these reply data instead.
    std::map<uint8_t, std::vector<uint8_t>> scriptedReplies;
    /// Codes read with the multi-frame flag and answered with these bytes in
    /// pieces: R0 sequence, R1 flags, the reply header's bytes (each the
    /// piece's length), then the piece.
    struct ScriptedRead {
        std::vector<uint8_t> bytes;
        size_t headerBytes = 0;
    };
    std::map<uint8_t, ScriptedRead> scriptedReads;
    /// Codes answered with the data these give for the request data (a peer that follows a conversation).
    std::map<uint8_t, std::function<std::vector<uint8_t>(std::span<const uint8_t> data)>> scriptedHandlers;
    /// Codes answered with a status reply of this result.
    std::map<uint8_t, int> refusedCodes;
    std::string refuseDelete;

private:
    std::vector<uint8_t> Dispatch(const devframe::FrameView& view, std::span<const uint8_t> frame);

    devframe::TransferState m_transfer;
    std::vector<uint8_t> m_staging;
    std::vector<uint8_t> m_previousReply;
};

/// Serves a TestDevice on 127.0.0.1 at a free port until destroyed.
class TcpDeviceServer {
public:
    explicit TcpDeviceServer(TestDevice& device);
    ~TcpDeviceServer();
    [[nodiscard]] int Port() const { return m_port; }
    [[nodiscard]] int Connections() const { return m_connections; }

private:
    void Run();
    TestDevice& m_device;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::thread m_thread;
};

/// A serial pty pair made by socat; the device (and optionally a modem in
/// front of it) answers on one end, the test opens the other.
class PtyDevice {
public:
    PtyDevice(TestDevice& device, bool modem);
    ~PtyDevice();
    [[nodiscard]] bool Ready() const { return m_ready; }
    [[nodiscard]] const std::string& PortForClient() const { return m_clientPath; }
    /// What the modem was sent, line by line.
    [[nodiscard]] std::vector<std::string> ModemLines();
    void SetModemBusy(bool busy) { m_modemBusy = busy; }

private:
    void Run();
    bool HandleModemByte(char c, std::string& line);
    TestDevice& m_device;
    bool m_modem;
    std::atomic<bool> m_modemBusy{false};
    bool m_connected = false;
    std::string m_folder;
    std::string m_clientPath;
    std::string m_devicePath;
    int m_socatPid = -1;
    int m_fd = -1;
    bool m_ready = false;
    std::atomic<bool> m_stop{false};
    std::mutex m_linesMutex;
    std::vector<std::string> m_modemLines;
    std::thread m_thread;
};

}  // namespace testdev
