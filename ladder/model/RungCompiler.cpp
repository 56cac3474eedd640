// The rung checks and the code generator: a rung's network of elements,
// junction nodes and the power rail becomes a flat sequence of instruction
// records on one accumulator bit and temporary bits.

#include <algorithm>
#include <cstdlib>

#include "app/AppMessages.h"
#include "app/TarvoApp.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/model/JointNode.h"
#include "ladder/model/Rung.h"

namespace {

// Turns one rung's network of elements into PLC code and a readable pseudo-code listing, both
// built on a single accumulator bit. Compile sets the order: reset the temp pool, normalise lines,
// and replace each vertical line by a CJointNode holding parent and child lists. It then runs
// VerifyElements and CheckRows, and only then GeneratePseudoCode. Generation splices horizontal
// lines out of the links and rejects short circuits. It then walks from a start element, loading,
// ANDing and storing into junction temps, and steers by each junction's parent and child cursors
// and a wait list of junctions whose children are still open.
constexpr const char* kCrLf = "\r\n";
constexpr const char* kErrorEncountered = "Error Encountered\r\n";

CJointNode* AsJunction(CDrawObjLad* e) { return IsJunction(e) ? static_cast<CJointNode*>(e) : nullptr; }
bool IsVerticalLineElement(const CDrawObjLad& e)
{
    // A line counts as vertical when its left and right x match; BuildJunctionNodes turns each
    // such line into a junction.
    return e.m_nKind == LAD_KIND_LINE && e.m_rect.left == e.m_rect.right;
}

// The name is a substituted argument, never part of the format.
std::string ElementMessage(int32_t rung, int number, const CDrawObjLad& e, int32_t row, const char* tail)
{
    return FormatString("Rung %d: Error %d : Element \"%s\" present at row: %d and column: \"%c\" %s", rung, number,
                        e.GetName().c_str(), row, e.GetColumnLetter(), tail);
}

void AddError(CCompileErrorList& errors, int32_t rung, int32_t row, int32_t column, std::string text)
{
    errors.push_back(std::make_unique<CCompileErrorItem>(rung, row, column, std::move(text), COMPILE_ERROR));
}

// A walk over a malformed network must end; no sound rung visits an element this often.
constexpr size_t kWalkStepsPerElement = 16;

}  // namespace

// ---- connectivity --------------------------------------------------------------------

bool CRowRung::CheckConnections(int& errorCounter, CCompileErrorList& errors)
{
    // Rows not attached to a rung report rung 0.
    const int32_t rung = m_pRung != nullptr ? m_pRung->m_nRungNumber : 0;
    bool ok = true;
    // Each report takes the next number from the shared counter, so error numbers keep running
    // across rows and passes, and it marks the row as failed without stopping the scan.
    auto report = [&](const CDrawObjLad& e, int32_t printedRow, const char* tail) {
        const int number = errorCounter++;
        AddError(errors, rung, m_nRowNumber, e.m_nColumn, ElementMessage(rung, number, e, printedRow, tail));
        ok = false;
    };
    for (const auto& owned : m_elements) {
        const CDrawObjLad& e = *owned;
        if (const CJointNode* node = AsJunction(owned.get())) {
            // A junction with parents but no children is reported as open on the right; one with
            // neither is reported only as open on the left.
            if (node->m_parents.empty())
                report(e, m_nRowNumber, "is not connected to left!");
            else if (node->m_children.empty())
                report(e, m_nRowNumber, "is not connected to right!");
            // Both the junction's top row and lastRow, the row its lower end reaches, need some
            // parent or child there. Each missing end gets its own report, printed with its own
            // row; for example, a node at row 3 with HeightInRows 2 is checked at rows 3 and 5.
            const int32_t lastRow = node->m_nRow + node->HeightInRows();
            bool top = false, bottom = false;
            for (const auto* list : {&node->m_parents, &node->m_children}) {
                for (const CDrawObjLad* p : *list) {
                    // Null entries carry no row and are skipped.
                    if (p == nullptr)
                        continue;
                    top = top || p->m_nRow == node->m_nRow;
                    bottom = bottom || p->m_nRow == lastRow;
                    if (top && bottom)
                        break;
                }
                if (top && bottom)
                    break;
            }
            if (!top)
                report(e, m_nRowNumber, "is not connected to neither left nor right side!");
            if (!bottom)
                report(e, lastRow, "is not connected to neither left nor right side!");
        } else {
            // Only an element in column 1 may lack a left neighbour, since column 1 sits against
            // the rail.
            if (e.m_pLeft == nullptr && e.m_nColumn != 1)
                report(e, m_nRowNumber, "is not connected to left!");
            if (e.m_pRight == nullptr) {
                // Outputs and non-comparison blocks may end a rung; anything else must pass power
                // on, and an output that does have a right neighbour is reported instead.
                const bool mayEnd = e.IsOutputInstruction() || (e.IsBlockInstruction() && !e.IsComparison());
                if (!mayEnd)
                    report(e, m_nRowNumber, "is not connected to right!");
            } else if (e.IsOutputInstruction()) {
                report(e, m_nRowNumber, "can not let power flow out of it!");
            }
        }
        if (e.m_nKind == LAD_KIND_NEXT && e.m_nColumn != 1)
            report(e, m_nRowNumber, "should be in column \"A\"");
    }
    return ok;
}

