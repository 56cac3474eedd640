/*
 * Implements the behaviour that all ladder elements share: handle geometry and cursors, moving
 * with invalidation and change marking, the base record, tag checks and cross-reference entries.
 * It also provides free helpers for tag remapping, PLC limit checks and operand menus. m_rect
 * lives on a centred, y-up logical page. WriteRecord and ReadRecord convert it to and from the
 * stored top-left, y-down form using the document's page size, and ReadRecord rejects boxes
 * LadderStoredBoxFits refuses before converting. MoveTo is the common path for changing place.
 * Service hooks reached through LadderModelServices are skipped when the service is not installed.
 */
#include "ladder/model/DrawObjLad.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "ladder/model/LadderModelStrings.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/Rung.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "outside/plcdriver/PlcDriverApi.h"
#include "platform/base/File.h"
#include "platform/gfx/Canvas.h"
#include "tags/LsbMsb.h"
#include "tags/TagDialogUtilities.h"

namespace {

// Whether a stored element box (left, top, right, bottom from the page's
// top-left corner) lies across the page's columns (or one cell beyond an
// edge), is no taller than a rung's rows and, with a rung, starts inside the
// rung's band (a box in the last row may reach below it). Drawing and
// compiling step through an element's area, so a box outside this is a
// damaged record.
bool LadderStoredBoxFits(const std::array<int64_t, 4>& stored, int64_t pageWidth, int64_t pageHeight,
                         const CRung* rung)
{
    // 64-bit values keep sums such as pageWidth + kLadderCellSize and the row product from
    // overflowing.
    const int64_t left = stored[0], top = stored[1], right = stored[2], bottom = stored[3];
    // The left side may start up to one cell before the page and the right may end up to one cell
    // past it; an inverted box counts as damaged.
    if (left < -kLadderCellSize || left > right || right > pageWidth + kLadderCellSize)
        return false;
    if (top < 0 || top > bottom || bottom > kLadderMaxStoredDepth)
        return false;
    if (bottom - top > int64_t{kLadderCellSize} * kLadderMaxRungRows)
        return false;
    if (rung == nullptr)
        return true;
    const int64_t half = pageHeight / 2;
    // half - top turns the stored top back into a logical y, which must lie within the rung's band
    // from m_nBottom up to m_nTop.
    return half - top <= rung->m_nTop && half - top >= rung->m_nBottom;
}

}  // namespace

// ---- slots --------------------------------------------------------------------------

void CDrawObjLad::MarkRungChanged()
{
    // Without a rung there is nothing to recompile.
    if (m_pRung != nullptr)
        m_pRung->SetChanged(true);
}

plat::Point CDrawObjLad::GetHandle(int handle) const
{
    // Midpoints use left + (right - left) / 2 rather than a sum; for example, left 0 and right 7
    // give 3, since the division rounds toward zero.
    const int cx = m_rect.left + (m_rect.right - m_rect.left) / 2;
    const int cy = m_rect.top + (m_rect.bottom - m_rect.top) / 2;
    switch (handle) {
    case 2: return {cx, m_rect.top};
    case 3: return {m_rect.right, m_rect.top};
    case 4: return {m_rect.right, cy};
    case 5: return {m_rect.right, m_rect.bottom};
    case 6: return {cx, m_rect.bottom};
    case 7: return {m_rect.left, m_rect.bottom};
    case 8: return {m_rect.left, cy};
    default: return {m_rect.left, m_rect.top};
    }
}

LadderCursor CDrawObjLad::GetHandleCursor(int handle) const
{
    switch (handle) {
    // Edge midpoints get straight resize cursors and corners get diagonal ones; handles 1 and 5
    // and any other value fall to NW-SE.
    case 2: case 6: return LadderCursor::SizeNS;
    case 3: case 7: return LadderCursor::SizeNESW;
    case 4: case 8: return LadderCursor::SizeWE;
    default: return LadderCursor::SizeNWSE;
    }
}

