/*
 * Implements the Flasher and Change of Value elements through one base class, driven by a traits
 * record. The traits supply the property sheet, opcode, title, captions, operand kinds and the
 * order of the two tag IDs in the rung image. Each element holds a rate that is either a tag or a
 * constant (chosen by m_nRateSource), one more tag (operand 1) and an output tag. These are saved
 * to a 15-byte stored class part and to a 28-byte rung image, and read back from both. The
 * subclasses only fix the kind and traits and supply CopyTo.
 */
#include "ladder/elements/RateElements.h"

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"

namespace {

// Every rung image record is this long: encoding pads or trims to it, and decoding rejects shorter
// input.
constexpr size_t kRateRecordLength = 28;
constexpr int kRateBoxLeft = 60, kRateBoxRight = 120;

// The flasher puts the output tag ID before its base tag in the image.
constexpr CRateElementTraits kFlasher{kSheetFlasher, kOpcodeFlasher, "FLASHER", "Flasher Rate", "FlashRate", "Base",
                                      90, 114, true};
// The change of value puts its input tag ID before the output.
constexpr CRateElementTraits kChangeValue{kSheetChangeValue, kOpcodeChangeValue, "CHG-VALUE", "Sample Rate", "Sample",
                                          "Input", 90, 91, false};

}  // namespace

// The traits are kept by reference. The namespace-scope constants passed in by the subclasses
// outlive every element.
CLadDrawRateElement::CLadDrawRateElement(int32_t kind, const CRateElementTraits& traits) : m_traits(traits)
{
    m_nKind = kind;
    Init();
}

void CLadDrawRateElement::Init()
{
    m_nDisplayFormat = 0;
    m_nDataType = UNSIGNED_INT_16;
    m_nTimeBase = 0;
    // Source 1 means the rate is a tag, since IsRateTag tests for nonzero.
    m_nRateSource = 1;
    m_nRateTagId = 0;
    m_rateConstant = {};
    m_nOperand1TagId = 0;
    m_nOutputTagId = 0;
}

// ---- drawing ------------------------------------------------------------------------

void CLadDrawRateElement::DrawRateOperand(plat::Canvas& dc, int s1, int s2, const std::string& caption, int side,
                                          int line) const
{
    // The PLC takes the rate as an unsigned 16-bit count, whatever the operands' type.
    DrawTagOrConstantOperand(*this, dc, s1, s2, IsRateTag(), m_nRateTagId, m_rateConstant, UNSIGNED_INT_16, 0, caption,
                             side, line);
}

void CLadDrawRateElement::Draw(plat::Canvas& dc)
{
    DrawInstructionBox(dc, kRateBoxLeft, kRateBoxRight, m_traits.title, GetDataTypeSuffix(m_nDataType));
    DrawElementText(dc, kRateBoxLeft, kRateBoxRight, LAD_TEXT_BOX, TimeBaseText(m_nTimeBase), 1, 1, 9);
    DrawOperandText(dc, kRateBoxLeft, kRateBoxRight, m_nOperand1TagId, m_traits.operand1Caption, 0, 0, 3);
    DrawOperandText(dc, kRateBoxLeft, kRateBoxRight, m_nOutputTagId, "Output", 2, 0, 5);
    DrawRateOperand(dc, kRateBoxLeft, kRateBoxRight, m_traits.rateBoxCaption, 0, 7);
}

// ---- sheet, copy, tags ----------------------------------------------------------------

bool CLadDrawRateElement::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, m_traits.sheetKind, GetName() + " Instruction", view, true);
}

void CLadDrawRateElement::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    auto* d = dynamic_cast<CLadDrawRateElement*>(&destination);
    // Copying happens only between elements of the same kind, so a flasher copied into a change of
    // value gets just the base fields.
    if (d == nullptr || d->m_nKind != m_nKind)
        return;
    d->m_nDisplayFormat = m_nDisplayFormat;
    d->m_nDataType = m_nDataType;
    d->m_nTimeBase = m_nTimeBase;
    d->m_nRateSource = m_nRateSource;
    d->m_nRateTagId = m_nRateTagId;
    d->m_rateConstant = m_rateConstant;
    d->m_nOperand1TagId = m_nOperand1TagId;
    d->m_nOutputTagId = m_nOutputTagId;
}

// A constant rate keeps its old tag counted, listed and monitored.
void CLadDrawRateElement::AddTagUsages()
{
    // All three IDs are added even when zero, while ResolveTagUsages skips zeros.
    AddOperandTagUsage(m_nRateTagId, kOperandKindRate);
    AddOperandTagUsage(m_nOperand1TagId, m_traits.operand1Kind);
    AddOperandTagUsage(m_nOutputTagId, m_traits.outputKind);
}

