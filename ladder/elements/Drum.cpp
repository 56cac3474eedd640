/*
 * Implements the DRUM box element. It has reset, jog, current-step and current-count tags, a row
 * of output tags, per-step event tags, per-step counts, and per-step output states packed 16 to a
 * step. Operands() gathers pointers to every tag field with its operand kind and caption, so the
 * tag-usage, remap, cross-reference and type-change methods loop over one list. The stored record,
 * the rung-image encoding and Decode each follow a fixed field order. Decode is shared by
 * DecodeFromPlc, which then places the element, and by ParseDrumImage, which keeps the raw type
 * byte for ReadDrumImageTags. Verify checks the three main tags, the jog register and the steps a
 * timed-with-event drum can use.
 */
#include "ladder/elements/Drum.h"

#include "app/AppMessages.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "tags/DataTypes.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagList.h"

namespace {

// Horizontal extent of the instruction box passed to every draw helper.
constexpr int kDrumBoxLeft = 80, kDrumBoxRight = 120;
// Operand kinds for the operand list. Outputs, reset and jog use the discrete-out kind.
constexpr int kKindDiscreteOut = 3, kKindWord = 97, kKindEvent = 5;
constexpr int kJogRegisterLimit = 64;
// Labels for time-base values 0 to 3. Draw skips larger values.
constexpr std::array<const char*, 4> kTimeBases{".001s", ".010s", ".100s", "1.00s"};

// Packs states[first] to states[first+7] into one byte, bit b from states[first+b]. A bit is set
// only when its state equals 1. States {1,0,1,0,0,0,0,1} give 0x85. Calls with first 8 read up to
// index 15.
uint8_t StateBits(const std::array<uint8_t, kDrumOutputs>& states, size_t first)
{
    uint8_t bits = 0;
    for (size_t b = 0; b < 8; ++b)
        if (states[first + b] == 1)
            bits = static_cast<uint8_t>(bits | (1u << b));
    return bits;
}

// Inverse of StateBits. Each of the eight states becomes 0 or 1.
void SetStates(std::array<uint8_t, kDrumOutputs>& states, size_t first, uint8_t bits)
{
    for (size_t b = 0; b < 8; ++b)
        states[first + b] = (bits >> b) & 1;
}

}  // namespace

// The argument is ignored, and every drum gets kind 62.
CLadDrawDrumElement::CLadDrawDrumElement(int32_t) { m_nKind = 62; }

// Holds pointers into this object, rebuilt on each call. The order is reset, jog, step, count, all
// outputs, then all events, including zero IDs.
std::vector<CLadDrawDrumElement::Operand> CLadDrawDrumElement::Operands()
{
    std::vector<Operand> operands{{&m_nResetTagId, kKindDiscreteOut, "Drum Reset Tag"},
                                  {&m_nJogTagId, kKindDiscreteOut, "Drum Jog Tag"},
                                  {&m_nStepTagId, kKindWord, "Drum Current Step Tag"},
                                  {&m_nCountTagId, kKindWord, "Drum Current Count Tag"}};
    // Zero output IDs are listed as well. Callers decide whether to skip them.
    for (uint32_t& id : m_nOutputTagId)
        operands.push_back({&id, kKindDiscreteOut, "Drum Output Tag"});
    for (uint32_t& id : m_nEventTagId)
        operands.push_back({&id, kKindEvent, "Drum Event Tag"});
    return operands;
}

// One past the highest output slot with a nonzero ID. Gaps below it are kept as zero IDs. With
// outputs 0 and 3 set, the result is 4.
size_t CLadDrawDrumElement::EncodedOutputs() const
{
    for (size_t o = kDrumOutputs; o > 0; --o)
        if (m_nOutputTagId[o - 1] != 0)
            return o;
    return 0;
}

// Same rule over step counts. A timed-with-event drum only looks at the first kDrumEventSteps
// steps.
size_t CLadDrawDrumElement::EncodedSteps() const
{
    for (size_t s = IsTimedWithEvent() ? kDrumEventSteps : kDrumSteps; s > 0; --s)
        if (StepCount(s - 1) != 0)
            return s;
    return 0;
}

// ---- drawing, sheet, copy -------------------------------------------------------------

