#pragma once
// CLadderLogic: the one manager of the open project's ladder program. It
// keeps the list of subroutines, opens, finds, titles and saves the logic
// windows (main logic 1, interrupt logic 2, subroutines 3 and up), adds,
// renames, deletes and renumbers subroutines, and runs the project-wide
// passes over every logic screen, loading the screens that no window holds
// from the ladder elements file for the pass. Windows and the navigator are
// reached through hooks the GUI registers; without them documents are kept
// by the manager itself, so the passes run without a display.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ladder/model/LadderScreen.h"

class CLadderDoc;

/// What the manager asks of the windows and of the project navigator.
struct CLadderLogicHooks {
    /// Shows a new window for the document; false when none could be made
    /// (the document is then gone).
    std::function<bool(std::unique_ptr<CLadderDoc> document, const std::string& title, bool visible)> openWindow;
    std::function<bool(CLadderDoc& document)> activateWindow;
    /// Closes the document's window without asking to save.
    std::function<void(CLadderDoc& document)> closeWindow;
    std::function<void(CLadderDoc& document, const std::string& title)> setWindowTitle;
    // The navigator's subroutine items.
    std::function<void(const std::string& name, int32_t number)> setSubroutineItem;
    std::function<void(int32_t number, bool all)> removeSubroutineItem;
    std::function<void(const std::vector<int32_t>& oldNumbers, const std::vector<int32_t>& newNumbers)>
        renumberSubroutineItems;
    /// The "View/Subroutine Logic" menus follow the subroutine list.
    std::function<void()> rebuildSubroutineMenus;
    /// Writes the project's PLC system attributes; false when that fails.
    std::function<bool()> saveSystemAttributes;
    /// The project library's signature of the project path after a save.
    std::function<void(const std::string& projectPath)> updateSignature;
    /// The selected PLC device's display name, for window titles.
    std::function<std::string()> plcDeviceName;
};

/// The reasons a change online needs a whole download instead of the changed rungs.
inline constexpr size_t kFullDownloadReasonCount = 7;
extern std::array<uint8_t, kFullDownloadReasonCount> g_fullDownloadReasons;

class CLadderLogic {
public:
    static constexpr int32_t kFirstSubroutine = SCREEN_FIRST_SUBROUTINE;
    static constexpr size_t kMaxSubroutines = 64;
    static constexpr uint32_t kSubroutineMenuFirst = 4124;

    CLadderLogic();
    virtual ~CLadderLogic();
    CLadderLogic(const CLadderLogic&) = delete;
    CLadderLogic& operator=(const CLadderLogic&) = delete;

    void SetHooks(CLadderLogicHooks hooks) { m_hooks = std::move(hooks); }
    [[nodiscard]] const CLadderLogicHooks& Hooks() const { return m_hooks; }

    // ---- windows --------------------------------------------------------------------------
    /// The first open document of the kind; null when none.
    [[nodiscard]] CLadderDoc* FindLogicWindow(int32_t kind) const;
    [[nodiscard]] bool IsLogicOpen(int32_t kind) const { return FindLogicWindow(kind) != nullptr; }
    bool ActivateLogicWindow(int32_t kind);
    /// "%s - %s - %s": the project name, the screen title and the PLC device's name.
    [[nodiscard]] std::string GetLogicWindowTitle(int32_t kind) const;
    /// A new window on the stored screen of the kind; an empty screen gets
    /// one rung and is saved. False when no document could be made.
    bool OpenLogicWindow(int32_t kind, bool visible);
    bool ShowLogic(int32_t kind);
    /// Shows the logic and selects the element at rung, row (low byte) and column (next byte).
    void GoToElement(int32_t kind, int32_t rungNumber, int32_t rowColumn);
    void UpdateAllLadderViews();

    // ---- subroutines ----------------------------------------------------------------------
    [[nodiscard]] std::string GetSubroutineName(int32_t number) const;
    [[nodiscard]] int32_t GetLastSubroutineNumber() const { return m_nNextSubroutineNumber - 1; }
    int32_t TakeNextSubroutineNumber() { return m_nNextSubroutineNumber++; }
    /// Refills the list from the stored subroutine screens; the next number follows the highest.
    void UpdateNextSubroutineNumber();
    int32_t AddSubroutine(int32_t number, const std::string& name, bool open);
    int32_t AddNewSubroutine(const std::string& name, bool open);
    /// The caller updates the name list; the screen (open or stored) takes the name.
    void RenameSubroutine(int32_t number, const std::string& name);
    void DeleteSubroutineLogic(int32_t number);
    /// Numbers 3, 4, 5, ... in list order, for the screens and every Call element.
    void RenumberSubroutines();
    /// The screen's kind and its Call elements follow the mapping; a Call of
    /// a number not in the old list calls 0.
    static void RemapSubroutineNumbers(CLadderScreen& screen, const std::vector<int32_t>& oldNumbers,
                                       const std::vector<int32_t>& newNumbers);
    /// The "Subroutine Logic" items of a menu: one per subroutine (command 4124 + number).
    void FillSubroutineMenu(std::vector<std::pair<uint32_t, std::string>>& items) const;

    // ---- saving ---------------------------------------------------------------------------
    bool SaveLogic(int32_t kind);
    /// False at the first screen that cannot be written.
    bool SaveAllScreens();
    /// Every open document's save-if-needed; false at the first that refuses.
    bool SaveAllModified(bool keepFlags);
    /// The system attributes, every open screen, then the project signature.
    /// False (and no new signature) when a file cannot be written.
    bool SaveLadderProject();
    void ClearAllUndo();
    void ResetOnlineEditState();
    /// Closes every window and forgets the project's subroutines.
    void CloseAll();

    // ---- passes ---------------------------------------------------------------------------
    /// Runs the screen pass on every logic screen (main, interrupt, each
    /// subroutine), in memory when open, else loaded from the file. False
    /// when a pass fails or a stored screen cannot be loaded.
    bool ProcessAllScreens(const std::string& path, bool skipResolve, bool withRegistration, int32_t mode,
                           CLadderPassArgument* argument);
    bool CollectElementRegistrations();
    /// A logic screen's header of a program read back from a PLC: the kind,
    /// the attribute byte (offset 3) and the name (its length with the 0 at
    /// offsets 6-7, high byte first, the characters from offset 8). False,
    /// the screen unchanged, when the header is shorter than it says.
    static bool SetScreenFromPlcHeader(CLadderScreen& screen, std::span<const uint8_t> header, int32_t kind);
    /// "Syntax Check - All Logic...": every screen registers and compiles;
    /// "No errors found" when none reports one. True when none did.
    bool VerifyAllScreens();

    std::vector<std::string> m_arrSubroutineNames;
    std::vector<int32_t> m_arrSubroutineNumbers;
    int32_t m_nNextSubroutineNumber = kFirstSubroutine;
    /// The element whose property sheet is open (the registration pass watches it).
    CDrawObjLad* m_pEditingElement = nullptr;

private:
    /// The kinds a pass visits: 1, 2, then the subroutines in list order.
    [[nodiscard]] std::vector<int32_t> ScreenKinds() const;
    /// Loads a stored screen; null when the file holds none of that kind
    /// (missing), with `damaged` set when it holds one that cannot be read.
    std::unique_ptr<CLadderScreen> LoadStoredScreen(int32_t kind, const std::string& path, bool& damaged) const;

    CLadderLogicHooks m_hooks;
    /// Documents kept without windows (no window hook registered).
    std::vector<std::unique_ptr<CLadderDoc>> m_windowlessDocuments;
};

/// The program's ladder logic manager.
[[nodiscard]] CLadderLogic& LadderLogic();
