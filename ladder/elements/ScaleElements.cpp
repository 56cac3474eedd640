/*
 * Implements two ladder box instructions that carry an input through reference points to an
 * output: one with five fixed value operands plus an output tag, and one with an input, an output
 * tag and a table of up to sixteen point pairs. Each class builds a private list of tag operand
 * references. The usage, remap, cross-reference, type-change, monitoring, verification and tooltip
 * methods all pass that list to shared helpers, so an operand added to the list reaches all of
 * them. WriteRecord and ReadRecord keep the document form in one matching order. EncodeForPlc and
 * DecodeFromPlc build and parse a fixed-offset rung image, so any offset changed in one must
 * change in the other.
 */
#include "ladder/elements/ScaleElements.h"

#include <algorithm>

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/model/InstructionKinds.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"

namespace {

// Left and right edges of the instruction box, shared by both Draw methods so the two boxes line
// up.
constexpr int kScaleBoxLeft = 60, kScaleBoxRight = 120;
// Traced from EncodeForPlc: 3 head bytes, 10 descriptor bytes, 3 filler bytes, 20 value bytes, a
// 2-byte output tag, row and column, then six 2-byte tag IDs make 52.
constexpr size_t kScaleLinearRecordLength = 52;
// Operand kinds given with each tag reference: the read kind for every input side, the write kind
// only for the output tag.
constexpr int kScaleReadKind = 90, kScaleWriteKind = 91;

// Indexed by the same position as m_operands, so TagOperands pairs each operand with its caption.
constexpr std::array<const char*, kScaleLinearOperands> kScaleLinearCaptions{
    "Input", "Point 1 Input", "Point 2 Input", "Point 1 Output", "Point 2 Output"};

/// Data type, display format: the low and high nibble of an uploaded type byte.
void DecodeScaleTypeByte(uint8_t typeByte, int32_t& dataType, int32_t& displayFormat)
{
    // For a type byte of 0x35, the code 5 goes to PlcCodeToDataType and 3 to
    // PlcCodeToDisplayFormat. The display format is decoded after the data type because it depends
    // on it.
    dataType = PlcCodeToDataType(typeByte & 0x0F);
    displayFormat = PlcCodeToDisplayFormat(static_cast<uint8_t>(typeByte >> 4), dataType);
}

}  // namespace

// ==== scale linear ====================================================================

CLadDrawScaleLinear::CLadDrawScaleLinear(int32_t) { m_nKind = kScaleLinearKind; }

// The const_cast lets a const method hand out writable pointers to the tag ID fields, which
// RemapTagIds and the usage helpers then update in place.
std::vector<CTagOperandRef> CLadDrawScaleLinear::TagOperands() const
{
    // One list serves the readers and the writers of the tag IDs.
    auto* self = const_cast<CLadDrawScaleLinear*>(this);
    // Each input operand is listed even when it holds a constant, with its IsTag flag alongside so
    // the helpers can tell the cases apart.
    std::vector<CTagOperandRef> operands;
    for (size_t i = 0; i < kScaleLinearOperands; ++i)
        operands.push_back({&self->m_operands[i].tagId, kScaleReadKind, kScaleLinearCaptions[i],
                            m_operands[i].IsTag()});
    // Listed last and with no IsTag flag, since the output is always a tag ID.
    operands.push_back({&self->m_nOutputTagId, kScaleWriteKind, "Output"});
    return operands;
}

// Six IDs in a fixed order: the five operands in m_operands order, then the output. EncodeForPlc
// and the menu methods depend on this order, so a menu index maps to the same operand.
std::array<uint32_t, kScaleLinearOperands + 1> CLadDrawScaleLinear::OperandTagIds() const
{
    std::array<uint32_t, kScaleLinearOperands + 1> ids{};
    for (size_t i = 0; i < kScaleLinearOperands; ++i)
        ids[i] = m_operands[i].tagId;
    ids[kScaleLinearOperands] = m_nOutputTagId;
    return ids;
}

// Only the main Input and the Output are drawn in the box. The four point operands appear only in
// the element sheet and the tooltip.
void CLadDrawScaleLinear::Draw(plat::Canvas& dc)
{
    const int l = kScaleBoxLeft, r = kScaleBoxRight;
    DrawInstructionBox(dc, l, r, "SCALE", "LINEAR");
    DrawElementBand(*this, dc, LAD_TEXT_BOX, GetDataTypeSuffix(m_nDataType), l + 1, r - 1, 9 * kElementTextHeight,
                    10 * kElementTextHeight, 1);
    // Slot 0 is the main Input; slots 1 to 4 hold the two reference points.
    const CValueOperand& input = m_operands[0];
    DrawTagOrConstantOperand(*this, dc, l, r, input.IsTag(), input.tagId, input.constant, m_nDataType,
                             m_nDisplayFormat, "Input", 0, 4);
    DrawOperandText(dc, l, r, m_nOutputTagId, "Output", 2, 0, 6);
}

