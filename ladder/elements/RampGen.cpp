/*
 * Implements the ramp generator element: it draws its box, keeps five value operands (each a tag
 * or a constant) plus current output and overflow tags, saves them to the stored record, and
 * builds or reads back a fixed 60-byte rung image. TagOperands builds a list of references into
 * this object's own fields. The shared helpers for usages, listing, type changes, monitoring,
 * verification and tooltips all walk that list. OperandTagIds gives the same seven IDs as a flat
 * array for menus and the image's tail. The soft start flag decides whether operand 4 is verified
 * and whether its pair and value go into the image.
 */
#include "ladder/elements/RampGen.h"

#include "ladder/elements/ElementConventions.h"
#include "ladder/model/InstructionKinds.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"

namespace {

// Left and right edges of the instruction box, passed to every drawing helper so operands line up
// with it.
constexpr int kRampBoxLeft = 60, kRampBoxRight = 120;
// The rung image always has this size: EncodeForPlc pads or trims to it, and DecodeFromPlc refuses
// anything shorter.
constexpr size_t kRampRecordLength = 60;
// Also the count of operands that are always encoded: the loops over indices 0 to 3 stop here.
constexpr size_t kRampSoftStart = 4;  ///< the operand used only with soft start

// Entry i describes m_operands[i], so this table must stay in the order of the operand array.
struct RampOperandInfo {
    const char* caption;
    int operandKind;
};
constexpr std::array<RampOperandInfo, kRampGenOperands> kRampOperands{{
    {"Max Output", 90},
    {"Min Output", 90},
    {"Ramp Rate Count", 90},
    {"Ramp Rate Time", 97},
    {"Soft Start Time", 97},
}};

}  // namespace

CLadDrawRampGen::CLadDrawRampGen(int32_t) { m_nKind = kRampGenKind; }

std::vector<CTagOperandRef> CLadDrawRampGen::TagOperands() const
{
    // The references point into this object's fields, so they hold only while it lives. The cast
    // lets this const method hand out pointers the reference type takes as non-const.
    auto* self = const_cast<CLadDrawRampGen*>(this);
    std::vector<CTagOperandRef> operands;
    for (size_t i = 0; i < kRampGenOperands; ++i) {
        // An operand is checked only when it is a tag, and the soft start time only while soft
        // start is on. For example, with soft start off and operand 4 a tag, verified is false,
        // yet its tag ID is still listed.
        const bool verified = m_operands[i].IsTag() && (i != kRampSoftStart || IsSoftStart());
        operands.push_back({&self->m_operands[i].tagId, kRampOperands[i].operandKind, kRampOperands[i].caption,
                            verified});
    }
    // The two result tags follow the five operands and have no constant form.
    operands.push_back({&self->m_nCurrentOutputTagId, 91, "Current Output"});
    operands.push_back({&self->m_nOverflowTagId, 114, "Overflow"});
    return operands;
}

// The array holds seven IDs: the five operands in array order, then current output, then overflow.
// Menu indices use this order, and so does the tail of the rung image at offsets 46 to 59.
std::array<uint32_t, kRampGenOperands + 2> CLadDrawRampGen::OperandTagIds() const
{
    std::array<uint32_t, kRampGenOperands + 2> ids{};
    for (size_t i = 0; i < kRampGenOperands; ++i)
        ids[i] = m_operands[i].tagId;
    ids[kRampGenOperands] = m_nCurrentOutputTagId;
    ids[kRampGenOperands + 1] = m_nOverflowTagId;
    return ids;
}

void CLadDrawRampGen::Draw(plat::Canvas& dc)
{
    const int l = kRampBoxLeft, r = kRampBoxRight;
    DrawInstructionBox(dc, l, r, "RAMP-GEN", GetDataTypeSuffix(m_nDataType));
    DrawElementBand(*this, dc, LAD_TEXT_BOX, TimeBaseText(m_nRampTimeBase), l + 1, r - 1, 9 * kElementTextHeight,
                    10 * kElementTextHeight, 1);
    // The rate count is drawn in the element's own data type and display format.
    const CValueOperand& count = m_operands[2];
    DrawTagOrConstantOperand(*this, dc, l, r, count.IsTag(), count.tagId, count.constant, m_nDataType,
                             m_nDisplayFormat, "R-Count", 0, 3);
    // The rate time's caption stands one line low, a constant's too; its
    // constant is a plain 16-bit count whatever the element's type.
    const CValueOperand& time = m_operands[3];
    if (time.IsTag()) {
        DrawOperandText(dc, l, r, time.tagId, "R-Time", 0, 1, 7);
    } else {
        DrawTagOrConstantOperand(*this, dc, l, r, false, 0, time.constant, UNSIGNED_INT_16, 0, {}, 0, 7);
        DrawElementText(dc, l, r, LAD_TEXT_BOX, "-R-Time", 1, 0, 8);
    }
    DrawOperandText(dc, l, r, m_nCurrentOutputTagId, "Output", 2, 1, 3);
    DrawOperandText(dc, l, r, m_nOverflowTagId, "Overflow", 2, 0, 6);
}

