/*
 * Implements the rung model: a rung owns its rows in order, and each row owns its ladder elements,
 * kept in column order by InsertElement. Rows are numbered from 1 within the rung, while callers
 * pass page rows. The two are linked by m_nFirstRow and m_nHeaderRowsShown, and logical y falls as
 * rows go down the page, so m_nBottom lies below m_nTop. Row insertion, deletion and moves keep
 * row numbers, element rectangles and the rung's first row, last row, top and bottom in step.
 * Element records are read through an installable factory and restriction check, which raise a
 * shared restricted flag and message. WrapText sizes the header rows that hold the label and
 * comment.
 */
#include "ladder/model/Rung.h"

#include <algorithm>
#include <cstdlib>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "ladder/model/DrawLineLad.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/model/JointNode.h"
#include "ladder/model/LadderScreen.h"
#include "platform/base/File.h"

// Raised to 1 by ReadElements and CRowRung::CloneInto when they meet a restricted kind; nothing in
// this file lowers it except the save-and-restore around a single record read.
uint8_t g_bRestrictedInstruction = 0;
std::string g_strRestrictedInstructionMessage;

namespace {

// Both hooks stay null until installed; CreateLadderElementOfKind and IsLadderKindRestricted fall
// back when they are null.
LadderElementCreator g_elementCreator = nullptr;
LadderRestrictionCheck g_restrictionCheck = nullptr;

constexpr int32_t kCell = kLadderCellSize;

bool IsLineKind(const CDrawObjLad& e) { return e.m_nKind == LAD_KIND_LINE || e.m_nKind == LAD_KIND_VERTICAL_LINE; }
// A line counts as vertical only when its rectangle has zero width.
bool IsVerticalLine(const CDrawObjLad& e) { return IsLineKind(e) && e.m_rect.left == e.m_rect.right; }
// Only LAD_KIND_LINE with a flat rectangle counts; a vertical-line kind never does.
bool IsHorizontalLine(const CDrawObjLad& e) { return e.m_nKind == LAD_KIND_LINE && e.m_rect.top == e.m_rect.bottom; }
// Whole cells spanned, never less than 1: a rectangle 2*kCell wide gives 2, and a zero-width one
// gives 1.
int32_t WidthInColumns(const CDrawObjLad& e) { return std::max(1, std::abs(e.m_rect.right - e.m_rect.left) / kCell); }

// Sets both directions of the neighbour link, so each side can walk to the other.
void Link(CDrawObjLad* left, CDrawObjLad* right)
{
    left->m_pRight = right;
    right->m_pLeft = left;
}

// A positive count moves down the page: y falls by one cell per row while the row number rises.
void MoveElementRows(CDrawObjLad& e, int32_t rows)
{
    e.m_rect.top -= kCell * rows;
    e.m_rect.bottom -= kCell * rows;
    e.m_nRow += rows;
}

}  // namespace

void SetLadderElementCreator(LadderElementCreator creator) { g_elementCreator = creator; }
void SetLadderRestrictionCheck(LadderRestrictionCheck check) { g_restrictionCheck = check; }

std::unique_ptr<CDrawObjLad> CreateLadderElementOfKind(int32_t kind)
{
    // Without a factory only plain lines can be built; every other kind yields null, which
    // ReadElements reports as unknown.
    if (g_elementCreator != nullptr)
        return g_elementCreator(kind);
    if (kind == LAD_KIND_LINE)
        return std::make_unique<CDrawLineLad>();
    return nullptr;
}

// Passes -1 as the command, so only the kind is judged.
bool IsLadderKindRestricted(int32_t kind) { return g_restrictionCheck != nullptr && g_restrictionCheck(kind, -1); }

void CLadderDocBase::SetLadderModified(bool modified)
{
    m_bModified = modified;
    // The stamp advances on every call, even when the flag does not change.
    ++m_nChangeStamp;
}

// Appends rows after the last one: InsertRows maps this page row to one past the rung's last row
// number.
void CLadderDocBase::GrowRung(CRung& rung, int32_t rows) { rung.InsertRows(rung.m_nLastRow + 1, rows); }

int32_t CLadderDocBase::RowOfY(int32_t y) const { return LadderRowOfY(PageHeight(), y); }

