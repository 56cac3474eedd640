// Rung images read back from a PLC become rungs again: label, comment and
// geometry from the header, elements and junction nodes from the records,
// then the lines the records do not carry.

#include <algorithm>
#include <cstdlib>

#include "ladder/model/DrawLineLad.h"
#include "ladder/model/JointNode.h"
#include "ladder/model/Rung.h"

namespace {

// Rebuilds a rung from its image read back from a PLC. DecodeFromPlc checks the header, whose
// big-endian words give the image length, the label and comment lengths and the row count; it
// takes the label and comment, sets the rung's geometry and hands the bytes after the header to
// DecodeCode. Each record starts with a length byte and an opcode byte. DecodeCode makes an
// element or junction for each record, places it by the row and column it carries and links it
// after the previous element of the current chain, while temp loads and stores restart chains at
// junctions. AddConnectingLines then adds the horizontal and vertical lines the records do not
// hold and moves the junctions out of the rows.
uint16_t WordAt(std::span<const uint8_t> bytes, size_t at) { return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]); }

// Junctions count as lines here, which keeps them out of AddConnectingLines' plain
// element-to-element wiring.
bool IsLine(const CDrawObjLad* e) { return e != nullptr && (e->m_nKind == LAD_KIND_LINE || IsJunction(e)); }
// Opcode sets tested on a record's second byte: membership alone decides whether DecodeCode reads
// the record as a discrete element, whether it starts a chain (load) and whether it ends one
// (output).
bool IsDiscreteCode(int op)
{
    return (op >= 1 && op <= 4) || (op >= 7 && op <= 10) || op == 12 || (op >= 14 && op <= 16) || (op >= 42 && op <= 47);
}
bool IsLoadCode(int op) { return op == 1 || op == 2 || op == 9 || op == 10 || op == 42 || op == 43; }
bool IsOutputCode(int op)
{
    return op == 3 || op == 4 || op == 15 || op == 16 || op == 18 || op == 33 || op == 46 || op == 47;
}
// Width in whole cells, at least 1: a box three cells wide gives 3 and a zero-width line gives 1.
int32_t WidthInCells(const CDrawObjLad& e) { return std::max(1, std::abs(e.m_rect.right - e.m_rect.left) / kLadderCellSize); }
// Wires meet an element at the middle of its first row; a box two rows high
// would otherwise get its wire on the boundary between them.
int32_t MiddleY(const CDrawObjLad& e)
{
    // A flat element, such as a horizontal line, has its wire at its own y.
    if (e.m_rect.top == e.m_rect.bottom)
        return e.m_rect.top;
    return std::max(e.m_rect.top, e.m_rect.bottom) - kLadderCellSize / 2;
}

/// The element kind of a box record and the offset its record is read from;
/// kind -1 where the code or its operation byte names no element.
struct BoxTarget {
    // A kind of -1 makes DecodeCode refuse the record.
    int32_t kind = -1;
    size_t from = 0;
};

BoxTarget BoxElementFor(std::span<const uint8_t> r)
{
    // Selector bytes past the record's end read as -1, which no pick accepts.
    const int op = r[1], b2 = r.size() > 2 ? r[2] : -1, b3 = r.size() > 3 ? r[3] : -1;
    // pick maps a 1-based selector onto the kind list. With code 21 and byte 2 equal to 3, the
    // kind is the third entry, 17, decoded from offset 3; an out-of-range selector gives kind -1.
    auto pick = [](int value, std::initializer_list<int32_t> kinds, size_t from) -> BoxTarget {
        if (value < 1 || value > static_cast<int>(kinds.size()))
            return {};
        return {kinds.begin()[value - 1], from};
    };
    switch (op) {
    case 20: return pick(b2, {21, 22, 23, 24, 25}, 3);
    case 21: return pick(b2, {14, 15, 17, 16, 19, 18}, 3);
    case 22: return pick(b2, {6, 7, 8}, 3);
    case 23: return {9, 3};
    case 25: return pick(b2, {10, 11, 12, 13}, 3);
    case 26: return {20, 3};
    // These two selectors are 0-based, hence the + 1.
    case 29: return pick(b3 + 1, {36, 37, 38}, 4);
    case 30: return pick(b2 + 1, {27, 28, 29}, 3);
    case 31: return {30, 0};
    case 32: return {26, 3};
    case 36: return {68, 2};
    case 37: return {49, 2};
    case 50: return {60, 2};
    case 55: case 56: return {66, 0};
    default: break;
    }
    // Codes not handled in the switch map to a kind through this table and decode from the record
    // start.
    static constexpr int32_t kByCode[][2] = {{27, 31}, {28, 32}, {38, 50}, {39, 51}, {40, 52}, {41, 53}, {48, 58},
                                             {49, 59}, {52, 62}, {53, 64}, {54, 65}, {57, 67}, {58, 69}, {59, 70},
                                             {60, 71}, {61, 72}, {63, 74}, {64, 75}, {65, 76}, {66, 77}, {67, 78},
                                             {68, 79}, {69, 80}, {70, 81}, {71, 82}, {72, 83}, {73, 84}};
    for (const auto& entry : kByCode)
        if (entry[0] == op)
            return {entry[1], 0};
    return {};
}

