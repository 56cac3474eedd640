#!/usr/bin/env bash
# Builds the benchmark suite and prints its table. Arguments name case
# families to run only those: compile, files, scan, protocol.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
ninja -C build -j"${BENCH_JOBS:-3}" lumbrel_bench plcdrv_native
build/bin/lumbrel_bench "$@"
