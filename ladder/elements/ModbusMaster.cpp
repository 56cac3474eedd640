/*
 * Keeps one Modbus Master ladder element: four operands (slave ID, command, address, data length)
 * that are each a tag or a constant, plus PLC, control and error tags and the link settings. The
 * command table maps a function code to its caption, PLC tag operand kind and two-line box text;
 * Draw, tag bookkeeping and Verify all look the current command constant up in it. Its state
 * travels through two layouts: WriteRecord/ReadRecord store it low byte first after the base
 * record, and EncodeForPlc/DecodeFromPlc build or parse the high-byte-first rung image. In both,
 * the address constant is held counted from 1 in memory but written counted from 0.
 */
#include "ladder/elements/ModbusMaster.h"

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"
#include "tags/TagList.h"

uint8_t g_bModbusOverEthernet = 0;
uint8_t g_nModbusLastByteOrder = 0;

namespace {

// Rung image length with the port byte; DecodeFromPlc still takes the shorter form, whose row and
// column sit where the port would be.
constexpr size_t kModbusRecordLength = 52;
constexpr size_t kModbusOldRecordLength = 48;
// Marker byte for an operand given as a constant; a tag operand's marker is 0.
constexpr uint8_t kModbusConstantMarker = 0xFF;
constexpr uint8_t kModbusMemoryTypeS = 2;

// Columns are display name, function code, address type digit, maximum data length, PLC tag
// operand kind, two-line box text and tag combo ID. The bit commands (01, 02, 05, 15) use PLC tag
// kinds 1 or 5 and the register commands 110 or 111. Every box text holds exactly one '\n', which
// Draw relies on to split it.
constexpr std::array<CModbusCommandInfo, 8> kModbusCommands{{
    {"Read Discrete Inputs (02)", 2, 1, 1024, 1, "Read \nDisc. Inputs", 3853},
    {"Read Coils (01)", 1, 0, 1024, 1, "Read \n Coils", 3853},
    {"Write Single Coil (05)", 5, 0, 1, 5, "Write \nSingle Coil", 3852},
    {"Write Multiple Coils (15)", 15, 0, 1024, 5, "Write \nMul. Coils", 3852},
    {"Read Input Registers (04)", 4, 3, 100, 110, "Read \nInput Regs", 3848},
    {"Read Holding Registers (03)", 3, 4, 100, 110, "Read \nHolding Regs", 3848},
    {"Write Single Register (06)", 6, 4, 1, 111, "Write \nSingle Reg", 3854},
    {"Write Multiple Registers (16)", 16, 4, 100, 111, "Write \nMultiple Regs", 3854},
}};

// Operand kind used for every tag except the PLC tag, whose kind comes from the command table.
constexpr int kModbusOperandKind = 110;
// Captions in the same order as OperandTagIds, so CanChangeTagType can index both with one
// counter.
constexpr std::array<const char*, 7> kModbusCaptions{"Slave ID", "Modbus Command", "Modbus Addr", "Data Length",
                                                     "PLC", "Control Tag", "Error"};

// The coil and discrete input commands, whose PLC tag Verify limits to S memory.
bool IsModbusBitCommand(uint32_t code) { return code == 1 || code == 2 || code == 5 || code == 15; }

// Puts the low 16 bits of a value into a four-byte image, low byte first, with the upper two bytes
// zero.
ValueImage ModbusWordImage(uint32_t value)
{
    return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF), 0, 0};
}

}  // namespace

// Linear search of the eight rows; the first row with a matching code wins.
const CModbusCommandInfo* FindModbusCommand(uint32_t functionCode)
{
    for (const CModbusCommandInfo& info : kModbusCommands)
        if (info.functionCode == functionCode)
            return &info;
    return nullptr;
}

std::span<const CModbusCommandInfo> ModbusCommands() { return kModbusCommands; }

