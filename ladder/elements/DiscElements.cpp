/*
 * Maps contact and coil kinds to the opcodes and mnemonics used for load, AND and output code,
 * maps uploaded opcodes back to kinds, and implements the one-cell element that holds a single tag
 * ID. Init chooses the operand kind from the contact or coil split, and the tag-usage,
 * cross-reference and type-change methods pass that kind along with m_nTagId. Emit writes nothing
 * when the kind has no code for the requested emitter, so a coil asked for load code adds no
 * bytes. DecodeFromPlc reads the emitted record back, and Verify adds the edge-contact address
 * rule to the base tag check.
 */
#include "ladder/elements/DiscElements.h"

#include <array>

#include "app/AppMessages.h"
#include "app/Globals.h"
#include "ladder/elements/ElementConventions.h"
#include "ladder/elements/LadderElementsStrings.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"
#include "tags/PlcMemoryType.h"
#include "tags/TagDialogUtilities.h"

namespace {

// One row per kind. A kind is either a contact with load and AND codes or a coil with only an
// output code; the unused slots hold opcode 0.
struct DiscKindRow {
    int32_t kind;
    CDiscOpcode load, andCode, output;
};

// Opcodes and mnemonics per emitter; 0 where the kind has no such code.
constexpr std::array<DiscKindRow, 12> kDiscKinds{{
    {0, {1, "INST_LDA"}, {7, "INST_AND"}, {0, nullptr}},
    {1, {2, "INST_LDAC"}, {8, "INST_ANDC"}, {0, nullptr}},
    {47, {9, "INST_LDA_POS"}, {12, "INST_AND_POS"}, {0, nullptr}},
    {48, {10, "INST_LDA_NEG"}, {14, "INST_AND_NEG"}, {0, nullptr}},
    {54, {42, "INST_LDA_IMME_INPUT"}, {44, "INST_AND_IMME_INPUT"}, {0, nullptr}},
    {55, {43, "INST_LDAC_IMME_INPUT"}, {45, "INST_ANDC_IMME_INPUT"}, {0, nullptr}},
    {2, {0, nullptr}, {0, nullptr}, {3, "INST_STA"}},
    {3, {0, nullptr}, {0, nullptr}, {4, "INST_STAC"}},
    {4, {0, nullptr}, {0, nullptr}, {15, "INST_SET_COIL"}},
    {5, {0, nullptr}, {0, nullptr}, {16, "INST_RESET_COIL"}},
    {56, {0, nullptr}, {0, nullptr}, {46, "INST_STA_IMME_OUTPUT"}},
    {57, {0, nullptr}, {0, nullptr}, {47, "INST_STAC_IMME_OUTPUT"}},
}};

// The uploaded opcodes: each load, AND and output code names its kind.
struct DiscOpcodeKind {
    // Opcodes and kinds are separate number spaces. Opcode 47 is the output code of kind 57, while
    // kind 47 loads with opcode 9.
    uint8_t opcode;
    int32_t kind;
};
// Load and AND opcodes of a kind both map to that kind, so the reverse lookup does not say which
// emitter produced an opcode.
constexpr std::array<DiscOpcodeKind, 18> kDiscOpcodeKinds{{
    {1, 0}, {7, 0}, {2, 1}, {8, 1}, {3, 2}, {4, 3}, {15, 4}, {16, 5}, {9, 47},
    {12, 47}, {10, 48}, {14, 48}, {42, 54}, {44, 54}, {43, 55}, {45, 55}, {46, 56}, {47, 57},
}};

// Bytes per emitted rung-image record, the length byte included.
constexpr size_t kDiscRecordLength = 12;
// Edge contacts accept R registers with word address 0 to 63, which is R1 to R64.
constexpr int kEdgeRegisterLimit = 64;

// The contact kinds of kDiscKinds, the rows that have load and AND codes. Every other kind is
// drawn and counted as a coil.
bool IsContactKind(int32_t kind)
{
    return kind == 0 || kind == 1 || kind == 47 || kind == 48 || kind == 54 || kind == 55;
}

}  // namespace

// Linear search of the kind table. An unknown kind, or a known kind without a code for this
// emitter, yields {0, nullptr}, and Emit treats that as nothing to write.
CDiscOpcode GetDiscOpcode(int32_t kind, DISC_EMITTER emitter)
{
    for (const DiscKindRow& row : kDiscKinds)
        if (row.kind == kind) {
            switch (emitter) {
            case DISC_EMIT_LOAD: return row.load;
            case DISC_EMIT_AND: return row.andCode;
            case DISC_EMIT_OUTPUT: return row.output;
            }
        }
    return {0, nullptr};
}

