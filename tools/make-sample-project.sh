#!/usr/bin/env bash
# Draws the sample project again in the editor's ladder windows and saves it
# with the project save into resources/SampleProjects/, where the build
# installs it from (beside the program).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target app_ui_sample_tests
LUM_MAKE_SAMPLE_PROJECT="$PWD/resources/SampleProjects" xvfb-run -a -s "-screen 0 1280x1024x24" \
  build/bin/app_ui_sample_tests --gtest_filter=SampleProjectTest.Generate
