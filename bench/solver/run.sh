#!/usr/bin/env bash
# Builds and runs the sparse solver benchmark on the machine's cores: each case sets its own thread
# count (ours through SparseState::threads, CHOLMOD through OpenBLAS), so nothing is pinned here.
# Usage: bash bench/solver/run.sh [benchmark filter, e.g. 'n:24' or 'shell'; the 40³ brick takes minutes]
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench -DKAVEL_BUILD_BENCH=ON -DKAVEL_BUILD_TESTS=OFF -DKAVEL_WITH_QT=OFF >/dev/null
cmake --build build-bench -j4 --target bench_solver
unset KAVEL_THREADS OPENBLAS_NUM_THREADS OMP_NUM_THREADS OMP_THREAD_LIMIT OMP_WAIT_POLICY
build-bench/bin/bench_solver --benchmark_filter="${1:-.}"
