/*
 * Implements the serial port ladder boxes: Open Port, Close Port and the shared Send/Receive Port
 * box. Each class keeps its settings in fields and converts them two ways: to and from the stored
 * record (WriteRecord/ReadRecord, after the base record) and to and from the PLC rung image
 * (EncodeForPlc/DecodeFromPlc). Open Port sends every parameter through
 * ParameterBytes/SetParameterBytes, so copying, file storage and the rung image share one 29-byte
 * layout. Readers and decoders accept older, shorter entries that have no port byte; in that case
 * the port keeps its current value. Send/Receive holds three tag IDs in Operand order (string,
 * control, count), and every tag, menu and check routine walks them in that order.
 */
#include "ladder/elements/PortElements.h"

#include "app/AppMessages.h"
#include "ladder/elements/CommElementsCommon.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/elements/ValueOperand.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"
#include "tags/TagList.h"

namespace {

// Rung image lengths exactly as EncodeForPlc builds them; the Old lengths are entries without the
// port byte, which DecodeFromPlc still accepts.
constexpr size_t kOpenPortRecordLength = 40;
constexpr size_t kOpenPortOldRecordLength = 36;
constexpr size_t kClosePortRecordLength = 8;
constexpr size_t kSendRecRecordLength = 28;
constexpr size_t kSendRecOldRecordLength = 24;
// With this protocol, parameter byte 8 holds the slave ID instead of the receive-same flag.
constexpr uint8_t kProtocolModbusSlave = 3;

// Each table is indexed by the raw value of the matching field, so its order must match the field
// comments in the header.
constexpr std::array<const char*, 6> kOpenPortBaudTexts{"1200", "2400", "4800", "9600", "19200", "38400"};
constexpr std::array<const char*, 3> kOpenPortParityTexts{"No", "Odd", "Even"};
constexpr std::array<const char*, 2> kOpenPortDataBitsTexts{"Seven", "Eight"};
constexpr std::array<const char*, 2> kOpenPortStopBitsTexts{"One", "Two"};
constexpr std::array<const char*, 3> kOpenPortModeTexts{"RS232", "RS422", "RS485"};

template <size_t N>
const char* OpenPortIndexText(const std::array<const char*, N>& texts, int32_t index)
{
    // A negative or too-large index gives "unknown value" rather than reading past the table; for
    // example, baud index 6 with six entries.
    return index >= 0 && static_cast<size_t>(index) < N ? texts[static_cast<size_t>(index)] : "unknown value";
}

// Any value other than 1 to 3, including 0, is shown as "No Protocol".
const char* OpenPortProtocolText(uint8_t protocol)
{
    switch (protocol) {
    case 1: return "XOn/XOff";
    case 2: return "Modbus Master";
    case 3: return "Modbus Slave";
    default: return "No Protocol";
    }
}

// Entry 0 is not used by CanChangeTagType, which picks Source or Destination by kind; only the
// control and count captions are taken from here.
constexpr std::array<const char*, 3> kSendRecCaptions{"Source", "Control", "Character Count"};

}  // namespace

// ==== open port =======================================================================

CLadDrawOpenPort::CLadDrawOpenPort(int32_t)
{
    // Whatever is passed in, the kind is forced to 50.
    m_nKind = 50;
    ClearCharSequences();
}

void CLadDrawOpenPort::ClearCharSequences()
{
    // All four sequences go back to count 0 with zero characters.
    m_startChars = m_endChars = m_receiveStartChars = m_receiveEndChars = {};
    m_bReceiveSameAsStart = false;
}

std::array<uint8_t, 29> CLadDrawOpenPort::ParameterBytes() const
{
    // Bytes 0 to 6 hold the seven setting indexes, each cut to its low byte; byte 7 is the
    // protocol and byte 8 is shared.
    std::array<uint8_t, 29> b{};
    const int32_t indexes[7] = {m_nBaudRate, m_nStopBits, m_nParity, m_nDataBits, m_nMode, m_nControlRts, m_nRequireCts};
    for (size_t i = 0; i < 7; ++i)
        b[i] = static_cast<uint8_t>(indexes[i] & 0xFF);
    b[7] = m_nProtocol;
    // Only the low byte of the slave ID fits here; for example, 300 & 0xFF gives 44.
    b[8] = m_nProtocol == kProtocolModbusSlave ? static_cast<uint8_t>(m_nSlaveId & 0xFF)
                                               : static_cast<uint8_t>(m_bReceiveSameAsStart ? 1 : 0);
    size_t at = 9;
    // Each sequence takes 5 bytes, a count and then four characters, at offsets 9, 14, 19 and 24;
    // the last one ends at 28, which fills the array exactly.
    for (const CLadCharSequence* s : {&m_startChars, &m_endChars, &m_receiveStartChars, &m_receiveEndChars}) {
        b[at] = static_cast<uint8_t>(s->count & 0xFF);
        std::copy(s->chars.begin(), s->chars.end(), b.begin() + static_cast<std::ptrdiff_t>(at + 1));
        at += 5;
    }
    return b;
}

