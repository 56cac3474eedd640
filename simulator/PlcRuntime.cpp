/*
 * Drives the simulated PLC: InitializePlc prepares the program store, memory and timing once, and
 * RunPass is one main-loop pass. A pass services the error hold, measures pass time and clock
 * ticks, and runs the ladder scan while the run word's low bit is set. It then runs the PID loops
 * behind a gate, saves configuration or tag values on a save bit's rising edge, updates images and
 * clock registers, and takes at most one editor request. It ends with messages, Modbus and paced
 * serial output. Editor requests arrive through the handoff, are checked against the own station
 * and dispatched, and answered through SendEditorReply.
 */
#include "simulator/PlcRuntime.h"

#include "simulator/CommandDispatcher.h"
#include "simulator/ModbusTcpServer.h"
#include "simulator/RequestHandoff.h"

#include <algorithm>

namespace sim {

namespace {
constexpr uint32_t kTenMs = 10;
// The 10 ms counter wraps to 0 after this value.
constexpr uint16_t kTenMsCounterLast = 65534;
constexpr uint32_t kPidGateOpen = 2;
}  // namespace

PlcRuntime::PlcRuntime(TickClock clock) : m_state(std::make_unique<SimulatorState>(std::move(clock))) {}

void PlcRuntime::InitializePlc(const std::function<void()>& startServers)
{
    auto& s = *m_state;
    m_variant = kSimulatorVariant;

    s.ResetProgramStore();
    (void)s.ValidateProgramStore();
    // The store is validated again only when a flash image replaced it.
    if (s.RestoreFlashImage())
        (void)s.ValidateProgramStore();
    s.RebuildSystemAttributes();
    auto sd = s.memory.Array(mem::SD);
    std::fill(sd.begin(), sd.end(), uint16_t{0});
    auto sdImage = s.memory.ImageArray(mem::SD);
    std::fill(sdImage.begin(), sdImage.end(), uint16_t{0});
    (void)s.memory.UpdateImages(s.ProgramFaultWord);
    // The editor server, and beside it the Modbus TCP server once it exists.
    if (startServers)
        startServers();
    m_context = RequestContext{};
    m_context.ownStation = devframe::MakeStation(s.store.Station().group, s.store.Station().unit);

    s.memory.SetIdentityRegisters();
    s.ProgramFaultWord = 0;
    sd[sys::SD_Run] = 1;
    s.memory.Array(mem::SR)[sys::SR_IdentityWord] = kIdentityWord;
    sd[sys::SD_FirstScan] = 1;
    s.errors.SetCode(0);

    (void)s.memory.UpdateImages(s.ProgramFaultWord);
    // The first pass logs "PLC STARTED" before its own clock update: the
    // entry carries the time only when the registers already hold it.
    s.memory.UpdateClockRegisters();
    // Reads the baselines after the clock registers are updated, so the first pass's deltas cover
    // only that pass.
    m_lastMs = s.clock.Milliseconds();
    for (int unit = 1; unit < 4; ++unit)
        m_lastTicks[static_cast<size_t>(unit)] = s.clock.GetTickValue(unit);
    m_tickDeltas.fill(0);
    m_tenMsTimer.Start(s.clock, CountdownTimer::Milliseconds, kTenMs);
    m_tenMsCounter = 0;
    // Starting with previousRun equal to the run word means the first pass sees no run edge; first
    // scan is already set above.
    m_previousRun = sd[sys::SD_Run];
    m_pidGate = 0;
}

void PlcRuntime::RunPass()
{
    auto& s = *m_state;
    auto& memory = s.memory;
    const auto sd = memory.Array(mem::SD);
    const auto sr = memory.Array(mem::SR);

    s.errors.ServiceErrorHold(memory, s.clock);

    const uint32_t now = s.clock.Milliseconds();
    // The unsigned difference stays correct when the ms counter wraps.
    m_tickDeltas[0] = now - m_lastMs;
    m_lastMs = now;
    // A running average: an old value of 10 and a delta of 20 give 15.
    sr[sys::SR_PassTime] = static_cast<uint16_t>((sr[sys::SR_PassTime] + m_tickDeltas[0]) / 2);
    for (int unit = 1; unit < 4; ++unit) {
        const auto u = static_cast<size_t>(unit);
        const uint32_t ticks = s.clock.GetTickValue(unit);
        m_tickDeltas[u] = ticks - m_lastTicks[u];
        m_lastTicks[u] = ticks;
        // Toggles once on a pass where the unit's ticks changed, however many ticks passed.
        if (m_tickDeltas[u] != 0 && unit == 2)
            sd[sys::SD_Toggle100ms] = sd[sys::SD_Toggle100ms] ? 0 : 1;
        if (m_tickDeltas[u] != 0 && unit == 3)
            sd[sys::SD_Toggle1s] = sd[sys::SD_Toggle1s] ? 0 : 1;
    }

    if (m_tenMsTimer.UpdateCountdown(s.clock) == 0) {
        m_tenMsTimer.Start(s.clock, CountdownTimer::Milliseconds, kTenMs);
        m_tenMsCounter = m_tenMsCounter >= kTenMsCounterLast ? 0 : static_cast<uint16_t>(m_tenMsCounter + 1);
    }

    // A change of the run word to nonzero marks the next scan as a first scan.
    if (sd[sys::SD_Run] != m_previousRun && sd[sys::SD_Run] != 0)
        sd[sys::SD_FirstScan] = 1;
    m_previousRun = sd[sys::SD_Run];

    if (sd[sys::SD_Run] & 1) {
        ExecuteLadderProgram();
        if (s.ProgramFaultWord != 0)
            sd[sys::SD_Run] = 0;
        ++sr[sys::SR_ScanCount];
    }

    // The PID loops run from the third pass after a first scan on.
    if (m_pidGate < UINT32_MAX)
        ++m_pidGate;
    // The gate counts passes and saturates: 1 and 2 skip the loops, and from the third pass on
    // they run.
    if (m_pidGate > kPidGateOpen)
        s.pid.RunPidLoops(memory, memory.Running(), s.clock);

    sr[sys::SR_ErrorCode] = static_cast<uint16_t>(s.errors.Code());
    sd[sys::SD_FirstScan] = 0;

    const auto sdImage = memory.ImageArray(mem::SD);
    // The image still holds the value from the last UpdateImages call, so the save runs only on
    // the pass where the bit becomes 1.
    if (sd[sys::SD_SaveConfig] == 1 && sdImage[sys::SD_SaveConfig] == 0) {
        s.ApplyConfigurationRecords(0);
        (void)s.WriteFlashImage();
    }
    if (sd[sys::SD_SaveTags] == 1 && sdImage[sys::SD_SaveTags] == 0) {
        s.ApplyTagValues(0);
        (void)s.WriteFlashImage();
    }

    if (memory.UpdateImages(s.ProgramFaultWord))
        RunProgramBlock(0);
    memory.UpdateClockRegisters();

    ServiceEditorRequest(false);

    // First scan was cleared above, so it reads 1 here only if a later step in this pass set it
    // again; the PID gate then starts over.
    if (sd[sys::SD_FirstScan] == 1)
        m_pidGate = 0;

    s.messages.SendMessages(memory, s.store.Region(region::Messages), s.serial, s.clock);
    m_masters.ServiceModbusConnections(s.clock);
    if (m_modbus)
        ServeModbusRequests(*m_modbus, memory, [&s](int code) { s.SetPlcError(code); });

    s.serial.SendPacedByte(s.clock);
}

void PlcRuntime::RunProgramBlock(int flags)
{
    auto& s = *m_state;
    const auto& slot = s.store.BlockTable()[1];
    if (!slot || !s.memory.Running())
        return;
    // The first 12 temp words are saved and restored around the block, so its run leaves them as
    // they were.
    auto temp = s.memory.Array(mem::TempWords);
    std::array<uint16_t, 12> saved{};
    std::copy_n(temp.begin(), saved.size(), saved.begin());
    ExecuteProgramBlock(*slot, flags);
    std::copy(saved.begin(), saved.end(), temp.begin());
}

bool PlcRuntime::StopRequested() const
{
    return m_handoff && m_handoff->Stopping();
}

void PlcRuntime::ServiceEditorRequest(bool atBreakpoint)
{
    // At a breakpoint the pass's own clock update does not run, so the clock registers are
    // refreshed here.
    if (atBreakpoint)
        m_state->memory.UpdateClockRegisters();
    if (!m_handoff || !m_handoff->Take(m_context.request, m_context.requestLength, m_context.client))
        return;
    CheckEditorRequest(atBreakpoint);
}

void PlcRuntime::CheckEditorRequest(bool atBreakpoint)
{
    auto& c = m_context;
    // Limits the frame to the received length and the buffer's size.
    const auto frame = std::span<const uint8_t>(c.request).first(std::min(c.requestLength, c.request.size()));
    const auto check = devframe::CheckRequest(frame, c.ownStation);
    // A dropped frame leaves the reply state untouched and gets no answer.
    if (check.address.drop)
        return;
    c.replyLength = 0;
    c.replyMode = ReplyMode::Build;
    c.noReply = check.address.noReply;
    // Address or frame errors are answered with their result code without dispatching.
    const int result = check.result != devframe::result::kOk ? check.result
                                                             : DispatchEditorCommand(*m_state, c, atBreakpoint);
    SendEditorReply(result);
}

void PlcRuntime::SendEditorReply(int result)
{
    auto& c = m_context;
    const ReplyMode mode = c.replyMode;
    // The mode is reset before any return, so one request is answered at most once.
    c.replyMode = ReplyMode::None;
    if (mode == ReplyMode::None || c.noReply)
        return;
    // Build makes a fresh reply from replyData; any other mode resends lastReply as it is.
    if (mode == ReplyMode::Build) {
        const size_t n = std::min(c.replyLength, c.replyData.size());
        c.lastReply = devframe::BuildReply(c.ownStation, c.Code(), static_cast<uint8_t>(result),
                                           std::span<const uint8_t>(c.replyData).first(n));
    }
    if (m_replies && !c.lastReply.empty())
        m_replies->SendReply(c.client, c.lastReply);
}

}  // namespace sim
