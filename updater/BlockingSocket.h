#pragma once
// A TCP socket whose calls block up to a given number of seconds; failures
// throw CBlockingSocketException with the operation's name and the errno.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

struct sockaddr_in;

namespace framsey {

class CBlockingSocketException : public std::runtime_error {
public:
    CBlockingSocketException(std::string operation, int errorCode);
    [[nodiscard]] const std::string& Operation() const { return m_operation; }
    [[nodiscard]] int ErrorCode() const { return m_errorCode; }
    /// "%s error : %s" (operation, the system's text for the code), or
    /// "%s error" when the code is 0.
    [[nodiscard]] std::string GetErrorMessage() const;

private:
    std::string m_operation;
    int m_errorCode;
};

class CBlockingSocket {
public:
    CBlockingSocket() = default;
    ~CBlockingSocket() { Close(); }
    CBlockingSocket(const CBlockingSocket&) = delete;
    CBlockingSocket& operator=(const CBlockingSocket&) = delete;

    /// socketType: SOCK_STREAM.
    void Create(int socketType);
    void Bind(const sockaddr_in& address);
    /// Connects within connectSeconds.
    void Connect(const sockaddr_in& address, int connectSeconds = 5);
    /// Sends what the socket takes within seconds; the count sent (0 when it took nothing).
    int Send(const uint8_t* bytes, int count, int seconds);
    /// Sends every byte; a socket that takes nothing within seconds throws "Send timeout".
    void Write(const uint8_t* bytes, int count, int seconds);
    /// What arrives within milliseconds (at most size bytes): the count, 0
    /// when nothing came, -1 when the peer closed or the socket failed.
    int Receive(uint8_t* buffer, int size, int milliseconds);
    /// Closes the socket (nothing when it is closed).
    void Close();
    /// Nothing to clean up on this system; kept for the callers' symmetry.
    static void Cleanup() {}
    [[nodiscard]] bool IsOpen() const { return m_socket > 0; }

private:
    int m_socket = 0;
};

}  // namespace framsey