int CDrawObjLad::DrawTracker(plat::Canvas& dc, int state)
{
    // Any other state draws nothing and reports 0.
    if (state != 1 && state != 2)
        return 0;
    // Non-line elements get a blue outline drawn with a hollow brush, and the previous pen and
    // brush are restored afterwards.
    if (m_nKind != LAD_KIND_LINE) {
        const plat::Pen oldPen = dc.SelectPen({plat::PenStyle::Solid, 1, plat::RGB(0, 0, 255)});
        const plat::Brush oldBrush = dc.SelectBrush(plat::Brush::Hollow());
        dc.Rectangle(m_rect);
        dc.SelectBrush(oldBrush);
        dc.SelectPen(oldPen);
        return 1;
    }
    for (int handle = 1; handle <= GetHandleCount(); ++handle) {
        const plat::Point p = GetHandle(handle);
        plat::Rect square(p.x - 3, p.y - 3, p.x + 4, p.y + 4);
        // A line instead gets one filled black square per handle.
        dc.FillSolidRect(square, plat::RGB(0, 0, 0));
    }
    return 1;
}

void CDrawObjLad::InvalidateArea(CLadderViewBase* view)
{
    if (view != nullptr)
        view->InvalidateElement(this);
    else
        Invalidate();
}

void CDrawObjLad::MoveTo(const plat::Rect& rect, CLadderViewBase* view)
{
    // Returning before any invalidation keeps an unchanged element from marking the document
    // modified.
    if (rect == m_rect)
        return;
    // Invalidating both before and after the change redraws the old area and the new one.
    InvalidateArea(view);
    m_rect = rect;
    InvalidateArea(view);
    if (m_pDocument != nullptr)
        m_pDocument->SetLadderModified(true);
    MarkRungChanged();
}

bool CDrawObjLad::Intersects(const plat::Rect& rect) const
{
    plat::Rect own = m_rect;
    plat::Rect other = rect;
    own.Normalize();
    other.Normalize();
    // Only the left and right sides shrink by one unit, so a neighbour in the same row that merely
    // meets a side does not count; vertically adjacent boxes depend on Intersection alone.
    own.left += 1;
    own.right -= 1;
    return !plat::Rect::Intersection(own, other).IsEmpty();
}

plat::Rect CDrawObjLad::RectWithHandleAt(int handle, plat::Point point) const
{
    plat::Rect r = m_rect;
    switch (handle) {
    case 2: r.top = point.y; break;
    case 3: r.right = point.x; r.top = point.y; break;
    case 4: r.right = point.x; break;
    case 5: r.right = point.x; r.bottom = point.y; break;
    case 6: r.bottom = point.y; break;
    case 7: r.left = point.x; r.bottom = point.y; break;
    case 8: r.left = point.x; break;
    // Handle 1 and any out-of-range number move the top-left corner.
    default: r.left = point.x; r.top = point.y; break;
    }
    return r;
}

void CDrawObjLad::MoveHandleTo(int handle, plat::Point point, CLadderViewBase* view)
{
    MoveTo(RectWithHandleAt(handle, point), view);
}

std::string CDrawObjLad::GetDebugText() const
{
    return FormatString("%s: row= %d, col=%c", GetName().c_str(), m_nRow, GetColumnLetter());
}

bool CDrawObjLad::WriteRecord(plat::ByteStream& file)
{
    plat::Rect r = m_rect;
    // Stored top-left first with y downward: smaller x left, larger y top.
    const int32_t left = std::min(r.left, r.right), right = std::max(r.left, r.right);
    const int32_t top = std::max(r.top, r.bottom), bottom = std::min(r.top, r.bottom);
    // The page size comes from the document when there is one, otherwise from the default page.
    const int32_t halfW = PageWidth() / 2, halfH = PageHeight() / 2;

    std::array<uint8_t, kLadderBaseRecordSize> bytes{};
    // The length field takes m_nRecordLength unchanged, so it must be set before this runs; a line
    // sets it from GetStoredSize.
    CLsbMsb(CLsbMsb::LowByteFirst, static_cast<int32_t>(m_nRecordLength)).StoreTo(std::span(bytes).subspan(0, 2));
    bytes[2] = static_cast<uint8_t>(m_nKind);
    // For example, a box whose top-left is (-halfW, halfH) stores left 0 and top 0, and each cell
    // further right adds one cell width to both x fields.
    const int32_t stored[4] = {left + halfW, halfH - top, right + halfW, halfH - bottom};
    // Negative values keep their bit pattern through the unsigned cast and are read back signed.
    for (int i = 0; i < 4; ++i)
        CLsbMsbFourBytes(static_cast<uint32_t>(stored[i])).StoreTo(std::span(bytes).subspan(3 + 4 * i, 4));
    CLsbMsb(CLsbMsb::LowByteFirst, m_nRow).StoreTo(std::span(bytes).subspan(19, 2));
    CLsbMsb(CLsbMsb::LowByteFirst, m_nColumn).StoreTo(std::span(bytes).subspan(21, 2));
    return file.Write(bytes.data(), bytes.size());
}

