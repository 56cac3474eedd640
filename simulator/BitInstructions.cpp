// Contacts, coils, edge contacts and the branch words of parallel paths.

#include "simulator/Instructions.h"
#include "simulator/Opcodes.h"

namespace sim {

namespace {

constexpr size_t kOperandAt = 2;

/// The negated value of a point: a bit inverted, a word with bit 0 inverted.
uint32_t Negated(const PointRef& p, uint16_t v)
{
    return p.bit ? (v ^ 1u) & 1u : v ^ 1u;
}

}  // namespace

void ExecContact(InstructionContext& x)
{
    const PointRef p = PointAt(x.e, kOperandAt);
    const uint8_t op = x.e.Opcode();
    if (op >= INST_LDA_IMME_INPUT)
        x.memory.RefreshModuleByInput(p.index);
    const uint16_t v = ReadPoint(x.memory, p);
    switch (op) {
    case INST_LDA: case INST_LDA_IMME_INPUT: x.pf = v; break;
    case INST_LDAC: case INST_LDAC_IMME_INPUT: x.pf = Negated(p, v); break;
    case INST_OR: x.pf |= v; break;
    case INST_ORC: x.pf |= Negated(p, v); break;
    case INST_AND: case INST_AND_IMME_INPUT: x.pf &= v; break;
    case INST_ANDC: case INST_ANDC_IMME_INPUT: x.pf &= Negated(p, v); break;
    default: break;
    }
}

void ExecCoil(InstructionContext& x)
{
    const PointRef p = PointAt(x.e, kOperandAt);
    switch (x.e.Opcode()) {
    case INST_STA: case INST_STA_IMME_OUTPUT:
        WritePoint(x.memory, p, static_cast<uint16_t>(x.pf));
        break;
    case INST_STAC: case INST_STAC_IMME_OUTPUT:
        WritePoint(x.memory, p, static_cast<uint16_t>(x.pf ^ 1u));
        break;
    // Set and reset want exactly 1: a word loaded into the power flow leaves them idle.
    case INST_SET_COIL:
        if (x.pf == 1)
            WritePoint(x.memory, p, 1);
        break;
    case INST_RESET_COIL:
        if (x.pf == 1)
            WritePoint(x.memory, p, 0);
        break;
    default: break;
    }
    if (x.e.Opcode() >= INST_STA_IMME_OUTPUT)
        x.memory.RefreshModuleByOutput(p.index);
}

void ExecEdgeContact(InstructionContext& x)
{
    const PointRef p = PointAt(x.e, kOperandAt);
    const uint8_t op = x.e.Opcode();
    const bool rising = op == INST_LDA_POS || op == INST_OR_POS || op == INST_AND_POS;
    const uint16_t c = ReadPoint(x.memory, p);
    uint32_t edge = 0;
    if (p.bit) {
        if (x.memory.ImageArray(p.type).empty()) {
            // Without a previous-scan image a rising contact acts as a plain one; a falling one never fires.
            edge = rising ? c : 0;
        } else {
            const uint16_t word = x.memory.ReadImage(p.type, p.index);
            const uint16_t prev = p.bitNumber < 16 ? static_cast<uint16_t>((word >> p.bitNumber) & 1) : 0;
            edge = rising ? (c & ~prev & 1u) : (~c & prev & 1u);
        }
    } else {
        const uint16_t prev = x.memory.ReadImage(p.type, p.index);
        edge = rising ? (c == 1 && prev == 0) : (c == 0 && prev == 1);
    }
    switch (op) {
    case INST_LDA_POS: case INST_LDA_NEG: x.pf = edge; break;
    case INST_OR_POS: case INST_OR_NEG: x.pf |= edge; break;
    default: x.pf &= edge; break;
    }
}

void ExecBranchWord(InstructionContext& x)
{
    const uint32_t index = x.e.Be16(2);
    const int type = x.e.U8(4);
    switch (x.e.Opcode()) {
    case INST_STA_TEMP:
        WriteWord(x.memory, type, index, static_cast<uint16_t>(x.pf));
        break;
    case INST_LDA_TEMP:
        x.pf = ReadWord(x.memory, type, index);
        break;
    case INST_ORSTA_TEMP: {
        const uint16_t before = ReadWord(x.memory, type, index);
        WriteWord(x.memory, type, index, static_cast<uint16_t>(before | x.pf));
        x.pf |= before;
        break;
    }
    default: break;
    }
}

}  // namespace sim
