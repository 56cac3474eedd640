/*
 * Runs the online side of the ladder editor through one COnlineMgr reached by OnlineManager():
 * going online, monitor mode (1), debug mode (2) and the breakpoints of debug mode. While a mode
 * is active a periodic thread calls Run, which reads the PLC status and the watched tag tables
 * and, in debug mode, the breakpoint counters, the halt position and the outputs flag. Two locks
 * are shared: m_lock, taken by LockComm, comes with Stop, so the caller alone uses the connection
 * until UnlockComm restarts the thread; m_dataMutex guards the tag tables, breakpoint list and
 * halt position while they are read or changed. Other parts of the program reach the manager
 * through the hook functions below and through COnlineMgrServices, many of whose empty members
 * fall back to globals.
 */
#include "online/OnlineMgr.h"

#include "app/Globals.h"
#include "app/ProjectFiles.h"
#include "app/TarvoApp.h"
#include "app/CommandImage.h"
#include "app/TextUtil.h"
#include "comm/CommEnvironment.h"
#include "online/CommTagDevice.h"
#include "online/DebugRequest.h"
#include "online/ProjectTransfer.h"
#include "outside/comm/SerialComm.h"
#include "outside/loader/ProgramLoader.h"
#include "outside/project/Harrowin.h"
#include "platform/base/File.h"
#include "platform/base/UserDialogs.h"
#include "platform/gfx/Canvas.h"
#include "plcconfig/LadSystemAttr.h"
#include "tags/OnlineTagValues.h"
#include "tags/TagAutoUtil.h"
#include "tags/TagDialogUtilities.h"
#include "tags/TagList.h"
#include "ladder/model/LadderScreen.h"
#include "ladder/model/LadderServices.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <utility>

namespace {

// Reads four bytes as a big-endian 32-bit value: 00 00 01 05 gives 261. It does no bounds check;
// each caller here checks the reply length first.
uint32_t OnlineGet32(const std::vector<uint8_t>& bytes, size_t at)
{
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

/// A location from 7 reply bytes at the offset.
BreakPointRecord OnlineLocationAt(const std::vector<uint8_t>& bytes, size_t at)
{
    BreakPointRecord record;
    // The seven bytes are the network, the rung as four big-endian bytes, the row and the column,
    // the layout AppendLocation writes.
    record.network = bytes[at];
    record.rung = OnlineGet32(bytes, at + 1);
    record.row = bytes[at + 5];
    record.column = bytes[at + 6];
    return record;
}

/// An element's place in the ladder editor as a breakpoint location.
BreakPointRecord OnlineLadderLocation(uint8_t screen, int32_t rung, int32_t row, int32_t column)
{
    BreakPointRecord record;
    record.network = screen;
    // Rungs at or below zero become 0, and row and column are clamped into a byte, so -1 gives 0
    // and 300 gives 255.
    record.rung = rung > 0 ? static_cast<uint32_t>(rung) : 0;
    record.row = static_cast<uint8_t>(std::clamp(row, 0, 255));
    record.column = static_cast<uint8_t>(std::clamp(column, 0, 255));
    return record;
}

std::vector<CTagList*> OnlineListOf(const CTagDialogUtilities& table)
{
    // Returns a copy of the pointers, so callers can walk the table after the data mutex is
    // released; the tags themselves are not copied.
    const CTagListArray& list = const_cast<CTagDialogUtilities&>(table).LocalTags();
    return {list.begin(), list.end()};
}

}  // namespace

// Network 2, rung 261, row 3, column 4 give the bytes 02 00 00 01 05 03 04.
void BreakPointRecord::AppendLocation(std::vector<uint8_t>& bytes) const
{
    bytes.push_back(network);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(rung >> shift));
    bytes.push_back(row);
    bytes.push_back(column);
}

std::string DefaultOfflineFileName(const std::string& folder, const std::string& timeText)
{
    // With folder "/p/" and time text "X", the first try is the ladder project name for
    // "/p/Readback_X", then "/p/Readback_X_1" and so on; a failing existence check counts as a
    // free name.
    const std::string base = folder + "Readback_" + timeText;
    std::string name = GetProjectFileName(base, PFK_LADDER);
    std::error_code error;
    // Counting on past any limit: an existing file is never taken.
    for (int counter = 1; std::filesystem::exists(name, error); ++counter)
        name = GetProjectFileName(base + "_" + std::to_string(counter), PFK_LADDER);
    return name;
}

bool COnlineOptionsState::IsEnabled(int controlId) const
{
    // Choice 0 is the write-to-PLC choice in GoOnline and choice 1 the read-and-open one; each
    // enables only its own controls, and controls not listed are always enabled.
    switch (controlId) {
    case kSaveToFileCheck:
        return m_nChoice == 0;
    case kPathEdit:
    case kBrowseButton:
        return m_nChoice == 0 && m_bSaveToFile;
    case kSaveOpenProjectCheck:
        return m_nChoice == 1;
    default:
        return true;
    }
}

bool COnlineOptionsState::OnOK(COnlineOptionsChoice& result, std::string& message) const
{
    // Only the fields the chosen option uses are filled; with choice 2 the result keeps its other
    // values and OK still succeeds.
    result.choice = m_nChoice;
    if (m_nChoice == 0) {
        const std::string path = app_text::Trim(m_strPathText);
        // A path of only blanks counts as empty, and the message is left for the caller to show.
        if (path.empty()) {
            message = "Specify Offline File Name.";
            return false;
        }
        result.offlineFile = path;
        result.option = m_bSaveToFile;
    } else if (m_nChoice == 1) {
        result.option = m_bSaveOpenProject;
    }
    return true;
}

bool COnlineOptionsState::IsAcceptedBrowseExtension(const std::string& path, const std::string& extensionWithDot)
{
    // Trimmed first, then the extension with its dot is compared ignoring case: " a.XYZ " matches
    // ".xyz", and a path with no extension matches only an empty one.
    const std::string extension = std::filesystem::path(app_text::Trim(path)).extension().string();
    return app_text::EqualNoCase(extension, extensionWithDot);
}

// ---------------------------------------------------------------- construction

COnlineMgr::COnlineMgr()
    : m_monitoredView(std::make_unique<CTagDialogUtilities>(true)),
      m_monitoredList(std::make_unique<CTagDialogUtilities>(true)),
      m_ioTags(std::make_unique<CTagDialogUtilities>(true))
{
    SetPeriod(kPollPeriod);
    // Starts from a fully cleared state, watch-list ids included.
    ResetAll();
    // The tables point at project records: they go first, with the thread stopped.
    SetProjectTagsReleasedHook([this] {
        // LockComm stops the poll thread and holds m_lock, so Run cannot read a table while it is
        // emptied; UnlockComm restarts the thread only in an active mode.
        LockComm();
        {
            std::lock_guard data(m_dataMutex);
            m_monitoredView->LocalTags().DeleteAll();
            m_monitoredList->LocalTags().DeleteAll();
            m_ioTags->LocalTags().DeleteAll();
        }
        UnlockComm();
    });
}

COnlineMgr::~COnlineMgr()
{
    // The hook is cleared before Stop, so later releases of project tags no longer call into this
    // object.
    SetProjectTagsReleasedHook({});
    Stop();
}

