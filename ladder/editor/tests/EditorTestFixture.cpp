/*
 * Sets up the editor tests: a fresh document and test view for each test, with element and model
 * services swapped out and restored afterwards. Helpers build rungs, place elements directly or
 * through a drawing tool, and read back lines, undo record kinds, element counts and the rungs'
 * serialized bytes.
 */
#include "EditorTestFixture.h"

#include <algorithm>

#include "ladder/editor/LadCopyObjList.h"
#include "ladder/elements/ElementFactory.h"
#include "ladder/elements/LadderElementsStrings.h"
#include "ladder/model/DrawLineLad.h"
#include "ladder/model/LadderServices.h"
#include "platform/base/File.h"

// Formats as {left,top,right,bottom} so failed rectangle comparisons print readable values.
std::string RectText(const plat::Rect& r)
{
    return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "}";
}

void EditorTest::SetUp()
{
    LadderTest::SetUp();
    RegisterLadderElementsStrings();
    // The previous service sets are kept for TearDown to put back; the tests start from empty
    // ones.
    m_previousElementServices = SetLadderElementServices({});
    m_previousModelServices = SetLadderModelServices({});
    InstallLadderElementFactory();
    InstallLadderEditorServices();
    // Global editor state starts from known values: ask before overwriting, no refused drop, not
    // over the label band, select tool.
    g_nOverlapAction = kOverlapAsk;
    g_bDropRefused = 0;
    g_bOverLabelBand = 0;
    g_nCurrentLadderTool = kLadderSelectToolId;
    m_doc = std::make_unique<CLadderDoc>();
    m_view = std::make_unique<TestView>(*m_doc);
}

void EditorTest::TearDown()
{
    // The view, built on a reference to the document, goes first; the shared copy list is emptied
    // so no copies reach the next test.
    m_view.reset();
    m_doc.reset();
    LadderCopyList().Clear();
    SetLadderElementCreator(nullptr);
    SetLadderRestrictionCheck(nullptr);
    // Services are restored in the reverse of SetUp's order.
    SetLadderModelServices(std::move(m_previousModelServices));
    SetLadderElementServices(std::move(m_previousElementServices));
    LadderTest::TearDown();
}

// Stacks rungs from row 1, each numbered by its position with its top at its first row; {4, 4}
// gives rung 1 on rows 1 to 4 and rung 2 on rows 5 to 8.
void EditorTest::MakeRungs(const std::vector<int32_t>& rows)
{
    int32_t first = 1;
    for (const int32_t count : rows) {
        auto rung = std::make_unique<CRung>(first, first + count - 1,
                                            static_cast<int32_t>(m_doc->m_screen.m_rungs.size()) + 1, Top(first),
                                            m_doc.get());
        rung->m_pDocument = m_doc.get();
        rung->SetRowOwners();
        m_doc->m_screen.m_rungs.push_back(std::move(rung));
        first += count;
    }
}

void EditorTest::ResetDocument(const std::vector<int32_t>& rows)
{
    // The view is destroyed before the document it refers to is replaced.
    m_view.reset();
    m_doc = std::make_unique<CLadderDoc>();
    m_view = std::make_unique<TestView>(*m_doc);
    MakeRungs(rows);
}

// Places an element as a user would: a press and release of the tool at the cell's centre, with
// the highlight sized from a probe element of that kind. Returns the element carrying the id the
// counter held before the click, or null when no tool exists or nothing was placed.
CDrawObjLad* EditorTest::PlaceWithTool(int32_t kind, int32_t row, int32_t column)
{
    CLadderDrawTool* tool = FindLadderTool(kind);
    if (tool == nullptr)
        return nullptr;
    const plat::Point at = CellCentre(row, column);
    std::unique_ptr<CDrawObjLad> probe = CreateLadderElement(kind);
    m_view->m_highlightRect =
        LadderPlacementRect(at, probe ? probe->GetSize() : plat::Size{}, m_doc->PageWidth(), m_doc->PageHeight());
    const size_t before = m_doc->Elements().size();
    const uint32_t nextId = m_doc->m_nElementCounter;
    tool->OnLButtonDown(*m_view, kLadderMouseLeftButton, at);
    tool->OnLButtonUp(*m_view, 0, at);
    if (m_doc->Elements().size() <= before && m_doc->FindElementById(nextId) == nullptr)
        return nullptr;
    return m_doc->FindElementById(nextId);
}

CDrawObjLad* EditorTest::AddHorizontalLine(int32_t row, int32_t fromColumn, int32_t toColumn)
{
    // Drawn at the row's middle from the left edge of fromColumn to the left edge of toColumn.
    auto line = std::make_unique<CDrawLineLad>(plat::Rect(Left(fromColumn), Middle(row), Left(toColumn), Middle(row)));
    line->m_nElementNumber = static_cast<uint32_t>(m_doc->NextElementId());
    return m_doc->AddElement(std::move(line));
}

CDrawObjLad* EditorTest::AddVerticalLine(int32_t column, int32_t fromRow, int32_t toRow)
{
    auto line = std::make_unique<CDrawLineLad>(plat::Rect(Left(column), Middle(fromRow), Left(column), Middle(toRow)));
    line->m_nElementNumber = static_cast<uint32_t>(m_doc->NextElementId());
    return m_doc->AddElement(std::move(line));
}

CDrawObjLad* EditorTest::AddElementOfKind(int32_t kind, int32_t row, int32_t column)
{
    std::unique_ptr<CDrawObjLad> element = CreateLadderElement(kind);
    if (element == nullptr)
        return nullptr;
    // Placed on a fixed 840 by 2000 page rather than the document's own size.
    element->m_rect = LadderPlacementRect(CellCentre(row, column), element->GetSize(), 840, 2000);
    element->m_nElementNumber = static_cast<uint32_t>(m_doc->NextElementId());
    return m_doc->AddElement(std::move(element));
}

// Serializes every rung to memory so tests can check that a refused edit changed nothing.
Bytes EditorTest::RungBytes() const
{
    plat::MemoryFile file;
    for (const auto& rung : m_doc->m_screen.m_rungs)
        EXPECT_TRUE(rung->WriteRecord(file));
    return file.Bytes();
}

std::vector<plat::Rect> EditorTest::Lines() const
{
    std::vector<plat::Rect> lines;
    for (const CDrawObjLad* e : m_doc->Elements())
        if (IsLadderLine(*e))
            lines.push_back(e->m_rect);
    // Sorted by all four edges so comparisons do not depend on the document's order.
    std::sort(lines.begin(), lines.end(), [](const plat::Rect& a, const plat::Rect& b) {
        return std::tie(a.left, a.top, a.right, a.bottom) < std::tie(b.left, b.top, b.right, b.bottom);
    });
    return lines;
}

std::vector<int32_t> EditorTest::UndoKinds() const
{
    std::vector<int32_t> kinds;
    // Record kinds in the undo list's order.
    for (const auto& record : m_view->UndoLists().m_undoRecords)
        kinds.push_back(record->m_nRecordKind);
    return kinds;
}

size_t EditorTest::CountKind(int32_t kind) const
{
    return static_cast<size_t>(std::count_if(m_doc->Elements().begin(), m_doc->Elements().end(),
                                             [kind](const CDrawObjLad* e) { return e->m_nKind == kind; }));
}