bool CLadDrawRampGen::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetRampGen, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawRampGen::CopyTo() const
{
    // A fresh default object is filled through CopyInto, so the copy's kind stays Ramp Generator.
    auto copy = std::make_unique<CLadDrawRampGen>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawRampGen::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    // A destination of another class gets only the base fields.
    if (auto* d = dynamic_cast<CLadDrawRampGen*>(&destination)) {
        d->m_nDataType = m_nDataType;
        d->m_nDisplayFormat = m_nDisplayFormat;
        d->m_operands = m_operands;
        d->m_bSoftStart = m_bSoftStart;
        d->m_nRampTimeBase = m_nRampTimeBase;
        d->m_nSoftStartTimeBase = m_nSoftStartTimeBase;
        d->m_nCurrentOutputTagId = m_nCurrentOutputTagId;
        d->m_nOverflowTagId = m_nOverflowTagId;
    }
}

// A constant operand, and the soft start time while soft start is off, keep
// their tags counted, listed and monitored.
void CLadDrawRampGen::AddTagUsages() { AddTagOperandUsages(TagOperands()); }

// The same list as AddTagUsages, so every usage that was added is released.
void CLadDrawRampGen::RemoveTagUsages() { ReleaseTagOperandUsages(TagOperands()); }

void CLadDrawRampGen::ResolveTagUsages() { ResolveTagOperandUsages(TagOperands()); }

void CLadDrawRampGen::RemapTagIds()
{
    for (CValueOperand& operand : m_operands)
        RemapTagId(operand.tagId, false);
    RemapTagId(m_nOverflowTagId, false);
    RemapTagId(m_nCurrentOutputTagId, true);
}

bool CLadDrawRampGen::WriteRecord(plat::ByteStream& file)
{
    // Set before the base record is written, so the header carries the 45-byte class part.
    m_nRecordLength = GetStoredSize();
    // The bytes go in the order ReadRecord expects. The data type and format are cut to their low
    // byte. The chain stops at the first failed write.
    bool ok = CDrawObjLad::WriteRecord(file) && file.WriteByte(0) &&
              file.WriteByte(static_cast<uint8_t>(m_nDataType & 0xFF)) &&
              file.WriteByte(static_cast<uint8_t>(m_nDisplayFormat & 0xFF)) && file.WriteByte(m_bSoftStart) &&
              file.WriteByte(m_nRampTimeBase) && file.WriteByte(m_nSoftStartTimeBase);
    // Stops writing operands after the first failure.
    for (size_t i = 0; ok && i < kRampGenOperands; ++i)
        ok = WriteHeldOperand(file, m_operands[i]);
    return ok && WriteStoredWord(file, m_nCurrentOutputTagId) && WriteStoredWord(file, m_nOverflowTagId);
}

bool CLadDrawRampGen::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    // The leading zero byte is read and dropped only to keep the later fields aligned.
    uint8_t unused = 0, dataType = 0, displayFormat = 0, softStart = 0;
    if (!file.ReadByte(unused) || !file.ReadByte(dataType) || !file.ReadByte(displayFormat) ||
        !file.ReadByte(softStart) || !file.ReadByte(m_nRampTimeBase) || !file.ReadByte(m_nSoftStartTimeBase))
        return false;
    m_nDataType = dataType;
    m_nDisplayFormat = displayFormat;
    // Any nonzero byte becomes 1.
    m_bSoftStart = softStart != 0 ? 1 : 0;
    for (CValueOperand& operand : m_operands)
        if (!ReadHeldOperand(file, operand))
            return false;
    return ReadStoredWord(file, m_nCurrentOutputTagId) && ReadStoredWord(file, m_nOverflowTagId);
}

void CLadDrawRampGen::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    ListTagOperandReferences(*this, TagOperands(), usages, screenName);
}

