#pragma once
// The decisions of the docking panes and child frames, kept free of any
// window so that they are tested without a display: which editor kinds a
// pane belongs to, which tab a tabbed pane re-selects per editor kind, the
// colour of a pane's tab, the MDI tab text of a child frame, and whether a
// pane needs a refresh for the active view.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// Editor kinds of the active view of the main frame's active child frame.
enum EditorKind : int {
    EDITOR_KIND_NONE = 0,
    EDITOR_KIND_SCREEN = 1,
    EDITOR_KIND_LADDER = 2,
    EDITOR_KIND_IO_LAYOUT = 3,
};
inline constexpr int kEditorKindCount = 4;
/// m_nEditorKinds of a pane that belongs to every editor kind.
inline constexpr uint8_t kAllEditorKinds = 0xFF;

/// Commands whose icons stand for a view (tab icon of its child frame).
inline constexpr int kCmdLadderMainLogic = 33616;
inline constexpr int kCmdLadderInterruptLogic = 33617;
inline constexpr int kCmdLadderSubroutine = 33623;
inline constexpr int kCmdIoLayout = 92002;

/// Alignment and border bits of a pane's style, as the create calls pass them
/// (5120 = aligned left with a right border, 33280 = bottom with a top border).
inline constexpr uint32_t PANE_BORDER_LEFT = 0x0100;
inline constexpr uint32_t PANE_BORDER_TOP = 0x0200;
inline constexpr uint32_t PANE_BORDER_RIGHT = 0x0400;
inline constexpr uint32_t PANE_BORDER_BOTTOM = 0x0800;
inline constexpr uint32_t PANE_ALIGN_LEFT = 0x1000;
inline constexpr uint32_t PANE_ALIGN_TOP = 0x2000;
inline constexpr uint32_t PANE_ALIGN_RIGHT = 0x4000;
inline constexpr uint32_t PANE_ALIGN_BOTTOM = 0x8000;
inline constexpr uint32_t PANE_ALIGN_ANY = 0xF000;

/// Side of the frame a pane docks at, from its style (left when none is set).
enum class PaneSide { Left, Top, Right, Bottom };
[[nodiscard]] PaneSide PaneSideFromStyle(uint32_t style);

/// True when bit `editorKind` of `editorKinds` is set; kinds outside 0..7 belong nowhere.
[[nodiscard]] bool PaneBelongsToKind(uint8_t editorKinds, int editorKind);

/// What the child frame's active view tells the panes and the MDI tab.
struct CViewEditorInfo {
    int nKind = EDITOR_KIND_NONE;
    /// The command whose icon stands for the view: ladder and IO views only, else 0.
    int nCommand = 0;
    /// The view's document title.
    std::string strDocTitle;
    /// The document is modified (only ladder views show it in the tab).
    bool bModified = false;
};

/// The icon command of a ladder view by its document's screen kind:
/// 2 interrupt logic, 3 and above a subroutine, below 2 the main logic.
[[nodiscard]] int LadderViewCommand(int screenKind);

/// The MDI tab text taken from a document title: what follows the project
/// file name when the title holds it; then, when " - " occurs, what follows
/// its first occurrence, cut at the last '-'; trimmed.
[[nodiscard]] std::string TabTextFromTitle(std::string_view title, std::string_view projectFileName);
/// The tab text of a child frame for its view: the title's tab text, with
/// " *" for a modified ladder document. Empty when the view has no command
/// (screen views and no view keep the frame's own title).
[[nodiscard]] std::string ChildTabText(const CViewEditorInfo& view, std::string_view projectFileName);

/// Number of automatic tab colours of the tab controls.
inline constexpr int kTabAutoColourCount = 8;
/// The automatic colour number of a tab whose pane has m_nTabColour = c:
/// (c - 1) mod n, or -1 for c = 0 (the default tab colour).
[[nodiscard]] int TabAutoColourIndex(uint8_t tabColour, int autoColourCount = kTabAutoColourCount);

/// What the remembered-tab logic needs to know of one tab of a tabbed pane.
struct CTabInfo {
    /// The tab's window is one of our docking panes (else a foreign window).
    bool bIsQvPane = true;
    uint8_t nEditorKinds = kAllEditorKinds;
    bool bDefaultTab = false;
};

/// The tab a tabbed pane activates per editor kind (-1 none).
class CRememberedTabs {
public:
    /// Index -1: the first tab flagged as default tab (none: -1). Every
    /// editor kind gets the result (or the given index).
    void ResetRememberedTabs(int tab, const std::vector<CTabInfo>& tabs);
    /// A tab of a pane that belongs to every editor kind is remembered for
    /// all kinds; any other tab (or -1) only for the current kind.
    void RememberTab(int tab, int currentEditorKind, const std::vector<CTabInfo>& tabs);
    /// The tab remembered for the kind; -1 for a kind outside 0..3.
    [[nodiscard]] int RememberedTab(int editorKind) const;
    /// True while no kind has a tab remembered.
    [[nodiscard]] bool IsEmpty() const;

    std::array<int32_t, kEditorKindCount> m_nRememberedTab{-1, -1, -1, -1};
};

/// Tells a pane whether the active view changed since its last refresh.
class CIsViewUpdated {
public:
    CIsViewUpdated();
    virtual ~CIsViewUpdated() = default;

    /// True when the pane must refresh for the view. For the same view as
    /// last time, `changeNumber` is the view's change number (a ladder
    /// view's document change counter, 0 for other views): a nonzero number
    /// not above the one last seen gives false.
    bool Update(const void* pView, uint32_t changeNumber = 0);

    const void* m_pLastView = nullptr;
    uint32_t m_nLastChange;
};

/// Milliseconds since the system started, in 32 bits (wraps like a tick count).
[[nodiscard]] uint32_t SystemTickCount();
