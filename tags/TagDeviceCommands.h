#pragma once
// The device commands that online tag values use: what the tag subsystem
// needs of the device command layer. The command layer's connection object
// implements it (directly or through a small adapter).

#include <array>
#include <cstdint>
#include <span>

/// Size of the reply buffer of a read.
inline constexpr size_t kTagReplyBufferSize = 255;

class CTagDeviceCommands {
public:
    virtual ~CTagDeviceCommands() = default;
    /// Reads the words named by 3-byte references (memory type, word address
    /// high, low); the reply holds each word's value high byte first. True on
    /// success, with replyLength set.
    virtual bool ReadTagValues(uint32_t wordCount, std::span<const uint8_t> request,
                               std::array<uint8_t, kTagReplyBufferSize>& reply, uint32_t& replyLength) = 0;
    /// 5-byte entries: word reference, value high byte, low byte.
    virtual bool WriteTagValues(uint32_t entryCount, std::span<const uint8_t> entries) = 0;
    /// 4-byte entries: word reference, value 0 or 1.
    virtual bool ForceTagValues(uint32_t count, std::span<const uint8_t> entries) = 0;
    /// 3-byte entries; a count of 0 releases every forced value.
    virtual bool ReleaseForcedTags(uint32_t count, std::span<const uint8_t> entries) = 0;
};