CLadDrawModbusMasterElements::CLadDrawModbusMasterElements(int32_t)
{
    // The kind is forced to Modbus Master whatever the constructor argument was.
    m_nKind = 67;
    // Starts the command operand with a word image of 1, the Read Coils code in the table, so a
    // fresh element always resolves to a known command.
    m_operands[kCommand] = {0, 1, ModbusWordImage(1)};
    m_nCommunications = g_bModbusOverEthernet != 0 ? kCommEthernet : kCommSerialRs422;
    m_nByteOrder = g_nModbusLastByteOrder;
}

// Only the two low bytes of the image count, so a constant is read as 0 to 65535; for example, the
// image {0x2C, 0x01, 0x07, 0} gives 300.
uint32_t CLadDrawModbusMasterElements::ConstantOf(size_t operand) const
{
    const ValueImage& c = m_operands[operand].constant;
    return static_cast<uint32_t>(c[0] | (c[1] << 8));
}

std::array<uint32_t, 7> CLadDrawModbusMasterElements::OperandTagIds() const
{
    return {m_operands[kSlaveId].TagIdIfTag(), m_operands[kCommand].TagIdIfTag(), m_operands[kAddress].TagIdIfTag(),
            m_operands[kDataLength].TagIdIfTag(), m_nPlcTagId, m_nControlTagId, m_nErrorTagId};
}

// Index 4 is the PLC tag in OperandTagIds order; every other index uses the fixed Modbus kind.
int CLadDrawModbusMasterElements::OperandKindAt(size_t index) const
{
    return index == 4 ? GetPlcTagOperandKind() : kModbusOperandKind;
}

// An unknown command code shows a message box on every call, including calls from AddTagUsages,
// ResolveTagUsages and CanChangeTagType.
int CLadDrawModbusMasterElements::GetPlcTagOperandKind() const
{
    if (const CModbusCommandInfo* info = FindModbusCommand(ConstantOf(kCommand)))
        return info->tagOperandKind;
    theApp().AppMessageBox("Invalid Command code");
    return kModbusCommands[0].tagOperandKind;
}

void CLadDrawModbusMasterElements::Draw(plat::Canvas& dc)
{
    DrawInstructionBox(dc, 80, 120, "MODBUS", "MASTER");
    DrawElementBandText(*this, dc, 82, 122, 24, 8, LAD_TEXT_BOX, "-Cmnd", 0);
    DrawElementBandText(*this, dc, 82, 118, 32, 8, LAD_TEXT_BOX, "Mod-", 2);
    DrawElementBandText(*this, dc, 82, 122, 40, 8, LAD_TEXT_BOX, "-PLC", 0);
    // "Cntrl-" stands from line 7 down to the element's bottom, against its top.
    DrawElementBandText(*this, dc, 82, 118, 56, 0, LAD_TEXT_BOX, "Cntrl-", 0);
    DrawElementBandText(*this, dc, 78, 118, 64, 8, LAD_TEXT_BOX, "Port-", 2);

    // Box texts are drawn only for a command in the table; an unknown code leaves the left-hand
    // labels blank.
    if (const CModbusCommandInfo* info = FindModbusCommand(ConstantOf(kCommand))) {
        const std::string text = info->shortText;
        const size_t split = text.find('\n');
        DrawElementBandText(*this, dc, 1, 80, 24, 8, LAD_TEXT_BOX, text.substr(0, split), 2);
        DrawElementBandText(*this, dc, 1, 80, 32, 8, LAD_TEXT_BOX, text.substr(split + 1), 2);
    }
    const int width = m_rect.right - m_rect.left;
    DrawOperandLines(*this, dc, m_nPlcTagId, 1, 80, 5, 2, -1);
    // A constant address is shown as "CONST" with its value counted from 1, the same number the
    // page shows.
    if (m_operands[kAddress].IsTag()) {
        DrawOperandLines(*this, dc, m_operands[kAddress].tagId, 122, width, 3, 0, -1);
    } else {
        DrawElementBandText(*this, dc, 122, width, 32, 8, LAD_TEXT_TAG_ADDRESS, "CONST", 0);
        DrawElementBandText(*this, dc, 122, width, 40, 8, LAD_TEXT_VALUE, std::to_string(ConstantOf(kAddress)), 0);
    }
    DrawOperandLines(*this, dc, m_nControlTagId, 122, width, 6, 0, -1);
    DrawElementBandText(*this, dc, 122, width, 64, 8, LAD_TEXT_BOX,
                        m_nCommunications == kCommEthernet ? "Ethernet" : "Serial RS422 port", 0);
    // The IP line is drawn only for Ethernet; serial elements show just the port caption.
    if (m_nCommunications == kCommEthernet) {
        DrawElementBandText(*this, dc, 100, width, 72, 20, LAD_TEXT_BOX, "IP-", 0);
        DrawElementBandText(*this, dc, 125, width, 72, 20, LAD_TEXT_BOX, FormatIpAddress(m_ipAddress), 0);
    }
}

