// One libFuzzer program: the entry named by LUM_FUZZ_TARGET gets every input.

#include "fuzz/FuzzEntries.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const lumfuzz::FuzzEntry entry = [] {
        const lumfuzz::FuzzEntry found = lumfuzz::FindFuzzEntry(LUM_FUZZ_TARGET);
        if (found == nullptr)
            std::abort();
        return found;
    }();
    entry(std::span<const uint8_t>(data, size));
    return 0;
}
