#pragma once
// The buffer log: every frame sent and received, as hexadecimal text, when
// the "LOG COMM BUFFER" switch is on. Frames that carry passwords have their
// data masked, and the file is readable by its owner only.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace devcomm {

/// The switch that turns the buffer log on.
inline constexpr std::string_view kLogSwitch = "LOG COMM BUFFER";

/// True for the commands whose frames carry a password: the project
/// attributes record (code 7, which is also a PLC's rung), the lock password (50), the
/// system attributes block (3) and the files and reads that contain it
/// (2, 40, 41, 100).
[[nodiscard]] bool FrameCarriesSecret(uint8_t code, bool multiFrame);

/// One log line: direction, then the frame in hexadecimal; a masked frame
/// shows its first five bytes and the number of bytes left out.
[[nodiscard]] std::string FormatLogLine(std::string_view direction, std::span<const uint8_t> frame, bool mask);

/// Appends text to a file that is created with mode 0600 (and set to 0600
/// when it exists). False with errorText on failure.
bool AppendToOwnerOnlyFile(const std::string& path, std::string_view text, std::string* errorText = nullptr);

}  // namespace devcomm