// Runs after RemoveHorizontalLines, so child entries are the elements the lines led to and a null
// parent stands for the rail.
bool CRung::CheckShortCircuits(int& errorCounter, CCompileErrorList& errors)
{
    bool ok = true;
    for (const auto& row : m_rows)
        for (const auto& owned : row->m_elements) {
            const CJointNode* j = AsJunction(owned.get());
            if (j == nullptr)
                continue;
            const auto& children = j->m_children;
            // Two junction children at the same row and column are reported as a short circuit;
            // the break keeps it to one report per child b. With three such children J1, J2 and
            // J3, b=0 reports J2 and b=1 reports J3.
            for (size_t b = 0; b < children.size(); ++b) {
                if (!IsJunction(children[b]))
                    continue;
                for (size_t c = b + 1; c < children.size(); ++c) {
                    const CDrawObjLad* other = children[c];
                    if (!IsJunction(other) || other->m_nRow != children[b]->m_nRow ||
                        other->m_nColumn != children[b]->m_nColumn)
                        continue;
                    const int number = errorCounter++;
                    AddError(errors, m_nRungNumber, j->m_nRow, j->m_nColumn,
                             FormatString("Rung %d: Error %d : Element \"%s\" present at row: %d and column: \"%c\" "
                                          "is in short circuit situation with vertical line present at row: %d and "
                                          "column: \"%c\"",
                                          m_nRungNumber, number, j->GetName().c_str(), j->m_nRow,
                                          j->GetColumnLetter(), other->m_nRow, other->GetColumnLetter()));
                    ok = false;
                    break;
                }
            }
            // Two or more null parents mean the rail feeds the junction more than once.
            if (j->m_parents.size() >= 2 && std::count(j->m_parents.begin(), j->m_parents.end(), nullptr) >= 2) {
                const int number = errorCounter++;
                AddError(errors, m_nRungNumber, j->m_nRow, j->m_nColumn,
                         FormatString("Rung %d: Error %d : Vertical line present at row: %d and column: \"%c\" is in "
                                      "short circuit situation with left power line!",
                                      m_nRungNumber, number, j->m_nRow, j->GetColumnLetter()));
                ok = false;
            }
        }
    return ok;
}

// ---- junction nodes ------------------------------------------------------------------

bool CRung::BuildJunctionNodes()
{
    // Stops at the first row that fails, although CRowRung::BuildJunctionNodes as written returns
    // true in every case.
    for (const auto& row : m_rows)
        if (!row->BuildJunctionNodes())
            return false;
    return true;
}

