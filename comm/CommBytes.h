/*
 * Appends 16- and 32-bit values to a byte vector, high byte first with Put16/Put32 and low byte
 * first with PutLe16/PutLe32, keeping only the low bits of value. For example, Put32 of 0x01020304
 * appends 01 02 03 04 and PutLe32 appends 04 03 02 01.
 */
#pragma once
// Byte-order helpers of the device requests.

#include <cstdint>
#include <vector>

namespace commbytes {

inline void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value >> 16);
    Put16(out, value);
}

inline void PutLe16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutLe32(std::vector<uint8_t>& out, uint32_t value)
{
    PutLe16(out, value);
    PutLe16(out, value >> 16);
}

}  // namespace commbytes
