#pragma once
// The socket steps the simulator's servers share.

#include <cstdint>
#include <span>
#include <string>

namespace sim {

/// A non-blocking TCP listener on the address and port (0: any free port) and the event that
/// wakes the server thread from its poll; false, with nothing open, when either fails.
/// `bound` receives the port the listener is on.
[[nodiscard]] bool OpenServerSockets(const std::string& address, uint16_t port, int backlog, int& listener, int& wake,
                                     uint16_t& bound);
/// Sends every byte, waiting up to waitMs whenever the socket is full; false when it could not.
[[nodiscard]] bool SendWhole(int fd, std::span<const uint8_t> bytes, int waitMs);

}  // namespace sim
