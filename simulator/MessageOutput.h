#pragma once
// The message output to a serial marquee display: the message chosen by SR19
// from the message database, its escapes filled from memory, sent only when
// the message or one of its values changed.
//
//   database: [0-3] total, [4-7] count (BE32), [8-9] w (BE16), default body from 14,
//             entries from w + 8: BE16 entry length, BE32 message number, body
//   body:     [0-1] display address (group bits 15-12, unit 11-0), [2] unused, text from 3 to NUL
//   escape:   27, L (the command's bytes after the 27), kind, memory type, index high, index low
//             kind 1 selection: two NUL-ended strings, then the tag ID
//             kind 2 number: format, width, decimals, alignment, then the tag ID
//             kind 3 text: 7 bytes after the 27, the text in words from the operand

#include "simulator/SimClock.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sim {

class MemoryTypeTable;
class SerialChannel;

inline constexpr size_t kMessageTextLimit = 254;
inline constexpr size_t kInsertedTextLimit = 39;
inline constexpr uint32_t kMessageMsPerByte = 18;

struct MessageBody {
    std::span<const uint8_t> body;
    bool isDefault = true;
};

/// The body of a message number in the database, or the default body.
[[nodiscard]] MessageBody FindMessageBody(std::span<const uint8_t> database, uint32_t messageNumber);

class MessageOutput {
public:
    /// The text of a message body; empty when it is the message sent last and no inserted value changed.
    std::string BuildMessageText(std::span<const uint8_t> body, uint32_t messageNumber, const MemoryTypeTable& memory);
    /// Once per main-loop pass.
    void SendMessages(MemoryTypeTable& memory, std::span<const uint8_t> database, SerialChannel& serial,
                      const TickClock& clock);
    /// Busy while on, and after switching off until the transmit ring is empty.
    [[nodiscard]] bool OutputBusy(const MemoryTypeTable& memory, const SerialChannel& serial) const;
    [[nodiscard]] int Mode() const { return m_mode; }

private:
    struct Remembered {
        std::vector<uint32_t> selectors, integers, floats, textCrcs;
        friend bool operator==(const Remembered&, const Remembered&) = default;
    };

    bool m_on = false;
    int m_mode = 3;
    CountdownTimer m_send;
    std::optional<uint32_t> m_lastNumber;
    Remembered m_last;
};

}  // namespace sim
