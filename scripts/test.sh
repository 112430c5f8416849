#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
# The curve viewer under a virtual X server: window up, node hand-over, non-blank plot.
bash scripts/smoke-tracel.sh build
# The shared window parts: a dialog with a grid, an owner-drawn menu pop-up and a balloon hint.
bash scripts/smoke-vekui.sh build
jobs=$(nproc 2>/dev/null || echo 2)
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 900
