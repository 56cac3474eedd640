/*
 * Keeps a byte image of the PLC memory areas, one buffer per row of g_PlcMemoryTypes, in a single
 * instance reached through PlcMemoryImage() and the free wrappers. Values enter through
 * SetValueAtAddress (a parsed address) or SetValue (a byte offset) and leave through GetValue.
 * Each word is stored high byte first; 32-bit integers keep their low word first and floats their
 * high word first. Range refuses spans past a buffer, so writes land only after Alloc. Save and
 * Load serialize the buffers as records of code, length and bytes, and the file name follows the
 * project path.
 */
#include "tags/PlcMemoryType.h"

#include "platform/base/Encoding.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"
#include "tags/LsbMsb.h"

#include <algorithm>

const std::array<PLC_MEMORY_TYPE, kPlcMemoryTypeCount> g_PlcMemoryTypes = {{
    {"I", PLC_MEMORY_I, 1, 128, 1, PLC_MEMORY_KIND_DISCRETE},
    {"O", PLC_MEMORY_O, 1, 128, 0, PLC_MEMORY_KIND_DISCRETE},
    {"S", PLC_MEMORY_S, 1, 2048, 0, PLC_MEMORY_KIND_DISCRETE},
    {"IR", PLC_MEMORY_IR, 1, 128, 1, PLC_MEMORY_KIND_REGISTER},
    {"OR", PLC_MEMORY_OR, 1, 128, 0, PLC_MEMORY_KIND_REGISTER},
    {"R", PLC_MEMORY_R, 1, 16384, 0, PLC_MEMORY_KIND_REGISTER},
    {"SD", PLC_MEMORY_SD, 1, 64, 0, PLC_MEMORY_KIND_DISCRETE},
    {"SR", PLC_MEMORY_SR, 1, 64, 0, PLC_MEMORY_KIND_REGISTER},
    {"XR", PLC_MEMORY_XR, 1, 64, 0, PLC_MEMORY_KIND_REGISTER},
    {"#R", PLC_MEMORY_HASH_R, 1, 64, 0, PLC_MEMORY_KIND_REGISTER},
}};

namespace {

// Returns the table row of a memory code, or -1 for a code in no row; each caller decides whether
// -1 means refusal or the first row.
int FindRow(uint8_t code)
{
    for (int i = 0; i < kPlcMemoryTypeCount; ++i) {
        if (g_PlcMemoryTypes[static_cast<size_t>(i)].code == code)
            return i;
    }
    return -1;
}

// Stays empty until SetPlcMemoryImageProjectPathSource registers a callback; until then only an
// explicit path names the image file.
std::function<std::string()>& ProjectPathSource()
{
    static std::function<std::string()> source;
    return source;
}

/// The value's bytes in the image's word layout.
std::vector<uint8_t> LayoutBytes(const ValueImage& image, uint32_t dataType)
{
    // Taking image[0] as the lowest byte, 0x1234 lays out as 12 34, and 0x12345678 as 56 78 12 34
    // for a 32-bit integer but 12 34 56 78 for a float. Other types give no bytes and are not
    // stored.
    switch (dataType) {
    case SIGNED_INT_8:
    case UNSIGNED_INT_8:
    case BCD_INT_8:
        return {image[0]};
    case SIGNED_INT_16:
    case UNSIGNED_INT_16:
    case BCD_INT_16:
        return {image[1], image[0]};
    case SIGNED_INT_32:
    case UNSIGNED_INT_32:
    case BCD_INT_32:
        return {image[1], image[0], image[3], image[2]};  // low word first
    case FLOATING_PT_32:
        return {image[3], image[2], image[1], image[0]};  // high word first
    default:
        return {};
    }
}

}  // namespace

