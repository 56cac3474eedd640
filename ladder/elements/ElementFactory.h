#pragma once
// The element factory: the class of every instruction kind, the kinds behind
// the opcodes of an uploaded rung image, the instruction commands of menus,
// toolbars and the palette, the instructions a PLC device cannot run, and
// the byte sum that closes rung images.
//
// Each element family adds its kinds to the class table of ElementFactory.cpp
// (ORDER LADDER_KIND) as it is built; until then a kind creates nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

class CDrawObjLad;

/// A new element of the kind's class, owned by the caller; null for a kind
/// outside 0-84 and for the kinds without a class.
[[nodiscard]] std::unique_ptr<CDrawObjLad> CreateLadderElement(int32_t kind);
/// The element of an opcode the rung-image decoder hands on (timers, ports,
/// subroutines, data logs, ...); null for any other opcode.
[[nodiscard]] std::unique_ptr<CDrawObjLad> CreateElementForPlcOpcode(int32_t opcode);
/// The kind CreateElementForPlcOpcode creates for an opcode; -1 for others.
[[nodiscard]] int32_t GetKindOfPlcOpcode(int32_t opcode);

/// The element of one record of an uploaded rung image (from its length
/// byte), decoded with the row offset of its rung: the class by opcode,
/// handed the record from the byte its class reads from. Null for an opcode
/// whose class does not exist and for a record its class refuses (too
/// short, or a length byte beyond the bytes present).
[[nodiscard]] std::unique_ptr<CDrawObjLad> CreateElementForPlcRecord(std::span<const uint8_t> record,
                                                                     int32_t rowOffset);

/// Hands the factory and the PLC device's restriction check to the ladder
/// model, which reads rows and clones rungs through them; run at start-up.
void InstallLadderElementFactory();

/// With a negative kind and a command of 0 or more, the command's kind is
/// written; with a kind of 0 or more, its command (33652 for Modbus Master).
/// Returns whether a pair was found; name (when given) gets the kind's
/// display name then.
bool MapInstructionKindToCommand(int32_t& command, int32_t& kind, std::string* name = nullptr);
/// The text of the instruction in the ladder menus and tooltips; empty when
/// the kind has no command.
[[nodiscard]] std::string GetInstructionMenuText(int32_t kind);

/// Whether the selected PLC device cannot run the instruction: with command
/// -1 the kind is compared, otherwise the command.
[[nodiscard]] bool IsInstructionRestricted(int32_t kind, int32_t command);
/// The same for a given device code letter.
[[nodiscard]] bool IsInstructionRestrictedFor(char deviceCode, int32_t kind, int32_t command);

/// Even-position bytes and odd-position bytes summed into two 16-bit sums,
/// plus a last unpaired byte; callers keep the low 16 bits.
[[nodiscard]] uint32_t ComputeByteSum(std::span<const uint8_t> buffer);
[[nodiscard]] inline uint32_t ComputeByteSum(const uint8_t* buffer, size_t length)
{
    return buffer == nullptr ? 0 : ComputeByteSum(std::span<const uint8_t>(buffer, length));
}