// The span must hold at least 29 bytes, because nothing here checks its size. ReadRecord passes
// its 29-byte array, and DecodeFromPlc passes a 29-byte subspan.
void CLadDrawOpenPort::SetParameterBytes(std::span<const uint8_t> b)
{
    int32_t* indexes[7] = {&m_nBaudRate, &m_nStopBits, &m_nParity, &m_nDataBits, &m_nMode, &m_nControlRts, &m_nRequireCts};
    for (size_t i = 0; i < 7; ++i)
        *indexes[i] = b[i];
    m_nProtocol = b[7];
    // Byte 8 sets only one of slave ID or receive-same flag; the other keeps its previous value.
    if (m_nProtocol == kProtocolModbusSlave)
        m_nSlaveId = b[8];
    else
        m_bReceiveSameAsStart = b[8] != 0;
    size_t at = 9;
    for (CLadCharSequence* s : {&m_startChars, &m_endChars, &m_receiveStartChars, &m_receiveEndChars}) {
        s->count = b[at];
        std::copy(b.begin() + static_cast<std::ptrdiff_t>(at + 1), b.begin() + static_cast<std::ptrdiff_t>(at + 5),
                  s->chars.begin());
        at += 5;
    }
}

void CLadDrawOpenPort::Draw(plat::Canvas& dc)
{
    // Any port value other than kPortPrimary is labelled Secondary.
    DrawInstructionBox(dc, 80, 140, "Open Port", m_nPort == kPortPrimary ? "Primary" : "Secondary");
    const std::pair<const char*, const char*> lines[6] = {
        {"-BaudRate", OpenPortIndexText(kOpenPortBaudTexts, m_nBaudRate)},
        {"-Parity", OpenPortIndexText(kOpenPortParityTexts, m_nParity)},
        {"-DataBits", OpenPortIndexText(kOpenPortDataBitsTexts, m_nDataBits)},
        {"-StopBits", OpenPortIndexText(kOpenPortStopBitsTexts, m_nStopBits)},
        {"-Mode", OpenPortIndexText(kOpenPortModeTexts, m_nMode)},
        {"-Protocol", OpenPortProtocolText(m_nProtocol)},
    };
    // Three text lines down, then a text line plus one unit per parameter.
    for (int i = 0; i < 6; ++i) {
        // Rows sit 9 units apart starting at 24, so the sixth parameter (Protocol) is at 69. Each
        // row draws its label in the right band (82 to 140) and its value in the left band (1 to
        // 80).
        const int top = 24 + 9 * i;
        DrawElementBandText(*this, dc, 82, 140, top, 8, LAD_TEXT_BOX, lines[i].first, 0);
        DrawElementBandText(*this, dc, 1, 80, top, 8, LAD_TEXT_BOX, lines[i].second, 2);
    }
}

bool CLadDrawOpenPort::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetPort, GetName() + " Instruction", view, false);
}

std::unique_ptr<CDrawObjLad> CLadDrawOpenPort::CopyTo() const
{
    // The copy starts from a default object and gets all of its state through CopyInto.
    auto copy = std::make_unique<CLadDrawOpenPort>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawOpenPort::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    // If the destination is not an Open Port, it receives only the base fields.
    if (auto* d = dynamic_cast<CLadDrawOpenPort*>(&destination)) {
        // The slave ID and the flag are copied again after this line. SetParameterBytes restores
        // only one of them from byte 8, and that byte holds only the low byte of the slave ID.
        d->SetParameterBytes(ParameterBytes());
        d->m_nSlaveId = m_nSlaveId;
        d->m_bReceiveSameAsStart = m_bReceiveSameAsStart;
        d->m_nPort = m_nPort;
    }
}

