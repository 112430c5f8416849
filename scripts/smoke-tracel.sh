#!/usr/bin/env bash
# Smoke run of the curve viewer: under Xvfb, Tracel opens a generated time-history job, a
# second process hands it two nodes, and a screenshot of the screen must show a plot that is
# not blank. Usage: bash scripts/smoke-tracel.sh [BUILD_DIR] (default build); the screenshot
# is left in BUILD_DIR/smoke-tracel.png. Needs xvfb and imagemagick (scripts/deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin="$build/bin"
for t in tracel tracel-samplejob tracel-sendnode; do
  [ -x "$bin/$t" ] || { echo "smoke-tracel: $bin/$t is missing (build first)"; exit 2; }
done
source scripts/smoke-lib.sh
smoke_begin smoke-tracel

"$bin/tracel-samplejob" "$work" SAMPLE 6 60 >/dev/null
smoke_env KAVEL_IPC_DIR="$work/ipc"
smoke_xvfb

"$bin/tracel" "$work/SAMPLE.SYS" >"$work/tracel.log" 2>&1 &
app_pid=$!
# The window is up once Tracel answers "ARE_YOU_TRACEL": hand over two nodes.
ok=""
for _ in $(seq 100); do
  if "$bin/tracel-sendnode" "$work/SAMPLE.SYS" 6 0 1 2>/dev/null; then ok=1; break; fi
  kill -0 "$app_pid" 2>/dev/null || smoke_fail "$work/tracel.log" "Tracel ended early"
  sleep 0.2
done
[ -n "$ok" ] || smoke_fail "$work/tracel.log" "no Tracel window answered"
# The second hand-over goes to the window that has just answered; on a loaded machine its
# answer can miss the sender's wait, so it is tried again while Tracel runs.
ok=""
for _ in $(seq 25); do
  if "$bin/tracel-sendnode" "$work/SAMPLE.SYS" 4 6 1 2>/dev/null; then ok=1; break; fi
  kill -0 "$app_pid" 2>/dev/null || smoke_fail "$work/tracel.log" "Tracel ended after the first hand-over"
  sleep 0.2
done
[ -n "$ok" ] || smoke_fail "$work/tracel.log" "the second hand-over was never answered"
sleep 1.5
shot="$build/smoke-tracel.png"
# The plot area (the middle of the screen) must hold more than the background colour.
colors=$(smoke_colors "$shot" 60%x50%+25%+30%)
echo "smoke-tracel: $colors colours in the plot area ($shot)"
[ "$colors" -gt 2 ] || smoke_fail "" "the plot area is blank"
echo "smoke-tracel: ok"
