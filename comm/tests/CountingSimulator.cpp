// Stands in for the simulator library and counts how it is driven.
namespace {
int g_starts = 0;
int g_stops = 0;
}

extern "C" {
__attribute__((visibility("default"))) void StartSimulator() { ++g_starts; }
__attribute__((visibility("default"))) void StopSimulator() { ++g_stops; }
__attribute__((visibility("default"))) int CountingSimulatorStarts() { return g_starts; }
__attribute__((visibility("default"))) int CountingSimulatorStops() { return g_stops; }
}