std::string CLadDrawOpenPort::GetDebugText() const
{
    return FormatString("Open Port: row= %d, col=%c", m_nRow, GetColumnLetter());
}

bool CLadDrawOpenPort::WriteRecord(plat::ByteStream& file)
{
    // The length is set before the base record is written, so the header carries the current size.
    m_nRecordLength = GetStoredSize();
    const std::array<uint8_t, 29> parameters = ParameterBytes();
    // The class part is 30 bytes: the 29 parameter bytes, then the port byte.
    return CDrawObjLad::WriteRecord(file) && file.Write(parameters.data(), parameters.size()) &&
           file.WriteByte(m_nPort);
}

bool CLadDrawOpenPort::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document)
{
    std::array<uint8_t, 29> parameters{};
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document) || !file.Read(parameters.data(), parameters.size()))
        return false;
    // The parameters are applied before the port check; on an old record, m_nPort keeps its value,
    // which is kPortPrimary on a new element.
    SetParameterBytes(parameters);
    // Records written before the port was chosen end after the sequences.
    return m_nRecordLength <= 52 || file.ReadByte(m_nPort);
}

void CLadDrawOpenPort::EncodeForPlc(LadderCode& code)
{
    const std::array<uint8_t, 29> parameters = ParameterBytes();
    // The image is 40 bytes in total: length and opcode, parameters at 2 to 30, port at 31, zeros
    // at 32 to 34, row and column at 35 and 36, and three trailing zeros.
    code.push_back(static_cast<uint8_t>(kOpenPortRecordLength));
    code.push_back(kOpcodeOpenPort);
    code.insert(code.end(), parameters.begin(), parameters.end());
    code.push_back(m_nPort);
    code.insert(code.end(), 3, 0);
    AppendRowColumnBytes(code, *this);
    code.insert(code.end(), 3, 0);
}

bool CLadDrawOpenPort::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // The shortest accepted entry is 33 bytes, just enough to reach the old row and column at 31
    // and 32; the trailing padding is not required.
    if (record.size() < kOpenPortOldRecordLength - 3)
        return false;
    SetParameterBytes(record.subspan(2, 29));
    // The new layout is used only when the length byte is above 36 and at least 37 bytes are
    // present, so that index 36 can be read. A length of 40 reads the port at 31 and the position
    // at 35 and 36; a length of 36 reads the position at 31 and 32 and leaves the port unchanged.
    if (record[0] > kOpenPortOldRecordLength && record.size() >= kOpenPortRecordLength - 3) {
        m_nPort = record[31];
        PlaceDecodedElement(*this, record[35], record[36], rowOffset);
    } else {
        PlaceDecodedElement(*this, record[31], record[32], rowOffset);
    }
    return true;
}

// ==== close port ======================================================================

CLadDrawClosePort::CLadDrawClosePort(int32_t) { m_nKind = 53; }

void CLadDrawClosePort::Draw(plat::Canvas& dc)
{
    const plat::Rect& r = m_rect;
    const plat::Color rung = LadderColour("RungColor");
    const plat::Color outline = LadderColour("DataBoxOutlineColor");
    const int middle = (r.top + r.bottom) / 2;
    // The canvas state is saved so that the pens and brushes selected below do not carry over into
    // later drawing.
    const int saved = dc.SaveState();
    dc.SelectPen({plat::PenStyle::Solid, 0, rung});
    dc.SelectBrush(plat::Brush::SolidColor(rung));
    // This draws a filled bar in the rung colour, then short leads at both ends and an inset box
    // on the text background colour.
    dc.Rectangle(r.left + 1, r.top - 1, r.right - 1, r.bottom + 1);
    dc.SelectPen({plat::PenStyle::Solid, 0, outline});
    dc.MoveTo(r.left, middle);
    dc.LineTo(r.left + 4, middle);
    dc.SelectBrush(plat::Brush::SolidColor(LadderColour("DataBoxTextBackColor")));
    dc.Rectangle(r.left + 5, r.top - 4, r.right - 4, r.bottom + 4);
    dc.MoveTo(r.right - 4, middle);
    dc.LineTo(r.right, middle);
    dc.RestoreState(saved);

    const bool primary = m_nPort == kPortPrimary;
    const plat::Rect inside(r.left + 6, r.top - 7, r.right - 4, r.bottom + 6);
    CRung::DrawFittedText(LAD_TEXT_BOX, inside, "Close", 1, dc, 1, 2);
    // Primary is shown as COM 1, and any other port value as COM 2.
    CRung::DrawFittedText(LAD_TEXT_BOX, inside, primary ? "Primary Port" : "Secondary Port", 1, dc, 1, 1);
    CRung::DrawFittedText(LAD_TEXT_BOX, inside, primary ? "( COM 1 }" : "( COM 2 )", 1, dc, 1, 0);
}

