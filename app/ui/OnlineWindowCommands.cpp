/*
 * Connects the main frame with the online manager. It gives the manager user-interface hooks that
 * route commands and refresh the frame. It fills the manager's services with application and
 * ladder-editor callbacks and installs the query the frame reads its online state from. It also
 * registers the online commands in the frame's router. Several of these callbacks hold a reference
 * to the frame, so a destroy handler bound to the frame removes the hooks, clears the four project
 * callbacks and resets the state query once the frame itself is destroyed.
 */
#include "app/ui/OnlineWindowCommands.h"

#include "app/Globals.h"
#include "app/TarvoApp.h"
#include "app/project/ProjectLifecycle.h"
#include "app/ui/MainFrame.h"
#include "comm/StatusIdRecord.h"
#include "ladder/editor/LadderLogic.h"
#include "ladder/elements/ElementFactory.h"
#include "online/OnlineMgr.h"
#include "online/ui/OnlineUi.h"
#include "online/ui/PidMonitorDlg.h"
#include "outside/plcdriver/PlcDetailsList.h"
#include "plcconfig/LadSystemAttr.h"

namespace {

constexpr uint32_t kOnlineCmdMonitorTags = 33027;
constexpr uint32_t kOnlineCmdTimeDate = 32857;

// The online manager's own commands: going online, the modes, the PLC and breakpoints.
constexpr uint32_t kOnlineManagerCommands[] = {
    ID_MONITOR_MODE, ID_START_PLC,         ID_STOP_PLC, ID_GO_ONLINE,      ID_START_DEBUG,      ID_DEBUG_RUN,
    ID_DEBUG_SINGLE_STEP, ID_DEBUG_OUTPUTS, ID_SIMULATE, ID_MONITOR_TOGGLE, ID_GO_OFFLINE_RESET, ID_BP_PAUSE,
};

}  // namespace

void RegisterOnlineWindowCommands(CMainFrame& frame)
{
    COnlineUiHost host;
    host.frame = &frame;
    host.routeCommand = [&frame](uint32_t command) { frame.RouteCommand(command); };
    host.refreshOnlineState = [&frame] { frame.UpdateStatusBar(); };
    host.showOnlinePanes = [&frame](int) { frame.Panes().m_mgrOnline.RefreshPanes(true); };
    AddOnlineManagerUiHooks(host);
    // What going online and debugging ask of the application and the ladder editor.
    COnlineMgrServices services = OnlineManager().Services();
    services.saveProject = [] { return theApp().SaveProject(); };
    services.closeProject = [] { (void)theApp().CloseProject(); };
    services.openProject = [](const std::string& projectPath) {
        g_strProjectPath = projectPath;
        // Sets the global project path before the startup dialog runs. The call succeeds only when
        // the dialog returns 1 and a project is open afterwards.
        return theApp().RunStartupDialog() == 1 && g_bProjectOpen;
    };
    services.goToElement = [](uint8_t network, uint32_t rung, uint16_t position) {
        LadderLogic().ShowLogic(network);
        LadderLogic().GoToElement(network, static_cast<int32_t>(rung), position);
    };
    services.isCommandRestricted = [](uint32_t command) {
        return IsInstructionRestricted(-1, static_cast<int32_t>(command));
    };
    services.isMfgCode21Model1OnAnyPort = [] {
        return HasPlcDetailsList() && GetPlcDetailsList().IsMfgCode21Model1OnAnyPort();
    };
    services.pidLoopCount = [] { return ProjectSystemAttributes().m_pidLoops.size(); };
    OnlineManager().SetServices(std::move(services));
    frame.Bind(wxEVT_DESTROY, [&frame](wxWindowDestroyEvent& event) {
        // Skip lets any other destroy handlers still run. The check that follows keeps destroy
        // events for other windows from tearing down the hooks.
        event.Skip();
        if (event.GetEventObject() != &frame)
            return;
        RemoveOnlineManagerUiHooks();
        COnlineMgrServices services = OnlineManager().Services();
        services.saveProject = nullptr;
        services.closeProject = nullptr;
        services.openProject = nullptr;
        services.goToElement = nullptr;
        OnlineManager().SetServices(std::move(services));
        CMainFrame::SetOnlineStateQuery({});
    });
    CMainFrame::SetOnlineStateQuery([] {
        const COnlineMgr& manager = OnlineManager();
        FrameOnlineState state;
        state.onlineMode = manager.GetMode();
        state.plcRunning = (ProgramStatusIdRecord().bytes[27] & 1) != 0;
        // Outputs count as disabled only in mode 2, which the frame's state comments call debug.
        // In any other mode the flag stays false whatever the manager reports.
        state.outputsDisabled = manager.GetMode() == 2 && !manager.OutputsEnabled();
        return state;
    });

    CCommandRouter& router = frame.Router();
    router.Register(kOnlineCmdMonitorTags, [&frame](uint32_t) { RunMonitorTagsDialog(&frame); });
    router.Register(kOnlineCmdTimeDate, [&frame](uint32_t) { RunPlcClockDialog(&frame); });
    // The click opens a dialog, while the enabled state still comes from the online manager, like
    // the manager's own commands.
    router.Register(
        ID_PID_MONITOR, [&frame](uint32_t) { RunPidMonitorDialog(&frame); },
        [](CCmdUI& ui) { ui.Enable(OnlineManager().IsCommandEnabled(ui.id)); });
    // Each of these commands shares one click handler and one update handler. Start and stop go to
    // RunStopPlc, with true meaning start; every other command goes to OnCommand.
    for (const uint32_t command : kOnlineManagerCommands)
        router.Register(
            command,
            [](uint32_t id) {
                if (id == ID_START_PLC || id == ID_STOP_PLC)
                    OnlineManager().RunStopPlc(id == ID_START_PLC);
                else
                    OnlineManager().OnCommand(id);
            },
            [](CCmdUI& ui) {
                const COnlineMgr& manager = OnlineManager();
                ui.Enable(manager.IsCommandEnabled(ui.id));
                const std::string text = manager.GetCommandText(ui.id);
                // An empty text from the manager leaves the item's current label in place, and any
                // other text replaces it.
                if (!text.empty())
                    ui.SetText(text);
            });
}
