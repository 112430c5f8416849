#!/usr/bin/env bash
# Compiles every source of the system on its own, as a build without unity batches does, checking the
# syntax and the types only: no code is generated, no object written, nothing linked.
#
# The build trees of the test run are unity builds (sixteen sources of a target compiled as one), where a
# source may use a name that only an earlier source of its batch declared or included: it compiles
# there and fails in a plain build (-DCMAKE_UNITY_BUILD=OFF), which the README promises to work. This
# check finds such a source at a fraction of a plain build's cost (the front end alone, no optimiser,
# no debug information, no links). Sources that the build generates (dialog scripts) are left out.
#
# Usage: scripts/check-plain.sh [tree [cmake arguments]]   (tree: build-plain-check)
set -euo pipefail
cd "$(dirname "$0")/.."
tree=${1:-build-plain-check}
shift || true
jobs=${KAVEL_CHECK_JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p "$tree"
gen=()
if [ ! -f "$tree/CMakeCache.txt" ] && command -v ninja >/dev/null; then gen=(-G Ninja); fi
cmake -S . -B "$tree" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DKAVEL_TEST_OPTIMIZE=-O0 "$@" > "$tree/configure.log" 2>&1 ||
  { cat "$tree/configure.log"; exit 1; }
python3 scripts/check_plain.py "$tree/compile_commands.json" "$jobs"