// An unknown code maps to row 0, so IsPlcMemoryTypeDiscrete and GetPlcMemoryTypeByteSize report
// the first row's values for it. Only IsPlcMemoryTypeCode tells the cases apart.
int GetPlcMemoryTypeIndex(uint8_t code) { return std::max(FindRow(code), 0); }
bool IsPlcMemoryTypeCode(uint8_t code) { return FindRow(code) >= 0; }

bool IsPlcMemoryTypeDiscrete(uint8_t code)
{
    return g_PlcMemoryTypes[static_cast<size_t>(GetPlcMemoryTypeIndex(code))].kind == PLC_MEMORY_KIND_DISCRETE;
}

uint32_t GetPlcMemoryTypeByteSize(uint8_t code)
{
    return g_PlcMemoryTypes[static_cast<size_t>(GetPlcMemoryTypeIndex(code))].sizeInWords * 2u;
}

void CPlcMemoryImage::Alloc()
{
    // Each buffer is sizeInWords * 2 bytes and zero-filled; calling Alloc again discards the
    // current contents.
    for (int i = 0; i < kPlcMemoryTypeCount; ++i)
        m_buffers[static_cast<size_t>(i)].assign(g_PlcMemoryTypes[static_cast<size_t>(i)].sizeInWords * 2u, 0);
}

void CPlcMemoryImage::Clear(bool free)
{
    // An empty buffer ends the walk, since Alloc fills every buffer and Clear(true) empties every
    // one. With free set, the zeroed vector is swapped with an empty one so its storage is
    // released.
    for (auto& buffer : m_buffers) {
        if (buffer.empty())
            break;
        std::fill(buffer.begin(), buffer.end(), 0);
        if (free)
            std::vector<uint8_t>().swap(buffer);
    }
}

std::vector<uint8_t>* CPlcMemoryImage::Range(uint8_t memoryCode, uint64_t offset, uint64_t count)
{
    // An unknown memory type writes nowhere rather than into the I memory.
    const int row = FindRow(memoryCode);
    if (row < 0)
        return nullptr;
    auto& buffer = m_buffers[static_cast<size_t>(row)];
    // The bounds are checked in 64 bits, so offset + count cannot wrap. The whole buffer is
    // returned, and callers index it with the offset.
    if (offset + count > buffer.size())
        return nullptr;
    return &buffer;
}

const std::vector<uint8_t>* CPlcMemoryImage::Range(uint8_t memoryCode, uint64_t offset, uint64_t count) const
{
    return const_cast<CPlcMemoryImage*>(this)->Range(memoryCode, offset, count);
}

void CPlcMemoryImage::SetValueAtAddress(const uint8_t* parsedAddress, const ValueImage& image, uint32_t dataType,
                                        const std::string& text, uint32_t characterCount)
{
    if (!parsedAddress)
        return;
    const uint8_t code = parsedAddress[0];
    // A parsed address is the memory code, the word address high and low bytes, and the bit
    // number. The byte offset is twice the word address, e.g. word 5 gives offset 10.
    const uint32_t offset = 2u * ((parsedAddress[1] << 8) | parsedAddress[2]);
    const uint8_t bit = parsedAddress[3];

    if (dataType == DISCRETE) {
        auto* buffer = Range(code, offset, 2);
        if (!buffer)
            return;
        const uint8_t state = image[0] & 0x01;
        // Bit 255 marks a whole discrete point, stored as a 0 high byte with the state in the low
        // byte. Bits 0-7 live in the low byte at offset+1 and bits 8-15 in the high byte at
        // offset; bit 9, for example, uses mask 0x02 at offset. Bits 16-254 change nothing.
        if (bit == 255) {
            (*buffer)[offset] = 0;
            (*buffer)[offset + 1] = state;
        } else if (bit < 16) {
            uint8_t& byte = (*buffer)[bit < 8 ? offset + 1 : offset];
            const auto mask = static_cast<uint8_t>(1u << (bit % 8));
            byte = state ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
        }
        return;
    }
    if (dataType == ASCII_STRING) {
        auto* buffer = Range(code, offset, characterCount);
        if (!buffer)
            return;
        // The text is converted from UTF-8 to code page 1252, then cut or zero-padded to exactly
        // characterCount bytes, so the copy stays inside the range that was checked.
        std::string bytes = plat::Utf8ToCp1252(text);
        bytes.resize(characterCount, '\0');
        std::copy(bytes.begin(), bytes.end(), buffer->begin() + offset);
        return;
    }
    const std::vector<uint8_t> bytes = LayoutBytes(image, dataType);
    auto* buffer = Range(code, offset, bytes.size());
    if (!buffer || bytes.empty())
        return;
    std::copy(bytes.begin(), bytes.end(), buffer->begin() + offset);
}

