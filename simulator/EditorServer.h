#pragma once
// The TCP server through which the editor reaches the simulated PLC: up to 20
// clients, each request frame read whole and handed to the PLC thread, which
// sends the reply back through SendReply. When every slot is taken, a new
// client takes the slot of the client that has sent nothing for the longest
// time, if that is at least the idle limit; otherwise the new client is closed.

#include "simulator/EditorRequest.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace sim {

class RequestHandoff;

inline constexpr uint16_t kDefaultEditorPort = 49999;
inline constexpr size_t kEditorClientSlots = 20;
/// How long a client must have sent nothing before a newcomer may take its slot.
inline constexpr std::chrono::milliseconds kEditorClientIdleLimit{10000};

class EditorServer : public ReplySink {
public:
    explicit EditorServer(RequestHandoff& handoff);
    ~EditorServer() override;
    EditorServer(const EditorServer&) = delete;
    EditorServer& operator=(const EditorServer&) = delete;

    /// Opens the listener (port 0: any free port); false when it cannot be opened.
    [[nodiscard]] bool Open(const std::string& address, uint16_t port);
    /// The port the listener is bound to; 0 when none is open.
    [[nodiscard]] uint16_t Port() const { return m_port; }
    void Start();
    /// Ends the server thread and closes every socket.
    void Stop();

    void SendReply(const ClientRef& client, std::span<const uint8_t> frame) override;
    /// Tests shorten the idle limit; set it before Start().
    void SetIdleLimit(std::chrono::milliseconds limit) { m_idleLimit = limit; }

private:
    struct Slot {
        int fd = -1;
        uint32_t generation = 0;
        std::array<uint8_t, kRequestBufferBytes> buffer{};
        size_t count = 0;
        std::chrono::steady_clock::time_point lastHeard{};  ///< connected, or last byte received
    };

    void Run();
    void AcceptClient();
    /// Reads what has arrived; true when a whole frame is in the slot's buffer.
    bool ReadClient(size_t slot);
    void CloseSlot(size_t slot);
    void CloseAll();

    RequestHandoff& m_handoff;
    int m_listener = -1;
    int m_wake = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_slotsMutex;  // the fds, against the PLC thread's sends
    std::array<Slot, kEditorClientSlots> m_slots;
    uint32_t m_nextGeneration = 1;
    std::chrono::milliseconds m_idleLimit = kEditorClientIdleLimit;
    std::thread m_thread;
};

}  // namespace sim
