#include "online/ui/OnlineUi.h"

#include <wx/window.h>

#include "app/TarvoApp.h"
#include "app/ui/panes/QvDockablePane.h"
#include "comm/CommInterface.h"
#include "online/OnlineMgr.h"
#include "online/ui/MonitorTagsDlg.h"
#include "online/ui/OnlinePanes.h"
#include "online/ui/PlcTimeDate.h"
#include "tags/TagList.h"

void AddOnlineManagerUiHooks(const COnlineUiHost& host)
{
    InstallOnlinePaneContent();
    SetOnlineQuery([] { return OnlineManager().GetMode() != 0; });
    CQvDockablePane::SetOnlineModeQuery([] { return OnlineManager().GetMode(); });
    COnlineMgr& manager = OnlineManager();
    COnlineMgrServices services = manager.Services();
    wxWindow* frame = host.frame;
    services.postCommand = [frame, host](uint32_t commandId) {
        frame->CallAfter([host, commandId] {
            if (commandId == ID_REFRESH_ONLINE_STATE) {
                RefreshOnlinePanes();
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
    services.showOnlinePanes = [host](int mode) {
        FillOnlinePanes(OnlineManager());
        if (host.showOnlinePanes)
            host.showOnlinePanes(mode);
    };
    manager.SetServices(std::move(services));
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
    CCommInterface comm;
    CQvPLCTimeDate dialog(parent);
    dialog.SetComm(&comm);
    dialog.DoModal();
}
