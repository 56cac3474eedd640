#!/usr/bin/env bash
# Runs one fuzz target for a number of seconds:
#   tools/fuzz.sh TARGET SECONDS
# TARGET is one of the names in fuzz/CMakeLists.txt (ptd, lad_screens, ...).
# Builds build-fuzz/ with clang and the sanitizers, starts from the seeds and
# the kept regressions, and stops at the first crash, hang (over 1 s for one
# input; 10 s for gif_ico) or sanitizer report; the input that did it lands in
# build-fuzz/artifacts/TARGET/ and belongs in fuzz/regressions/TARGET/ once fixed.
# Set LUM_FUZZ_CPUS (e.g. "6,7") to keep the run on those processors.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 TARGET SECONDS" >&2
  exit 2
fi
target=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz

"$root/tools/install-deps.sh" fuzz
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUM_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
ninja -C "$build" -j3 "fuzz_$target"

corpus=$build/corpus/$target
artifacts=$build/artifacts/$target
mkdir -p "$corpus" "$artifacts"
inputs=("$corpus")
for folder in "$root/fuzz/seeds/$target" "$root/fuzz/regressions/$target"; do
  if [ -d "$folder" ]; then
    inputs+=("$folder")
  fi
done

# A valid GIF may declare a screen of up to the picture limit (64 M pixels),
# which the sanitizers take seconds to fill; that is slow, not a hang.
timeout=1
if [ "$target" = "gif_ico" ]; then
  timeout=10
fi

pin=()
if [ -n "${LUM_FUZZ_CPUS:-}" ]; then
  pin=(taskset -c "$LUM_FUZZ_CPUS")
fi
# The shared libraries (Glivet, Strivel, ...) each carry their own copy of the
# static platform library, which AddressSanitizer would report as a one-
# definition clash before the first input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1:detect_odr_violation=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
exec "${pin[@]}" "$build/bin/fuzz_$target" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "${inputs[@]}"
