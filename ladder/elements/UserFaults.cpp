/*
 * Implements the user-defined faults block element: its drawing, its edit sheet, copying, its
 * stored record and its rung-image record for the PLC. Operands() is the hub, giving one ordered
 * list of pointers to every tag ID field (the three fixed tags, then both inputs of each used
 * fault), and the tag usage, remapping, reference, monitoring, verifying, menu and tooltip methods
 * all hand that list to shared helpers. UsedFaults() caps the count at the table size, so sizing,
 * writing and encoding never run past m_faults, while reading and decoding refuse a larger count
 * before touching the table.
 */
#include "ladder/elements/UserFaults.h"

#include <algorithm>
#include <cstdlib>

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"
#include "tags/TagList.h"

namespace {

// One horizontal extent for the box, shared by every drawing call in Draw so the texts line up
// with the box.
constexpr int kUserFaultsBoxLeft = 60, kUserFaultsBoxRight = 120;
constexpr int kKindCode = 97, kKindDiscrete = 114, kKindInput = 90;

}  // namespace

CLadDrawUserDefFaults::CLadDrawUserDefFaults(int32_t) { m_nKind = 79; }

std::vector<CTagOperandRef> CLadDrawUserDefFaults::Operands() const
{
    // One list serves the readers and the writers of the tag IDs.
    auto* self = const_cast<CLadDrawUserDefFaults*>(this);
    // The pointers go into this element's own fields, so the list is only valid while the element
    // exists; with eight faults it holds 19 entries, three fixed and then two per fault.
    std::vector<CTagOperandRef> operands{{&self->m_nFaultCodeTagId, kKindCode, "Fault Code Tag"},
                                  {&self->m_nFaultFoundTagId, kKindDiscrete, "Fault Found Tag"},
                                  {&self->m_nResetTagId, kKindDiscrete, "Reset Tag"}};
    // Only used faults are listed, so tags left in entries past the count are neither counted,
    // remapped nor verified.
    for (size_t i = 0; i < UsedFaults(); ++i) {
        const int d = static_cast<int>(i) + 1;
        operands.push_back({&self->m_faults[i].input1TagId, kKindInput, FormatString("Fault %d Input 1 Tag", d)});
        // An input 2 turned constant keeps its old tag counted, but not checked.
        operands.push_back({&self->m_faults[i].input2TagId, kKindInput, FormatString("Fault %d Input 2 Tag", d),
                            m_faults[i].input2Source != 0});
    }
    return operands;
}

// abs keeps the width positive for a rectangle stored right to left, and integer division drops a
// partial cell.
int CLadDrawUserDefFaults::GetWidthInCells() const { return std::abs(m_rect.right - m_rect.left) / kLadderCellSize; }

void CLadDrawUserDefFaults::Draw(plat::Canvas& dc)
{
    DrawInstructionBox(dc, kUserFaultsBoxLeft, kUserFaultsBoxRight, "USER", "FAULTS");
    DrawOperandText(dc, kUserFaultsBoxLeft, kUserFaultsBoxRight, m_nFaultCodeTagId, "FLT-Code", 2, 0, 3);
    DrawElementText(dc, kUserFaultsBoxLeft, kUserFaultsBoxRight, LAD_TEXT_BOX, "-#Faults", 1, 0, 4);
    DrawElementText(dc, kUserFaultsBoxLeft, kUserFaultsBoxRight, LAD_TEXT_BOX, FormatString("%d", m_nFaultCount), 0, 2, 4);
    DrawOperandText(dc, kUserFaultsBoxLeft, kUserFaultsBoxRight, m_nResetTagId, "Reset", 0, 0, 6);
    DrawOperandText(dc, kUserFaultsBoxLeft, kUserFaultsBoxRight, m_nFaultFoundTagId, "FLT-Fnd", 2, 1, 7);
}

bool CLadDrawUserDefFaults::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetUserFaults, GetName() + " Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawUserDefFaults::CopyTo() const
{
    auto copy = std::make_unique<CLadDrawUserDefFaults>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawUserDefFaults::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    // Base fields go to any destination, but the fault fields only when it really is a user faults
    // element; any other element gets just the base part.
    if (auto* d = dynamic_cast<CLadDrawUserDefFaults*>(&destination)) {
        d->m_nFaultCodeTagId = m_nFaultCodeTagId;
        d->m_nFaultFoundTagId = m_nFaultFoundTagId;
        d->m_nResetTagId = m_nResetTagId;
        d->m_bStopProgram = m_bStopProgram;
        d->m_nFaultCount = m_nFaultCount;
        // The whole table is copied, entries past the count included, so they are still there if
        // the count is raised again.
        d->m_faults = m_faults;
    }
}