void CLadderDocBase::RowColumnOfRect(const plat::Rect& rect, int32_t& row, int32_t& column) const
{
    // Row counts from the higher edge and column from the left edge. For example, a top at
    // PageHeight/2 gives row 1, one cell lower gives row 2, and a left edge at -PageWidth/2 gives
    // column 1.
    row = (PageHeight() / 2 - std::max(rect.top, rect.bottom)) / kCell + 1;
    column = (PageWidth() / 2 + std::min(rect.left, rect.right)) / kCell + 1;
}

// ---- CRung ---------------------------------------------------------------------------

CRung::CRung() { Reset(); }

CRung::CRung(int32_t firstRow, int32_t lastRow, int32_t rungNumber, int32_t top, CLadderDocBase* document)
    : m_pDocument(document), m_nRungNumber(rungNumber), m_nFirstRow(firstRow), m_nLastRow(lastRow), m_nTop(top)
{
    // For first 5 and last 7 the rung gets three rows numbered 1 to 3, and its bottom lies three
    // cells below its top.
    m_nBottom = top - kCell * (lastRow - firstRow + 1);
    for (int32_t k = 1; k <= lastRow - firstRow + 1; ++k) {
        auto row = std::make_unique<CRowRung>(k);
        row->m_pRung = this;
        row->m_pDocument = document;
        m_rows.push_back(std::move(row));
    }
    Reset();
}

CRung::~CRung() = default;

// Restores flags and header counts to defaults and detaches the document; rows, geometry, label
// and comment are left as they are.
void CRung::Reset()
{
    m_bSelected = false;
    m_nColumnCount = kLadderColumnCount;
    m_bBoundaryShown = true;
    m_nHeaderRowsShown = 0;
    m_nHeaderRowCount = 0;
    m_pDocument = nullptr;
    m_code.clear();
    m_bPasted = false;
    m_bRemapOnWrite = false;
    m_bChanged = true;
}

// With no document these fall back to the library's page size.
int32_t CRung::PageWidth() const { return m_pDocument ? m_pDocument->PageWidth() : kLadderPageWidth; }
int32_t CRung::PageHeight() const { return m_pDocument ? m_pDocument->PageHeight() : kLadderPageHeight; }

bool CRung::OverlapsY(int32_t y1, int32_t y2) const
{
    // With top 100 and bottom 60, y1 = 80 lies inside; y1 = 120 and y2 = 90 span the top; y1 = 120
    // and y2 = 110 do not overlap.
    if (y1 < m_nTop && y1 >= m_nBottom)
        return true;
    return y1 >= m_nTop && y2 <= m_nTop;
}

plat::Rect CRung::GetBoundaryRect(plat::Rect& rect, int32_t y) const
{
    // A band two units high around y, across the full page width; the caller's rect receives the
    // same value.
    rect = plat::Rect(-PageWidth() / 2, y + 1, PageWidth() / 2, y - 1);
    return rect;
}

CRowRung* CRung::FindRow(int32_t rowNumber) const
{
    // A linear search on rung-relative numbers, so it does not rely on the vector's order.
    for (const auto& row : m_rows)
        if (row->m_nRowNumber == rowNumber)
            return row.get();
    return nullptr;
}

CDrawObjLad* CRung::AddElement(std::unique_ptr<CDrawObjLad>& element, int32_t pageRow, int32_t column)
{
    const int32_t oldRung = element->m_pRung != nullptr ? element->m_pRung->m_nRungNumber : -1;
    // m_pRung and m_nRow are set before the row lookup, so they keep the new values even when null
    // is returned.
    element->m_pRung = this;
    // For first row 10 with two header rows shown, page row 12 maps to row 1.
    element->m_nRow = pageRow - m_nFirstRow - m_nHeaderRowsShown + 1;
    CRowRung* row = FindRow(element->m_nRow);
    if (row == nullptr)
        return nullptr;
    CDrawObjLad* placed = row->InsertElement(std::move(element), column);
    if (m_pDocument != nullptr) {
        const int32_t lower = std::min(placed->m_rect.top, placed->m_rect.bottom);
        if (lower < m_nBottom) {
            // Rows are added by rounding up: an element reaching 1.5 cells below the bottom adds 2
            // rows.
            m_pDocument->GrowRung(*this, (m_nBottom - lower + kCell - 1) / kCell);
            m_pDocument->UpdateAllViews(0, nullptr);
        }
    }
    // An element coming from another rung marks the rung changed; a new element (-1) or a move
    // within the rung does not.
    if (oldRung >= 0 && oldRung != m_nRungNumber)
        SetChanged(true);
    return placed;
}

