#pragma once
// The simulator library RavletLib inside the editor's process: loaded by
// absolute path from the program folder on first use, started once, stopped
// and unloaded at exit. Otherwise the editor reaches it only as a TCP device
// at 127.0.0.1.

#include <string>

/// True when the simulator runs: loads the library and calls "StartSimulator"
/// once. A library without the export is freed again.
bool StartSimulatorLibrary();
/// Calls "StopSimulator" when loaded and exported, and frees the library.
void StopSimulatorLibrary();
/// StartSimulatorLibrary; a failure shows "Unable to Start Simulator.\nError %d"
/// unless the report switch was cleared, which is set again in every case.
bool EnsureSimulatorStarted();
/// Clears the report switch: the next failed start stays silent.
void SuppressNextSimulatorStartReport();
/// The simulator's firmware version text, read once over a temporary
/// connection in simulator mode; empty while it cannot be read.
std::string GetSimulatorVersionText();

/// The library file: the program folder's "libRavletLib.so" unless set.
/// Setting another path (tests) stops and frees a loaded library first.
void SetSimulatorLibraryPath(const std::string& absolutePath);
[[nodiscard]] std::string SimulatorLibraryPath();
[[nodiscard]] bool IsSimulatorLibraryLoaded();
/// Forgets the cached version text.
void ResetSimulatorVersionText();
