#pragma once
// Packages as the editor's OEM packager lays them out, written by the tests
// so that the updater's reader meets every field where the layout puts it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace updatertest {

struct PackageSpec {
    char version = '2';
    /// The 14 information values, in the order of their keys.
    std::array<std::string, 14> values{"Panel Q7", "5.1", "A.1", "MIXER", "2026-12-17", "N/A", "Y",
                                       "Acme Machines", "Filler 3000", "Thanks for buying.", "Hot surface",
                                       "www.example.com", "help@example.com", "555-0100"};
    std::array<uint8_t, 54> deviceRecord{};
    /// Firmware size and type before the firmware section (written when the
    /// version is above 1 and the firmware text holds "Panel:").
    uint32_t firmwareSize = 0x90000;
    uint8_t firmwareType = 1;
    bool firmware = false;
    std::vector<std::vector<uint8_t>> firmwarePackets;
    std::vector<std::vector<uint8_t>> projectPackets;
};

/// The information text: "key = value" CR LF lines.
[[nodiscard]] std::string InformationText(const std::array<std::string, 14>& values);
/// The whole package, its length first and its CRC last.
[[nodiscard]] std::vector<uint8_t> BuildPackage(const PackageSpec& spec);
/// A request frame to group 1, unit 1.
[[nodiscard]] std::vector<uint8_t> Frame(uint8_t code, std::vector<uint8_t> data = {});
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
/// Stores the length and the CRC again after a test changed bytes.
void Reseal(std::vector<uint8_t>& bytes);

/// A folder of its own for one test, removed by the destructor.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    [[nodiscard]] std::string Path(const std::string& name) const { return m_folder + "/" + name; }
    [[nodiscard]] const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
};

}  // namespace updatertest