void COnlineMgr::SetServices(COnlineMgrServices services) { m_services = std::move(services); }

COnlineMgr& OnlineManager()
{
    // Function-local statics: the manager and the one-time registration of the online value writer
    // are made on the first call, which C++ makes thread-safe.
    static COnlineMgr manager;
    static const bool registered = [] {
        // Tag value writes from elsewhere go through WriteTagOnline, so they run with the poll
        // thread stopped.
        SetOnlineValueWriter([](const CTagList& tag, const std::string& text, int mode) {
            return OnlineManager().WriteTagOnline(tag, text, mode);
        });
        return true;
    }();
    (void)registered;
    return manager;
}

void AddOnlineManagerCommHooks(CommServices& services)
{
    services.onlineMode = [] { return OnlineManager().GetMode(); };
    services.exitDebugMode = [](CCommInterface& comm) { OnlineManager().ExitDebugMode(&comm); };
}

void AddOnlineManagerAppHooks(CTarvoApp& app)
{
    // The simulator counts as in use only when simulator mode is set and the view mode is 2, the
    // value this file treats as online.
    app.SetSimulatorInUseQuery([] { return COnlineMgr::IsSimulatorMode() && OnlineManager().ViewMode() == 2; });
}

void AddOnlineManagerLadderHooks(CLadderModelServices& services)
{
    services.isOnline = [] { return OnlineManager().ViewMode() == 2; };
    services.addMonitoredTag = [](uint32_t tagId) { OnlineManager().AddMonitoredTag(tagId); };
    // A true return leaves the connection locked until endMonitorRegistration runs; see
    // SetMonitoredView.
    services.beginMonitorRegistration = [](CLadderViewBase& view, const plat::Rect& area) {
        return OnlineManager().SetMonitoredView(&view, area);
    };
    services.endMonitorRegistration = [] { OnlineManager().EndMonitoredViewChange(); };
    // Turns the ladder cell into a breakpoint location and flattens the menu items to id and text
    // pairs.
    services.onlineMenuItems = [](uint8_t screen, int32_t rung, int32_t row, int32_t column, size_t itemsAlready) {
        std::vector<std::pair<uint32_t, std::string>> items;
        for (const COnlineMenuItem& item :
             OnlineManager().AppendLadderMenuItems(OnlineLadderLocation(screen, rung, row, column), itemsAlready))
            items.emplace_back(item.commandId, item.text);
        return items;
    };
    services.onlineMenuCommand = [](uint32_t command, uint8_t screen, int32_t rung, int32_t row, int32_t column) {
        OnlineManager().DebugCommand(command, OnlineLadderLocation(screen, rung, row, column));
    };
    services.breakpointTipText = [](uint8_t screen, int32_t rung, int32_t row) -> std::string {
        // Rungs at or below zero and rows outside 1 to 255 give no tip; a halt mark with no
        // breakpoint gives none either, as ID_MARK_HALT is not listed.
        if (rung <= 0 || row <= 0 || row > 0xFF)
            return {};
        const CBreakpointMark mark =
            OnlineManager().BreakpointMarkAt(screen, static_cast<uint32_t>(rung), static_cast<uint8_t>(row));
        switch (mark.imageId) {
        case ID_MARK_BREAKPOINT: return "BreakPoint";
        case ID_MARK_BREAKPOINT_DISABLED: return "BreakPoint Disabled";
        case ID_MARK_BREAKPOINT_HALT:
        case ID_MARK_BREAKPOINT_DISABLED_HALT: return "BreakPoint Hit";
        default: return {};
        }
    };
    services.drawBreakpointMarker = [](plat::Canvas& canvas, int32_t top, uint8_t screen, int32_t rung, int32_t row) {
        if (rung > 0 && row > 0 && row <= 0xFF)
            OnlineManager().DrawBreakpointMarker(canvas, top, screen, static_cast<uint32_t>(rung),
                                                 static_cast<uint8_t>(row));
    };
}

void AddOnlineManagerAttributeHooks(CLadSystemAttrServices& services)
{
    services.isOnline = [] { return OnlineManager().ViewMode() == 2; };
    // lockComm and unlockComm must come in pairs, since each UnlockComm releases the m_lock that
    // LockComm took.
    services.lockComm = [] { OnlineManager().LockComm(); };
    services.unlockComm = [] { OnlineManager().UnlockComm(); };
}

void COnlineMgr::PostCommand(uint32_t commandId) const
{
    // Without a command sink the post is dropped.
    if (m_services.postCommand)
        m_services.postCommand(commandId);
}

void COnlineMgr::Report(const std::string& text) const { CommMessageBox(text, plat::MB_OK | plat::MB_ICONERROR); }

std::string COnlineMgr::LocalTime(const char* format) const
{
    // Without a service the local time is formatted here; the result is empty when strftime writes
    // nothing, as when the text would not fit in 64 characters.
    if (m_services.localTime)
        return m_services.localTime(format);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    return std::strftime(text, sizeof text, format, &local) > 0 ? text : "";
}

int COnlineMgr::ViewMode() const { return m_services.viewMode ? m_services.viewMode() : EditorViewMode(); }

void COnlineMgr::SetViewMode(int mode)
{
    if (m_services.setViewMode)
        m_services.setViewMode(mode);
    else
        EditorViewMode() = mode;
}

bool COnlineMgr::IsSimulatorMode() { return CurrentCommSettings().comMode == static_cast<int32_t>(CommModeSetting::Simulator); }

void COnlineMgr::CloseSession()
{
    CSerialComm::m_bCommAborted = false;
    m_comm.CloseConnection();
}

// ---------------------------------------------------------------- modes

void COnlineMgr::SetMode(int newMode)
{
    // started stays true for mode 0, so the panes are shown then too; it is false only after a
    // failed start.
    bool started = true;
    {
        // m_lock is held across stop, reset and start, so no LockComm caller can use the
        // connection in between.
        std::lock_guard lock(m_lock);
        Stop();
        // Read after Stop and before ResetMonitoring sets the mode to 0; StopMonitoring needs it
        // to know whether debug mode must be left on the PLC.
        const int oldMode = m_nMode;
        // Resetting first means a failed start leaves mode 0 and empty tables.
        ResetMonitoring();
        if (newMode != 0) {
            started = StartMonitoring(newMode);
            if (!started)
                Report(newMode == 2 ? "Unable to Start Debug." : "Unable to Start Monitor Mode.");
        } else {
            StopMonitoring(oldMode);
        }
    }
    const bool projectOpen = m_services.projectOpen ? m_services.projectOpen() : g_bProjectOpen;
    // Going to mode 0 with no project open also drops the view mode to 0.
    if (newMode == 0 && !projectOpen)
        SetViewMode(0);
    // Runs after m_lock is released.
    OnCommand(ID_REFRESH_ONLINE_STATE);
    // The panes get the mode now in force, e.g. 1 after a successful switch to monitoring.
    if (started && m_services.showOnlinePanes)
        m_services.showOnlinePanes(m_nMode);
}

