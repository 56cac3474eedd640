/*
 * Holds String Pack, which formats up to sixteen tag or constant inputs into one string tag, and
 * String Unpack, which cuts one string tag into up to sixteen output tags. Each class keeps a
 * fixed sixteen-entry table together with a count, and only the first min(count, 16) entries are
 * treated as used. TagOperands lists the string tag first and then each used entry's tag, and
 * every tag-usage, reference, verify, monitor, menu and tooltip method works from that list. Both
 * classes share one 8-byte rung image header and rounding rule, and both check their counts before
 * reading entries, both from a stored record and from an uploaded image.
 */
#include "ladder/elements/StringPack.h"

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/model/InstructionKinds.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"

namespace {

// Horizontal edges of the box, shared by both classes' Draw.
constexpr int kStrPackBoxLeft = 60, kStrPackBoxRight = 120;
// Operand kinds handed to the tag helpers: 115 for the single string tag and 102 for every input
// or output part.
constexpr int kStrPackStringKind = 115, kStrPackPartKind = 102;
constexpr uint8_t kStrPackStringCode = 7;  ///< the PLC code of ASCII_STRING

// Only source 1 counts as a tag; every other value is treated as a constant.
bool IsTagInput(const CStrPackInput& input) { return input.value.source == 1; }

// Pads up to the next multiple of four: 26 becomes 28, and 236 stays 236.
size_t RoundedToFour(size_t length) { return (length + 3) & ~size_t{3}; }

/// Length, opcode, string type code, the FF FF placeholder, the count and the string tag.
void AppendStrPackHeader(LadderCode& code, size_t length, uint8_t opcode, size_t count, uint32_t stringTagId)
{
    // Bytes 0-5 of both images; the string tag then fills bytes 6-7, giving the 8-byte header that
    // all entry offsets start from.
    code.insert(code.end(), {static_cast<uint8_t>(length), opcode, kStrPackStringCode, 0xFF, 0xFF,
                             static_cast<uint8_t>(count)});
    AppendWordHighFirst(code, stringTagId);
}

/// The count of an uploaded record, when the capacity and the record hold it.
bool StrPackCountFits(std::span<const uint8_t> record, size_t perEntry, size_t& count)
{
    // Twelve bytes are the least a record with no entries can have: the 8-byte header plus row,
    // column and the string tag word.
    if (record.size() < 12)
        return false;
    count = record[5];
    // perEntry counts an entry plus its trailing tag word, so Pack with n = 2 needs 12 + 14 × 2 =
    // 40 bytes, enough for the last tag word at bytes 38-39.
    return count <= kStrPackCapacity && record.size() >= 12 + perEntry * count;
}

}  // namespace

// ==== string pack =====================================================================

CLadDrawStrPack::CLadDrawStrPack(int32_t) { m_nKind = kStrPackKind; }

std::vector<CTagOperandRef> CLadDrawStrPack::TagOperands() const
{
    // The const_cast lets a const method hand out writable pointers to the tag IDs that the usage
    // and remap helpers update.
    auto* self = const_cast<CLadDrawStrPack*>(this);
    std::vector<CTagOperandRef> operands{{&self->m_nOutputTagId, kStrPackStringKind, "Output Tag"}};
    // Entries past UsedInputs are left out, so their stale tag IDs never count as usages.
    for (size_t i = 0; i < UsedInputs(); ++i)
        operands.push_back({&self->m_inputs[i].value.tagId, kStrPackPartKind,
                            FormatString("Input %d Tag", static_cast<int>(i) + 1), IsTagInput(m_inputs[i])});
    return operands;
}

void CLadDrawStrPack::Draw(plat::Canvas& dc)
{
    const int l = kStrPackBoxLeft, r = kStrPackBoxRight;
    DrawInstructionBox(dc, l, r, "STRING", "PACK");
    DrawOperandText(dc, l, r, m_nOutputTagId, "Output", 2, 0, 4);
    DrawElementText(dc, l, r, LAD_TEXT_BOX, "-#Inputs", 1, 0, 8);
    DrawElementText(dc, l, r, LAD_TEXT_BOX, FormatString("%d", m_nInputCount), 0, 2, 8);
}

bool CLadDrawStrPack::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetStrPack, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawStrPack::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawStrPack>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawStrPack::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawStrPack*>(&destination)) {
        d->m_nOutputTagId = m_nOutputTagId;
        d->m_nInputCount = m_nInputCount;
        // The whole table is copied, including entries beyond the count.
        d->m_inputs = m_inputs;
    }
}