bool CLadDrawModbusMasterElements::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetModbusMaster, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawModbusMasterElements::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawModbusMasterElements>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawModbusMasterElements::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    // Base fields are copied whatever the destination is; the Modbus fields only when it is also a
    // Modbus Master element.
    if (auto* d = dynamic_cast<CLadDrawModbusMasterElements*>(&destination)) {
        d->m_operands = m_operands;
        d->m_nPlcTagId = m_nPlcTagId;
        d->m_nControlTagId = m_nControlTagId;
        d->m_nErrorTagId = m_nErrorTagId;
        d->m_nTimeout = m_nTimeout;
        d->m_nCommunications = m_nCommunications;
        d->m_ipAddress = m_ipAddress;
        d->m_nByteOrder = m_nByteOrder;
        d->m_nPort = m_nPort;
    }
}

void CLadDrawModbusMasterElements::AddTagUsages()
{
    // Tag operands add a usage even when their ID is 0, the PLC tag only when it is set, and the
    // control and error tags always.
    for (CValueOperand& operand : m_operands)
        if (operand.IsTag())
            AddOperandTagUsage(operand.tagId, kModbusOperandKind);
    if (m_nPlcTagId != 0)
        AddOperandTagUsage(m_nPlcTagId, GetPlcTagOperandKind());
    AddOperandTagUsage(m_nControlTagId, kModbusOperandKind);
    AddOperandTagUsage(m_nErrorTagId, kModbusOperandKind);
}

void CLadDrawModbusMasterElements::RemoveTagUsages()
{
    for (const uint32_t id : OperandTagIds())
        ReleaseOperandTagUsage(id);
}

void CLadDrawModbusMasterElements::ResolveTagUsages()
{
    for (CValueOperand& operand : m_operands)
        if (operand.IsTag() && operand.tagId != 0)
            ResolveOperandTagUsage(operand.tagId, kModbusOperandKind);
    // Iterates over pointers so one loop can pick the command-dependent kind for the PLC tag and
    // the fixed kind for the others.
    for (uint32_t* id : {&m_nPlcTagId, &m_nControlTagId, &m_nErrorTagId})
        if (*id != 0)
            ResolveOperandTagUsage(*id, id == &m_nPlcTagId ? GetPlcTagOperandKind() : kModbusOperandKind);
}

void CLadDrawModbusMasterElements::RemapTagIds()
{
    for (CValueOperand& operand : m_operands)
        if (operand.IsTag() && operand.tagId != 0)
            RemapTagId(operand.tagId, false);
    for (uint32_t* id : {&m_nPlcTagId, &m_nControlTagId, &m_nErrorTagId})
        if (*id != 0)
            RemapTagId(*id, false);
}

