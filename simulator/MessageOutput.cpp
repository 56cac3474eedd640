/*
 * Turns a message database and the PLC memory into display text and paces its sending over the
 * serial channel. FindMessageBody picks the body for the number in SR19. BuildMessageText copies
 * that body's characters and fills each escape from memory words. SendMessages drives both once
 * per pass, gated by SD4 and by a countdown sized to the last text sent. The values inserted into
 * the last text are remembered with its number, so a text is only produced again when the number
 * or one of those values changes.
 */
#include "simulator/MessageOutput.h"

#include "outside/comm/DeviceFrame.h"
#include "simulator/MemoryTypeTable.h"
#include "simulator/PlcErrors.h"
#include "simulator/SerialChannel.h"
#include "simulator/SimBytes.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace sim {

namespace {

constexpr uint8_t kEscape = 27;
constexpr size_t kOperandBytes = 5;  // L, kind, type, index high, index low
constexpr size_t kTextEscapeBytes = 7;

/// A NUL-ended string from at, within the bytes; next is where the bytes behind it start.
std::string_view TerminatedString(std::span<const uint8_t> bytes, size_t at, size_t& next)
{
    size_t end = at;
    while (end < bytes.size() && bytes[end] != 0)
        ++end;
    // A string without a NUL leaves next at the end of the bytes; e.g. "ab\0cd" read from 0 gives
    // "ab" and next 3.
    next = std::min(end + 1, bytes.size());
    if (at >= bytes.size())
        return {};
    return {reinterpret_cast<const char*>(bytes.data() + at), end - at};
}

}  // namespace

MessageBody FindMessageBody(std::span<const uint8_t> db, uint32_t number)
{
    MessageBody found;
    if (db.size() < 14)
        return found;
    // The stored total can only shrink the region; e.g. a 100-byte database claiming 500 bytes is
    // read to byte 100.
    const size_t limit = std::min<size_t>(db.size(), GetBe32(db, 0));
    if (limit < 14)
        return found;
    const uint32_t count = GetBe32(db, 4);
    // Entries start at w + 8; e.g. w = 20 puts the first entry at 28, so the default body is bytes
    // 14-27. When that offset is 14 or less, the default body runs to the limit.
    const size_t entries = static_cast<size_t>(GetBe16(db, 8)) + 8;
    found.body = db.subspan(14, (entries > 14 ? std::min(entries, limit) : limit) - 14);
    size_t at = entries;
    for (uint32_t k = 0; k < count && at + 6 <= limit; ++k) {
        const size_t length = GetBe16(db, at);
        // An entry shorter than its own 6-byte head ends the walk, so a zero length cannot keep
        // the loop in place.
        if (length < 6)
            break;
        const size_t end = std::min(at + length, limit);
        if (GetBe32(db, at + 2) == number) {
            found.body = db.subspan(at + 6, end - (at + 6));
            found.isDefault = false;
            return found;
        }
        at += length;
    }
    return found;
}