bool COnlineMgr::ReadAndCheckStatus(CCommInterface& comm)
{
    return comm.ReadPlcStatusId() && ValidateConnectedPlcDevice(nullptr);
}

bool COnlineMgr::StartMonitoring(int mode)
{
    // Both modes need the online view mode 2.
    if ((mode != 1 && mode != 2) || ViewMode() != 2)
        return false;
    // The previous connection is closed before the status read.
    CloseSession();
    // Unsaved changed rungs call the save service; when the flag is still set afterwards,
    // monitoring is refused.
    if (m_bChangedRungs) {
        if (m_services.saveProject)
            (void)m_services.saveProject();
        if (m_bChangedRungs)
            return false;
    }
    if (!ReadAndCheckStatus(m_comm))
        return false;
    if (mode == 2) {
        (void)RefreshHaltPosition(m_comm);
        // The halt read's result is ignored: a failed read clears the halt position, and a PLC
        // with no valid halt position is stopped before breakpoints are read.
        if (!HaltPosition().IsValid() && !m_comm.StopPlc())
            return false;
        // Fills m_breakpoints from the PLC; SetMode's ResetMonitoring emptied it, so the list
        // starts as the PLC's own.
        if (!DebugRequest(m_comm, DBG_READ_ALL_BREAKPOINTS, nullptr))
            return false;
    }
    {
        std::lock_guard data(m_dataMutex);
        // The list is rebuilt from the saved ids; an id whose tag no longer exists is skipped but
        // stays among the ids.
        m_monitoredList->LocalTags().DeleteAll();
        CTagDialogUtilities access;
        for (const uint32_t id : m_monitoredListIds)
            if (CTagList* tag = access.GetTagById(id, false))
                m_monitoredList->LocalTags().AddView(tag);
    }
    PrepareIOTags();
    // The mode is set before Start, so the first Run sees it.
    m_nMode = mode;
    // The ladder screens give breakpoint addresses in debug mode only.
    g_nLadderDebugState = mode == 2 ? 2 : 0;
    Start();
    return true;
}

void COnlineMgr::StopMonitoring(int oldMode)
{
    // The PLC leaves debug mode only when debug mode was active.
    if (oldMode == 2)
        ExitDebugMode(&m_comm);
    CloseSession();
}

// Clears everything of one session except m_monitoredListIds, so the watch list comes back at the
// next start; ResetAll clears those too.
void COnlineMgr::ResetMonitoring()
{
    std::lock_guard data(m_dataMutex);
    m_haltPosition = BreakPointRecord{};
    m_nMode = 0;
    g_nLadderDebugState = 0;
    m_bRedraw = false;
    m_bPause = false;
    m_pMonitoredView = nullptr;
    m_monitoredRect = {};
    m_monitoredView->LocalTags().DeleteAll();
    m_ioTags->LocalTags().DeleteAll();
    m_monitoredList->LocalTags().DeleteAll();
    m_breakpoints.clear();
    m_bOutputsEnabled = false;
}

void COnlineMgr::ResetAll()
{
    ResetMonitoring();
    // ResetMonitoring's lock is released before this one is taken.
    std::lock_guard data(m_dataMutex);
    m_monitoredListIds.clear();
    m_bChangedRungs = false;
    m_bOnlineByManager = false;
}

CCommInterface* COnlineMgr::LockComm()
{
    // Every LockComm needs one UnlockComm; between them the poll thread is stopped and the caller
    // alone uses m_comm.
    m_lock.lock();
    Stop();
    return &m_comm;
}

void COnlineMgr::UnlockComm()
{
    // The thread restarts only in an active mode, and before m_lock is released.
    if (m_nMode != 0)
        Start();
    m_lock.unlock();
}

bool COnlineMgr::WithLock(const std::function<bool(CCommInterface&)>& action)
{
    // The action runs between LockComm and UnlockComm, and its result is passed through.
    CCommInterface* comm = LockComm();
    const bool result = action(*comm);
    UnlockComm();
    return result;
}

// ---------------------------------------------------------------- the poll cycle

bool COnlineMgr::ReadTableValues(std::vector<CTagList*> tags)
{
    // An empty table makes no exchange and counts as success.
    if (tags.empty())
        return true;
    CCommTagDevice device(m_comm);
    // The values are read in batches through a device that wraps m_comm for this call only.
    return ReadTagValuesInBatches(&device, tags);
}

bool COnlineMgr::Run()
{
    // A paused cycle talks to nothing and counts as success.
    if (m_bPause)
        return true;
    // Messages raised on the thread that runs the cycle go to the postMessage service, set again
    // at each cycle.
    if (m_services.postMessage)
        SetThreadCommMessageSink(m_services.postMessage);
    bool ok = m_comm.ReadPlcStatusId();
    // The reads short-circuit: after the first failure no further table is read.
    ok = ok && ReadTableValues(MonitoredViewTags()) && ReadTableValues(IOTags()) &&
         ReadTableValues(MonitoredListTags());
    if (ok && m_nMode == 2) {
        // A copy, so each read runs without the data mutex; the list may change meanwhile, which
        // is why each location is checked again below.
        const std::vector<BreakPointRecord> breakpoints = Breakpoints();
        for (size_t i = 0; ok && i < breakpoints.size(); ++i) {
            BreakPointRecord read = breakpoints[i];
            ok = DebugRequest(m_comm, DBG_READ_BREAKPOINT, &read);
            if (!ok)
                break;
            std::lock_guard data(m_dataMutex);
            // The stored entry is updated only while index i still holds the same location and the
            // counter differs, and only then is a redraw asked for.
            if (i < m_breakpoints.size() && m_breakpoints[i]->SameLocation(breakpoints[i]) &&
                m_breakpoints[i]->hitCounter != read.hitCounter) {
                m_breakpoints[i]->hitCounter = read.hitCounter;
                m_bRedraw = true;
            }
        }
        // The outputs read decides the cycle; a PLC that runs has no halt position.
        if (ok)
            (void)RefreshHaltPosition(m_comm);
        ok = ok && DebugRequest(m_comm, DBG_READ_OUTPUTS, nullptr);
    }
    if (ok) {
        PostCommand(ID_REFRESH_ONLINE_STATE);
        return true;
    }
    CloseSession();
    // Posting the current mode's command makes OnCommand switch back to mode 0: ID_START_DEBUG in
    // mode 2 calls SetMode(0), as does ID_MONITOR_MODE in mode 1.
    PostCommand(m_nMode == 2 ? ID_START_DEBUG : ID_MONITOR_MODE);
    return false;
}

// ---------------------------------------------------------------- watched tags

