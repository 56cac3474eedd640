// Contacts, coils, edge contacts and the branch words of parallel paths.

#include "simulator/Instructions.h"
#include "simulator/Opcodes.h"

namespace sim {

namespace {

// Byte offset of the point operand in the instruction, handed to PointAt by the contact, coil and
// edge handlers.
constexpr size_t kOperandAt = 2;

}  // namespace

void ExecContact(InstructionContext& x)
{
    const PointRef p = PointAt(x.e, kOperandAt);
    const uint8_t op = x.e.Opcode();
    // Opcodes at and above INST_LDA_IMME_INPUT are the immediate forms; they refresh the input
    // module for this index before the point is read.
    if (op >= INST_LDA_IMME_INPUT)
        x.memory.RefreshModuleByInput(p.index);
    x.PowerFlow = ContactFlow(op, p.bit, ReadPoint(x.memory, p), x.PowerFlow);
}

void ExecCoil(InstructionContext& x)
{
    const PointRef p = PointAt(x.e, kOperandAt);
    uint16_t value = 0;
    // The point is written only when CoilValue yields a value for this opcode and power flow;
    // immediate outputs refresh their module afterwards even when nothing was written.
    if (CoilValue(x.e.Opcode(), x.PowerFlow, value))
        WritePoint(x.memory, p, value);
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
            // A bit point compares with its bit in the previous-scan word; a bit number of 16 or
            // more has no image bit and counts as 0. Example: current 1 with image bit 0 gives a
            // rising edge of 1.
            const uint16_t prev = p.bitNumber < 16 ? static_cast<uint16_t>((word >> p.bitNumber) & 1) : 0;
            edge = rising ? (c & ~prev & 1u) : (~c & prev & 1u);
        }
    } else {
        const uint16_t prev = x.memory.ReadImage(p.type, p.index);
        // A word point has an edge only on an exact change between 0 and 1; a step from 2 to 0 is
        // no falling edge.
        edge = rising ? (c == 1 && prev == 0) : (c == 0 && prev == 1);
    }
    // LDA opcodes start a new power flow, OR opcodes join it in parallel and the rest, the AND
    // forms, put it in series.
    switch (op) {
    case INST_LDA_POS: case INST_LDA_NEG: x.PowerFlow = edge; break;
    case INST_OR_POS: case INST_OR_NEG: x.PowerFlow |= edge; break;
    default: x.PowerFlow &= edge; break;
    }
}

void ExecBranchWord(InstructionContext& x)
{
    // The word comes from the memory type in byte 4 at the BE16 index in bytes 2-3.
    BranchWordStep(x.e.Opcode(), x.memory.WordAt(x.e.U8(4), x.e.Be16(2)), x.PowerFlow);
}

}  // namespace sim
