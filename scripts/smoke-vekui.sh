#!/usr/bin/env bash
# Smoke run of the shared window parts: under Xvfb, vekui-showcase opens its dialog with a
# grid, an owner-drawn menu pop-up and a balloon hint; a screenshot of the screen must show
# the dialog not blank. Usage: bash scripts/smoke-vekui.sh [BUILD_DIR] (default build); the
# screenshot is left in BUILD_DIR/smoke-vekui.png. Needs xvfb and imagemagick (scripts/deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin="$build/bin/vekui-showcase"
[ -x "$bin" ] || { echo "smoke-vekui: $bin is missing (build first)"; exit 2; }
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export XDG_CONFIG_HOME="$work/cfg" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display" QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; import -window root "$work/probe.png" >/dev/null 2>&1 && break; sleep 0.1; done

# The dialog closes by itself after 20 s, should the script not get that far.
"$bin" 20 >"$work/app.log" 2>&1 &
app_pid=$!
sleep 2.5
kill -0 "$app_pid" 2>/dev/null || { cat "$work/app.log"; echo "smoke-vekui: the program ended early"; exit 1; }
shot="$build/smoke-vekui.png"
import -window root "$shot"
# The dialog sits in the middle of the screen: grid lines, texts, menu and hint make many colours.
colors=$(convert "$shot" -crop 50%x50%+25%+25% +repage -format '%k' info:)
echo "smoke-vekui: $colors colours in the middle of the screen ($shot)"
[ "$colors" -gt 8 ] || { echo "smoke-vekui: the dialog is blank"; exit 1; }
echo "smoke-vekui: ok"
