#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; GUI tests run on a
# virtual X display. Exits non-zero when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build --output-on-failure --no-tests=error -j "$(nproc)" "$@"