bool CRowRung::BuildJunctionNodes()
{
    // Each vertical line element is replaced in place by a junction node built from it.
    for (size_t i = 0; i < m_elements.size(); ++i) {
        CDrawObjLad* v = m_elements[i].get();
        if (!IsVerticalLineElement(*v))
            continue;
        // The node copies the line's rectangle and position and takes over the line's place in its
        // neighbours' left and right links.
        auto owned = std::make_unique<CJointNode>(v->m_rect);
        CJointNode* j = owned.get();
        j->m_nRow = v->m_nRow;
        j->m_nColumn = v->m_nColumn;
        j->m_pDocument = v->m_pDocument;
        j->m_pRung = m_pRung;
        if (m_pRung != nullptr)
            m_pRung->m_junctionNodes.push_back(j);
        if (v->m_pLeft != nullptr) {
            v->m_pLeft->m_pRight = j;
            j->m_pLeft = v->m_pLeft;
        }
        if (v->m_pRight != nullptr) {
            v->m_pRight->m_pLeft = j;
            j->m_pRight = v->m_pRight;
        }
        // Top is made the larger y, so the walk below can step down from top to bottom one cell
        // per row.
        if (j->m_rect.top < j->m_rect.bottom)
            std::swap(j->m_rect.top, j->m_rect.bottom);

        const int32_t c = j->m_nColumn;
        int32_t r = j->m_nRow;
        // Each step covers one row: y falls by kLadderCellSize while r rises, so a line whose ends
        // are one cell apart visits rows r and r + 1. The bound is re-read on every step, so when
        // a merged line reaches lower, the walk goes further.
        for (int32_t y = j->m_rect.top; y >= j->m_rect.bottom; y -= kLadderCellSize, ++r) {
            if (m_pRung == nullptr)
                break;
            // Elements at the node's column in this row get the node as their left neighbour.
            // Another vertical line found there is merged into the node: its neighbours are
            // rewired to the node and it is removed from its row.
            for (CDrawObjLad* e : m_pRung->FindElementsAt(r, c, v)) {
                e->m_pLeft = j;
                if (IsVerticalLineElement(*e)) {
                    j->m_rect.bottom = std::min({j->m_rect.bottom, e->m_rect.top, e->m_rect.bottom});
                    if (e->m_pRight != nullptr)
                        e->m_pRight->m_pLeft = j;
                    if (e->m_pLeft != nullptr && e->m_pLeft->m_pRight == e)
                        e->m_pLeft->m_pRight = j;
                    if (e->m_pRowObject != nullptr)
                        e->m_pRowObject->RemoveElement(e);
                } else if (!IsJunction(e)) {
                    j->m_children.push_back(e);
                }
            }
            if (c - 1 < 1)
                continue;
            // Elements in the column to the left become parents and point right at the node; a
            // node in column 1 has no such column.
            for (CDrawObjLad* e : m_pRung->FindElementsAt(r, c - 1, v)) {
                if (IsVerticalLineElement(*e) || IsJunction(e))
                    continue;
                j->m_parents.push_back(e);
                e->m_pRight = j;
            }
        }
        // Cursors start at the first parent and first child, or kNoCursor when the list is empty;
        // code generation advances them.
        j->m_parentCursor = j->m_parents.empty() ? kNoCursor : 0;
        j->m_childCursor = j->m_children.empty() ? kNoCursor : 0;
        // Inserting the node and removing the line shift m_elements, so i is reset to the node's
        // index and the loop's ++i moves past it.
        InsertElement(std::move(owned), c);
        RemoveElement(v);
        const auto at = std::find_if(m_elements.begin(), m_elements.end(), [j](const auto& e) { return e.get() == j; });
        i = static_cast<size_t>(at - m_elements.begin());
    }
    return true;
}

// ---- code generation -----------------------------------------------------------------

void CRung::ResetTempPool()
{
    // The pool holds kRungTempPoolSize addresses from 2 upward, so a size of 4 gives 2, 3, 4 and
    // 5. The value 0 is AllocateTempAddress's failure result and 1 is what the rail load prints.
    m_tempPool.clear();
    for (int32_t t = 2; t < 2 + kRungTempPoolSize; ++t)
        m_tempPool.push_back(t);
    m_nNextPoolIndex = 0;
}

