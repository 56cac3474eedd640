#!/usr/bin/env bash
# Builds the tree clean into a scratch folder with the compile cache off, on
# the given number of cores (default 2, pinned through taskset), then runs
# every test, and prints the build and test times.
set -euo pipefail
cd "$(dirname "$0")/.."
cores="${1:-2}"
bash tools/install-deps.sh
scratch="$(mktemp -d "${TMPDIR:-/tmp}/lumbrel-build-time.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
pin=(taskset -c "0-$((cores - 1))")

# A snapshot of the tree as it stands (tracked files and new ones), so that
# work on the tree can go on while it builds.
mkdir "$scratch/src"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
  xargs -0 cp --parents -t "$scratch/src"

start=$(date +%s.%N)
"${pin[@]}" cmake -S "$scratch/src" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUM_CCACHE=OFF >/dev/null
"${pin[@]}" cmake --build "$scratch/build" --parallel "$cores" >"$scratch/build.log" 2>&1 || { tail -50 "$scratch/build.log"; exit 1; }
built=$(date +%s.%N)
"${pin[@]}" xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir "$scratch/build" --output-on-failure --no-tests=error -j "$cores" >"$scratch/test.log" 2>&1 \
  || { tail -50 "$scratch/test.log"; exit 1; }
tested=$(date +%s.%N)

awk -v a="$start" -v b="$built" -v c="$tested" -v n="$cores" 'BEGIN {
  printf "cores %d: build %.0f s, tests %.0f s, total %.0f s\n", n, b - a, c - b, c - a }'
