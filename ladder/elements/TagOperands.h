#pragma once
// The tag operands of an element as one list, so that the operations that
// treat every tag operand alike (usage counts, remapping, cross reference,
// type-change checks, monitoring, the operand check) are written once.

#include <cstdint>
#include <span>
#include <string>

#include "ladder/model/DrawObjLad.h"

struct CTagOperandRef {
    uint32_t* tagId;      ///< null: the operand is not a tag at present
    int operandKind;
    const char* caption;  ///< names the operand in compile errors and type-change refusals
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
/// The operand check of each operand, all of them run; true when every one passed.
bool VerifyTagOperands(const CDrawObjLad& element, CTagOperandRefs operands, int& errorCounter,
                       CCompileErrorList& errors);
