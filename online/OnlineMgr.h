#pragma once
// The online manager: whether the editor is online with a PLC and in which
// monitoring mode, its own device connection, the poll thread that reads the
// PLC status, the watched tags and, in debug mode, the breakpoints, and the
// online commands' enabling and dispatch. Headless: what it needs of the
// user interface (posting a command to the main frame, dialogs, the project
// lifecycle) comes through COnlineMgrServices. The poll thread hands results
// to the user interface only through postCommand, never by waiting on it.

#include "comm/CommInterface.h"
#include "online/QvThreadNew.h"
#include "platform/gfx/Geometry.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace plat {
class Canvas;
}

class CTagList;
class CTagDialogUtilities;
struct CommServices;

/// One breakpoint, or the halt position.
struct BreakPointRecord {
    uint8_t network = 0;
    uint32_t rung = 0;
    uint8_t row = 0;
    uint8_t column = 0;
    bool enabled = true;
    uint32_t hitCounter = 0;

    /// Network, rung and row above 0.
    [[nodiscard]] bool IsValid() const { return network > 0 && rung > 0 && row > 0; }
    /// Network, rung and row equal (the column travels along).
    [[nodiscard]] bool SameLocation(const BreakPointRecord& other) const
    {
        return network == other.network && rung == other.rung && row == other.row;
    }
    /// The 7-byte location: network, rung (4, high byte first), row, column.
    void AppendLocation(std::vector<uint8_t>& bytes) const;
};

/// The choice of the Go Online Options dialog.
struct COnlineOptionsChoice {
    int choice = 0;  ///< 0 the open project, 1 the PLC's project, 2 remain offline
    bool option = false;
    std::string offlineFile;
};

/// What the Go Online Options dialog decides without its window: the
/// enabling of its controls, the OK check and the choice it gives back.
class COnlineOptionsState {
public:
    static constexpr int kSaveToFileCheck = 1161;
    static constexpr int kSaveOpenProjectCheck = 1162;
    static constexpr int kPathEdit = 1000;
    static constexpr int kBrowseButton = 1004;

    explicit COnlineOptionsState(std::string offlineFile) : m_strPathText(std::move(offlineFile)) {}
    /// Check box 1161 only with choice 0; the path and browse only with
    /// choice 0 and 1161 checked; check box 1162 only with choice 1.
    [[nodiscard]] bool IsEnabled(int controlId) const;
    /// OK: with choice 0 an empty path is refused ("Specify Offline File Name.",
    /// the focus on the path); else the choice is filled. False keeps the dialog open.
    bool OnOK(COnlineOptionsChoice& result, std::string& message) const;
    /// A browsed file must carry the project extension ("Invalid extension.").
    [[nodiscard]] static bool IsAcceptedBrowseExtension(const std::string& path, const std::string& extensionWithDot);

    int m_nChoice = 0;
    bool m_bSaveToFile = true;       ///< 1161, checked at the start
    bool m_bSaveOpenProject = true;  ///< 1162, checked at the start
    std::string m_strPathText;
};

/// The default offline file: "%sReadback_%s" with the folder and the time
/// ("%Y%m%d_%H%M%S"), as a ladder-kind project file name; while that exists,
/// "_1", "_2", ... is added, counting on until a free name is found.
[[nodiscard]] std::string DefaultOfflineFileName(const std::string& folder, const std::string& timeText);