int32_t CRung::AllocateTempAddress()
{
    // Fresh pool addresses are handed out first, in order.
    if (m_nNextPoolIndex < static_cast<int32_t>(m_tempPool.size()))
        return m_tempPool[static_cast<size_t>(m_nNextPoolIndex++)];
    // Once the pool is spent, the address of a junction whose parent and child cursors are both
    // used up is reused. That junction leaves m_junctionNodes so its address is handed out only
    // once.
    const auto done = std::find_if(m_junctionNodes.begin(), m_junctionNodes.end(), [](const CJointNode* j) {
        return j->m_parentCursor == kNoCursor && j->m_childCursor == kNoCursor;
    });
    // Returning 0 means nothing is free; StoreIntoJunction turns it into the "Branches too
    // complex" error.
    if (done == m_junctionNodes.end())
        return 0;
    const int32_t address = (*done)->m_nTempAddress;
    m_junctionNodes.erase(done);
    return address;
}

namespace {
// An element already coded cannot begin a chain, and neither can a junction unless its first
// parent is null, that is, the rail.
bool MayStartAt(const CDrawObjLad& e)
{
    if (e.m_bWorkFlag)
        return false;
    const CJointNode* j = IsJunction(&e) ? static_cast<const CJointNode*>(&e) : nullptr;
    return j == nullptr || (!j->m_parents.empty() && j->m_parents.front() == nullptr);
}
}  // namespace

bool CRung::FindNextStartElement(CDrawObjLad*& element, int& valueState) const
{
    // Row order, then element order, decides which open chain is coded next. valueState 0 means
    // the accumulator holds nothing to AND with, so the first instruction loads.
    for (const auto& row : m_rows)
        for (const auto& e : row->m_elements)
            if (e->m_pLeft == nullptr && MayStartAt(*e)) {
                element = e.get();
                valueState = 0;
                return true;
            }
    return false;
}

CRung::Step CRung::ResumeFromWaitList(std::vector<CJointNode*>& waitList, std::string& pseudoCode,
                                      CDrawObjLad*& next)
{
    // Junctions are taken newest first, and one already marked as worked is dropped.
    while (!waitList.empty()) {
        CJointNode* w = waitList.back();
        waitList.pop_back();
        if (w->m_bWorkFlag)
            continue;
        // Reloads the junction's stored value before following its next child, and keeps the
        // junction on the list while children remain.
        pseudoCode += "LDA " + w->GetDebugText() + kCrLf;
        w->EmitLoadCode(m_code);
        if (w->m_childCursor == kNoCursor) {
            theApp().AppMessageBox("unexpected 3: child of wait list node can't be null!", plat::MB_ICONSTOP);
            pseudoCode += kErrorEncountered;
            return Step::Failed;
        }
        next = w->TakeNextChild();
        if (w->m_childCursor == kNoCursor)
            w->m_bWorkFlag = 1;
        else
            waitList.push_back(w);
        return Step::Next;
    }
    return Step::Done;
}

CRung::Step CRung::ContinueAfterJunction(CJointNode* junction, int& valueState, std::string& pseudoCode,
                                         std::vector<CJointNode*>& waitList, CDrawObjLad*& next)
{
    // With all parents processed, the junction's value is complete, so its children are coded with
    // that value still in the accumulator (valueState 1).
    if (junction->m_parentCursor == kNoCursor) {
        if (junction->m_childCursor != kNoCursor) {
            next = junction->TakeNextChild();
            if (junction->m_childCursor == kNoCursor)
                junction->m_bWorkFlag = 1;
            else
                waitList.push_back(junction);
            valueState = 1;
            return Step::Next;
        }
        // An empty wait list ends the walk here. Rows are scanned for another rail-fed start only
        // when a non-empty wait list yields no unworked junction.
        if (waitList.empty())
            return Step::Done;
        const Step resumed = ResumeFromWaitList(waitList, pseudoCode, next);
        if (resumed != Step::Done) {
            valueState = 1;
            return resumed;
        }
        for (const auto& row : m_rows)
            if (!row->m_elements.empty() && MayStartAt(*row->m_elements.front())) {
                next = row->m_elements.front().get();
                valueState = 0;
                return Step::Next;
            }
        return Step::Done;
    }

    // Parents remain, so the walk goes left from the next unprocessed parent to the start of its
    // branch. It passes through junctions whose own parents are still open, so that branch is
    // coded before this junction is stored again.
    CJointNode* lastVisited = junction;
    CDrawObjLad* p = junction->ParentAtCursor();
    // The guard stops a walk around a cycle after 16 × 1024 = 16384 steps.
    for (size_t guard = 0; guard < kWalkStepsPerElement * 1024; ++guard) {
        // A null parent is the rail: control returns to the last junction passed with the
        // accumulator empty, and GeneratePseudoCode loads the rail for it.
        if (p == nullptr) {
            next = lastVisited;
            valueState = 0;
            return Step::Next;
        }
        if (CJointNode* pj = AsJunction(p)) {
            if (pj->m_parentCursor != kNoCursor) {
                lastVisited = pj;
                p = pj->ParentAtCursor();
                continue;
            }
            // A junction whose parents are all done already holds its value in a temp, so it is
            // reloaded and its next child is followed.
            if (pj->m_childCursor == kNoCursor) {
                theApp().AppMessageBox("not expected 2 : one of child must be unresolved");
                pseudoCode += kErrorEncountered;
                return Step::Failed;
            }
            next = pj->TakeNextChild();
            pseudoCode += "LDA " + pj->GetDebugText() + kCrLf;
            pj->EmitLoadCode(m_code);
            if (pj->m_childCursor == kNoCursor)
                pj->m_bWorkFlag = 1;
            else
                waitList.push_back(pj);
            valueState = 1;
            return Step::Next;
        }
        // A plain element with nothing to its left is where the branch starts.
        if (p->m_pLeft == nullptr) {
            next = p;
            valueState = 0;
            return Step::Next;
        }
        p = p->m_pLeft;
    }
    pseudoCode += kErrorEncountered;
    return Step::Failed;
}