/// Offset of the row byte of a box record (the column follows); -1 when the
/// record is too short to hold it. Code 52 is placed by the drum element.
int BoxPositionOffset(std::span<const uint8_t> r)
{
    // at() reads 0 outside the record, so offsets computed from count bytes stay defined on a
    // short record; DecodeCode refuses a negative result.
    const int op = r[1], len = static_cast<int>(r.size());
    auto at = [&](int i) { return i >= 0 && i < len ? r[i] : 0; };
    switch (op) {
    case 20: case 22: case 25: return 20;
    case 21: case 30: return 16;
    case 23: case 29: case 32: case 36: return 14;
    case 26: return 22;
    case 27: case 28: case 37: return 18;
    // The row byte is the one before the last nonzero byte at or before len - 3. In a 12-byte
    // record whose byte 9 is that last nonzero byte, the row is at 8.
    case 31:
        for (int i = len - 3; i > 0; --i)
            if (r[i] != 0)
                return i - 1;
        return -1;
    case 38: return len > 36 ? 35 : 31;
    case 39: case 40: return len > 24 ? 20 : 16;
    case 41: return len > 4 ? 6 : 2;
    case 48: return 4;
    case 49: return 2;
    case 50: return 6;
    case 53: return len > 24 ? 26 : 18;
    case 54: return 9;
    case 55: case 56: case 73: return 10;
    case 57: return len > 48 ? 36 : 32;
    // Some positions follow variable parts sized by a count byte: code 58 with byte 18 equal to 2
    // puts the row at 16 × 2 + 20 = 52.
    case 58: return 16 * at(18) + 20;
    case 59: return 10 * at(5) + 24 + ((at(22) == 0 && (at(23) & 0x80) != 0) ? (at(23) & 0x7F) : 2);
    // Other positions sit a fixed distance from the record's end: a 40-byte code 60 record has its
    // row at 26.
    case 60: case 66: return len - 14;
    case 61: return len - 20;
    case 63: case 69: return len - 8;
    case 64: return len - 12;
    case 65: return len - 16;
    case 67: return len - (4 * at(3) + 8);
    case 68: return len - (4 * at(2) + 8);
    case 70: return 8 * at(5) + 8;
    case 71: return 12 * at(5) + 8;
    case 72: return 10 * at(5) + 22;
    default: return -1;
    }
}

void LinkDecoded(CDrawObjLad* previous, CDrawObjLad* element)
{
    // With no previous element, the new one starts a chain and gets no link.
    if (previous == nullptr)
        return;
    element->m_pLeft = previous;
    previous->m_pRight = element;
    // A junction also records the element as a child, which AddConnectingLines later wires.
    if (IsJunction(previous))
        static_cast<CJointNode*>(previous)->m_children.push_back(element);
}

}  // namespace

// Finds the junction made by an earlier STA record from the row and column a later record carries;
// the first match wins.
CJointNode* CRung::FindDecodedJunction(int32_t row, int32_t column) const
{
    for (CJointNode* node : m_junctionNodes)
        if (node->m_nRow == row && node->m_nColumn == column)
            return node;
    return nullptr;
}

// A record row that names no row of this rung falls back to the last row; the result is null only
// when the rung has no rows.
CRowRung* CRung::RowForRecord(int32_t row) const
{
    CRowRung* found = FindRow(row);
    return found != nullptr || m_rows.empty() ? found : m_rows.back().get();
}