void CLadDrawDrumElement::Draw(plat::Canvas& dc)
{
    // The box caption adds "Evt" for a timed-with-event drum.
    DrawInstructionBox(dc, kDrumBoxLeft, kDrumBoxRight, "DRUM", IsTimedWithEvent() ? "Evt" : "");
    DrawOperandText(dc, kDrumBoxLeft, kDrumBoxRight, m_nResetTagId, "Rst", 0, 0, 3);
    DrawOperandText(dc, kDrumBoxLeft, kDrumBoxRight, m_nStepTagId, "Stp", 2, 0, 4);
    DrawOperandText(dc, kDrumBoxLeft, kDrumBoxRight, m_nJogTagId, "Jog", 0, 0, 6);
    DrawOperandText(dc, kDrumBoxLeft, kDrumBoxRight, m_nCountTagId, "Cnt", 2, 0, 7);
    if (m_nTimeBase < kTimeBases.size())
        DrawElementText(dc, kDrumBoxLeft, kDrumBoxRight, LAD_TEXT_BOX, kTimeBases[m_nTimeBase], 1, 1, 9);
}

bool CLadDrawDrumElement::OnOpen(CLadderViewBase* view)
{
    return OpenElementSheet(*this, kSheetDrum, "DRUM Instruction", view, true);
}

std::unique_ptr<CDrawObjLad> CLadDrawDrumElement::CopyTo() const
{
    // CopyInto then copies every tag, setting and step array from this drum.
    auto copy = std::make_unique<CLadDrawDrumElement>();
    CopyInto(*copy);
    return copy;
}

void CLadDrawDrumElement::CopyInto(CDrawObjLad& destination) const
{
    // A destination of another element type receives only the base fields.
    CopyBaseFieldsTo(destination);
    if (auto* d = dynamic_cast<CLadDrawDrumElement*>(&destination)) {
        d->m_nResetTagId = m_nResetTagId;
        d->m_nJogTagId = m_nJogTagId;
        d->m_nStepTagId = m_nStepTagId;
        d->m_nCountTagId = m_nCountTagId;
        d->m_nOutputTagId = m_nOutputTagId;
        d->m_nEventTagId = m_nEventTagId;
        d->m_nDrumType = m_nDrumType;
        d->m_nPresetStep = m_nPresetStep;
        d->m_nTimeBase = m_nTimeBase;
        d->m_stepCount = m_stepCount;
        d->m_stepOutputs = m_stepOutputs;
    }
}

// ---- tags ---------------------------------------------------------------------------

void CLadDrawDrumElement::AddTagUsages()
{
    for (const Operand& operand : Operands())
        AddOperandTagUsage(*operand.tagId, operand.operandKind);
}

void CLadDrawDrumElement::RemoveTagUsages()
{
    for (const Operand& operand : Operands())
        ReleaseOperandTagUsage(*operand.tagId);
}

void CLadDrawDrumElement::ResolveTagUsages()
{
    // Unlike adding and removing usages, resolving skips empty operands.
    for (const Operand& operand : Operands())
        if (*operand.tagId != 0)
            ResolveOperandTagUsage(*operand.tagId, operand.operandKind);
}

void CLadDrawDrumElement::RemapTagIds()
{
    for (const Operand& operand : Operands())
        RemapTagId(*operand.tagId, false);
}

void CLadDrawDrumElement::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    for (const Operand& operand : Operands())
        AddTagCrossRefEntry(usages, *operand.tagId, screenName, GetName());
}

bool CLadDrawDrumElement::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    // Stops at the first operand whose tag may not change type.
    for (const Operand& operand : Operands())
        if (!CheckTagTypeChange(*operand.tagId, operand.operandKind, operand.caption, change, location))
            return false;
    return true;
}

void CLadDrawDrumElement::AddMonitoredTags()
{
    // Only reset, step and count are monitored. Jog, output and event tags are not.
    AddMonitoredTag(m_nResetTagId);
    AddMonitoredTag(m_nStepTagId);
    AddMonitoredTag(m_nCountTagId);
}

// ---- stored record ------------------------------------------------------------------

bool CLadDrawDrumElement::WriteRecord(plat::ByteStream& file)
{
    m_nRecordLength = GetStoredSize();
    // Order: base part, type, time base, preset step, then reset, step, count, jog. This differs
    // from the Operands() order, and ReadRecord must read the fields in this same order. The &&
    // chain stops writing after the first failure.
    bool ok = CDrawObjLad::WriteRecord(file) && file.WriteByte(m_nDrumType) && file.WriteByte(m_nTimeBase) &&
              file.WriteByte(m_nPresetStep);
    for (const uint32_t id : {m_nResetTagId, m_nStepTagId, m_nCountTagId, m_nJogTagId})
        ok = ok && WriteStoredWord(file, id);
    for (const uint32_t id : m_nOutputTagId)
        ok = ok && WriteStoredWord(file, id);
    for (const uint32_t id : m_nEventTagId)
        ok = ok && WriteStoredWord(file, id);
    // Each step count is written as an unsigned 16-bit value.
    for (const ValueImage& count : m_stepCount)
        ok = ok && CValueTypeUtilities(UNSIGNED_INT_16).WriteValueToFile(&file, count) != 0;
    // Two bytes per step: outputs 0-7 first, then 8-15.
    for (const auto& states : m_stepOutputs)
        ok = ok && file.WriteByte(StateBits(states, 0)) && file.WriteByte(StateBits(states, 8));
    return ok;
}

