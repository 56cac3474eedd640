/*
 * Implements the Send To Marquee box. It has a source that is either a tag or a constant carried
 * in two bytes of the rung image, a status tag, a mask, an offset, an unmatched action, and a
 * serial or Ethernet connection with an IP address. Both the document record and the rung image
 * also come in a shorter form without the communications and IP block, and the readers choose the
 * layout from the stored length. The usage, remap, type-change and verification methods act on the
 * source tag only when the source is a tag, and most of them skip zero IDs.
 */
#include "ladder/elements/SendMarquee.h"

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/elements/LadderElementsStrings.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"
#include "tags/DataTypes.h"
#include "tags/TagDialogUtilities.h"

namespace {

// Full rung-image length. DecodeFromPlc also accepts the shorter 24-byte form, in which the
// communications and IP bytes are absent and the row sits at 18 instead of 26.
constexpr size_t kMarqueeRecordLength = 32;
constexpr size_t kMarqueeOldRecordLength = 24;
// Operand kinds passed with the source and status tags to the usage, resolve and type-check
// helpers.
constexpr int kMarqueeSourceOperandKind = 94;
constexpr int kMarqueeStatusOperandKind = 110;

}  // namespace

CLadDrawSendMarqueeElements::CLadDrawSendMarqueeElements(int32_t) { m_nKind = 64; }

// The Ctrl and Src labels sit on the same lines as the status and source operands drawn below.
void CLadDrawSendMarqueeElements::Draw(plat::Canvas& dc)
{
    DrawInstructionBox(dc, 80, 140, "Send To", "Marquee");
    DrawElementText(dc, 80, 140, LAD_TEXT_BOX, "-Ctrl", 1, 0, 3);
    DrawElementText(dc, 80, 140, LAD_TEXT_BOX, "-Src", 1, 0, 7);
    DrawElementBandText(*this, dc, 82, 139, 40, 8, LAD_TEXT_BOX, "Port-", 2);
    DrawOperandLines(*this, dc, m_nStatusTagId, 1, 80, 3, 2, m_nValueFormat);
    // A tag source is drawn like the status tag. A constant is drawn as its value in the source
    // data type and value format.
    if (m_source.IsTag())
        DrawOperandLines(*this, dc, m_source.tagId, 1, 80, 7, 2, m_nValueFormat);
    else
        DrawTagOrConstantOperand(*this, dc, 80, 140, false, 0, m_source.constant, m_nSourceDataType, m_nValueFormat,
                                 {}, 0, 8);
    const int width = m_rect.right - m_rect.left;
    // Any setting other than Ethernet is drawn as the serial RS422 connection.
    if (m_nCommunications == kCommEthernet) {
        DrawElementBandText(*this, dc, 143, width, 40, 8, LAD_TEXT_BOX, "Ethernet", 0);
        DrawElementBandText(*this, dc, 120, 160, 48, 20, LAD_TEXT_BOX, "IP-", 0);
        DrawElementBandText(*this, dc, 145, width, 48, 20, LAD_TEXT_BOX, FormatIpAddress(m_ipAddress), 0);
    } else {
        DrawElementBandText(*this, dc, 143, width, 40, 8, LAD_TEXT_BOX, "Serial", 0);
        DrawElementBandText(*this, dc, 143, width, 48, 8, LAD_TEXT_BOX, "RS422", 0);
    }
}

bool CLadDrawSendMarqueeElements::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetSendMarquee, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawSendMarqueeElements::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawSendMarqueeElements>();
    CopyInto(*copy);
    return copy;
}

// If the destination is another class, dynamic_cast yields null and only the base fields are
// copied.
void CLadDrawSendMarqueeElements::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawSendMarqueeElements*>(&destination)) {
        d->m_nValueFormat = m_nValueFormat;
        d->m_nSourceDataType = m_nSourceDataType;
        d->m_nReservedA = m_nReservedA;
        d->m_nReservedB = m_nReservedB;
        d->m_source = m_source;
        d->m_mask = m_mask;
        d->m_nStatusTagId = m_nStatusTagId;
        d->m_nUnmatchedAction = m_nUnmatchedAction;
        d->m_nOffset = m_nOffset;
        d->m_nCommunications = m_nCommunications;
        d->m_ipAddress = m_ipAddress;
    }
}

// The status tag is always counted. The source is counted only when it is a tag.
void CLadDrawSendMarqueeElements::AddTagUsages()
{
    if (m_source.IsTag())
        AddOperandTagUsage(m_source.tagId, kMarqueeSourceOperandKind);
    AddOperandTagUsage(m_nStatusTagId, kMarqueeStatusOperandKind);
}

void CLadDrawSendMarqueeElements::RemoveTagUsages()
{
    ReleaseOperandTagUsage(m_source.TagIdIfTag());
    ReleaseOperandTagUsage(m_nStatusTagId);
}