// Linear search of kDiscOpcodeKinds. The first match wins, and opcodes outside the table give
// LAD_KIND_NONE.
int32_t DiscKindOfOpcode(uint8_t opcode)
{
    for (const DiscOpcodeKind& entry : kDiscOpcodeKinds)
        if (entry.opcode == opcode)
            return entry.kind;
    return LAD_KIND_NONE;
}

// True for exactly the twelve kinds in kDiscKinds.
bool IsDiscKind(int32_t kind)
{
    for (const DiscKindRow& row : kDiscKinds)
        if (row.kind == kind)
            return true;
    return false;
}

CLadDrawDiscElements::CLadDrawDiscElements(int32_t kind)
{
    m_nKind = kind;
    Init();
}

CLadDrawDiscElements::CLadDrawDiscElements(const plat::Rect& rect, int32_t kind) : CDrawObjLad(rect)
{
    m_nKind = kind;
    Init();
}

// Both constructors call this after setting m_nKind, because the operand kind depends on it.
void CLadDrawDiscElements::Init()
{
    m_nOperandKind = IsContactKind(m_nKind) ? kOperandKindContact : kOperandKindCoil;
    m_nTagId = 0;
    // A new or copied element starts able to report a duplicate coil again.
    m_bDuplicateReport = 1;
}

// ---- drawing ------------------------------------------------------------------------

void CLadDrawDiscElements::Draw(plat::Canvas& dc)
{
    const CCellSymbolGeometry g(m_rect);
    const CTagList* tag = FindProjectTag(m_nTagId);
    const bool coil = !IsContactKind(m_nKind);

    plat::Color fill = LadderColour("RungColor");
    plat::Color symbol = LadderColour("DisLineColor");
    if (IsOnline()) {
        // Edge contacts never show power online, whatever the bit state is.
        const bool edge = m_nKind == 47 || m_nKind == 48;
        bool on = !edge && tag != nullptr && tag->GetOnlineBitState();
        // Closed contacts and the reset coil show power where the bit is off.
        if (m_nKind == 1 || m_nKind == 55 || m_nKind == 5)
            on = !on;
        fill = LadderColour(on ? "DiscOnBackColor" : "DiscOffBackColor");
        symbol = LadderColour(on ? "DiscOnForeColor" : "DiscOffForeColor");
    }
    // The base symbol is drawn with the online or offline colours before the per-kind strokes are
    // added on top.
    DrawCellSymbolBase(dc, g, symbol, fill, coil);

    // Saves the canvas state so the pens selected below do not carry over to other elements.
    const int saved = dc.SaveState();
    dc.SelectPen({plat::PenStyle::Solid, 1, symbol});
    // Contacts get two vertical bars at A and C. Coils keep only the base symbol.
    if (!coil) {
        dc.MoveTo(g.A, g.Y1);
        dc.LineTo(g.A, g.Y2);
        dc.MoveTo(g.C, g.Y1);
        dc.LineTo(g.C, g.Y2);
    }
    switch (m_nKind) {
    case 1:
        dc.MoveTo(g.A + 4, g.Y1);
        dc.LineTo(g.C - 4, g.Y2);
        break;
    case 3:
        dc.MoveTo(g.A + 4, g.Y1 - 2);
        dc.LineTo(g.C - 4, g.Y2 + 2);
        break;
    case 55:
    case 57:
        dc.MoveTo(g.C, g.Y1);
        dc.LineTo(g.A, g.Y2);
        break;
    default: break;
    }
    // Kinds 54 to 57 (the immediate input and output kinds) get a 2-pixel vertical stroke through
    // the cell centre that runs 12 pixels below Y2.
    if (m_nKind >= 54 && m_nKind <= 57) {
        dc.SelectPen({plat::PenStyle::Solid, 2, symbol});
        const int x = g.L + g.W / 2;
        dc.MoveTo(x, g.Y1);
        dc.LineTo(x, g.Y2 + 12);
        dc.MoveTo(x, g.Y2 + 10);
        dc.LineTo(x, g.Y2 + 1);
    }
    dc.RestoreState(saved);

    // Only the edge contacts and the set and reset coils carry a letter inside the symbol.
    const char* letter = m_nKind == 47 ? "P" : m_nKind == 48 ? "N" : m_nKind == 4 ? "S" : m_nKind == 5 ? "R" : nullptr;
    if (letter != nullptr)
        CRung::DrawFittedText(LAD_TEXT_BOX, plat::Rect(g.A + 1, g.Y1, g.C - 1, g.Y2), letter, 1, dc, 1, 1);

    const std::string name = tag != nullptr ? tag->m_strName : "???";
    const std::string address = tag != nullptr && !tag->m_strAddress.empty() ? tag->m_strAddress : "???";
    DrawCellText(dc, g, LAD_TEXT_TAG_NAME, name, g.T - 2, g.T - 17, g_bLongTagNames ? 0 : 1);
    int32_t addressMode = LAD_TEXT_TAG_ADDRESS;
    // Online, the address line shows the forced state instead of the plain address style.
    if (IsOnline() && tag != nullptr)
        addressMode = tag->IsForcedOnline() ? LAD_TEXT_FORCED_ON : LAD_TEXT_FORCED_OFF;
    DrawCellText(dc, g, addressMode, address, g.B + 9, g.B + 1, 1);
}