bool CRung::StoreIntoJunction(CJointNode& junction, std::string& pseudoCode, CCompileErrorList& errors)
{
    // A junction that already holds a temp ORs the accumulator into it, which joins parallel
    // branches; the first store allocates the temp and uses STA.
    if (junction.m_bHoldsTemp) {
        pseudoCode += "ORSTA " + junction.GetDebugText() + kCrLf;
        junction.EmitOrCode(m_code);
        return true;
    }
    const int32_t address = AllocateTempAddress();
    if (address == 0) {
        AddError(errors, m_nRungNumber, junction.m_nRow, junction.m_nColumn,
                 FormatString("Rung %d: Branches too complex. Please reduce branches so that rung can be compiled.",
                              m_nRungNumber));
        pseudoCode += kErrorEncountered;
        return false;
    }
    junction.m_nTempAddress = address;
    junction.EmitOutputCode(m_code);
    pseudoCode += "STA " + junction.GetDebugText() + kCrLf;
    junction.m_bHoldsTemp = 1;
    return true;
}

bool CRung::RemoveHorizontalLines(std::string& pseudoCode)
{
    // Each line is spliced out so its left and right elements point at each other. A junction's
    // child or parent entry that named the line is overwritten in place, keeping the list order
    // the cursors step through.
    for (const auto& row : m_rows) {
        // Lines are collected first because RemoveElement changes m_elements during the loop.
        std::vector<CDrawObjLad*> lines;
        for (const auto& e : row->m_elements)
            if (e->m_nKind == LAD_KIND_LINE)
                lines.push_back(e.get());
        for (CDrawObjLad* line : lines) {
            CDrawObjLad* left = line->m_pLeft;
            CDrawObjLad* right = line->m_pRight;
            if (CJointNode* pj = AsJunction(left)) {
                const auto entry = std::find(pj->m_children.begin(), pj->m_children.end(), line);
                if (right == nullptr || entry == pj->m_children.end())
                    theApp().AppMessageBox("Line not found in child list or line's child NULL", plat::MB_ICONSTOP);
                else
                    *entry = right;
                // The node may still name the line it replaced as its right neighbour.
                if (pj->m_pRight == line)
                    pj->m_pRight = right;
            } else if (left != nullptr) {
                left->m_pRight = right;
            }
            if (right == nullptr) {
                theApp().AppMessageBox("line must have a child!", plat::MB_ICONSTOP);
                pseudoCode += kErrorEncountered;
                return false;
            }
            CJointNode* cj = AsJunction(right);
            if (cj == nullptr) {
                right->m_pLeft = left;
            } else {
                // A line with no left neighbour writes null into this parent list; that null is
                // how the rail appears to CheckShortCircuits, MayStartAt and the generator.
                const auto entry = std::find(cj->m_parents.begin(), cj->m_parents.end(), line);
                if (entry == cj->m_parents.end()) {
                    theApp().AppMessageBox("Line not found in parent list!", plat::MB_ICONSTOP);
                    pseudoCode += kErrorEncountered;
                    return false;
                }
                *entry = left;
                if (cj->m_pLeft == line)
                    cj->m_pLeft = left;
            }
            std::unique_ptr<CDrawObjLad> removed = row->RemoveElement(line);
            // If removing the line empties its row, the junction it fed is moved into this row
            // from its own row object.
            if (row->m_elements.empty() && cj != nullptr && !cj->m_parents.empty() && cj->m_pRowObject != nullptr) {
                std::unique_ptr<CDrawObjLad> node = cj->m_pRowObject->RemoveElement(cj);
                if (node != nullptr)
                    row->AddElement(std::move(node));
            }
        }
    }
    return true;
}