bool COnlineMgr::SetMonitoredView(const void* view, const plat::Rect& area)
{
    // Returns true only when the view or its area changed: the view table is then emptied and the
    // connection stays locked, with the poll thread stopped, until EndMonitoredViewChange; in
    // between the caller adds tags with AddMonitoredTag.
    if (m_nMode == 0)
        return false;
    // A null view clears the view table and reports the change, but returns false so no
    // registration follows.
    if (view == nullptr) {
        LockComm();
        {
            std::lock_guard data(m_dataMutex);
            m_monitoredView->LocalTags().DeleteAll();
            m_pMonitoredView = nullptr;
            m_monitoredRect = {};
        }
        UnlockComm();
        if (m_services.monitoredViewChanged)
            m_services.monitoredViewChanged();
        return false;
    }
    // The same view and area need nothing, and nothing is locked.
    if (view == m_pMonitoredView && area.left == m_monitoredRect.left && area.top == m_monitoredRect.top &&
        area.right == m_monitoredRect.right && area.bottom == m_monitoredRect.bottom)
        return false;
    m_pMonitoredView = view;
    m_monitoredRect = area;
    // Not undone here: the lock_guard below releases only m_dataMutex at return.
    LockComm();
    std::lock_guard data(m_dataMutex);
    m_monitoredView->LocalTags().DeleteAll();
    return true;
}

void COnlineMgr::EndMonitoredViewChange()
{
    // Pairs with a true return from SetMonitoredView.
    UnlockComm();
    if (m_services.monitoredViewChanged)
        m_services.monitoredViewChanged();
}

void COnlineMgr::AddMonitoredTag(uint32_t tagId)
{
    // Id 0 and mode 0 add nothing.
    if (tagId == 0 || m_nMode == 0)
        return;
    std::lock_guard data(m_dataMutex);
    (void)m_monitoredView->AddMonitoredTag(tagId);
}

void COnlineMgr::SetMonitoredListTag(CTagList& tag, bool add)
{
    std::lock_guard data(m_dataMutex);
    // StartMonitoring rebuilds the list from these ids, so the watch list outlasts
    // ResetMonitoring, which empties only the pointers.
    auto& ids = m_monitoredListIds;
    CTagListArray& list = m_monitoredList->LocalTags();
    if (add) {
        ids.push_back(tag.m_nTagId);
        list.AddView(&tag);
        return;
    }
    ids.erase(std::remove(ids.begin(), ids.end(), tag.m_nTagId), ids.end());
    // Only the first matching entry is removed from the table.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == &tag) {
            (void)list.Remove(i);
            break;
        }
}

std::vector<CTagList*> COnlineMgr::MonitoredViewTags() const
{
    std::lock_guard data(m_dataMutex);
    return OnlineListOf(*m_monitoredView);
}

std::vector<CTagList*> COnlineMgr::MonitoredListTags() const
{
    std::lock_guard data(m_dataMutex);
    return OnlineListOf(*m_monitoredList);
}

std::vector<CTagList*> COnlineMgr::IOTags() const
{
    std::lock_guard data(m_dataMutex);
    return OnlineListOf(*m_ioTags);
}

void COnlineMgr::SetIOTags(const std::vector<CTagList*>& tags)
{
    std::lock_guard data(m_dataMutex);
    // The table is replaced as a whole.
    m_ioTags->LocalTags().DeleteAll();
    for (CTagList* tag : tags)
        m_ioTags->LocalTags().AddView(tag);
}

// Builds the I/O table in module position order, and m_ioStarts with one entry for each position
// from 0 to the highest, holding the table index of that position's first tag or -1.
void COnlineMgr::PrepareIOTags()
{
    const CIoModuleList modules = GetProjectIoModules();
    // No modules leave both the table and the starts empty.
    if (modules.empty()) {
        SetIOTags({});
        std::lock_guard data(m_dataMutex);
        m_ioStarts.clear();
        return;
    }
    CTagDialogUtilities access;
    CTagAutoUtil index(&access);
    index.IndexIoTags(false, false);
    // Modules at positions 0 and 2 give three positions; position 1 keeps -1.
    int32_t positions = 0;
    for (const CIoModulePoints& module : modules)
        positions = std::max(positions, module.nPosition + 1);
    std::vector<CTagList*> tags;
    std::vector<int64_t> starts;
    const auto addPoints = [&](const CIoModulePoints& module, bool input) {
        const int32_t count = input ? module.nInputCount : module.nOutputCount;
        for (int32_t point = 0; point < count; ++point)
            if (CTagList* tag = index.FindAndTakeIoTag(module, input, point)) {
                // starts.back() is the current position's entry, pushed before its modules are
                // walked; only the first tag found sets it.
                if (starts.back() < 0)
                    starts.back() = static_cast<int64_t>(tags.size());
                tags.push_back(tag);
            }
    };
    for (int32_t position = 0; position < positions; ++position) {
        starts.push_back(-1);
        for (const CIoModulePoints& module : modules) {
            if (module.nPosition != position)
                continue;
            for (const CIoModulePoints& part : module.subModules) {
                // Sub-modules come first, each with its outputs before its inputs.
                addPoints(part, false);
                addPoints(part, true);
            }
            // Discrete modules list their inputs first, the others their outputs.
            addPoints(module, module.IsDiscrete());
            addPoints(module, !module.IsDiscrete());
        }
    }
    SetIOTags(tags);
    std::lock_guard data(m_dataMutex);
    m_ioStarts = std::move(starts);
}

// Walks the table one tag per call: a negative listPosition starts at the module position's first
// tag, and each call advances it without stopping at the module's end. With starts {0, -1, 5},
// position 2 and listPosition -1 return list[5] and leave 6. Null comes back for an empty table,
// an unknown position, a position with no tags or the end of the table.
CTagList* COnlineMgr::GetNextIOTag(int32_t modulePosition, int64_t& listPosition) const
{
    std::lock_guard data(m_dataMutex);
    const CTagListArray& list = m_ioTags->LocalTags();
    if (list.empty())
        return nullptr;
    if (listPosition < 0) {
        if (modulePosition < 0 || static_cast<size_t>(modulePosition) >= m_ioStarts.size())
            return nullptr;
        listPosition = m_ioStarts[static_cast<size_t>(modulePosition)];
        if (listPosition < 0)
            return nullptr;
    }
    if (static_cast<size_t>(listPosition) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(listPosition++)];
}

bool COnlineMgr::WriteTagOnline(const CTagList& tag, const std::string& text, int mode)
{
    // Runs with the connection locked, so the write never overlaps a poll cycle.
    return WithLock([&](CCommInterface& comm) {
        CCommTagDevice device(comm);
        return tag.WriteValueOnline(&device, text, mode);
    });
}

bool COnlineMgr::ReleaseForced(const CTagList* tag, const std::string& text)
{
    // With a tag, its text is written again, forced when the tag is forced online and plainly
    // otherwise; with none, a release with count 0 and no entries is sent.
    if (tag != nullptr)
        return WriteTagOnline(*tag, text, tag->IsForcedOnline() ? TAG_FORCE : TAG_WRITE);
    return WithLock([](CCommInterface& comm) { return comm.ReleaseForcedTags(0, {}); });
}

// ---------------------------------------------------------------- debug mode

