/*
 * Writes updater packages byte by byte for the tests. A package holds a little-endian length, the
 * 'Q' 'P' tag and a version byte, then the information text and the device record. An optional
 * firmware section and the project packets follow, and a CRC ends it. BuildPackage pads between
 * fields with filler bytes of distinct values and writes zero placeholders for the length and the
 * CRC. Reseal then fills both in, and a test that changes bytes afterwards calls Reseal again.
 * Frame makes the packet frames, WriteBytes puts bytes on disk, and TempFolder gives each test its
 * own directory.
 */
#include "PackageBuilder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "outside/comm/DeviceFrame.h"

namespace updatertest {

namespace {

// Low byte first: 0x1234 is written as 0x34, then 0x12.
void PutU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    // Low byte first: 0x0A0B0C0D becomes 0D 0C 0B 0A.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutFiller(std::vector<uint8_t>& out, size_t count, uint8_t value)
{
    out.insert(out.end(), count, value);
}

// u32 section length, 2, 1, 2, u16 count, 2, 1, 2.
void PutSectionHeader(std::vector<uint8_t>& out, size_t count)
{
    // A fixed marker fills the u32 field. The count lands at offset 9 of the 16-byte header, which
    // is where the reading test looks.
    PutU32(out, 0xDEADBEEF);
    PutFiller(out, 2, 0xE1);
    out.push_back(0xE2);
    PutFiller(out, 2, 0xE3);
    PutU16(out, static_cast<uint16_t>(count));
    PutFiller(out, 2, 0xE4);
    out.push_back(0xE5);
    PutFiller(out, 2, 0xE6);
}

void PutPackets(std::vector<uint8_t>& out, const std::vector<std::vector<uint8_t>>& packets)
{
    // Each packet gets a u32 serial starting at 1 and a trailing CR LF, so it adds 6 bytes to its
    // frame.
    uint32_t number = 1;
    for (const auto& frame : packets) {
        PutU32(out, number++);
        out.insert(out.end(), frame.begin(), frame.end());
        out.push_back('\r');
        out.push_back('\n');
    }
}

// InformationText pairs value k with key k, so index 5 is the firmware text that BuildPackage
// inspects.
constexpr const char* kBuilderKeys[14] = {
    "Product Type = ",  "Program Loader Version = ", "Minimum Firmware Required = ", "Project Name = ",
    "Date Packaged = ", "Firmware Included = ",      "Display OEM Information = ",   "Company = ",
    "Machine = ",       "Message = ",                "Caution = ",                   "Website = ",
    "Email = ",         "Phone = "};

}  // namespace

std::string InformationText(const std::array<std::string, 14>& values)
{
    std::string text;
    // An empty value still writes its line, as "Company = " followed by CR LF.
    for (size_t k = 0; k < values.size(); ++k)
        text += std::string(kBuilderKeys[k]) + values[k] + "\r\n";
    return text;
}

std::vector<uint8_t> BuildPackage(const PackageSpec& spec)
{
    std::vector<uint8_t> out;
    PutU32(out, 0);  // the length, stored last
    out.push_back('Q');
    out.push_back('P');
    out.push_back(static_cast<uint8_t>(spec.version));
    // These four fillers put the information length at offset 11: 4 + 2 + 1 + 4.
    PutFiller(out, 4, 0xA7);
    const std::string text = InformationText(spec.values);
    // The length counts the section from the byte after the field: 11 more than the text.
    PutU16(out, static_cast<uint16_t>(text.size() + 11));
    // Five fillers start the text at offset 18. With the six after it, the section from offset 13
    // spans the text size plus 11.
    PutFiller(out, 5, 0xB3);
    out.insert(out.end(), text.begin(), text.end());
    PutFiller(out, 6, 0xB9);
    // The record length counts 5 fillers and the 54 record bytes, so it is 59. The record starts
    // at 20 plus l1, and with the 2 fillers after it the next section begins at 17 plus l1 plus
    // l2.
    PutU16(out, static_cast<uint16_t>(5 + spec.deviceRecord.size()));
    PutFiller(out, 5, 0xC5);
    out.insert(out.end(), spec.deviceRecord.begin(), spec.deviceRecord.end());
    PutFiller(out, 2, 0xCC);
    if (spec.firmware) {
        const std::string& firmwareText = spec.values[5];
        // The size and type block is written only when the version character is above '1' and the
        // firmware text contains "Panel:".
        if (spec.version > '1' && firmwareText.find("Panel:") != std::string::npos) {
            PutFiller(out, 2, 0xD1);
            PutU32(out, spec.firmwareSize);
            out.push_back(spec.firmwareType);
            PutFiller(out, 2, 0xD2);
        }
        PutSectionHeader(out, spec.firmwarePackets.size());
        PutPackets(out, spec.firmwarePackets);
        // 15 bytes, then the project count, then 5 bytes.
        PutFiller(out, 6, 0xD7);
        PutU32(out, 0xFEEDFACE);
        PutFiller(out, 5, 0xD8);
        PutU16(out, static_cast<uint16_t>(spec.projectPackets.size()));
        PutFiller(out, 5, 0xD9);
    } else {
        PutSectionHeader(out, spec.projectPackets.size());
    }
    PutPackets(out, spec.projectPackets);
    PutU16(out, 0);  // the CRC, stored last
    Reseal(out);
    return out;
}

void Reseal(std::vector<uint8_t>& bytes)
{
    // The total counts the length field itself and the two CRC bytes.
    const auto total = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(total >> (8 * i));
    // The CRC covers every byte but the last two, including the length just stored. The length
    // must therefore be written first, or the CRC would not match it.
    const uint16_t crc = devframe::CalculateChecksum(1, std::span(bytes).first(bytes.size() - 2), 0);
    bytes[bytes.size() - 2] = static_cast<uint8_t>(crc & 0xFF);
    bytes[bytes.size() - 1] = static_cast<uint8_t>(crc >> 8);
}

std::vector<uint8_t> Frame(uint8_t code, std::vector<uint8_t> data)
{
    std::vector<uint8_t> frame;
    (void)devframe::BuildFrame(devframe::kDefaultStation, code, data, frame);
    return frame;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TempFolder::TempFolder()
{
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern then holds the created path.
    std::string pattern = (std::filesystem::temp_directory_path() / "framsey-test-XXXXXX").string();
    // On failure m_folder stays empty, and the destructor then removes nothing.
    if (::mkdtemp(pattern.data()) != nullptr)
        m_folder = pattern;
}

TempFolder::~TempFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    if (!m_folder.empty())
        std::filesystem::remove_all(m_folder, error);
}

}  // namespace updatertest