void CLadDrawStrPack::AddTagUsages() { AddTagOperandUsages(TagOperands()); }

void CLadDrawStrPack::RemoveTagUsages() { ReleaseTagOperandUsages(TagOperands()); }

void CLadDrawStrPack::ResolveTagUsages() { ResolveTagOperandUsages(TagOperands()); }

void CLadDrawStrPack::RemapTagIds() { RemapTagOperandIds(TagOperands()); }

bool CLadDrawStrPack::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    // One unused zero byte, the output tag and the count make the 4-byte fixed part; each input
    // then adds 12.
    bool ok = CDrawObjLad::WriteRecord(file) && file.WriteByte(0) && WriteStoredWord(file, m_nOutputTagId) &&
              file.WriteByte(static_cast<uint8_t>(UsedInputs()));
    // The && chain stops at the first failed write and returns false.
    for (size_t i = 0; ok && i < UsedInputs(); ++i) {
        const CStrPackInput& in = m_inputs[i];
        ok = file.WriteByte(static_cast<uint8_t>(in.dataType & 0xFF)) &&
             file.WriteByte(static_cast<uint8_t>(in.value.source & 0xFF)) && WriteStoredWord(file, in.value.tagId) &&
             file.Write(in.value.constant.data(), in.value.constant.size()) && file.WriteByte(in.length) &&
             file.WriteByte(in.digits) && file.WriteByte(in.decimalPosition) && file.WriteByte(in.fill);
    }
    return ok;
}

bool CLadDrawStrPack::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    // The count byte caps n at 255 before the capacity check narrows it to 16.
    uint8_t unused = 0, count = 0;
    if (!file.ReadByte(unused) || !ReadStoredWord(file, m_nOutputTagId) || !file.ReadByte(count))
        return false;
    // A count the table cannot hold, or one its own length field does not
    // state, would take the next records for inputs.
    if (count > kStrPackCapacity || m_nRecordLength != StoredSizeFor(count))
        return false;
    // Entries above the new count keep whatever they held before.
    m_nInputCount = count;
    for (size_t i = 0; i < count; ++i) {
        CStrPackInput& in = m_inputs[i];
        uint8_t dataType = 0, source = 0;
        if (!file.ReadByte(dataType) || !file.ReadByte(source) || !ReadStoredWord(file, in.value.tagId) ||
            !file.Read(in.value.constant.data(), in.value.constant.size()) || !file.ReadByte(in.length) ||
            !file.ReadByte(in.digits) || !file.ReadByte(in.decimalPosition) || !file.ReadByte(in.fill))
            return false;
        // The one-byte data type and source are read into locals and widened into the 32-bit
        // members.
        in.dataType = dataType;
        in.value.source = source;
    }
    return true;
}

void CLadDrawStrPack::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    ListTagOperandReferences(*this, TagOperands(), usages, screenName);
}

bool CLadDrawStrPack::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    return CanChangeTagOperandTypes(*this, TagOperands(), change, location);
}

void CLadDrawStrPack::EncodeForPlc(LadderCode& code)
{
    const size_t n = UsedInputs();
    // For one input: 12 + 14 = 26 bytes, rounded to 28.
    const size_t length = RoundedToFour(12 + 14 * n);
    const size_t start = code.size();
    AppendStrPackHeader(code, length, kOpcodeStrPack, n, m_nOutputTagId);
    for (size_t i = 0; i < n; ++i) {
        const CStrPackInput& in = m_inputs[i];
        // The source is normalised to 1 or 0, so any non-tag source is encoded as a constant.
        const CValueOperand value{IsTagInput(in) ? 1 : 0, in.value.tagId, in.value.constant};
        // The first 8 bytes of an entry: type code, FF for a tag or 00 for a constant, FF, the
        // formatting bytes and a zero; the value then completes the 12-byte entry.
        code.insert(code.end(), {DataTypeToPlcCodeOf(in.dataType), static_cast<uint8_t>(value.IsTag() ? 0xFF : 0x00),
                                 0xFF, in.length, in.digits, in.decimalPosition, in.fill, 0x00});
        AppendOperandValue(code, in.dataType, value);
    }
    // With n inputs, row and column land at 8 + 12n, matching what DecodeFromPlc reads.
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
    AppendWordHighFirst(code, m_nOutputTagId);
    // A constant input writes tag 0, so the trailing list always holds n words.
    for (size_t i = 0; i < n; ++i)
        AppendWordHighFirst(code, IsTagInput(m_inputs[i]) ? m_inputs[i].value.tagId : 0);
    // Pads the image with zeros to the rounded length.
    code.resize(start + length, 0);
}

