#pragma once
// The PLC thread's work: start-up of the simulated PLC and one main-loop pass
// (ticks, system bits, the program scan, saves, images, one editor request,
// messages). Everything here runs on the PLC thread, which owns the state.

#include "simulator/EditorRequest.h"
#include "simulator/LadderInterpreter.h"
#include "simulator/ModbusMaster.h"
#include "simulator/SimulatorState.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace sim {

class ModbusTcpServer;
class RequestHandoff;

/// The PLC variant byte of the simulator: no hardware variant.
inline constexpr uint8_t kSimulatorVariant = 0x60;
inline constexpr uint16_t kIdentityWord = 111;

class PlcRuntime : private InterpreterHost {
public:
    explicit PlcRuntime(TickClock clock = TickClock());

    [[nodiscard]] SimulatorState& State() { return *m_state; }
    [[nodiscard]] RequestContext& Context() { return m_context; }

    /// Where requests come from and replies go; either may be null (no server).
    void Connect(RequestHandoff* handoff, ReplySink* replies)
    {
        m_handoff = handoff;
        m_replies = replies;
    }

    /// The Modbus TCP server whose requests the main loop answers; may be null.
    void ConnectModbus(ModbusTcpServer* server) { m_modbus = server; }

    /// Start-up: store reset and restored from the flash image, memory and
    /// system registers set, servers started (the callback), RUN with first scan.
    void InitializePlc(const std::function<void()>& startServers = {});
    /// One pass of the main loop.
    void RunPass();
    /// The request service, from the main loop (0) or from the stopped interpreter (1).
    void ServiceEditorRequest(bool atBreakpoint);
    /// Checks address and CRC of the request in the context, runs it and replies.
    void CheckEditorRequest(bool atBreakpoint);

    /// True once the simulator is being stopped: a scan waiting at a breakpoint must return.
    [[nodiscard]] bool StopRequested() const override;

    /// Runs the program block of slot 1 amid a scan, its branch words kept.
    void RunProgramBlock(int flags);

    /// Tick deltas of the last pass by time base: ms, 10 ms, 100 ms, s.
    [[nodiscard]] const std::array<uint32_t, 4>& TickDeltas() const { return m_tickDeltas; }
    [[nodiscard]] uint16_t TenMsCounter() const { return m_tenMsCounter; }
    [[nodiscard]] uint8_t Variant() const { return m_variant; }
    /// The connections of the Modbus master instruction.
    [[nodiscard]] ModbusMasterPool& Masters() { return m_masters; }

private:
    /// The program scan over the program region. The instruction interpreter plugs in here.
    void ExecuteLadderProgram();
    /// One program block through the interpreter.
    void ExecuteProgramBlock(uint32_t blockOffset, int flags);
    void SendEditorReply(int result);

    // The interpreter's host: requests served while it stands at a breakpoint.
    void ServeWhileStopped() override;
    [[nodiscard]] const std::array<uint32_t, 4>& ElapsedTicks() const override { return m_tickDeltas; }

    std::unique_ptr<SimulatorState> m_state;
    LadderInterpreter m_interpreter{*m_state, *this};
    RequestContext m_context;
    RequestHandoff* m_handoff = nullptr;
    ReplySink* m_replies = nullptr;
    ModbusTcpServer* m_modbus = nullptr;
    ModbusMasterPool m_masters;

    uint8_t m_variant = kSimulatorVariant;
    uint32_t m_lastMs = 0;
    std::array<uint32_t, 4> m_lastTicks{};
    std::array<uint32_t, 4> m_tickDeltas{};
    CountdownTimer m_tenMsTimer;
    uint16_t m_tenMsCounter = 0;
    uint16_t m_previousRun = 0;
    /// Passes since the first scan: the PID loops run once it is above 2.
    uint32_t m_pidGate = 0;
};

}  // namespace sim
