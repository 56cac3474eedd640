/*
 * Connects the online manager to the main frame. AddOnlineManagerUiHooks installs the pane
 * content, the online-mode queries and the ladder and attribute hooks, then fills the manager's UI
 * services with callbacks that use CallAfter to move poll-thread work onto the frame's thread.
 * RemoveOnlineManagerUiHooks stops the manager before it clears those services. The dialog runners
 * wrap modal dialogs in communication setup.
 */
#include "online/ui/OnlineUi.h"

#include <wx/window.h>

#include "app/TarvoApp.h"
#include "app/ui/panes/MainFramePanes.h"
#include "app/ui/panes/QvDockablePane.h"
#include "comm/CommInterface.h"
#include "ladder/model/LadderServices.h"
#include "online/OnlineMgr.h"
#include "online/ui/MonitorTagsDlg.h"
#include "online/ui/OnlineOptionsDlg.h"
#include "online/ui/OnlinePanes.h"
#include "online/ui/PlcTimeDate.h"
#include "plcconfig/LadSystemAttr.h"
#include "tags/TagList.h"

void AddOnlineManagerUiHooks(const COnlineUiHost& host)
{
    InstallOnlinePaneContent();
    RegisterMonitorTagsComponent();
    SetOnlineQuery([] { return OnlineManager().GetMode() != 0; });
    CQvDockablePane::SetOnlineModeQuery([] { return OnlineManager().GetMode(); });
    // The ladder services are copied, extended and written back, so any hooks already registered
    // stay in place.
    CLadderModelServices ladder = LadderModelServices();
    AddOnlineManagerLadderHooks(ladder);
    SetLadderModelServices(std::move(ladder));
    AddOnlineManagerAttributeHooks(LadSystemAttrServices());
    COnlineMgr& manager = OnlineManager();
    // The services are edited on a copy and stored with SetServices, so services not set here keep
    // their values.
    COnlineMgrServices services = manager.Services();
    wxWindow* frame = host.frame;
    // The poll thread calls this, and CallAfter defers the work to the UI thread. A refresh
    // updates the panes, then the ladder views (only while online), then the frame's state. Any
    // other command goes to routeCommand.
    services.postCommand = [frame, host](uint32_t commandId) {
        frame->CallAfter([host, commandId] {
            if (commandId == ID_REFRESH_ONLINE_STATE) {
                RefreshOnlinePanes();
                // The ladder views draw the new power flow and values.
                const auto& updateViews = LadderModelServices().updateAllLadderViews;
                if (OnlineManager().GetMode() != 0 && updateViews)
                    updateViews();
                if (host.refreshOnlineState)
                    host.refreshOnlineState();
            } else if (host.routeCommand) {
                host.routeCommand(commandId);
            }
        });
    };
    services.postMessage = [frame](const std::string& text, uint32_t type, uint32_t) {
        frame->CallAfter([text, type] { theApp().AppMessageBox(text, type); });
    };
    services.refreshOnlineState = host.refreshOnlineState;
    services.runOptionsDialog = [frame](COnlineOptionsChoice& choice) { return RunOnlineOptionsDialog(frame, choice); };
    // Fills the Local Tags list with the monitored view's tags while online and empties it in mode
    // 0. Nothing happens before the panes exist.
    services.monitoredViewChanged = [frame] {
        frame->CallAfter([] {
            COnlineTabDlg* local = OnlinePaneContent().localTags;
            const COnlineMgr& online = OnlineManager();
            if (local != nullptr)
                local->m_pTagList->SetTags(online.GetMode() != 0 ? online.MonitoredViewTags()
                                                                 : std::vector<CTagList*>{});
        });
    };
    // Runs without CallAfter, and fills the panes before the frame shows them.
    services.showOnlinePanes = [host](int mode) {
        FillOnlinePanes(OnlineManager());
        if (host.showOnlinePanes)
            host.showOnlinePanes(mode);
    };
    manager.SetServices(std::move(services));
}

void RemoveOnlineManagerUiHooks()
{
    COnlineMgr& manager = OnlineManager();
    // No poll thread may post to a frame that has gone.
    manager.Stop();
    COnlineMgrServices services = manager.Services();
    services.postCommand = nullptr;
    services.postMessage = nullptr;
    services.refreshOnlineState = nullptr;
    services.showOnlinePanes = nullptr;
    services.monitoredViewChanged = nullptr;
    services.runOptionsDialog = nullptr;
    manager.SetServices(std::move(services));
    // By this point the UI services are already cleared, so leaving online mode reaches no frame
    // callback.
    if (manager.GetMode() != 0)
        manager.SetMode(0);
    COnlinePaneWndMgr::SetContentFactory({});
}

void RunMonitorTagsDialog(wxWindow* parent)
{
    COnlineMgr& manager = OnlineManager();
    manager.LockComm();
    {
        CMonitorTagsDlgNew dialog(parent);
        dialog.DoModal();
    }
    manager.UnlockComm();
}

void RunPlcClockDialog(wxWindow* parent)
{
    // The dialog keeps a pointer to this local connection, which stays valid only until DoModal
    // returns.
    CCommInterface comm;
    CQvPLCTimeDate dialog(parent);
    dialog.SetComm(&comm);
    dialog.DoModal();
}