bool CLadDrawScaleLinear::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetScaleLinear, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawScaleLinear::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawScaleLinear>();
    CopyInto(*copy);
    return copy;
}

// If the destination is not this class, dynamic_cast yields null and only the base fields are
// copied.
void CLadDrawScaleLinear::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawScaleLinear*>(&destination)) {
        d->m_nDataType = m_nDataType;
        d->m_nDisplayFormat = m_nDisplayFormat;
        d->m_operands = m_operands;
        d->m_nOutputTagId = m_nOutputTagId;
    }
}

// A constant operand keeps its old tag counted, listed and monitored.
void CLadDrawScaleLinear::AddTagUsages() { AddTagOperandUsages(TagOperands()); }

void CLadDrawScaleLinear::RemoveTagUsages() { ReleaseTagOperandUsages(TagOperands()); }

void CLadDrawScaleLinear::ResolveTagUsages() { ResolveTagOperandUsages(TagOperands()); }

void CLadDrawScaleLinear::RemapTagIds() { RemapTagOperandIds(TagOperands()); }

// The record length is set before the base part is written, so the stored length always matches
// GetStoredSize.
bool CLadDrawScaleLinear::WriteRecord(plat::ByteStream& file)
{
    // For Scale Linear this is a fixed 40 bytes beyond the base record.
    m_nRecordLength = GetStoredSize();
    bool ok = CDrawObjLad::WriteRecord(file) && file.WriteByte(0) &&
              file.WriteByte(static_cast<uint8_t>(m_nDataType & 0xFF)) &&
              file.WriteByte(static_cast<uint8_t>(m_nDisplayFormat & 0xFF));
    // The loop stops at the first failed write, and that failure is returned.
    for (size_t i = 0; ok && i < kScaleLinearOperands; ++i)
        ok = WriteHeldOperand(file, m_operands[i]);
    return ok && WriteStoredWord(file, m_nOutputTagId);
}

// Reads the fields in exactly the order WriteRecord writes them. A failed read stops the load and
// returns false.
bool CLadDrawScaleLinear::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                     CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    // The leading byte written as 0 is read and discarded.
    uint8_t unused = 0, dataType = 0, displayFormat = 0;
    if (!file.ReadByte(unused) || !file.ReadByte(dataType) || !file.ReadByte(displayFormat))
        return false;
    // Both values come from single bytes, so after a load they lie in 0..255.
    m_nDataType = dataType;
    m_nDisplayFormat = displayFormat;
    for (CValueOperand& operand : m_operands)
        if (!ReadHeldOperand(file, operand))
            return false;
    return ReadStoredWord(file, m_nOutputTagId);
}

void CLadDrawScaleLinear::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    ListTagOperandReferences(*this, TagOperands(), usages, screenName);
}

bool CLadDrawScaleLinear::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    return CanChangeTagOperandTypes(*this, TagOperands(), change, location);
}

// The image starts at the current end of code, so it can be appended after earlier elements.
void CLadDrawScaleLinear::EncodeForPlc(LadderCode& code)
{
    const size_t start = code.size();
    code.push_back(static_cast<uint8_t>(kScaleLinearRecordLength));
    code.push_back(kOpcodeScaleLinear);
    code.push_back(OperandTypeByte(m_nDataType, m_nDisplayFormat));
    for (const CValueOperand& operand : m_operands)
        AppendDescriptorPair(code, operand);
    // Bytes 13 to 15, between the five descriptor pairs at 3 to 12 and the five 4-byte values at
    // 16 to 35.
    code.insert(code.end(), {0xFF, 0xFF, 0x00});
    for (const CValueOperand& operand : m_operands)
        AppendOperandValue(code, m_nDataType, operand);
    AppendWordHighFirst(code, m_nOutputTagId);
    // Only the low byte of the row and column is kept, so a row of 260 is encoded as 4.
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
    // The six tag IDs go at offsets 40 to 51. The output ID also appears at 36, and DecodeFromPlc
    // reads it from 50.
    for (const uint32_t id : OperandTagIds())
        AppendWordHighFirst(code, id);
    // Pads with zeros if the helpers wrote fewer bytes, and trims anything past 52, so the next
    // record always starts at start + 52.
    code.resize(start + kScaleLinearRecordLength, 0);
}

