#pragma once
// One entry per reader of outside bytes: it hands the bytes to the reader
// the way the program does and uses what comes back. The fuzz targets call
// an entry for every input; the replay test calls it for every input kept in
// fuzz/regressions/<target>/. An entry may refuse its input; it must never
// crash, hang or run into undefined behaviour.

#include <cstdint>
#include <span>
#include <string_view>

namespace lumfuzz {

using FuzzEntry = void (*)(std::span<const uint8_t> data);

struct FuzzTarget {
    const char* name;
    FuzzEntry entry;
};

/// Every target, by the name its fuzzer and its regression folder carry.
[[nodiscard]] std::span<const FuzzTarget> FuzzTargets();
/// The entry of a target; null for an unknown name.
[[nodiscard]] FuzzEntry FindFuzzEntry(std::string_view name);

}  // namespace lumfuzz
