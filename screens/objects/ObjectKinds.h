#pragma once
// The screen file's kind registry learns the object kinds built here.

/// Registers the arc, pie, dynamic text, frame, clock and increment/decrement hour kinds with the screen reader and
/// writer; safe to call again.
void RegisterScreenObjectKinds();
