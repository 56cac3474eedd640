#pragma once
// The PLC's ten memory types, and the editor's image of the PLC memory: one
// buffer of 16-bit words per type, holding the tags' initial values and the
// values the ladder tools and online functions read and write.

#include "tags/ValueTypeUtilities.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace plat {
class ByteStream;
}

/// Memory type codes, as stored in byte 0 of a parsed address.
enum PLC_MEMORY_CODE : uint8_t {
    PLC_MEMORY_I = 0,
    PLC_MEMORY_O = 1,
    PLC_MEMORY_S = 2,
    PLC_MEMORY_IR = 3,
    PLC_MEMORY_OR = 4,
    PLC_MEMORY_R = 5,
    PLC_MEMORY_SD = 6,
    PLC_MEMORY_SR = 7,
    PLC_MEMORY_XR = 17,
    PLC_MEMORY_HASH_R = 18,
};

inline constexpr uint8_t PLC_MEMORY_KIND_DISCRETE = 1;
inline constexpr uint8_t PLC_MEMORY_KIND_REGISTER = 50;

struct PLC_MEMORY_TYPE {
    const char* name;       ///< as shown to the user
    uint8_t code;
    uint16_t firstAddress;  ///< valid addresses: firstAddress to sizeInWords
    uint16_t sizeInWords;
    uint8_t inputFlag;      ///< 1 for the input types I and IR
    uint8_t kind;           ///< PLC_MEMORY_KIND_DISCRETE or PLC_MEMORY_KIND_REGISTER
};

inline constexpr int kPlcMemoryTypeCount = 10;
extern const std::array<PLC_MEMORY_TYPE, kPlcMemoryTypeCount> g_PlcMemoryTypes;

/// Extension of the memory image file (project component kind 15).
inline constexpr const char* kPlcMemoryImageExtension = ".mem";

/// Row of the code; 0 for a code not in the table.
[[nodiscard]] int GetPlcMemoryTypeIndex(uint8_t code);
/// True when the code is one of the ten.
[[nodiscard]] bool IsPlcMemoryTypeCode(uint8_t code);
[[nodiscard]] bool IsPlcMemoryTypeDiscrete(uint8_t code);
/// Size in words x 2.
[[nodiscard]] uint32_t GetPlcMemoryTypeByteSize(uint8_t code);

/// The memory image: ten buffers, one per table row. A word at word address a
/// occupies bytes 2a and 2a+1 of its buffer, high byte first.
class CPlcMemoryImage {
public:
    CPlcMemoryImage() = default;
    virtual ~CPlcMemoryImage() = default;

    /// Allocates the ten buffers, zeroed.
    void Alloc();
    /// Zeroes every allocated buffer; with free also releases them.
    void Clear(bool free);
    [[nodiscard]] bool IsAllocated() const { return !m_buffers[0].empty(); }

    /// Writes a value at a parsed address (memory type code, word address
    /// high and low byte, bit index or 255). Discrete values take bit 0 of
    /// image byte 0 as the state, strings the text (Windows-1252, zero-padded
    /// to the character count). Nothing for a null address, an unknown memory
    /// type, or a value that would end beyond the buffer.
    void SetValueAtAddress(const uint8_t* parsedAddress, const ValueImage& image, uint32_t dataType,
                           const std::string& text, uint32_t characterCount);
    /// Writes a 32-bit value at a byte offset for the discrete and the 16- and
    /// 32-bit integer types; other types write nothing.
    void SetValue(int32_t value, uint32_t byteOffset, uint32_t dataType, uint8_t memoryCode);
    /// Reads back what SetValue writes; 0 for other types or out-of-range offsets.
    void GetValue(int32_t* value, uint32_t byteOffset, uint32_t dataType, uint8_t memoryCode) const;

    /// Writes the ten sections in table order: code byte, 2-byte length (low
    /// byte first), the buffer's bytes.
    [[nodiscard]] bool Save(plat::ByteStream& file) const;
    /// Zeroes the image, then reads sections until the end of the file, an
    /// unknown code or an oversize length; keeps what was read. False when it
    /// stopped before the end.
    bool Load(plat::ByteStream& file);

    [[nodiscard]] const std::vector<uint8_t>& Buffer(int index) const { return m_buffers[static_cast<size_t>(index)]; }

private:
    /// The buffer of a memory type and whether count bytes from offset fit in it.
    std::vector<uint8_t>* Range(uint8_t memoryCode, uint64_t offset, uint64_t count);
    [[nodiscard]] const std::vector<uint8_t>* Range(uint8_t memoryCode, uint64_t offset, uint64_t count) const;

    std::array<std::vector<uint8_t>, kPlcMemoryTypeCount> m_buffers;
};

/// The program's one memory image.
[[nodiscard]] CPlcMemoryImage& PlcMemoryImage();

/// Where SavePlcMemoryImage and LoadPlcMemoryImage take the project path
/// when given none: registered by the application at start-up.
void SetPlcMemoryImageProjectPathSource(std::function<std::string()> source);

void AllocPlcMemoryImage();
void ClearPlcMemoryImage(bool free);
void SetPlcMemoryValueAtAddress(const uint8_t* parsedAddress, const ValueImage& image, uint32_t dataType,
                                const std::string& text, uint32_t characterCount);
void SetPlcMemoryValue(int32_t value, uint32_t byteOffset, uint32_t dataType, uint8_t memoryCode);
void GetPlcMemoryValue(int32_t* value, uint32_t byteOffset, uint32_t dataType, uint8_t memoryCode);
/// Saves the image as the ".mem" file of the path (or of the current project
/// when the path is empty). False, with errorText, when it cannot be written;
/// the old file is then kept.
bool SavePlcMemoryImage(const std::string& path, std::string* errorText = nullptr);
/// Loads the ".mem" file of the path (or of the current project). A file that
/// cannot be opened leaves the image zero and gives false.
bool LoadPlcMemoryImage(const std::string& path);
/// The ".mem" file name of a project path.
[[nodiscard]] std::filesystem::path GetPlcMemoryImageFileName(const std::string& path);
