/*
 * Writes and reads a picture record's text block, numbers low byte first, in the layout its header
 * gives. Read collects every field in locals and assigns the members only after the last byte has
 * arrived, so any failed read leaves the object as it was.
 */
#include "screens/model/UnicodeText.h"

#include <algorithm>

#include "platform/base/File.h"
#include "tags/LsbMsb.h"

bool CUnicodeText::Write(plat::ByteStream& file) const
{
    // A longer length is stored as 65000, so the stored count matches the number of text bytes
    // written after it.
    const uint32_t length = std::min(m_nLength, kCapacity);
    if (!CLsbMsb::WriteValue(file, static_cast<int32_t>(length)) || !CLsbMsbFourBytes::WriteValue(file, m_nFirstWord) ||
        !CLsbMsbFourBytes::WriteValue(file, m_crColour))
        return false;
    for (const int32_t value : m_fontValues)
        if (!CLsbMsbFourBytes::WriteValue(file, static_cast<uint32_t>(value)))
            return false;
    return file.Write(m_fontBytes.data(), m_fontBytes.size()) && file.Write(m_faceName.data(), m_faceName.size()) &&
           (length == 0 || file.Write(m_text.data(), length));
}

bool CUnicodeText::Read(plat::ByteStream& file)
{
    uint16_t length = 0;
    uint32_t firstWord = 0;
    uint32_t colour = 0;
    std::array<int32_t, 5> values{};
    std::array<uint8_t, 8> fontBytes{};
    std::array<uint8_t, 32> face{};
    if (!CLsbMsb::ReadValue(file, length) || !CLsbMsbFourBytes::ReadValue(file, firstWord) ||
        !CLsbMsbFourBytes::ReadValue(file, colour))
        return false;
    for (int32_t& value : values) {
        uint32_t word = 0;
        if (!CLsbMsbFourBytes::ReadValue(file, word))
            return false;
        value = static_cast<int32_t>(word);
    }
    // The length is checked only after the five font values were read; e.g. a stored 65001 fails
    // here, though the two-byte field could hold up to 65535.
    if (length > kCapacity || !file.Read(fontBytes.data(), fontBytes.size()) || !file.Read(face.data(), face.size()))
        return false;
    std::vector<uint8_t> text(length);
    if (length != 0 && !file.Read(text.data(), length))
        return false;
    m_nLength = length;
    m_nFirstWord = firstWord;
    m_crColour = colour;
    m_fontValues = values;
    m_fontBytes = fontBytes;
    m_faceName = face;
    std::copy(text.begin(), text.end(), m_text.begin());
    return true;
}
