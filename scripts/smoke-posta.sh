#!/usr/bin/env bash
# Smoke run of the post-processor: the sample building is run through the analysis chain, Posta
# opens it under Xvfb, and a screenshot of the screen must show a view that is not blank. Then
# Posta without a job must come up with its empty window and stay, and --help print its usage.
# Then Posta's full frame on the walls sample (menus, both toolbars, status line and the
# parameter panel) is shot into BUILD_DIR/smoke-posta-frame.png and each band must be drawn.
# Then the colour and font dialog is shot over the walls (BUILD_DIR/smoke-posta-dialog.png). Last,
# the time-history sample: a node picked in Posta with the curve-viewer command starts Tracel on
# the job, and both windows are shot (BUILD_DIR/smoke-posta-tracel.png).
# Usage: bash scripts/smoke-posta.sh [BUILD_DIR] (default build); the screenshot is left in
# BUILD_DIR/smoke-posta.png. Needs xvfb and imagemagick (scripts/deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin="$(cd "$build" && pwd)/bin"
for t in posta kavelrun tracel posta-smoke-driver; do
  [ -x "$bin/$t" ] || { echo "smoke-posta: $bin/$t is missing (build first)"; exit 2; }
done
source scripts/smoke-lib.sh
smoke_begin smoke-posta

cp samples/building/BUILD3 "$work/"
(cd "$work" && KAVEL_PATH="$bin" "$bin/kavelrun" BUILD3 >run.log 2>&1) || smoke_fail "$work/run.log" "the analysis failed"
smoke_env KAVEL_IPC_DIR="$work/ipc"
smoke_xvfb

"$bin/posta" "$work/BUILD3.SYS" >"$work/posta.log" 2>&1 &
app_pid=$!
# The view is up once the middle of the screen holds more than one colour (the model's lines
# over the background; the screen around the window is black, as a blank view of the default
# background would be).
shot="$build/smoke-posta.png"
colors=0
for _ in $(seq 60); do
  sleep 0.5
  kill -0 "$app_pid" 2>/dev/null || smoke_fail "$work/posta.log" "Posta ended early"
  colors=$(smoke_colors "$shot" 60%x50%+20%+25%) || { colors=0; continue; }
  [ "$colors" -gt 1 ] && break
done
echo "smoke-posta: $colors colours in the view ($shot)"
[ "$colors" -gt 1 ] || smoke_fail "$work/posta.log" "the view is blank"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true

"$bin/posta" --help | grep -q '^usage: posta' || smoke_fail "" "posta --help printed no usage"
"$bin/posta" >"$work/empty.log" 2>&1 &
app_pid=$!
# The empty window is up once the screen holds more than the black around it.
colors=0
for _ in $(seq 60); do
  sleep 0.5
  kill -0 "$app_pid" 2>/dev/null || smoke_fail "$work/empty.log" "Posta without a job ended early"
  colors=$(smoke_colors "$build/smoke-posta-empty.png" 100%x100%+0+0) || { colors=0; continue; }
  [ "$colors" -gt 1 ] && break
done
[ "$colors" -gt 1 ] || smoke_fail "$work/empty.log" "no window without a job"
echo "smoke-posta: the empty window is up"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true

cp samples/walls/WALLS2 "$work/"
(cd "$work" && KAVEL_PATH="$bin" "$bin/kavelrun" WALLS2 >walls.log 2>&1) || smoke_fail "$work/walls.log" "the walls analysis failed"
"$bin/posta" "$work/WALLS2.SYS" >"$work/frame.log" 2>&1 &
app_pid=$!
# The maximised frame: the top band holds the menu bar and both toolbars (their button texts),
# the bottom band the status line's idle text, the middle the drawn walls; the parameter panel
# floats over the frame as its own window.
frame="$build/smoke-posta-frame.png"
top=0 bottom=0 middle=0
for _ in $(seq 60); do
  sleep 0.5
  kill -0 "$app_pid" 2>/dev/null || smoke_fail "$work/frame.log" "Posta on the walls sample ended early"
  top=$(smoke_colors "$frame" 100%x10%+0+0) || { top=0; continue; }
  bottom=$(convert "$frame" -crop 100%x4%+0+96% +repage -format '%k' info:)
  middle=$(convert "$frame" -crop 60%x50%+20%+25% +repage -format '%k' info:)
  [ "$top" -gt 2 ] && [ "$bottom" -gt 1 ] && [ "$middle" -gt 1 ] && break
