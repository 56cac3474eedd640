#pragma once
// A started PLC runtime on a test clock, fed one request frame at a time
// without a server; its replies are recorded.

#include "outside/comm/DeviceFrame.h"
#include "simulator/PlcRuntime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace simtest {

class RecordingSink : public sim::ReplySink {
public:
    void SendReply(const sim::ClientRef&, std::span<const uint8_t> frame) override
    {
        replies.emplace_back(frame.begin(), frame.end());
    }
    std::vector<std::vector<uint8_t>> replies;
};

/// A reply frame taken apart.
struct Reply {
    std::vector<uint8_t> frame;
    [[nodiscard]] bool IsStatus() const { return frame.size() == 9 && frame[4] == 0; }
    /// The status reply's result; 0 for a data reply.
    [[nodiscard]] int Result() const { return IsStatus() ? frame[6] : 0; }
    /// R0...: frame bytes 5 up to the CRC (empty for a status reply).
    [[nodiscard]] std::vector<uint8_t> Data() const
    {
        if (IsStatus() || frame.size() < 7)
            return {};
        return {frame.begin() + 5, frame.end() - 2};
    }
};

class RuntimeTest : public ::testing::Test {
protected:
    RuntimeTest() : runtime(sim::TickClock([this] { return now; }))
    {
        runtime.Connect(nullptr, &sink);
        runtime.InitializePlc();
    }

    sim::SimulatorState& State() { return runtime.State(); }

    /// Runs a whole frame; nullopt when no reply was sent.
    std::optional<Reply> SendFrame(const std::vector<uint8_t>& frame, bool atBreakpoint = false)
    {
        auto& c = runtime.Context();
        c.request.fill(0);
        std::copy(frame.begin(), frame.end(), c.request.begin());
        c.requestLength = frame.size();
        const size_t before = sink.replies.size();
        runtime.CheckEditorRequest(atBreakpoint);
        if (sink.replies.size() == before)
            return std::nullopt;
        return Reply{sink.replies.back()};
    }

    std::optional<Reply> Send(uint8_t code, const std::vector<uint8_t>& data = {}, bool atBreakpoint = false,
                              uint16_t station = devframe::kDefaultStation)
    {
        std::vector<uint8_t> frame;
        EXPECT_TRUE(devframe::BuildFrame(station, code, data, frame, devframe::kMaxFrameBytes));
        return SendFrame(frame, atBreakpoint);
    }

    /// The result of a request that must be answered.
    int ResultOf(uint8_t code, const std::vector<uint8_t>& data = {}, bool atBreakpoint = false)
    {
        const auto reply = Send(code, data, atBreakpoint);
        EXPECT_TRUE(reply.has_value()) << "code " << int(code);
        return reply ? reply->Result() : -1;
    }

    uint32_t now = 0;
    RecordingSink sink;
    sim::PlcRuntime runtime;
};

}  // namespace simtest