// Zero IDs are skipped so that an unset operand is never resolved.
void CLadDrawSendMarqueeElements::ResolveTagUsages()
{
    if (m_source.IsTag() && m_source.tagId != 0)
        ResolveOperandTagUsage(m_source.tagId, kMarqueeSourceOperandKind);
    if (m_nStatusTagId != 0)
        ResolveOperandTagUsage(m_nStatusTagId, kMarqueeStatusOperandKind);
}

// Same conditions as ResolveTagUsages: only a nonzero source tag and a nonzero status tag are
// remapped.
void CLadDrawSendMarqueeElements::RemapTagIds()
{
    if (m_source.IsTag() && m_source.tagId != 0)
        RemapTagId(m_source.tagId, false);
    if (m_nStatusTagId != 0)
        RemapTagId(m_nStatusTagId, false);
}

// Changes the element before writing: the length, the source data type and, for serial, the IP
// address.
bool CLadDrawSendMarqueeElements::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    // The stored source data type is refreshed from the tag, so WriteValueOperand below writes the
    // source in the tag's current type.
    if (m_source.IsTag() && m_source.tagId != 0)
        m_nSourceDataType = CTagDialogUtilities().GetTagDataType(m_source.tagId, kMarqueeSourceOperandKind, false);
    // The IP address is cleared for a serial connection, so a stale address is neither stored nor
    // encoded.
    if (m_nCommunications == kCommSerialRs422)
        m_ipAddress = {};
    const uint8_t head[5] = {static_cast<uint8_t>(m_nSourceDataType & 0xFF), static_cast<uint8_t>(m_nValueFormat & 0xFF),
                             static_cast<uint8_t>(m_nReservedA & 0xFF), static_cast<uint8_t>(m_nReservedB & 0xFF),
                             static_cast<uint8_t>(m_nUnmatchedAction & 0xFF)};
    // The order is base, five head bytes, 4-byte mask, 0, communications, IP, a zero word, source,
    // status tag, offset. ReadRecord mirrors it.
    return CDrawObjLad::WriteRecord(file) && file.Write(head, sizeof head) && file.Write(m_mask.data(), 4) &&
           file.WriteByte(0) && file.WriteByte(m_nCommunications) &&
           file.Write(m_ipAddress.data(), m_ipAddress.size()) && WriteStoredWord(file, 0) &&
           WriteValueOperand(file, m_nSourceDataType, m_source) && WriteStoredWord(file, m_nStatusTagId) &&
           WriteStoredWord(file, m_nOffset);
}

// A failed read returns false at once, leaving later fields as they were.
bool CLadDrawSendMarqueeElements::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                             CLadderDocBase* document)
{
    uint8_t head[5] = {};
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document) || !file.Read(head, sizeof head) ||
        !file.Read(m_mask.data(), 4))
        return false;
    m_nSourceDataType = head[0];
    m_nValueFormat = head[1];
    m_nReservedA = head[2];
    m_nReservedB = head[3];
    m_nUnmatchedAction = head[4];
    // Records of 24 bytes or less predate the communications block, so the communications setting
    // and IP keep their previous values.
    if (m_nRecordLength > 24) {
        uint8_t zero = 0;
        uint32_t unused = 0;
        if (!file.ReadByte(zero) || !file.ReadByte(m_nCommunications) ||
            !file.Read(m_ipAddress.data(), m_ipAddress.size()) || !ReadStoredWord(file, unused))
            return false;
    }
    // The source is read with the data type just taken from head[0], as WriteValueOperand wrote
    // it.
    if (!ReadValueOperand(file, m_nSourceDataType, m_source) || !ReadStoredWord(file, m_nStatusTagId) ||
        !ReadStoredWord(file, m_nOffset))
        return false;
    RestrictSerialRecordOnGaldoroJr(m_nCommunications);
    return true;
}

void CLadDrawSendMarqueeElements::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    AddTagCrossRefEntry(usages, m_source.TagIdIfTag(), screenName, GetName());
    AddTagCrossRefEntry(usages, m_nStatusTagId, screenName, GetName());
}

// The source is checked first. If it refuses the change, the status tag is not checked. A zero
// status ID passes.
bool CLadDrawSendMarqueeElements::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    if (m_source.IsTag() && m_source.tagId != 0 &&
        !CheckTagTypeChange(m_source.tagId, kMarqueeSourceOperandKind, "Source", change, location))
        return false;
    return m_nStatusTagId == 0 ||
           CheckTagTypeChange(m_nStatusTagId, kMarqueeStatusOperandKind, "Element", change, location);
}