CDrawObjLad* CRung::PlaceDecoded(std::unique_ptr<CDrawObjLad> element, int32_t row, int32_t column, int32_t rowsAbove)
{
    CRowRung* target = RowForRecord(row);
    if (target == nullptr)
        return nullptr;
    element->m_pRung = this;
    element->m_pDocument = m_pDocument;
    // When the fallback replaced the record's row, the element is moved to the row it lands in;
    // SetPosition takes a page row, so rowsAbove is added.
    if (target->m_nRowNumber != row) {
        element->m_nColumn = column;
        element->SetPosition(target->m_nRowNumber + rowsAbove, column);
    }
    element->m_nRow = target->m_nRowNumber;
    element->m_nColumn = column;
    // The row takes ownership, and the returned pointer stays owned by it.
    return target->InsertElement(std::move(element), column);
}

// A junction with a zero-width rect at the page's left edge in column 1 stands in for the rail as
// a parent. Decoded address 1 marks it, so AddConnectingLines draws no vertical line for it.
CJointNode* CRung::AddPowerRailJunction(int32_t row, int32_t rowsAbove)
{
    auto node = std::make_unique<CJointNode>();
    node->m_pDocument = m_pDocument;
    node->SetPosition(row + rowsAbove, 1, 1);
    node->m_rect.left = node->m_rect.right = -PageWidth() / 2;
    node->m_nDecodedAddress = 1;
    auto* placed = static_cast<CJointNode*>(PlaceDecoded(std::move(node), row, 1, rowsAbove));
    if (placed != nullptr)
        m_junctionNodes.push_back(placed);
    return placed;
}

CDrawLineLad* CRung::AddDecodedLine(const plat::Rect& ends, int32_t row, int32_t column)
{
    CRowRung* target = RowForRecord(row);
    if (target == nullptr)
        return nullptr;
    auto line = std::make_unique<CDrawLineLad>(ends);
    line->m_pRung = this;
    line->m_pDocument = m_pDocument;
    line->m_nRow = target->m_nRowNumber;
    line->m_nColumn = column;
    return static_cast<CDrawLineLad*>(target->InsertElement(std::move(line), column));
}

bool CRung::DecodeFromPlc(std::span<const uint8_t> image, int32_t rungNumber, int32_t rowsAbove)
{
    // Old rows, junctions and code are dropped first, so any refusal below leaves an empty rung.
    DeleteRowList(m_rows);
    m_junctionNodes.clear();
    m_decodedJunctions.clear();
    m_code.clear();
    // The header must lie inside the image; the stored total must not claim
    // more bytes than were read back.
    if (image.size() < 20)
        return false;
    // Word 0 is the total, a multiple of 4 no larger than the image. Word 6 is the label length l1
    // with the label at 8, followed by the comment length word, the comment and the row count
    // word. For example, l1 = 5 puts the comment length at 13 and needs at least 15 bytes.
    const size_t total = WordAt(image, 0);
    if (total < 20 || total > image.size() || total % 4 != 0)
        return false;
    image = image.first(total);
    const size_t l1 = WordAt(image, 6);
    if (l1 == 0 || 8 + l1 + 2 > total)
        return false;
    const size_t l2 = WordAt(image, 8 + l1);
    if (l2 == 0 || 10 + l1 + l2 + 2 > total)
        return false;
    // More rows than a rung holds is a damaged image, not a rung to build.
    const size_t rowCount = WordAt(image, 10 + l1 + l2);
    if (rowCount > kLadderMaxRungRows)
        return false;
    // Records start at the next multiple of 4 after the row count word: l1 = 5 and l2 = 6 give 12
    // + 11 = 23, which rounds up to 24.
    const size_t codeStart = (12 + l1 + l2 + 3) / 4 * 4;
    if (codeStart + 4 > total)
        return false;

    // Stored lengths count a final byte that is dropped, and the text is cut at its first NUL; a
    // zero length was refused above because length - 1 would wrap.
    auto text = [&](size_t at, size_t length) {
        std::string s(reinterpret_cast<const char*>(image.data() + at), length - 1);
        return s.substr(0, s.find('\0'));
    };
    m_strLabel = text(8, l1);
    m_strComment = text(10 + l1, l2);
    m_bChanged = false;
    m_nHeaderRowCount = RungHeaderRowsFor(m_strComment);
    m_nHeaderRowsShown = 0;
    m_nRungNumber = rungNumber;
    m_nFirstRow = rowsAbove + 1;
    m_nLastRow = rowsAbove + static_cast<int32_t>(rowCount);
    // Geometry is in page units, with y falling one cell per row from the page's middle. With
    // rowsAbove 2 and 3 rows, top is H/2 − 2 cells and bottom is H/2 − 5 cells.
    m_nTop = PageHeight() / 2 - kLadderCellSize * (rowsAbove + 1) + kLadderCellSize;
    m_nBottom = PageHeight() / 2 - kLadderCellSize * (rowsAbove + static_cast<int32_t>(rowCount));
    m_nColumnCount = kLadderColumnCount;
    m_bBoundaryShown = true;
    m_bSelected = false;
    // A failure in the records undoes the partial rung.
    if (!DecodeCode(image.subspan(codeStart), rowsAbove)) {
        DeleteRowList(m_rows);
        m_junctionNodes.clear();
        m_decodedJunctions.clear();
        m_code.clear();
        return false;
    }
    return true;
}