bool CLadDrawRampGen::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    return CanChangeTagOperandTypes(*this, TagOperands(), change, location);
}

void CLadDrawRampGen::EncodeForPlc(LadderCode& code)
{
    // The start offset is recorded because code may already hold earlier records, and the final
    // resize is measured from it.
    const size_t start = code.size();
    // The length byte counts the whole record, itself included.
    code.push_back(static_cast<uint8_t>(kRampRecordLength));
    code.push_back(kOpcodeRampGen);
    code.push_back(OperandTypeByte(m_nDataType, m_nDisplayFormat));
    // Operands 0 to 3 fill the descriptor pairs at bytes 3 to 10.
    for (size_t i = 0; i < kRampSoftStart; ++i)
        AppendDescriptorPair(code, m_operands[i]);
    if (IsSoftStart())
        AppendDescriptorPair(code, m_operands[kRampSoftStart]);
    else
        code.insert(code.end(), {0x00, 0x00});
    // Bytes 13 to 16 are FF, then come the ramp time base (17), the soft start time base (18) and
    // the soft start flag (19).
    code.insert(code.end(), {0xFF, 0xFF, 0xFF, 0xFF, m_nRampTimeBase, m_nSoftStartTimeBase,
                             static_cast<uint8_t>(IsSoftStart() ? 1 : 0)});
    for (size_t i = 0; i < kRampSoftStart; ++i)
        AppendOperandValue(code, m_nDataType, m_operands[i]);
    if (IsSoftStart())
        AppendOperandValue(code, m_nDataType, m_operands[kRampSoftStart]);
    else
        code.insert(code.end(), 4, 0x00);
    AppendWordHighFirst(code, m_nCurrentOutputTagId);
    AppendWordHighFirst(code, m_nOverflowTagId);
    // Only the low bytes of row and column fit, at bytes 44 and 45.
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
    // All seven IDs again, including those of constant operands and of a switched-off soft start
    // time.
    for (const uint32_t id : OperandTagIds())
        AppendWordHighFirst(code, id);
    // Pads with zeros when the helpers wrote fewer than 60 bytes, and trims when they wrote more.
    code.resize(start + kRampRecordLength, 0);
}

bool CLadDrawRampGen::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // A short record leaves the object unchanged.
    if (record.size() < kRampRecordLength)
        return false;
    // The type byte holds the data type in its low nibble and the display format in its high
    // nibble.
    m_nDataType = PlcCodeToDataType(record[2] & 0x0F);
    m_nDisplayFormat = PlcCodeToDisplayFormat(static_cast<uint8_t>(record[2] >> 4), m_nDataType);
    // A switched-off soft start (pair 00 00) reads back as a tag operand.
    for (size_t i = 0; i < kRampGenOperands; ++i)
        m_operands[i] = DecodeHeldOperand(record, 3 + 2 * i, 20 + 4 * i, 46 + 2 * i, m_nDataType);
    m_nRampTimeBase = record[17];
    m_nSoftStartTimeBase = record[18];
    m_bSoftStart = record[19] != 0 ? 1 : 0;
    // The result tags are read from their second copies at 56 and 58, not from 40 and 42.
    m_nCurrentOutputTagId = WordHighFirst(record, 56);
    m_nOverflowTagId = WordHighFirst(record, 58);
    PlaceDecodedElement(*this, record[44], record[45], rowOffset);
    return true;
}

void CLadDrawRampGen::AddMonitoredTags() { AddMonitoredTagOperands(*this, TagOperands()); }

bool CLadDrawRampGen::Verify(int& errorCounter, CCompileErrorList& errors)
{
    return VerifyTagOperands(*this, TagOperands(), errorCounter, errors, " Tag");
}

bool CLadDrawRampGen::AppendTagMenuItems(CLadderMenu* menu)
{
    // Menu entries follow OperandTagIds order, which is the same order OnOperandMenuCommand
    // receives its index in.
    const auto ids = OperandTagIds();
    return ::AppendTagMenuItems(menu, ids.data(), static_cast<int>(ids.size()));
}

void CLadDrawRampGen::OnOperandMenuCommand(int index)
{
    const auto ids = OperandTagIds();
    ShowOperandCrossReference(index, ids.data(), static_cast<int>(ids.size()));
}

std::string CLadDrawRampGen::GetTooltipText() const { return TagOperandsTooltip(*this, TagOperands(), true); }
