#pragma once
// The ladder logic windows in the main frame: their menu (502), the
// commands of the active ladder view on the frame's menus, toolbars and
// accelerators, and the zoom text of the status bar.

class CMainFrame;

inline constexpr unsigned kLadderFrameMenu = 502;

/// Registers the ladder window's menu and commands with the frame; run once
/// when the frame is created.
void RegisterLadderWindowCommands(CMainFrame& frame);