bool CRung::GeneratePseudoCode(int& errorCounter, std::string& pseudoCode, CCompileErrorList& errors)
{
    // m_code is rebuilt from scratch on each call, and a rung without rows produces neither code
    // nor a listing header.
    m_code.clear();
    if (m_rows.empty())
        return true;
    pseudoCode += FormatString("\t\t\t****** Pseudo Code for Rung: %d ******", m_nRungNumber) + kCrLf;

    // Work flags are cleared and elements are counted for the step limit below.
    size_t elementCount = 0;
    for (const auto& row : m_rows)
        for (const auto& e : row->m_elements) {
            e->m_bWorkFlag = 0;
            ++elementCount;
        }

    CDrawObjLad* start = nullptr;
    // The start is chosen before lines are removed: the first row that begins in column 1 is
    // followed right past its leading lines to its first real element.
    for (const auto& row : m_rows) {
        if (row->m_elements.empty() || row->m_elements.front()->m_nColumn != 1)
            continue;
        CDrawObjLad* e = row->m_elements.front().get();
        while (e != nullptr && e->m_nKind == LAD_KIND_LINE)
            e = e->m_pRight;
        if (e != nullptr) {
            start = e;
            break;
        }
    }

    if (!RemoveHorizontalLines(pseudoCode))
        return false;
    if (!CheckShortCircuits(errorCounter, errors))
        return false;

    int valueState = 0;
    // With no column-1 start, any open chain is used; if there is none, the listing holds only the
    // header.
    if (start == nullptr && !FindNextStartElement(start, valueState))
        return true;

    std::vector<CJointNode*> waitList;
    CJointNode railNode;  // the power rail for an element at the rail; it has no place
    auto loadRail = [&](const CJointNode& node) {
        pseudoCode += std::string("LDA 1") + kCrLf;
        node.EmitLoadPowerRail(m_code);
    };
    CDrawObjLad* x = start;
    // The limit is 16 steps per element plus 16, so a rung of 10 elements gets 176 steps before it
    // is given up as a loop.
    const size_t maxSteps = kWalkStepsPerElement * (elementCount + 1);
    for (size_t steps = 0; x != nullptr; ++steps) {
        if (steps > maxSteps) {
            pseudoCode += kErrorEncountered;
            return false;
        }
        if (CJointNode* j = AsJunction(x)) {
            // Reaching a junction means the branch from the parent at its cursor is now in the
            // accumulator, so the cursor moves past that parent.
            if (j->m_parentCursor != kNoCursor && j->ParentAtCursor() != nullptr)
                j->AdvanceParentCursor();
            // If the next parent is the rail, the cursor passes it too. A pending accumulator
            // value is stored first, then the rail's 1 is loaded, so the store below ORs it in.
            if (j->m_parentCursor != kNoCursor && j->ParentAtCursor() == nullptr) {
                j->AdvanceParentCursor();
                if (valueState == 1 && !StoreIntoJunction(*j, pseudoCode, errors))
                    return false;
                loadRail(*j);
            }
            // Every junction visit stores the accumulator, as STA the first time and ORSTA after
            // that, and ContinueAfterJunction then picks the next element.
            if (!StoreIntoJunction(*j, pseudoCode, errors))
                return false;
            valueState = 1;
            const Step step = ContinueAfterJunction(j, valueState, pseudoCode, waitList, x);
            if (step == Step::Failed)
                return false;
            if (step == Step::Done)
                x = nullptr;
            continue;
        }

        CDrawObjLad* e = x;
        // A chain that starts right after a junction begins by reloading that junction's temp.
        if (CJointNode* p = AsJunction(e->m_pLeft); p != nullptr && valueState == 0) {
            pseudoCode += "LDA " + p->GetDebugText() + kCrLf;
            p->EmitLoadCode(m_code);
            valueState = 1;
        }
        const bool output = e->IsOutputInstruction();
        const bool block = e->IsBlockInstruction();
        if (output && e->m_pRight != nullptr) {
            theApp().AppMessageBox("Child of output should be NULL!", plat::MB_ICONSTOP);
            pseudoCode += kErrorEncountered;
            return false;
        }
        // An output, or a block with no right neighbour, ends a chain. If it sits at the rail it
        // stores the rail's value, and coding then resumes from the wait list or from the next
        // open start.
        if (output || (block && e->m_pRight == nullptr)) {
            if (e->m_pLeft == nullptr)
                loadRail(railNode);
            pseudoCode += "STA " + e->GetDebugText() + kCrLf;
            if (output)
                e->EmitOutputCode(m_code);
            else
                e->EncodeForPlc(m_code);
            e->m_bWorkFlag = 1;
            valueState = 1;
            const Step resumed = ResumeFromWaitList(waitList, pseudoCode, x);
            if (resumed == Step::Failed)
                return false;
            if (resumed == Step::Done && !FindNextStartElement(x, valueState))
                x = nullptr;
            continue;
        }
        // With an empty accumulator the element loads, and a block sitting at the rail is encoded
        // after a rail load; otherwise the element is ANDed onto the accumulator.
        if (valueState == 0) {
            if (block) {
                if (e->m_pLeft == nullptr)
                    loadRail(railNode);
                pseudoCode += "LDA " + e->GetDebugText() + kCrLf;
                e->EncodeForPlc(m_code);
            } else {
                pseudoCode += "LDA " + e->GetDebugText() + kCrLf;
                e->EmitLoadCode(m_code);
            }
        } else {
            pseudoCode += "AND " + e->GetDebugText() + kCrLf;
            if (block)
                e->EncodeForPlc(m_code);
            else
                e->EmitAndCode(m_code);
        }
        e->m_bWorkFlag = 1;
        valueState = 1;
        x = e->m_pRight;
    }
    return true;
}