// ---- sheet, copy, tags ----------------------------------------------------------------

bool CLadDrawDiscElements::OnOpen(CLadderViewBase* view)
{
    // The page edits a copy of the tag ID, so Cancel needs no backup.
    uint32_t tagId = m_nTagId;
    if (!OpenElementSheet(*this, kSheetDiscElements, GetName() + " Instruction", view, false, &tagId))
        return false;
    // The tag ID is written back only when the sheet reports success.
    m_nTagId = tagId;
    return true;
}

std::unique_ptr<CDrawObjLad> CLadDrawDiscElements::CopyTo() const
{
    // Constructing by kind runs Init. CopyInto then overwrites the tag and operand kind but not
    // m_bDuplicateReport, so the copy's flag stays set.
    auto copy = std::make_unique<CLadDrawDiscElements>(m_nKind);
    CopyInto(*copy);
    return copy;
}

void CLadDrawDiscElements::CopyInto(CDrawObjLad& destination) const
{
    CopyBaseFieldsTo(destination);
    // A destination of another element type receives only the base fields.
    if (auto* d = dynamic_cast<CLadDrawDiscElements*>(&destination)) {
        d->m_nTagId = m_nTagId;
        d->m_nOperandKind = m_nOperandKind;
    }
}

void CLadDrawDiscElements::AddTagUsages() { AddOperandTagUsage(m_nTagId, m_nOperandKind); }

void CLadDrawDiscElements::RemoveTagUsages() { ReleaseOperandTagUsage(m_nTagId); }

void CLadDrawDiscElements::ResolveTagUsages() { ResolveOperandTagUsage(m_nTagId, m_nOperandKind); }

void CLadDrawDiscElements::RemapTagIds() { RemapTagId(m_nTagId, false); }

std::string CLadDrawDiscElements::GetDebugText() const
{
    return OperandDebugText(m_nTagId, FormatString("Open Contact: row= %d, col=%c", m_nRow, GetColumnLetter()));
}

// ---- stored record ------------------------------------------------------------------

bool CLadDrawDiscElements::WriteRecord(plat::ByteStream& file)
{
    // The record length covers the base part plus the 2-byte tag ID that follows it.
    m_nRecordLength = GetStoredSize();
    return CDrawObjLad::WriteRecord(file) && WriteStoredWord(file, m_nTagId);
}

bool CLadDrawDiscElements::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject,
                                      CLadderDocBase* document)
{
    return CDrawObjLad::ReadRecord(file, rung, rowObject, document) && ReadStoredWord(file, m_nTagId);
}

void CLadDrawDiscElements::ListTagReferences(CTagUsageList& usages, const std::string& screenName)
{
    AddTagCrossRefEntry(usages, m_nTagId, screenName, GetName());
}

bool CLadDrawDiscElements::CanChangeTagType(CTagTypeChange change, const std::string& location)
{
    return CheckTagTypeChange(m_nTagId, m_nOperandKind, LoadLadderElementText(IDS_LAD_CAPTION_ELEMENT), change,
                              location);
}

// ---- rung image ---------------------------------------------------------------------