void CLadDrawRateElement::RemoveTagUsages()
{
    // Releases the same three IDs in the same order as OperandTagIds.
    for (const uint32_t tagId : OperandTagIds())
        ReleaseOperandTagUsage(tagId);
}

void CLadDrawRateElement::ResolveTagUsages()
{
    if (m_nRateTagId != 0)
        ResolveOperandTagUsage(m_nRateTagId, kOperandKindRate);
    if (m_nOperand1TagId != 0)
        ResolveOperandTagUsage(m_nOperand1TagId, m_traits.operand1Kind);
    if (m_nOutputTagId != 0)
        ResolveOperandTagUsage(m_nOutputTagId, m_traits.outputKind);
}

void CLadDrawRateElement::RemapTagIds()
{
    // All three are remapped with false, including the output.
    RemapTagId(m_nRateTagId, false);
    RemapTagId(m_nOperand1TagId, false);
    RemapTagId(m_nOutputTagId, false);
}

// ---- stored record ------------------------------------------------------------------

bool CLadDrawRateElement::WriteRecord(plat::ByteStream& file)
{
    // Five single bytes, three 2-byte tag words and the 4-byte constant make the 15 bytes set
    // here, before the base record is written.
    m_nRecordLength = GetStoredSize();
    return CDrawObjLad::WriteRecord(file) && file.WriteByte(0) &&
           file.WriteByte(static_cast<uint8_t>(m_nDataType & 0xFF)) &&
           file.WriteByte(static_cast<uint8_t>(m_nDisplayFormat & 0xFF)) && file.WriteByte(m_nTimeBase) &&
           file.WriteByte(static_cast<uint8_t>(m_nRateSource & 0xFF)) && WriteStoredWord(file, m_nRateTagId) &&
           file.Write(m_rateConstant.data(), m_rateConstant.size()) && WriteStoredWord(file, m_nOperand1TagId) &&
           WriteStoredWord(file, m_nOutputTagId);
}

bool CLadDrawRateElement::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                     CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    uint8_t unused = 0, dataType = 0, displayFormat = 0, source = 0;
    // Reads the fields in the order WriteRecord wrote them. The first failure ends the read.
    if (!file.ReadByte(unused) || !file.ReadByte(dataType) || !file.ReadByte(displayFormat) ||
        !file.ReadByte(m_nTimeBase) || !file.ReadByte(source) || !ReadStoredWord(file, m_nRateTagId) ||
        !file.Read(m_rateConstant.data(), m_rateConstant.size()) || !ReadStoredWord(file, m_nOperand1TagId) ||
        !ReadStoredWord(file, m_nOutputTagId))
        return false;
    m_nDataType = dataType;
    m_nDisplayFormat = displayFormat;
    // The source is kept as read, and any nonzero value counts as a tag.
    m_nRateSource = source;
    return true;
}

void CLadDrawRateElement::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    for (const uint32_t tagId : OperandTagIds())
        AddTagCrossRefEntry(usages, tagId, screenName, GetName());
}

bool CLadDrawRateElement::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    // Stops at the first operand whose tag refuses the type change.
    return CheckTagTypeChange(m_nRateTagId, kOperandKindRate, m_traits.rateCaption, change, location) &&
           CheckTagTypeChange(m_nOperand1TagId, m_traits.operand1Kind, m_traits.operand1Caption, change, location) &&
           CheckTagTypeChange(m_nOutputTagId, m_traits.outputKind, "Output", change, location);
}

// ---- rung image ---------------------------------------------------------------------

void CLadDrawRateElement::EncodeForPlc(LadderCode& code)
{
    const size_t start = code.size();
    // Example: for a flasher, first is the output and second the base. For a change of value,
    // first is the input.
    const uint32_t first = m_traits.outputBeforeOperand1 ? m_nOutputTagId : m_nOperand1TagId;
    const uint32_t second = m_traits.outputBeforeOperand1 ? m_nOperand1TagId : m_nOutputTagId;
    code.push_back(static_cast<uint8_t>(kRateRecordLength));
    code.push_back(m_traits.opcode);
    code.push_back(OperandTypeByte(m_nDataType, m_nDisplayFormat));
    code.push_back(m_nTimeBase);
    // Byte 4 is FF for a tag rate and 00 for a constant. Bytes 5 to 9 are FF and bytes 10 and 11
    // are zero.
    code.push_back(IsRateTag() ? 0xFF : 0x00);
    code.insert(code.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00});
    if (IsRateTag()) {
        // A tag rate fills bytes 12 to 15 with two zero bytes, then the tag ID.
        AppendWordHighFirst(code, 0);
        AppendWordHighFirst(code, m_nRateTagId);
    } else {
        size_t position = code.size();
        // A constant rate fills the same four bytes in the element's data type.
        EncodeConstantForPlc(code, m_nDataType, position, m_rateConstant);
    }
    // Bytes 16 to 19 hold the two tag IDs in the order the traits set, followed by the row and
    // column low bytes.
    AppendWordHighFirst(code, first);
    AppendWordHighFirst(code, second);
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
    // The rate tag ID at bytes 22 and 23 is written even for a constant rate, followed by a second
    // copy of the two tag IDs.
    AppendWordHighFirst(code, m_nRateTagId);
    AppendWordHighFirst(code, first);
    AppendWordHighFirst(code, second);
    // Pads or trims the record to exactly 28 bytes from where it started.
    code.resize(start + kRateRecordLength, 0);
}

