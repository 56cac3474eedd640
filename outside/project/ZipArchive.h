#pragma once
// Zip archives built and read in memory through minizip, so that an archive
// reaches the disk only whole, by atomic replace.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace zip_archive {

struct Entry {
    std::string name;
    std::vector<uint8_t> bytes;
    std::time_t modified = 0;  ///< 0: now
};

/// The modification time of a file, 0 when it cannot be told.
[[nodiscard]] std::time_t FileModifiedTime(const std::string& path);

/// The archive of the entries, deflated. False when minizip refuses.
[[nodiscard]] bool Build(const std::vector<Entry>& entries, std::vector<uint8_t>& archive);

/// Reads every entry of an archive; each entry's stored CRC is checked.
/// False, with the reason, for bytes that are no zip archive, a damaged
/// entry, or more than maxTotalBytes of content.
[[nodiscard]] bool Read(const std::vector<uint8_t>& archive, std::vector<Entry>& entries, std::string& reason,
                        uint64_t maxTotalBytes = uint64_t{1} << 31);

/// True when the archive holds exactly these entries, byte for byte.
[[nodiscard]] bool Matches(const std::vector<uint8_t>& archive, const std::vector<Entry>& entries);

}  // namespace zip_archive