// Renumbers every row from index from on and moves its elements with it; a negative count moves
// them up.
void CRung::ShiftRows(size_t from, int32_t rows)
{
    for (size_t i = from; i < m_rows.size(); ++i) {
        m_rows[i]->m_nRowNumber += rows;
        for (const auto& e : m_rows[i]->m_elements)
            MoveElementRows(*e, rows);
    }
}

bool CRung::InsertRows(int32_t pageRow, int32_t count)
{
    // Clamped to 1, so page rows above the element area insert before the first row.
    const int32_t k = std::max(1, pageRow - m_nFirstRow - m_nHeaderRowsShown + 1);
    // When no row has number k or higher, the new rows are appended at the end.
    size_t first = m_rows.size();
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->m_nRowNumber >= k) {
            first = i;
            break;
        }
    // Existing rows shift first so the new ones can take numbers k onward. For rows 1, 2, 3,
    // inserting two at k = 2 gives new rows 2 and 3, and the old 2 and 3 become 4 and 5.
    ShiftRows(first, count);
    for (int32_t n = 0; n < count; ++n) {
        auto row = std::make_unique<CRowRung>(k + n);
        row->m_pRung = this;
        row->m_pDocument = m_pDocument;
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(first + n), std::move(row));
    }
    m_nLastRow += count;
    m_nBottom -= kCell * count;
    SetChanged(true);
    return true;
}

bool CRung::DeleteRow(int32_t pageRow, bool ignoreNeighbours)
{
    // The check on the only remaining row comes first, before the page row is even looked up.
    if (m_rows.size() == 1) {
        theApp().AppMessageBox("There must be one row in rung; can not be deleted.");
        return false;
    }
    const int32_t k = pageRow - m_nHeaderRowsShown - m_nFirstRow + 1;
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [k](const auto& r) { return r->m_nRowNumber == k; });
    // A page row outside the rung fails without any message.
    if (found == m_rows.end())
        return false;
    // Selects the elements that block the deletion before showing the message, so the user sees
    // what to clear.
    auto refuse = [this](std::vector<CDrawObjLad*> selection) {
        if (m_pDocument != nullptr)
            m_pDocument->SelectOnly(selection);
        theApp().AppMessageBox("Row is not empty; can not be deleted.");
        return false;
    };
    if (!(*found)->m_elements.empty()) {
        std::vector<CDrawObjLad*> selection;
        for (const auto& e : (*found)->m_elements)
            selection.push_back(e.get());
        return refuse(selection);
    }
    if (!ignoreNeighbours) {
        // This equals PageHeight/2 - kCell*(pageRow - 1), the page top of the deleted row. Any
        // element of any row that crosses it, such as a tall vertical line, blocks the deletion.
        const int32_t top = PageHeight() / 2 - kCell * (m_nFirstRow + m_nHeaderRowsShown + k - 2);
        const plat::Rect strip(-PageWidth() / 2, top, PageWidth() / 2, top - kCell);
        for (const auto& row : m_rows)
            for (const auto& e : row->m_elements)
                if (e->Intersects(strip))
                    return refuse({e.get()});
    }
    const auto index = static_cast<size_t>(found - m_rows.begin());
    // The rows below are renumbered and their elements moved up one cell before the row is erased,
    // so the numbers stay contiguous.
    ShiftRows(index + 1, -1);
    std::unique_ptr<CRowRung> removed = std::move(m_rows[index]);
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
    removed->DeleteElements();
    --m_nLastRow;
    m_nBottom += kCell;
    SetChanged(true);
    return true;
}

bool CRung::MoveByRows(int32_t count, int32_t mode, bool withHeader, bool bottomOnly)
{
    const bool down = mode == 1 || mode == 3;
    if (mode == 3)
        ++m_nRungNumber;
    // Header rows join the distance only when withHeader is set; element rectangles move by it,
    // but their m_nRow is not changed here.
    const int32_t d = count + (withHeader ? m_nHeaderRowsShown : 0);
    const int32_t dy = down ? -kCell * d : kCell * d;
    for (const auto& row : m_rows)
        for (const auto& e : row->m_elements) {
            e->m_rect.top += dy;
            e->m_rect.bottom += dy;
        }
    if (down) {
        // With bottomOnly the first row and top stay put, so the rung stretches or shrinks instead
        // of moving.
        if (!bottomOnly) {
            m_nFirstRow += count;
            m_nTop -= kCell * count;
        }
        m_nLastRow += d;
        m_nBottom -= kCell * d;
    } else {
        if (!bottomOnly) {
            m_nFirstRow -= count;
            m_nTop += kCell * count;
        }
        m_nBottom += kCell * d;
        m_nLastRow -= d;
    }
    return true;
}

