#pragma once
// The tag operands of an element as one list, so that the operations that
// treat every tag operand alike (usage counts, remapping, cross reference,
// type-change checks, monitoring, the operand check, the operand menu) are
// written once; and the fields of operands held as a tag or a constant with
// its four-byte image as it stands.

#include <cstdint>
#include <span>
#include <string>

#include "ladder/elements/ValueOperand.h"
#include "ladder/model/DrawObjLad.h"

struct CTagOperandRef {
    uint32_t* tagId;      ///< null: the operand is not a tag at present
    int operandKind;
    std::string caption;  ///< names the operand in compile errors and type-change refusals
    bool verified = true; ///< false: a constant whose kept tag ID still counts, but is not checked
};
using CTagOperandRefs = std::span<const CTagOperandRef>;

/// Counts a use of each operand's tag (ID 0: nothing).
void AddTagOperandUsages(CTagOperandRefs operands);
void ReleaseTagOperandUsages(CTagOperandRefs operands);
/// While a project is read: the load-time usage of each tag ID other than 0.
void ResolveTagOperandUsages(CTagOperandRefs operands);
void RemapTagOperandIds(CTagOperandRefs operands);
/// One cross-reference entry per operand with a tag ID other than 0, in order.
void ListTagOperandReferences(const CDrawObjLad& element, CTagOperandRefs operands, CTagUsageList& usages,
                              const std::string& screenName);
/// The type-change check of each operand with a tag, in order; false at the first refusal.
bool CanChangeTagOperandTypes(CDrawObjLad& element, CTagOperandRefs operands, const CTagTypeChange& change,
                              const std::string& location);
void AddMonitoredTagOperands(CDrawObjLad& element, CTagOperandRefs operands);
/// The operand check of each verified operand, all of them run, each named by
/// its caption and the suffix (" Tag" makes "Input Tag"); true when every one passed.
bool VerifyTagOperands(const CDrawObjLad& element, CTagOperandRefs operands, int& errorCounter,
                       CCompileErrorList& errors, const std::string& captionSuffix = {});

/// Last command id the ladder view routes to an element's operand menu.
inline constexpr uint32_t ID_LADDER_OPERAND_MENU_LAST = 4034;
/// Items 4024 on for the operands whose tags exist, numbered over those
/// tags and no more than the view routes; true when one was appended.
bool AppendExistingTagMenuItems(CLadderMenu* menu, CTagOperandRefs operands);
/// Opens the cross reference of the index-th existing tag, counted as
/// AppendExistingTagMenuItems numbers them.
void ShowExistingTagCrossReference(const CDrawObjLad& element, CTagOperandRefs operands, int index);

// ---- operands held as a tag or a constant image ----------------------------------------

/// Source flag byte, tag ID low byte first, the four image bytes lowest first.
[[nodiscard]] bool WriteHeldOperand(plat::ByteStream& file, const CValueOperand& operand);
[[nodiscard]] bool ReadHeldOperand(plat::ByteStream& file, CValueOperand& operand);
/// FF FF for a tag, 00 FF for a constant.
void AppendDescriptorPair(LadderCode& code, const CValueOperand& operand);
/// The element's row and column bytes that close many records.
void AppendRowColumnBytes(LadderCode& code, const CDrawObjLad& element);
/// A constant's four bytes through the shared constant encoder; for a tag
/// 00 00 and the tag ID, which the address resolution replaces.
void AppendOperandValue(LadderCode& code, int dataType, const CValueOperand& operand);
/// An operand of an uploaded record: a tag unless the second descriptor byte
/// still reads FF, a constant's image from its value field.
[[nodiscard]] CValueOperand DecodeHeldOperand(std::span<const uint8_t> record, size_t descriptorAt, size_t valueAt,
                                              size_t tagIdAt, int dataType);

/// The element's name (with withTitle) and one operand tooltip line per
/// operand whose tag exists, captioned as the operand; empty when no tag exists.
[[nodiscard]] std::string TagOperandsTooltip(const CDrawObjLad& element, CTagOperandRefs operands, bool withTitle);

/// A text in the band from topBelow to bottomBelow units below the element's
/// top, between left and right units from its left edge; reaches the last
/// text line of a two-row box, which the element text lines leave short.
void DrawElementBand(const CDrawObjLad& element, plat::Canvas& dc, int32_t mode, const std::string& text, int left,
                     int right, int topBelow, int bottomBelow, int hAlign);
/// Height of one element text line in logical units.
inline constexpr int kElementTextHeight = 8;
