#pragma once
// A memory stream for tests that fails like a disk: reads past a limit come
// back short, writes past a limit are refused (as a full disk would), so a
// test can prove a reader refuses a cut file and a save reports its failure.

#include "platform/base/File.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace plat::testkit {

class FailingStream final : public ByteStream {
public:
    static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

    /// Reading serves bytes but at most readLimit of them in all; writing
    /// accepts at most writeLimit bytes in all, and a write that would pass
    /// it writes what fits and fails.
    explicit FailingStream(std::vector<uint8_t> bytes = {}, uint64_t readLimit = kNever,
                           uint64_t writeLimit = kNever)
        : m_bytes(std::move(bytes)), m_readLimit(readLimit), m_writeLimit(writeLimit)
    {
    }

    void SetReadLimit(uint64_t limit) { m_readLimit = limit; }
    void SetWriteLimit(uint64_t limit) { m_writeLimit = limit; }

    [[nodiscard]] bool Read(std::span<uint8_t> data) override
    {
        const uint64_t allowed = m_readLimit > m_bytesRead ? m_readLimit - m_bytesRead : 0;
        const size_t present = static_cast<size_t>(
            std::min<uint64_t>({data.size(), m_bytes.size() - m_position, allowed}));
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position), present, data.begin());
        m_position += present;
        m_bytesRead += present;
        if (present < data.size()) {
            SetError(FileError::ShortRead, "Short read in test stream: " + std::to_string(data.size()) +
                                               " bytes wanted, " + std::to_string(present) + " present");
            return false;
        }
        return true;
    }

    [[nodiscard]] bool Write(std::span<const uint8_t> data) override
    {
        const uint64_t allowed = m_writeLimit > m_bytesWritten ? m_writeLimit - m_bytesWritten : 0;
        const size_t fits = static_cast<size_t>(std::min<uint64_t>(data.size(), allowed));
        if (m_position + fits > m_bytes.size())
            m_bytes.resize(m_position + fits);
        std::copy_n(data.begin(), fits, m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position));
        m_position += fits;
        m_bytesWritten += fits;
        if (fits < data.size()) {
            SetError(FileError::Io, "Cannot write test stream: No space left on device");
            return false;
        }
        return true;
    }

    [[nodiscard]] bool Seek(uint64_t position) override
    {
        if (position > m_bytes.size()) {
            SetError(FileError::ShortRead, "Cannot seek in test stream past its end");
            return false;
        }
        m_position = static_cast<size_t>(position);
        return true;
    }
    [[nodiscard]] uint64_t Tell() const override { return m_position; }
    [[nodiscard]] uint64_t Length() const override { return m_bytes.size(); }

    using ByteStream::Read;
    using ByteStream::Write;

    [[nodiscard]] const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
    uint64_t m_readLimit;
    uint64_t m_writeLimit;
    uint64_t m_bytesRead = 0;
    uint64_t m_bytesWritten = 0;
};

}  // namespace plat::testkit
