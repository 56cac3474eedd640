#pragma once
// A connection that records its request frames instead of sending them, and
// the frames it recorded.

#include "comm/CommInterface.h"
#include "outside/comm/DeviceFrame.h"
#include "outside/comm/SerialComm.h"
#include "platform/base/File.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

using CmdBytes = std::vector<uint8_t>;

/// One request frame as the recording transport kept it.
struct CmdFrame {
    uint8_t code = 0;
    CmdBytes data;
    bool operator==(const CmdFrame&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const CmdFrame& frame)
{
    out << int{frame.code} << ":";
    for (const uint8_t byte : frame.data)
        out << ' ' << int{byte};
    return out;
}

/// Runs call on a connection that records its request frames instead of sending them.
inline std::vector<CmdFrame> RecordRequests(const std::function<void(CCommInterface&)>& call)
{
    CCommInterface comm;
    plat::MemoryFile file;
    comm.SerialComm().m_nRecordToFile = 1;
    comm.SerialComm().m_pRecordFile = &file;
    call(comm);
    std::vector<CmdFrame> frames;
    const auto& bytes = file.Bytes();
    size_t at = 0;
    while (at + devframe::kRecordPrefixBytes + 2 <= bytes.size()) {
        const size_t frameBytes = bytes[at + devframe::kRecordPrefixBytes + 1] + 1u;
        const std::span frame(bytes.data() + at + devframe::kRecordPrefixBytes, frameBytes);
        devframe::FrameView view;
        EXPECT_EQ(devframe::ParseFrame(frame, view), devframe::FrameError::None);
        frames.push_back({view.code, CmdBytes(view.data.begin(), view.data.end())});
        at += devframe::kRecordPrefixBytes + frameBytes;
    }
    EXPECT_EQ(at, bytes.size());
    return frames;
}