void CPlcMemoryImage::SetValue(int32_t value, uint32_t byteOffset, uint32_t dataType, uint8_t memoryCode)
{
    ValueImage image = {0, 0, 0, 0};
    // Only discrete and the 16-bit and 32-bit integer types are stored; floats and other types
    // return without writing. A discrete fills the whole word with its state in the low byte, as
    // SetValueAtAddress does for bit 255.
    CValueTypeUtilities(dataType).ValueToBytes(value, image);
    std::vector<uint8_t> bytes;
    switch (dataType) {
    case DISCRETE:
        bytes = {0, image[0]};
        break;
    case SIGNED_INT_16:
    case UNSIGNED_INT_16:
    case BCD_INT_16:
    case SIGNED_INT_32:
    case UNSIGNED_INT_32:
    case BCD_INT_32:
        bytes = LayoutBytes(image, dataType);
        break;
    default:
        return;
    }
    auto* buffer = Range(memoryCode, byteOffset, bytes.size());
    if (!buffer)
        return;
    std::copy(bytes.begin(), bytes.end(), buffer->begin() + byteOffset);
}

void CPlcMemoryImage::GetValue(int32_t* value, uint32_t byteOffset, uint32_t dataType, uint8_t memoryCode) const
{
    *value = 0;
    switch (dataType) {
    case DISCRETE:
        // A discrete returns its whole low byte, e.g. 1 for a point stored with bit 255. Bits 8-15
        // are not included.
        if (const auto* buffer = Range(memoryCode, byteOffset, 2))
            *value = (*buffer)[byteOffset + 1];
        return;
    case SIGNED_INT_16:
    case UNSIGNED_INT_16:
    case BCD_INT_16:
        if (const auto* buffer = Range(memoryCode, byteOffset, 2)) {
            const ValueImage image = {(*buffer)[byteOffset + 1], (*buffer)[byteOffset], 0, 0};
            CValueTypeUtilities(dataType).BytesToValue(value, image);
        }
        return;
    case SIGNED_INT_32:
    case UNSIGNED_INT_32:
    case BCD_INT_32:
        if (const auto* buffer = Range(memoryCode, byteOffset, 4)) {
            const auto* b = buffer->data() + byteOffset;
            // These lines undo the word swap of LayoutBytes before the bytes are converted to a
            // value.
            const ValueImage image = {b[1], b[0], b[3], b[2]};
            CValueTypeUtilities(dataType).BytesToValue(value, image);
        }
        return;
    default:
        return;
    }
}

bool CPlcMemoryImage::Save(plat::ByteStream& file) const
{
    // Records follow the table order: memory code, length, then the bytes. Every table row is
    // written, so the file holds one record per memory type.
    for (int i = 0; i < kPlcMemoryTypeCount; ++i) {
        const auto& row = g_PlcMemoryTypes[static_cast<size_t>(i)];
        const auto& buffer = m_buffers[static_cast<size_t>(i)];
        // A released image saves as zeros, so the file keeps its shape.
        const std::vector<uint8_t> zeros(buffer.empty() ? row.sizeInWords * 2u : 0, 0);
        const auto& bytes = buffer.empty() ? zeros : buffer;
        if (!file.WriteByte(row.code) || !CLsbMsb::WriteValue(file, static_cast<int32_t>(bytes.size())) ||
            !file.Write(bytes.data(), bytes.size()))
            return false;
    }
    return true;
}

