// The simulator's scan over rungs compiled by the editor, beside a plain loop
// over the same instructions decoded once into pointers at the memory words.

#include <cstdio>

#include "bench/BenchProject.h"
#include "ladder/model/CompileErrors.h"
#include "simulator/Instructions.h"
#include "simulator/LadderInterpreter.h"
#include "simulator/Opcodes.h"
#include "simulator/tests/LadderImages.h"

namespace bench {

namespace {

// Never asks to stop, serves nothing while stopped and keeps its ticks at zero, so the scan runs
// with no outside influence.
class QuietHost final : public sim::InterpreterHost {
public:
    void ServeWhileStopped() override {}
    [[nodiscard]] bool StopRequested() const override { return false; }
    [[nodiscard]] const std::array<uint32_t, 4>& ElapsedTicks() const override { return m_ticks; }

private:
    std::array<uint32_t, 4> m_ticks{};
};

// word points straight into the simulator's memory table, so the plain loop does no address lookup
// while it runs.
struct PlainInstruction {
    uint8_t opcode = 0;
    uint8_t bit = 0;
    uint16_t* word = nullptr;
};

// The element records of every rung record of the program, in order.
std::vector<PlainInstruction> DecodePlain(std::span<const uint8_t> program, sim::MemoryTypeTable& memory)
{
    std::vector<PlainInstruction> decoded;
    size_t at = 0;
    // Each record starts with a big-endian 2-byte length and a type byte, and 6 bytes are needed
    // to read the offset of its element list. Record types 3 and 4, or a length below 4, end the
    // decoding; records of types other than 1 are skipped by their length.
    while (at + 6 <= program.size()) {
        const size_t length = (program[at] << 8) | program[at + 1];
        const uint8_t type = program[at + 2];
        if (type == 3 || type == 4 || length < 4)
            break;
        if (type == 1) {
            const size_t end = at + length;
            // The element list starts at the record plus 4 plus a big-endian offset. Each
            // element's first byte is its own length, and a zero length or the end of the record
            // ends the list.
            size_t e = at + 4 + ((program[at + 4] << 8) | program[at + 5]);
            while (e + 2 <= end && program[e] != 0) {
                const sim::Element element(program.subspan(e, program[e]));
                PlainInstruction p;
                p.opcode = element.Opcode();
                // Temporary-word instructions name a word by a type byte at offset 4 and an index
                // at offset 2; all other operands except end-of-rung must be bit points.
                if (p.opcode == sim::INST_STA_TEMP || p.opcode == sim::INST_LDA_TEMP ||
                    p.opcode == sim::INST_ORSTA_TEMP) {
                    p.word = memory.Array(element.U8(4)).data() + element.Be16(2);
                } else if (p.opcode != sim::OP_END_OF_RUNG) {
                    const sim::PointRef point = sim::PointAt(element, 2);
                    // RunPlain handles only single bits, so a word operand would make the two
                    // loops compute different things.
                    if (!point.bit)
                        Fail("a word operand in the scan program");
                    p.word = memory.Array(point.type).data() + point.index;
                    p.bit = static_cast<uint8_t>(point.bitNumber);
                }
                decoded.push_back(p);
                if (p.opcode == sim::OP_END_OF_RUNG)
                    break;
                e += program[e];
            }
        }
        at += length;
    }
    return decoded;
}

// pf is the power flow. It starts at 1 and goes back to 1 at each end of rung. For example, LDA of
// a set bit gives 1, ANDC of that bit gives 0, and STA then clears its target bit. Set and reset
// coils act only while pf is 1.
void RunPlain(const std::vector<PlainInstruction>& program)
{
    uint32_t pf = 1;
    for (const PlainInstruction& p : program) {
        const uint16_t mask = static_cast<uint16_t>(1u << p.bit);
        // End of rung has no word, so it reads as 0.
        const uint32_t v = p.word != nullptr ? (*p.word >> p.bit) & 1u : 0;
        switch (p.opcode) {
        case sim::INST_LDA: pf = v; break;
        case sim::INST_LDAC: pf = v ^ 1u; break;
        case sim::INST_AND: pf &= v; break;
        case sim::INST_ANDC: pf &= v ^ 1u; break;
        case sim::INST_OR: pf |= v; break;
        case sim::INST_ORC: pf |= v ^ 1u; break;
        case sim::INST_STA: *p.word = static_cast<uint16_t>(pf & 1u ? *p.word | mask : *p.word & ~mask); break;
        case sim::INST_STAC: *p.word = static_cast<uint16_t>(pf & 1u ? *p.word & ~mask : *p.word | mask); break;
        case sim::INST_SET_COIL: if (pf == 1) *p.word |= mask; break;
        case sim::INST_RESET_COIL: if (pf == 1) *p.word = static_cast<uint16_t>(*p.word & ~mask); break;
        case sim::INST_STA_TEMP: *p.word = static_cast<uint16_t>(pf); break;
        case sim::INST_LDA_TEMP: pf = *p.word; break;
        // The temporary word gets pf ORed in, and pf takes the old word ORed in. So temp 1 and pf
        // 0 leave both at 1.
        case sim::INST_ORSTA_TEMP: {
            const uint16_t before = *p.word;
            *p.word = static_cast<uint16_t>(before | pf);
            pf |= before;
            break;
        }
        case sim::OP_END_OF_RUNG: pf = 1; break;
        default: break;
        }
    }
}

// The pattern depends on the pass number, so successive timed passes see different inputs.
void SetInputs(sim::MemoryTypeTable& memory, uint32_t pass)
{
    const auto inputs = memory.Array(sim::mem::I);
    for (size_t w = 0; w < inputs.size(); ++w)
        inputs[w] = static_cast<uint16_t>((w * 0x9E37u) ^ (pass * 0x5555u));
}

// Zeroes the R words and the temporary words and leaves the inputs alone, so both loops start from
// the same state.
void ClearOutputs(sim::MemoryTypeTable& memory)
{
    for (const int type : {sim::mem::R, sim::mem::TempWords}) {
        const auto words = memory.Array(type);
        std::fill(words.begin(), words.end(), uint16_t{0});
    }
}

}  // namespace

void ScanCases(Project& project, std::vector<Row>& rows)
{
    for (const uint32_t count : {1000u, 5000u}) {
        // Passing 0 spare tags means only the rungs' own tags exist.
        project.MakeTags(count, 0);
        std::vector<simtest::Bytes> images;
        for (uint32_t n = 1; n <= count; ++n) {
            const auto rung = project.MakeRung(n);
            std::string pseudoCode;
            CCompileErrorList errors;
            simtest::Bytes image;
            // A rung that fails either to compile or to encode ends the benchmark.
            if (!rung->Compile(pseudoCode, errors) || !rung->EncodeForPlc(image))
                Fail("a scan rung does not compile");
            images.push_back(std::move(image));
        }
        auto state = std::make_unique<sim::SimulatorState>();
        if (!state->store.SetRegion(sim::region::Program, simtest::ProgramRegion({images})))
            Fail("the scan program does not fit the program region");
        // The block table is rebuilt after the program region is replaced and before the
        // interpreter is made over the state.
        state->store.RebuildBlockTable();
        QuietHost host;
        sim::LadderInterpreter interpreter(*state, host);
        sim::MemoryTypeTable& memory = state->memory;
        // The plain program holds pointers into state->memory, so state must outlive it. Both read
        // the same program bytes.
        const std::vector<PlainInstruction> plain = DecodePlain(state->store.Region(sim::region::Program), memory);

        // Both loops must compute the same outputs, or the comparison means nothing.
        SetInputs(memory, 1);
        ClearOutputs(memory);
        interpreter.ExecuteLadderProgram(0);
        if (state->ProgramFaultWord != 0)
            Fail("the scan program faults");
        // r views live memory, so after RunPlain it shows the plain loop's outputs, while scanned
        // keeps a copy of the scan's.
        const auto r = memory.Array(sim::mem::R);
        const std::vector<uint16_t> scanned(r.begin(), r.end());
        ClearOutputs(memory);
        RunPlain(plain);
        if (!std::equal(scanned.begin(), scanned.end(), r.begin()))
            Fail("the plain loop computes other outputs than the scan");

        // The timed passes do not clear outputs. The pass counter carries on from the scan runs
        // into the loop runs, and setting the inputs is timed in both.
        uint32_t pass = 0;
        const double scan = MedianSeconds(21, [&] {
            SetInputs(memory, ++pass);
            interpreter.ExecuteLadderProgram(0);
        });
        const double loop = MedianSeconds(21, [&] {
            SetInputs(memory, ++pass);
            RunPlain(plain);
        });
        // The count includes the end-of-rung markers, which RunPlain also steps through.
        const double instructions = static_cast<double>(plain.size());
        char beside[80];
        // The ratio is the scan time over the loop time, so 3.0x means the scan takes three times
        // as long.
        std::snprintf(beside, sizeof beside, "plain loop %.2f ns, %.1fx", loop * 1e9 / instructions, scan / loop);
        rows.push_back({"scan per instruction, " + std::to_string(count) + " rungs (" +
                            std::to_string(plain.size()) + " instructions)",
                        scan * 1e9 / instructions, "ns", beside});
    }
}

}  // namespace bench
