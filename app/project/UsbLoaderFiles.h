#pragma once
// The files a PLC loads from a USB memory stick: the USB project file (a
// recorded whole-project download) and "qvk_fw.mme", a PLC firmware image
// read from an S-record file and written as a scrambled bit stream. Also the
// readers of a firmware file's header that the firmware dialogs share.
//
// "qvk_fw.mme", every number most significant byte first:
//   0   u32  image length in bytes
//   4   u32* the scrambled stream: each 14 image bits (MSB first) become one
//            15-bit value ModPow((chain & 0x3FFF) ^ block, exponent, modulus),
//            which is also the next chain; the last block and the last word
//            are padded with 1-bits.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {
class ByteStream;
}

inline constexpr const char* kUsbFirmwareFileName = "qvk_fw.mme";

// ---- S-record files

/// One line of an S-record file.
struct SRecord {
    char type = ' ';  ///< '0' to '9', or a blank when the line is no record
    uint32_t address = 0;
    std::vector<uint8_t> data;
    /// The byte count runs past the end of the line: the data is not whole.
    bool cutShort = false;
};

/// Parses one text line (without or with its line end).
[[nodiscard]] SRecord ParseSRecord(const std::string& line);

struct SRecordImage {
    std::vector<uint8_t> image;
    int64_t lowestAddress = 0;
    uint64_t executionAddress = 0;
    uint32_t flags = 0;  ///< bit 0: an end record was seen
};

/// The largest image the converter takes (the widest firmware is far below).
inline constexpr uint64_t kMaxSRecordImageBytes = uint64_t{64} << 20;

/// Every data record placed at (address - lowest address), gaps filled with
/// fill, later records winning. Nothing when the file cannot be read, holds
/// no data record, a record is cut short, or the image would pass
/// kMaxSRecordImageBytes.
[[nodiscard]] std::optional<SRecordImage> ReadSRecordImage(const std::string& path, uint8_t fill);

// ---- the scrambler

/// The scrambler's values, shared with the device's loader: a 14-bit initial
/// chaining value, an exponent and a 15-bit modulus above 2^14.
struct UsbScramblerKey {
    uint32_t initialChain = 0x2A5C;
    uint32_t exponent = 5;
    uint32_t modulus = 32749;

    [[nodiscard]] bool IsValid() const
    {
        return initialChain < (1u << 14) && modulus > (1u << 14) && modulus < (1u << 15);
    }
};

/// The key from the settings ("USB Firmware" section), the built-in values
/// where a setting is missing or the three do not form a valid key.
[[nodiscard]] UsbScramblerKey UsbScramblerKeyFromSettings();

/// base^exponent mod modulus; an exponent of 0 gives 1.
[[nodiscard]] uint32_t ModPow(uint32_t base, uint32_t exponent, uint32_t modulus);

/// The bytes of a "qvk_fw.mme" for the image.
[[nodiscard]] std::vector<uint8_t> ScrambleFirmware(const std::vector<uint8_t>& image, const UsbScramblerKey& key);

/// Writes the scrambled image to path by atomic replace; 0, or -1 when the
/// file cannot be written.
int WriteScrambledFirmware(const std::string& path, const std::vector<uint8_t>& image, uint64_t length,
                           const UsbScramblerKey& key);

/// The S-record file at inputPath as "qvk_fw.mme" at outputPath, with the
/// key of the settings; 0 on success, -1 on failure.
int ConvertSRecordToUsbFirmware(const std::string& outputPath, const std::string& inputPath);

// ---- firmware file headers (the first S2 or S3 record)

/// "%c.%d" of data bytes 8 and 9; empty when the file has no such record.
[[nodiscard]] std::string ReadFirmwareFileVersion(const std::string& path, uint8_t* letter = nullptr,
                                                  uint8_t* number = nullptr);
/// Data byte 11; 0 when the file has no such record.
[[nodiscard]] uint8_t ReadFirmwareType(const std::string& path);
/// The "*.hex_plc" file of the folder with the highest revision (equal
/// revisions: the newer file); empty when there is none.
[[nodiscard]] std::string FindNewestFirmwareFile(const std::string& folder);

// ---- the USB project file

/// String-table id of what is wrong with a USB project file name, or 0.
[[nodiscard]] uint32_t ValidateUsbProjectFileName(std::string name);

/// Records the whole-project download into file, no header, no frame count.
[[nodiscard]] bool RecordUsbProject(plat::ByteStream& file);

/// The texts of the two files, for the string table.
void RegisterUsbLoaderStrings();

enum UsbLoaderStringId : uint32_t {
    IDS_USB_UNABLE_TO_CREATE_PROJECT = 139,
    IDS_INVALID_FILE_EXTENSION = 298,
    IDS_USB_PROJECT_EXISTS = 426,
    IDS_USB_PROJECT_CREATED = 427,
    IDS_EMPTY_FILE_NAME = 504,
    IDS_INVALID_FILE_NAME_CHARACTERS = 505,
    IDS_CREATING_USB_PROJECT = 797,
    IDS_USB_FILE_WILL_BE_CREATED = 840,
};
