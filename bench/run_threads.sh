#!/usr/bin/env bash
# The factorization and the solve on every thread count, side by side with the references, in one
# run: bench_solver (the 24³ and 40³ bricks and the 300×300 shell grid, ours cold and warm on 1, 2,
# 4 and every core's thread, CHOLMOD supernodal with as many OpenBLAS threads, the machine's
# multiply-add ceiling, memory bandwidth and cost of fresh memory, cold and warm again in pairs
# (also with the cold run on memory the machine still backs), round after round, the
# solve of 1 and 6 columns), vecmodes_bench at 20
# modes (vecmodes beside shift-invert Lanczos on a CHOLMOD factor) on one thread and on every core,
# and bench_chain's 25-storey building timed program by program on one thread and on every core.
# The load average is printed before and after each part: figures taken under load say so.
#
#   bash bench/run_threads.sh [build folder, default build-bench]
#
# Settings from the environment: KAVEL_BENCH_CORES=N runs N threads for "every core" (default: the
# cores the process may run on); PIN="taskset -c 2-7" runs builds and benchmarks on those cores;
# JOBS=N builds with N jobs (default 4); PARTS="solver modes chain" picks parts.
# The 40³ brick takes minutes on one thread; the whole run about half an hour on a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."
B=${1:-build-bench}
PIN=${PIN:-}
PARTS=${PARTS:-solver modes chain}
CORES=${KAVEL_BENCH_CORES:-$(${PIN} nproc)}
export KAVEL_BENCH_CORES=$CORES
if [ ! -f "$B/CMakeCache.txt" ]; then
  cmake -S . -B "$B" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVEL_BUILD_BENCH=ON -DKAVEL_BUILD_TESTS=OFF \
    -DKAVEL_WITH_QT=OFF >/dev/null
else
  cmake -S . -B "$B" -DKAVEL_BUILD_BENCH=ON >/dev/null
fi
$PIN cmake --build "$B" -j"${JOBS:-4}" --target bench_solver vecmodes_bench bench_chain
unset KAVEL_THREADS OPENBLAS_NUM_THREADS OMP_NUM_THREADS OMP_THREAD_LIMIT OMP_WAIT_POLICY
load() { echo "== $1, load average $(cut -d' ' -f1-3 /proc/loadavg), $(date -u +%H:%M:%S) UTC, $CORES threads for every core"; }

if [[ " $PARTS " == *" solver "* ]]; then
  load "bench_solver"
  $PIN "$B/bin/bench_solver" --benchmark_filter='multiply_add_peak|memory_bandwidth|first_touch'
  for model in n:24 n:300 n:40; do
    load "bench_solver $model"
    $PIN "$B/bin/bench_solver" \
      --benchmark_filter="^(ours_factor/(brick|shell)_(cold|warm)|cholmod_factor_bench/(brick|shell)_supernodal)/$model/"
  done
  load "bench_solver cold and warm in pairs"
  $PIN "$B/bin/bench_solver" --benchmark_filter='^ours_cold_warm/'
  load "bench_solver solves"
  $PIN "$B/bin/bench_solver" --benchmark_filter='^(ours_solve|cholmod_solve_bench)/'
fi
if [[ " $PARTS " == *" modes "* ]]; then
  for t in 1 "$CORES"; do
    load "vecmodes_bench, $t threads (ours and OpenBLAS)"
    KAVEL_THREADS=$t OMP_THREAD_LIMIT=1 OPENBLAS_NUM_THREADS=$t \
      $PIN "$B/bin/vecmodes_bench" --benchmark_filter='^BM_(Spectra|Vecmodes)/20/'
  done
fi
if [[ " $PARTS " == *" chain "* ]]; then
  for t in 1 "$CORES"; do
    load "bench_chain, 25 storeys, $t threads"
    KAVEL_THREADS=$t $PIN "$B/bin/bench_chain" --storeys 25
  done
fi
load "end"