bool CLadDrawModbusMasterElements::WriteRecord(plat::ByteStream& file)
{
    // The record length field is set before the base record is written so it carries the full
    // 36-byte class part.
    m_nRecordLength = GetStoredSize();
    // The IP address is cleared on the object itself, not just in the file, so a serial element
    // always stores zeros there.
    if (m_nCommunications == kCommSerialRs422)
        m_ipAddress = {};
    bool ok = CDrawObjLad::WriteRecord(file);
    for (size_t i = 0; i < m_operands.size(); ++i) {
        const CValueOperand& operand = m_operands[i];
        uint32_t constant = ConstantOf(i);
        // A constant address goes to the file counted from 0: address 1 is written as 0. A tag
        // operand's constant is written unchanged.
        if (i == kAddress && !operand.IsTag())
            constant -= 1;
        ok = ok && file.WriteByte(static_cast<uint8_t>(operand.source & 0xFF)) &&
             WriteStoredWord(file, operand.tagId) && WriteStoredWord(file, constant);
    }
    // The trailing zero word fills bytes 33-34 of the class part, between byte order and port.
    return ok && WriteStoredWord(file, m_nPlcTagId) && WriteStoredWord(file, m_nControlTagId) &&
           WriteStoredWord(file, m_nErrorTagId) && file.WriteByte(m_nTimeout) && file.WriteByte(m_nCommunications) &&
           file.Write(m_ipAddress.data(), m_ipAddress.size()) && file.WriteByte(m_nByteOrder) &&
           WriteStoredWord(file, 0) && file.WriteByte(m_nPort);
}

bool CLadDrawModbusMasterElements::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                              CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    for (size_t i = 0; i < m_operands.size(); ++i) {
        CValueOperand& operand = m_operands[i];
        uint8_t source = 0;
        uint32_t constant = 0;
        if (!file.ReadByte(source) || !ReadStoredWord(file, operand.tagId) || !ReadStoredWord(file, constant))
            return false;
        operand.source = source;
        // Turns the 0-based stored address back into the 1-based value held in memory: a stored 0
        // becomes 1.
        if (i == kAddress && !operand.IsTag())
            constant += 1;
        // Three bytes of the stored word are kept in the image, but ConstantOf and the encoder use
        // only the low two.
        operand.constant = {static_cast<uint8_t>(constant & 0xFF), static_cast<uint8_t>((constant >> 8) & 0xFF),
                            static_cast<uint8_t>((constant >> 16) & 0xFF), 0};
    }
    if (!ReadStoredWord(file, m_nPlcTagId) || !ReadStoredWord(file, m_nControlTagId) ||
        !ReadStoredWord(file, m_nErrorTagId) || !file.ReadByte(m_nTimeout) || !file.ReadByte(m_nCommunications) ||
        !file.Read(m_ipAddress.data(), m_ipAddress.size()))
        return false;
    uint32_t unused = 0;
    // m_nRecordLength comes from the base record read. Records of 55 bytes or less end before the
    // byte order, so it keeps the value set by the constructor.
    if (m_nRecordLength > 55 && (!file.ReadByte(m_nByteOrder) || !ReadStoredWord(file, unused)))
        return false;
    // Records of 58 bytes or less have no port byte, so the port stays at the constructor's value
    // of 1.
    if (m_nRecordLength > 58 && !file.ReadByte(m_nPort))
        return false;
    RestrictSerialRecordOnGaldoroJr(m_nCommunications);
    return true;
}

void CLadDrawModbusMasterElements::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    for (const uint32_t id : OperandTagIds())
        AddTagCrossRefEntry(usages, id, screenName, GetName());
}

bool CLadDrawModbusMasterElements::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    const std::array<uint32_t, 7> ids = OperandTagIds();
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] != 0 && !CheckTagTypeChange(ids[i], OperandKindAt(i), kModbusCaptions[i], change, location))
            return false;
    return true;
}