bool CDrawObjLad::ReadRecord(plat::ByteStream& file, CRung* rung, CRowRung* rowObject, CLadderDocBase* document)
{
    // The owner pointers are set even when the read then fails.
    m_pRung = rung;
    m_pRowObject = rowObject;
    m_pDocument = document;
    // The element number is taken before reading, so a failed read still uses one up.
    if (document != nullptr)
        m_nElementNumber = document->TakeElementNumber();

    // The row reader has already consumed the first 3 bytes, so every offset here is 3 less than
    // in the stored layout: row at 16, column at 18.
    std::array<uint8_t, kLadderBaseRecordSize - 3> bytes{};
    if (!file.Read(bytes.data(), bytes.size()))
        return false;
    std::array<int64_t, 4> stored{};
    for (int i = 0; i < 4; ++i) {
        CLsbMsbFourBytes field;
        field.LoadFrom(std::span<const uint8_t>(bytes).subspan(4 * i, 4));
        // The value is read signed, so a left side up to one cell before the page comes back
        // negative.
        stored[i] = field.GetSignedValue();
    }
    CLsbMsb row, column;
    row.LoadFrom(std::span<const uint8_t>(bytes).subspan(16, 2));
    column.LoadFrom(std::span<const uint8_t>(bytes).subspan(18, 2));
    const int32_t pageWidth = PageWidth(), pageHeight = PageHeight();
    const int32_t rowNumber = row.GetValue(), columnNumber = column.GetValue();
    // Beyond the box check, the row may not exceed kLadderMaxRungRows, and the column may exceed
    // the page's column count by at most one.
    if (!LadderStoredBoxFits(stored, pageWidth, pageHeight, rung) || rowNumber > kLadderMaxRungRows ||
        columnNumber > pageWidth / kLadderCellSize + 1)
        return false;
    // Inside those bounds every value fits 32 bits.
    const int32_t halfW = pageWidth / 2, halfH = pageHeight / 2;
    // This is the inverse of WriteRecord's conversion: the stored top becomes the larger y, so top
    // stays above bottom.
    m_rect = plat::Rect(static_cast<int32_t>(stored[0]) - halfW, halfH - static_cast<int32_t>(stored[1]),
                        static_cast<int32_t>(stored[2]) - halfW, halfH - static_cast<int32_t>(stored[3]));
    m_nRow = rowNumber;
    m_nColumn = columnNumber;
    return true;
}

bool CDrawObjLad::CheckTagTypeChange(uint32_t operandTagId, int operandKind, const std::string& caption,
                                     CTagTypeChange change, const std::string& location)
{
    // An empty operand, or one bound to another tag, is not affected.
    if (operandTagId == 0 || operandTagId != change.TagId())
        return true;
    // An access-only change is checked against the operand kind without any message.
    if (!change.IsDataTypeChange())
        return CTagDialogUtilities::IsTagAccessAllowed(static_cast<uint32_t>(change.NewAccess()), operandKind);
    if (CTagDialogUtilities::IsDataTypeAllowed(operandKind, change.NewDataType()))
        return true;
    theApp().AppMessageBoxFormat(IDS_TAG_TYPE_CHANGE_REFUSED, plat::MB_ICONINFORMATION, GetName().c_str(),
                                 caption.c_str(), location.c_str());
    return false;
}