void CRung::MoveToRow(int32_t firstRow, int32_t rungNumber, bool newRung, CLadderScreen* screen)
{
    m_nRungNumber = rungNumber;
    if (screen != nullptr) {
        m_pDocument = screen->m_pDocument;
        SetRowOwners();
    }
    m_bSelected = false;
    if (newRung)
        m_bPasted = true;
    // Moving from first row 4 to row 9 goes down 5 rows with mode 1; moving from 9 to 4 goes up 5
    // with mode 2; equal rows leave the geometry alone.
    const int32_t rows = firstRow - m_nFirstRow;
    if (rows > 0)
        MoveByRows(rows, 1, false, false);
    else if (rows < 0)
        MoveByRows(-rows, 2, false, false);
}

void CRung::AttachElements(CLadderDocBase* document, bool renumber)
{
    for (const auto& row : m_rows)
        row->AttachElements(document, this, renumber);
}

void CRung::SetRowOwners()
{
    for (const auto& row : m_rows)
        row->SetOwner(m_pDocument, this);
}

void CRung::NormalizeLines()
{
    for (const auto& row : m_rows)
        row->NormalizeLines();
}

bool CRung::VerifyElements(int& errorCounter, CCompileErrorList& errors)
{
    bool ok = true;
    // The call comes before && ok so every row is checked and reports its errors after an earlier
    // failure.
    for (const auto& row : m_rows)
        ok = row->VerifyElements(errorCounter, errors) && ok;
    return ok;
}

bool CRung::CheckRows(int& errorCounter, CCompileErrorList& errors)
{
    bool ok = true;
    for (const auto& row : m_rows)
        ok = row->CheckConnections(errorCounter, errors) && ok;
    return ok;
}

std::vector<CDrawObjLad*> CRung::FindElementsAt(int32_t rowNumber, int32_t column, const CDrawObjLad* exclude) const
{
    std::vector<CDrawObjLad*> found;
    const CRowRung* row = FindRow(rowNumber);
    if (row == nullptr)
        return found;
    for (const auto& e : row->m_elements) {
        // Relies on column order: the scan stops at the first element beyond the column.
        if (e->m_nColumn > column)
            break;
        if (e->m_nColumn == column && e.get() != exclude)
            found.push_back(e.get());
    }
    // When the excluded element starts just right of the column, the scan looks left for a wide
    // element ending there. For example, one at column 3, three cells wide, covers 3 to 5 and is
    // found for column 5 beside an excluded element at 6.
    if (exclude != nullptr && exclude->m_nColumn == column + 1 && column - 1 >= 1) {
        for (int32_t c = column - 1; c >= 1; --c) {
            for (const auto& e : row->m_elements) {
                if (e->m_nColumn >= column)
                    break;
                const int32_t width = std::abs(e->m_rect.right - e->m_rect.left) / kCell;
                if (e->m_nColumn == c && width > 1 && c + width - 1 == column) {
                    found.push_back(e.get());
                    return found;
                }
            }
        }
    }
    return found;
}

int32_t CRung::FindLowestUsedRow()
{
    const int32_t halfW = PageWidth() / 2;
    // Scans one-cell bands upward from the bottom to one cell above the top. The first band any
    // element touches is stored and 1 is returned; otherwise top minus a cell is stored and
    // returned (1 when it is zero).
    for (int32_t y = m_nBottom; y <= m_nTop + kCell; y += kCell) {
        const plat::Rect strip(-halfW, y + kCell, halfW, y);
        for (const auto& row : m_rows)
            for (const auto& e : row->m_elements)
                if (e->Intersects(strip)) {
                    m_nLowestUsedY = y;
                    return 1;
                }
    }
    m_nLowestUsedY = m_nTop - kCell;
    return m_nLowestUsedY != 0 ? m_nLowestUsedY : 1;
}

void CRung::DeleteAllRows()
{
    // Undoes tag usages and element-list entries before the rows are destroyed.
    for (const auto& row : m_rows)
        row->DeleteElements();
    m_rows.clear();
}