bool CLadDrawRateElement::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    if (record.size() < kRateRecordLength)
        return false;
    // Low nibble is the data type, high nibble the display format.
    m_nDataType = PlcCodeToDataType(record[2] & 0x0F);
    m_nDisplayFormat = PlcCodeToDisplayFormat(static_cast<uint8_t>(record[2] >> 4), m_nDataType);
    m_nTimeBase = record[3];
    m_nRateSource = record[5] != 0xFF ? 1 : 0;
    // The constant comes from bytes 12 to 15 only for a constant rate. A tag rate gets an empty
    // image.
    m_rateConstant = IsRateTag() ? ValueImage{} : DecodeConstantFromPlc(record.subspan(12, 4), m_nDataType);
    // Row and column come from bytes 20 and 21, shifted by rowOffset.
    PlaceDecodedElement(*this, record[20], record[21], rowOffset);
    m_nRateTagId = WordHighFirst(record, 22);
    // The tag IDs come from their second copies at bytes 24 to 27.
    const uint16_t first = WordHighFirst(record, 24), second = WordHighFirst(record, 26);
    // Undoes the encoding order. For a flasher, bytes 24 and 25 are the output.
    m_nOutputTagId = m_traits.outputBeforeOperand1 ? first : second;
    m_nOperand1TagId = m_traits.outputBeforeOperand1 ? second : first;
    return true;
}

void CLadDrawRateElement::AddMonitoredTags()
{
    for (const uint32_t tagId : OperandTagIds())
        AddMonitoredTag(tagId);
}

// ---- verification, menu, tooltip ------------------------------------------------------

bool CLadDrawRateElement::Verify(int& errorCounter, CCompileErrorList& errors)
{
    const auto check = [&](const char* caption, uint32_t tagId) {
        // The error text is the caption followed by " Tag", checked against that tag ID.
        return AddCompileError(FormatString("%s Tag", caption), tagId, errorCounter, errors);
    };
    // A constant rate has no tag to check.
    bool ok = !IsRateTag() || check(m_traits.rateCaption, m_nRateTagId);
    // Each check is called before ok is combined, so every failing operand is reported, not just
    // the first.
    ok = check(m_traits.operand1Caption, m_nOperand1TagId) && ok;
    return check("Output", m_nOutputTagId) && ok;
}

bool CLadDrawRateElement::AppendTagMenuItems(CLadderMenu* menu)
{
    // Index 0 is the rate, 1 is operand 1 and 2 is the output. OnOperandMenuCommand relies on the
    // same order.
    const std::array<uint32_t, 3> ids = OperandTagIds();
    return ::AppendTagMenuItems(menu, ids.data(), static_cast<int>(ids.size()));
}

void CLadDrawRateElement::OnOperandMenuCommand(int index)
{
    const std::array<uint32_t, 3> ids = OperandTagIds();
    ShowOperandCrossReference(index, ids.data(), static_cast<int>(ids.size()));
}

std::string CLadDrawRateElement::GetTooltipText() const
{
    const std::array<uint32_t, 3> ids = OperandTagIds();
    // The captions line up one to one with ids.
    const std::array<std::string, 3> captions{m_traits.rateCaption, m_traits.operand1Caption, "Output"};
    std::string text;
    return BuildTooltipText(text, ids.data(), captions.data(), static_cast<int>(ids.size()), {});
}

// ---- the two instructions -------------------------------------------------------------

CLadDrawFlasher::CLadDrawFlasher(int32_t) : CLadDrawRateElement(80, kFlasher) {}

std::unique_ptr<CDrawObjLad> CLadDrawFlasher::CopyTo() const
{
    // Creating the same subclass makes the kind test in CopyInto pass.
    auto copy = std::make_unique<CLadDrawFlasher>();
    CopyInto(*copy);
    return copy;
}

// The argument is ignored, and the kind is always 74.
CLadDrawChangeValue::CLadDrawChangeValue(int32_t) : CLadDrawRateElement(74, kChangeValue) {}

std::unique_ptr<CDrawObjLad> CLadDrawChangeValue::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawChangeValue>();
    CopyInto(*copy);
    return copy;
}
