#!/usr/bin/env bash
# Builds the sanitizer tree into build-san/: the console programs and their tests under the address and
# undefined-behaviour sanitizers (KAVEL_SANITIZE), with the window programs' headless tools, which the
# tests run on damaged projects and jobs. scripts/test.sh builds it in the background and runs its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
gen=()
if [ ! -f build-san/CMakeCache.txt ] && command -v ninja >/dev/null; then gen=(-G Ninja); fi
cmake -S . -B build-san "${gen[@]}" -DCMAKE_BUILD_TYPE=Release -DKAVEL_SANITIZE=ON -DKAVEL_WITH_QT=OFF \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 -DKAVEL_TEST_OPTIMIZE=-O0 "$@"
# Everything, and the window programs' headless tools, which the tests run on damaged projects and
# jobs, in one build: a second command after it would start only when the first one's last link ends.
cmake --build build-san -j"$jobs" --target all vek_render posta_render posta_loadjob