void CLadDrawModbusMasterElements::EncodeForPlc(LadderCode& code)
{
    // A tag operand sends marker 0 and constant 0; a constant operand sends 0xFF and its value.
    const auto marker = [this](size_t i) { return m_operands[i].IsTag() ? uint8_t{0} : kModbusConstantMarker; };
    const auto constant = [this](size_t i) {
        if (m_operands[i].IsTag())
            return uint32_t{0};
        // The PLC receives the address counted from 0, as in the file: address 40 goes out as 39.
        return i == kAddress ? ConstantOf(i) - 1 : ConstantOf(i);
    };
    // Always emits the 52-byte form: bytes 0-1 length and opcode, 2-13 markers and constants,
    // 14-22 zero, 23 communications, 24-27 IP, 28 timeout, 29 byte order, 30-31 zero, 32 port,
    // 33-35 zero, 36-37 row and column, 38-51 seven tag words.
    code.push_back(static_cast<uint8_t>(kModbusRecordLength));
    code.push_back(kOpcodeModbusMaster);
    code.push_back(marker(kSlaveId));
    code.push_back(marker(kCommand));
    AppendWordHighFirst(code, constant(kSlaveId));
    AppendWordHighFirst(code, constant(kCommand));
    code.push_back(marker(kAddress));
    code.push_back(marker(kDataLength));
    AppendWordHighFirst(code, constant(kAddress));
    AppendWordHighFirst(code, constant(kDataLength));
    code.insert(code.end(), 9, 0);
    code.push_back(m_nCommunications);
    code.insert(code.end(), m_ipAddress.begin(), m_ipAddress.end());
    code.push_back(m_nTimeout);
    code.push_back(m_nByteOrder);
    code.insert(code.end(), 2, 0);
    code.push_back(m_nPort);
    code.insert(code.end(), 3, 0);
    AppendRowColumnBytes(code, *this);
    const std::array<uint32_t, 7> ids = OperandTagIds();
    // The rung image puts the error tag before the control tag, unlike OperandTagIds, whose last
    // two entries are control then error.
    for (const uint32_t id : {ids[0], ids[1], ids[2], ids[3], m_nPlcTagId, m_nErrorTagId, m_nControlTagId})
        AppendWordHighFirst(code, id);
}

bool CLadDrawModbusMasterElements::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // 48 bytes is the smallest entry accepted; every offset read below lies within it, except the
    // port, which is only read from a longer entry.
    if (record.size() < kModbusOldRecordLength)
        return false;
    const size_t markers[4] = {2, 3, 8, 9}, constants[4] = {4, 6, 10, 12};
    for (size_t i = 0; i < m_operands.size(); ++i) {
        CValueOperand& operand = m_operands[i];
        // Any marker other than 0xFF counts as a tag operand.
        operand.source = record[markers[i]] == kModbusConstantMarker ? 0 : 1;
        // The constant is cleared first, so a tag operand decodes with a zero image.
        operand.constant = {};
        if (!operand.IsTag()) {
            uint32_t value = WordHighFirst(record, constants[i]);
            if (i == kAddress)
                value += 1;
            operand.constant = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
                                static_cast<uint8_t>((value >> 16) & 0xFF), 0};
        }
    }
    m_nCommunications = record[23];
    std::copy(record.begin() + 24, record.begin() + 28, m_ipAddress.begin());
    m_nTimeout = record[28];
    m_nByteOrder = record[29];
    size_t at = 32;
    // record[0] is the entry's own length byte; only an entry longer than 48 bytes that also spans
    // 52 bytes is read with a port. For example, a 48-byte entry keeps row and column at 32 and 33
    // and tags at 34-47.
    if (record[0] > kModbusOldRecordLength && record.size() >= kModbusRecordLength) {
        m_nPort = record[32];
        at = 36;
    }
    PlaceDecodedElement(*this, record[at], record[at + 1], rowOffset);
    uint32_t* ids[7] = {&m_operands[kSlaveId].tagId, &m_operands[kCommand].tagId, &m_operands[kAddress].tagId,
                        &m_operands[kDataLength].tagId, &m_nPlcTagId, &m_nErrorTagId, &m_nControlTagId};
    // The seven tag words follow row and column, in the rung image's order of slave, command,
    // address, length, PLC, error, control.
    for (size_t k = 0; k < 7; ++k)
        *ids[k] = WordHighFirst(record, at + 2 + 2 * k);
    return true;
}

