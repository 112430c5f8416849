#!/usr/bin/env bash
# Configures and builds the system into build/: the programs and their tools (the set-up), or with
# --tests everything, the test programs too (the test command). Extra arguments go to cmake.
#
# The build carries line tables, not full debug information (KAVEL_DEBUG_INFO=lines): a backtrace or
# a sanitizer report still names file and line, while compiling, linking and the tree on disk take a
# fraction of a full debug build's. For a debugger, configure a tree of your own with the default
# (cmake -S . -B build-debug). Ninja is used where it is installed (the scripts' packages bring it);
# a tree configured earlier keeps its generator.
#
# It is a unity build (sixteen sources of a target compiled as one, so the headers they share are
# read once; a source that cannot share a batch says why in its CMakeLists.txt), and the test
# programs' own sources are compiled without optimisation (KAVEL_TEST_OPTIMIZE): they are mostly
# GoogleTest's expansions, while the code under test in the libraries keeps the build type's -O2.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
target=kavel_programs
if [ "${1:-}" = "--tests" ]; then
  target=all
  shift
fi
gen=()
if [ ! -f build/CMakeCache.txt ] && command -v ninja >/dev/null; then gen=(-G Ninja); fi
cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVEL_DEBUG_INFO=lines \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 -DKAVEL_TEST_OPTIMIZE=-O0 "$@"
cmake --build build -j"$jobs" --target "$target"