bool CLadDrawClosePort::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetPort, GetName() + " Instruction", view, false);
}

std::unique_ptr<CDrawObjLad> CLadDrawClosePort::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawClosePort>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawClosePort::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawClosePort*>(&destination))
        d->m_nPort = m_nPort;
}

std::string CLadDrawClosePort::GetDebugText() const
{
    return FormatString("Close Port: row= %d, col=%c", m_nRow, GetColumnLetter());
}

bool CLadDrawClosePort::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    // The class part is a single port byte.
    return CDrawObjLad::WriteRecord(file) && file.WriteByte(m_nPort);
}

bool CLadDrawClosePort::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    // A record no longer than the base record is an old entry without a port byte, so m_nPort
    // keeps its value.
    return m_nRecordLength <= kLadderBaseRecordSize || file.ReadByte(m_nPort);
}

void CLadDrawClosePort::EncodeForPlc(LadderCode& code)
{
    // The image is 8 bytes: length, opcode, port, three zeros, then row and column at 6 and 7.
    code.push_back(static_cast<uint8_t>(kClosePortRecordLength));
    code.push_back(kOpcodeClosePort);
    code.push_back(m_nPort);
    code.insert(code.end(), 3, 0);
    AppendRowColumnBytes(code, *this);
}

bool CLadDrawClosePort::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // Four bytes are enough for the old layout, which has row and column at 2 and 3.
    if (record.size() < 4)
        return false;
    // The new layout needs a length byte above 4 and all 8 bytes present; otherwise the port keeps
    // its value.
    if (record[0] > 4 && record.size() >= kClosePortRecordLength) {
        m_nPort = record[2];
        PlaceDecodedElement(*this, record[6], record[7], rowOffset);
    } else {
        PlaceDecodedElement(*this, record[2], record[3], rowOffset);
    }
    return true;
}

// ==== send and receive ================================================================

CLadDrawSendRecPort::CLadDrawSendRecPort(int32_t kind) { m_nKind = kind == 52 ? 52 : 51; }

void CLadDrawSendRecPort::Draw(plat::Canvas& dc)
{
    // The title and the three operand labels depend only on the kind. The tag values are drawn by
    // DrawOperandLines, and the count is drawn from column 122 to the element's right edge.
    DrawInstructionBox(dc, 80, 120, IsSend() ? "Send" : "Recv", "Port");
    DrawElementBandText(*this, dc, 82, 122, 24, 8, LAD_TEXT_BOX, IsSend() ? "-Src" : "-Des", 0);
    DrawElementBandText(*this, dc, 82, 118, 40, 8, LAD_TEXT_BOX, "Cnt-", 2);
    DrawElementBandText(*this, dc, 82, 118, 56, 8, LAD_TEXT_BOX, "-Ctrl", 0);
    const int width = m_rect.right - m_rect.left;
    DrawOperandLines(*this, dc, m_nTagId[kCount], 122, width, 4, 0, m_nValueFormat);
    DrawOperandLines(*this, dc, m_nTagId[kString], 1, 80, 3, 2, m_nValueFormat);
    DrawOperandLines(*this, dc, m_nTagId[kControl], 1, 80, 7, 2, m_nValueFormat);
}

bool CLadDrawSendRecPort::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetSendReceivePort, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawSendRecPort::CopyTo() const
{
    // The copy is built with this element's own kind, so a Receive copy stays a Receive.
    auto copy = std::make_unique<CLadDrawSendRecPort>(m_nKind);
    CopyInto(*copy);
    return copy;
}

