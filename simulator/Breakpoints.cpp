/*
 * Keeps a fixed table of breakpoints keyed by network, rung, row and column, and serves the
 * sub-commands of the debug command against it. DebugCommand first checks that the request is long
 * enough for its sub-command, then changes entries and the debug flag or builds reply bytes. An
 * all-zero key marks a free slot: Find skips such slots and deletion writes a zero key. The debug
 * flag is set directly on enable, zeroed by the bulk commands and rebuilt from the enabled flags
 * after a single entry is deleted or disabled. Single step and the halt position work through the
 * interpreter's DebugState.
 */
#include "simulator/Breakpoints.h"

#include "simulator/SimBytes.h"

namespace sim {

namespace {

// Length of a keyed request; enabling reads one more byte, D8.
constexpr size_t kKeyBytes = 8;  // D0-D7

// D1 network, D2-D5 rung as BE32, D6 row, D7 column; callers have already checked that eight bytes
// are present.
BreakpointKey KeyOf(std::span<const uint8_t> d)
{
    return {d[1], GetBe32(d, 2), d[6], d[7]};
}

// Writes the key as seven bytes in the request layout; network, row and column get one byte each,
// so values above 255 keep only their low byte.
void PutKey(std::vector<uint8_t>& out, const BreakpointKey& key)
{
    out.push_back(static_cast<uint8_t>(key.network));
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(key.rung >> shift));
    out.push_back(static_cast<uint8_t>(key.row));
    out.push_back(static_cast<uint8_t>(key.column));
}

void AppendBe32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

}  // namespace

void BreakpointTable::Clear()
{
    // Unlike DBG_DELETE_ALL, Clear also turns the outputs back on.
    m_entries = {};
    m_debugFlag = 0;
    m_outputsDisabled = false;
}

Breakpoint* BreakpointTable::Find(const BreakpointKey& key)
{
    // Free entries never match, so an all-zero key is never found.
    for (auto& e : m_entries)
        if (!e.key.Free() && e.key == key)
            return &e;
    return nullptr;
}

Breakpoint* BreakpointTable::FindEnabled(const BreakpointKey& key)
{
    Breakpoint* e = Find(key);
    return e && e->enabled ? e : nullptr;
}

void BreakpointTable::RecomputeDebugFlag()
{
    m_debugFlag = 0;
    // The flag ends as 1 when any entry is enabled and 0 otherwise, since only 0 and 1 are ever
    // stored in enabled.
    for (const auto& e : m_entries)
        m_debugFlag |= static_cast<uint8_t>(e.enabled);
}

int BreakpointTable::DebugCommand(std::span<const uint8_t> d, DebugState& debug, std::vector<uint8_t>& reply)
{
    reply.clear();
    if (d.empty())
        return dbg::ShortRequest;
    const uint8_t sub = d[0];
    const bool keyed = sub >= DBG_ENABLE_BREAKPOINT && sub <= DBG_RESET_COUNTER;
    // Sub-commands 4 to 8 read the key, and enable also reads D8, so an enable request of only
    // eight bytes is refused.
    if (keyed && d.size() < kKeyBytes + (sub == DBG_ENABLE_BREAKPOINT ? 1 : 0))
        return dbg::ShortRequest;
    if (sub == DBG_SET_OUTPUTS && d.size() < 2)
        return dbg::ShortRequest;

    switch (sub) {
    case DBG_DELETE_ALL:
        m_entries = {};
        m_debugFlag = 0;
        return dbg::Ok;
    case DBG_DISABLE_ALL:
        for (auto& e : m_entries)
            e.enabled = 0;
        m_debugFlag = 0;
        return dbg::Ok;
    case DBG_RESET_ALL_COUNTERS:
        for (auto& e : m_entries)
            e.hitCount = 0;
        return dbg::Ok;
    case DBG_SINGLE_STEP:
        if (!debug.stopped)
            return dbg::NotStopped;
        // resumeCode -1 asks the stopped interpreter for a single step.
        debug.resumeCode = -1;
        return dbg::Ok;
    case DBG_ENABLE_BREAKPOINT: {
        const BreakpointKey key = KeyOf(d);
        Breakpoint* e = Find(key);
        // A new key takes the first free slot with a zero hit count, while an existing entry keeps
        // its count. With all kBreakpointCount slots in use the request ends with TableFull.
        if (!e) {
            for (auto& candidate : m_entries)
                if (candidate.key.Free()) {
                    e = &candidate;
                    break;
                }
            if (!e)
                return dbg::TableFull;
            e->key = key;
            e->hitCount = 0;
        }
        e->enabled = 1;
        e->outputsEnabled = d[8];
        m_debugFlag = 1;
        return dbg::Ok;
    }
    case DBG_DELETE_BREAKPOINT: {
        Breakpoint* e = Find(KeyOf(d));
        if (!e)
            return dbg::NotFound;
        // The zero key frees the slot; its hit count stays until the slot is reused, where it is
        // reset.
        e->key = {};
        e->enabled = 0;
        RecomputeDebugFlag();
        return dbg::Ok;
    }
    case DBG_DISABLE_BREAKPOINT: {
        Breakpoint* e = Find(KeyOf(d));
        if (!e)
            return dbg::NotFound;
        e->enabled = 0;
        RecomputeDebugFlag();
        return dbg::Ok;
    }
    case DBG_READ_BREAKPOINT: {
        const Breakpoint* e = Find(KeyOf(d));
        if (!e)
            return dbg::NotFound;
        // Reply: the eight request bytes echoed, then the hit count as BE32, twelve bytes in all.
        reply.assign(d.begin(), d.begin() + kKeyBytes);
        AppendBe32(reply, e->hitCount);
        return dbg::Ok;
    }
    case DBG_RESET_COUNTER: {
        Breakpoint* e = Find(KeyOf(d));
        if (!e)
            return dbg::NotFound;
        e->hitCount = 0;
        return dbg::Ok;
    }
    case DBG_READ_HALT_POSITION:
        if (!debug.stopped)
            return dbg::NotStopped;
        // Reply: the sub-code followed by the seven key bytes of the stop position.
        reply.push_back(DBG_READ_HALT_POSITION);
        PutKey(reply, debug.stopRecord);
        return dbg::Ok;
    case DBG_SET_OUTPUTS:
        // Free slots get the byte as well; m_outputsDisabled records whether D1 was zero.
        for (auto& e : m_entries)
            e.outputsEnabled = d[1];
        m_outputsDisabled = d[1] == 0;
        return dbg::Ok;
    case DBG_READ_ALL_BREAKPOINTS:
        reply.push_back(DBG_READ_ALL_BREAKPOINTS);
        // Every slot is listed, free ones with a zero key, each as 7 key bytes, outputs byte,
        // enabled byte and BE32 count: 1 + 8 × 13 = 105 bytes.
        for (const auto& e : m_entries) {
            PutKey(reply, e.key);
            reply.push_back(static_cast<uint8_t>(e.outputsEnabled));
            reply.push_back(static_cast<uint8_t>(e.enabled));
            AppendBe32(reply, e.hitCount);
        }
        return dbg::Ok;
    case DBG_READ_OUTPUTS:
        // The reply byte is 1 while outputs are on, the inverse of m_outputsDisabled.
        reply = {DBG_READ_OUTPUTS, static_cast<uint8_t>(m_outputsDisabled ? 0 : 1)};
        return dbg::Ok;
    default:
        return dbg::UnknownSub;
    }
}

}  // namespace sim