done
echo "smoke-posta: frame bands: $top colours at the top, $middle in the view, $bottom at the bottom ($frame)"
[ "$top" -gt 2 ] || smoke_fail "$work/frame.log" "no menu bar or toolbars"
[ "$bottom" -gt 1 ] || smoke_fail "$work/frame.log" "no status line"
[ "$middle" -gt 1 ] || smoke_fail "$work/frame.log" "the walls are not drawn"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true

# The colour and font dialog (command 32848) over the walls: its window shows up in the screen's
# list of windows under its title, and its swatches add colours to the middle of the screen.
"$bin/posta-smoke-driver" "$work/WALLS2.SYS" dialog 32848 >"$work/dialog.log" 2>&1 &
app_pid=$!
dialog="$build/smoke-posta-dialog.png"
up=""
for _ in $(seq 60); do
  sleep 0.5
  kill -0 "$app_pid" 2>/dev/null || smoke_fail "$work/dialog.log" "the dialog driver ended early"
  if xwininfo -root -tree 2>/dev/null | grep -q '结构显示颜色'; then up=1; break; fi
done
[ -n "$up" ] || smoke_fail "$work/dialog.log" "the colour dialog did not come up"
sleep 1
colors=$(smoke_colors "$dialog" 60%x60%+20%+20%) || colors=0
echo "smoke-posta: colour dialog up, $colors colours around it ($dialog)"
[ "$colors" -gt 8 ] || smoke_fail "$work/dialog.log" "the colour dialog is blank"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true

# The time-history sample through the analysis chain; a node picked with the curve-viewer command
# starts Tracel, whose window comes up beside Posta's with the node's curve.
cp samples/history/HIST3 "$work/"
(cd "$work" && KAVEL_PATH="$bin" "$bin/kavelrun" HIST3 >hist.log 2>&1) || smoke_fail "$work/hist.log" "the time-history analysis failed"
[ -s "$work/HIST3.RES" ] || smoke_fail "$work/hist.log" "no time-history responses"
"$bin/posta-smoke-driver" "$work/HIST3.SYS" handover 20 "$work/posta-window.png" >"$work/handover.log" 2>&1 &
app_pid=$!
both=""
for _ in $(seq 80); do
  sleep 0.5
  kill -0 "$app_pid" 2>/dev/null || smoke_fail "$work/handover.log" "Posta ended before Tracel came up"
  tree=$(xwininfo -root -tree 2>/dev/null || true)
  if grep -q '"Posta' <<<"$tree" && grep -q 'Tracel' <<<"$tree" && grep -q 'handed over' "$work/handover.log"; then
    both=1
    break
  fi
done
[ -n "$both" ] || smoke_fail "$work/handover.log" "no node reached a Tracel beside Posta"
sleep 2
# Tracel's window lies over Posta's on a screen without a window manager: the screen (Tracel with
# the node's curve) and Posta's own picture of its window, side by side.
screen="$work/screen.png"
plot=$(smoke_colors "$screen" 60%x50%+20%+30%) || plot=0
echo "smoke-posta: $plot colours in Tracel's plot"
[ "$plot" -gt 2 ] || smoke_fail "$work/handover.log" "Tracel shows no curve"
[ -s "$work/posta-window.png" ] || smoke_fail "$work/handover.log" "no picture of Posta's window"
pair="$build/smoke-posta-tracel.png"
convert "$work/posta-window.png" "$screen" -resize x800 +append "$pair"
echo "smoke-posta: Posta and Tracel after the hand-over ($pair)"
echo "smoke-posta: ok"
