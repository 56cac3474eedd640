/*
 * Holds the ladder window's rules that need no window: zoom steps and scroll sizes, the rung
 * command table with its enable rule, the Replace With kind groups and their command ids, the
 * ruler texts, and the row marks and tooltips taken from the last compile. The lookup tables are
 * function-local statics built on first use and searched linearly. LadderRungCommandState reads a
 * screen into a plain struct, and IsRungCommandEnabled decides from that struct alone, so the two
 * run in that order.
 */
#include "ladder/editor/LadderViewRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/AppMessages.h"
#include "app/TextUtil.h"
#include "ladder/elements/MathElements.h"
#include "ladder/model/CompileErrors.h"
#include "ladder/model/LadderScreen.h"
#include "ladder/model/LadderServices.h"
#include "tags/TagDialogUtilities.h"

uint8_t g_bMultipleDrop = 0;

// ---- zoom and scrolling ----------------------------------------------------------------

float LadderZoomIn(float zoom) { return zoom < kLadderZoomMax ? zoom + kLadderZoomStep : zoom; }

// Steps of 0.25 from 1.0 stay on the grid, so zoom out goes 0.5, then 0.25, and stays at 0.25.
// Zoom in stops at 8.0.
float LadderZoomOut(float zoom) { return zoom > kLadderZoomMin ? zoom - kLadderZoomStep : zoom; }

// For example, zoom 1.25 gives 25 + 100 = 125, and zoom 0.25 gives -75 + 100 = 25.
int32_t LadderZoomPercent(float zoom) { return static_cast<int32_t>((zoom - 1.0f) * 100.0f) + 100; }

CLadderScrollSizes LadderScrollSizes(float zoom, int32_t pageWidth, int32_t pageHeight, int32_t extraHeight)
{
    CLadderScrollSizes sizes;
    sizes.line = static_cast<int32_t>(40.0f * zoom);
    sizes.width = static_cast<int32_t>(static_cast<float>(pageWidth) * zoom);
    // The exact comparison means only zoom 1.0 skips the extra tenth. For example, zoom 2 with
    // width 840 gives 1680 + 168 = 1848, and the line size is 80.
    if (zoom != 1.0f)
        sizes.width += sizes.width / 10;
    sizes.height = static_cast<int32_t>(static_cast<float>(pageHeight + extraHeight) * zoom);
    return sizes;
}

std::string LadderZoomText(float zoom)
{
    char text[40];
    // Truncated toward zero, so 1.25 shows "Zoom Level: 125%". The buffer is far longer than any
    // value within the zoom limits needs.
    std::snprintf(text, sizeof text, "Zoom Level: %d%%", static_cast<int>(zoom * 100.0f));
    return text;
}

// ---- rung commands -----------------------------------------------------------------------

namespace {

// The order here is the menu order. The five blank-row ids run consecutively from
// ID_RUNG_INSERT_1_ROW to ID_RUNG_INSERT_5_ROWS, which IsRungCommandEnabled relies on to derive
// the row count.
const std::vector<std::pair<uint32_t, const char*>>& RungCommandTable()
{
    static const std::vector<std::pair<uint32_t, const char*>> table{
        {ID_RUNG_INSERT_ABOVE, "Insert New Rung Above"},
        {ID_RUNG_INSERT_BELOW, "Insert New Rung Below"},
        {33160, "Insert 1 Blank Row"},
        {33161, "Insert 2 Blank Rows"},
        {33162, "Insert 3 Blank Rows"},
        {33163, "Insert 4 Blank Rows"},
        {33164, "Insert 5 Blank Rows"},
        {ID_RUNG_INSERT_ROWS, "Insert Multiple Rows..."},
        {ID_RUNG_DELETE_ROW, "Delete Row"},
        {ID_RUNG_CUT, "Cut Rung(s)"},
        {ID_RUNG_COPY, "Copy Rung(s)"},
        {ID_RUNG_PASTE, "Insert Copied Rungs"},
        {ID_RUNG_DELETE, "Delete Rung(s)"},
        {ID_RUNG_INSERT_LABEL, "Insert Label / Comment"},
        {ID_RUNG_EDIT_LABEL, "Edit Label / Comment"},
        {ID_RUNG_CLEAR_LABEL, "Clear Label "},
        {ID_RUNG_CLEAR_COMMENT, "Clear Comment"},
        {ID_RUNG_DELETE_LABEL, "Delete Label / Comment"},
        {ID_RUNG_SHOW_LABELS, "Show Label / Comment"},
    };
    return table;
}

}  // namespace

