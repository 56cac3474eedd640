#pragma once
// Scripts of main-loop passes over hand-built rung images, on a test clock:
// words set before a pass and checked after it.

#include "simulator/PlcRuntime.h"
#include "simulator/tests/LadderImages.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

namespace simtest {

using namespace sim;

inline constexpr int R = mem::R;

struct Word {
    int type;
    uint32_t index;
    uint16_t value;
};

/// One main-loop pass after `ms` milliseconds, with words set before it and checked after it.
struct Step {
    uint32_t ms = 10;
    std::vector<Word> set;
    std::vector<Word> expect;
    int repeat = 1;
};

/// A started simulator on its own clock.
struct Sim {
    Sim() { runtime.InitializePlc(); }
    void Load(const std::vector<std::vector<Bytes>>& networks)
    {
        ASSERT_TRUE(State().store.SetRegion(region::Program, ProgramRegion(networks)));
        State().store.RebuildBlockTable();
        ASSERT_TRUE(State().store.WalkProgram());
    }
    void Pass(uint32_t ms = 10)
    {
        now += ms;
        runtime.RunPass();
    }
    SimulatorState& State() { return runtime.State(); }
    uint16_t Get(int type, uint32_t index) { return State().memory.Read(type, index).value_or(0xDEAD); }
    void Set(int type, uint32_t index, uint16_t v) { ASSERT_TRUE(State().memory.Write(type, index, v)); }
    bool Running() { return State().memory.Running(); }

    uint32_t now = 0;
    PlcRuntime runtime{TickClock([this] { return now; })};
};

struct ScriptCase {
    const char* name;
    std::vector<std::vector<Bytes>> networks;
    std::vector<Step> steps;
};

inline void RunScripts(const std::vector<ScriptCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sim = std::make_unique<Sim>();
        sim->Load(c.networks);
        int pass = 0;
        for (const auto& step : c.steps) {
            for (const auto& w : step.set)
                sim->Set(w.type, w.index, w.value);
            for (int k = 0; k < step.repeat; ++k)
                sim->Pass(step.ms);
            pass += step.repeat;
            for (const auto& w : step.expect)
                EXPECT_EQ(sim->Get(w.type, w.index), w.value)
                    << "after pass " << pass << ": type " << w.type << " word " << w.index;
        }
        EXPECT_EQ(sim->State().errors.Code() == 101 || sim->State().errors.Code() == 102, false);
    }
}

/// A rung whose power flow, after the element, lands in R50 (low 16 bits).
inline std::vector<Bytes> ShowPf(const Bytes& element, const Bytes& first = {})
{
    std::vector<Bytes> elements;
    if (!first.empty())
        elements.push_back(first);
    elements.push_back(element);
    elements.push_back(Point(INST_STA, R, 50));
    return {RungImage(elements)};
}

inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
inline uint16_t Hi(uint32_t v) { return static_cast<uint16_t>(v >> 16); }
inline uint16_t Lo(uint32_t v) { return static_cast<uint16_t>(v); }

}  // namespace simtest