bool CLadDrawStrPack::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    size_t n = 0;
    // Fourteen bytes per input: a 12-byte entry plus its 2-byte trailing tag word.
    if (!StrPackCountFits(record, 14, n))
        return false;
    m_nInputCount = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; ++i) {
        // Entries start right after the 8-byte header; with n = 2 they sit at 8 and 20.
        const size_t at = 8 + 12 * i;
        CStrPackInput& in = m_inputs[i];
        in.dataType = PlcCodeToDataType(record[at]);
        // The marker byte sits at +1 and the value at +8, and the tag comes from the trailing
        // list, not from inside the entry.
        in.value = DecodeHeldOperand(record, at + 1, at + 8, 12 + 12 * n + 2 * i, in.dataType);
        in.length = record[at + 3];
        in.digits = record[at + 4];
        in.decimalPosition = record[at + 5];
        in.fill = record[at + 6];
    }
    // The output tag is taken from the word after row and column; the copy at header bytes 6-7 is
    // not read.
    PlaceDecodedElement(*this, record[8 + 12 * n], record[9 + 12 * n], rowOffset);
    m_nOutputTagId = WordHighFirst(record, 10 + 12 * n);
    return true;
}

void CLadDrawStrPack::AddMonitoredTags() { AddMonitoredTagOperands(*this, TagOperands()); }

bool CLadDrawStrPack::Verify(int& errorCounter, CCompileErrorList& errors)
{
    return VerifyTagOperands(*this, TagOperands(), errorCounter, errors);
}

bool CLadDrawStrPack::AppendTagMenuItems(CLadderMenu* menu)
{
    AppendExistingTagMenuItems(menu, TagOperands());
    // Always reports items were added, even when there were no tags.
    return true;
}

void CLadDrawStrPack::OnOperandMenuCommand(int index) { ShowExistingTagCrossReference(*this, TagOperands(), index); }

std::string CLadDrawStrPack::GetTooltipText() const { return TagOperandsTooltip(*this, TagOperands(), false); }

// ==== string unpack ===================================================================

CLadDrawStrUnPack::CLadDrawStrUnPack(int32_t) { m_nKind = kStrUnPackKind; }

std::vector<CTagOperandRef> CLadDrawStrUnPack::TagOperands() const
{
    auto* self = const_cast<CLadDrawStrUnPack*>(this);
    // The input string is listed first, so outputs appear as operands 2 and onward; unlike Pack,
    // no tag-or-constant flag is passed.
    std::vector<CTagOperandRef> operands{{&self->m_nInputTagId, kStrPackStringKind, "Input Tag"}};
    for (size_t i = 0; i < UsedOutputs(); ++i)
        operands.push_back(
            {&self->m_outputs[i].tagId, kStrPackPartKind, FormatString("Output %d Tag", static_cast<int>(i) + 1)});
    return operands;
}

void CLadDrawStrUnPack::Draw(plat::Canvas& dc)
{
    const int l = kStrPackBoxLeft, r = kStrPackBoxRight;
    DrawInstructionBox(dc, l, r, "STRING", "UNPACK");
    DrawOperandText(dc, l, r, m_nInputTagId, "Input", 0, 0, 4);
    DrawElementText(dc, l, r, LAD_TEXT_BOX, "#Outputs-", 1, 2, 8);
    DrawElementText(dc, l, r, LAD_TEXT_BOX, FormatString("%d", m_nOutputCount), 2, 0, 8);
}

bool CLadDrawStrUnPack::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetStrUnPack, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawStrUnPack::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawStrUnPack>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawStrUnPack::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawStrUnPack*>(&destination)) {
        d->m_nInputTagId = m_nInputTagId;
        d->m_nOutputCount = m_nOutputCount;
        d->m_outputs = m_outputs;
    }
}

void CLadDrawStrUnPack::AddTagUsages() { AddTagOperandUsages(TagOperands()); }

void CLadDrawStrUnPack::RemoveTagUsages() { ReleaseTagOperandUsages(TagOperands()); }

void CLadDrawStrUnPack::ResolveTagUsages() { ResolveTagOperandUsages(TagOperands()); }

void CLadDrawStrUnPack::RemapTagIds() { RemapTagOperandIds(TagOperands()); }

