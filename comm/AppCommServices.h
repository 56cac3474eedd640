#pragma once
// Connects the command layer to the application shell: the communication
// settings come from the program-wide values, messages go through the
// application's message box (with its product-word rewriting), and the
// buffer log follows the "LOG COMM BUFFER" line of the program's debug.ini.

struct CommServices;

/// Called once at start-up, after the application object is installed and
/// its settings are read. Registers the command layer's strings too. The
/// layers above add their hooks (the online manager's mode) through addHooks.
void InstallAppCommServices(void (*addHooks)(CommServices&) = nullptr);