void CDrawObjLad::SetPosition(int32_t row, int32_t column, int32_t)
{
    plat::Size size = GetSize();
    // The base reports (0, 0), which means one cell.
    if (size.cx == 0 && size.cy == 0)
        size = {kLadderCellSize, kLadderCellSize};
    // This uses the default page size, not the document's.
    const int32_t halfW = kLadderPageWidth / 2, halfH = kLadderPageHeight / 2;
    // Row and column are 1-based: row 1, column 1 puts the top-left at (-halfW, halfH), and each
    // further column moves one cell right and each row one cell down.
    m_rect.left = kLadderCellSize * column - halfW - kLadderCellSize;
    m_rect.right = m_rect.left + size.cx;
    m_rect.top = halfH - kLadderCellSize * row + kLadderCellSize;
    // Because y runs up, the bottom lies size.cy below the top.
    m_rect.bottom = m_rect.top - size.cy;
}

void CDrawObjLad::AddMonitoredTag(uint32_t tagId)
{
    // Tag 0 means no tag; nothing is sent when the service is not installed.
    if (tagId > 0 && LadderModelServices().addMonitoredTag)
        LadderModelServices().addMonitoredTag(tagId);
}

// ---- non-virtual members ------------------------------------------------------------

bool CDrawObjLad::ShowInstructionHelp()
{
    const uint32_t helpId = GetInstructionHelpId(m_nKind);
    // A kind without a help id gets an error box; otherwise help opens only when the service
    // exists. The result is true either way.
    if (helpId == 0)
        theApp().AppMessageBox("Map id for this instruction undefined!", plat::MB_ICONERROR);
    else if (LadderModelServices().showContextHelp)
        LadderModelServices().showContextHelp(helpId);
    return true;
}

void CDrawObjLad::Invalidate()
{
    if (m_pDocument != nullptr)
        m_pDocument->UpdateAllViews(1, this);
}

std::unique_ptr<CDrawObjLad> CDrawObjLad::RemoveFromRow()
{
    // Ownership passes from the row to the caller; the result is null when the element has no row.
    return m_pRowObject != nullptr ? m_pRowObject->RemoveElement(this) : nullptr;
}

int32_t CDrawObjLad::GetRungNumber() const { return m_pRung != nullptr ? m_pRung->m_nRungNumber : 0; }

void CDrawObjLad::CopyBaseFieldsTo(CDrawObjLad& d) const
{
    // Owner pointers are shared rather than duplicated; neighbour links, flags, note, selection
    // and the create request keep the destination's values.
    d.m_nElementNumber = m_nElementNumber;
    d.m_rect = m_rect;
    d.m_nKind = m_nKind;
    d.m_nRecordLength = m_nRecordLength;
    d.m_nRow = m_nRow;
    d.m_nColumn = m_nColumn;
    d.m_pDocument = m_pDocument;
    d.m_pRung = m_pRung;
    d.m_pRowObject = m_pRowObject;
}

void CDrawObjLad::AddTagCrossRefEntry(CTagUsageList& usages, uint32_t tagId, const std::string& screenName,
                                      const std::string& itemText) const
{
    // ID 0 is an empty operand and gets no entry.
    if (tagId == 0)
        return;
    auto entry = std::make_unique<CTagUsageEntry>();
    entry->m_tagId = tagId;
    // A negative kind leaves the image key at its default.
    if (m_nKind >= 0)
        entry->m_imageKey = m_nKind;
    if (m_pRung != nullptr) {
        const std::string name = GetName();
        // For example, "NAME - Rung :3, Row:2, Column: B", followed by "-" and the item text when
        // that text differs from the name, ignoring case.
        entry->m_item = name + FormatString(" - Rung :%d, Row:%d, Column: %c", GetRungNumber(), m_nRow,
                                            GetColumnLetter());
        if (!app_text::EqualNoCase(itemText, name))
            entry->m_item += "-" + itemText;
        entry->m_kind = TAG_USAGE_KIND_LADDER;
    } else {
        // An element outside a rung is listed by its item text alone, under the other kind.
        entry->m_item = itemText;
        entry->m_kind = TAG_USAGE_KIND_OTHER;
    }
    entry->SetLocation(screenName);
    usages.push_back(std::move(entry));
}