const std::vector<uint32_t>& LadderRungCommands()
{
    static const std::vector<uint32_t> ids = [] {
        std::vector<uint32_t> out;
        for (const auto& [id, text] : RungCommandTable())
            out.push_back(id);
        return out;
    }();
    return ids;
}

std::string LadderRungCommandText(uint32_t id)
{
    for (const auto& [known, text] : RungCommandTable())
        if (known == id)
            return text;
    return {};
}

// Every table text is non-empty, so an empty text means the id is not in the table.
bool IsLadderRungCommand(uint32_t id) { return !LadderRungCommandText(id).empty(); }

CRungCommandState LadderRungCommandState(const CLadderScreen& screen, int32_t y, bool online)
{
    CRungCommandState state;
    state.online = online;
    state.hasRungs = !screen.m_rungs.empty();
    const CRungMenuState menu = screen.GetRungMenuState(y);
    state.yOnRung = menu.rungFound;
    state.selectedRungs = screen.m_selectedRungs.size();
    state.clipboardHasRungs = menu.clipboardHasRungs;
    // Without a rung at y, the label and comment flags stay false.
    if (menu.rungFound) {
        state.hasLabelRows = menu.canEditLabelComment;
        state.labelNotEmpty = menu.labelNotEmpty;
        state.commentNotEmpty = menu.commentNotEmpty;
    }
    // The row count is read only for exactly one selected rung with y on a rung. It is the
    // selected rung's count, and otherwise stays 0.
    if (state.selectedRungs == 1 && menu.rungFound)
        state.selectedRungRows = static_cast<int32_t>(screen.m_selectedRungs.front()->m_rows.size());
    return state;
}

bool IsRungCommandEnabled(uint32_t id, bool contextFlag, const CRungCommandState& s)
{
    // Online, every rung command is refused, Show Label included.
    if (s.online)
        return false;
    if (id == ID_RUNG_SHOW_LABELS)
        return s.hasRungs;
    // The context flag counts as a single rung, but every row command also needs the flag off.
    const bool single = (s.selectedRungs == 1 && s.yOnRung) || contextFlag;
    const int32_t rows = s.selectedRungs == 1 && s.yOnRung ? s.selectedRungRows : 0;
    switch (id) {
    case ID_RUNG_INSERT_ABOVE:
    case ID_RUNG_INSERT_BELOW: return !(s.selectedRungs > 1 && s.yOnRung);
    case ID_RUNG_INSERT_1_ROW: return single && !contextFlag && rows < 20;
    case 33161:
    case 33162:
    case 33163:
    case ID_RUNG_INSERT_5_ROWS: {
        const auto n = static_cast<int32_t>(id - ID_RUNG_INSERT_1_ROW + 1);
        // A rung holds at most 20 rows. For example, the third blank-row id gives n = 3: 17 rows
        // pass (17 + 2 < 20) and 18 rows are refused.
        return single && !contextFlag && rows + n - 1 < 20;
    }
    // Multiple rows are offered only up to 14 existing rows (14 + 5 < 20).
    case ID_RUNG_INSERT_ROWS: return single && !contextFlag && rows + 5 < 20;
    case ID_RUNG_DELETE_ROW: return single && !contextFlag && rows > 1;
    case ID_RUNG_INSERT_LABEL: return single && s.yOnRung && !s.hasLabelRows;
    case ID_RUNG_EDIT_LABEL:
    case ID_RUNG_DELETE_LABEL: return single && s.hasLabelRows;
    case ID_RUNG_CUT:
    case ID_RUNG_COPY:
    case ID_RUNG_DELETE: return s.selectedRungs > 0;
    case ID_RUNG_PASTE: return s.clipboardHasRungs;
    case ID_RUNG_CLEAR_LABEL: return single && s.labelNotEmpty;
    case ID_RUNG_CLEAR_COMMENT: return single && s.commentNotEmpty;
    // Ids outside the rung table stay enabled.
    default: return true;
    }
}