bool CLadDrawDrumElement::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                     CLadderDocBase* document)
{
    // Mirrors WriteRecord field for field. A short read returns false and leaves the fields read
    // so far changed.
    if (!CDrawObjLad::ReadRecord(file, rung, rowObject, document) || !file.ReadByte(m_nDrumType) ||
        !file.ReadByte(m_nTimeBase) || !file.ReadByte(m_nPresetStep))
        return false;
    for (uint32_t* id : {&m_nResetTagId, &m_nStepTagId, &m_nCountTagId, &m_nJogTagId})
        if (!ReadStoredWord(file, *id))
            return false;
    for (uint32_t& id : m_nOutputTagId)
        if (!ReadStoredWord(file, id))
            return false;
    for (uint32_t& id : m_nEventTagId)
        if (!ReadStoredWord(file, id))
            return false;
    for (ValueImage& count : m_stepCount)
        if (CValueTypeUtilities(UNSIGNED_INT_16).ReadValueFromFile(&file, count) == 0)
            return false;
    for (auto& states : m_stepOutputs) {
        uint8_t low = 0, high = 0;
        if (!file.ReadByte(low) || !file.ReadByte(high))
            return false;
        SetStates(states, 0, low);
        SetStates(states, 8, high);
    }
    // Sets the length after reading, so it matches this element's layout.
    m_nRecordLength = GetStoredSize();
    return true;
}

// ---- rung image ---------------------------------------------------------------------

void CLadDrawDrumElement::EncodeForPlc(LadderCode& code)
{
    // Trailing empty outputs and steps are not encoded, so n and m set how many entries the PLC
    // record holds.
    const size_t n = EncodedOutputs(), m = EncodedSteps();
    const bool events = IsTimedWithEvent();
    // Unpadded size: 22-byte header, 4 bytes per output and 4 per step, plus 4 more per step with
    // events, then 2 for row and column, 8 for the four main tags, 2 per output and 2 per event.
    // With n=5 and m=3: 32+30+12=74, or 92 with events.
    size_t length = 32 + 6 * n + 4 * m + (events ? 6 * m : 0);
    // Rounds up to a multiple of 4, so 74 becomes 76 and 92 stays 92.
    length = (length + 3) & ~size_t{3};
    const size_t start = code.size();
    // Header: byte 2 is the type (3 with events, 2 without), byte 12 the preset step, byte 16 the
    // time base, and bytes 17-18 n and m. GetDrumRowOffset and Decode read these same offsets.
    code.insert(code.end(), {static_cast<uint8_t>(length), kOpcodeDrum, static_cast<uint8_t>(events ? 3 : 2), 0xFF,
                             0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, m_nPresetStep, 0xFF, 0x00, 0x00,
                             m_nTimeBase, static_cast<uint8_t>(n), static_cast<uint8_t>(m), 0x00, 0x00, 0x00});
    // Body output entries: FF FF, then the tag ID high byte first.
    for (size_t o = 0; o < n; ++o) {
        code.insert(code.end(), {0xFF, 0xFF});
        AppendWordHighFirst(code, m_nOutputTagId[o]);
    }
    // Each step is its count high byte first, then the output byte for 8-15 and then for 0-7. With
    // events, an FF FF plus event ID entry follows.
    for (size_t s = 0; s < m; ++s) {
        AppendWordHighFirst(code, StepCount(s));
        code.push_back(StateBits(m_stepOutputs[s], 8));
        code.push_back(StateBits(m_stepOutputs[s], 0));
        if (events) {
            code.insert(code.end(), {0xFF, 0xFF});
            AppendWordHighFirst(code, m_nEventTagId[s]);
        }
    }
    // Row and column keep only their low byte. The tail of tag IDs follows them.
    code.push_back(static_cast<uint8_t>(m_nRow & 0xFF));
    code.push_back(static_cast<uint8_t>(m_nColumn & 0xFF));
    for (const uint32_t id : {m_nResetTagId, m_nStepTagId, m_nCountTagId, m_nJogTagId})
        AppendWordHighFirst(code, id);
    for (size_t o = 0; o < n; ++o)
        AppendWordHighFirst(code, m_nOutputTagId[o]);
    for (size_t s = 0; events && s < m; ++s)
        AppendWordHighFirst(code, m_nEventTagId[s]);
    // Pads with zeros up to the rounded length.
    code.resize(start + length, 0);
}

