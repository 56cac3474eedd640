#pragma once
// Saving a screen view's objects into the project file and reading them
// back when a view opens. The project file is rewritten whole: the other
// screens' blocks are copied byte for byte around the new block, and the
// file is replaced only once the copy is complete (the annotation file
// likewise). Free functions on the view core, so they run without a window.

#include <cstdint>
#include <functional>

class CTarvoViewCore;

/// Objects of kind 29 a block can hold.
inline constexpr uint32_t kMaxLineGraphs = 255;

/// Writes the view's screen into the project file; true when it was not modified.
bool SaveScreen(CTarvoViewCore& view);
/// The overlap part of the checks: false only when the overlap check fails.
/// Passive objects go below active ones; overlapping active ones are grouped.
bool CheckOverlapsBeforeSave(CTarvoViewCore& view);
/// Overlaps, image sizes and block size; a failure clears the save-succeeded flag.
bool CheckBeforeSave(CTarvoViewCore& view);
/// CheckBeforeSave, then SaveScreen.
bool CheckAndSaveScreen(CTarvoViewCore& view);
/// Checks and saves (not while the project is edited online) and packs the single project file.
bool SaveScreenToProject(CTarvoViewCore& view);
/// Edited online: the checks, then the send job saves the screen and writes it to the device.
bool SendScreenToDevice(CTarvoViewCore& view);
/// The Save command of a screen view.
bool OnSaveScreen(CTarvoViewCore& view);
/// Reads the objects of the view's screen into its document; a screen that
/// has no block yet opens empty. False when the project file could not be
/// read or the block is damaged (the document is then left empty).
bool LoadScreen(CTarvoViewCore& view);
/// Clears the new flag of every object of the view's document.
void ClearNewFlags(CTarvoViewCore& view);

/// The job that saves a screen edited online and writes it to the device
/// (view, screen number); none: sending is not available and the Save
/// command of an online screen fails.
using ScreenSendJob = std::function<bool(CTarvoViewCore& view, uint32_t screenNumber)>;
void SetScreenSendJob(ScreenSendJob job);