bool CPlcMemoryImage::Load(plat::ByteStream& file)
{
    if (!IsAllocated())
        Alloc();
    Clear(false);
    // Records are read in any order until the stream ends. An unknown code, a length past its
    // buffer or a short read stops with false and leaves the records read so far in place. A
    // shorter length fills only the start of the buffer, and the rest stays zero from
    // Clear(false).
    while (file.Tell() < file.Length()) {
        uint8_t code = 0;
        uint16_t length = 0;
        if (!file.ReadByte(code) || !IsPlcMemoryTypeCode(code))
            return false;
        if (!CLsbMsb::ReadValue(file, length))
            return false;
        auto& buffer = m_buffers[static_cast<size_t>(FindRow(code))];
        if (length > buffer.size())
            return false;
        if (!file.Read(buffer.data(), length))
            return false;
    }
    return true;
}

CPlcMemoryImage& PlcMemoryImage()
{
    static CPlcMemoryImage image;
    return image;
}

void SetPlcMemoryImageProjectPathSource(std::function<std::string()> source)
{
    ProjectPathSource() = std::move(source);
}

void AllocPlcMemoryImage() { PlcMemoryImage().Alloc(); }
void ClearPlcMemoryImage(bool free) { PlcMemoryImage().Clear(free); }

void SetPlcMemoryValueAtAddress(const uint8_t* parsedAddress, const ValueImage& image, uint32_t dataType,
                                const std::string& text, uint32_t characterCount)
{
    PlcMemoryImage().SetValueAtAddress(parsedAddress, image, dataType, text, characterCount);
}

void SetPlcMemoryValue(int32_t value, uint32_t byteOffset, uint32_t dataType, uint8_t memoryCode)
{
    PlcMemoryImage().SetValue(value, byteOffset, dataType, memoryCode);
}

void GetPlcMemoryValue(int32_t* value, uint32_t byteOffset, uint32_t dataType, uint8_t memoryCode)
{
    PlcMemoryImage().GetValue(value, byteOffset, dataType, memoryCode);
}

std::filesystem::path GetPlcMemoryImageFileName(const std::string& path)
{
    std::string base = path;
    // An explicit path wins; otherwise the registered callback supplies the project path. The
    // extension is then replaced, e.g. plant.prj becomes plant with kPlcMemoryImageExtension.
    if (base.empty() && ProjectPathSource())
        base = ProjectPathSource()();
    if (base.empty())
        return {};
    return std::filesystem::path(base).replace_extension(kPlcMemoryImageExtension);
}

bool SavePlcMemoryImage(const std::string& path, std::string* errorText)
{
    const auto fileName = GetPlcMemoryImageFileName(path);
    if (fileName.empty()) {
        if (errorText)
            *errorText = "No project path for the PLC memory image file";
        return false;
    }
    // The image is serialized into memory first, so the file is replaced only after every record
    // was produced. A serialization failure returns false without setting errorText.
    plat::MemoryFile bytes;
    if (!PlcMemoryImage().Save(bytes))
        return false;
    return plat::AtomicReplace(fileName, bytes.Bytes(), errorText);
}

bool LoadPlcMemoryImage(const std::string& path)
{
    CPlcMemoryImage& image = PlcMemoryImage();
    if (!image.IsAllocated())
        image.Alloc();
    // The image is cleared before the file is read, so a missing or unreadable file leaves all
    // memory at zero and returns false.
    image.Clear(false);
    const auto fileName = GetPlcMemoryImageFileName(path);
    // Read whole, then parsed in memory.
    std::vector<uint8_t> bytes;
    if (fileName.empty() || !plat::ReadWholeFile(fileName, bytes))
        return false;
    plat::MemoryFile file(std::move(bytes));
    return image.Load(file);
}