// Writes 32 bytes when m_ipAddress holds four bytes. The offsets are those DecodeFromPlc reads
// back.
void CLadDrawSendMarqueeElements::EncodeForPlc(LadderCode& code)
{
    const bool constant = !m_source.IsTag();
    code.push_back(static_cast<uint8_t>(kMarqueeRecordLength));
    code.push_back(kOpcodeSendMarquee);
    // Byte 2 marks a constant with 0xFF. DecodeFromPlc tests this byte to pick the source form.
    code.push_back(constant ? 0xFF : 0x00);
    code.push_back(0);
    // Bytes 4 and 5 hold constant[1] then constant[0]. DecodeFromPlc swaps them back, so a
    // constant survives the round trip.
    code.push_back(constant ? m_source.constant[1] : 0);
    code.push_back(constant ? m_source.constant[0] : 0);
    code.insert(code.end(), {0, 0, 1, 0});
    code.push_back(static_cast<uint8_t>(m_nUnmatchedAction & 0xFF));
    code.push_back(OperandTypeByte(m_nSourceDataType, m_nValueFormat));
    // The mask is written in reverse at 12 to 15, and DecodeFromPlc reverses it again.
    code.insert(code.end(), m_mask.rbegin(), m_mask.rend());
    AppendWordHighFirst(code, m_nOffset);
    code.push_back(0);
    code.push_back(m_nCommunications);
    // The IP occupies 20 to 23, then two zero bytes, so the row and column land at 26 and 27.
    code.insert(code.end(), m_ipAddress.begin(), m_ipAddress.end());
    code.insert(code.end(), 2, 0);
    AppendRowColumnBytes(code, *this);
    AppendWordHighFirst(code, m_source.TagIdIfTag());
    // The status tag ID takes the last two bytes, at 30 and 31.
    AppendWordHighFirst(code, m_nStatusTagId);
}

// Every offset up to 23 is read unconditionally, so 24 bytes are required.
bool CLadDrawSendMarqueeElements::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    if (record.size() < kMarqueeOldRecordLength)
        return false;
    // The source is reset first, so a tag source starts from the default source value and a zero
    // constant.
    m_source = {};
    // The constant bytes at 4 and 5 are reversed back into constant[0] and constant[1].
    if (record[2] == 0xFF) {
        m_source.source = 0;
        m_source.constant = {record[5], record[4], 0, 0};
    }
    m_nReservedA = record[8];
    // Any nonzero byte at 9 becomes 2, not the byte's own value.
    m_nReservedB = record[9] != 0 ? 2 : 0;
    m_nUnmatchedAction = record[10];
    m_nSourceDataType = PlcCodeToDataType(record[11] & 0x0F);
    m_nValueFormat = PlcCodeToDisplayFormat(static_cast<uint8_t>(record[11] >> 4), m_nSourceDataType);
    // Reverses the reversed order that EncodeForPlc writes.
    m_mask = {record[15], record[14], record[13], record[12]};
    m_nOffset = WordHighFirst(record, 16);
    size_t at = 18;
    // Both the length byte and the actual span must show the long form before bytes 19 to 25 are
    // read. Otherwise the short layout is used and the communications settings are left unchanged.
    if (record[0] > kMarqueeOldRecordLength && record.size() >= kMarqueeRecordLength) {
        m_nCommunications = record[19];
        std::copy(record.begin() + 20, record.begin() + 24, m_ipAddress.begin());
        at = 26;
    }
    // With at = 18 the tags are at 20 and 22. With at = 26 they are at 28 and 30.
    PlaceDecodedElement(*this, record[at], record[at + 1], rowOffset);
    // The tag ID is stored even for a constant source, where EncodeForPlc wrote TagIdIfTag.
    m_source.tagId = WordHighFirst(record, at + 2);
    m_nStatusTagId = WordHighFirst(record, at + 4);
    return true;
}

// The status tag is always reported. The source is reported only when it is a tag, and "&& ok"
// ensures both errors are recorded.
bool CLadDrawSendMarqueeElements::Verify(int& errorCounter, CCompileErrorList& errors)
{
    bool ok = ReportError(IDS_LAD_CAPTION_ELEMENT, m_nStatusTagId, errorCounter, errors);
    if (m_source.IsTag())
        ok = ReportError(IDS_LAD_CAPTION_SOURCE, m_source.tagId, errorCounter, errors) && ok;
    return ok;
}

bool CLadDrawSendMarqueeElements::AppendTagMenuItems(CLadderMenu* menu)
{
    return AppendFixedOperandMenuItems(menu, {m_source.TagIdIfTag(), m_nStatusTagId});
}

// Index 2 selects the status tag, the second menu entry. Every other index selects the source.
void CLadDrawSendMarqueeElements::OnOperandMenuCommand(int index)
{
    ShowTagCrossReferenceOf(*this, index == 2 ? m_nStatusTagId : m_source.TagIdIfTag());
}

// The source line comes first, then the status line, each on a new line.
std::string CLadDrawSendMarqueeElements::GetTooltipText() const
{
    return NamedTagsTooltip(*this, {{"\nSrc Tag: ", m_source.TagIdIfTag()}, {"\nCtrl Tag: ", m_nStatusTagId}});
}
