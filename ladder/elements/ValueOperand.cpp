/*
 * Shared helpers for an operand that is either a tag or a constant, held as a CValueOperand with a
 * source, a tag ID and a constant: storing it in a file, laying it out in the rung image, decoding
 * it and drawing it. In the rung image the source is a word, 00 00 for a tag and 00 FF for a
 * constant, next to a constant field. The remaining helpers serve elements with fixed tag
 * operands: numbered menu items, a cross reference, a tooltip and a two-entry numeric tag type
 * combo.
 */
#include "ladder/elements/ValueOperand.h"

#include <algorithm>

#include "ladder/elements/ElementConventions.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"

bool WriteValueOperand(plat::ByteStream& file, int dataType, const CValueOperand& operand)
{
    // Source low byte, tag word, then the constant in the form the data type writes; any failing
    // step yields false.
    return file.WriteByte(static_cast<uint8_t>(operand.source & 0xFF)) && WriteStoredWord(file, operand.tagId) &&
           CValueTypeUtilities(dataType).WriteValueToFile(&file, operand.constant) != 0;
}

bool ReadValueOperand(plat::ByteStream& file, int dataType, CValueOperand& operand)
{
    uint8_t source = 0;
    // Cleared first so bytes the data type does not read stay zero; on failure the tag ID may
    // already be overwritten, while source keeps its old value.
    operand.constant = {};
    if (!file.ReadByte(source) || !ReadStoredWord(file, operand.tagId) ||
        CValueTypeUtilities(dataType).ReadValueFromFile(&file, operand.constant) == 0)
        return false;
    operand.source = source;
    return true;
}

void AppendSourceWord(LadderCode& code, const CValueOperand& operand)
{
    AppendWordHighFirst(code, operand.IsTag() ? 0x0000 : 0x00FF);
}

void AppendConstantField(LadderCode& code, int dataType, const CValueOperand& operand)
{
    if (operand.IsTag()) {
        // A tag still takes four zero bytes, so the fields after it keep their offsets.
        code.insert(code.end(), 4, 0x00);
        return;
    }
    size_t position = code.size();
    EncodeConstantForPlc(code, dataType, position, operand.constant);
}

CValueOperand DecodeValueOperand(std::span<const uint8_t> record, size_t sourceAt, size_t constantAt, size_t tagIdAt,
                                 int dataType)
{
    CValueOperand operand;
    // Only 00 FF means a constant and any other word reads as a tag; the caller must make sure
    // every offset, and constantAt + 4, lies inside the record.
    operand.source = WordHighFirst(record, sourceAt) == 0x00FF ? 0 : 1;
    if (!operand.IsTag())
        operand.constant = DecodeConstantFromPlc(record.subspan(constantAt, 4), dataType);
    operand.tagId = WordHighFirst(record, tagIdAt);
    return operand;
}

void DrawValueOperand(const CDrawObjLad& element, plat::Canvas& dc, int s1, int s2, const CValueOperand& operand,
                      int dataType, int displayFormat, const std::string& caption, int side, int firstLine,
                      int captionBelow)
{
    if (operand.IsTag()) {
        element.DrawOperandText(dc, s1, s2, operand.tagId, caption, side, captionBelow != 0 ? 1 : 0, firstLine);
        return;
    }
    // Caption X becomes -X on side 0 and X- otherwise, and the value always goes on firstLine + 1
    // whatever captionBelow is.
    const std::string boxCaption = side == 0 ? "-" + caption : caption + "-";
    element.DrawElementText(dc, s1, s2, LAD_TEXT_BOX, boxCaption, 1, side == 0 ? 0 : 2, firstLine + captionBelow);
    DrawTagOrConstantOperand(element, dc, s1, s2, false, 0, operand.constant, dataType, displayFormat, {}, side,
                             firstLine + 1);
}

bool AppendFixedOperandMenuItems(CLadderMenu* menu, std::initializer_list<uint32_t> tagIds)
{
    if (menu == nullptr)
        return false;
    const size_t before = menu->size();
    uint32_t command = ID_LADDER_OPERAND_MENU_1;
    for (const uint32_t tagId : tagIds) {
        if (const CTagList* tag = FindProjectTag(tagId))
            menu->push_back({command, tag->m_strName + "..."});
        // The command ID advances even for a missing tag, so each ID keeps its position in the
        // list; true only if some item was added.
        ++command;
    }
    return menu->size() > before;
}

void ShowTagCrossReferenceOf(const CDrawObjLad& element, uint32_t tagId)
{
    element.ShowOperandCrossReference(0, &tagId, 1);
}

std::string NamedTagsTooltip(const CDrawObjLad& element, std::initializer_list<CTooltipOperand> operands)
{
    std::string lines;
    for (const CTooltipOperand& operand : operands)
        if (const CTagList* tag = FindProjectTag(operand.tagId))
            lines += operand.caption + tag->m_strName;
    // Empty when no tag is found; otherwise the element name leads the caption-and-name pieces.
    return lines.empty() ? std::string() : element.GetName() + lines;
}

void FillNumericTagTypeCombo(CLadderComboContent& combo)
{
    for (const int kind : {16, 20})
        combo.items.push_back(GetObjectTypeName(kind));
    combo.selection = 0;
}

// Inverse of the combo's order: index 0 gives 16, any other index 20.
int NumericTagTypeForIndex(int index) { return index == 0 ? 16 : 20; }
