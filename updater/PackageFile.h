#pragma once
// The package file as the updater reads it: read-only, one byte per read,
// numbers low byte first. A read past the end of the file sets a flag instead
// of inventing bytes, so that a cut-off package is refused as corrupted.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/File.h"

namespace framsey {

class CPackageFile {
public:
    [[nodiscard]] bool Open(const std::string& path);
    void Close() { m_file.Close(); }
    [[nodiscard]] bool IsOpen() const { return m_file.IsOpen(); }

    /// One byte; 0 and Failed() once the end is passed.
    uint8_t ReadByte();
    /// Reads count bytes into out (resized); false when the file ends first.
    bool Read(std::vector<uint8_t>& out, size_t count);
    void Skip(uint64_t count) { SeekTo(Tell() + count); }
    void SeekTo(uint64_t position);
    [[nodiscard]] uint64_t Tell() const { return m_file.Tell(); }
    [[nodiscard]] uint64_t Length() const { return m_file.Length(); }
    /// A read or seek went past the end of the file.
    [[nodiscard]] bool Failed() const { return m_failed; }

private:
    plat::File m_file;
    bool m_failed = false;
};

/// A 16-bit number stored low byte first.
class CLsbMsb {
public:
    [[nodiscard]] static uint16_t Read(CPackageFile& file);
};

/// A 32-bit number stored low byte first.
class CLsbMsbFourBytes {
public:
    [[nodiscard]] static uint32_t Read(CPackageFile& file);
};

}  // namespace framsey