bool COnlineMgr::DebugRequest(CCommInterface& comm, uint8_t subCommand, BreakPointRecord* record)
{
    // Builds the data for the sub-command and sends it; for the four read sub-commands it then
    // parses the echoed reply into the record or the manager's state.
    std::vector<uint8_t> data;
    switch (subCommand) {
    case DBG_ENABLE_BREAKPOINT:
    case DBG_DELETE_BREAKPOINT:
    case DBG_DISABLE_BREAKPOINT:
    case DBG_READ_BREAKPOINT:
    case DBG_RESET_COUNTER:
        // Location sub-commands send the seven location bytes; a null record fails before any
        // exchange.
        if (record == nullptr)
            return false;
        record->AppendLocation(data);
        if (subCommand == DBG_ENABLE_BREAKPOINT)
            data.push_back(m_bOutputsEnabled ? 1 : 0);
        break;
    case DBG_SET_OUTPUTS:
        if (record == nullptr)
            return false;
        // The single data byte rides in record->network: DebugCommand sends 0 to disable outputs
        // and 1 to enable them.
        data.push_back(record->network);
        break;
    default:
        break;
    }
    std::vector<uint8_t> reply;
    if (!SendDebugSubCommand(comm, subCommand, data, &reply))
        return false;
    const bool parsed = subCommand == DBG_READ_BREAKPOINT || subCommand == DBG_READ_HALT_POSITION ||
                        subCommand == DBG_READ_ALL_BREAKPOINTS || subCommand == DBG_READ_OUTPUTS;
    // Commands that only act return true once the exchange succeeds; their reply is not checked.
    if (!parsed)
        return true;
    // A read reply must start with the echoed sub-command.
    if (reply.empty() || reply[0] != subCommand)
        return false;
    switch (subCommand) {
    case DBG_READ_BREAKPOINT:
        // A reply of 8 or more bytes carries the location after the echo; the counter follows at 8
        // to 11, and a reply of 8 to 11 bytes sets it to 0. Shorter replies leave the record
        // untouched and still return true.
        if (reply.size() >= 8)
            record->hitCounter = reply.size() >= 12 ? OnlineGet32(reply, 8) : 0;
        break;
    case DBG_READ_HALT_POSITION:
        // A short reply keeps the previous halt position.
        if (reply.size() >= 8) {
            std::lock_guard data(m_dataMutex);
            m_haltPosition = OnlineLocationAt(reply, 1);
        }
        break;
    case DBG_READ_ALL_BREAKPOINTS: {
        std::lock_guard data(m_dataMutex);
        // Entries are 13 bytes from offset 1: seven location bytes, one byte not read, an enabled
        // byte and a big-endian counter. A 27-byte reply holds entries at 1 and 14, since 14 + 13
        // = 27. Entries are appended up to kMaxBreakpoints, and invalid ones are dropped.
        for (size_t at = 1; at + 13 <= reply.size() && m_breakpoints.size() < kMaxBreakpoints; at += 13) {
            BreakPointRecord entry = OnlineLocationAt(reply, at);
            entry.enabled = reply[at + 8] != 0;
            entry.hitCounter = OnlineGet32(reply, at + 9);
            if (entry.IsValid())
                m_breakpoints.push_back(std::make_unique<BreakPointRecord>(entry));
        }
        break;
    }
    case DBG_READ_OUTPUTS:
        // A reply with no second byte reads as outputs disabled.
        m_bOutputsEnabled = reply.size() >= 2 && reply[1] != 0;
        break;
    default:
        break;
    }
    return true;
}

BreakPointRecord* COnlineMgr::AddBreakpoint(const BreakPointRecord& location)
{
    // The limit is checked on a snapshot before the request.
    if (Breakpoints().size() >= kMaxBreakpoints)
        return nullptr;
    BreakPointRecord copy = location;
    // The request gets a copy; the stored record is the location as given.
    if (!DebugRequest(m_comm, DBG_ENABLE_BREAKPOINT, &copy))
        return nullptr;
    std::lock_guard data(m_dataMutex);
    m_breakpoints.push_back(std::make_unique<BreakPointRecord>(location));
    // The pointer stays valid while the entry is in the list, because unique_ptr keeps each record
    // in place when the vector grows.
    return m_breakpoints.back().get();
}

std::optional<size_t> COnlineMgr::BreakpointIndex(const BreakPointRecord& location) const
{
    std::lock_guard data(m_dataMutex);
    for (size_t i = 0; i < m_breakpoints.size(); ++i)
        if (m_breakpoints[i]->SameLocation(location))
            return i;
    return std::nullopt;
}

BreakPointRecord* COnlineMgr::FindBreakpoint(const BreakPointRecord& location)
{
    const auto index = BreakpointIndex(location);
    std::lock_guard data(m_dataMutex);
    return index ? m_breakpoints[*index].get() : nullptr;
}

std::vector<BreakPointRecord> COnlineMgr::Breakpoints() const
{
    // Copies, so callers can make PLC requests without holding the data mutex.
    std::lock_guard data(m_dataMutex);
    std::vector<BreakPointRecord> copies;
    for (const auto& record : m_breakpoints)
        copies.push_back(*record);
    return copies;
}

BreakPointRecord COnlineMgr::HaltPosition() const
{
    std::lock_guard data(m_dataMutex);
    return m_haltPosition;
}

CBreakpointMark COnlineMgr::BreakpointMarkAt(uint8_t network, uint32_t rung, uint8_t row) const
{
    CBreakpointMark mark;
    // Marks show only in debug mode.
    if (m_nMode != 2)
        return mark;
    BreakPointRecord here;
    here.network = network;
    here.rung = rung;
    here.row = row;
    std::lock_guard data(m_dataMutex);
    const bool halted = m_haltPosition.IsValid() && m_haltPosition.SameLocation(here);
    const auto kept = std::find_if(m_breakpoints.begin(), m_breakpoints.end(),
                                   [&here](const auto& record) { return record->SameLocation(here); });
    if (kept == m_breakpoints.end()) {
        // A halt position with no breakpoint gets the plain halt mark and no counter.
        mark.imageId = halted ? ID_MARK_HALT : 0;
        return mark;
    }
    const bool enabled = (*kept)->enabled;
    // The four breakpoint images cover enabled or disabled, halted there or not.
    if (halted)
        mark.imageId = enabled ? ID_MARK_BREAKPOINT_HALT : ID_MARK_BREAKPOINT_DISABLED_HALT;
    else
        mark.imageId = enabled ? ID_MARK_BREAKPOINT : ID_MARK_BREAKPOINT_DISABLED;
    mark.showCounter = true;
    mark.hitCounter = (*kept)->hitCounter;
    return mark;
}

void COnlineMgr::DrawBreakpointMarker(plat::Canvas& canvas, int32_t top, uint8_t network, uint32_t rung,
                                      uint8_t row) const
{
    const CBreakpointMark mark = BreakpointMarkAt(network, rung, row);
    if (mark.imageId == 0)
        return;
    (void)DrawCommandImage(canvas, 1, top + 2, mark.imageId);
    if (!mark.showCounter)
        return;
    // The counter is drawn in red from (3, top + 20) to (100, top + 70), under the image at (1,
    // top + 2), and the previous text color is put back.
    const plat::Color previous = canvas.SetTextColor(plat::RGB(255, 0, 0));
    canvas.DrawText(std::to_string(mark.hitCounter), plat::Rect(3, top + 20, 100, top + 70),
                    plat::DT_LEFT | plat::DT_SINGLELINE | plat::DT_NOPREFIX);
    canvas.SetTextColor(previous);
}

