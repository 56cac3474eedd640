#include "ladder/elements/TagOperands.h"

#include "ladder/elements/ElementConventions.h"

void AddTagOperandUsages(CTagOperandRefs operands)
{
    for (const CTagOperandRef& operand : operands)
        if (operand.tagId != nullptr)
            AddOperandTagUsage(*operand.tagId, operand.operandKind);
}

void ReleaseTagOperandUsages(CTagOperandRefs operands)
{
    for (const CTagOperandRef& operand : operands)
        if (operand.tagId != nullptr)
            ReleaseOperandTagUsage(*operand.tagId);
}

void ResolveTagOperandUsages(CTagOperandRefs operands)
{
    for (const CTagOperandRef& operand : operands)
        if (operand.tagId != nullptr && *operand.tagId != 0)
            ResolveOperandTagUsage(*operand.tagId, operand.operandKind);
}

void RemapTagOperandIds(CTagOperandRefs operands)
{
    for (const CTagOperandRef& operand : operands)
        if (operand.tagId != nullptr)
            RemapTagId(*operand.tagId, false);
}

void ListTagOperandReferences(const CDrawObjLad& element, CTagOperandRefs operands, CTagUsageList& usages,
                              const std::string& screenName)
{
    for (const CTagOperandRef& operand : operands)
        if (operand.tagId != nullptr)
            element.AddTagCrossRefEntry(usages, *operand.tagId, screenName, element.GetName());
}

bool CanChangeTagOperandTypes(CDrawObjLad& element, CTagOperandRefs operands, const CTagTypeChange& change,
                              const std::string& location)
{
    for (const CTagOperandRef& operand : operands)
        if (operand.tagId != nullptr && *operand.tagId != 0 &&
            !element.CheckTagTypeChange(*operand.tagId, operand.operandKind, operand.caption, change, location))
            return false;
    return true;
}

void AddMonitoredTagOperands(CDrawObjLad& element, CTagOperandRefs operands)
{
    for (const CTagOperandRef& operand : operands)
        if (operand.tagId != nullptr)
            element.AddMonitoredTag(*operand.tagId);
}

bool VerifyTagOperands(const CDrawObjLad& element, CTagOperandRefs operands, int& errorCounter,
                       CCompileErrorList& errors)
{
    bool ok = true;
    for (const CTagOperandRef& operand : operands)
        if (operand.tagId != nullptr)
            ok = element.AddCompileError(operand.caption, *operand.tagId, errorCounter, errors) && ok;
    return ok;
}
