#pragma once
// Byte-order accessors for the simulator's records: device fields are most
// significant byte first, the store's own directory fields low byte first.
// Callers check the span length before the call.

#include <cstdint>
#include <span>

namespace sim {

[[nodiscard]] inline uint16_t GetBe16(std::span<const uint8_t> b, size_t at)
{
    return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}
[[nodiscard]] inline uint16_t GetLe16(std::span<const uint8_t> b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
[[nodiscard]] inline uint32_t GetBe32(std::span<const uint8_t> b, size_t at)
{
    return (static_cast<uint32_t>(GetBe16(b, at)) << 16) | GetBe16(b, at + 2);
}
[[nodiscard]] inline uint32_t GetLe32(std::span<const uint8_t> b, size_t at)
{
    return GetLe16(b, at) | (static_cast<uint32_t>(GetLe16(b, at + 2)) << 16);
}
inline void PutBe16(std::span<uint8_t> b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}
inline void PutLe16(std::span<uint8_t> b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutBe32(std::span<uint8_t> b, size_t at, uint32_t v)
{
    PutBe16(b, at, static_cast<uint16_t>(v >> 16));
    PutBe16(b, at + 2, static_cast<uint16_t>(v));
}
inline void PutLe32(std::span<uint8_t> b, size_t at, uint32_t v)
{
    PutLe16(b, at, static_cast<uint16_t>(v));
    PutLe16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

}  // namespace sim