// Finds where row and column sit. Types 2 and 3 have a 22-byte header and types 0 and 1 a 20-byte
// one. Types 1 and 3 take 8 bytes per step and the others 4. For type 2 with n=5 and m=3:
// 22+20+12=54.
std::optional<size_t> CLadDrawDrumElement::GetDrumRowOffset(std::span<const uint8_t> record)
{
    if (record.size() < 19)
        return std::nullopt;
    const uint8_t type = record[2];
    const size_t n = record[17], m = record[18];
    if (n > kDrumOutputs || m > kDrumSteps)
        return std::nullopt;
    // Rejecting n and m above the array sizes first keeps the offset within what the arrays can
    // hold.
    const size_t offset = (type == 2 || type == 3 ? 22 : 20) + 4 * n + (type == 1 || type == 3 ? 8 : 4) * m;
    // Two more bytes must remain for row and column.
    if (record.size() < offset + 2)
        return std::nullopt;
    return offset;
}

bool CLadDrawDrumElement::Decode(std::span<const uint8_t> record, bool keepTypeByte)
{
    const std::optional<size_t> rowAt = GetDrumRowOffset(record);
    if (!rowAt)
        return false;
    // Types 1 and 3 carry event entries.
    const uint8_t type = record[2];
    const bool events = type == 1 || type == 3;
    const size_t n = record[17], m = record[18];
    // The tail after the row offset needs row and column (2), the four main tags (8), 2 per output
    // and, with events, 2 per step.
    if (record.size() < *rowAt + 10 + 2 * n + (events ? 2 * m : 0))
        return false;
    // Unless the raw byte is kept, types 2 and 3 become 0 and 1, so the uploaded header form and
    // the other form share one type value.
    m_nDrumType = keepTypeByte ? type : type == 2 || type == 3 ? static_cast<uint8_t>(type - 2) : type;
    m_nPresetStep = record[12];
    m_nTimeBase = record[16];
    size_t at = type == 2 || type == 3 ? 22 : 20;
    // Skips the body output entries, because the output IDs are read from the tail instead.
    at += 4 * n;
    m_stepCount.fill({});
    for (auto& states : m_stepOutputs)
        states.fill(0);
    for (size_t s = 0; s < m; ++s) {
        // Counts arrive high byte first and are stored low byte first. The bytes 01 02 become {02,
        // 01, 0, 0}.
        m_stepCount[s] = {record[at + 1], record[at], 0, 0};
        // The first state byte holds outputs 8-15, as EncodeForPlc writes it.
        SetStates(m_stepOutputs[s], 8, record[at + 2]);
        SetStates(m_stepOutputs[s], 0, record[at + 3]);
        at += events ? 8 : 4;
    }
    // Resumes after the row and column bytes. The tail order is reset, step, count, jog, then
    // outputs, then events.
    at = *rowAt + 2;
    m_nResetTagId = WordHighFirst(record, at);
    m_nStepTagId = WordHighFirst(record, at + 2);
    m_nCountTagId = WordHighFirst(record, at + 4);
    m_nJogTagId = WordHighFirst(record, at + 6);
    at += 8;
    // Clears every output slot first, so slots from n on read as empty.
    m_nOutputTagId.fill(0);
    for (size_t o = 0; o < n; ++o, at += 2)
        m_nOutputTagId[o] = WordHighFirst(record, at);
    m_nEventTagId.fill(0);
    for (size_t s = 0; events && s < m; ++s, at += 2)
        m_nEventTagId[s] = WordHighFirst(record, at);
    return true;
}

bool CLadDrawDrumElement::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    if (!Decode(record, false))
        return false;
    // Decode already succeeded, so the row offset is known to exist.
    const size_t rowAt = *GetDrumRowOffset(record);
    PlaceDecodedElement(*this, record[rowAt], record[rowAt + 1], rowOffset);
    return true;
}

std::unique_ptr<CLadDrawDrumElement> CLadDrawDrumElement::ParseDrumImage(std::span<const uint8_t> record)
{
    auto drum = std::make_unique<CLadDrawDrumElement>();
    // Keeps the raw type byte, so m_nDrumType holds the value 0 to 3 from the record.
    return drum->Decode(record, true) ? std::move(drum) : nullptr;
}

