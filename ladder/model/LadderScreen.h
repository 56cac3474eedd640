#pragma once
// One ladder screen (main logic, interrupt logic or a subroutine) with its
// rungs and the compile errors of its last compilation, and its record in
// the ladder elements file.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ladder/model/CompileErrors.h"
#include "ladder/model/DrawObjLad.h"
#include "ladder/model/Rung.h"
#include "platform/gfx/Geometry.h"

namespace plat {
class ByteStream;
class Canvas;
class MemoryFile;
}  // namespace plat
class CLadderDocBase;
class CLadderViewBase;
class CLadderScreen;

enum LADDER_SCREEN_NUMBER : uint8_t {
    SCREEN_MAIN_LOGIC = 1,
    SCREEN_INTERRUPT_LOGIC = 2,
    SCREEN_FIRST_SUBROUTINE = 3,
};

/// Modes of the project-wide pass over the elements of every screen.
enum LADDER_PASS_MODE : int32_t {
    LAD_PASS_NOTHING = 1,
    LAD_PASS_REMOVE_USAGES = 3,
    LAD_PASS_CROSS_REFERENCE = 4,
    LAD_PASS_TAG_TYPE_CHANGE = 5,
    LAD_PASS_NO_ELEMENT_WORK = 7,
    LAD_PASS_REMAP_TAG_IDS = 8,
    LAD_PASS_REGISTER = 9,
    LAD_PASS_REGISTER_AND_LIST = 10,
};

/// What a pass hands on to the elements: the tag type change (mode 5) or the
/// cross-reference list (modes 4 and 10).
struct CLadderPassArgument {
    CTagTypeChange* typeChange = nullptr;
    CTagUsageList* crossReference = nullptr;
};

/// Where a breakpoint set at a y position of a screen stands.
struct CLadderBreakpointPosition {
    uint8_t screenNumber = 0;
    int32_t rungNumber = 0;
    uint8_t row = 0;
    uint8_t column = 0;
    uint8_t flag = 1;
    int32_t value = 0;
};

/// The rung context menu's states, in the order the menu asks for them.
struct CRungMenuState {
    bool rungFound = false;
    bool moreThanOneRow = false;
    bool canAddLabelComment = false;
    bool canEditLabelComment = false;
    bool canDeleteLabelComment = false;
    bool labelNotEmpty = false;
    bool commentNotEmpty = false;
    bool rungsSelected = false;
    bool clipboardHasRungs = false;
    bool severalRungsSelected = false;
};

class CLadderScreen {
public:
    static constexpr size_t kRecordHeaderSize = 10;

    CLadderScreen();
    virtual ~CLadderScreen();
    CLadderScreen(const CLadderScreen&) = delete;
    CLadderScreen& operator=(const CLadderScreen&) = delete;

    [[nodiscard]] uint8_t GetKind() const { return m_nScreenNumber; }
    [[nodiscard]] bool IsInterrupt() const { return m_nScreenNumber == SCREEN_INTERRUPT_LOGIC; }
    [[nodiscard]] bool IsSubroutine() const { return m_nScreenNumber >= SCREEN_FIRST_SUBROUTINE; }
    std::string GetTitle(std::string& title) const;

    // ---- the record and the ladder elements file ------------------------------------------
    /// False as soon as a rung record fails; the record is then incomplete.
    bool WriteRecord(plat::ByteStream& file);
    /// False when the header or a rung cannot be read; the rungs read before stay.
    bool ReadRecord(plat::ByteStream& file, CLadderDocBase* document);
    /// Leaves the file at the start of this screen's record; false at the end of the file.
    bool SeekToScreen(plat::ByteStream& file);
    /// Puts this screen's record in its place by number in the file's image:
    /// the records in front stay, a record of the same number is replaced and
    /// those behind follow unchanged. False when a record in front cannot be
    /// parsed or this record cannot be written.
    bool WriteInOrder(plat::MemoryFile& file);

    /// Reads this screen (by its number) from the file, which is opened for
    /// reading only; an empty path names the project's ladder elements file.
    bool Load(const std::filesystem::path& path, CLadderDocBase* document);
    bool LoadInterruptLogic(const std::filesystem::path& path, CLadderDocBase* document);
    /// Puts this screen's record in its place by number and replaces the file
    /// atomically; on any failure the old file stays as it was.
    bool Save(const std::filesystem::path& path);