void CLadDrawDiscElements::Emit(LadderCode& code, DISC_EMITTER emitter)
{
    const CDiscOpcode op = GetDiscOpcode(m_nKind, emitter);
    if (op.opcode == 0)
        return;
    // Only the low 16 bits of the tag ID are emitted. Tag 0x0123 gives high 0x01 and low 0x23, in
    // bytes 4-5 and again in 8-9.
    const uint8_t high = static_cast<uint8_t>((m_nTagId >> 8) & 0xFF), low = static_cast<uint8_t>(m_nTagId & 0xFF);
    // Layout: length 12, opcode, FF FF, tag high/low, row, column, tag high/low, 00 00. Row and
    // column keep only their low byte, so row 300 is written as 44.
    const std::array<uint8_t, kDiscRecordLength> record{static_cast<uint8_t>(kDiscRecordLength), op.opcode, 0xFF, 0xFF,
                                                    high, low, static_cast<uint8_t>(m_nRow & 0xFF),
                                                    static_cast<uint8_t>(m_nColumn & 0xFF), high, low, 0, 0};
    code.insert(code.end(), record.begin(), record.end());
    AppendPseudoCodeLine(op.mnemonic, m_nTagId);
}

bool CLadDrawDiscElements::DecodeFromPlc(std::span<const uint8_t> record, int32_t rowOffset)
{
    // From the opcode: row at 5, column at 6, tag ID at 7-8.
    if (record.size() < kDiscRecordLength - 3)
        return false;
    // The record starts at the opcode byte, so each index is one less than in Emit. The length
    // check requires 9 bytes, which covers indexes 0 to 8.
    PlaceDecodedElement(*this, record[5], record[6], rowOffset);
    // Reads the second tag-ID copy, emitted at bytes 8-9.
    m_nTagId = WordHighFirst(record, 7);
    return true;
}

void CLadDrawDiscElements::AddMonitoredTags()
{
    if (m_nTagId != 0)
        AddMonitoredTag(m_nTagId);
}

// ---- verification -------------------------------------------------------------------

std::string CLadDrawDiscElements::CheckEdgeContactAddress(int32_t kind, const CTagList* tag)
{
    // Only edge contacts whose tag has address bytes are checked. Any other kind, a missing tag or
    // an unaddressed tag passes with an empty string.
    if ((kind != 47 && kind != 48) || tag == nullptr || tag->GetAddressBytes() == nullptr)
        return {};
    // Memory types other than R are not limited.
    if (tag->GetAddressBytes()[0] != PLC_MEMORY_R)
        return {};
    // R1 is word 0.
    if (tag->GetWordAddress() < kEdgeRegisterLimit)
        return {};
    return FormatString("Tag \"%s\" can not be used.\nAddress should be between R1 to R64.", tag->m_strName.c_str());
}

bool CLadDrawDiscElements::Verify(int& errorCounter, CCompileErrorList& errors)
{
    // Base check for a missing or invalid tag. The edge rule below may add its own error.
    bool ok = ReportError(IDS_LAD_CAPTION_ELEMENT, m_nTagId, errorCounter, errors);
    const std::string detail = CheckEdgeContactAddress(m_nKind, FindProjectTag(m_nTagId));
    // When the edge rule fails, ok becomes that error call's result.
    if (!detail.empty())
        ok = AddElementDetailError(*this, errorCounter, errors, detail);
    return ok;
}

// ---- create-object page, menu, tooltip ------------------------------------------------

void CLadDrawDiscElements::FillOperandCombo(CLadderComboContent& combo)
{
    combo.items.push_back(LoadLadderElementText(IDS_LAD_CAPTION_ELEMENT));
}

void CLadDrawDiscElements::FillTagTypeCombo(CLadderComboContent& combo)
{
    // The fifth entry, kind 42, is the fallback used by GetTagTypeForIndex.
    for (const int kind : {10, 11, 13, 19, 42})
        combo.items.push_back(GetObjectTypeName(kind));
}

int CLadDrawDiscElements::GetTagTypeForIndex(int index) const
{
    constexpr std::array<int, 4> kKinds{10, 11, 13, 19};
    // Indexes 0 to 3 map to 10, 11, 13 and 19 in combo order. Every other index, such as 4 or -1,
    // gives 42.
    return index >= 0 && index < static_cast<int>(kKinds.size()) ? kKinds[static_cast<size_t>(index)] : 42;
}

bool CLadDrawDiscElements::AppendTagMenuItems(CLadderMenu* menu) { return AppendOperandMenuItem(menu, m_nTagId); }

// The element has one operand, so any menu index shows that tag's cross-reference.
void CLadDrawDiscElements::OnOperandMenuCommand(int) { ShowOperandCrossReference(0, &m_nTagId, 1); }

std::string CLadDrawDiscElements::GetTooltipText() const
{
    const CTagList* tag = FindProjectTag(m_nTagId);
    // Empty when the tag is not found, so no tooltip shows for an unassigned element.
    return tag != nullptr ? GetName() + "\nTag: " + tag->m_strName : std::string();
}