struct COnlineMgrServices {
    /// A command for the main frame, from any thread (CallAfter or a queued event).
    std::function<void(uint32_t commandId)> postCommand;
    /// A message the poll thread's connection raised, shown later on the
    /// user-interface thread (text, message-box type, string id); without
    /// it the message box is shown where it arises.
    std::function<void(const std::string&, uint32_t, uint32_t)> postMessage;
    /// The editor's view mode (2 while online); default EditorViewMode().
    std::function<int()> viewMode;
    std::function<void(int)> setViewMode;
    /// Default: g_bProjectOpen.
    std::function<bool()> projectOpen;
    /// The application saves the project; false when it failed.
    std::function<bool()> saveProject;
    /// The main frame shows the online state (command 33694).
    std::function<void()> refreshOnlineState;
    /// The online pane and the panes of the mode.
    std::function<void(int mode)> showOnlinePanes;
    /// The monitored-view table was filled anew or emptied: the Local Tags pane shows it.
    std::function<void()> monitoredViewChanged;
    /// Modal Go Online Options dialog on the given defaults; false for Remain Offline or Close.
    std::function<bool(COnlineOptionsChoice&)> runOptionsDialog;
    /// Packs the component files of a base path into one project file;
    /// default the project library's packing.
    std::function<bool(const std::string& basePath, const std::string& target)> packProject;
    /// Unpacks a project file into component files at a project path;
    /// default the project library's unpacking.
    std::function<bool(const std::string& projectFile, const std::string& projectPath)> unpackProject;
    std::function<void()> closeProject;
    /// Opens the project at the path without the start-up dialog.
    std::function<bool(const std::string& projectPath)> openProject;
    /// Shows the screen and rung of a location (row low byte, column next in position).
    std::function<void(uint8_t network, uint32_t rung, uint16_t position)> goToElement;
    /// The selected PLC model restricts the command.
    std::function<bool(uint32_t commandId)> isCommandRestricted;
    std::function<bool()> isMfgCode21Model1OnAnyPort;
    /// The project's PID loop count.
    std::function<size_t()> pidLoopCount;
    /// The local time as the given strftime format gives it; default the clock's.
    std::function<std::string(const char* format)> localTime;
};

/// The command ids of the online commands.
enum ONLINE_COMMAND : uint32_t {
    ID_TRANSFER_TO_PLC = 32783,
    ID_TAG_CROSS_REFERENCE = 32977,
    ID_PC_TO_PLC_COM_CONFIGURATION = 33040,
    ID_MONITOR_MODE = 33277,
    ID_START_PLC = 33328,
    ID_STOP_PLC = 33329,
    ID_MESSAGE_DATABASE = 33601,
    ID_PLC_ETHERNET_SETUP = 33603,
    ID_PID_SETUP = 33650,
    ID_PID_MONITOR = 33651,
    ID_TAG_CROSS_REFERENCE_BY_LADDER = 33679,
    ID_CREATE_USB_PROJECT_FILE = 33683,
    ID_GO_ONLINE = 33688,
    ID_START_DEBUG = 33689,
    ID_DEBUG_RUN = 33690,
    ID_DEBUG_SINGLE_STEP = 33691,
    ID_DEBUG_OUTPUTS = 33692,
    ID_SIMULATE = 33693,
    ID_REFRESH_ONLINE_STATE = 33694,
    ID_CREATE_USB_FIRMWARE_FILE = 33732,
    ID_MONITOR_TOGGLE = 3037,
    ID_GO_OFFLINE_RESET = 3040,
    // The breakpoint commands.
    ID_BP_TOGGLE = 3024,
    ID_BP_ENABLE = 3025,
    ID_BP_DISABLE = 3026,
    ID_BP_RESET_COUNTER = 3027,
    ID_BP_REMOVE = 3028,
    ID_BP_ENABLE_SELECTED = 3029,
    ID_BP_DISABLE_SELECTED = 3030,
    ID_BP_RESET_SELECTED = 3031,
    ID_BP_DELETE_SELECTED = 3032,
    ID_BP_ENABLE_ALL = 3033,
    ID_BP_DISABLE_ALL = 3034,
    ID_BP_RESET_ALL = 3035,
    ID_BP_DELETE_ALL = 3036,
    ID_BP_PAUSE = 3038,
    ID_BP_GO_TO_HALT = 3044,
    ID_BP_GO_TO_SELECTED = 3045,
};

/// The command images of the rung ruler's breakpoint marks.
enum BREAKPOINT_MARK_IMAGE : uint32_t {
    ID_MARK_BREAKPOINT = 92015,
    ID_MARK_BREAKPOINT_DISABLED = 92016,
    ID_MARK_BREAKPOINT_HALT = 92017,
    ID_MARK_BREAKPOINT_DISABLED_HALT = 92018,
    ID_MARK_HALT = 92019,
};

/// What the rung ruler shows beside one element row in debug mode.
struct CBreakpointMark {
    uint32_t imageId = 0;  ///< 0: nothing
    bool showCounter = false;
    uint32_t hitCounter = 0;
};