void CLadDrawUserDefFaults::AddTagUsages()
{
    AddTagOperandUsages(Operands());
}

void CLadDrawUserDefFaults::RemoveTagUsages()
{
    ReleaseTagOperandUsages(Operands());
}

void CLadDrawUserDefFaults::ResolveTagUsages()
{
    ResolveTagOperandUsages(Operands());
}

void CLadDrawUserDefFaults::RemapTagIds()
{
    RemapTagOperandIds(Operands());
}

uint32_t CLadDrawUserDefFaults::GetStoredSize() const
{
    // 9 header bytes (the zero byte, three tag words, stop flag, count) plus 12 per fault; three
    // faults give the base size + 45.
    return kLadderBaseRecordSize + 9 + 12 * static_cast<uint32_t>(UsedFaults());
}

bool CLadDrawUserDefFaults::WriteRecord(plat::ByteStream& file)
{
    // Refreshed from the current count before the base record is written, so the stored length
    // agrees with the entries written below.
    m_nRecordLength = GetStoredSize();
    // The writes are chained with &&, so the first failure skips the rest and false is returned
    // with the file partly written.
    bool ok = CDrawObjLad::WriteRecord(file) && file.WriteByte(0) && WriteStoredWord(file, m_nFaultCodeTagId) &&
              WriteStoredWord(file, m_nFaultFoundTagId) && WriteStoredWord(file, m_nResetTagId) &&
              file.WriteByte(m_bStopProgram) && file.WriteByte(static_cast<uint8_t>(UsedFaults()));
    for (size_t i = 0; ok && i < UsedFaults(); ++i) {
        const CUserFaultEntry& f = m_faults[i];
        // Wide fields keep only their low byte; these come to the 12 bytes per entry that
        // GetStoredSize counts.
        ok = file.WriteByte(static_cast<uint8_t>(f.dataType & 0xFF)) &&
             file.WriteByte(static_cast<uint8_t>(f.displayFormat & 0xFF)) && file.WriteByte(f.condition) &&
             WriteStoredWord(file, f.input1TagId) && file.WriteByte(static_cast<uint8_t>(f.input2Source & 0xFF)) &&
             WriteStoredWord(file, f.input2TagId) && file.Write(f.input2Constant.data(), f.input2Constant.size());
    }
    return ok;
}

bool CLadDrawUserDefFaults::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                       CLadderDocBase* document)
{
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document))
        return false;
    uint8_t unused = 0, count = 0;
    // The leading byte is read and dropped, and the count is checked against the table before any
    // entry is indexed.
    if (!file.ReadByte(unused) || !ReadStoredWord(file, m_nFaultCodeTagId) ||
        !ReadStoredWord(file, m_nFaultFoundTagId) || !ReadStoredWord(file, m_nResetTagId) ||
        !file.ReadByte(m_bStopProgram) || !file.ReadByte(count) || count > kMaxUserFaults)
        return false;
    // If an entry fails to read below, the fields and entries already read stay changed.
    m_nFaultCount = count;
    for (size_t i = 0; i < count; ++i) {
        CUserFaultEntry& f = m_faults[i];
        // Type, format and source are stored as single bytes and widened once read.
        uint8_t dataType = 0, displayFormat = 0, source = 0;
        if (!file.ReadByte(dataType) || !file.ReadByte(displayFormat) || !file.ReadByte(f.condition) ||
            !ReadStoredWord(file, f.input1TagId) || !file.ReadByte(source) || !ReadStoredWord(file, f.input2TagId) ||
            !file.Read(f.input2Constant.data(), f.input2Constant.size()))
            return false;
        f.dataType = dataType;
        f.displayFormat = displayFormat;
        f.input2Source = source;
    }
    return true;
}

void CLadDrawUserDefFaults::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    ListTagOperandReferences(*this, Operands(), usages, screenName);
}

bool CLadDrawUserDefFaults::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    return CanChangeTagOperandTypes(*this, Operands(), change, location);
}