bool CRung::DecodeCode(std::span<const uint8_t> code, int32_t rowsAbove)
{
    if (code.size() < 4)
        return false;
    // The last 4 bytes are not records, and m_code keeps only the record bytes.
    const auto records = code.first(code.size() - 4);
    m_code.assign(records.begin(), records.end());
    const int32_t rowCount = m_nLastRow - m_nFirstRow + 1;
    for (int32_t k = 1; k <= rowCount; ++k) {
        auto row = std::make_unique<CRowRung>(k);
        row->m_pRung = this;
        row->m_pDocument = m_pDocument;
        m_rows.push_back(std::move(row));
    }

    CDrawObjLad* previous = nullptr;
    for (size_t i = 0; i + 1 < records.size();) {
        const int op = records[i + 1];
        // Opcode 0 ends the records, and so does running out of bytes.
        if (op == 0)
            break;
        const size_t length = records[i];
        // A length below 2, or one reaching past the end, refuses the whole image.
        if (length < 2 || length > records.size() - i)
            return false;
        // Records with no row to hold them are refused, not put elsewhere.
        if (m_rows.empty())
            return false;
        const auto r = records.subspan(i, length);
        // rowAt reads a row byte and the column byte after it; only the column is range checked,
        // and RowForRecord handles unknown rows.
        auto rowAt = [&](size_t at, int32_t& row, int32_t& column) {
            if (at + 1 >= r.size())
                return false;
            row = r[at];
            column = r[at + 1];
            return column >= 1 && column <= kLadderColumnCount;
        };
        int32_t row = 0, column = 0;
        if (IsDiscreteCode(op) || op == 18 || op == 33 || op == 51) {
            // These codes carry their position at offset 6, except code 51 at offset 2 and code 18
            // in the last two bytes before any trailing zeros; for code 18, bytes … 7 9 0 0 give
            // row 7 and column 9.
            size_t at = op == 51 ? 2 : 6;
            if (op == 18) {
                size_t last = r.size() - 1;
                while (last > 1 && r[last] == 0)
                    --last;
                at = last - 1;
            }
            if (!rowAt(at, row, column))
                return false;
            const int32_t kind = IsDiscreteCode(op) ? PlcOpcodeToElementKind(op) : op == 18 ? 34 : op == 33 ? 39 : 61;
            auto element = CreateLadderElementOfKind(kind);
            if (element == nullptr)
                return false;
            element->m_pDocument = m_pDocument;
            // The element decodes from the record without its length byte.
            if (!element->DecodeFromPlc(r.subspan(1), rowsAbove))
                return false;
            CDrawObjLad* placed = PlaceDecoded(std::move(element), row, column, rowsAbove);
            // Loads begin a new chain and are not linked after the previous element. A chain start
            // away from column 1 gets a wire from the page's left edge to its left side, placed in
            // column 1.
            if (!IsLoadCode(op))
                LinkDecoded(previous, placed);
            if ((IsLoadCode(op) || previous == nullptr) && column != 1)
                AddDecodedLine({-PageWidth() / 2, MiddleY(*placed), std::min(placed->m_rect.left, placed->m_rect.right),
                                MiddleY(*placed)},
                               placed->m_nRow, 1);
            // Outputs close the chain, so the next record starts fresh.
            previous = IsOutputCode(op) ? nullptr : placed;
        } else if (op == INST_LDA_TEMP) {
            if (r.size() < kTempRecordSize)
                return false;
            // When byte 3 equals 1, the chain restarts with nothing before it; otherwise it
            // continues from the junction stored at the row and column in bytes 5 and 6.
            previous = r[3] == 1 ? nullptr : FindDecodedJunction(r[5], r[6]);
        } else if (op == INST_STA_TEMP || op == INST_ORSTA_TEMP) {
            if (r.size() < kTempRecordSize)
                return false;
            CJointNode* node = nullptr;
            // STA creates and registers a junction, while ORSTA adds another parent to one made
            // earlier and fails if there is none.
            if (op == INST_STA_TEMP) {
                auto created = std::make_unique<CJointNode>();
                created->m_pDocument = m_pDocument;
                if (!created->DecodeFromPlc(r.subspan(1), rowsAbove))
                    return false;
                node = static_cast<CJointNode*>(PlaceDecoded(std::move(created), r[5], r[6], rowsAbove));
                m_junctionNodes.push_back(node);
            } else if ((node = FindDecodedJunction(r[5], r[6])) == nullptr) {
                return false;
            }
            // A branch with no element before it gets a rail junction on the node's row as its
            // parent.
            if (previous == nullptr)
                previous = AddPowerRailJunction(node->m_nRow, rowsAbove);
            node->m_parents.push_back(previous);
            LinkDecoded(previous, node);
            node->m_pLeft = previous;
            previous = node;
        } else {
            const BoxTarget target = BoxElementFor(r);
            if (target.kind < 0 || target.from >= r.size())
                return false;
            auto element = CreateLadderElementOfKind(target.kind);
            if (element == nullptr)
                return false;
            element->m_pDocument = m_pDocument;
            if (!element->DecodeFromPlc(r.subspan(target.from), rowsAbove))
                return false;
            // Code 52 is placed by the row its element decoded, converted back to a rung row.
            if (op == 52) {
                row = element->m_nRow - rowsAbove;
                column = element->m_nColumn;
            } else {
                const int at = BoxPositionOffset(r);
                if (at < 0 || !rowAt(static_cast<size_t>(at), row, column))
                    return false;
            }
            CDrawObjLad* placed = PlaceDecoded(std::move(element), row, column, rowsAbove);
            if (previous == nullptr && column != 1)
                previous = AddPowerRailJunction(placed->m_nRow, rowsAbove);
            LinkDecoded(previous, placed);
            previous = placed;
        }
        i += length;
    }
    AddConnectingLines();
    return true;
}

