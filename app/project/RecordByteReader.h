#pragma once
// Reads the little-endian fields of a record held in memory, never past its
// end: a read that does not fit gives 0 or nothing and makes Ok() false for
// good, so a reader checks once at the end.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CRecordByteReader {
public:
    explicit CRecordByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    [[nodiscard]] bool Ok() const { return m_ok; }
    [[nodiscard]] size_t Position() const { return m_position; }

    /// A number of width bytes (1 to 4), low byte first.
    uint32_t Number(int width)
    {
        if (!Need(static_cast<size_t>(width)))
            return 0;
        uint32_t value = 0;
        for (int k = 0; k < width; ++k)
            value |= static_cast<uint32_t>(m_bytes[m_position++]) << (8 * k);
        return value;
    }
    /// The next count bytes as they stand.
    std::span<const uint8_t> Take(size_t count)
    {
        if (!Need(count))
            return {};
        const std::span<const uint8_t> part = m_bytes.subspan(m_position, count);
        m_position += count;
        return part;
    }
    /// The bytes up to the next 0 byte, which is passed over.
    std::string TakeText()
    {
        if (!m_ok)
            return {};
        for (size_t end = m_position; end < m_bytes.size(); ++end) {
            if (m_bytes[end] == 0) {
                std::string text(reinterpret_cast<const char*>(m_bytes.data()) + m_position, end - m_position);
                m_position = end + 1;
                return text;
            }
        }
        m_ok = false;
        return {};
    }

private:
    bool Need(size_t count)
    {
        if (m_ok && m_bytes.size() - m_position >= count)
            return true;
        m_ok = false;
        return false;
    }

    std::span<const uint8_t> m_bytes;
    size_t m_position = 0;
    bool m_ok = true;
};