void CLadDrawUserDefFaults::EncodeForPlc(LadderCode& code)
{
    const size_t n = UsedFaults();
    const size_t start = code.size();
    // Length byte for the whole record, 24 + 20N: eight faults give 184, which still fits a byte.
    code.push_back(static_cast<uint8_t>(24 + 20 * n));
    code.push_back(kOpcodeUserFaults);
    code.push_back(static_cast<uint8_t>(n));
    code.insert(code.end(), 6, 0xFF);
    code.push_back(m_bStopProgram);
    for (const uint32_t id : {m_nFaultCodeTagId, m_nFaultFoundTagId, m_nResetTagId})
        AppendWordHighFirst(code, id);
    // Entries take 16 bytes each from 16 + 16i; with two faults they start at 16 and 32 and the
    // tail at 48.
    for (size_t i = 0; i < n; ++i) {
        const CUserFaultEntry& f = m_faults[i];
        code.push_back(OperandTypeByte(f.dataType, f.displayFormat));
        code.push_back(f.condition);
        code.insert(code.end(), {0xFF, 0xFF, static_cast<uint8_t>(f.input2Source != 0 ? 0xFF : 0x00), 0xFF});
        AppendWordHighFirst(code, f.input1TagId);
        if (f.input2Source != 0) {
            AppendWordHighFirst(code, 0);
            AppendWordHighFirst(code, f.input2TagId);
        } else {
            size_t position = code.size();
            EncodeConstantForPlc(code, f.dataType, position, f.input2Constant);
        }
        // Each fault gets its own bit, fault 1 bit 0 up to fault 8 bit 7; the fourth fault (i = 3)
        // writes 00 08.
        AppendWordHighFirst(code, 1u << i);
        AppendWordHighFirst(code, 0);
    }
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
    // Input 2's tag ID goes into the tail even when input 2 is a constant, so DecodeFromPlc gets
    // it back.
    for (const uint32_t id : {m_nFaultCodeTagId, m_nFaultFoundTagId, m_nResetTagId})
        AppendWordHighFirst(code, id);
    for (size_t i = 0; i < n; ++i) {
        AppendWordHighFirst(code, m_faults[i].input1TagId);
        AppendWordHighFirst(code, m_faults[i].input2TagId);
    }
    // Pins the record to the length given in its first byte, padding with zeros if the bytes
    // appended above fall short.
    code.resize(start + 24 + 20 * n, 0);
}

bool CLadDrawUserDefFaults::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // The count byte must exist and fit the table before anything else is read.
    if (record.size() < 3 || record[2] > kMaxUserFaults)
        return false;
    const size_t n = record[2];
    // With N known, the whole record must be present before any entry or tail byte is read; N = 2
    // needs 64 bytes.
    if (record.size() < 24 + 20 * n)
        return false;
    m_nFaultCount = static_cast<uint8_t>(n);
    m_bStopProgram = record[9];
    for (size_t i = 0; i < n; ++i) {
        CUserFaultEntry& f = m_faults[i];
        const size_t at = 16 + 16 * i;
        // Low nibble of the type byte gives the data type; the high nibble gives the display
        // format, read in terms of that type.
        f.dataType = PlcCodeToDataType(record[at] & 0x0F);
        f.displayFormat = PlcCodeToDisplayFormat(static_cast<uint8_t>(record[at] >> 4), f.dataType);
        f.condition = record[at + 1];
        f.input2Source = record[at + 5] != 0xFF ? 1 : 0;
        // The constant is the four bytes after input 1's tag (which sits at at + 6); a tag-sourced
        // input 2 gets an empty constant.
        f.input2Constant = f.input2Source != 0 ? ValueImage{} : DecodeConstantFromPlc(record.subspan(at + 8, 4), f.dataType);
    }
    const size_t tail = 16 + 16 * n;
    // Row and column come from the tail and are placed with the caller's row offset.
    PlaceDecodedElement(*this, record[tail], record[tail + 1], rowOffset);
    m_nFaultCodeTagId = WordHighFirst(record, tail + 2);
    m_nFaultFoundTagId = WordHighFirst(record, tail + 4);
    m_nResetTagId = WordHighFirst(record, tail + 6);
    // Input IDs follow the three tags, four bytes per fault; with N = 2, fault 2's input 1 is at
    // tail + 12.
    for (size_t i = 0; i < n; ++i) {
        m_faults[i].input1TagId = WordHighFirst(record, tail + 8 + 4 * i);
        m_faults[i].input2TagId = WordHighFirst(record, tail + 10 + 4 * i);
    }
    return true;
}

void CLadDrawUserDefFaults::AddMonitoredTags()
{
    AddMonitoredTagOperands(*this, Operands());
}

bool CLadDrawUserDefFaults::Verify(int& errorCounter, CCompileErrorList& errors)
{
    return VerifyTagOperands(*this, Operands(), errorCounter, errors);
}

bool CLadDrawUserDefFaults::AppendTagMenuItems(CLadderMenu* menu)
{
    // Up to nineteen tags, but the view routes only eleven ids: the items are
    // numbered over the existing tags and the rest left out.
    return AppendExistingTagMenuItems(menu, Operands());
}

void CLadDrawUserDefFaults::OnOperandMenuCommand(int index)
{
    // The same Operands() list, in the same order, is what maps the menu index back to an operand.
    ShowExistingTagCrossReference(*this, Operands(), index);
}

std::string CLadDrawUserDefFaults::GetTooltipText() const
{
    return TagOperandsTooltip(*this, Operands(), true);
}