// ---- Replace With ------------------------------------------------------------------------

namespace {

// Maps each kind to its Replace With command id. Kinds not listed, such as 9 or 20, have no
// command.
const std::vector<std::pair<int32_t, uint32_t>>& ReplaceCommandTable()
{
    static const std::vector<std::pair<int32_t, uint32_t>> table{
        {0, 453},  {1, 412},  {2, 413},  {3, 414},  {4, 415},  {5, 416},  {6, 417},  {7, 418},
        {8, 419},  {10, 421}, {11, 422}, {12, 423}, {13, 424}, {14, 425}, {15, 426}, {16, 427},
        {17, 428}, {18, 429}, {19, 430}, {21, 432}, {22, 433}, {23, 434}, {24, 435}, {25, 436},
        {47, 457}, {48, 458}, {54, 473}, {55, 470}, {56, 471}, {57, 472},
    };
    return table;
}

// Returns the group without the kind itself, keeping the group's order.
std::vector<int32_t> ReplaceOthersOf(int32_t kind, std::initializer_list<int32_t> group)
{
    std::vector<int32_t> others;
    for (const int32_t k : group)
        if (k != kind)
            others.push_back(k);
    return others;
}

}  // namespace

std::vector<int32_t> ReplaceWithKinds(int32_t kind)
{
    switch (kind) {
    case 0: return {1, 47, 48, 54, 55};
    case 1: return {0, 47, 48, 54, 55};
    case 47: return {0, 1, 48, 54, 55};
    case 48: return {0, 1, 47, 54, 55};
    // In these two six-kind groups each kind lists its fixed partner first; for example, 54 offers
    // 55 before the rest.
    case 54: return {55, 1, 47, 48, 0};
    case 55: return {54, 1, 47, 48, 0};
    case 2: return {3, 4, 5, 56, 57};
    case 3: return {2, 4, 5, 56, 57};
    case 4: return {3, 2, 5, 56, 57};
    case 5: return {3, 2, 4, 56, 57};
    case 56: return {57, 2, 4, 5, 3};
    case 57: return {56, 2, 4, 5, 3};
    case 6: case 7: case 8: case 10: case 11: case 12: case 13:
        // For example, kind 8 yields {6, 7, 10, 11, 12, 13}.
        return ReplaceOthersOf(kind, {6, 7, 8, 10, 11, 12, 13});
    case 14: case 15: case 16: case 17: case 18: case 19: return ReplaceOthersOf(kind, {14, 15, 16, 17, 18, 19});
    case 21: case 22: case 23: case 24: case 25: return ReplaceOthersOf(kind, {21, 22, 23, 24, 25});
    default: return {};
    }
}

uint32_t ReplaceWithCommand(int32_t kind)
{
    for (const auto& [k, command] : ReplaceCommandTable())
        if (k == kind)
            return command;
    return 0;
}

int32_t ReplaceWithKindOfCommand(uint32_t command)
{
    for (const auto& [k, id] : ReplaceCommandTable())
        if (id == command)
            return k;
    return -1;
}

bool ApplyReplacementKind(CDrawObjLad& element, int32_t kind)
{
    if (auto* math = dynamic_cast<CLadDrawMathBitwiseElements*>(&element)) {
        // The operand kinds follow the box (arithmetic or bitwise); the data
        // type the box holds must stay one its new inputs take.
        const bool arithmetic = kind >= 21 && kind <= 25;
        const int32_t input = arithmetic ? 90 : 99;
        const int32_t result = arithmetic ? 91 : 100;
        // Only the input operand kind is checked. On refusal the element is left unchanged, kind
        // included.
        if (!CTagDialogUtilities::IsDataTypeAllowed(input, math->m_nDataType))
            return false;
        math->m_nInputOperandKind = input;
        math->m_nResultOperandKind = result;
    }
    // Elements other than math boxes always take the new kind.
    element.m_nKind = kind;
    return true;
}

// ---- rulers ------------------------------------------------------------------------------

