#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite. Each step prints its wall-clock time
# and CPU-seconds, and a table of all steps closes the run (scripts/steps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
jobs=$(nproc 2>/dev/null || echo 2)
step deps bash scripts/deps.sh
# Every C++ source as .clang-format lays it out: a line it would change fails the run.
step format bash scripts/format-check.sh
# The fuzz targets' tree (clang, a tree of its own) builds in the background at the lowest priority
# from here on: every step in front keeps the processor whenever it wants it, and the cores they leave
# idle (the configure runs, the builds' serial links, the smokes and the road, which mostly wait on
# windows) build the fuzz tree. The fuzz step at the end waits for this build, whose output is in
# build-fuzz/build.log; its CPU time counts to that step.
mkdir -p build-fuzz
setsid nice -n 19 bash scripts/fuzz.sh build-fuzz --build > build-fuzz/build.log 2>&1 &
fuzz_build_pid=$!
fuzz_build_t0=$SECONDS
# A failing step ends the run: the background build goes with it.
trap 'kill -- -"$fuzz_build_pid" 2>/dev/null || true; steps_summary; rm -f "$steps_file"' EXIT
step build bash scripts/build.sh --tests
# The curve viewer under a virtual X server: window up, node hand-over, non-blank plot.
step smoke-tracel bash scripts/smoke-tracel.sh build
# The post-processor under a virtual X server: the sample building's view is not blank.
step smoke-posta bash scripts/smoke-posta.sh build
# The pre-processor under a virtual X server: the main frame on the sample project, members where the
# view transform puts them.
step smoke-vek bash scripts/smoke-vek.sh build
# The shared window parts: a dialog with a grid, an owner-drawn menu pop-up and a balloon hint.
step smoke-vekui bash scripts/smoke-vekui.sh build
# Every console program and tool started once on the shipped samples.
step smoke-programs bash scripts/smoke-programs.sh build
# The whole road through the real windows, as the user guide walks it; its pictures in build/road/.
step road bash scripts/road.sh build
step ctest ctest --test-dir build --output-on-failure -j"$jobs" --timeout 900
# The console programs and their tests once more under the address and undefined-behaviour sanitizers,
# with the window programs' headless tools: a memory error or undefined behaviour anywhere on their
# paths fails the run. The work-array test is left out here: it asks for arrays of gigabytes, which
# the address sanitizer fills slowly.
san_build() {
  local gen=()
  if [ ! -f build-san/CMakeCache.txt ] && command -v ninja >/dev/null; then gen=(-G Ninja); fi
  cmake -S . -B build-san "${gen[@]}" -DCMAKE_BUILD_TYPE=Release -DKAVEL_SANITIZE=ON -DKAVEL_WITH_QT=OFF \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 -DKAVEL_TEST_OPTIMIZE=-O0
  cmake --build build-san -j"$jobs"
  # The window programs' headless tools, run on damaged projects and jobs among the tests.
  cmake --build build-san -j"$jobs" --target vek_render posta_render posta_loadjob
}
step san-build san_build
step san-ctest env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-san --output-on-failure -j"$jobs" --timeout 900 \
  -E '^Module\.WorkArraySizeFromSwitchesOrControlWordSix$'
# Every fuzz target built with clang and run over its corpus and a few thousand inputs mutated from it:
# a target that no longer builds or a crash on the corpus fails the run.
fuzz_step() {
  local rc=0
  wait "$fuzz_build_pid" || rc=$?
  echo "fuzz build: done $((SECONDS - fuzz_build_t0)) s after it started in the background (exit $rc)"
  if [ $rc -ne 0 ]; then
    tail -80 build-fuzz/build.log
    return $rc
  fi
  KAVEL_FUZZ_PARALLEL="$jobs" bash scripts/fuzz.sh build-fuzz --run
}
step fuzz fuzz_step