// The size check comes first because every offset read below lies within the first 52 bytes.
bool CLadDrawScaleLinear::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    if (record.size() < kScaleLinearRecordLength)
        return false;
    DecodeScaleTypeByte(record[2], m_nDataType, m_nDisplayFormat);
    for (size_t i = 0; i < kScaleLinearOperands; ++i)
        m_operands[i] = DecodeHeldOperand(record, 3 + 2 * i, 16 + 4 * i, 40 + 2 * i, m_nDataType);
    m_nOutputTagId = WordHighFirst(record, 50);
    // Row and column sit at 38 and 39. rowOffset is passed through for placement.
    PlaceDecodedElement(*this, record[38], record[39], rowOffset);
    return true;
}

void CLadDrawScaleLinear::AddMonitoredTags() { AddMonitoredTagOperands(*this, TagOperands()); }

bool CLadDrawScaleLinear::Verify(int& errorCounter, CCompileErrorList& errors)
{
    return VerifyTagOperands(*this, TagOperands(), errorCounter, errors, " Tag");
}

// The six IDs are passed as an array with its size, in OperandTagIds order.
bool CLadDrawScaleLinear::AppendTagMenuItems(CLadderMenu* menu)
{
    const auto ids = OperandTagIds();
    return ::AppendTagMenuItems(menu, ids.data(), static_cast<int>(ids.size()));
}

// index is passed on unchanged and read against the same six IDs the menu was built from.
void CLadDrawScaleLinear::OnOperandMenuCommand(int index)
{
    const auto ids = OperandTagIds();
    ShowOperandCrossReference(index, ids.data(), static_cast<int>(ids.size()));
}

std::string CLadDrawScaleLinear::GetTooltipText() const { return TagOperandsTooltip(*this, TagOperands(), true); }

// ==== scale non-linear ================================================================

CLadDrawScaleNonLinear::CLadDrawScaleNonLinear(int32_t) { m_nKind = kScaleNonLinearKind; }

// Input and output first, then two entries for each used point. The list is rebuilt on each call,
// so its length follows UsedPoints.
std::vector<CTagOperandRef> CLadDrawScaleNonLinear::TagOperands() const
{
    auto* self = const_cast<CLadDrawScaleNonLinear*>(this);
    std::vector<CTagOperandRef> operands{{&self->m_input.tagId, kScaleReadKind, "Input Tag", m_input.IsTag()},
                                         {&self->m_nOutputTagId, kScaleWriteKind, "Output Tag"}};
    // Points past UsedPoints are left out, so their tag IDs are neither counted, remapped nor
    // verified even though CopyInto keeps them.
    for (size_t i = 0; i < UsedPoints(); ++i) {
        // Captions count points from 1, so the first point reads "Point 1 Input Tag".
        const int k = static_cast<int>(i) + 1;
        CScalePoint& point = self->m_points[i];
        operands.push_back(
            {&point.input.tagId, kScaleReadKind, FormatString("Point %d Input Tag", k), point.input.IsTag()});
        operands.push_back(
            {&point.output.tagId, kScaleReadKind, FormatString("Point %d Output Tag", k), point.output.IsTag()});
    }
    return operands;
}

void CLadDrawScaleNonLinear::Draw(plat::Canvas& dc)
{
    const int l = kScaleBoxLeft, r = kScaleBoxRight;
    DrawInstructionBox(dc, l, r, "SCALE", "NON-LINEAR");
    DrawElementBand(*this, dc, LAD_TEXT_BOX, GetDataTypeSuffix(m_nDataType), l + 1, r - 1, 9 * kElementTextHeight,
                    10 * kElementTextHeight, 1);
    DrawTagOrConstantOperand(*this, dc, l, r, m_input.IsTag(), m_input.tagId, m_input.constant, m_nDataType,
                             m_nDisplayFormat, "Input", 0, 4);
    DrawOperandText(dc, l, r, m_nOutputTagId, "Output", 2, 0, 6);
    // The point count is drawn raw from m_nPointCount, not capped by UsedPoints.
    DrawElementText(dc, l, r, LAD_TEXT_BOX, "-#Points", 1, 0, 8);
    DrawElementText(dc, l, r, LAD_TEXT_BOX, FormatString("%d", m_nPointCount), 0, 2, 8);
}

