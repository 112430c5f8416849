#!/usr/bin/env bash
# Configures and builds the system into build/: the programs and their tools (the set-up), or with
# --tests everything, the test programs too (the test command). Extra arguments go to cmake.
#
# The build carries line tables, not full debug information (KAVEL_DEBUG_INFO=lines): a backtrace or
# a sanitizer report still names file and line, while compiling, linking and the tree on disk take a
# fraction of a full debug build's. For a debugger, configure a tree of your own with the default
# (cmake -S . -B build-debug). Ninja is used where it is installed (the scripts' packages bring it);
# a tree configured earlier keeps its generator.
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
cmake -S . -B build "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVEL_DEBUG_INFO=lines "$@"
cmake --build build -j"$jobs" --target "$target"
