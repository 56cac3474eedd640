/*
 * Helpers that apply one per-tag operation to every entry of a CTagOperandRefs list. An element
 * describes its tag operands once and passes the same list to counting, remapping, cross
 * reference, type checks, monitoring, verification, menus and tooltips. Each entry points at the
 * element's own ID field, and a null pointer skips that operand. A second group stores, encodes
 * and decodes a CValueOperand that holds either a tag ID or a constant image.
 */
#include "ladder/elements/TagOperands.h"

#include "ladder/elements/ElementConventions.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "tags/TagList.h"

void AddTagOperandUsages(CTagOperandRefs operands)
{
    // Every non-null entry is passed on, ID 0 included.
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
    // Unlike the add and release loops, this one skips ID 0.
    for (const CTagOperandRef& operand : operands)
        if (operand.tagId != nullptr && *operand.tagId != 0)
            ResolveOperandTagUsage(*operand.tagId, operand.operandKind);
}

void RemapTagOperandIds(CTagOperandRefs operands)
{
    // Writes through the pointer, so the element's own field ends up holding the remapped ID.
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
                       CCompileErrorList& errors, const std::string& captionSuffix)
{
    bool ok = true;
    for (const CTagOperandRef& operand : operands)
        if (operand.tagId != nullptr && operand.verified)
            ok = element.AddCompileError(operand.caption + captionSuffix, *operand.tagId, errorCounter, errors) && ok;
    return ok;
}

bool AppendExistingTagMenuItems(CLadderMenu* menu, CTagOperandRefs operands)
{
    if (menu == nullptr)
        return false;
    uint32_t id = ID_LADDER_OPERAND_MENU_FIRST;
    for (const CTagOperandRef& operand : operands) {
        // Ids advance only for operands whose tag exists. With operands A (found), B (null) and C
        // (found), A gets ID_LADDER_OPERAND_MENU_FIRST and C the next id. The loop stops once the
        // last routed id has been used.
        if (id > ID_LADDER_OPERAND_MENU_LAST)
            break;
        if (const CTagList* tag = operand.tagId != nullptr ? FindProjectTag(*operand.tagId) : nullptr)
            menu->push_back({id++, tag->m_strName + "..."});
    }
    return id != ID_LADDER_OPERAND_MENU_FIRST;
}

void ShowExistingTagCrossReference(const CDrawObjLad& element, CTagOperandRefs operands, int index)
{
    int position = 0;
    for (const CTagOperandRef& operand : operands)
        if (operand.tagId != nullptr && FindProjectTag(*operand.tagId) != nullptr && position++ == index) {
            ShowTagCrossReferenceOf(element, *operand.tagId);
            return;
        }
}

// ---- operands held as a tag or a constant image ----------------------------------------

bool WriteHeldOperand(plat::ByteStream& file, const CValueOperand& operand)
{
    return file.WriteByte(static_cast<uint8_t>(operand.source & 0xFF)) && WriteStoredWord(file, operand.tagId) &&
           file.Write(operand.constant.data(), operand.constant.size());
}

bool ReadHeldOperand(plat::ByteStream& file, CValueOperand& operand)
{
    uint8_t source = 0;
    // source stays in a local and is stored only after every read succeeds. tagId and the constant
    // may already be overwritten when a later read fails.
    if (!file.ReadByte(source) || !ReadStoredWord(file, operand.tagId) ||
        !file.Read(operand.constant.data(), operand.constant.size()))
        return false;
    operand.source = source;
    return true;
}

void AppendDescriptorPair(LadderCode& code, const CValueOperand& operand)
{
    code.push_back(operand.IsTag() ? 0xFF : 0x00);
    code.push_back(0xFF);
}

void AppendOperandValue(LadderCode& code, int dataType, const CValueOperand& operand)
{
    if (operand.IsTag()) {
        // A tag fills the same four bytes as a constant: two zero bytes, then the tag ID.
        AppendWordHighFirst(code, 0);
        AppendWordHighFirst(code, operand.tagId);
        return;
    }
    size_t position = code.size();
    EncodeConstantForPlc(code, dataType, position, operand.constant);
}

CValueOperand DecodeHeldOperand(std::span<const uint8_t> record, size_t descriptorAt, size_t valueAt, size_t tagIdAt,
                                int dataType)
{
    CValueOperand operand;
    // No bounds are checked. The record must reach descriptorAt+1 and tagIdAt+1, and valueAt+3 for
    // a constant. The tag ID is read in either case.
    operand.source = record[descriptorAt + 1] != 0xFF ? 1 : 0;
    if (!operand.IsTag())
        operand.constant = DecodeConstantFromPlc(record.subspan(valueAt, 4), dataType);
    operand.tagId = WordHighFirst(record, tagIdAt);
    return operand;
}

std::string TagOperandsTooltip(const CDrawObjLad& element, CTagOperandRefs operands, bool withTitle)
{
    std::string lines;
    for (const CTagOperandRef& operand : operands)
        if (operand.tagId != nullptr)
            lines += FormatOperandTooltipLine(*operand.tagId, operand.caption);
    // The element name is prefixed only when lines is not empty, so no operand lines means an
    // empty string.
    return withTitle && !lines.empty() ? element.GetName() + lines : lines;
}

void AppendRowColumnBytes(LadderCode& code, const CDrawObjLad& element)
{
    code.push_back(static_cast<uint8_t>(element.m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(element.m_nColumn & 0xFF));
}

void DrawElementBand(const CDrawObjLad& element, plat::Canvas& dc, int32_t mode, const std::string& text, int left,
                     int right, int topBelow, int bottomBelow, int hAlign)
{
    const plat::Rect& r = element.m_rect;
    // For example, with the element's top at 100, topBelow 40 and bottomBelow 48, the band spans y
    // 60 to 52. With left 80 and right 120, it runs from r.left+80 to r.left+120.
    CRung::DrawFittedText(mode, plat::Rect(r.left + left, r.top - topBelow, r.left + right, r.top - bottomBelow),
                          text, 1, dc, hAlign, 0);
}
