#!/usr/bin/env bash
# Builds the benchmark suite and prints its table. Arguments name case
# families to run only those: compile, files, scan, protocol, modbus, dialogs.
#
# The figures come from a build of their own, fully optimised (-O2), so that
# they do not follow the light build the tests use; BENCH_JOBS sets its jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
if [ ! -f build-bench/build.ninja ]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUM_LIGHT_DEBUG=OFF
fi
ninja -C build-bench -j"${BENCH_JOBS:-3}" lumbrel_bench lumbrel_bench_tagdb plcdrv_native
build-bench/bin/lumbrel_bench "$@"
# The dialog figure needs a display; without one it gets a virtual one.
if [ $# -eq 0 ] || [[ " $* " == *" dialogs "* ]]; then
  if [ -n "${DISPLAY:-}" ]; then build-bench/bin/lumbrel_bench_tagdb
  else xvfb-run -a -s "-screen 0 1280x1024x24" build-bench/bin/lumbrel_bench_tagdb; fi
fi
