#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite. Each step prints its wall-clock time
# and CPU-seconds, and a table of all steps closes the run (scripts/steps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
jobs=$(nproc 2>/dev/null || echo 2)
# The second and third build trees (the sanitizer tree and the clang fuzz targets) cost more processor
# time than the main build itself. With four cores or more they run in every test run, built on the
# cores the main steps leave idle. On a smaller machine they would more than double the run (about
# an hour on two cores against half an hour without them), so there they run only when asked:
#   scripts/test.sh --full   (or KAVEL_CI_FULL=1) builds and runs them whatever the cores;
#   scripts/test.sh --quick  (or KAVEL_CI_FULL=0) leaves them out whatever the cores.
full=${KAVEL_CI_FULL:-}
for arg in "$@"; do
  case $arg in
    --full) full=1 ;;
    --quick) full=0 ;;
    *) echo "test.sh: unknown option '$arg' (--full or --quick)"; exit 2 ;;
  esac
done
if [ -z "$full" ]; then
  if [ "$jobs" -ge 4 ]; then full=1; else full=0; fi
fi
if [ "$full" != 1 ]; then
  echo "test.sh: $jobs cores: the sanitizer tree and the fuzz targets are left out of this run;" \
    "bash scripts/test.sh --full runs them too"
fi
step deps bash scripts/deps.sh
# Every C++ source as .clang-format lays it out: a line it would change fails the run.
step format bash scripts/format-check.sh
# Every function a header of the window programs or the platform declares is called by the programs,
# or listed with its reason in scripts/uncalled-functions.txt (a function only tests call is no
# feature of the program a user starts).
step uncalled bash -c 'python3 scripts/uncalled_functions.py --self-test && python3 scripts/uncalled_functions.py'
# Two trees build in the background at the lowest priority: the fuzz targets' (clang) from here on,
# and the sanitizer tree (below). Every step in front keeps the processor whenever it wants it, and the
# cores they leave idle (the configure runs, the builds' serial links, the smokes and the road, which
# mostly wait on windows, the last long tests of ctest) build those trees. Each runs in a session of
# its own, so that a failing run can end it with its children; the kernel schedules a session as one
# group against the others, so the group itself is given the lowest priority (/proc/self/autogroup),
# not only its processes, which would only rank them within their own session. The steps that need a
# tree wait for it; its output is in its build.log, and its CPU time counts to that step.
background() {
  local log=$1
  shift
  setsid bash -c 'echo 19 > /proc/self/autogroup 2>/dev/null || true; exec nice -n 19 "$@"' background "$@" \
    > "$log" 2>&1 &
}
# wait_background NAME PID T0 LOG: waits for a background build and shows the end of its log if it failed.
wait_background() {
  local rc=0
  wait "$2" || rc=$?
  echo "$1: done $((SECONDS - $3)) s after it started in the background (exit $rc)"
  if [ $rc -ne 0 ]; then
    tail -80 "$4"
  fi
  return $rc
}
fuzz_build_pid=""
san_build_pid=""
plain_check_pid=""
if [ "$full" = 1 ]; then
  mkdir -p build-fuzz build-san
  background build-fuzz/build.log bash scripts/fuzz.sh build-fuzz --build
  fuzz_build_pid=$!
  fuzz_build_t0=$SECONDS
fi
# A failing step ends the run: the background builds go with it.
trap 'kill -- ${fuzz_build_pid:+-"$fuzz_build_pid"} ${san_build_pid:+-"$san_build_pid"} \
  ${plain_check_pid:+-"$plain_check_pid"} 2>/dev/null || true
  steps_summary; rm -f "$steps_file"' EXIT
step build bash scripts/build.sh --tests
# The console programs and their tests once more under the address and undefined-behaviour sanitizers,
# with the window programs' headless tools: a memory error or undefined behaviour anywhere on their
# paths fails the run. This tree builds in the background from here on, behind the smokes, the road and
# ctest (not beside the main build, whose compilers would then share the memory with six instead of four).
if [ "$full" = 1 ]; then
  background build-san/build.log bash scripts/build-san.sh
  san_build_pid=$!
  san_build_t0=$SECONDS
fi
# Every source compiled on its own, as a build without unity batches compiles it (syntax and types only):
# a source that compiles only beside the others of its unity batch fails the run. It starts here, in
# the background beside the sanitizer tree, and costs a fraction of a plain build.
if [ "$full" = 1 ]; then
  mkdir -p build-plain-check
  background build-plain-check/check.log bash scripts/check-plain.sh build-plain-check
  plain_check_pid=$!
  plain_check_t0=$SECONDS
fi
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
if [ "$full" != 1 ]; then
  echo "test.sh: the sanitizer tree and the fuzz targets were left out ($jobs cores): bash scripts/test.sh --full"
  exit 0
fi
# The sanitizer tree's tests. The work-array test is left out here: it asks for arrays of gigabytes,
# which the address sanitizer fills slowly.
step plain-check wait_background "plain check" "$plain_check_pid" "$plain_check_t0" build-plain-check/check.log
step san-build wait_background "sanitizer build" "$san_build_pid" "$san_build_t0" build-san/build.log
step san-ctest env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-san --output-on-failure -j"$jobs" --timeout 900 \
  -E '^Module\.WorkArraySizeFromSwitchesOrControlWordSix$'
# Every fuzz target built with clang and run over its corpus and a few thousand inputs mutated from it:
# a target that no longer builds or a crash on the corpus fails the run.
fuzz_step() {
  wait_background "fuzz build" "$fuzz_build_pid" "$fuzz_build_t0" build-fuzz/build.log
  KAVEL_FUZZ_PARALLEL="$jobs" bash scripts/fuzz.sh build-fuzz --run
}
step fuzz fuzz_step
