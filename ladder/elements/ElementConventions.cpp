/*
 * Holds what instruction elements share: the editor's registered services, sheet opening with an
 * optional backup, rung-image and stored-record byte helpers, tag-usage wrappers, compile errors
 * and the drawing of one-cell symbols. Services live in a function-local static whose
 * std::function members start empty, so each use checks for a registered answer before calling it.
 * Rung-image fields are written high byte first and stored fields low byte first. The drawing
 * helpers take a CCellSymbolGeometry whose Y values fall from top to bottom.
 */
#include "ladder/elements/ElementConventions.h"

#include <algorithm>
#include <array>

#include "app/AppMessages.h"
#include "ladder/model/InstructionKinds.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"
#include "tags/DataTypes.h"
#include "tags/LsbMsb.h"
#include "tags/TagDialogUtilities.h"

namespace {

// Default-constructed, so every answer is empty until SetLadderElementServices registers one.
CLadderElementServices& Services()
{
    static CLadderElementServices services;
    return services;
}

struct ObjectTypeName {
    int kind;
    const char* name;
};
constexpr std::array<ObjectTypeName, 9> kObjectTypeNames{{
    {10, "Buttons"},
    {11, "Indicator Button"},
    {13, "Switches"},
    {16, "Numeric Entry"},
    {19, "Indicator Light"},
    {20, "Numeric Display"},
    {24, "Dynamic Text"},
    {34, "Text Entry"},
    {42, "Bitmap Button"},
}};

}  // namespace

CLadderElementServices SetLadderElementServices(CLadderElementServices services)
{
    // The old services are moved out before the new ones are moved in, and the old ones are
    // returned so a caller can put them back later.
    CLadderElementServices previous = std::move(Services());
    Services() = std::move(services);
    return previous;
}

const CLadderElementServices& LadderElementServices() { return Services(); }

std::string GetObjectTypeName(int objectKind)
{
    // A registered answer replaces the table entirely, even when it returns an empty name. Without
    // one, a kind that is not in the table gives an empty name.
    if (Services().getObjectTypeName)
        return Services().getObjectTypeName(objectKind);
    for (const ObjectTypeName& entry : kObjectTypeNames)
        if (entry.kind == objectKind)
            return entry.name;
    return {};
}

bool OpenElementSheet(CDrawObjLad& element, int32_t sheetKind, const std::string& caption, CLadderViewBase* view,
                      bool withBackup, uint32_t* tagId)
{
    if (!Services().runPropertySheet)
        return false;
    // The copy is taken before the sheet runs, because the pages edit the element in place.
    std::unique_ptr<CDrawObjLad> backup = withBackup ? element.CopyTo() : nullptr;
    CLadderSheetRequest request{sheetKind, caption, &element, view, tagId};
    // Any end other than OK restores the element from the copy when one was taken. The view is
    // invalidated only on OK.
    if (!Services().runPropertySheet(request)) {
        if (backup)
            backup->CopyInto(element);
        return false;
    }
    if (Services().invalidateView)
        Services().invalidateView(view);
    return true;
}

// ---- rung-image fields --------------------------------------------------------------

void EncodeConstantForPlc(LadderCode& code, int dataType, size_t& insertPosition, const ValueImage& image)
{
    // image[0] is the least significant byte, so the bytes are reversed. For a SIGNED_INT_16 with
    // the sign bit of image[1] set, the top two bytes become FF FF. For example, -2 as {FE, FF, 0,
    // 0} is written as FF FF FF FE.
    std::array<uint8_t, 4> field{image[3], image[2], image[1], image[0]};
    if (dataType == SIGNED_INT_16 && (image[1] & 0x80) != 0)
        field = {0xFF, 0xFF, image[1], image[0]};
    // A position past the end is clamped, so the field is appended.
    insertPosition = std::min(insertPosition, code.size());
    code.insert(code.begin() + static_cast<std::ptrdiff_t>(insertPosition), field.begin(), field.end());
    insertPosition += field.size();
}

ValueImage DecodeConstantFromPlc(std::span<const uint8_t> field, int dataType)
{
    if (field.size() < 4)
        return {};
    // This undoes the sign extension: FF FF FF FE for SIGNED_INT_16 gives {FE, FF, 0, 0}. A field
    // shorter than 4 bytes gives a zero image.
    if (dataType == SIGNED_INT_16 && field[0] == 0xFF)
        return {field[3], field[2], 0, 0};
    return {field[3], field[2], field[1], field[0]};
}

