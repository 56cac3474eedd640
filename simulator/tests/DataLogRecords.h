#pragma once
// Data-log element records, a documents folder of their own and the service
// run on a memory image whose clock registers the test sets.

#include "simulator/Instructions.h"
#include "simulator/tests/LadderImages.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace simtest {

struct LogColumn {
    uint16_t type;
    uint16_t index;
    uint8_t format;
    uint8_t option = 0;
    uint16_t tagId = 0;
};

/// A data-log record with an inline file name and R-word trigger and status.
inline Bytes DataLogRecord(uint16_t flags, const std::string& name, const std::vector<LogColumn>& columns,
                           uint8_t unit = 3, uint16_t interval = 0, uint16_t trigger = 0, uint16_t status = 1)
{
    const size_t p = (name.size() + 3) / 4 * 4;
    Bytes e(24 + p + 10 * columns.size() + 2, 0);
    e[1] = sim::OP_DATA_LOG;
    e[2] = static_cast<uint8_t>(flags >> 8);
    e[3] = static_cast<uint8_t>(flags);
    e[4] = unit;
    e[5] = static_cast<uint8_t>(columns.size());
    e[6] = 0x00;
    e[7] = 0xFF;
    e[8] = static_cast<uint8_t>(interval >> 8);
    e[9] = static_cast<uint8_t>(interval);
    e[11] = sim::mem::R;
    e[12] = static_cast<uint8_t>(trigger >> 8);
    e[13] = static_cast<uint8_t>(trigger);
    e[15] = sim::mem::R;
    e[16] = static_cast<uint8_t>(status >> 8);
    e[17] = static_cast<uint8_t>(status);
    e[23] = static_cast<uint8_t>(0x80 | p);
    std::copy(name.begin(), name.end(), e.begin() + 24);
    for (size_t k = 0; k < columns.size(); ++k) {
        uint8_t* c = e.data() + 24 + p + 10 * k;
        const LogColumn& col = columns[k];
        c[0] = static_cast<uint8_t>(col.type >> 8);
        c[1] = static_cast<uint8_t>(col.type);
        c[2] = static_cast<uint8_t>(col.index >> 8);
        c[3] = static_cast<uint8_t>(col.index);
        c[4] = col.format;
        c[7] = col.option;
        c[8] = static_cast<uint8_t>(col.tagId >> 8);
        c[9] = static_cast<uint8_t>(col.tagId);
    }
    while (e.size() % 4 != 0)
        e.push_back(0);
    e[0] = static_cast<uint8_t>(e.size());
    return e;
}

/// A fresh folder under the temporary folder, removed at the end.
struct TempDocuments {
    TempDocuments()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumdatalog-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDocuments()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    [[nodiscard]] std::filesystem::path File(const std::string& name) const { return path / "Halvexa" / (name + ".csv"); }
    [[nodiscard]] std::string Read(const std::string& name) const
    {
        std::ifstream in(File(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path path;
};

/// The data-log service on a state of its own, run element by element.
struct DataLogBench {
    explicit DataLogBench(const TempDocuments& documents)
    {
        state.dataLog.SetDocumentsFolder(documents.path.string());
        auto sr = state.memory.Array(sim::mem::SR);
        sr[sim::sys::SR_Year] = 26;
        sr[sim::sys::SR_Month] = 3;
        sr[sim::sys::SR_Day] = 5;
        sr[sim::sys::SR_Hours] = 14;
        sr[sim::sys::SR_Minutes] = 7;
        sr[sim::sys::SR_Seconds] = 9;
    }
    /// One execution with power flow; returns the power flow after it.
    uint32_t Run(const Bytes& element, uint32_t identity = 1, uint32_t seconds = 0)
    {
        uint32_t flow = 1;
        bool abort = false;
        elapsed = {seconds * 1000, seconds * 100, seconds * 10, seconds};
        sim::InstructionContext x{sim::Element(element), flow, state.memory, elapsed, state, abort, identity};
        return state.dataLog.RunDataLog(x);
    }
    void Set(uint32_t index, uint16_t v) { (void)state.memory.Write(sim::mem::R, index, v); }
    uint16_t Get(uint32_t index) { return state.memory.Read(sim::mem::R, index).value_or(0xDEAD); }

    sim::SimulatorState state;
    std::array<uint32_t, 4> elapsed{};
};

}  // namespace simtest