void CRung::AddConnectingLines()
{
    for (const auto& rowPtr : m_rows) {
        // The row is snapshotted because lines are inserted and junctions removed while it is
        // walked.
        std::vector<CDrawObjLad*> elements;
        for (const auto& e : rowPtr->m_elements)
            elements.push_back(e.get());
        for (CDrawObjLad* x : elements) {
            if (!IsJunction(x)) {
                CDrawObjLad* right = x->m_pRight;
                // A gap of at least one cell between an element's end and its right neighbour gets
                // a wire. An element at column 2, one cell wide, and a neighbour at column 5 give
                // 5 − 3 = 2, so a line starts at column 3.
                if (!IsLine(x) && right != nullptr && !IsJunction(right) &&
                    right->m_nColumn - (x->m_nColumn + WidthInCells(*x)) >= 1)
                    AddDecodedLine({std::max(x->m_rect.left, x->m_rect.right), MiddleY(*x),
                                    std::min(right->m_rect.left, right->m_rect.right), MiddleY(*x)},
                                   x->m_nRow, x->m_nColumn + WidthInCells(*x));
                continue;
            }
            auto* j = static_cast<CJointNode*>(x);
            const int32_t jx = j->m_rect.left;
            // The lists are copied because new lines are appended to them during the loops.
            const std::vector<CDrawObjLad*> parents = j->m_parents, children = j->m_children;
            // A plain parent ending a cell or more before the junction gets a wire to the
            // junction's x, and that wire is added as a parent.
            for (CDrawObjLad* p : parents)
                if (p != nullptr && !IsJunction(p) && j->m_nColumn - (p->m_nColumn + WidthInCells(*p)) >= 1)
                    j->m_parents.push_back(AddDecodedLine(
                        {std::max(p->m_rect.left, p->m_rect.right), MiddleY(*p), jx, MiddleY(*p)}, p->m_nRow,
                        p->m_nColumn + WidthInCells(*p)));
            for (CDrawObjLad* c : children) {
                if (c == nullptr || c->m_nColumn <= j->m_nColumn)
                    continue;
                // A plain child to the right gets a wire from the junction's x at the child's
                // middle height, placed in the junction's column.
                if (!IsLine(c)) {
                    j->m_children.push_back(AddDecodedLine(
                        {jx, MiddleY(*c), std::min(c->m_rect.left, c->m_rect.right), MiddleY(*c)}, c->m_nRow,
                        j->m_nColumn));
                } else if (IsJunction(c)) {
                    // Two junctions are wired on the first shared row whose span between them
                    // meets no other non-junction element. A single shared row is used without the
                    // check, and if no row is free, no line is drawn.
                    auto* k = static_cast<CJointNode*>(c);
                    const int32_t low = std::max(j->m_nRow, k->m_nRow);
                    const int32_t high = std::min(j->m_nRow + j->HeightInRows(), k->m_nRow + k->HeightInRows());
                    for (int32_t r = low; r <= high; ++r) {
                        // The middle of rung row r, in page units.
                        const int32_t y = PageHeight() / 2 - kLadderCellSize * (r + m_nFirstRow - 1) + kLadderCellSize / 2;
                        const plat::Rect segment(jx + 1, y + 1, k->m_rect.left - 1, y - 1);
                        bool free = low == high;
                        if (!free) {
                            free = true;
                            for (const auto& other : m_rows)
                                for (const auto& e : other->m_elements)
                                    if (e.get() != j && e.get() != k && !IsJunction(e.get()) && e->Intersects(segment))
                                        free = false;
                        }
                        if (free) {
                            // Both junctions hold the line, so that the second one sees its row in use.
                            CDrawObjLad* line = AddDecodedLine({jx, y, k->m_rect.left, y}, r, j->m_nColumn);
                            j->m_children.push_back(line);
                            k->m_parents.push_back(line);
                            break;
                        }
                    }
                }
            }
            // The junction leaves its row, and m_decodedJunctions keeps it alive because elements
            // still point at it.
            std::unique_ptr<CDrawObjLad> removed = rowPtr->RemoveElement(j);
            // Except for rail junctions, a vertical line replaces the junction, covering its whole
            // rect by default. If nothing but junctions meets its first row, the line instead
            // starts at the first lower row with a child, and no line is drawn when that row is
            // the last.
            if (j->m_nDecodedAddress != 1) {
                plat::Rect ends = j->m_rect;
                int32_t lineRow = j->m_nRow;
                bool make = true;
                auto inFirstRow = [&](CDrawObjLad* e) { return e != nullptr && !IsJunction(e) && e->m_nRow == j->m_nRow; };
                if (std::none_of(j->m_parents.begin(), j->m_parents.end(), inFirstRow) &&
                    std::none_of(j->m_children.begin(), j->m_children.end(), inFirstRow)) {
                    const int32_t last = j->m_nRow + j->HeightInRows();
                    for (int32_t r = j->m_nRow + 1; r <= last; ++r) {
                        auto child = std::find_if(j->m_children.begin(), j->m_children.end(),
                                                  [r](CDrawObjLad* c) { return c != nullptr && c->m_nRow == r; });
                        if (child == j->m_children.end())
                            continue;
                        if (r == last)
                            make = false;
                        ends.top = (*child)->m_rect.top;
                        lineRow = r;
                        break;
                    }
                }
                if (make) {
                    auto line = std::make_unique<CDrawLineLad>(ends);
                    line->m_pRung = this;
                    line->m_pDocument = m_pDocument;
                    line->m_nRow = lineRow;
                    line->m_nColumn = j->m_nColumn;
                    rowPtr->InsertElement(std::move(line), j->m_nColumn);
                }
            }
            if (removed != nullptr)
                m_decodedJunctions.push_back(std::move(removed));
        }
    }
}
