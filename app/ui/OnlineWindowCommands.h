#pragma once
// The online windows in the main frame: the online manager's user-interface
// services, the online panes' content, and the online and device dialog
// commands.

class CMainFrame;

/// Run once when the frame is created, before its panes are.
void RegisterOnlineWindowCommands(CMainFrame& frame);