bool CLadDrawScaleNonLinear::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetScaleNonLinear, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawScaleNonLinear::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawScaleNonLinear>();
    CopyInto(*copy);
    return copy;
}

// All sixteen table slots are copied, so unused slots carry over to the copy. If the destination
// is another class, only base fields are copied.
void CLadDrawScaleNonLinear::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawScaleNonLinear*>(&destination)) {
        d->m_nDataType = m_nDataType;
        d->m_nDisplayFormat = m_nDisplayFormat;
        d->m_input = m_input;
        d->m_nOutputTagId = m_nOutputTagId;
        d->m_nPointCount = m_nPointCount;
        d->m_points = m_points;
    }
}

void CLadDrawScaleNonLinear::AddTagUsages() { AddTagOperandUsages(TagOperands()); }

void CLadDrawScaleNonLinear::RemoveTagUsages() { ReleaseTagOperandUsages(TagOperands()); }

void CLadDrawScaleNonLinear::ResolveTagUsages() { ResolveTagOperandUsages(TagOperands()); }

void CLadDrawScaleNonLinear::RemapTagIds() { RemapTagOperandIds(TagOperands()); }

// The record length is set first from GetStoredSize, which uses the same UsedPoints as the count
// byte and the point loop, so the three agree.
bool CLadDrawScaleNonLinear::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    bool ok = CDrawObjLad::WriteRecord(file) && file.WriteByte(0) &&
              file.WriteByte(static_cast<uint8_t>(m_nDataType & 0xFF)) &&
              file.WriteByte(static_cast<uint8_t>(m_nDisplayFormat & 0xFF)) && WriteHeldOperand(file, m_input) &&
              WriteStoredWord(file, m_nOutputTagId) && file.WriteByte(static_cast<uint8_t>(UsedPoints()));
    // Writes exactly the counted points. Slots past the count are not stored and come back as they
    // were before the read.
    for (size_t i = 0; ok && i < UsedPoints(); ++i)
        ok = WriteHeldOperand(file, m_points[i].input) && WriteHeldOperand(file, m_points[i].output);
    return ok;
}

bool CLadDrawScaleNonLinear::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                        CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    // The fields are read into locals first, so a record refused by the count check leaves the
    // data type, display format and point count unchanged.
    uint8_t unused = 0, dataType = 0, displayFormat = 0, count = 0;
    if (!file.ReadByte(unused) || !file.ReadByte(dataType) || !file.ReadByte(displayFormat) ||
        !ReadHeldOperand(file, m_input) || !ReadStoredWord(file, m_nOutputTagId) || !file.ReadByte(count))
        return false;
    // A count the table cannot hold, or one its own length field does not
    // state, would take the next records for points.
    if (count > kScalePointCapacity || m_nRecordLength != StoredSizeFor(count))
        return false;
    // Committed only after the count has passed both checks, which ensures the loop below never
    // indexes past kScalePointCapacity.
    m_nDataType = dataType;
    m_nDisplayFormat = displayFormat;
    m_nPointCount = count;
    // For count 2 the check above required a record length of kLadderBaseRecordSize + 41, and two
    // point pairs are read here.
    for (size_t i = 0; i < count; ++i)
        if (!ReadHeldOperand(file, m_points[i].input) || !ReadHeldOperand(file, m_points[i].output))
            return false;
    return true;
}

void CLadDrawScaleNonLinear::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    ListTagOperandReferences(*this, TagOperands(), usages, screenName);
}

bool CLadDrawScaleNonLinear::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    return CanChangeTagOperandTypes(*this, TagOperands(), change, location);
}

