/*
 * Forwards the tag device commands (batched reads, writes, forces and releases of forced tags) to
 * one PLC connection.
 */
#pragma once
// The device commands online tag values need, answered through a connection.

#include "tags/TagDeviceCommands.h"

class CCommInterface;

class CCommTagDevice final : public CTagDeviceCommands {
public:
    explicit CCommTagDevice(CCommInterface& comm) : m_comm(comm) {}
    bool ReadTagValues(uint32_t wordCount, std::span<const uint8_t> request,
                       std::array<uint8_t, kTagReplyBufferSize>& reply, uint32_t& replyLength) override;
    bool WriteTagValues(uint32_t entryCount, std::span<const uint8_t> entries) override;
    bool ForceTagValues(uint32_t count, std::span<const uint8_t> entries) override;
    bool ReleaseForcedTags(uint32_t count, std::span<const uint8_t> entries) override;

private:
    // Held by reference, so the connection must outlive the device; the online manager makes one
    // on the stack for each read or write.
    CCommInterface& m_comm;
};
