/*
 * Reads and writes the screen header record, and keeps the format of the header read last in one
 * file-scope byte. ReadHeader trusts no field until the 24-bit block length has been checked
 * against the file. It then bounds the slots, name and colour by the block less its end record,
 * and fills the entry only once every read has succeeded. HeaderBytes and ObjectBytes measure the
 * name in its Windows-1252 form, as WriteHeader stores it.
 */
#include "screens/model/ScreenInfoEntry.h"

#include <vector>

#include "platform/base/Encoding.h"
#include "platform/base/File.h"

namespace {

uint8_t g_nScreenFileFormat = kScreenFormatCurrent;

}  // namespace

uint8_t ScreenFileFormat() { return g_nScreenFileFormat; }

void SetScreenFileFormat(uint8_t format) { g_nScreenFileFormat = format; }

bool CScreenInfoEntry::WriteHeader(plat::ByteStream& file) const
{
    const std::string name = plat::Utf8ToCp1252(m_strName);
    std::vector<uint8_t> bytes;
    bytes.reserve(HeaderBytes());
    // Least significant byte first: a length of 0x012345 is stored as 45 23 01, and bits above 24
    // are dropped.
    for (int k = 0; k < 3; ++k)
        bytes.push_back(static_cast<uint8_t>(m_nBlockLength >> (8 * k)));
    bytes.push_back(m_screenNumber.GetLowByte());
    bytes.push_back(m_screenNumber.GetHighByte());
    bytes.push_back(m_nReserved);
    // The current format is written whatever m_nFormat holds.
    bytes.push_back(kScreenFormatCurrent);
    bytes.push_back(m_nLineGraphCount);
    bytes.insert(bytes.end(), 3u * m_nLineGraphCount, 0);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    bytes.push_back(m_nBackgroundColor);
    return file.Write(bytes.data(), bytes.size());
}

bool CScreenInfoEntry::ReadHeader(plat::ByteStream& file, CScreenBlockProblem* problem)
{
    const uint64_t start = file.Tell();
    const auto refuse = [&](ScreenBlockError error) {
        if (problem != nullptr)
            *problem = {error, start};
        return false;
    };
    uint8_t head[8] = {};
    if (!file.Read(head, 3))
        return refuse(ScreenBlockError::Truncated);
    const uint32_t length = static_cast<uint32_t>(head[0] | (head[1] << 8) | (head[2] << 16));
    if (length < kScreenBlockMinimumBytes || length > file.Length() - start)
        return refuse(ScreenBlockError::BadBlockLength);
    if (!file.Read(head + 3, 5))
        return refuse(ScreenBlockError::Truncated);
    const uint8_t lineGraphs = head[7];
    const uint32_t slotsEnd = 8 + 3u * lineGraphs;
    // The name, its 0 byte and the colour must end before the end record.
    const uint32_t headerLimit = length - kScreenBlockTailBytes;
    // The 2 covers the name's 0 byte and the colour: a 14-byte block with no slots has limit 10,
    // so 8 + 2 just fits and the name must be empty.
    if (slotsEnd + 2 > headerLimit || !file.Seek(start + slotsEnd))
        return refuse(ScreenBlockError::BadHeader);
    std::string name;
    for (uint8_t byte = 1;;) {
        if (slotsEnd + name.size() + 2 > headerLimit)
            return refuse(ScreenBlockError::BadHeader);
        if (!file.ReadByte(byte))
            return refuse(ScreenBlockError::Truncated);
        if (byte == 0)
            break;
        name.push_back(static_cast<char>(byte));
    }
    uint8_t colour = 0;
    if (!file.ReadByte(colour))
        return refuse(ScreenBlockError::Truncated);

    // Nothing is assigned until here, so a refused header leaves the entry as it was, though the
    // file position has moved.
    m_nBlockLength = length;
    m_screenNumber.SetLowByte(head[3]);
    m_screenNumber.SetHighByte(head[4]);
    m_nReserved = head[5];
    m_nFormat = head[6];
    m_nLineGraphCount = lineGraphs;
    m_strName = plat::Cp1252ToUtf8(name);
    m_nBackgroundColor = colour;
    SetScreenFileFormat(m_nFormat);
    return true;
}

uint32_t CScreenInfoEntry::StoredNameBytes() const
{
    return static_cast<uint32_t>(plat::Utf8ToCp1252(m_strName).size());
}

uint32_t CScreenInfoEntry::HeaderBytes() const
{
    return kScreenHeaderFixedBytes + 3u * m_nLineGraphCount + StoredNameBytes();
}

uint32_t CScreenInfoEntry::ObjectBytes() const
{
    const uint32_t used = HeaderBytes() + kScreenBlockTailBytes;
    // Zero rather than a wrapped value when the block is shorter than header plus tail.
    return m_nBlockLength > used ? m_nBlockLength - used : 0;
}
