#pragma once
// The two exports the editor looks up by name after loading the library.

extern "C" {
__attribute__((visibility("default"))) void StartSimulator();
__attribute__((visibility("default"))) void StopSimulator();
}
