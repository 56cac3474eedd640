// Editing the rungs of an open ladder screen: lookup by position, selection,
// rows, rungs, the rung clipboard, labels and comments, drawing.

#include <algorithm>
#include <cstdlib>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "app/TextUtil.h"
#include "ladder/model/LadderHosts.h"
#include "ladder/model/LadderScreen.h"
#include "ladder/model/LadderServices.h"
#include "ladder/model/LadderUndo.h"
#include "platform/gfx/Canvas.h"

// CopySelectedRungs fills this with clones in the order the rungs were selected, not by rung
// number. PasteRungs clones from it again, so one copy can be pasted any number of times.
std::vector<std::unique_ptr<CRung>> g_rungClipboard;
// PasteRungs raises this only around the loop that places the clones, after the rungs behind the
// paste point have already moved down.
uint8_t g_bPastingRungs = 0;
int32_t g_nLadderDebugState = 0;

namespace {

// Every row is one cell high. A rung's top and bottom are y values that step by this size per row.
constexpr int32_t kCell = kLadderCellSize;
constexpr int32_t kAreaWidth = kLadderPageWidth;
// Pixel tolerance around a rung's bottom line. RungBottomEdgeAt hits within four pixels either
// side of it. IsPointOutsideRungs with slack still counts points up to four pixels below the last
// rung's bottom as inside.
constexpr int32_t kEdgeSlack = 4;
constexpr int32_t kDebugStateBreakpoints = 2;

// Moves of CRung::MoveByRows by what caused them.
constexpr int32_t kMoveHeaderDown = 1;
// These move codes go to CRung::MoveByRows, always with a positive row count; MoveRung chooses
// between the down and up codes by the sign.
constexpr int32_t kMoveHeaderUp = 2;
constexpr int32_t kMoveRemovedUp = 4;

// Set while the visible elements are being registered for monitoring.
bool g_bRegisteringMonitoredElements = false;

// Several edits behave differently while the project is edited online: deleting rungs asks no
// question and flags a structure change, and label or comment changes mark the rung changed.
bool IsOnlineEdit() { return theApp().m_nProjectMode == PROJECT_MODE_ONLINE_EDIT; }
bool IsLine(const CDrawObjLad& e) { return e.m_nKind == LAD_KIND_LINE || e.m_nKind == LAD_KIND_VERTICAL_LINE; }
// Counts the rung's rows from first to last inclusive, header rows among them; rows 5 to 7 give 3.
int32_t RowSpan(const CRung& rung) { return rung.m_nLastRow - rung.m_nFirstRow + 1; }

// Positive rows move down the page, negative up.
void MoveRung(CRung& rung, int32_t rows, bool bottomOnly)
{
    // A zero count moves nothing. Otherwise the sign picks the code, so MoveByRows always receives
    // a positive number of rows.
    if (rows > 0)
        rung.MoveByRows(rows, kMoveHeaderDown, false, bottomOnly);
    else if (rows < 0)
        rung.MoveByRows(-rows, kMoveHeaderUp, false, bottomOnly);
}

// A rectangle with y growing upward: top is the larger y.
bool Overlaps(const plat::Rect& a, const plat::Rect& b)
{
    // The inequalities are strict, so two rectangles that only share an edge do not overlap. A
    // left/right of 0/10 against 10/20 gives false.
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// A rectangle with no width or no height counts as no marker. SelectRungAt sets a one-row band the
// width of the area once a non-header row is clicked exclusively.
bool IsMarkerSet(const plat::Rect& r) { return r.left != r.right && r.top != r.bottom; }

size_t IndexOf(const std::vector<std::unique_ptr<CRung>>& rungs, const CRung* rung)
{
    // Rungs are compared by address. A result equal to size() means the rung is not on this
    // screen, and callers looping from the next index then do nothing.
    for (size_t i = 0; i < rungs.size(); ++i)
        if (rungs[i].get() == rung)
            return i;
    return rungs.size();
}

void Select(std::vector<CRung*>& selection, CRung& rung)
{
    // Selecting twice is harmless: the flag and the list stay in step and the list keeps no
    // duplicates. The list is in the order of selection.
    if (rung.m_bSelected)
        return;
    rung.m_bSelected = true;
    selection.push_back(&rung);
}

void Deselect(std::vector<CRung*>& selection, CRung& rung)
{
    // The flag is cleared even for a rung that is not in the list; erasing then removes nothing.
    rung.m_bSelected = false;
    std::erase(selection, &rung);
}

// The rung's label and comment as they are now, for undoing their change.
std::unique_ptr<CCommentURdoLad> CommentUndoRecord(const CLadderScreen& screen, const CRung& rung)
{
    // Callers build this before changing the rung, so the record holds the old label, comment and
    // header state for the undo.
    auto record = std::make_unique<CCommentURdoLad>();
    record->m_bLabelsShown = screen.m_bLabelsShown;
    record->m_nRungNumber = rung.m_nRungNumber;
    record->m_strComment = rung.m_strComment;
    record->m_strLabel = rung.m_strLabel;
    return record;
}

// Shows or hides every rung's header: each rung's top moves by the header
// rows that appeared or vanished above it, its elements and bottom also by
// its own. Rungs already in the wanted state do not move.
void ApplyHeaderVisibility(CLadderScreen& screen, bool show)
{
    // The first loop sums the change over all rungs so the page grows once, before anything moves.
    // Hiding gives a negative sum and grows nothing.
    int32_t growth = 0;
    for (const auto& rung : screen.m_rungs)
        growth += (show ? rung->m_nHeaderRowCount : 0) - rung->m_nHeaderRowsShown;
    if (growth > 0)
        screen.GrowForRows(growth);
    // Example while showing, with rung A having 2 header rows and B 1, neither shown: A's bottom
    // moves down 2, then B moves down 2 as a whole and its bottom 1 more.
    int32_t above = 0;
    for (const auto& rung : screen.m_rungs) {
        const int32_t own = (show ? rung->m_nHeaderRowCount : 0) - rung->m_nHeaderRowsShown;
        MoveRung(*rung, above, false);
        MoveRung(*rung, own, true);
        rung->SetHeaderShown(show);
        above += own;
    }
}

// The rung and every rung after it grow or shrink by the header rows' change.
void ResizeHeader(CLadderScreen& screen, CRung& rung, int32_t newRows)
{
    // Example: a header shown with 3 rows that is resized to 1 gives a change of -2. The rung's
    // bottom and every later rung rise 2 rows. Only growth enlarges the page.
    const int32_t change = newRows - rung.m_nHeaderRowsShown;
    if (change > 0)
        screen.GrowForRows(change);
    rung.m_nHeaderRowCount = newRows;
    rung.m_nHeaderRowsShown = newRows;
    MoveRung(rung, change, true);
    for (size_t i = IndexOf(screen.m_rungs, &rung) + 1; i < screen.m_rungs.size(); ++i)
        MoveRung(*screen.m_rungs[i], change, false);
}

}  // namespace

// Without a document the screen falls back to the default page size, so lookups by position still
// work on a detached screen.
int32_t CLadderScreen::PageWidth() const { return m_pDocument ? m_pDocument->PageWidth() : kLadderPageWidth; }
int32_t CLadderScreen::PageHeight() const { return m_pDocument ? m_pDocument->PageHeight() : kLadderPageHeight; }

// Without a document nothing is marked, and the edit still takes place.
void CLadderScreen::MarkModified()
{
    if (m_pDocument != nullptr)
        m_pDocument->SetLadderModified(true);
}

void ClearRungClipboard() { g_rungClipboard.clear(); }

// ---- positions and lookup ----------------------------------------------------------------

CRung* CLadderScreen::GetRung(int32_t rungNumber) const
{
    // Linear search by rung number; null when no rung carries it.
    for (const auto& rung : m_rungs)
        if (rung->m_nRungNumber == rungNumber)
            return rung.get();
    return nullptr;
}

CRung* CLadderScreen::RungAtRow(int32_t row) const
{
    // The row range includes the rung's header rows, so a click on a label or comment finds its
    // rung. The first rung in list order wins.
    for (const auto& rung : m_rungs)
        if (row >= rung->m_nFirstRow && row <= rung->m_nLastRow)
            return rung.get();
    return nullptr;
}

CRung* CLadderScreen::RungAtY(int32_t y1, int32_t y2) const
{
    // Only the higher of the two y values is used. A rung owns its top line but not its bottom
    // line, so a y on the border between two rungs belongs to the lower one.
    const int32_t y = std::max(y1, y2);
    for (const auto& rung : m_rungs)
        if (rung->m_nTop >= y && y > rung->m_nBottom)
            return rung.get();
    return nullptr;
}

CRung* CLadderScreen::RungInRange(int32_t y1, int32_t y2) const
{
    // The two y values may come in either order; they are sorted into high and low before each
    // rung's overlap test.
    for (const auto& rung : m_rungs)
        if (rung->OverlapsY(std::max(y1, y2), std::min(y1, y2)))
            return rung.get();
    return nullptr;
}

// With no rungs the bottom is 0; otherwise it is the last rung's bottom, as rungs are kept in page
// order.
int32_t CLadderScreen::GetBottom() const { return m_rungs.empty() ? 0 : m_rungs.back()->m_nBottom; }

bool CLadderScreen::IsPointOutsideRungs(int32_t x, int32_t y, bool withSlack) const
{
    if (m_rungs.empty())
        return true;
    // A point is outside when it lies at or below the last rung's bottom, at or above the first
    // rung's top, or beyond half the page width on either side. An empty screen has every point
    // outside.
    const int32_t bottom = m_rungs.back()->m_nBottom - (withSlack ? kEdgeSlack : 0);
    const int32_t halfWidth = PageWidth() / 2;
    return y <= bottom || x > halfWidth || x < -halfWidth || y >= m_rungs.front()->m_nTop;
}

CRung* CLadderScreen::RungBottomEdgeAt(int32_t x, int32_t y, int32_t& hitCode) const
{
    // hitCode stays 0 unless a bottom edge is hit, which sets it to 2; the caller may read it even
    // when null is returned.
    hitCode = 0;
    const int32_t halfWidth = PageWidth() / 2;
    // The accepted x range includes the left edge of the page and excludes the right edge.
    if (x < -halfWidth || x >= halfWidth)
        return nullptr;
    for (const auto& rung : m_rungs)
        if (rung->m_nBottom - kEdgeSlack < y && y <= rung->m_nBottom + kEdgeSlack) {
            hitCode = 2;
            return rung.get();
        }
    return nullptr;
}

bool CLadderScreen::IntersectRungs(int32_t x1, int32_t y1, int32_t x2, int32_t y2, plat::Rect& band) const
{
    // Normalised so that top is the larger y, as Overlaps expects. A click that has no width or
    // height is widened by one pixel each way, so the strict overlap test can still hit it.
    plat::Rect area(std::min(x1, x2), std::max(y1, y2), std::max(x1, x2), std::min(y1, y2));
    if (area.left == area.right) {
        --area.left;
        ++area.right;
    }
    if (area.top == area.bottom) {
        ++area.top;
        --area.bottom;
    }
    const int32_t halfWidth = PageWidth() / 2;
    for (const auto& rung : m_rungs) {
        // Headers only count while labels are shown. The band handed back is the full-width header
        // area, from the rung's top down by its shown header rows.
        if (m_bLabelsShown && rung->m_nHeaderRowsShown > 0) {
            const plat::Rect header(-halfWidth, rung->m_nTop, halfWidth, rung->m_nTop - kCell * rung->m_nHeaderRowsShown);
            if (Overlaps(header, area)) {
                band = header;
                return true;
            }
        }
        // A rung's bottom line strictly inside the area also counts as a hit, but band is then
        // left as the caller passed it in.
        if (area.bottom < rung->m_nBottom && rung->m_nBottom < area.top)
            return true;
    }
    return false;
}

int32_t CLadderScreen::GetRungNumberOfLabel(const std::string& label) const
{
    // An empty text names no rung, even one whose label is empty.
    if (label.empty())
        return 0;
    // The comparison ignores case, and the first rung in page order with that label is taken. 0 is
    // the not-found value.
    for (const auto& rung : m_rungs)
        if (app_text::EqualNoCase(rung->m_strLabel, label))
            return rung->m_nRungNumber;
    return 0;
}

int32_t CLadderScreen::FindOtherRungWithLabel(int32_t rungNumber, const std::string& label) const
{
    // With fewer than two rungs there can be no other rung, so the search is skipped.
    if (m_rungs.size() <= 1)
        return 0;
    // Rungs without a label are skipped, so an empty label never clashes with another rung.
    for (const auto& rung : m_rungs)
        if (rung->m_nRungNumber != rungNumber && !rung->m_strLabel.empty() &&
            app_text::EqualNoCase(rung->m_strLabel, label))
            return rung->m_nRungNumber;
    return 0;
}

void CLadderScreen::FillLabelCombo(CLadderComboContent& combo, const std::string& label) const
{
    // Labels are appended after whatever the combo already holds. The selection index counts those
    // earlier items too and is set only once, to the first match, while it is still negative.
    for (const auto& rung : m_rungs) {
        if (rung->m_strLabel.empty())
            continue;
        if (!label.empty() && combo.selection < 0 && app_text::EqualNoCase(rung->m_strLabel, label))
            combo.selection = static_cast<int>(combo.items.size());
        combo.items.push_back(rung->m_strLabel);
    }
}

void CLadderScreen::GoToElement(int32_t rungNumber, int32_t row, int32_t column, bool linesToo)
{
    // The screen scrolls to the rung even when no element is found at that row and column;
    // ScrollToElement then receives null.
    CRung* rung = GetRung(rungNumber);
    if (rung == nullptr || m_pDocument == nullptr)
        return;
    CDrawObjLad* found = nullptr;
    if (const CRowRung* rowObject = rung->FindRow(row)) {
        for (const auto& e : rowObject->Elements())
            if (e->m_nColumn == column && (linesToo || e->m_nKind != LAD_KIND_LINE)) {
                found = e.get();
                break;
            }
    }
    m_pDocument->ScrollToElement(*rung, found);
}

CLadderBreakpointPosition CLadderScreen::GetBreakpointPosition(int32_t y) const
{
    // The default position carries flag 1 and zeros elsewhere. Callers receive it unchanged
    // whenever breakpoints cannot be set or the y lies outside the rungs.
    CLadderBreakpointPosition position;
    if (g_nLadderDebugState != kDebugStateBreakpoints)
        return position;
    const CRung* rung = RungAtRow(LadderRowOfY(PageHeight(), y));
    if (rung == nullptr)
        return position;
    // The result is the row inside the rung, 1-based, counted below the shown header. Example: a
    // rung starting at page row 10 with a 2-row header; page row 13 gives 13-10+1-2 = 2, and page
    // row 11 gives 0, a header row.
    const int32_t row = LadderRowOfY(PageHeight(), y) - rung->m_nFirstRow + 1 - (m_bLabelsShown ? rung->m_nHeaderRowsShown : 0);
    // A header row holds no breakpoint.
    if (row < 1)
        return position;
    position.screenNumber = m_nScreenNumber;
    position.rungNumber = rung->m_nRungNumber;
    position.row = static_cast<uint8_t>(row);
    const CRowRung* rowObject = rung->FindRow(row);
    // The column stays 0 unless the row's first element sits in column 1. It is then the column of
    // the first element in the row that is not a line.
    if (rowObject == nullptr || rowObject->Elements().empty() || rowObject->Elements().front()->m_nColumn != 1)
        return position;
    for (const auto& e : rowObject->Elements())
        if (!IsLine(*e)) {
            position.column = static_cast<uint8_t>(e->m_nColumn);
            break;
        }
    return position;
}

// ---- selection ---------------------------------------------------------------------------

bool CLadderScreen::SelectRungAt(int32_t y, bool keep, bool range, bool exclusive)
{
    const int32_t pageRow = LadderRowOfY(PageHeight(), y);
    CRung* rung = RungAtRow(pageRow);
    // Clicking outside every rung clears the whole selection and reports no change of selected
    // rung.
    if (rung == nullptr) {
        ClearRungSelection();
        return false;
    }
    if (exclusive) {
        // The red marker is placed only on a rung's element rows, never on its header. Row 1's top
        // is half the page height, and each row lies one cell lower.
        if (pageRow >= rung->m_nFirstRow + rung->m_nHeaderRowsShown) {
            const int32_t top = PageHeight() / 2 - kCell * (pageRow - 1);
            const int32_t left = -PageWidth() / 2;
            m_markerRect = plat::Rect(left, top, left + kAreaWidth, top - kCell);
        }
        // A click on an already selected rung keeps the whole selection, other rungs included, and
        // returns false.
        if (rung->m_bSelected)
            return false;
        ClearRungSelection();
        Select(m_selectedRungs, *rung);
        return true;
    }
    // A plain click, or a range click with nothing selected, toggles the rung. With keep set, a
    // selected rung stays selected.
    if (!range || m_selectedRungs.empty()) {
        if (!rung->m_bSelected)
            Select(m_selectedRungs, *rung);
        else if (!keep)
            Deselect(m_selectedRungs, *rung);
        return true;
    }
    const int32_t clicked = rung->m_nRungNumber;
    int32_t lowest = clicked;
    int32_t highest = clicked;
    bool allAbove = true;
    // Example: with 7 and 9 selected, clicking 4 finds all of them above, so 5 to 8 are added
    // along with 4. With 2 and 5 selected, clicking 4 drops 5 and adds 3, leaving 2 to 4.
    for (const CRung* selected : m_selectedRungs) {
        allAbove = allAbove && selected->m_nRungNumber > clicked;
        lowest = std::min(lowest, selected->m_nRungNumber);
        highest = std::max(highest, selected->m_nRungNumber);
    }
    if (allAbove) {
        for (const auto& r : m_rungs)
            if (r->m_nRungNumber > clicked && r->m_nRungNumber < highest)
                Select(m_selectedRungs, *r);
    } else {
        for (const auto& r : m_rungs) {
            if (r->m_bSelected && r->m_nRungNumber > clicked)
                Deselect(m_selectedRungs, *r);
            else if (r->m_nRungNumber > lowest && r->m_nRungNumber < clicked)
                Select(m_selectedRungs, *r);
        }
    }
    Select(m_selectedRungs, *rung);
    return true;
}

bool CLadderScreen::ClearRungSelection()
{
    // The return value tells whether anything was selected before. The flags are cleared on every
    // rung, not only on the listed ones.
    const bool any = !m_selectedRungs.empty();
    for (const auto& rung : m_rungs)
        rung->m_bSelected = false;
    m_selectedRungs.clear();
    return any;
}

// ---- rows --------------------------------------------------------------------------------

void CLadderScreen::InsertRowsAt(int32_t y, int32_t count)
{
    // The screen is marked modified even when the insertion is refused for being too large.
    MarkModified();
    InsertRowsChecked(LadderRowOfY(PageHeight(), y), count, false);
}

bool CLadderScreen::InsertRowsChecked(int32_t row, int32_t count, bool below)
{
    // When inserting below, the row above is used to find the rung, so a row can be added under a
    // rung's last row.
    CRung* rung = RungAtRow(below ? row - 1 : row);
    if (rung == nullptr)
        return false;
    // The limit counts the rung's row objects plus the new rows. A refused insert shows the
    // message and records no change.
    if (static_cast<int32_t>(rung->m_rows.size()) + count > kLadderMaxRungRows) {
        theApp().AppMessageBox(FormatString("There can be maximum %d rows in a rung.", kLadderMaxRungRows),
                               plat::MB_ICONERROR);
        return false;
    }
    if (m_pDocument != nullptr)
        m_pDocument->RecordChange();
    return InsertRows(*rung, row, count);
}

bool CLadderScreen::InsertRows(CRung& rung, int32_t row, int32_t count)
{
    // The page grows first; then the rung takes the new rows and every rung behind it moves down
    // by count rows.
    GrowForRows(count);
    if (!rung.InsertRows(row, count))
        return false;
    for (size_t i = IndexOf(m_rungs, &rung) + 1; i < m_rungs.size(); ++i)
        MoveRung(*m_rungs[i], count, false);
    return true;
}

void CLadderScreen::DeleteRowsAt(int32_t y, int32_t count)
{
    // The change is recorded before any row is deleted.
    MarkModified();
    if (m_pDocument != nullptr)
        m_pDocument->RecordChange();
    DeleteRows(LadderRowOfY(PageHeight(), y), count, nullptr);
}

int32_t CLadderScreen::DeleteRows(int32_t row, int32_t count, CRung* rung)
{
    if (rung == nullptr)
        rung = RungAtRow(row);
    if (rung == nullptr)
        return 0;
    int32_t deleted = 0;
    // The rows below move up into the page row, so it is deleted again and again.
    while (deleted < count && rung->DeleteRow(row, false))
        ++deleted;
    if (deleted > 0)
        for (size_t i = IndexOf(m_rungs, rung) + 1; i < m_rungs.size(); ++i)
            m_rungs[i]->MoveByRows(deleted, kMoveRemovedUp, false, false);
    UpdateExtraHeight();
    return deleted;
}

// ---- rungs -------------------------------------------------------------------------------

CRung* CLadderScreen::InsertRung(int32_t y, bool before, bool noUndo)
{
    // Every new rung spans three page rows.
    constexpr int32_t kNewRungRows = 3;
    size_t index = m_rungs.size();
    if (const CRung* at = RungAtRow(LadderRowOfY(PageHeight(), y)))
        index = IndexOf(m_rungs, at) + (before ? 0 : 1);
    int32_t firstRow = 1;
    // The new rung takes over the first row of the rung now at its index, or the row after the
    // last rung, or row 1 on an empty screen.
    if (index < m_rungs.size())
        firstRow = m_rungs[index]->m_nFirstRow;
    else if (!m_rungs.empty())
        firstRow = m_rungs.back()->m_nLastRow + 1;
    for (size_t i = index; i < m_rungs.size(); ++i)
        m_rungs[i]->MoveByRows(kNewRungRows, 3, false, false);

    // The rung number is its 1-based list position. The top follows row 1 at half the page height:
    // each later first row lies one cell lower.
    auto created = std::make_unique<CRung>(firstRow, firstRow + kNewRungRows - 1, static_cast<int32_t>(index) + 1,
                                           PageHeight() / 2 - firstRow * kCell + kCell, m_pDocument);
    created->m_pDocument = m_pDocument;
    created->SetRowOwners();
    created->m_bPasted = true;
    CRung* rung = created.get();
    m_rungs.insert(m_rungs.begin() + static_cast<std::ptrdiff_t>(index), std::move(created));
    // Empty label and comment, with the current labels state, set the new rung's header rows to
    // the same layout the other rungs have. This also marks the screen and updates the extra
    // height.
    SetRungLabelComment("", "", m_bLabelsShown, *rung);

    if (!noUndo && m_pDocument != nullptr) {
        auto record = std::make_unique<CPasteURdoRungLad>();
        record->m_nRungCount = 1;
        // The undo record keeps a clone, not the rung itself, so later edits to the rung do not
        // change what undo restores.
        record->m_rungs.push_back(rung->Clone(m_nScreenNumber));
        m_pDocument->AddUndoRecord(std::move(record));
    }
    GrowForRows(kNewRungRows);
    MarkModified();
    return rung;
}

void CLadderScreen::CopySelectedRungs()
{
    if (m_selectedRungs.empty())
        return;
    // The element clipboard is emptied so that only rungs are waiting to be pasted.
    if (LadderModelServices().clearElementClipboard)
        LadderModelServices().clearElementClipboard();
    ClearRungClipboard();
    for (const CRung* rung : m_selectedRungs)
        g_rungClipboard.push_back(rung->Clone(m_nScreenNumber));
}

bool CLadderScreen::CutSelectedRungs()
{
    // If the user declines the deletion, the copies stay on the clipboard and the rungs stay on
    // the screen.
    CopySelectedRungs();
    return DeleteSelectedRungs();
}

bool CLadderScreen::DeleteSelectedRungs()
{
    if (m_selectedRungs.empty())
        return false;
    // The question is skipped during online editing. Otherwise it reads, for example, "Do you want
    // to delete Rungs 3, 5 ?", with rungs listed in the order they were selected.
    if (!IsOnlineEdit()) {
        std::string question = "Do you want to delete Rung";
        if (m_selectedRungs.size() > 1)
            question += "s";
        for (size_t i = 0; i < m_selectedRungs.size(); ++i) {
            if (i > 0)
                question += ",";
            question += FormatString(" %d", m_selectedRungs[i]->m_nRungNumber);
        }
        question += " ?";
        if (theApp().AppMessageBox(question, plat::MB_YESNO) != plat::IDYES)
            return false;
    }
    // A copy is used because DeleteRungs empties the list it is given and also shrinks the
    // selection.
    std::vector<CRung*> victims = m_selectedRungs;
    if (m_pDocument != nullptr) {
        m_pDocument->ClearRedoList();
        auto record = std::make_unique<CDeleteURdoRungLad>();
        // The undo record holds clones sorted by rung number, while the deletion itself runs in
        // selection order.
        std::vector<CRung*> byNumber = victims;
        std::sort(byNumber.begin(), byNumber.end(),
                  [](const CRung* a, const CRung* b) { return a->m_nRungNumber < b->m_nRungNumber; });
        for (const CRung* rung : byNumber)
            record->m_rungs.push_back(rung->Clone(m_nScreenNumber));
        record->m_nRungCount = static_cast<int32_t>(byNumber.size());
        m_pDocument->AddUndoRecord(std::move(record));
    }
    DeleteRungs(victims);
    MarkModified();
    return true;
}

bool CLadderScreen::DeleteRungs(std::vector<CRung*>& rungs)
{
    // Taken first: the list may be the selection itself, which shrinks below.
    const std::vector<CRung*> listed = std::move(rungs);
    rungs.clear();
    for (CRung* rung : listed) {
        // A rung not on this screen is skipped. Lookup is by address, so rungs renumbered by an
        // earlier deletion in the same call are still found.
        const size_t index = IndexOf(m_rungs, rung);
        if (index == m_rungs.size())
            continue;
        // Every rung behind moves up by the deleted rung's rows and drops one in number. Deleting
        // rung 2 of 5 makes the old 3 to 5 into 2 to 4.
        const int32_t rows = RowSpan(*rung);
        for (size_t i = index + 1; i < m_rungs.size(); ++i) {
            m_rungs[i]->MoveByRows(rows, kMoveRemovedUp, false, false);
            --m_rungs[i]->m_nRungNumber;
        }
        std::erase(m_selectedRungs, rung);
        std::unique_ptr<CRung> removed = std::move(m_rungs[index]);
        m_rungs.erase(m_rungs.begin() + static_cast<std::ptrdiff_t>(index));
        // The rung's rows are deleted before the rung is freed at the end of the iteration.
        removed->DeleteAllRows();
        if (IsOnlineEdit())
            m_bStructureChanged = 1;
    }
    UpdateExtraHeight();
    return true;
}

bool CLadderScreen::PasteRungs()
{
    // With one rung selected the clipboard goes in front of it. With none selected it goes after
    // the last rung.
    if (m_selectedRungs.size() > 1) {
        theApp().AppMessageBox("Please select a single rung before which the copied rungs are to be pasted.",
                               plat::MB_ICONERROR);
        return false;
    }
    if (g_rungClipboard.empty())
        return false;
    const CRung* before = m_selectedRungs.empty() ? nullptr : m_selectedRungs.front();
    ClearRungSelection();

    // The copies keep the header layout they were copied with, so the screen
    // takes that layout for the paste.
    const bool labelsShown = m_bLabelsShown != 0;
    // When the copies' header state differs from the screen's, the screen switches to the copies'
    // state for the paste and switches back at the end.
    const bool switchLabels = (g_rungClipboard.front()->m_nHeaderRowsShown != 0) != labelsShown;
    if (switchLabels)
        ShowLabelsAndComments(!labelsShown);

    const size_t index = before != nullptr ? IndexOf(m_rungs, before) : m_rungs.size();
    int32_t firstRow = 1;
    // Pasted rungs take the number and first row of the rung they go in front of; at the end they
    // follow the last rung.
    int32_t number = static_cast<int32_t>(m_rungs.size()) + 1;
    if (before != nullptr) {
        firstRow = before->m_nFirstRow;
        number = before->m_nRungNumber;
    } else if (!m_rungs.empty()) {
        firstRow = m_rungs.back()->m_nLastRow + 1;
    }

    int32_t totalRows = 0;
    for (const auto& copy : g_rungClipboard)
        totalRows += RowSpan(*copy);
    const auto count = static_cast<int32_t>(g_rungClipboard.size());
    auto record = std::make_unique<CPasteURdoRungLad>();
    record->m_nRungCount = count;
    GrowForRows(totalRows);
    g_bPastingRungs = 1;
    // Rungs from the paste point on move down by the rows of all copies and up in number by their
    // count, before any copy is inserted.
    for (size_t i = index; i < m_rungs.size(); ++i) {
        MoveRung(*m_rungs[i], totalRows, false);
        m_rungs[i]->m_nRungNumber += count;
    }
    for (size_t n = 0; n < g_rungClipboard.size(); ++n) {
        const CRung& source = *g_rungClipboard[n];
        std::unique_ptr<CRung> rung = source.Clone(m_nScreenNumber);
        // The clone's elements move by the distance from its old first row; a copy from row 12
        // pasted at row 4 rises 8 rows. Its row range, top and bottom are then set outright.
        MoveRung(*rung, firstRow - rung->m_nFirstRow, false);
        const int32_t span = RowSpan(source);
        rung->m_nFirstRow = firstRow;
        rung->m_nLastRow = firstRow + span - 1;
        rung->m_nTop = PageHeight() / 2 - firstRow * kCell + kCell;
        rung->m_nBottom = rung->m_nTop - kCell * span;
        rung->m_nRungNumber = number;
        rung->m_bChanged = source.m_bChanged;
        // The copy may come from another window: it now belongs to this document.
        rung->m_pDocument = m_pDocument;
        rung->AttachElements(m_pDocument, true);
        rung->m_bSelected = false;
        CRung* placed = rung.get();
        m_rungs.insert(m_rungs.begin() + static_cast<std::ptrdiff_t>(index + n), std::move(rung));
        // Each pasted rung is selected in turn, so the pasted block becomes the new selection, in
        // paste order.
        Select(m_selectedRungs, *placed);
        placed->m_bPasted = true;
        m_changedRungNumbers.push_back(number);
        // The undo clone is taken after placement, so it holds the pasted rung's new numbers and
        // positions.
        record->m_rungs.push_back(placed->Clone(m_nScreenNumber));
        firstRow += span;
        ++number;
    }
    g_bPastingRungs = 0;
    if (m_pDocument != nullptr)
        m_pDocument->AddUndoRecord(std::move(record));
    MarkModified();
    // Switching back also moves the freshly pasted rungs, so they end in the screen's own header
    // state.
    if (switchLabels)
        ShowLabelsAndComments(labelsShown);
    return true;
}

// ---- labels and comments -----------------------------------------------------------------

bool CLadderScreen::SetRungLabelComment(const std::string& label, const std::string& comment, int32_t labelsShown,
                                        CRung& rung)
{
    // While editing online the rung is marked changed only when its text really differs.
    if (IsOnlineEdit() && (label != rung.m_strLabel || comment != rung.m_strComment))
        rung.SetChanged(true);
    // The header's row count depends on the comment alone; the label does not change it.
    const int32_t headerRows = RungHeaderRowsFor(comment);
    rung.m_strLabel = label;
    rung.m_strComment = comment;
    // A change of the labels state reflows every rung. With headers hidden, only the count is
    // stored and nothing moves. A shown header of a different size resizes this rung and shifts
    // those behind it.
    if ((labelsShown != 0) != (m_bLabelsShown != 0)) {
        rung.m_nHeaderRowCount = headerRows;
        m_bLabelsShown = labelsShown != 0 ? 1 : 0;
        ApplyHeaderVisibility(*this, m_bLabelsShown != 0);
    } else if (!m_bLabelsShown) {
        rung.m_nHeaderRowCount = headerRows;
    } else if (headerRows != rung.m_nHeaderRowsShown) {
        ResizeHeader(*this, rung, headerRows);
    } else {
        rung.m_nHeaderRowCount = headerRows;
    }
    MarkModified();
    UpdateExtraHeight();
    return true;
}

void CLadderScreen::EditRungLabelComment(CRung& rung, int32_t mode)
{
    // The edit starts from the rung's current label, comment and labels state. Mode 1 lets the
    // dialog change all three, and a cancelled dialog leaves everything untouched, undo included.
    CRungCommentEdit edit{rung.m_strLabel, rung.m_strComment, m_bLabelsShown};
    switch (mode) {
    case 1:
        if (m_pDocument == nullptr || !m_pDocument->RunCommentDialog(rung, edit))
            return;
        break;
    case 2:
        edit.label.clear();
        break;
    case 3:
        edit.comment.clear();
        break;
    default:
        return;
    }
    // The undo record is taken here, before the change below, so it holds the old values.
    if (m_pDocument != nullptr) {
        m_pDocument->ClearRedoList();
        m_pDocument->AddUndoRecord(CommentUndoRecord(*this, rung));
    }
    // Leading and trailing spaces are trimmed from both texts before they are stored.
    SetRungLabelComment(app_text::Trim(edit.label), app_text::Trim(edit.comment), edit.labelsShown, rung);
}

void CLadderScreen::EditRungLabelCommentAt(int32_t y)
{
    if (CRung* rung = RungAtRow(LadderRowOfY(PageHeight(), y)))
        EditRungLabelComment(*rung, 1);
}

void CLadderScreen::DeleteRungLabelAt(int32_t y)
{
    if (CRung* rung = RungAtRow(LadderRowOfY(PageHeight(), y)))
        EditRungLabelComment(*rung, 2);
}

void CLadderScreen::DeleteRungCommentAt(int32_t y)
{
    if (CRung* rung = RungAtRow(LadderRowOfY(PageHeight(), y)))
        EditRungLabelComment(*rung, 3);
}

bool CLadderScreen::RemoveRungComment(int32_t y)
{
    CRung* rung = RungAtRow(LadderRowOfY(PageHeight(), y));
    // Nothing happens when the rung has no header rows, even if a hidden header would hold text.
    if (rung == nullptr || rung->m_nHeaderRowCount == 0)
        return false;
    if (m_pDocument != nullptr)
        m_pDocument->AddUndoRecord(CommentUndoRecord(*this, *rung));
    ClearRungComment(*rung);
    return true;
}

void CLadderScreen::ClearRungComment(CRung& rung)
{
    MarkModified();
    rung.m_nHeaderRowCount = 0;
    rung.m_strComment.clear();
    // The label stays, but the header row count drops to 0 even when a label remains. With headers
    // hidden nothing moves.
    if (!m_bLabelsShown)
        return;
    ResizeHeader(*this, rung, 0);
    UpdateExtraHeight();
}

bool CLadderScreen::ShowLabelsAndComments(bool show)
{
    // Rungs already in the wanted state do not move, so calling this twice with the same value
    // changes no positions.
    m_bLabelsShown = show ? 1 : 0;
    ApplyHeaderVisibility(*this, show);
    MarkModified();
    UpdateExtraHeight();
    return true;
}

// ---- elements and the page height --------------------------------------------------------

bool CLadderScreen::AddElementAtPoint(std::unique_ptr<CDrawObjLad>& element)
{
    if (m_pDocument == nullptr || element == nullptr)
        return false;
    int32_t row = 0;
    int32_t column = 0;
    // The element's column is taken from its rectangle and written to it before the rung is looked
    // up, so it is set even when adding fails.
    m_pDocument->RowColumnOfRect(element->m_rect, row, column);
    element->m_nColumn = column;
    CRung* rung = RungAtRow(row);
    // False when no rung covers the row or the rung refuses the element; the element then stays
    // with the caller.
    return rung != nullptr && rung->AddElement(element, row, column) != nullptr;
}

void CLadderScreen::GrowForRows(int32_t count)
{
    if (m_rungs.empty() || count <= 0)
        return;
    // Say cells are 20 high, the page is 600 and nothing is added yet. A last row of 28 plus 3
    // needs 620, so 60 is added. A last row of 27 plus 3 needs exactly 600, so 20 is added.
    const int32_t needed = (m_rungs.back()->m_nLastRow + count) * kCell;
    const int32_t available = PageHeight() + m_nExtraHeight;
    if (needed > available)
        m_nExtraHeight += count * kCell;
    else if (needed == available)
        m_nExtraHeight += kCell;
    if (m_pDocument != nullptr)
        m_pDocument->UpdateScrollSizes();
}

void CLadderScreen::UpdateExtraHeight()
{
    // Extra height is only recalculated once some exists. A last rung that still ends on the page
    // leaves it as it is, never shrunk.
    if (m_rungs.empty() || m_nExtraHeight == 0)
        return;
    const int32_t pageBottom = -PageHeight() / 2;
    const int32_t bottom = m_rungs.back()->m_nBottom;
    if (bottom >= pageBottom)
        return;
    // The extra height becomes the overhang plus two cells. A bottom at -380 under a page bottom
    // of -300 gives 80 plus two cells.
    m_nExtraHeight = pageBottom - bottom + 2 * kCell;
    if (m_pDocument != nullptr)
        m_pDocument->UpdateScrollSizes();
}

// ---- drawing and monitoring --------------------------------------------------------------

void CLadderScreen::Draw(plat::Canvas& dc, const plat::Rect& clip, bool printing, int32_t y1, int32_t y2,
                         CLadderViewBase* view)
{
    const int32_t high = std::max(y1, y2);
    const int32_t low = std::min(y1, y2);
    // Headers are drawn before the rungs, so rung elements paint over them.
    if (m_bLabelsShown)
        for (const auto& rung : m_rungs)
            if (rung->OverlapsY(high, low))
                rung->DrawHeader(dc);
    if (!printing && LadderModelServices().refreshInstructionList)
        LadderModelServices().refreshInstructionList(*this);
    for (const auto& rung : m_rungs)
        if (rung->OverlapsY(high, low))
            rung->Draw(dc, view, false);
    if (IsMarkerSet(m_markerRect)) {
        // The pen and brush are put back after the hollow red marker is drawn, so later drawing on
        // the canvas is unaffected.
        const plat::Pen oldPen = dc.SelectPen({plat::PenStyle::Solid, 1, plat::RGB(255, 0, 0)});
        const plat::Brush oldBrush = dc.SelectBrush(plat::Brush::Hollow());
        dc.Rectangle(m_markerRect);
        dc.SelectBrush(oldBrush);
        dc.SelectPen(oldPen);
    }
    // While highlighting, the last selected rung's grid and elements are drawn again on top,
    // without a view and so without selection marks.
    if (m_bHighlight && !m_selectedRungs.empty()) {
        const CRung* last = m_selectedRungs.back();
        last->DrawGrid(dc);
        last->Draw(dc, nullptr, false);
    }
}

void CLadderScreen::DrawGrid(plat::Canvas& dc, int32_t y1, int32_t y2)
{
    if (m_rungs.empty())
        return;
    const int32_t lastBottom = m_rungs.back()->m_nBottom;
    // Nothing is drawn when the last rung ends above y1, which leaves the whole band below the
    // rungs.
    if (lastBottom > y1)
        return;
    const int32_t left = -PageWidth() / 2;
    const int32_t right = left + kAreaWidth;
    // The rung colour fills from the page top to the last rung's bottom across the area's width.
    dc.FillSolidRect(plat::Rect(left, PageHeight() / 2, right, lastBottom), LadderColour("RungColor"));
    // The grid lines stop at the last rung's bottom, even when the band reaches lower.
    const int32_t end = std::max(lastBottom, y2);
    // Rounded down the page, to the row line at or below y1.
    const int32_t start = y1 >= 0 ? y1 / kCell * kCell : -((-y1 + kCell - 1) / kCell) * kCell;
    const plat::Pen oldPen = dc.SelectPen({plat::PenStyle::Dot, 0, LadderColour("RungGridColor")});
    for (int32_t x = left; x <= right; x += kCell) {
        dc.MoveTo(x, y1);
        dc.LineTo(x, end);
    }
    for (int32_t y = start; y >= end; y -= kCell) {
        dc.MoveTo(left, y);
        dc.LineTo(right, y);
    }
    dc.SelectPen(oldPen);
}

void CLadderScreen::DrawRungExtras(plat::Canvas& dc, int32_t y1, int32_t y2, CLadderViewBase* view)
{
    // Only selected rungs inside the band are redrawn: their grid first, then their header, then
    // their elements.
    for (const auto& rung : m_rungs) {
        if (!rung->m_bSelected || !rung->OverlapsY(std::max(y1, y2), std::min(y1, y2)))
            continue;
        rung->DrawGrid(dc);
        // The band is opaque: without this the user could not see what the selected rung holds.
        if (m_bLabelsShown)
            rung->DrawHeader(dc);
        rung->Draw(dc, view, false);
    }
}

void CLadderScreen::RegisterMonitoredElements(CLadderViewBase& view)
{
    const CLadderModelServices& services = LadderModelServices();
    // Nothing is registered without a window, while not monitoring, while offline, or during a
    // registration already in progress.
    if (!view.HasWindow() || !view.IsMonitoring() || !services.isOnline || !services.isOnline() ||
        g_bRegisteringMonitoredElements)
        return;
    const plat::Rect area = view.GetClientRectLogical();
    if (!services.beginMonitorRegistration || !services.beginMonitorRegistration(view, area))
        return;
    // The flag stays raised from the begin call to the end call, so a nested call returns at once.
    g_bRegisteringMonitoredElements = true;
    const int32_t high = std::max(area.top, area.bottom);
    const int32_t low = std::min(area.top, area.bottom);
    bool visible = false;
    for (const auto& rung : m_rungs) {
        // Once the first rung in the client area is met, every later rung is walked as well. Each
        // element is still tested against the area before its tags are added.
        visible = visible || rung->OverlapsY(high, low);
        if (!visible)
            continue;
        for (const auto& row : rung->m_rows)
            for (const auto& e : row->Elements())
                if (e->Intersects(area))
                    e->AddMonitoredTags();
    }
    g_bRegisteringMonitoredElements = false;
    if (services.endMonitorRegistration)
        services.endMonitorRegistration();
}

CRungMenuState CLadderScreen::GetRungMenuState(int32_t y) const
{
    CRungMenuState state;
    if (const CRung* rung = RungAtRow(LadderRowOfY(PageHeight(), y))) {
        // The header test uses the stored row count, not the rows shown, so the menu states do not
        // depend on whether labels are visible.
        const bool hasHeader = rung->m_nHeaderRowCount > 0;
        state.rungFound = true;
        state.moreThanOneRow = rung->m_rows.size() > 1;
        state.canAddLabelComment = !hasHeader;
        state.canEditLabelComment = hasHeader;
        state.canDeleteLabelComment = hasHeader;
        state.labelNotEmpty = hasHeader && !rung->m_strLabel.empty();
        state.commentNotEmpty = hasHeader && !rung->m_strComment.empty();
    }
    // The selection and clipboard states are filled even when no rung lies at y.
    state.rungsSelected = !m_selectedRungs.empty();
    state.clipboardHasRungs = !g_rungClipboard.empty();
    state.severalRungsSelected = m_selectedRungs.size() > 1;
    return state;
}