// Produces a variable-length image whose length byte must hold the whole record, hence the cap on
// n.
void CLadDrawScaleNonLinear::EncodeForPlc(LadderCode& code)
{
    const size_t n = std::min(UsedPoints(), kScalePointsEncodable);
    // For 3 points the length is 24 + 48 = 72. At the cap of 14 it is 248, the largest that fits
    // the length byte.
    const size_t length = 24 + 16 * n;
    const size_t start = code.size();
    code.push_back(static_cast<uint8_t>(length));
    code.push_back(kOpcodeScaleNonLinear);
    code.push_back(OperandTypeByte(m_nDataType, m_nDisplayFormat));
    // The count byte holds the encoded n, which may be less than m_nPointCount; Verify reports
    // such elements.
    code.push_back(static_cast<uint8_t>(n));
    AppendDescriptorPair(code, m_input);
    // Bytes 6 and 7, between the input descriptor pair at 4 to 5 and the input value at 8 to 11.
    code.insert(code.end(), {0xFF, 0xFF});
    AppendOperandValue(code, m_nDataType, m_input);
    AppendWordHighFirst(code, m_nOutputTagId);
    // Bytes 14 and 15 follow the output tag at 12 and 13, so the point table starts at 16.
    code.insert(code.end(), {0x00, 0x00});
    // Each point takes 12 bytes: two descriptor pairs, then two 4-byte values.
    for (size_t i = 0; i < n; ++i) {
        AppendDescriptorPair(code, m_points[i].input);
        AppendDescriptorPair(code, m_points[i].output);
        AppendOperandValue(code, m_nDataType, m_points[i].input);
        AppendOperandValue(code, m_nDataType, m_points[i].output);
    }
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
    // For 3 points the row is at 52 and the column at 53, the input tag at 54, the output tag at
    // 56, and point tags at 58 to 69.
    AppendWordHighFirst(code, m_input.tagId);
    AppendWordHighFirst(code, m_nOutputTagId);
    for (size_t i = 0; i < n; ++i) {
        AppendWordHighFirst(code, m_points[i].input.tagId);
        AppendWordHighFirst(code, m_points[i].output.tagId);
    }
    // The tag words end at 22 + 16n, so this pads the last two bytes with zeros and fixes the size
    // at length.
    code.resize(start + length, 0);
}

// The 24-byte minimum covers the header read before n is known. The second check then covers the
// point table.
bool CLadDrawScaleNonLinear::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    if (record.size() < 24)
        return false;
    // n comes from the record itself, so it is checked before any point offset is used.
    const size_t n = record[3];
    // For n = 2 at least 56 bytes are required. A count of 17 is refused before any point slot is
    // written.
    if (n > kScalePointCapacity || record.size() < 24 + 16 * n)
        return false;
    DecodeScaleTypeByte(record[2], m_nDataType, m_nDisplayFormat);
    m_nPointCount = static_cast<uint8_t>(n);
    // For n = 2 the input's pair is at 4, its value at 8 and its tag ID at 42.
    m_input = DecodeHeldOperand(record, 4, 8, 18 + 12 * n, m_nDataType);
    m_nOutputTagId = WordHighFirst(record, 20 + 12 * n);
    for (size_t i = 0; i < n; ++i) {
        // For n = 2 and i = 1: input pair 28, output pair 30, input value 32, output value 36,
        // input tag 50, output tag 52.
        m_points[i].input = DecodeHeldOperand(record, 16 + 12 * i, 20 + 12 * i, 22 + 12 * n + 4 * i, m_nDataType);
        m_points[i].output = DecodeHeldOperand(record, 18 + 12 * i, 24 + 12 * i, 24 + 12 * n + 4 * i, m_nDataType);
    }
    // Row and column follow directly after the point table.
    PlaceDecodedElement(*this, record[16 + 12 * n], record[17 + 12 * n], rowOffset);
    return true;
}

void CLadDrawScaleNonLinear::AddMonitoredTags() { AddMonitoredTagOperands(*this, TagOperands()); }

bool CLadDrawScaleNonLinear::Verify(int& errorCounter, CCompileErrorList& errors)
{
    // The shared tag checks run first, so their errors are listed before the point-count error.
    bool ok = VerifyTagOperands(*this, TagOperands(), errorCounter, errors);
    // More points than the one-byte record length can carry (from an edited
    // file; the page stops at ten) are refused rather than cut off.
    if (UsedPoints() > kScalePointsEncodable)
        ok = AddElementDetailError(*this, errorCounter, errors,
                                   FormatString("Number of points exceeds maximum allowed %d points",
                                                static_cast<int>(kScalePointsEncodable))) &&
             ok;
    // False if either the tag checks or the point-count check failed. The detail error is
    // evaluated before "&& ok", so it is always recorded.
    return ok;
}

// Built from the same TagOperands list that OnOperandMenuCommand reads, so menu indices stay
// aligned with it.
bool CLadDrawScaleNonLinear::AppendTagMenuItems(CLadderMenu* menu)
{
    return AppendExistingTagMenuItems(menu, TagOperands());
}

void CLadDrawScaleNonLinear::OnOperandMenuCommand(int index)
{
    ShowExistingTagCrossReference(*this, TagOperands(), index);
}

std::string CLadDrawScaleNonLinear::GetTooltipText() const { return TagOperandsTooltip(*this, TagOperands(), true); }