uint8_t OperandTypeByte(int dataType, int displayFormat)
{
    // The data type code keeps only its low nibble and the display format code is shifted into the
    // high nibble. For example, type 3 with format 2 gives 0x23.
    const uint8_t type = DataTypeToPlcCodeOf(dataType) & 0x0F;
    return static_cast<uint8_t>(type | (DisplayFormatToPlcCodeOf(displayFormat) << 4));
}

void AppendWordHighFirst(LadderCode& code, uint32_t value)
{
    // Only the low 16 bits are kept. For example, 0x1234 appends 12 34.
    code.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    code.push_back(static_cast<uint8_t>(value & 0xFF));
}

uint16_t WordHighFirst(std::span<const uint8_t> bytes, size_t offset)
{
    // There is no bounds check, so offset + 1 must lie inside the span.
    return static_cast<uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

const char* TimeBaseText(int code)
{
    constexpr std::array<const char*, 4> kTimeBases{"0.001s", "0.01s", "0.1s", "1.0s"};
    // Codes 0 to 3 map to the texts, and any other code gives an empty string.
    return code >= 0 && code < static_cast<int>(kTimeBases.size()) ? kTimeBases[static_cast<size_t>(code)] : "";
}

// ---- stored fields ------------------------------------------------------------------

bool WriteStoredWord(plat::ByteStream& file, uint32_t value)
{
    // Truncates to 16 bits before the write. For example, 0x12345 writes 45 23.
    return CLsbMsb::WriteValue(file, static_cast<int32_t>(value & 0xFFFF), CLsbMsb::LowByteFirst);
}

bool ReadStoredWord(plat::ByteStream& file, uint32_t& value)
{
    uint16_t word = 0;
    // The value takes the word whether or not the read succeeded, so only the returned flag tells
    // a failure.
    const bool ok = CLsbMsb::ReadValue(file, word, CLsbMsb::LowByteFirst);
    value = word;
    return ok;
}

// ---- tag operands -------------------------------------------------------------------

const CTagList* FindProjectTag(uint32_t tagId)
{
    // ID 0 means no tag, so the lookup is skipped.
    if (tagId == 0)
        return nullptr;
    CTagDialogUtilities access;
    return access.GetTagById(tagId, false);
}

std::string OperandDebugText(uint32_t tagId, const std::string& noTagText)
{
    if (tagId == 0)
        return noTagText;
    const CTagList* tag = FindProjectTag(tagId);
    // A missing tag gives an empty string, which is distinct from the text given for ID 0.
    return tag != nullptr ? tag->m_strName : std::string();
}

bool AppendOperandMenuItem(CLadderMenu* menu, uint32_t tagId)
{
    const CTagList* tag = FindProjectTag(tagId);
    // A null menu or a missing tag adds nothing and returns false.
    if (menu == nullptr || tag == nullptr)
        return false;
    menu->push_back({ID_LADDER_OPERAND_MENU_1, tag->m_strName + "..."});
    return true;
}

void AddOperandTagUsage(uint32_t& tagId, int operandKind)
{
    if (tagId != 0)
        CTagDialogUtilities().AddTagReference(&tagId, operandKind, false);
}

void ReleaseOperandTagUsage(uint32_t tagId)
{
    if (tagId != 0)
        CTagDialogUtilities().ReleaseTag(tagId, false);
}

void ResolveOperandTagUsage(uint32_t& tagId, int operandKind)
{
    CTagDialogUtilities().AddTagReferenceOnLoad(&tagId, operandKind, false, false);
}

// ---- element rules ------------------------------------------------------------------

bool AddElementRuleError(const CDrawObjLad& element, int& errorCounter, CCompileErrorList& errors,
                         const std::function<std::string(int errorNumber)>& message)
{
    // The message is built with the counter's value before it advances, so the first error takes
    // the starting number.
    const int number = errorCounter++;
    errors.push_back(std::make_unique<CCompileErrorItem>(element.GetRungNumber(), element.m_nRow,
                                                         element.m_nColumn, message(number), COMPILE_ERROR));
    return false;
}

bool AddElementDetailError(const CDrawObjLad& element, int& errorCounter, CCompileErrorList& errors,
                           const std::string& detail)
{
    const std::string name = element.GetName();
    return AddElementRuleError(element, errorCounter, errors, [&](int number) {
        return FormatString("Rung %d: Error %d : In element %s present at row: %d and column: %c.  %s",
                            element.GetRungNumber(), number, name.c_str(), element.m_nRow, element.GetColumnLetter(),
                            detail.c_str());
    });
}

void PlaceDecodedElement(CDrawObjLad& element, int32_t row, int32_t column, int32_t rowOffset)
{
    // The offset shifts only the row; the column is used as decoded.
    element.m_nRow = row + rowOffset;
    element.m_nColumn = column;
    element.SetPosition(element.m_nRow, element.m_nColumn);
}

// ---- one-cell symbols ---------------------------------------------------------------

CCellSymbolGeometry::CCellSymbolGeometry(const plat::Rect& rect)
    : L(rect.left), T(rect.top), R(rect.right), B(rect.bottom), W(R - L + 1), H(T - B + 1), A(L + W / 3),
      C(L + 2 * W / 3 - 1), M(T - H / 2), Y1(T - H / 3), Y2(T - 2 * H / 3)
{
}

void DrawCellSymbolBase(plat::Canvas& dc, const CCellSymbolGeometry& g, plat::Color symbol, plat::Color fill,
                        bool coil)
{
    // The saved state is restored at the end, so the pens and brush chosen here do not stay
    // selected on the canvas.
    const int saved = dc.SaveState();
    dc.SelectPen({plat::PenStyle::Solid, 0, fill});
    dc.SelectBrush(plat::Brush::SolidColor(fill));
    // Inset by one unit on every side, with top above bottom as the geometry has it.
    dc.Rectangle(g.L + 1, g.T - 1, g.R - 1, g.B + 1);

    dc.SelectPen({plat::PenStyle::Solid, 1, symbol});
    // The rung line runs from the left edge to the first third and from the second third to the
    // right edge, leaving a gap for the symbol.
    dc.MoveTo(g.L, g.M);
    dc.LineTo(g.A, g.M);
    dc.MoveTo(g.C, g.M);
    dc.LineTo(g.R, g.M);
    if (coil) {
        dc.Ellipse(g.A, g.Y1, g.C, g.Y2);
        // Covering the middle of the ellipse leaves the two arcs of a coil.
        dc.SelectPen({plat::PenStyle::Solid, 1, fill});
        dc.Rectangle(g.A + 3, g.Y1, g.C - 3, g.Y2);
    }
    dc.RestoreState(saved);
}

void DrawTagOrConstantOperand(const CDrawObjLad& element, plat::Canvas& dc, int s1, int s2, bool isTag,
                              uint32_t tagId, const ValueImage& constant, int dataType, int displayFormat,
                              const std::string& caption, int side, int firstLine)
{
    if (isTag) {
        element.DrawOperandText(dc, s1, s2, tagId, caption, side, 0, firstLine);
        return;
    }
    if (!caption.empty())
        element.DrawElementText(dc, s1, s2, LAD_TEXT_BOX, "-" + caption, 1, 0, firstLine);
    // The constant's text is aligned by side: side 0 uses alignment 2, any other side uses 0.
    const int align = side == 0 ? 2 : 0;
    element.DrawElementText(dc, s1, s2, LAD_TEXT_TAG_ADDRESS, "CONST", side, align, firstLine);
    std::string value;
    CValueTypeUtilities(dataType).FormatBytesForDisplay(value, constant, static_cast<uint32_t>(displayFormat), 10,
                                                        dataType == FLOATING_PT_32 ? 2 : 0, PAD_RIGHT_ALIGNED);
    // The right-aligned padding is trimmed from both ends, and a value of only spaces becomes
    // empty.
    const size_t first = value.find_first_not_of(' '), last = value.find_last_not_of(' ');
    value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
    element.DrawElementText(dc, s1, s2, LAD_TEXT_VALUE, value, side, align, firstLine + 1);
}

void DrawCellText(plat::Canvas& dc, const CCellSymbolGeometry& g, int32_t mode, const std::string& text,
                  int bandTop, int bandBottom, int hAlign)
{
    // The text is fitted across the full cell width, between the two given heights.
    CRung::DrawFittedText(mode, plat::Rect(g.L, bandTop, g.R, bandBottom), text, 1, dc, hAlign, 0);
}