    // ---- compiling and the PLC image ------------------------------------------------------
    /// True for a screen without rungs (nothing saved) or one compiled without
    /// errors and saved.
    bool Compile(bool downloadMode, bool quiet, bool showResult);
    bool CheckForNextPairs(CCompileErrorList& errors);
    void CheckDuplicateCoils(CCompileErrorList& errors);
    /// The screen header of the PLC program image; returns its length.
    size_t EncodeHeaderForPlc(std::vector<uint8_t>& buffer) const;
    /// Takes the screen number (the network's index) and the name from a
    /// network header image read back; false when the image is malformed.
    bool DecodeHeaderFromPlc(std::span<const uint8_t> header, uint8_t index);
    /// Appends a rung decoded from an uploaded image; the row number advances
    /// by the rung's rows. False (nothing added) when the image does not decode.
    bool AddRungFromPlcImage(std::span<const uint8_t> image, int32_t rungNumber, int32_t& rowNumber);

    // ---- passes over the elements ---------------------------------------------------------
    void RegisterElements();
    bool ProcessScreen(bool skipResolve, bool withReferences, int32_t mode, CLadderPassArgument* argument,
                       bool onlyMarkedRungs);

    // ---- positions and lookup -------------------------------------------------------------
    [[nodiscard]] CRung* GetRung(int32_t rungNumber) const;
    [[nodiscard]] CRung* RungAtRow(int32_t row) const;
    [[nodiscard]] CRung* RungAtY(int32_t y1, int32_t y2) const;
    [[nodiscard]] CRung* RungInRange(int32_t y1, int32_t y2) const;
    [[nodiscard]] int32_t GetBottom() const;
    [[nodiscard]] bool IsPointOutsideRungs(int32_t x, int32_t y, bool withSlack) const;
    [[nodiscard]] CRung* RungBottomEdgeAt(int32_t x, int32_t y, int32_t& hitCode) const;
    bool IntersectRungs(int32_t x1, int32_t y1, int32_t x2, int32_t y2, plat::Rect& band) const;
    [[nodiscard]] int32_t GetRungNumberOfLabel(const std::string& label) const;
    [[nodiscard]] int32_t FindOtherRungWithLabel(int32_t rungNumber, const std::string& label) const;
    void FillLabelCombo(CLadderComboContent& combo, const std::string& label) const;
    void GoToElement(int32_t rungNumber, int32_t row, int32_t column, bool linesToo);
    [[nodiscard]] CLadderBreakpointPosition GetBreakpointPosition(int32_t y) const;

    // ---- selection ------------------------------------------------------------------------
    bool SelectRungAt(int32_t y, bool keep, bool range, bool exclusive);
    bool ClearRungSelection();

    // ---- rows -----------------------------------------------------------------------------
    void InsertRowsAt(int32_t y, int32_t count);
    bool InsertRowsChecked(int32_t row, int32_t count, bool below);
    bool InsertRows(CRung& rung, int32_t row, int32_t count);
    void DeleteRowsAt(int32_t y, int32_t count);
    int32_t DeleteRows(int32_t row, int32_t count, CRung* rung);

    // ---- rungs ----------------------------------------------------------------------------
    CRung* InsertRung(int32_t y, bool before, bool noUndo);
    void CopySelectedRungs();
    bool CutSelectedRungs();
    bool DeleteSelectedRungs();
    /// Removes the listed rungs of this screen, renumbering those behind; empties the list.
    bool DeleteRungs(std::vector<CRung*>& rungs);
    bool PasteRungs();

    // ---- labels and comments --------------------------------------------------------------
    bool SetRungLabelComment(const std::string& label, const std::string& comment, int32_t labelsShown, CRung& rung);
    /// Mode 1 opens the comment dialog, 2 empties the label, 3 the comment.
    void EditRungLabelComment(CRung& rung, int32_t mode);
    void EditRungLabelCommentAt(int32_t y);
    void DeleteRungLabelAt(int32_t y);
    void DeleteRungCommentAt(int32_t y);
    bool RemoveRungComment(int32_t y);
    void ClearRungComment(CRung& rung);
    bool ShowLabelsAndComments(bool show);

