#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor (arguments go to it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
exec build/bin/Lumbrel "$@"