// Empties a clone destination through DeleteLadderObjects, which CRowRung grants access to as a
// friend.
void DeleteRowList(std::vector<std::unique_ptr<CRowRung>>& rows)
{
    for (const auto& row : rows)
        DeleteLadderObjects(row->m_elements);
    rows.clear();
}

std::unique_ptr<CRung> CRung::Clone(int32_t screenKind) const
{
    auto copy = std::make_unique<CRung>();
    CloneInto(*copy, screenKind);
    return copy;
}

void CRung::CloneInto(CRung& destination, int32_t screenKind) const
{
    CRung* copy = &destination;
    copy->m_pDocument = m_pDocument;
    copy->m_bChanged = m_bChanged;
    copy->m_nHeaderRowsShown = m_nHeaderRowsShown;
    copy->m_nHeaderRowCount = m_nHeaderRowCount;
    copy->m_nRungNumber = m_nRungNumber;
    copy->m_nFirstRow = m_nFirstRow;
    copy->m_nLastRow = m_nLastRow;
    copy->m_nColumnCount = m_nColumnCount;
    copy->m_bBoundaryShown = m_bBoundaryShown;
    copy->m_nTop = m_nTop;
    copy->m_nBottom = m_nBottom;
    copy->m_strComment = m_strComment;
    copy->m_strLabel = m_strLabel;
    copy->m_bSelected = m_bSelected;
    copy->m_code = m_code;
    copy->m_bRemapOnWrite = m_bRemapOnWrite;
    // The destination's own rows are emptied first; each cloned row is then rebound to the copy,
    // not to the source rung.
    DeleteRowList(copy->m_rows);
    for (const auto& row : m_rows) {
        std::unique_ptr<CRowRung> rowCopy = row->Clone(screenKind);
        rowCopy->SetOwner(copy->m_pDocument, copy);
        copy->m_rows.push_back(std::move(rowCopy));
    }
}

// ---- CRowRung ------------------------------------------------------------------------

CRowRung::~CRowRung() = default;

std::unique_ptr<CRowRung> CRowRung::Clone(int32_t screenKind) const
{
    auto copy = std::make_unique<CRowRung>();
    CloneInto(*copy, screenKind);
    return copy;
}

void CRowRung::CloneInto(CRowRung& destination, int32_t screenKind) const
{
    CRowRung* copy = &destination;
    copy->m_pDocument = m_pDocument;
    copy->m_nRowNumber = m_nRowNumber;
    DeleteLadderObjects(copy->m_elements);
    for (const auto& e : m_elements) {
        // Returns misplaced for the screen kind are dropped, and an element whose CopyTo gives
        // null is skipped. Restricted kinds are still copied but raise the shared flag.
        if (IsMisplacedReturn(screenKind, *e))
            continue;
        if (IsLadderKindRestricted(e->m_nKind))
            g_bRestrictedInstruction = 1;
        if (auto element = e->CopyTo())
            copy->AddElement(std::move(element));
    }
}

CDrawObjLad* CRowRung::AddElement(std::unique_ptr<CDrawObjLad> element)
{
    // Appends without ordering, so callers such as cloning and reading rely on the source order
    // already being column order.
    element->m_pRowObject = this;
    m_elements.push_back(std::move(element));
    return m_elements.back().get();
}

CDrawObjLad* CRowRung::InsertElement(std::unique_ptr<CDrawObjLad> element, int32_t column)
{
    element->m_pRowObject = this;
    const CDrawObjLad& n = *element;
    // Finds the first element at or past the column, then skips over consecutive vertical lines in
    // that column.
    auto at = std::find_if(m_elements.begin(), m_elements.end(), [column](const auto& e) { return e->m_nColumn >= column; });
    if (at != m_elements.end()) {
        if (IsVerticalLine(**at))
            while (at + 1 != m_elements.end() && IsVerticalLine(**(at + 1)) && (*(at + 1))->m_nColumn == column)
                ++at;
        if ((*at)->m_nColumn == column) {
            const bool nLine = IsLineKind(n), eLine = IsLineKind(**at);
            bool after = false;
            // Within one column, a new horizontal line goes after an existing line and a vertical
            // one before it. A non-line goes after a line, a line goes before a non-line, and two
            // non-lines insert the new one first.
            if (nLine && eLine)
                after = !IsVerticalLine(n);
            else
                after = !nLine && eLine;
            if (after)
                ++at;
        }
    }
    return m_elements.insert(at, std::move(element))->get();
}