/// One item of the ladder view's online context menu (id 0: a separator).
struct COnlineMenuItem {
    uint32_t commandId = 0;
    std::string text;
};

class COnlineMgr : public CQvThreadNew {
public:
    static constexpr uint32_t kPollPeriod = 400;
    static constexpr size_t kMaxBreakpoints = 8;

    COnlineMgr();
    ~COnlineMgr() override;

    void SetServices(COnlineMgrServices services);
    [[nodiscard]] const COnlineMgrServices& Services() const { return m_services; }

    // ---- modes
    [[nodiscard]] int GetMode() const { return m_nMode; }
    /// 0 none, 1 monitor, 2 debug; reports a failed start.
    void SetMode(int newMode);
    bool StartMonitoring(int mode);
    void StopMonitoring(int oldMode);
    void ResetMonitoring();
    void ResetAll();
    /// Clears the library's abort flag and closes the manager's connection.
    void CloseSession();
    [[nodiscard]] static bool IsSimulatorMode();
    [[nodiscard]] int ViewMode() const;
    void SetViewMode(int mode);

    // ---- the lock pair: the poll thread is stopped between them
    CCommInterface* LockComm();
    void UnlockComm();
    [[nodiscard]] CCommInterface& Comm() { return m_comm; }

    // ---- watched tags
    /// False at once in mode 0 or for an unchanged view; true with the lock
    /// held, which EndMonitoredViewChange releases after AddMonitoredTag calls.
    bool SetMonitoredView(const void* view, const plat::Rect& area);
    void EndMonitoredViewChange();
    void AddMonitoredTag(uint32_t tagId);
    void SetMonitoredListTag(CTagList& tag, bool add);
    [[nodiscard]] std::vector<CTagList*> MonitoredViewTags() const;
    [[nodiscard]] std::vector<CTagList*> MonitoredListTags() const;
    [[nodiscard]] std::vector<CTagList*> IOTags() const;
    /// The IO-tag table, filled by the IO tags pane.
    void SetIOTags(const std::vector<CTagList*>& tags);
    /// Fills the IO-tag table with the IO tags of the project's module points,
    /// module position by module position.
    void PrepareIOTags();
    /// The IO tag at the list position (a negative position starts at the
    /// module position's first tag), the position moved on to the next; null
    /// when there is none.
    [[nodiscard]] CTagList* GetNextIOTag(int32_t modulePosition, int64_t& listPosition) const;
    /// With a tag, writes the value text (forced when the tag is); without, releases every force.
    bool ReleaseForced(const CTagList* tag, const std::string& text);
    /// A write, force or force release of the tag's online menu (TAG_WRITE_MODE), under the lock.
    bool WriteTagOnline(const CTagList& tag, const std::string& text, int mode);
    /// Clears the redraw flag and answers whether it was set (the ruler repaints too).
    bool TakeRedraw() { return m_bRedraw.exchange(false); }

    // ---- debug mode and breakpoints
    /// One message-63 request; see the sub-commands. Sub-commands 4 to 8 and
    /// 10 need a record (10 takes its network byte as the outputs value).
    bool DebugRequest(CCommInterface& comm, uint8_t subCommand, BreakPointRecord* record);
    BreakPointRecord* AddBreakpoint(const BreakPointRecord& location);
    [[nodiscard]] BreakPointRecord* FindBreakpoint(const BreakPointRecord& location);
    [[nodiscard]] std::vector<BreakPointRecord> Breakpoints() const;
    [[nodiscard]] BreakPointRecord HaltPosition() const;
    bool RefreshHaltPosition(CCommInterface& comm);
    /// Runs, steps, switches outputs, or executes a breakpoint command; mode 2 only.
    void DebugCommand(uint32_t commandId, const BreakPointRecord& location);
    /// The breakpoint list's commands 3024 to 3045, on the pending location or
    /// the selected breakpoints (indexes into Breakpoints()).
    void ExecuteBreakpointCommand(uint32_t commandId, const BreakPointRecord& pending,
                                  const std::vector<size_t>& selected = {});
    /// The mark of an element row: in mode 2, its kept breakpoint's image
    /// (enabled or disabled, with the halt arrow when the PLC stands there)
    /// and hit counter, or the halt arrow alone; else nothing.
    [[nodiscard]] CBreakpointMark BreakpointMarkAt(uint8_t network, uint32_t rung, uint8_t row) const;
    /// Draws that mark for the rung ruler: the image at (1, top + 2), the hit
    /// counter in red below it; the canvas's text colour is kept.
    void DrawBreakpointMarker(plat::Canvas& canvas, int32_t top, uint8_t network, uint32_t rung, uint8_t row) const;
    /// Takes the PLC out of debug mode through the connection (null: the manager's).
    void ExitDebugMode(CCommInterface* comm);
    [[nodiscard]] bool OutputsEnabled() const { return m_bOutputsEnabled; }
    [[nodiscard]] bool IsPaused() const { return m_bPause; }
    /// Where the next go-to of command 3044 leads; cleared when taken.
    [[nodiscard]] BreakPointRecord TakePendingLocation();