bool CLadDrawStrUnPack::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    bool ok = CDrawObjLad::WriteRecord(file) && file.WriteByte(0) && WriteStoredWord(file, m_nInputTagId) &&
              file.WriteByte(static_cast<uint8_t>(UsedOutputs()));
    for (size_t i = 0; ok && i < UsedOutputs(); ++i) {
        const CStrUnPackOutput& out = m_outputs[i];
        // Each output stores 4 bytes: type, tag word and length.
        ok = file.WriteByte(static_cast<uint8_t>(out.dataType & 0xFF)) && WriteStoredWord(file, out.tagId) &&
             file.WriteByte(out.length);
    }
    return ok;
}

bool CLadDrawStrUnPack::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                   CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    uint8_t unused = 0, count = 0;
    if (!file.ReadByte(unused) || !ReadStoredWord(file, m_nInputTagId) || !file.ReadByte(count))
        return false;
    // Same checks as Pack: at most 16 outputs, and the length field must state the count read.
    if (count > kStrPackCapacity || m_nRecordLength != StoredSizeFor(count))
        return false;
    m_nOutputCount = count;
    for (size_t i = 0; i < count; ++i) {
        CStrUnPackOutput& out = m_outputs[i];
        uint8_t dataType = 0;
        if (!file.ReadByte(dataType) || !ReadStoredWord(file, out.tagId) || !file.ReadByte(out.length))
            return false;
        out.dataType = dataType;
    }
    return true;
}

void CLadDrawStrUnPack::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    ListTagOperandReferences(*this, TagOperands(), usages, screenName);
}

bool CLadDrawStrUnPack::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    return CanChangeTagOperandTypes(*this, TagOperands(), change, location);
}

void CLadDrawStrUnPack::EncodeForPlc(LadderCode& code)
{
    const size_t n = UsedOutputs();
    // With three outputs: 12 + 30 = 42 bytes, rounded to 44.
    const size_t length = RoundedToFour(12 + 10 * n);
    const size_t start = code.size();
    AppendStrPackHeader(code, length, kOpcodeStrUnPack, n, m_nInputTagId);
    for (size_t i = 0; i < n; ++i) {
        // Each 8-byte entry is type code, length, FF FF, then the tag word and two zero bytes.
        code.insert(code.end(), {DataTypeToPlcCodeOf(m_outputs[i].dataType), m_outputs[i].length, 0xFF, 0xFF});
        AppendWordHighFirst(code, m_outputs[i].tagId);
        code.insert(code.end(), {0x00, 0x00});
    }
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
    AppendWordHighFirst(code, m_nInputTagId);
    // Output tags are written twice, inside each entry and in the trailing list; decoding reads
    // only the trailing list.
    for (size_t i = 0; i < n; ++i)
        AppendWordHighFirst(code, m_outputs[i].tagId);
    code.resize(start + length, 0);
}

bool CLadDrawStrUnPack::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    size_t n = 0;
    // Ten bytes per output: an 8-byte entry plus its trailing tag word.
    if (!StrPackCountFits(record, 10, n))
        return false;
    m_nOutputCount = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; ++i) {
        m_outputs[i].dataType = PlcCodeToDataType(record[8 + 8 * i]);
        m_outputs[i].length = record[9 + 8 * i];
        // With n = 3 the trailing tags start at 12 + 24 = 36, right after the input tag at 34-35.
        m_outputs[i].tagId = WordHighFirst(record, 12 + 8 * n + 2 * i);
    }
    // Row and column follow the last entry at 8 + 8n, for example 32 and 33 when n = 3.
    PlaceDecodedElement(*this, record[8 + 8 * n], record[9 + 8 * n], rowOffset);
    m_nInputTagId = WordHighFirst(record, 10 + 8 * n);
    return true;
}

void CLadDrawStrUnPack::AddMonitoredTags() { AddMonitoredTagOperands(*this, TagOperands()); }

bool CLadDrawStrUnPack::Verify(int& errorCounter, CCompileErrorList& errors)
{
    return VerifyTagOperands(*this, TagOperands(), errorCounter, errors);
}

bool CLadDrawStrUnPack::AppendTagMenuItems(CLadderMenu* menu)
{
    AppendExistingTagMenuItems(menu, TagOperands());
    return true;
}

void CLadDrawStrUnPack::OnOperandMenuCommand(int index) { ShowExistingTagCrossReference(*this, TagOperands(), index); }

std::string CLadDrawStrUnPack::GetTooltipText() const { return TagOperandsTooltip(*this, TagOperands(), false); }