std::unique_ptr<CDrawObjLad> CRowRung::RemoveElement(const CDrawObjLad* element)
{
    const auto found = std::find_if(m_elements.begin(), m_elements.end(),
                                    [element](const auto& owned) { return owned.get() == element; });
    if (found == m_elements.end())
        return nullptr;
    std::unique_ptr<CDrawObjLad> taken = std::move(*found);
    m_elements.erase(found);
    // The taken element keeps its rung and document pointers; only the row owner is cleared.
    taken->m_pRowObject = nullptr;
    return taken;
}

void CRowRung::AttachElements(CLadderDocBase* document, CRung* rung, bool renumber)
{
    m_pDocument = document;
    m_pRung = rung;
    for (const auto& e : m_elements) {
        e->m_pDocument = document;
        e->m_pRowObject = this;
        e->m_pRung = rung;
        // Registers tag usages and, with a document, adds the element to its list. Element numbers
        // are only replaced when renumber is set.
        e->AddTagUsages();
        if (renumber && document != nullptr)
            e->m_nElementNumber = document->TakeElementNumber();
        if (document != nullptr)
            document->AddToElementList(e.get());
    }
}

// Rebinds owners only: no tag usages, element numbers or element-list entries change, and the
// elements' document pointers stay.
void CRowRung::SetOwner(CLadderDocBase* document, CRung* rung)
{
    m_pDocument = document;
    m_pRung = rung;
    for (const auto& e : m_elements) {
        e->m_pRowObject = this;
        e->m_pRung = rung;
    }
}

void CRowRung::DeleteElements()
{
    for (const auto& e : m_elements) {
        e->RemoveTagUsages();
        if (m_pDocument != nullptr)
            m_pDocument->RemoveFromElementList(e.get());
    }
    m_elements.clear();
}

void CRowRung::NormalizeLines()
{
    auto degenerate = [](const CDrawObjLad& e) {
        if (e.m_nKind != LAD_KIND_LINE)
            return false;
        const plat::Rect& r = e.m_rect;
        // Vertical lines shorter than 4 units and horizontal lines of 3 units or less are removed
        // before merging.
        return (r.left == r.right && std::abs(r.top - r.bottom) < 4) ||
               (r.top == r.bottom && std::abs(r.left - r.right) <= 3);
    };
    std::erase_if(m_elements, [&](const auto& e) { return degenerate(*e); });

    std::vector<CDrawObjLad*> processed;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        CDrawObjLad* line = m_elements[i].get();
        // Lines shorter than one cell are left whole; pieces already produced by splitting are
        // skipped so they are not split again.
        if (!IsHorizontalLine(*line) || std::abs(line->m_rect.right - line->m_rect.left) < kCell)
            continue;
        if (std::find(processed.begin(), processed.end(), line) != processed.end())
            continue;
        plat::Rect& r = line->m_rect;
        if (r.left > r.right)
            std::swap(r.left, r.right);
        // Following horizontal lines that join or touch the span are merged into it. Because the
        // list is in column order, the scan stops at the first one that starts past the span and
        // is not column-adjacent.
        for (size_t j = i + 1; j < m_elements.size();) {
            CDrawObjLad* next = m_elements[j].get();
            if (!IsHorizontalLine(*next) || std::find(processed.begin(), processed.end(), next) != processed.end()) {
                ++j;
                continue;
            }
            const int32_t nextLeft = std::min(next->m_rect.left, next->m_rect.right);
            const bool adjacent = next->m_nColumn == line->m_nColumn + (r.right - r.left) / kCell;
            if (!adjacent && nextLeft > r.right)
                break;
            r.right = std::max({r.right, next->m_rect.left, next->m_rect.right});
            // Neighbour back links to a merged line are cleared before the line is erased, so no
            // link points at a destroyed element.
            if (next->m_pLeft != nullptr && next->m_pLeft->m_pRight == next)
                next->m_pLeft->m_pRight = nullptr;
            if (next->m_pRight != nullptr && next->m_pRight->m_pLeft == next)
                next->m_pRight->m_pLeft = nullptr;
            m_elements.erase(m_elements.begin() + static_cast<std::ptrdiff_t>(j));
        }
        // A span of 3*kCell gives 3 segments: the original line shrinks to its first cell, and two
        // one-cell copies are inserted at the next columns and linked in a chain.
        const int32_t segments = (r.right - r.left) / kCell;
        CDrawObjLad* previous = line;
        for (int32_t s = 1; s < segments; ++s) {
            std::unique_ptr<CDrawObjLad> piece = line->CopyTo();
            piece->m_rect.left = r.left + kCell * s;
            piece->m_rect.right = piece->m_rect.left + kCell;
            piece->m_nColumn = line->m_nColumn + s;
            CDrawObjLad* placed = InsertElement(std::move(piece), line->m_nColumn + s);
            Link(previous, placed);
            processed.push_back(placed);
            previous = placed;
        }
        r.right = r.left + kCell;
        processed.push_back(line);
    }

    for (size_t i = 0; i + 1 < m_elements.size(); ++i) {
        CDrawObjLad* e = m_elements[i].get();
        CDrawObjLad* next = m_elements[i + 1].get();
        const bool wasProcessed = std::find(processed.begin(), processed.end(), e) != processed.end();
        // Consecutive elements are linked when a split piece shares its column with the next
        // element, when a non-vertical element ends where the next one starts, or when two lines
        // share a column.
        if ((wasProcessed && next->m_nColumn == e->m_nColumn) ||
            (!IsVerticalLine(*e) && e->m_nColumn + WidthInColumns(*e) == next->m_nColumn) ||
            (e->m_nKind == LAD_KIND_LINE && next->m_nKind == LAD_KIND_LINE && e->m_nColumn == next->m_nColumn))
            Link(e, next);
    }
}