    // ---- elements and the page height -----------------------------------------------------
    /// The element moves into the rung at its rectangle's row; otherwise it stays with the caller.
    bool AddElementAtPoint(std::unique_ptr<CDrawObjLad>& element);
    void GrowForRows(int32_t count);
    void UpdateExtraHeight();

    // ---- drawing and monitoring -----------------------------------------------------------
    /// With a view, its selected elements carry their selection marks.
    void Draw(plat::Canvas& dc, const plat::Rect& clip, bool printing, int32_t y1, int32_t y2,
              CLadderViewBase* view = nullptr);
    void DrawGrid(plat::Canvas& dc, int32_t y1, int32_t y2);
    /// The grey band of a selected rung lies under its header and elements, which are drawn again on it.
    void DrawRungExtras(plat::Canvas& dc, int32_t y1, int32_t y2, CLadderViewBase* view = nullptr);
    void RegisterMonitoredElements(CLadderViewBase& view);
    [[nodiscard]] CRungMenuState GetRungMenuState(int32_t y) const;

    /// Deletes every rung (the selection goes with them).
    void DeleteRungs();

    uint8_t m_bStructureChanged = 0;
    uint8_t m_nFormat = 1;
    uint8_t m_nScreenNumber = SCREEN_MAIN_LOGIC;
    std::string m_strName;
    int32_t m_nExtraHeight = 0;
    CLadderDocBase* m_pDocument = nullptr;
    std::vector<std::unique_ptr<CRung>> m_rungs;
    std::vector<CRung*> m_selectedRungs;
    int32_t m_nStored = 0;
    int32_t m_bLabelsShown = 1;
    plat::Rect m_markerRect;
    int32_t m_nHighlightValue = 0;
    uint8_t m_bHighlight = 0;
    CCompileErrorList m_compileErrors;
    std::vector<int32_t> m_changedRungNumbers;

private:
    [[nodiscard]] int32_t PageWidth() const;
    [[nodiscard]] int32_t PageHeight() const;
    void MarkModified();
};

/// The ladder elements file a path names; the project's when the path is empty.
[[nodiscard]] std::filesystem::path LadderElementsFilePath(const std::filesystem::path& path);

/// Reads records into the screen until the interrupt screen. False when the
/// file has none, so that another screen's record is never taken for it.
bool ReadInterruptScreen(CLadderScreen& screen, const std::filesystem::path& path);
/// Every subroutine screen of the file, in file order; the others are dropped.
void LoadSubroutineScreens(std::vector<std::unique_ptr<CLadderScreen>>& screens, const std::filesystem::path& path);
/// The names and numbers of the project's subroutines, also into the navigator's list.
void FillSubroutineLists(std::vector<std::string>& names, std::vector<uint8_t>& numbers);
void RenameSubroutine(uint8_t number, const std::string& name);
/// Removes the record of that number from the project's ladder elements file.
void DeleteScreenFromFile(uint8_t number);
/// The For/Next pairing of a logic screen over its elements in walk order
/// (rungs, their rows, the rows' elements). Adds at most one compile error,
/// for the first pairing fault; true when the loops pair.
bool CheckForNextPairing(const std::vector<const CDrawObjLad*>& elementsInWalkOrder, CCompileErrorList& errors);
/// Deletes the rung copies of the rung clipboard.
void ClearRungClipboard();

/// Copies of the rungs copied last; empty while the last copy was of elements.
extern std::vector<std::unique_ptr<CRung>> g_rungClipboard;
/// Set while rungs are being pasted.
extern uint8_t g_bPastingRungs;
/// Every compiled rung's number is recorded, changed or not (online editing).
extern uint8_t g_bRecordAllCompiledRungs;
/// Set with the restricted-instruction flag: reading screens stops at the first.
extern uint8_t g_bStopAtFirstRestrictedInstruction;
/// The element a project-wide check looks for; registering it clears the pointer.
extern CDrawObjLad* g_pElementUnderCheck;
/// The screen the last compilation was of.
extern CLadderScreen* g_pScreenBeingCompiled;
/// The debugger's state: 2 while breakpoints can be set.
extern int32_t g_nLadderDebugState;