void CLadDrawSendRecPort::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawSendRecPort*>(&destination)) {
        d->m_nReserved = m_nReserved;
        d->m_nValueFormat = m_nValueFormat;
        d->m_nTagId = m_nTagId;
        // The operand kinds are not stored in files, but they are copied so that the copy's tag
        // checks use the same kinds.
        d->m_nNumericOperandKind = m_nNumericOperandKind;
        d->m_nStringOperandKind = m_nStringOperandKind;
        d->m_nMaxChars = m_nMaxChars;
        d->m_bStartChar = m_bStartChar;
        d->m_bEndChar = m_bEndChar;
        d->m_nPort = m_nPort;
    }
}

void CLadDrawSendRecPort::AddTagUsages()
{
    // The string operand is registered with m_nStringOperandKind, and control and count with
    // m_nNumericOperandKind.
    for (size_t i = 0; i < m_nTagId.size(); ++i)
        AddOperandTagUsage(m_nTagId[i], OperandKindOf(i));
}

void CLadDrawSendRecPort::RemoveTagUsages()
{
    // Unlike resolving and remapping, releasing passes zero IDs through as well.
    for (const uint32_t id : m_nTagId)
        ReleaseOperandTagUsage(id);
}

void CLadDrawSendRecPort::ResolveTagUsages()
{
    for (size_t i = 0; i < m_nTagId.size(); ++i)
        if (m_nTagId[i] != 0)
            ResolveOperandTagUsage(m_nTagId[i], OperandKindOf(i));
}

void CLadDrawSendRecPort::RemapTagIds()
{
    for (uint32_t& id : m_nTagId)
        if (id != 0)
            RemapTagId(id, false);
}

std::string CLadDrawSendRecPort::GetDebugText() const
{
    return OperandDebugText(m_nTagId[kString], CDrawObjLad::GetDebugText());
}

bool CLadDrawSendRecPort::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    // The class part is 12 bytes: reserved and format (low bytes), three tag words in Operand
    // order, the maximum character count, two flags and the port.
    bool ok = CDrawObjLad::WriteRecord(file) && file.WriteByte(static_cast<uint8_t>(m_nReserved & 0xFF)) &&
              file.WriteByte(static_cast<uint8_t>(m_nValueFormat & 0xFF));
    for (const uint32_t id : m_nTagId)
        ok = ok && WriteStoredWord(file, id);
    return ok && file.WriteByte(m_nMaxChars) && file.WriteByte(m_bStartChar ? 1 : 0) &&
           file.WriteByte(m_bEndChar ? 1 : 0) && file.WriteByte(m_nPort);
}

bool CLadDrawSendRecPort::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                     CLadderDocBase* document)
{
    // Reserved, format and the flags are committed only after every read through the end flag
    // succeeds. Tag IDs and the maximum character count are written in place as they are read, so
    // a failed read can leave them partly updated.
    uint8_t reserved = 0, format = 0, start = 0, end = 0;
    bool ok = CDrawObjLad::ReadRecord(file, rung, rowObject, document) && file.ReadByte(reserved) &&
              file.ReadByte(format);
    for (uint32_t& id : m_nTagId)
        ok = ok && ReadStoredWord(file, id);
    if (!ok || !file.ReadByte(m_nMaxChars) || !file.ReadByte(start) || !file.ReadByte(end))
        return false;
    m_nReserved = reserved;
    m_nValueFormat = format;
    m_bStartChar = start != 0;
    m_bEndChar = end != 0;
    // Records written before the port was chosen end after the flags.
    return m_nRecordLength <= 34 || file.ReadByte(m_nPort);
}

void CLadDrawSendRecPort::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    for (const uint32_t id : m_nTagId)
        AddTagCrossRefEntry(usages, id, screenName, GetName());
}

bool CLadDrawSendRecPort::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    // Zero IDs are skipped, and the first operand whose type change is refused stops the check
    // with false.
    const std::string captions[3] = {IsSend() ? "Source" : "Destination", kSendRecCaptions[1], kSendRecCaptions[2]};
    for (size_t i = 0; i < m_nTagId.size(); ++i)
        if (m_nTagId[i] != 0 &&
            !CheckTagTypeChange(m_nTagId[i], OperandKindOf(i), captions[i], change, location))
            return false;
    return true;
}

