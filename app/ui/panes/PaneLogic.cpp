/*
 * Implements the header's pane decisions as plain functions over integers, strings and small
 * structs, so none of them touches a window. CRememberedTabs keeps one tab index per editor kind:
 * ResetRememberedTabs rewrites all of them and RememberTab writes one. CIsViewUpdated keeps the
 * last view pointer and change number across Update calls.
 */
#include "app/ui/panes/PaneLogic.h"

#include <ctime>

#include "app/TextUtil.h"

PaneSide PaneSideFromStyle(uint32_t style)
{
    // Bits are tested in the order left, right, bottom, top, so the first set bit in that order
    // wins: 0x5000 (left and right) gives Left.
    if (style & PANE_ALIGN_LEFT)
        return PaneSide::Left;
    if (style & PANE_ALIGN_RIGHT)
        return PaneSide::Right;
    if (style & PANE_ALIGN_BOTTOM)
        return PaneSide::Bottom;
    if (style & PANE_ALIGN_TOP)
        return PaneSide::Top;
    return PaneSide::Left;
}

bool PaneBelongsToKind(uint8_t editorKinds, int editorKind)
{
    // Checked before the shift because an 8-bit mask has only bits 0..7; for example mask 0x04 and
    // kind 2 give (4 >> 2) & 1 = 1.
    if (editorKind < 0 || editorKind > 7)
        return false;
    return (editorKinds >> editorKind) & 1U;
}

int LadderViewCommand(int screenKind)
{
    if (screenKind == 2)
        return kCmdLadderInterruptLogic;
    if (screenKind >= 3)
        return kCmdLadderSubroutine;
    return kCmdLadderMainLogic;
}

std::string TabTextFromTitle(std::string_view title, std::string_view projectFileName)
{
    std::string_view text = title;
    if (!projectFileName.empty()) {
        const size_t at = text.find(projectFileName);
        if (at != std::string_view::npos)
            text = text.substr(at + projectFileName.size());
    }
    // Example with no project name: "P - Main Logic - 3" keeps "Main Logic - 3", is cut before its
    // last '-' to "Main Logic ", and is trimmed to "Main Logic".
    const size_t dash = text.find(" - ");
    if (dash != std::string_view::npos) {
        text = text.substr(dash + 3);
        const size_t last = text.rfind('-');
        if (last != std::string_view::npos)
            text = text.substr(0, last);
    }
    return app_text::Trim(text);
}

std::string ChildTabText(const CViewEditorInfo& view, std::string_view projectFileName)
{
    if (view.nCommand <= 0)
        return {};
    std::string text = TabTextFromTitle(view.strDocTitle, projectFileName);
    if (view.nKind == EDITOR_KIND_LADDER && view.bModified)
        text += " *";
    return text;
}

int TabAutoColourIndex(uint8_t tabColour, int autoColourCount)
{
    if (tabColour == 0 || autoColourCount <= 0)
        return -1;
    // Colours cycle: with 8 colours, tabColour 1 gives 0 and tabColour 10 gives (10 - 1) % 8 = 1.
    return (tabColour - 1) % autoColourCount;
}

void CRememberedTabs::ResetRememberedTabs(int tab, const std::vector<CTabInfo>& tabs)
{
    if (tab == -1) {
        for (size_t i = 0; i < tabs.size(); ++i) {
            if (tabs[i].bIsQvPane && tabs[i].bDefaultTab) {
                tab = static_cast<int>(i);
                break;
            }
        }
    }
    m_nRememberedTab.fill(tab);
}

void CRememberedTabs::RememberTab(int tab, int currentEditorKind, const std::vector<CTabInfo>& tabs)
{
    // An index outside the tab list skips the reset and is stored as given for the current kind
    // only.
    if (tab > -1 && static_cast<size_t>(tab) < tabs.size() && tabs[tab].bIsQvPane &&
        tabs[tab].nEditorKinds == kAllEditorKinds) {
        ResetRememberedTabs(tab, tabs);
        return;
    }
    if (currentEditorKind >= 0 && currentEditorKind < kEditorKindCount)
        m_nRememberedTab[currentEditorKind] = tab;
}

int CRememberedTabs::RememberedTab(int editorKind) const
{
    if (editorKind < 0 || editorKind >= kEditorKindCount)
        return -1;
    return m_nRememberedTab[editorKind];
}

bool CRememberedTabs::IsEmpty() const
{
    for (int32_t tab : m_nRememberedTab)
        if (tab != -1)
            return false;
    return true;
}

CIsViewUpdated::CIsViewUpdated() : m_nLastChange(SystemTickCount()) {}

bool CIsViewUpdated::Update(const void* pView, uint32_t changeNumber)
{
    // A null or different view always reports an update; change number 0 also always passes and
    // resets the stored number to 0.
    if (pView != nullptr && pView == m_pLastView) {
        if (changeNumber != 0 && changeNumber <= m_nLastChange)
            return false;
        m_nLastChange = changeNumber;
    }
    m_pLastView = pView;
    return true;
}

uint32_t SystemTickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Truncating to 32 bits makes the value wrap after 2^32 ms, about 49.7 days.
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000U + static_cast<uint64_t>(now.tv_nsec) / 1000000U;
    return static_cast<uint32_t>(ms);
}