BreakPointRecord COnlineMgr::TakePendingLocation()
{
    std::lock_guard data(m_dataMutex);
    // The location is handed over once and replaced with an empty record.
    return std::exchange(m_pendingLocation, BreakPointRecord{});
}

bool COnlineMgr::RefreshHaltPosition(CCommInterface& comm)
{
    const BreakPointRecord before = HaltPosition();
    const bool read = DebugRequest(comm, DBG_READ_HALT_POSITION, nullptr);
    // A failed read clears the halt position, which counts as a change when one was set.
    if (!read) {
        std::lock_guard data(m_dataMutex);
        m_haltPosition = BreakPointRecord{};
    }
    const BreakPointRecord now = HaltPosition();
    // With no change there is no redraw and no post.
    if (now.SameLocation(before))
        return read;
    m_bRedraw = true;
    {
        std::lock_guard data(m_dataMutex);
        // The new location waits for ID_BP_GO_TO_HALT, which takes it with TakePendingLocation; an
        // empty one, as when the halt position clears, is stored and posted too.
        m_pendingLocation = now;
    }
    PostCommand(ID_BP_GO_TO_HALT);
    return read;
}

void COnlineMgr::DebugCommand(uint32_t commandId, const BreakPointRecord& location)
{
    // Only debug mode acts on these commands.
    if (m_nMode != 2)
        return;
    switch (commandId) {
    case ID_DEBUG_RUN:
        if (!WithLock([](CCommInterface& comm) { return comm.StartPlc(); }))
            Report("Unable to Run.");
        return;
    case ID_DEBUG_SINGLE_STEP:
        if (!WithLock([this](CCommInterface& comm) { return DebugRequest(comm, DBG_SINGLE_STEP, nullptr); }))
            Report("Unable to Single Step.");
        return;
    case ID_DEBUG_OUTPUTS:
        // Toggles: 0 when outputs are enabled, 1 when not; m_bOutputsEnabled itself changes only
        // at the next DBG_READ_OUTPUTS of the poll cycle.
        if (!WithLock([this](CCommInterface& comm) {
                BreakPointRecord outputs;
                outputs.network = m_bOutputsEnabled ? 0 : 1;
                return DebugRequest(comm, DBG_SET_OUTPUTS, &outputs);
            }))
            Report("Unable to Set Outputs.");
        return;
    default:
        break;
    }
    if (commandId == ID_BP_TOGGLE) {
        // Toggling an existing breakpoint removes it; with none there, a location with column 0
        // adds nothing.
        if (BreakpointIndex(location))
            commandId = ID_BP_REMOVE;
        else if (location.column == 0)
            return;
    }
    ExecuteBreakpointCommand(commandId, location);
}

bool COnlineMgr::SetBreakpointEnabled(size_t index, bool enabled)
{
    BreakPointRecord record;
    {
        std::lock_guard data(m_dataMutex);
        // An unknown index or an unchanged state counts as success with no request.
        if (index >= m_breakpoints.size() || m_breakpoints[index]->enabled == enabled)
            return true;
        record = *m_breakpoints[index];
    }
    // The request goes out without the data mutex, so the index is checked again before the flag
    // is stored.
    if (!DebugRequest(m_comm, enabled ? DBG_ENABLE_BREAKPOINT : DBG_DISABLE_BREAKPOINT, &record))
        return false;
    std::lock_guard data(m_dataMutex);
    if (index < m_breakpoints.size())
        m_breakpoints[index]->enabled = enabled;
    return true;
}