void CLadDrawSendRecPort::EncodeForPlc(LadderCode& code)
{
    // The image is 28 bytes: length, opcode chosen by kind, zeros at 2 to 12, the maximum
    // character count at 13, flags at 14 and 15, port at 16, zeros at 17 to 19, row and column at
    // 20 and 21, then the tag IDs high byte first at 22, 24 and 26.
    code.push_back(static_cast<uint8_t>(kSendRecRecordLength));
    code.push_back(IsSend() ? kOpcodeSendPort : kOpcodeReceivePort);
    code.insert(code.end(), 11, 0);
    code.push_back(m_nMaxChars);
    code.push_back(m_bStartChar ? 1 : 0);
    code.push_back(m_bEndChar ? 1 : 0);
    code.push_back(m_nPort);
    code.insert(code.end(), 3, 0);
    AppendRowColumnBytes(code, *this);
    for (const uint32_t id : m_nTagId)
        AppendWordHighFirst(code, id);
}

bool CLadDrawSendRecPort::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // 24 bytes cover the old layout, whose last tag ID ends at 23.
    if (record.size() < kSendRecOldRecordLength)
        return false;
    m_nMaxChars = record[13];
    m_bStartChar = record[14] != 0;
    m_bEndChar = record[15] != 0;
    size_t at = 16;
    // The new layout moves row and column from 16 to 20, so the tag IDs move from 18, 20, 22 to
    // 22, 24, 26.
    if (record[0] > kSendRecOldRecordLength && record.size() >= kSendRecRecordLength) {
        m_nPort = record[16];
        at = 20;
    }
    PlaceDecodedElement(*this, record[at], record[at + 1], rowOffset);
    for (size_t i = 0; i < m_nTagId.size(); ++i)
        m_nTagId[i] = WordHighFirst(record, at + 2 + 2 * i);
    return true;
}

void CLadDrawSendRecPort::AddMonitoredTags()
{
    for (const uint32_t id : m_nTagId)
        AddMonitoredTag(id);
}

bool CLadDrawSendRecPort::Verify(int& errorCounter, CCompileErrorList& errors)
{
    const uint32_t captions[3] = {IsSend() ? IDS_LAD_CAPTION_SOURCE : IDS_LAD_CAPTION_DESTINATION,
                                  IDS_LAD_CAPTION_CONTROL, IDS_LAD_CAPTION_CHARACTER_COUNT};
    bool ok = true;
    for (size_t i = 0; i < m_nTagId.size(); ++i)
        ok = ReportError(captions[i], m_nTagId[i], errorCounter, errors) && ok;
    return ok;
}

void CLadDrawSendRecPort::FillOperandCombo(CLadderComboContent& combo)
{
    // Entries are added in Operand order, and the selection goes back to the first one.
    combo.items.insert(combo.items.end(), {IsSend() ? "Source" : "Destination", "Control", "Character Count"});
    combo.selection = 0;
}

void CLadDrawSendRecPort::FillTagTypeCombo(CLadderComboContent& combo)
{
    // Four type names are listed. GetTagTypeForIndex maps indexes 0 to 2 to the first three, and
    // any other index, such as 3 or -1, to 34.
    for (const int kind : {16, 20, 24, 34})
        combo.items.push_back(GetObjectTypeName(kind));
}

int CLadDrawSendRecPort::GetTagTypeForIndex(int index) const
{
    constexpr int kKinds[3] = {16, 20, 24};
    return index >= 0 && index < 3 ? kKinds[index] : 34;
}

bool CLadDrawSendRecPort::AppendTagMenuItems(CLadderMenu* menu)
{
    // The menu lists string, control and count in that order. OnOperandMenuCommand maps index 2 to
    // control, 3 to count and any other index to the string operand.
    return AppendFixedOperandMenuItems(menu, {m_nTagId[kString], m_nTagId[kControl], m_nTagId[kCount]});
}

void CLadDrawSendRecPort::OnOperandMenuCommand(int index)
{
    ShowTagCrossReferenceOf(*this, m_nTagId[index == 2 ? kControl : index == 3 ? kCount : kString]);
}

std::string CLadDrawSendRecPort::GetTooltipText() const
{
    // The label for the first tag depends on the kind; the control and count labels are fixed.
    return NamedTagsTooltip(*this, {{IsSend() ? "\nSrc Tag: " : "\nDest Tag: ", m_nTagId[kString]},
                                    {"\nCtrl Tag: ", m_nTagId[kControl]},
                                    {"\nCnt Tag: ", m_nTagId[kCount]}});
}
