#pragma once
// What the main frame registers of the online windows: the online manager's
// user-interface services, and the commands that run the online dialogs.

#include <cstdint>
#include <functional>

class wxWindow;

struct COnlineUiHost {
    /// The main frame: results of the worker threads reach it through CallAfter.
    wxWindow* frame = nullptr;
    /// A command the poll thread posts, routed as a menu click is.
    std::function<void(uint32_t commandId)> routeCommand;
    /// The frame shows the online state (status bar, toolbars).
    std::function<void()> refreshOnlineState;
    /// The frame shows or hides the online panes for the mode.
    std::function<void(int mode)> showOnlinePanes;
};

/// Fills the online manager's user-interface services (keeping the others),
/// the tags' and panes' online queries, and the panes' content.
void AddOnlineManagerUiHooks(const COnlineUiHost& host);
/// Before the frame goes: monitoring ends and the services that refer to it are cleared.
void RemoveOnlineManagerUiHooks();
/// "Monitor Tags...": the dialog runs modally between the online manager's lock pair.
void RunMonitorTagsDialog(wxWindow* parent);
/// "Time/Date...": the clock dialog on a connection of its own.
void RunPlcClockDialog(wxWindow* parent);