    // ---- going online
    bool GoOnline();
    bool IsProjectSignatureDifferent();
    bool ReadProgramToFile(const std::string& targetFile);

    // ---- online commands
    [[nodiscard]] bool IsCommandEnabled(uint32_t commandId) const;
    [[nodiscard]] std::string GetCommandText(uint32_t commandId) const;
    void OnCommand(uint32_t commandId);
    void RunStopPlc(bool start);
    [[nodiscard]] std::vector<COnlineMenuItem> AppendLadderMenuItems(const BreakPointRecord& location,
                                                                     size_t itemsAlready) const;

    [[nodiscard]] bool IsOnlineByManager() const { return m_bOnlineByManager; }
    std::atomic<bool> m_bChangedRungs{false};

protected:
    bool Run() override;

private:
    void PostCommand(uint32_t commandId) const;
    bool ReadTableValues(std::vector<CTagList*> tags);
    bool ReadAndCheckStatus(CCommInterface& comm);
    bool WithLock(const std::function<bool(CCommInterface&)>& action);
    void Report(const std::string& text) const;
    bool SetBreakpointEnabled(size_t index, bool enabled);
    bool DeleteBreakpoint(size_t index, bool sendRequest);
    [[nodiscard]] std::optional<size_t> BreakpointIndex(const BreakPointRecord& location) const;
    [[nodiscard]] std::string LocalTime(const char* format) const;

    COnlineMgrServices m_services;
    std::atomic<int> m_nMode{0};
    CCommInterface m_comm;
    const void* m_pMonitoredView = nullptr;
    plat::Rect m_monitoredRect;
    std::atomic<bool> m_bRedraw{false};
    /// Guards the tables, the breakpoints, the halt position and the pending location.
    mutable std::mutex m_dataMutex;
    std::unique_ptr<CTagDialogUtilities> m_monitoredView;
    std::unique_ptr<CTagDialogUtilities> m_monitoredList;
    std::vector<uint32_t> m_monitoredListIds;
    std::unique_ptr<CTagDialogUtilities> m_ioTags;
    /// The list position of each module position's first IO tag (-1: none).
    std::vector<int64_t> m_ioStarts;
    std::vector<std::unique_ptr<BreakPointRecord>> m_breakpoints;
    std::atomic<bool> m_bOnlineByManager{false};
    std::atomic<bool> m_bPause{false};
    std::atomic<bool> m_bOutputsEnabled{false};
    BreakPointRecord m_haltPosition;
    BreakPointRecord m_pendingLocation;
};

/// The program's one online manager.
[[nodiscard]] COnlineMgr& OnlineManager();

/// Fills the command layer's hooks on the manager: its mode, and leaving
/// debug mode through the connection a refused command came on.
void AddOnlineManagerCommHooks(CommServices& services);
class CTarvoApp;
/// The application's "simulator in use" query: online with the simulator.
void AddOnlineManagerAppHooks(CTarvoApp& app);
struct CLadderModelServices;
struct CLadSystemAttrServices;
/// The ladder model's online hooks: online state, monitored tags, the
/// monitored view registration.
void AddOnlineManagerLadderHooks(CLadderModelServices& services);
/// The system attributes' online state and the lock around their file writes.
void AddOnlineManagerAttributeHooks(CLadSystemAttrServices& services);
