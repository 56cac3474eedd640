#pragma once
// The ladder draw tools: one placing tool per instruction kind, the line
// tool and the selection tool, in the manner of a classic drawing editor.
// The view forwards mouse input (client points, key flags) to the tool of
// the current tool id; the tools work on the view's document, selection and
// undo history. One set of tool state serves the program, since only one
// ladder view has the mouse at a time.

#include <cstdint>
#include <vector>

#include "platform/gfx/Geometry.h"

class CLadderViewCore;
class CDrawObjLad;
class CRung;

inline constexpr int32_t kLadderLineToolId = 42;
inline constexpr int32_t kLadderPasteToolId = 44;
inline constexpr int32_t kLadderSelectToolId = 63;

/// Mouse-message key flags.
inline constexpr uint32_t kLadderMouseLeftButton = 1;
inline constexpr uint32_t kLadderMouseShift = 8;

enum LADDER_SELECT_MODE : int32_t {
    LAD_SELECT_NONE = 0,
    LAD_SELECT_NET = 1,   ///< rubber band
    LAD_SELECT_MOVE = 2,
    LAD_SELECT_SIZE = 3,  ///< a handle, a rung's bottom edge, or a just-placed element
};

enum LADDER_OVERLAP_ACTION : int32_t {
    kOverlapAsk = 0,
    kOverlapAlwaysOverwrite = 1,
    kOverlapNeverOverwrite = 2,
};

/// The cursors the tools ask the view for.
enum class LadderToolCursor { Arrow, Line, Prohibited, Cross, Handle };

class CLadderDrawTool {
public:
    explicit CLadderDrawTool(int32_t toolId);
    virtual ~CLadderDrawTool();
    CLadderDrawTool(const CLadderDrawTool&) = delete;
    CLadderDrawTool& operator=(const CLadderDrawTool&) = delete;

    virtual void OnLButtonDown(CLadderViewCore& view, uint32_t flags, plat::Point point);
    virtual void OnLButtonDblClk(CLadderViewCore& view, uint32_t flags, plat::Point point) {}
    virtual void OnLButtonUp(CLadderViewCore& view, uint32_t flags, plat::Point point);
    virtual void OnMouseMove(CLadderViewCore& view, uint32_t flags, plat::Point point);

    int32_t m_nToolId;

    static plat::Point c_down;
    static plat::Point c_last;
    static uint32_t c_nDownFlags;
    static int32_t c_selectMode;
    static int32_t c_nDragHandle;
    static plat::Point c_lastCell;  ///< column and row in cells
    static uint8_t c_bMoved;
};

class CLadCommonTool : public CLadderDrawTool {
public:
    using CLadderDrawTool::CLadderDrawTool;
    void OnLButtonDown(CLadderViewCore& view, uint32_t flags, plat::Point point) override;
    void OnMouseMove(CLadderViewCore& view, uint32_t flags, plat::Point point) override;
};

class CLineLadTool : public CLadderDrawTool {
public:
    CLineLadTool() : CLadderDrawTool(kLadderLineToolId) {}
    void OnLButtonDown(CLadderViewCore& view, uint32_t flags, plat::Point point) override;
    void OnLButtonUp(CLadderViewCore& view, uint32_t flags, plat::Point point) override;
    void OnMouseMove(CLadderViewCore& view, uint32_t flags, plat::Point point) override;
};

class CLadderSelectTool : public CLadderDrawTool {
public:
    CLadderSelectTool() : CLadderDrawTool(kLadderSelectToolId) {}
    void OnLButtonDown(CLadderViewCore& view, uint32_t flags, plat::Point point) override;
    void OnLButtonDblClk(CLadderViewCore& view, uint32_t flags, plat::Point point) override;
    void OnLButtonUp(CLadderViewCore& view, uint32_t flags, plat::Point point) override;
    void OnMouseMove(CLadderViewCore& view, uint32_t flags, plat::Point point) override;
};

inline constexpr int32_t kLadderSelectionCommand = 32772;
inline constexpr int32_t kLadderLineCommand = 32790;
inline constexpr int32_t kModbusMasterEthernetCommand = 33736;

/// The tool a command chooses: Selection, Line or an instruction, the
/// selection tool for an instruction the selected PLC cannot run. Sets the
/// current tool and the Modbus-over-Ethernet flag; an unknown command
/// changes nothing. Returns the current tool.
int32_t ChooseLadderToolForCommand(int32_t command);

/// Every tool, in construction order.
[[nodiscard]] const std::vector<CLadderDrawTool*>& LadderToolList();
/// The first tool of the list with the id; null when none has it.
[[nodiscard]] CLadderDrawTool* FindLadderTool(int32_t toolId);

/// The rectangle of an element of that size (0 x 0: one cell) placed with
/// its top-left corner in the cell of the logical point, shifted left when
/// it would pass the right rail.
[[nodiscard]] plat::Rect LadderPlacementRect(plat::Point point, plat::Size size, int32_t pageWidth,
                                             int32_t pageHeight);

/// The target cell is not free.
extern uint8_t g_bDropRefused;
/// The dragged rectangle meets a rung's label/comment rows.
extern uint8_t g_bOverLabelBand;
/// The id of the tool that receives the mouse.
extern int32_t g_nCurrentLadderTool;
/// What a placement over other elements does (LADDER_OVERLAP_ACTION); every start asks.
extern int32_t g_nOverlapAction;
/// The Modbus Master tool was chosen by its Ethernet command.
extern uint8_t g_bModbusOverEthernet;
/// Resizing a rung by its bottom edge: the rung, where the edge is now and
/// the highest it may go.
extern CRung* g_pResizingRung;
extern int32_t g_nMovingRungBottom;
extern int32_t g_nLowestRungBottom;
