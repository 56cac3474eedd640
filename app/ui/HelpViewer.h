#pragma once
// The help window behind the PLC utility library's help requests: the help
// book beside the program, or a clear message while there is none.

#include <string>

class CMainFrame;

/// The book shown for the help file a request names: the same path with the
/// extension of wx's help books (".htb").
[[nodiscard]] std::string HelpBookPath(const std::string& helpFile);
/// Installs the help handler for the frame's life.
void RegisterHelpViewer(CMainFrame& frame);