std::string LadderRulerTitle(const std::string& title)
{
    const size_t dot = title.find('.');
    // Searching from the first dot skips dashes before it. For example, "proj.lad - Main" finds
    // the dash at 9 and keeps " Main", which trims to "Main". A title that starts with '-' and has
    // no dot is kept whole.
    const size_t dash = title.find('-', dot == std::string::npos ? 0 : dot);
    std::string text = dash != std::string::npos && dash > 0 ? title.substr(dash + 1) : title;
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    // Only spaces are trimmed; a title of spaces alone gives an empty string.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string LadderRulerTipText(const std::string& text)
{
    if (text.size() < 1024)
        return text;
    // The result is 1021 + 3 = 1024 characters, so a long tip never exceeds 1024.
    return text.substr(0, 1021) + "...";
}

int32_t LadderRulerY(int32_t pageHeight, int32_t scrollY, int32_t y, float zoom)
{
    // The page height is halved in integers before the float math. For example, H 2000, scroll
    // 100, y 300 and zoom 2 give 1000 - 200 = 800.
    return static_cast<int32_t>(static_cast<float>(pageHeight / 2) - static_cast<float>(scrollY + y) / zoom);
}

void LadderRowTipText(const CLadderScreen& screen, int32_t y, std::string& title, std::string& text)
{
    title.clear();
    text.clear();
    const CRung* rung = screen.RungAtY(y, y);
    if (rung == nullptr)
        return;
    const int32_t elementTop = rung->GetElementAreaTop();
    // A y above the element area's top gets no tip.
    if (y > elementTop)
        return;
    // Rows are 40 units tall, counted down from the element area's top from 1. For example, top
    // 500 and y 430 give 70 / 40 + 1 = 2.
    const auto row = static_cast<uint8_t>((elementTop - y) / 40 + 1);
    int mark = ROW_MARK_NONE;
    GetRowMessages(text, screen.GetKind(), static_cast<uint32_t>(rung->m_nRungNumber), row, &mark);
    // Compile messages win over a breakpoint tip on the same row.
    if (!text.empty()) {
        title = mark == ROW_MARK_ERROR ? "Syntax Errors" : "Syntax Warnings";
        return;
    }
    // The breakpoint callback is optional; without it no breakpoint tip is shown.
    if (const auto& breakpointTip = LadderModelServices().breakpointTipText) {
        text = breakpointTip(screen.m_nScreenNumber, rung->m_nRungNumber, row);
        if (!text.empty())
            title = "BreakPoint";
    }
}

std::vector<CLadderRowMark> LadderRowMarks(const CLadderScreen& screen)
{
    std::vector<CLadderRowMark> marks;
    // With no compile records at all, no rung is scanned.
    if (GetCompileErrorRecords().empty())
        return marks;
    for (const auto& rung : screen.m_rungs) {
        const int32_t elementTop = rung->GetElementAreaTop();
        // A row is scanned while its bottom edge lies on or above the rung's bottom. For example,
        // top 500 and bottom 380 scan rows 1 to 3 (edges 460, 420, 380).
        for (int32_t row = 1; elementTop - 40 * row >= rung->m_nBottom; ++row) {
            const int mark = GetRowMark(screen.GetKind(), static_cast<uint32_t>(rung->m_nRungNumber),
                                        static_cast<uint8_t>(row));
            if (mark != ROW_MARK_NONE)
                marks.push_back({rung->m_nRungNumber, row, elementTop - 40 * (row - 1), mark});
        }
    }
    return marks;
}

// ---- the label and comment dialog ----------------------------------------------------------

std::string CheckRungLabelComment(const CLadderScreen& screen, const CRung* rung, const std::string& label,
                                  const std::string& comment)
{
    const std::string trimmed = app_text::Trim(label);
    // An empty label after trimming never conflicts. The rung being edited is skipped by pointer.
    if (!trimmed.empty() && screen.m_rungs.size() >= 2)
        for (const auto& other : screen.m_rungs)
            if (other.get() != rung && !other->m_strLabel.empty() && app_text::EqualNoCase(other->m_strLabel, trimmed))
                return FormatString("Label is already defined in rung %d . Please define a unique label name",
                                    static_cast<int>(other->m_nRungNumber));
    // Lines are newlines plus one, so 34 newlines make 35 lines and are refused. Length limits are
    // not checked here.
    const size_t lines = static_cast<size_t>(std::count(comment.begin(), comment.end(), '\n')) + 1;
    if (lines >= kRungCommentMaxLines)
        return "Number of lines in comment should be less than 35";
    return {};
}
