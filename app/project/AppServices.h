#pragma once
// Small program-wide services of the application object that need no window.

#include <cstdint>
#include <string>

/// The name of a global-object kind: 1 "Multi-Function", 2 "Data Acquisition", else empty.
[[nodiscard]] std::string GetGlobalObjectKindName(int32_t kind);
/// A screen's navigator entry: the number, " - " and the name.
[[nodiscard]] std::string FormatScreenEntry(uint32_t screenNumber, const std::string& name);
