#pragma once
// An operand that is either a tag or a constant of the element's data type,
// as the compare, limit and math boxes hold it: the source flag decides which
// of the two counts, and both are kept so that switching back loses nothing.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "ladder/model/DrawObjLad.h"
#include "tags/ValueTypeUtilities.h"

namespace plat {
class ByteStream;
class Canvas;
}  // namespace plat

struct CValueOperand {
    int32_t source = 1;  ///< 1 = tag, 0 = constant
    uint32_t tagId = 0;
    ValueImage constant{};

    [[nodiscard]] bool IsTag() const { return source != 0; }
    /// The tag ID when the operand is a tag, else 0.
    [[nodiscard]] uint32_t TagIdIfTag() const { return IsTag() ? tagId : 0; }
    bool operator==(const CValueOperand&) const = default;
};

/// Source byte, tag ID low byte first, then the constant in the data type's
/// file size (1, 2 or 4 bytes).
[[nodiscard]] bool WriteValueOperand(plat::ByteStream& file, int dataType, const CValueOperand& operand);
[[nodiscard]] bool ReadValueOperand(plat::ByteStream& file, int dataType, CValueOperand& operand);

/// 00 FF for a constant, 00 00 for a tag.
void AppendSourceWord(LadderCode& code, const CValueOperand& operand);
/// A constant's four bytes through the shared constant encoder; 00 00 00 00 for a tag.
void AppendConstantField(LadderCode& code, int dataType, const CValueOperand& operand);
/// An operand of an uploaded record: a constant when the source word reads
/// 00 FF, its image from the constant field; the tag ID from its field.
[[nodiscard]] CValueOperand DecodeValueOperand(std::span<const uint8_t> record, size_t sourceAt, size_t constantAt,
                                               size_t tagIdAt, int dataType);

/// A tag's operand block, or for a constant the caption in the box, "CONST"
/// on the address line and the formatted value below it; the caption stands
/// on the name line, or one lower with captionBelow.
void DrawValueOperand(const CDrawObjLad& element, plat::Canvas& dc, int s1, int s2, const CValueOperand& operand,
                      int dataType, int displayFormat, const std::string& caption, int side, int firstLine,
                      int captionBelow = 0);

/// A menu item with the tag's name and "..." for each tag ID whose tag
/// exists, with the command 454 plus the tag ID's position; true when one was appended.
bool AppendFixedOperandMenuItems(CLadderMenu* menu, std::initializer_list<uint32_t> tagIds);
/// Opens the cross reference of the tag when it exists and has an address.
void ShowTagCrossReferenceOf(const CDrawObjLad& element, uint32_t tagId);
/// The element's name followed by a caption and the tag's name for each
/// existing tag; empty when none exists.
struct CTooltipOperand {
    const char* caption;  ///< "\nInput 1 Tag: "
    uint32_t tagId;
};
[[nodiscard]] std::string NamedTagsTooltip(const CDrawObjLad& element, std::initializer_list<CTooltipOperand> operands);
/// "Numeric Entry" and "Numeric Display": the objects a value operand can create.
void FillNumericTagTypeCombo(CLadderComboContent& combo);
/// Index 0 is a numeric entry (16), any other a numeric display (20).
[[nodiscard]] int NumericTagTypeForIndex(int index);
