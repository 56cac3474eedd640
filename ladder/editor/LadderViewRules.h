#pragma once
// The rules of the ladder window that need no window: zoom steps and scroll
// sizes, the "Replace With" alternatives of a kind, the rung commands and
// when they are offered, the ruler title and tooltip texts and the rows the
// last compile marked.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"

class CLadderScreen;
class CDrawObjLad;
class CRung;

// ---- zoom and scrolling ----------------------------------------------------------------

inline constexpr float kLadderZoomStep = 0.25f;
inline constexpr float kLadderZoomMin = 0.25f;
inline constexpr float kLadderZoomMax = 8.0f;

/// The zoom after Zoom In, Zoom Out and Zoom Default (unchanged at a limit).
[[nodiscard]] float LadderZoomIn(float zoom);
[[nodiscard]] float LadderZoomOut(float zoom);
/// Device pixels per 100 logical units: (zoom - 1) * 100 + 100, truncated.
[[nodiscard]] int32_t LadderZoomPercent(float zoom);

struct CLadderScrollSizes {
    int32_t line = 40;  ///< line and page size, both directions
    int32_t width = 840;
    int32_t height = 2000;
};
/// Line 40 * zoom; width W * zoom, plus a tenth unless the zoom is 1.0;
/// height (H + extra height) * zoom.
[[nodiscard]] CLadderScrollSizes LadderScrollSizes(float zoom, int32_t pageWidth, int32_t pageHeight,
                                                   int32_t extraHeight);
/// "Zoom Level: %d%%".
[[nodiscard]] std::string LadderZoomText(float zoom);

// ---- commands ----------------------------------------------------------------------------

enum LADDER_VIEW_COMMAND : uint32_t {
    ID_LAD_SAVE = 57603,
    ID_LAD_UNDO = 57643,
    ID_LAD_REDO = 57644,
    ID_LAD_CUT = 57635,
    ID_LAD_COPY = 57634,
    ID_LAD_PASTE = 57637,
    ID_LAD_SELECT_ALL = 32785,
    ID_LAD_DELETE = 32794,
    ID_LAD_EDIT = 32795,
    ID_LAD_CANCEL_SELECTION = 33305,
    ID_LAD_SELECTION = 32772,
    ID_LAD_LINE = 32790,
    ID_LAD_OVERLAP_OPTIONS = 32792,
    ID_LAD_GOTO_RUNG = 33625,
    ID_LAD_GOTO_LABEL = 33334,
    ID_LAD_SYNTAX_CHECK = 33155,
    ID_LAD_ZOOM_DEFAULT = 33152,
    ID_LAD_ZOOM_IN = 33153,
    ID_LAD_ZOOM_OUT = 33154,
    ID_LAD_PARALLEL = 33726,
    ID_LAD_BRANCH = 33729,
    ID_LAD_PROJECT_OPTIONS = 33431,
    ID_LAD_MONITOR_REGISTRATION = 3039,
    ID_LAD_REPLACE_FIRST = 412,
    ID_LAD_REPLACE_LAST = 473,
    ID_LAD_CROSS_REF_FIRST = 4024,
    ID_LAD_CROSS_REF_LAST = 4034,
    ID_LAD_OPERAND_FIRST = 454,
    ID_LAD_OPERAND_LAST = 456,
    ID_LAD_TAG_ONLINE_FIRST = 6024,
    ID_LAD_TAG_ONLINE_LAST = 6030,
};

/// The rung commands of the "&Rung" menu, which the rung ruler executes.
enum LADDER_RUNG_COMMAND : uint32_t {
    ID_RUNG_INSERT_ABOVE = 33159,
    ID_RUNG_INSERT_BELOW = 33720,
    ID_RUNG_INSERT_1_ROW = 33160,
    ID_RUNG_INSERT_5_ROWS = 33164,
    ID_RUNG_INSERT_ROWS = 33165,
    ID_RUNG_DELETE_ROW = 33166,
    ID_RUNG_INSERT_LABEL = 33167,
    ID_RUNG_EDIT_LABEL = 33168,
    ID_RUNG_DELETE_LABEL = 33169,
    ID_RUNG_CUT = 33170,
    ID_RUNG_COPY = 33171,
    ID_RUNG_PASTE = 33172,
    ID_RUNG_DELETE = 33173,
    ID_RUNG_CLEAR_LABEL = 33325,
    ID_RUNG_CLEAR_COMMENT = 33326,
    ID_RUNG_SHOW_LABELS = 33386,
};
/// The "&Rung" commands in menu order.
[[nodiscard]] const std::vector<uint32_t>& LadderRungCommands();
/// The menu text of a rung command; empty for another id.
[[nodiscard]] std::string LadderRungCommandText(uint32_t id);
/// Whether a rung command is in the ruler's table.
[[nodiscard]] bool IsLadderRungCommand(uint32_t id);

