#pragma once
// The tag usage index and the tag panes in the main frame: the ladder
// program's listing, the panes' refresh after tag list and ladder changes,
// the index's part in opening and closing a project, and the Tag Cross
// Reference commands.

class CMainFrame;

/// Registers them with the frame; run once when the frame is created.
void RegisterTagUsageCommands(CMainFrame& frame);
