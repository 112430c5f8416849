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
work=$(mktemp -d)
xvfb_pid=""
tracel_pid=""
cleanup() {
  [ -n "$tracel_pid" ] && kill "$tracel_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$bin/tracel-samplejob" "$work" SAMPLE 6 60 >/dev/null
export XDG_CONFIG_HOME="$work/cfg" KAVEL_IPC_DIR="$work/ipc" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display" QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; import -window root "$work/probe.png" >/dev/null 2>&1 && break; sleep 0.1; done

"$bin/tracel" "$work/SAMPLE.SYS" >"$work/tracel.log" 2>&1 &
tracel_pid=$!
# The window is up once Tracel answers "ARE_YOU_TRACEL": hand over two nodes.
ok=""
for _ in $(seq 100); do
  if "$bin/tracel-sendnode" "$work/SAMPLE.SYS" 6 0 1 2>/dev/null; then ok=1; break; fi
  kill -0 "$tracel_pid" 2>/dev/null || { cat "$work/tracel.log"; echo "smoke-tracel: Tracel ended early"; exit 1; }
  sleep 0.2
done
[ -n "$ok" ] || { cat "$work/tracel.log"; echo "smoke-tracel: no Tracel window answered"; exit 1; }
"$bin/tracel-sendnode" "$work/SAMPLE.SYS" 4 6 1
sleep 1.5
shot="$build/smoke-tracel.png"
import -window root "$shot"
# The plot area (the middle of the screen) must hold more than the background colour.
colors=$(convert "$shot" -crop 60%x50%+25%+30% +repage -format '%k' info:)
echo "smoke-tracel: $colors colours in the plot area ($shot)"
[ "$colors" -gt 2 ] || { echo "smoke-tracel: the plot area is blank"; exit 1; }
echo "smoke-tracel: ok"