/// What the enable rule of the rung commands reads of the screen at the ruler's y.
struct CRungCommandState {
    bool online = false;
    bool yOnRung = false;
    size_t selectedRungs = 0;
    int32_t selectedRungRows = 0;  ///< rows of the one selected rung
    bool hasRungs = false;
    bool hasLabelRows = false;
    bool labelNotEmpty = false;
    bool commentNotEmpty = false;
    bool clipboardHasRungs = false;
};
/// The state of the screen for the rung at y.
[[nodiscard]] CRungCommandState LadderRungCommandState(const CLadderScreen& screen, int32_t y, bool online);
/// Whether a rung command is offered (context: asked for a context menu).
[[nodiscard]] bool IsRungCommandEnabled(uint32_t id, bool contextFlag, const CRungCommandState& state);

// ---- Replace With ------------------------------------------------------------------------

/// The kinds offered instead of a kind, in menu order; empty for a kind
/// without alternatives.
[[nodiscard]] std::vector<int32_t> ReplaceWithKinds(int32_t kind);
/// The command of the "Replace With" item of a kind; 0 for a kind without one.
[[nodiscard]] uint32_t ReplaceWithCommand(int32_t kind);
/// The kind of a "Replace With" command; -1 for another id.
[[nodiscard]] int32_t ReplaceWithKindOfCommand(uint32_t command);
/// Whether the element can become the kind: for the math boxes the operand
/// kinds of the new kind must take the element's data type. Sets the
/// element's kind (and its operand kinds) when it can.
bool ApplyReplacementKind(CDrawObjLad& element, int32_t kind);

// ---- rulers ------------------------------------------------------------------------------

/// The title strip's text of a document title: the part after the first '-'
/// found from the first '.', trimmed; the whole title, trimmed, without one.
[[nodiscard]] std::string LadderRulerTitle(const std::string& title);
/// A tooltip text of 1024 characters or more becomes its first 1021 and "...".
[[nodiscard]] std::string LadderRulerTipText(const std::string& text);
/// The logical y of a ruler point: H/2 - (scroll y + y) / zoom, truncated.
[[nodiscard]] int32_t LadderRulerY(int32_t pageHeight, int32_t scrollY, int32_t y, float zoom);
/// The rulers' tooltip of the element row at y: the compile messages of that
/// row ("Syntax Errors" or "Syntax Warnings" as title); else the online
/// manager's text of a breakpoint there ("BreakPoint" as title); empty otherwise.
void LadderRowTipText(const CLadderScreen& screen, int32_t y, std::string& title, std::string& text);

/// An element row that the last compile marked, as the rung ruler shows it.
struct CLadderRowMark {
    int32_t rungNumber = 0;
    int32_t row = 0;  ///< element row within the rung, from 1
    int32_t top = 0;  ///< page y of the row's top edge
    int mark = 0;     ///< ROW_MARK_ERROR or ROW_MARK_WARNING
};
/// The marked rows of every rung of the screen, from the program-wide compile error list.
[[nodiscard]] std::vector<CLadderRowMark> LadderRowMarks(const CLadderScreen& screen);

/// The ladder option "Multiple drop of elements in single selection ": a
/// placing tool stays chosen after a placement while it is on.
extern uint8_t g_bMultipleDrop;

// ---- the label and comment dialog ----------------------------------------------------------

inline constexpr size_t kRungLabelMaxLength = 32;
inline constexpr size_t kRungCommentMaxLength = 511;
inline constexpr size_t kRungCommentMaxLines = 35;
/// The refusal of a rung's new label and comment (trimmed): a label another
/// rung of the screen carries (letter case aside; a screen of one rung takes
/// any), or a comment of 35 lines or more. Empty when they are accepted.
[[nodiscard]] std::string CheckRungLabelComment(const CLadderScreen& screen, const CRung* rung,
                                                const std::string& label, const std::string& comment);
