#pragma once
// The transports under the frame core: one request frame out, one reply frame
// back. Every call fails the same way: a result code of the device protocol,
// with the system's error number and a detail text kept apart, so that a
// transport failure is never mistaken for a device's answer.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace plat { class DynamicLibrary; }
struct sp_port;

namespace devcomm {

class CommTransport {
public:
    virtual ~CommTransport() = default;

    /// Opens the link; 0 or a result code.
    [[nodiscard]] virtual int Open() = 0;
    virtual void Close() = 0;
    [[nodiscard]] virtual bool IsOpen() const = 0;
    /// Sends one request frame and collects one reply frame (checked for its
    /// length only) within timeoutMs; abort ends the wait with 212.
    [[nodiscard]] virtual int Exchange(std::span<const uint8_t> request, std::vector<uint8_t>& reply, int timeoutMs,
                                       const std::atomic<bool>& abort) = 0;

    /// errno of the failure behind the last result, 0 when it was none.
    [[nodiscard]] int SystemError() const { return m_systemError; }
    /// True when the last result is the system error number itself (a failure
    /// that no protocol code describes).
    [[nodiscard]] bool ResultIsSystemError() const { return m_resultIsSystemError; }
    [[nodiscard]] const std::string& ErrorDetail() const { return m_errorDetail; }
    void ClearError();

protected:
    int Fail(int resultCode, int systemError, std::string detail);
    int FailWithSystemError(int systemError, std::string detail);

private:
    int m_systemError = 0;
    bool m_resultIsSystemError = false;
    std::string m_errorDetail;
};

/// A link over a file descriptor: writes with a bound, reads one frame with poll.
class FdTransport : public CommTransport {
public:
    ~FdTransport() override;
    void Close() override;
    [[nodiscard]] bool IsOpen() const override { return m_fd >= 0; }
    [[nodiscard]] int Exchange(std::span<const uint8_t> request, std::vector<uint8_t>& reply, int timeoutMs,
                               const std::atomic<bool>& abort) override;
    [[nodiscard]] int Fd() const { return m_fd; }

    /// Writes all bytes within timeoutMs; 0 or 35.
    [[nodiscard]] int WriteAll(std::span<const uint8_t> bytes, int timeoutMs, const std::atomic<bool>& abort);
    /// Reads what arrives within timeoutMs (at least one byte); 0, 2 on time-out, 35, 212.
    [[nodiscard]] int ReadSome(std::vector<uint8_t>& bytes, int timeoutMs, const std::atomic<bool>& abort);

protected:
    /// Called before a request goes out (a serial port drops stale input).
    virtual void BeforeRequest() {}
    virtual void CloseFd();
    int m_fd = -1;
};

/// A serial port (RS-232/422/485 or USB virtual COM port), 38400 8N1 unless
/// set otherwise. Ports that libserialport knows are opened through it; other
/// terminal devices (pseudo-terminals) with termios. The port is held
/// exclusively: a second opener gets 37.
class SerialTransport final : public FdTransport {
public:
    explicit SerialTransport(std::string portName, int baudRate = 38400);
    ~SerialTransport() override;
    [[nodiscard]] int Open() override;
    [[nodiscard]] const std::string& PortName() const { return m_portName; }

private:
    void BeforeRequest() override;
    void CloseFd() override;
    int OpenThroughLibrary();
    int OpenAsTerminal();
    int LockAndConfigure();

    std::string m_portName;
    int m_baudRate;
    ::sp_port* m_port = nullptr;
};

/// A TCP connection, opened on first use and kept for the next exchange.
class TcpTransport final : public FdTransport {
public:
    TcpTransport(std::string address, int port, int connectTimeoutMs = 5000);
    [[nodiscard]] int Open() override;
    [[nodiscard]] int Exchange(std::span<const uint8_t> request, std::vector<uint8_t>& reply, int timeoutMs,
                               const std::atomic<bool>& abort) override;

private:
    std::string m_address;
    int m_port;
    int m_connectTimeoutMs;
};

/// The maker's Ethernet library: each exchange is one call of its
/// "QvSendPacketWithResp" entry point.
class NubrixTransport final : public CommTransport {
public:
    explicit NubrixTransport(const plat::DynamicLibrary* library) : m_library(library) {}
    [[nodiscard]] int Open() override;
    void Close() override {}
    [[nodiscard]] bool IsOpen() const override;
    [[nodiscard]] int Exchange(std::span<const uint8_t> request, std::vector<uint8_t>& reply, int timeoutMs,
                               const std::atomic<bool>& abort) override;

private:
    const plat::DynamicLibrary* m_library;
};

/// Information about one serial port of the machine.
struct SerialPortInfo {
    std::string name;         ///< device path, e.g. "/dev/ttyUSB0"
    std::string description;
    bool usb = false;
    int usbVendorId = 0;
    int usbProductId = 0;
    std::string usbManufacturer;
    std::string usbProduct;
    std::string usbSerial;
};
/// The serial ports libserialport finds, sorted by name.
[[nodiscard]] std::vector<SerialPortInfo> ListSerialPorts();

}  // namespace devcomm
