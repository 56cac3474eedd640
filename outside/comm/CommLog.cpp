/*
 * Decides which command codes mark a frame as holding a password, formats a frame as one
 * hexadecimal log line whose tail can be masked, and appends text to a file kept at mode 0600.
 * FrameCarriesSecret's result fits FormatLogLine's mask flag, and AppendToOwnerOnlyFile writes the
 * resulting lines.
 */
#include "outside/comm/CommLog.h"

#include "platform/base/File.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace devcomm {

// Only the code decides the result: the listed codes give true and any other code gives false.
bool FrameCarriesSecret(uint8_t code, bool multiFrame)
{
    switch (code) {
    case 2:
    case 3:
    case 40:
    case 41:
    case 7:  // a rung to a PLC, but the project attributes to a panel
    case 50:
    case 100:
        return true;
    default:
        return false;
    }
}

std::string FormatLogLine(std::string_view direction, std::span<const uint8_t> frame, bool mask)
{
    constexpr size_t kShownWhenMasked = 5;  // start, length, station, code
    std::string line(direction);
    // Room for a space, two hex digits and the terminator.
    char hex[4];
    // A masked 12-byte frame prints its first five bytes and then " <7 bytes masked>". A masked
    // frame of five bytes or fewer, or any unmasked frame, prints whole with no suffix.
    const size_t shown = mask ? std::min(frame.size(), kShownWhenMasked) : frame.size();
    for (size_t i = 0; i < shown; ++i) {
        std::snprintf(hex, sizeof hex, " %02X", frame[i]);
        line += hex;
    }
    if (shown < frame.size())
        line += " <" + std::to_string(frame.size() - shown) + " bytes masked>";
    line += '\n';
    return line;
}

bool AppendToOwnerOnlyFile(const std::string& path, std::string_view text, std::string* errorText)
{
    // Made with 0600 before anything is written, so no content is ever readable by others.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errorText)
            *errorText = path + ": " + std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    // The file is reopened for reading and writing and written at the offset equal to its length,
    // so earlier lines are kept. Any failure of open, seek or write returns false with the file's
    // error text.
    plat::File file;
    if (!file.Open(path, plat::File::Mode::ReadWrite) || !file.Seek(file.Length()) ||
        !file.Write(text.data(), text.size())) {
        if (errorText)
            *errorText = file.LastErrorText();
        return false;
    }
    return true;
}

}  // namespace devcomm