bool CRowRung::VerifyElements(int& errorCounter, CCompileErrorList& errors)
{
    bool ok = true;
    for (const auto& e : m_elements)
        ok = e->Verify(errorCounter, errors) && ok;
    return ok;
}

bool CRowRung::ReadElements(plat::ByteStream& file, CLadderDocBase* document)
{
    m_pDocument = document;
    // The record does not count its elements; most rows hold no more than this.
    constexpr size_t kElementsMostRowsHold = 8;
    // Only a reservation hint; the loop reads until the row end marker whatever the count.
    m_elements.reserve(m_elements.size() + kElementsMostRowsHold);
    for (;;) {
        uint8_t head[3];
        if (!file.Read(head, sizeof head))
            return false;
        // Each record starts with three bytes: a 16-bit length, low byte first, then the element
        // kind.
        const int32_t kind = head[2];
        // The restriction check runs before the row end test, so a restricted end kind would still
        // raise the flag.
        const bool restrictedKind = IsLadderKindRestricted(kind);
        if (restrictedKind)
            g_bRestrictedInstruction = 1;
        if (kind == LAD_KIND_ROW_END)
            return true;
        std::unique_ptr<CDrawObjLad> element = CreateLadderElementOfKind(kind);
        if (element == nullptr) {
            theApp().AppMessageBox("Unknown ladder element found!", plat::MB_ICONQUESTION);
            return false;
        }
        // Low byte first: head bytes 0x10 and 0x01 give 272.
        element->m_nRecordLength = static_cast<uint32_t>(head[0] | (head[1] << 8));
        // A reader may restrict its element by what the record holds (a serial
        // port the PLC model lacks); the message then names this element.
        const uint8_t restrictedBefore = g_bRestrictedInstruction;
        // Clearing the flag lets this record's own reader be detected; the earlier value is OR-ed
        // back afterwards, so a flag raised before is never lost.
        g_bRestrictedInstruction = 0;
        const bool read = element->ReadRecord(file, m_pRung, this, document);
        const bool restricted = restrictedKind || g_bRestrictedInstruction != 0;
        g_bRestrictedInstruction |= restrictedBefore;
        // A failed record is discarded; elements added earlier in the row stay.
        if (!read)
            return false;
        CDrawObjLad* added = AddElement(std::move(element));
        if (document != nullptr)
            document->AddToElementList(added);
        // Each restricted element overwrites the message, so it names the last one. For rung 7
        // with label A it reads "...Rung-7-A'".
        if (restricted && m_pRung != nullptr) {
            // Plain joining: names and labels may hold '%'; the "%s" is left for the screen title.
            g_strRestrictedInstructionMessage =
                "Restricted Instruction (" + added->GetName() + ") Present in '%s:Rung-" +
                std::to_string(m_pRung->m_nRungNumber) + (m_pRung->m_strLabel.empty() ? "" : "-" + m_pRung->m_strLabel) +
                "'\nCannot open PLC Ladder Logic.";
        }
    }
}

