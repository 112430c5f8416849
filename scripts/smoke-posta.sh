#!/usr/bin/env bash
# Smoke run of the post-processor: the sample building is run through the analysis chain, Posta
# opens it under Xvfb, and a screenshot of the screen must show a view that is not blank.
# Usage: bash scripts/smoke-posta.sh [BUILD_DIR] (default build); the screenshot is left in
# BUILD_DIR/smoke-posta.png. Needs xvfb and imagemagick (scripts/deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin="$(cd "$build" && pwd)/bin"
for t in posta kavelrun; do
  [ -x "$bin/$t" ] || { echo "smoke-posta: $bin/$t is missing (build first)"; exit 2; }
done
work=$(mktemp -d)
xvfb_pid=""
posta_pid=""
cleanup() {
  [ -n "$posta_pid" ] && kill "$posta_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cp samples/building/BUILD3 "$work/"
(cd "$work" && KAVEL_PATH="$bin" "$bin/kavelrun" BUILD3 >run.log 2>&1) || { cat "$work/run.log"; echo "smoke-posta: the analysis failed"; exit 1; }
export XDG_CONFIG_HOME="$work/cfg" KAVEL_IPC_DIR="$work/ipc" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display" QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; import -window root "$work/probe.png" >/dev/null 2>&1 && break; sleep 0.1; done

"$bin/posta" "$work/BUILD3.SYS" >"$work/posta.log" 2>&1 &
posta_pid=$!
# The view is up once the middle of the screen holds more than one colour (the model's lines
# over the background; the screen around the window is black, as a blank view of the default
# background would be).
shot="$build/smoke-posta.png"
colors=0
for _ in $(seq 60); do
  sleep 0.5
  kill -0 "$posta_pid" 2>/dev/null || { cat "$work/posta.log"; echo "smoke-posta: Posta ended early"; exit 1; }
  import -window root "$shot" 2>/dev/null || continue
  colors=$(convert "$shot" -crop 60%x50%+20%+25% +repage -format '%k' info:)
  [ "$colors" -gt 1 ] && break
done
echo "smoke-posta: $colors colours in the view ($shot)"
[ "$colors" -gt 1 ] || { cat "$work/posta.log"; echo "smoke-posta: the view is blank"; exit 1; }
echo "smoke-posta: ok"
