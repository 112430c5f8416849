#!/usr/bin/env bash
# Builds every libFuzzer target (the fuzz_*.cpp files under the fuzz/ folders) with clang and runs each
# over its corpus, the fuzz/corpus folder beside its source: every input of the corpus once, then new
# inputs mutated from them for a fixed number of executions or a time limit, whichever ends first. A
# target that does not build, or a run that finds a crash, a leak, undefined behaviour, a hang or a
# memory blow-up, fails: every sanitizer report aborts its target (kavel_fuzz_target), so the run's exit
# status tells.
#   scripts/fuzz.sh [build-dir]        KAVEL_FUZZ_RUNS=n executions a target (default 2000)
#   KAVEL_FUZZ_SECONDS=s at most s seconds of mutation a target (default 15; 0: the runs alone)
#   KAVEL_FUZZ_PARALLEL=p runs p targets at once.
#   scripts/fuzz.sh build-dir --build  builds the targets only; --run runs the targets already built.
# The time limit keeps the slow readers from setting the step's length: most targets do their 2,000
# executions in a few seconds, the picture reader (tens of executions a second) would take two minutes.
# The corpus replay is not timed: it always runs whole, before any mutation.
# New inputs found during a run go to a scratch folder, never into the corpora in the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-fuzz}
stage=${2:-all}
case $stage in all | --build | --run) ;; *) echo "fuzz.sh: unknown stage '$stage' (--build or --run)"; exit 2 ;; esac
runs=${KAVEL_FUZZ_RUNS:-2000}
seconds=${KAVEL_FUZZ_SECONDS:-15}
parallel=${KAVEL_FUZZ_PARALLEL:-1}
jobs=$(nproc 2>/dev/null || echo 2)
cc=$(command -v clang || command -v clang-14)
cxx=$(command -v clang++ || command -v clang++-14)

mapfile -t sources < <(find . -path ./build\* -prune -o -path '*/fuzz/fuzz_*.cpp' -print | sort)
targets=()
for s in "${sources[@]}"; do targets+=("$(basename "$s" .cpp)"); done

mkdir -p "$build"
build=$(cd "$build" && pwd)
# Line tables are all a sanitizer report needs to name file and line; full debug information in every
# target's own objects would take gigabytes. -O1 is the usual fuzzing level: it keeps the instrumented
# build quick and the reports' stacks close to the source. No unity batches for the plain libraries:
# a fuzz target compiles the readers it drives itself, instrumented, and takes the rest from them, so
# they must hold each source in an object of its own, or the linker meets both copies. The targets'
# own sources are batched (kavel_fuzz_target), and sources several targets compile are compiled once
# (kavel_fuzz_common_objects and the project fuzzers' object libraries).
if [ "$stage" != --run ]; then
  gen=()
  if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then gen=(-G Ninja); fi
  CC=$cc CXX=$cxx cmake -S . -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVEL_FUZZ=ON -DKAVEL_WITH_QT=OFF \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_UNITY_BUILD=OFF -DKAVEL_BUILD_TESTS=OFF > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
  cmake --build "$build" -j"$jobs" --target kavel_fuzz_all
fi
for t in "${targets[@]}"; do
  [ -x "$build/bin/$t" ] || { echo "$t: no fuzz program was built for $t.cpp"; exit 1; }
done
[ "$stage" = --build ] && exit 0

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
run_one() {
  local src=$1 t
  t=$(basename "$src" .cpp)
  local corpus
  corpus=$(dirname "$src")/corpus
  mkdir -p "$scratch/$t"
  local limit=(-runs="$runs")
  [ "$seconds" != 0 ] && limit+=(-max_total_time="$seconds")
  # One process per target, from its own folder, so that files a reader writes stay apart.
  if (cd "$scratch/$t" && "$build/bin/$t" "${limit[@]}" -seed=1 -timeout=25 \
        -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 "$scratch/$t" "$root/$corpus" \
        > "$scratch/$t.log" 2>&1); then
    echo "$t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$t.log" | grep -o '[0-9]*$') runs"
  else
    echo "$t: FAILED"
    tail -60 "$scratch/$t.log"
    return 1
  fi
}
failed=0
pids=()
for s in "${sources[@]}"; do
  run_one "$s" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || failed=1; done
exit $failed
