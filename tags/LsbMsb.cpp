/*
 * Byte-by-byte stream reading and writing for the two byte-order fields, each reporting how many
 * bytes went through.
 */
#include "tags/LsbMsb.h"

#include "platform/base/File.h"

int CLsbMsb::ReadFromFile(plat::ByteStream* file)
{
    // Both bytes are zeroed first, so any byte not read stays 0.
    m_low = 0;
    m_high = 0;
    if (!file)
        return 0;
    // IsLowByteFirst picks which member receives the first stream byte.
    uint8_t* first = IsLowByteFirst() ? &m_low : &m_high;
    uint8_t* second = IsLowByteFirst() ? &m_high : &m_low;
    if (!file->ReadByte(*first)) {
        *first = 0;
        return 0;
    }
    if (!file->ReadByte(*second)) {
        *second = 0;
        return 1;
    }
    return 2;
}

int CLsbMsb::WriteToFile(plat::ByteStream* file) const
{
    if (!file)
        return 0;
    const uint8_t first = IsLowByteFirst() ? m_low : m_high;
    const uint8_t second = IsLowByteFirst() ? m_high : m_low;
    if (!file->WriteByte(first))
        return 0;
    if (!file->WriteByte(second))
        return 1;
    return 2;
}

int CLsbMsbFourBytes::ReadFromFile(plat::ByteStream* file)
{
    if (!file)
        return 0;
    // Stops at the first failed read; bytes already read are kept and the rest keep their old
    // content, unlike CLsbMsb, which zeroes them.
    for (int k = 0; k < 4; ++k) {
        uint8_t value = 0;
        if (!file->ReadByte(value))
            return k;
        m_bytes[k] = value;
    }
    return 4;
}

int CLsbMsbFourBytes::WriteToFile(plat::ByteStream* file) const
{
    if (!file)
        return 0;
    // Bytes go out in index order, least significant first, stopping at the first refused write.
    for (int k = 0; k < 4; ++k) {
        if (!file->WriteByte(m_bytes[k]))
            return k;
    }
    return 4;
}