bool CDrawObjLad::ShowOperandCrossReference(int index, const uint32_t* tagIds, int count) const
{
    // The index is checked against count before the array is read.
    if (tagIds == nullptr || index < 0 || index >= count)
        return false;
    CTagDialogUtilities access;
    const CTagList* tag = access.GetTagById(tagIds[index], false);
    // A tag without an address has no cross reference to show.
    if (tag == nullptr || tag->m_strAddress.empty())
        return false;
    if (LadderModelServices().showTagCrossReference)
        LadderModelServices().showTagCrossReference(tag->m_strName);
    // The result is true once the tag qualifies, even when the service is not installed.
    return true;
}

void CDrawObjLad::FillFormatComboForTag(CLadderComboContent& formatCombo, int tagDataType)
{
    // The current format is read before refilling, so the new list keeps it.
    const uint32_t format = GetFormatFromCombo(formatCombo, tagDataType);
    FillFormatCombo(formatCombo, format, tagDataType);
}

// ---- free functions -----------------------------------------------------------------

void DeleteLadderObjects(std::vector<std::unique_ptr<CDrawObjLad>>& list) { list.clear(); }

void RemapTagId(uint32_t& tagId, bool cannotReplace)
{
    if (tagId == 0)
        return;
    // A running tag replace takes the ID first; the remap list is consulted only when the replace
    // does not handle it.
    if (ReplaceTagReference(&tagId, cannotReplace))
        return;
    RemapTagIdFromRemapList(tagId);
}

bool IsTagWithinPlcLimit(const CTagDialogUtilities& access, uint32_t tagId, uint32_t count)
{
    // A single register needs no range check.
    if (tagId == 0 || count < 2)
        return true;
    const CTagList* tag = access.GetTagById(tagId, true);
    // A tag missing from the copy has no address to check.
    if (tag == nullptr || tag->m_nIoType == TAG_IO_PLC2 || tag->m_strAddress.empty())
        return true;
    PlcIsWithinLimitFn isWithinLimit = nullptr;
    // The limit function comes from PLC 1's driver module; any missing link leaves it null.
    if (HasPlcDetailsList())
        if (const CPlcDetails* driver = GetPlcDetailsList().GetDriver(1))
            if (const CPlcDriverLibrary* module = driver->GetModule())
                isWithinLimit = module->Function<PlcIsWithinLimitFn>(PLCDRV_EXPORT_IS_WITHIN_LIMIT);
    // Without the function, the failure is reported and the tag is refused.
    if (isWithinLimit == nullptr) {
        theApp().AppMessageBox("Function IsWithinLimit is not found in embedded Zorvath_Embedded_Galdoro.dll");
        return false;
    }
    const std::array<uint8_t, kAddressByteCount> none{};
    const uint8_t* address = tag->GetAddressBytes() != nullptr ? tag->GetAddressBytes() : none.data();
    // The driver receives the offset of the last register, so count 4 asks about the address plus
    // 3.
    return isWithinLimit(address, count - 1) != 0;
}

bool AppendTagMenuItems(CLadderMenu* menu, const uint32_t* tagIds, int count)
{
    if (menu == nullptr || tagIds == nullptr)
        return false;
    CTagDialogUtilities access;
    bool appended = false;
    // The command id uses the caller's array index, so skipped entries leave gaps; for example,
    // IDs {0, 7} yield a single item with command 4025.
    for (int i = 0; i < count; ++i) {
        if (tagIds[i] == 0)
            continue;
        const CTagList* tag = access.GetTagById(tagIds[i], false);
        if (tag == nullptr)
            continue;
        menu->push_back({ID_LADDER_OPERAND_MENU_FIRST + static_cast<uint32_t>(i), tag->m_strName + "..."});
        appended = true;
    }
    return appended;
}