void CLadDrawModbusMasterElements::AddMonitoredTags()
{
    for (const uint32_t id : OperandTagIds())
        AddMonitoredTag(id);
}

bool CLadDrawModbusMasterElements::Verify(int& errorCounter, CCompileErrorList& errors)
{
    // Captions for the four value operands, indexed like m_operands; constant operands are not
    // reported.
    constexpr uint32_t kCaptionIds[4] = {IDS_LAD_CAPTION_SLAVE_ID, IDS_LAD_CAPTION_MODBUS_COMMAND,
                                         IDS_LAD_CAPTION_MODBUS_ADDR, IDS_LAD_CAPTION_DATA_LENGTH};
    // Each check runs even after an earlier one fails, so every error is counted; ok is kept on
    // the right of && for that reason.
    bool ok = true;
    for (size_t i = 0; i < m_operands.size(); ++i)
        if (m_operands[i].IsTag())
            ok = ReportError(kCaptionIds[i], m_operands[i].tagId, errorCounter, errors) && ok;
    ok = ReportError(IDS_LAD_CAPTION_PLC, m_nPlcTagId, errorCounter, errors) && ok;
    if (IsModbusBitCommand(ConstantOf(kCommand))) {
        const CTagList* tag = FindProjectTag(m_nPlcTagId);
        // The first address byte is the memory type. A tag without address bytes, or a missing
        // tag, skips this check.
        const uint8_t* address = tag != nullptr ? tag->GetAddressBytes() : nullptr;
        if (address != nullptr && address[0] != kModbusMemoryTypeS) {
            const std::string detail =
                FormatString("Tag \"%s\" can not be used.\nOnly S memory type is allowed.", tag->m_strName.c_str());
            const std::string name = GetName();
            ok = AddElementRuleError(*this, errorCounter, errors, [&](int number) {
                return FormatString("Rung %d: Error %d : In element %s present at row: %d and column: %c. %s",
                                    GetRungNumber(), number, name.c_str(), m_nRow, GetColumnLetter(), detail.c_str());
            }) && ok;
        }
    }
    ok = ReportError(IDS_LAD_CAPTION_ERROR, m_nErrorTagId, errorCounter, errors) && ok;
    ok = ReportError(IDS_LAD_CAPTION_CONTROL_TAG, m_nControlTagId, errorCounter, errors) && ok;
    return ok;
}

bool CLadDrawModbusMasterElements::AppendTagMenuItems(CLadderMenu* menu)
{
    // Only slave ID, address and data length get menu entries, at indexes 1 to 3; the command and
    // fixed tags have none.
    return AppendFixedOperandMenuItems(menu, {m_operands[kSlaveId].TagIdIfTag(), m_operands[kAddress].TagIdIfTag(),
                                              m_operands[kDataLength].TagIdIfTag()});
}

void CLadDrawModbusMasterElements::OnOperandMenuCommand(int index)
{
    // Menu indexes are 1-based; anything outside 1 to 3 is ignored.
    if (index < 1 || index > 3)
        return;
    constexpr size_t kOperandOfIndex[3] = {kSlaveId, kAddress, kDataLength};
    ShowTagCrossReferenceOf(*this, m_operands[kOperandOfIndex[index - 1]].TagIdIfTag());
}

std::string CLadDrawModbusMasterElements::GetTooltipText() const
{
    // Constant operands pass tag ID 0 here, the same as an unset tag.
    return NamedTagsTooltip(*this, {{"\nSlave ID Tag: ", m_operands[kSlaveId].TagIdIfTag()},
                                    {"\nModbus Cmnd Tag: ", m_operands[kCommand].TagIdIfTag()},
                                    {"\nModbus Addr Tag: ", m_operands[kAddress].TagIdIfTag()},
                                    {"\nDataLength Tag: ", m_operands[kDataLength].TagIdIfTag()},
                                    {"\nPLC Tag: ", m_nPlcTagId},
                                    {"\nControl Tag: ", m_nControlTagId},
                                    {"\nError Tag: ", m_nErrorTagId}});
}