bool CRowRung::WriteElements(plat::ByteStream& file, bool remapTagIds)
{
    for (const auto& e : m_elements) {
        // Tag IDs are remapped just before each element is written. A failed write returns at
        // once, without the row end marker.
        if (remapTagIds)
            e->RemapTagIds();
        if (!e->WriteRecord(file))
            return false;
    }
    return WriteRowEndMarker(file);
}

int32_t CRowRung::GetHeight() const
{
    int32_t height = kCell;
    for (const auto& e : m_elements) {
        const int32_t h = std::abs(e->m_rect.top - e->m_rect.bottom);
        if (h > height) {
            height = h;
            // A line that sets the tallest height gets one extra cell: a line two cells tall gives
            // three. A later, taller non-line replaces that value.
            if (e->m_nKind == LAD_KIND_LINE)
                height += kCell;
        }
    }
    return height;
}

// ---- free functions ------------------------------------------------------------------

bool IsMisplacedReturn(int32_t screenKind, const CDrawObjLad& element)
{
    // Any nonzero kind below 3, negatives included, counts as misplaced; kind 0 never does.
    return screenKind != 0 && element.m_nKind == LAD_KIND_RETURN && screenKind < 3;
}

int32_t PlcOpcodeToElementKind(int32_t code)
{
    // Several codes share one kind, such as 1 and 7; every code not listed maps to kind 5.
    switch (code) {
    case 1: case 7: return 0;
    case 2: case 8: return 1;
    case 3: return 2;
    case 4: return 3;
    case 9: case 12: return 47;
    case 10: case 14: return 48;
    case 15: return 4;
    case 18: return 34;
    case 33: return 39;
    case 36: return 68;
    case 42: case 44: return 54;
    case 43: case 45: return 55;
    case 46: return 56;
    case 47: return 57;
    case 48: return 58;
    case 50: return 60;
    case 51: return 61;
    case 52: return 62;
    case 53: return 64;
    case 55: case 56: return 66;
    default: return 5;
    }
}

std::vector<std::string> WrapText(const std::string& text, size_t maxChars)
{
    std::vector<std::string> lines;
    if (maxChars == 0)
        return lines;
    // Text after the first NUL character is ignored, and empty text yields no lines.
    const std::string_view all = std::string_view(text).substr(0, text.find('\0'));
    size_t pos = 0;
    while (pos < all.size()) {
        const std::string_view rest = all.substr(pos);
        const size_t feed = rest.find('\n');
        // A line feed breaks the line only when it lies before maxChars, and a carriage return
        // just before it is dropped. For "abcde\nf" at 5, the feed is missed, giving "abcde", an
        // empty line, then "f".
        if (feed != std::string_view::npos && feed < maxChars) {
            size_t end = feed;
            if (end > 0 && rest[end - 1] == '\r')
                --end;
            lines.emplace_back(rest.substr(0, end));
            pos += feed + 1;
            continue;
        }
        if (rest.size() <= maxChars) {
            lines.emplace_back(rest);
            break;
        }
        // The blank may sit at position maxChars and is dropped. For "ab cd ef" at 5, the lines
        // are "ab cd" and "ef".
        const size_t blank = rest.substr(0, maxChars + 1).rfind(' ');
        if (blank != std::string_view::npos) {
            lines.emplace_back(rest.substr(0, blank));
            pos += blank + 1;
        } else {
            lines.emplace_back(rest.substr(0, maxChars));
            pos += maxChars;
        }
    }
    return lines;
}

int CountCommentLines(const std::string& text)
{
    // Measures against the library's page width, not the document's.
    return static_cast<int>(WrapText(text, kLadderPageWidth / 8).size());
}

int32_t RungHeaderRowsFor(const std::string& comment)
{
    constexpr int32_t kTextLineHeight = 16;
    // An empty comment still takes two text lines. Each line is 16 units, rounded up to whole
    // cells, so a one-line comment needs 32 units' worth of cells.
    const int lines = comment.empty() ? 2 : 1 + CountCommentLines("Comment: " + comment);
    return (kTextLineHeight * lines + kCell - 1) / kCell;
}