bool COnlineMgr::DeleteBreakpoint(size_t index, bool sendRequest)
{
    BreakPointRecord record;
    {
        std::lock_guard data(m_dataMutex);
        if (index >= m_breakpoints.size())
            return false;
        record = *m_breakpoints[index];
    }
    // With sendRequest false the entry is dropped only locally.
    if (sendRequest && !DebugRequest(m_comm, DBG_DELETE_BREAKPOINT, &record))
        return false;
    std::lock_guard data(m_dataMutex);
    m_breakpoints.erase(m_breakpoints.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

void COnlineMgr::ExecuteBreakpointCommand(uint32_t commandId, const BreakPointRecord& pending,
                                          const std::vector<size_t>& selected)
{
    // The go-to commands and pause make no PLC request and do not call LockComm.
    if (commandId == ID_BP_GO_TO_HALT || commandId == ID_BP_GO_TO_SELECTED) {
        // Go to halt takes the pending location; go to selected uses the first index as passed,
        // not the sorted order.
        BreakPointRecord target = commandId == ID_BP_GO_TO_HALT ? TakePendingLocation() : BreakPointRecord{};
        if (commandId == ID_BP_GO_TO_SELECTED) {
            const auto all = Breakpoints();
            if (!selected.empty() && selected.front() < all.size())
                target = all[selected.front()];
        }
        // Row in the low byte, column in the high: row 3, column 4 give 0x0403, that is 1027.
        if (target.network != 0 && m_services.goToElement)
            m_services.goToElement(target.network, target.rung,
                                   static_cast<uint16_t>(target.row | (target.column << 8)));
        return;
    }
    if (commandId == ID_BP_PAUSE) {
        // Run returns at once while this flag is set.
        m_bPause = !m_bPause;
        return;
    }
    // Everything below runs with the poll thread stopped, until UnlockComm at the end.
    LockComm();
    std::optional<size_t> row;
    // A single-breakpoint command needs a network and column above 0; otherwise row stays empty
    // and such commands do nothing.
    if (pending.network > 0 && pending.column > 0)
        row = BreakpointIndex(pending);
    // Deleting from the back keeps the indexes of the rows still to go.
    std::vector<size_t> rows = selected;
    std::sort(rows.rbegin(), rows.rend());
    // Taken once, before any change.
    const size_t count = Breakpoints().size();
    switch (commandId) {
    // Toggle reaches here only when DebugCommand found no breakpoint at the location, so it adds
    // one.
    case ID_BP_TOGGLE:
        (void)AddBreakpoint(pending);
        break;
    case ID_BP_ENABLE:
    case ID_BP_DISABLE:
        if (row)
            (void)SetBreakpointEnabled(*row, commandId == ID_BP_ENABLE);
        break;
    case ID_BP_RESET_COUNTER:
        if (row) {
            BreakPointRecord record = Breakpoints()[*row];
            (void)DebugRequest(m_comm, DBG_RESET_COUNTER, &record);
        }
        break;
    case ID_BP_REMOVE:
        if (row)
            (void)DeleteBreakpoint(*row, true);
        break;
    case ID_BP_ENABLE_SELECTED:
    case ID_BP_DISABLE_SELECTED:
        for (size_t index : rows)
            (void)SetBreakpointEnabled(index, commandId == ID_BP_ENABLE_SELECTED);
        break;
    case ID_BP_RESET_SELECTED:
        for (size_t index : rows) {
            // The snapshot is taken again for each index.
            const auto all = Breakpoints();
            if (index < all.size()) {
                BreakPointRecord record = all[index];
                (void)DebugRequest(m_comm, DBG_RESET_COUNTER, &record);
            }
        }
        break;
    case ID_BP_DELETE_SELECTED:
        for (size_t index : rows)
            (void)DeleteBreakpoint(index, true);
        break;
    case ID_BP_ENABLE_ALL:
        for (size_t index = 0; index < count; ++index)
            (void)SetBreakpointEnabled(index, true);
        break;
    case ID_BP_DISABLE_ALL:
        // Local flags change only when the PLC accepted the request.
        if (DebugRequest(m_comm, DBG_DISABLE_ALL, nullptr)) {
            std::lock_guard data(m_dataMutex);
            for (auto& record : m_breakpoints)
                record->enabled = false;
        }
        break;
    // The new counters show only after the next poll cycle reads them.
    case ID_BP_RESET_ALL:
        (void)DebugRequest(m_comm, DBG_RESET_ALL_COUNTERS, nullptr);
        break;
    case ID_BP_DELETE_ALL:
        if (DebugRequest(m_comm, DBG_DELETE_ALL, nullptr)) {
            std::lock_guard data(m_dataMutex);
            m_breakpoints.clear();
        }
        break;
    default:
        break;
    }
    UnlockComm();
    // The redraw is asked for after the connection is unlocked.
    m_bRedraw = true;
}

void COnlineMgr::ExitDebugMode(CCommInterface* comm)
{
    // The given connection serves every step: it is the one the PLC refused a command on.
    CCommInterface& connection = comm != nullptr ? *comm : m_comm;
    // A failed status check skips every step.
    if (!ReadAndCheckStatus(connection))
        return;
    (void)DebugRequest(connection, DBG_DISABLE_ALL, nullptr);
    // Ends with outputs enabled and the PLC started; failures of these steps are ignored.
    BreakPointRecord outputs;
    outputs.network = 1;
    (void)DebugRequest(connection, DBG_SET_OUTPUTS, &outputs);
    (void)connection.StartPlc();
}

// ---------------------------------------------------------------- going online

bool COnlineMgr::IsProjectSignatureDifferent()
{
    std::array<uint8_t, 7> plc{};
    // A failed read counts as a different signature.
    if (!m_comm.ReadSignature(plc))
        return true;
    PlcProjectSignature() = plc;
    const auto& project = ProjectTransferServices().projectSignature;
    // Without a project signature service the signatures count as different.
    return !project || project() != plc;
}

bool COnlineMgr::ReadProgramToFile(const std::string& targetFile)
{
    // A new folder named ONLINE plus the local time, under the set temporary folder or the system
    // one.
    const std::filesystem::path folder =
        std::filesystem::path(g_strTempFolder.empty() ? std::filesystem::temp_directory_path().string() + "/"
                                                      : g_strTempFolder) /
        ("ONLINE" + LocalTime("%I%M%SP"));
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const int viewMode = ViewMode();
    // View mode 1 holds during the read and is restored whether or not it succeeded.
    SetViewMode(1);
    const std::string base = GetProjectFileName((folder / "11").string(), PFK_LADDER);
    bool result = m_comm.ReadProjectFromPlc(base, nullptr);
    SetViewMode(viewMode);
    if (result) {
        // A PLC keeps no project attributes record: the empty main file stands
        // for the defaults, so that the packed project opens as a project.
        std::filesystem::path main(base);
        // An empty main file with the loader's extension is written only when the read left none.
        main.replace_extension(GetProgramLoader().ExtWithDot(false));
        if (!std::filesystem::exists(main, error))
            result = plat::AtomicReplace(main.string(), std::span<const uint8_t>());
    }
    if (result) {
        result = m_services.packProject ? m_services.packProject(base, targetFile)
                                        : CHarrowin::CreateSingleFormatFile(base, targetFile);
    }
    // Temporary files and the folder go either way; the error_code overload keeps a failed removal
    // from throwing.
    CHarrowin::RemoveSingleFileFornmatTempFiles(base);
    std::filesystem::remove_all(folder, error);
    return result;
}

bool COnlineMgr::GoOnline()
{
    CloseSession();
    // A fresh session for the status read.
    if (!m_comm.ReadPlcStatusId()) {
        Report("Unable to go online.");
        return false;
    }
    const uint8_t device = ProgramStatusIdRecord().DeviceType();
    const auto& transfer = ProjectTransferServices();
    // Without a device-type service the PLC's own type is used, so the comparison below passes.
    const uint8_t projectDevice = transfer.projectDeviceType ? transfer.projectDeviceType() : device;
    if (!ValidateConnectedPlcDevice(nullptr))
        return false;
    if (device != projectDevice) {
        CommMessageBox("Not a valid PLC device!", plat::MB_OK | plat::MB_ICONERROR, 61782);
        return false;
    }
    // The offline copy goes beside the project's own file: its working copy
    // lies in a temporary folder that goes when the editor ends.
    std::string folder = g_strProjectFolder;
    // Without a project folder, the folder of the project path is used; a trailing slash is added
    // when missing.
    if (folder.empty())
        folder = std::filesystem::path(TransferProjectPath()).parent_path().string();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    COnlineOptionsChoice options;
    options.offlineFile = DefaultOfflineFileName(folder, LocalTime("%Y%m%d_%H%M%S"));
    const bool simulator = IsSimulatorMode();
    if (!simulator) {
        if (m_services.saveProject)
            (void)m_services.saveProject();
        // Matching signatures go online at once, with no dialog and no transfer.
        if (!IsProjectSignatureDifferent())
            return true;
        // No dialog service, a cancelled dialog or choice 2 ends without going online.
        if (!m_services.runOptionsDialog || !m_services.runOptionsDialog(options) || options.choice == 2)
            return false;
    }
    // The PLC program is read when choice 0 asked for a saved copy, and always for choice 1.
    if ((options.choice == 0 && options.option) || options.choice == 1) {
        if (!ReadProgramToFile(options.offlineFile)) {
            Report("Unable to Read Program from PLC.");
            return false;
        }
        if (options.choice == 0)
            CommMessageBox("Program in PLC is saved to\n" + options.offlineFile, plat::MB_OK);
    }
    if (options.choice == 0) {
        if (m_services.saveProject)
            (void)m_services.saveProject();
        // The download leaves the PLC stopped: going online writes and restarts it.
        if (m_comm.WriteProjectAndRestart(nullptr) != CCommInterface::ProjectWriteResult::Done) {
            Report(simulator ? "Unable to start simulator." : "Unable to go online.");
            return false;
        }
        return true;
    }
    // For choice 1 the option means saving the open project first.
    if (options.option && m_services.saveProject)
        (void)m_services.saveProject();
    // The PLC's project under a time-stamped name in the temporary folder.
    const std::filesystem::path offline(options.offlineFile);
    const std::string temp = g_strTempFolder.empty() ? std::filesystem::temp_directory_path().string() + "/"
                                                     : g_strTempFolder;
    // A project path names the component set, whatever the single file's extension.
    const std::string newPath =
        temp + offline.stem().string() + LocalTime("%I%M%SP") + GetProgramLoader().ExtWithDot(false);
    // Unpacked before the open project closes, so that a failure keeps it open.
    const bool unpacked = m_services.unpackProject
                              ? m_services.unpackProject(options.offlineFile, newPath)
                              : CHarrowin::CreateProjectFilesFromSingleFileFormat(options.offlineFile, newPath);
    if (!unpacked) {
        Report("Unable to go online.");
        return false;
    }
    // The flag is set across closing the old project and opening the new one.
    CHarrowin::m_bGoingOnline = true;
    if (m_services.closeProject)
        m_services.closeProject();
    // The PLC's project opens as the offline file: saving packs it there.
    g_strProjectFolder = offline.parent_path().string() + "/";
    g_strLastProjectName = offline.filename().string();
    (void)TransferSystemAttributes().LoadFile(newPath);
    // Without an open service the project counts as opened.
    const bool opened = !m_services.openProject || m_services.openProject(newPath);
    CHarrowin::m_bGoingOnline = false;
    return opened;
}

// ---------------------------------------------------------------- online commands

bool COnlineMgr::IsCommandEnabled(uint32_t commandId) const
{
    // With no project open, or a restricted command, every command is disabled.
    const bool projectOpen = m_services.projectOpen ? m_services.projectOpen() : g_bProjectOpen;
    if (!projectOpen || (m_services.isCommandRestricted && m_services.isCommandRestricted(commandId)))
        return false;
    const bool online = ViewMode() == 2;
    const int mode = m_nMode;
    const bool monitoring = mode != 0;
    const bool debug = mode == 2;
    switch (commandId) {
    case ID_TRANSFER_TO_PLC:
    case ID_CREATE_USB_PROJECT_FILE:
    case ID_SIMULATE:
    case ID_CREATE_USB_FIRMWARE_FILE:
        return !online;
    case ID_PC_TO_PLC_COM_CONFIGURATION:
        return !monitoring &&
               (!online || (m_services.isMfgCode21Model1OnAnyPort && m_services.isMfgCode21Model1OnAnyPort()));
    case ID_MONITOR_MODE:
        return online && !debug;
    case ID_MESSAGE_DATABASE:
    case ID_PID_SETUP:
        return !monitoring;
    case ID_PLC_ETHERNET_SETUP:
        return !monitoring && !IsSimulatorMode();
    case ID_PID_MONITOR:
        return online && !monitoring && m_services.pidLoopCount && m_services.pidLoopCount() > 0;
    case ID_GO_ONLINE:
        // Go Online stays enabled while online only when this manager took the editor online, so
        // that it can go offline.
        return !online || m_bOnlineByManager;
    case ID_START_DEBUG:
        // Start Debug is enabled in mode 0 and in mode 2, where it stops debugging, but not in
        // monitor mode.
        return online && mode != 1;
    case ID_DEBUG_RUN:
    case ID_DEBUG_OUTPUTS:
        return debug;
    case ID_DEBUG_SINGLE_STEP:
        // Single step needs a valid halt position.
        return debug && HaltPosition().IsValid();
    default:
        return true;
    }
}

std::string COnlineMgr::GetCommandText(uint32_t commandId) const
{
    switch (commandId) {
    case ID_GO_ONLINE:
        return ViewMode() == 2 ? "Go Offline" : "Go Online";
    case ID_MONITOR_MODE:
        return m_nMode == 1 ? "Switch to Edit Mode" : "Switch to Monitor Mode";
    case ID_START_DEBUG:
        return m_nMode != 0 ? "Stop Debug" : "Start Debug";
    case ID_DEBUG_OUTPUTS:
        return m_bOutputsEnabled ? "Disable Outputs" : "Enable Outputs";
    default:
        // Other commands have no text of their own.
        return {};
    }
}

void COnlineMgr::OnCommand(uint32_t commandId)
{
    switch (commandId) {
    case ID_MONITOR_MODE:
    case ID_MONITOR_TOGGLE:
        SetMode(m_nMode == 0 ? 1 : 0);
        return;
    case ID_START_DEBUG:
        SetMode(m_nMode == 0 ? 2 : 0);
        return;
    case ID_GO_OFFLINE_RESET:
        SetMode(0);
        // ResetAll after SetMode(0) also clears the watch-list ids.
        ResetAll();
        return;
    case ID_SIMULATE:
    case ID_GO_ONLINE:
        if (commandId == ID_SIMULATE) {
            // Simulate selects the simulator in both the current and the default settings, then
            // runs like Go Online.
            g_nComMode = COM_MODE_SIMULATOR;
            CommDefaultSettings().comMode = COM_MODE_SIMULATOR;
        }
        // When online this goes offline and sets view mode 0; otherwise GoOnline is tried, and the
        // session is closed after it either way.
        if (ViewMode() == 2) {
            OnCommand(ID_GO_OFFLINE_RESET);
            SetViewMode(0);
            m_bOnlineByManager = false;
        } else if (GoOnline()) {
            CloseSession();
            SetViewMode(2);
            m_bOnlineByManager = true;
        } else {
            CloseSession();
        }
        OnCommand(ID_REFRESH_ONLINE_STATE);
        return;
    case ID_REFRESH_ONLINE_STATE:
        if (m_services.refreshOnlineState)
            m_services.refreshOnlineState();
        return;
    default:
        // Any other command is a debug command with an empty location; DebugCommand ignores it
        // outside debug mode.
        DebugCommand(commandId, BreakPointRecord{});
        return;
    }
}

void COnlineMgr::RunStopPlc(bool start)
{
    CCommInterface* comm = LockComm();
    // The connection is closed before and after, so the check runs in its own session.
    comm->CloseConnection();
    if (comm->ReadPlcStatusId() && ValidateConnectedPlcDevice(nullptr)) {
        // Bit 0 of status byte 27 is read as running; asking for the state the PLC already has
        // only shows a message.
        const bool running = (ProgramStatusIdRecord().bytes[27] & 1) != 0;
        if (start && running)
            CommMessageBox("PLC is already running.", plat::MB_OK);
        else if (!start && !running)
            CommMessageBox("PLC is not running.", plat::MB_OK);
        else
            (void)(start ? comm->StartPlc() : comm->StopPlc());
    }
    comm->CloseConnection();
    UnlockComm();
}

std::vector<COnlineMenuItem> COnlineMgr::AppendLadderMenuItems(const BreakPointRecord& location,
                                                               size_t itemsAlready) const
{
    std::vector<COnlineMenuItem> items;
    // An empty item goes first when the menu has items already.
    if (itemsAlready > 0)
        items.push_back({});
    if (m_nMode == 2) {
        const auto all = Breakpoints();
        const auto found = std::find_if(all.begin(), all.end(),
                                        [&](const BreakPointRecord& r) { return r.SameLocation(location); });
        if (found != all.end()) {
            items.push_back(found->enabled ? COnlineMenuItem{ID_BP_DISABLE, "Disable Break Point"}
                                           : COnlineMenuItem{ID_BP_ENABLE, "Enable Break Point"});
            items.push_back({ID_BP_RESET_COUNTER, "Reset Break Point Counter"});
            items.push_back({ID_BP_REMOVE, "Remove Break Point"});
        } else if (location.column > 0 && all.size() < kMaxBreakpoints) {
            items.push_back({ID_BP_TOGGLE, "Add Break Point"});
        }
    }
    return items;
}