std::string MessageOutput::BuildMessageText(std::span<const uint8_t> body, uint32_t number,
                                            const MemoryTypeTable& memory)
{
    Remembered now;
    std::string text;
    // The header is "^A", then the group as two digits and the unit as four; e.g. address 0x1023
    // gives "^A010035".
    if (body.size() >= 2) {
        const uint16_t address = GetBe16(body, 0);
        char head[16];
        std::snprintf(head, sizeof head, "^A%02u%04u", static_cast<unsigned>(address >> 12),
                      static_cast<unsigned>(address & 0x0FFF));
        text = head;
    }
    // Words outside the arrays read as 0 for kinds 1 and 2.
    auto word = [&](int type, uint32_t index) { return memory.Read(type, index).value_or(0); };
    size_t pos = 3;
    // The limit is checked only before each step, so one insertion can overrun it; the resize
    // after the loop cuts the text back to 254.
    while (pos < body.size() && body[pos] != 0 && text.size() < kMessageTextLimit) {
        // An escape with fewer than five bytes after it is copied as a plain character.
        if (body[pos] != kEscape || pos + kOperandBytes >= body.size()) {
            text += static_cast<char>(body[pos++]);
            continue;
        }
        const auto rec = body.subspan(pos + 1);
        // The command takes L + 1 bytes from the escape; its fields follow the 5-byte head.
        const size_t length = rec[0];
        const uint8_t kind = rec[1];
        const int type = rec[2];
        const uint32_t index = GetBe16(rec, 3);
        if (kind == 1) {
            size_t next = 0;
            const auto first = TerminatedString(rec, kOperandBytes, next);
            const auto second = TerminatedString(rec, next, next);
            // Only the low byte of the word selects: nonzero takes the first string, zero the
            // second, each cut to 39 characters.
            const uint8_t selector = static_cast<uint8_t>(word(type, index));
            now.selectors.push_back(selector);
            text += (selector ? first : second).substr(0, kInsertedTextLimit);
            // The step covers the larger of L and the end of the second string, so a too-small L
            // cannot leave the strings to be read as text.
            pos += 1 + std::max(length, next);
        } else if (kind == 2) {
            // A number escape without its four format bytes ends the whole text; nothing after it
            // is copied.
            if (kOperandBytes + 4 > rec.size())
                break;
            const uint8_t format = rec[kOperandBytes];
            const int width = rec[kOperandBytes + 1];
            const int decimals = rec[kOperandBytes + 2];
            const int alignment = rec[kOperandBytes + 3];
            const uint16_t w0 = word(type, index);
            const uint16_t w1 = word(type, index + 1);
            // 32-bit integers take the first word as the low half; e.g. w0 = 0x0001 and w1 =
            // 0x0002 give 0x00020001.
            const uint32_t low32 = w0 | (static_cast<uint32_t>(w1) << 16);
            const auto integer = [&](uint32_t value, int radixKind) {
                now.integers.push_back(value);
                text += FormatInteger(value, radixKind, width, decimals, alignment);
            };
            switch (format) {
            case 1: integer(static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(w0))), radix::Signed); break;
            case 3: integer(w0, radix::Unsigned); break;
            case 7: integer(w0, radix::Octal); break;
            case 0:
            case 5: integer(w0, radix::Hexadecimal); break;
            case 2: integer(low32, radix::Signed); break;
            case 4: integer(low32, radix::Unsigned); break;
            case 8: integer(low32, radix::Octal); break;
            case 6: integer(low32, radix::Hexadecimal); break;
            case 9: {
                // The real takes the first word as the high half, the opposite order; e.g. w0 =
                // 0x3F80 and w1 = 0 give 1.0.
                const uint32_t bits = (static_cast<uint32_t>(w0) << 16) | w1;
                now.floats.push_back(bits);
                text += FormatReal(width, std::bit_cast<float>(bits), decimals, alignment);
                break;
            }
            default: break;
            }
            pos += 1 + std::max(length, kOperandBytes + 4);
        } else if (kind == 3) {
            std::vector<uint16_t> words;
            // Up to (39 + 1) / 2 + 1 = 21 words are read, stopping at the first word outside the
            // array.
            for (uint32_t k = 0; k < (kInsertedTextLimit + 1) / 2 + 1; ++k) {
                const auto w = memory.Read(type, index + k);
                if (!w)
                    break;
                words.push_back(*w);
            }
            const std::string inserted = UnpackTextFromWords(words, kInsertedTextLimit);
            now.textCrcs.push_back(devframe::CalculateChecksum(
                1, std::span(reinterpret_cast<const uint8_t*>(inserted.data()), inserted.size()), 0xFFFF));
            text += inserted;
            // This escape always advances 8 bytes, whatever L says.
            pos += 1 + kTextEscapeBytes;
        } else {
            ++pos;  // the escape inserts nothing; its bytes read on as characters
        }
    }
    if (text.size() > kMessageTextLimit)
        text.resize(kMessageTextLimit);
    // Only the number and the inserted values are compared, so a change to the literal characters
    // alone does not produce a new text.
    if (m_lastNumber == number && now == m_last)
        return {};
    m_lastNumber = number;
    m_last = std::move(now);
    return text;
}

void MessageOutput::SendMessages(MemoryTypeTable& memory, std::span<const uint8_t> database, SerialChannel& serial,
                                 const TickClock& clock)
{
    auto sd = memory.Array(mem::SD);
    if ((sd[sys::SD_MessageOn] & 1) == 0) {
        m_on = false;
        return;
    }
    if (!m_on) {
        m_on = true;
        // Bit 0 of SD5 chooses mode 5, otherwise 3. Forgetting the last message here makes the
        // first text after switch-on always go out.
        m_mode = (sd[sys::SD_MessageMode] & 1) ? 5 : 3;
        m_lastNumber.reset();
        m_last = {};
        m_send.Stop();
    }
    // While the countdown is not zero, the previous text counts as still going out and nothing is
    // built.
    if (m_send.UpdateCountdown(clock) != 0)
        return;
    sd[sys::SD_MessageSending] = 0;
    const uint32_t number = memory.Array(mem::SR)[sys::SR_MessageNumber];
    const MessageBody found = FindMessageBody(database, number);
    // SD6 is set when SR19 matched no entry and the default body is used.
    sd[sys::SD_DefaultMessage] = found.isDefault ? 1 : 0;
    const std::string text = BuildMessageText(found.body, number, memory);
    if (text.empty())
        return;
    (void)serial.WriteSerial(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), clock);
    // The countdown allows 18 ms per byte; e.g. a 20-byte text holds off the next one for 360 ms.
    m_send.Start(clock, CountdownTimer::Milliseconds, static_cast<uint32_t>(text.size()) * kMessageMsPerByte);
    sd[sys::SD_MessageSending] = 1;
}

bool MessageOutput::OutputBusy(const MemoryTypeTable& memory, const SerialChannel& serial) const
{
    return (memory.Array(mem::SD)[sys::SD_MessageOn] & 1) != 0 || !serial.TransmitIdle();
}

}  // namespace sim
