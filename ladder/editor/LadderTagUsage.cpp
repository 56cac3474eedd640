/*
 * Connects the ladder program to the tag usage index: the registered callbacks list every screen
 * through the cross-reference pass, list one screen from its open document or the stored file,
 * title subroutines and jump to an element. A file-scope pointer, set while a
 * CLadderUsageClosingDocument lives, makes single-screen listing pass over a closing window.
 */
#include "ladder/editor/LadderTagUsage.h"

#include <string>

#include "ladder/editor/LadderDoc.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/model/LadderScreen.h"
#include "ladder/model/Rung.h"

namespace {

const CLadderDoc* g_pLadderUsageClosingDoc = nullptr;

std::string LadderUsageLocation(const CLadderScreen& screen)
{
    std::string title;
    return std::to_string(screen.m_nScreenNumber) + " - " + screen.GetTitle(title);
}

bool ListLadderUsagesOfKind(int32_t kind, CTagUsageList& entries)
{
    // The first open document of the kind wins; the stored screen is read only when none is open,
    // and damaged storage returns false.
    for (CLadderDoc* doc : CLadderDoc::OpenDocuments())
        if (doc != g_pLadderUsageClosingDoc && doc->m_screen.GetKind() == kind) {
            ListScreenTagUsages(doc->m_screen, entries);
            return true;
        }
    bool damaged = false;
    const std::unique_ptr<CLadderScreen> stored = LadderLogic().LoadStoredScreen(kind, {}, damaged);
    if (damaged)
        return false;
    // A screen not stored yet uses no tag.
    if (stored != nullptr)
        ListScreenTagUsages(*stored, entries);
    return true;
}

}  // namespace

void ListScreenTagUsages(const CLadderScreen& screen, CTagUsageList& entries)
{
    const std::string location = LadderUsageLocation(screen);
    for (const auto& rung : screen.m_rungs)
        for (const auto& row : rung->m_rows)
            for (const auto& element : row->Elements())
                element->ListTagReferences(entries, location);
}

CTagUsageViewInfo LadderUsageViewInfo(CLadderDoc* document)
{
    CTagUsageViewInfo info;
    if (document == nullptr)
        return info;
    info.view = document;
    info.isLadder = true;
    info.hasDocument = true;
    info.changeStamp = document->m_nModificationTime;
    info.screenKind = document->m_screen.GetKind();
    // The lambda holds the document pointer and lists the screen as it stands when called.
    info.listScreen = [document](CTagUsageList& entries) { ListScreenTagUsages(document->m_screen, entries); };
    return info;
}

// The destructor restores the saved pointer, so nested guards unwind in reverse order.
CLadderUsageClosingDocument::CLadderUsageClosingDocument(const CLadderDoc* document)
    : m_pPrevious(g_pLadderUsageClosingDoc)
{
    g_pLadderUsageClosingDoc = document;
}

CLadderUsageClosingDocument::~CLadderUsageClosingDocument() { g_pLadderUsageClosingDoc = m_pPrevious; }

void RegisterLadderTagUsage()
{
    CTagUsageLadderSource source;
    source.listAllScreens = [](CTagUsageList& entries) {
        CLadderPassArgument argument;
        argument.crossReference = &entries;
        return LadderLogic().ProcessAllScreens({}, false, false, LAD_PASS_CROSS_REFERENCE, &argument);
    };
    source.listScreen = ListLadderUsagesOfKind;
    // A throwaway screen gets only the number and name so that GetTitle formats the title as it
    // would for a real screen.
    source.subroutine = [](size_t index, int32_t& number, std::string& title) {
        const CLadderLogic& logic = LadderLogic();
        if (index >= logic.m_arrSubroutineNumbers.size() || index >= logic.m_arrSubroutineNames.size())
            return false;
        CLadderScreen screen;
        number = logic.m_arrSubroutineNumbers[index];
        screen.m_nScreenNumber = static_cast<uint8_t>(number);
        screen.m_strName = logic.m_arrSubroutineNames[index];
        screen.GetTitle(title);
        return true;
    };
    source.goToElement = [](int32_t kind, int32_t rung, int32_t row, int32_t column) {
        if (kind < SCREEN_MAIN_LOGIC || kind >= TAG_USAGE_SOURCE_REFRESH_ONLY)
            return;
        LadderLogic().ShowLogic(kind);
        // The position is jumped to only when it fits the packed form, row 1-255 in the low byte
        // and column 0-255 in the next: row 2, column 5 gives 2 | 1280 = 1282.
        if (rung > 0 && row > 0 && row < 256 && column >= 0 && column < 256)
            LadderLogic().GoToElement(kind, rung, row | (column << 8));
    };
    GetTagUsageIndex().SetLadderSource(std::move(source));
}