// ---- the per-rung compile driver ------------------------------------------------------

/// Code, label and comment bytes plus 12 that one rung may take in the PLC.
inline constexpr size_t kRungSizeLimit = 4000;

bool CRung::Compile(std::string& pseudoCode, CCompileErrorList& errors)
{
    const CPseudoCodeListingScope listing;
    ResetTempPool();
    NormalizeLines();
    if (!BuildJunctionNodes())
        return false;
    // Error numbers start at 1 and run through every pass, so each message in the rung gets its
    // own number.
    int errorNumber = 1;
    // Both passes visit everything so that one compile reports every fault.
    const bool verified = VerifyElements(errorNumber, errors);
    const bool connected = CheckRows(errorNumber, errors);
    if (!verified || !connected)
        return false;
    const bool generated = GeneratePseudoCode(errorNumber, pseudoCode, errors);
    // The byte total is written to the listing even when generation failed.
    const size_t total = m_code.size();
    pseudoCode += FormatString("Total bytes : %d", static_cast<int>(total)) + "\r\n";
    // 12 bytes are added to the code, label and comment. For example, 3900 code bytes, a 60-byte
    // label and a 30-byte comment make 4002, which is over the 4000 limit.
    if (generated && total + m_strLabel.size() + m_strComment.size() + 12 > kRungSizeLimit) {
        errors.push_back(std::make_unique<CCompileErrorItem>(
            m_nRungNumber, 0, 0,
            FormatString("Rung %d: Error %d : Rung too large, please reduce number of instructions", m_nRungNumber,
                         errorNumber++),
            COMPILE_ERROR));
        return false;
    }
    return generated;
}
