#!/usr/bin/env bash
# Builds and runs the sparse solver benchmark on one core (references single-threaded too).
# Usage: bash bench/solver/run.sh [benchmark filter, e.g. brick or shell]
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench -DKAVEL_BUILD_BENCH=ON -DKAVEL_BUILD_TESTS=OFF -DKAVEL_WITH_QT=OFF >/dev/null
cmake --build build-bench -j4 --target bench_solver
export OMP_THREAD_LIMIT=1 OPENBLAS_NUM_THREADS=1 OMP_NUM_THREADS=1
pin=""; command -v taskset >/dev/null && pin="taskset -c 0"
$pin build-bench/bin/bench_solver --benchmark_filter="${1:-.}"