std::optional<CDrumImageTags> CLadDrawDrumElement::ReadDrumImageTags(std::span<const uint8_t> record)
{
    const std::unique_ptr<CLadDrawDrumElement> drum = ParseDrumImage(record);
    if (drum == nullptr)
        return std::nullopt;
    const int mode = drum->m_nDrumType;
    // Event tags count only for modes 1 and 3. Other modes report none.
    const size_t outputs = record[17], steps = mode == 1 || mode == 3 ? record[18] : 0;
    const auto& out = drum->m_nOutputTagId;
    const auto& events = drum->m_nEventTagId;
    return CDrumImageTags{.mode = mode,
                          .resetTagId = drum->m_nResetTagId,
                          .currentStepTagId = drum->m_nStepTagId,
                          .currentCountTagId = drum->m_nCountTagId,
                          .jogTagId = drum->m_nJogTagId,
                          .stepTagIds = {out.begin(), out.begin() + outputs},
                          .eventTagIds = {events.begin(), events.begin() + steps}};
}

// ---- verification -------------------------------------------------------------------

std::string CLadDrawDrumElement::CheckJogTag(const CTagList* tag)
{
    // A missing tag, one without address bytes, or a non-R address passes with an empty string.
    if (tag == nullptr || tag->GetAddressBytes() == nullptr || tag->GetAddressBytes()[0] != PLC_MEMORY_R)
        return {};
    // Word addresses 0 to 63 (R1 to R64) are accepted. Word 64, which is R65, is rejected.
    if (tag->GetWordAddress() < kJogRegisterLimit)
        return {};
    return FormatString("Tag \"%s\" can not be used for Jog.\nAddress should be between R1 to R64.",
                        tag->m_strName.c_str());
}

bool CLadDrawDrumElement::Verify(int& errorCounter, CCompileErrorList& errors)
{
    // The first three checks are always made, and ok is true only if all pass.
    bool ok = AddCompileError("Drum Reset Tag", m_nResetTagId, errorCounter, errors);
    // The call comes before && ok, so a failure does not skip later checks.
    ok = AddCompileError("Drum Current Step Tag", m_nStepTagId, errorCounter, errors) && ok;
    ok = AddCompileError("Drum Current Count Tag", m_nCountTagId, errorCounter, errors) && ok;
    const auto rule = [&](const std::string& detail) {
        return AddElementDetailError(*this, errorCounter, errors, detail);
    };
    if (const std::string jog = CheckJogTag(FindProjectTag(m_nJogTagId)); !jog.empty())
        ok = rule(jog) && ok;
    // The PLC takes ten steps of a timed-with-event drum; later counts would be lost.
    if (IsTimedWithEvent())
        for (size_t s = kDrumEventSteps; s < kDrumSteps; ++s)
            if (StepCount(s) != 0) {
                ok = rule(FormatString("Step %zu has a count, but a timed with event drum can use steps 1 to %zu "
                                       "only.",
                                       s + 1, kDrumEventSteps)) &&
                     ok;
                break;
            }
    return ok;
}

// ---- menu, tooltip ------------------------------------------------------------------

bool CLadDrawDrumElement::AppendTagMenuItems(CLadderMenu* menu)
{
    if (menu == nullptr)
        return false;
    // Counts entries, so the result says whether any item was added.
    const size_t before = menu->size();
    uint32_t id = ID_LADDER_OPERAND_MENU_1;
    for (const uint32_t tagId : {m_nResetTagId, m_nStepTagId, m_nCountTagId}) {
        if (const CTagList* tag = FindProjectTag(tagId))
            menu->push_back({id, tag->m_strName + "..."});
        // The ID advances even for a missing tag. Reset, step and count therefore keep the first
        // three command IDs whatever is assigned.
        ++id;
    }
    return menu->size() > before;
}

void CLadDrawDrumElement::OnOperandMenuCommand(int index)
{
    const std::array<uint32_t, 3> ids{m_nResetTagId, m_nStepTagId, m_nCountTagId};
    // Indexes 1 to 3 select reset, step and count in that order. Any other index does nothing.
    if (index >= 1 && index <= 3)
        ShowOperandCrossReference(index - 1, ids.data(), static_cast<int>(ids.size()));
}

std::string CLadDrawDrumElement::GetTooltipText() const
{
    // The tooltip lists reset, jog, step, count, an order that differs from the menu.
    const std::array<uint32_t, 4> ids{m_nResetTagId, m_nJogTagId, m_nStepTagId, m_nCountTagId};
    const std::array<std::string, 4> captions{"Rst Tag", "Jog  Tag", "Stp Tag", "Cnt Tag"};
    std::string text;
    return BuildTooltipText(text, ids.data(), captions.data(), static_cast<int>(ids.size()), {});
}
