#!/usr/bin/env bash
# The whole road once, as the user guide walks it, through the real windows under Xvfb (Qt): Vek
# builds a three-storey frame with a wall core, saves it, writes the analysis files, runs the
# analysis from its menu and starts Posta on the job (vek-road-driver); the data file it wrote,
# run again by kavelrun, must give the same displacements, modes and periods (1e-9). The program
# Vek's menu starts as Posta is Posta's part of the road (posta-road-driver, Posta's application
# driven through its commands): mode 1, the walls' internal forces and the calculation report,
# whose largest displacements and first period must be kavelrun's, and a node picked by a click
# and handed to Tracel, whose window must come up with the node's curve. One screenshot per step is kept
# in BUILD_DIR/road/ (the CI keeps them); a missing or blank one fails the run. With --refresh the
# pictures are copied into docs/images/ for docs/user-guide.md.
# Usage: bash scripts/road.sh [BUILD_DIR] [--refresh] (default build). Needs xvfb and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build refresh=""
for a in "$@"; do
  case $a in
    --refresh) refresh=1 ;;
    *) build=$a ;;
  esac
done
bin="$(cd "$build" && pwd)/bin"
for t in vek-road-driver posta-road-driver kavelrun; do
  [ -x "$bin/$t" ] || { echo "road: $bin/$t is missing (build first)"; exit 2; }
done
source scripts/smoke-lib.sh
smoke_begin road
shots="$(cd "$build" && pwd)/road"
rm -rf "$shots" && mkdir -p "$shots"
job="$work/job"
mkdir -p "$job"
# The programs as Vek finds them (KAVEL_PATH): the build's, with Posta's road driver as posta.
programs="$work/programs"
mkdir -p "$programs"
for p in "$bin"/*; do [ -x "$p" ] && [ -f "$p" ] && ln -s "$p" "$programs/"; done
ln -sf "$bin/posta-road-driver" "$programs/posta"
smoke_env KAVEL_IPC_DIR="$work/ipc" KAVEL_PATH="$programs" ROAD_SHOTS="$shots" ROAD_LOG="$work/posta.log"
smoke_xvfb

# shot_check FILE MIN: the screenshot exists and its middle holds more than MIN colours.
shot_check() {
  [ -s "$1" ] || smoke_fail "$work/vek.log" "no screenshot $(basename "$1")"
  local c
  c=$(convert "$1" -crop 60%x60%+20%+20% +repage -format '%k' info:)
  [ "$c" -gt "$2" ] || smoke_fail "$work/vek.log" "$(basename "$1") is blank ($c colours)"
}

timeout 300 "$bin/vek-road-driver" "$job" "$shots" >"$work/vek.log" 2>&1 &
app_pid=$!
wait "$app_pid" || smoke_fail "$work/vek.log" "Vek's part of the road failed"
app_pid=""
grep -q '^road vek-done' "$work/vek.log" || smoke_fail "$work/vek.log" "Vek's part of the road did not end"
while read -r _ n name; do
  shot_check "$shots/$n-$name.png" 8
  echo "road: step $n $name"
done < <(grep '^step ' "$work/vek.log")
grep '^model \|^note \|^result ' "$work/vek.log" | sed 's/^/road: /' || true
grep -q '^result .*largest difference' "$work/vek.log" || smoke_fail "$work/vek.log" "no comparison with kavelrun"

# Posta, started from Vek's menu on the finished job: its part of the road runs to its end.
grep -q '^road posta-started' "$work/vek.log" || smoke_fail "$work/vek.log" "Posta was not started from the menu"
for p in /proc/[0-9]*; do
  [ "$(readlink "$p/exe" 2>/dev/null)" = "$bin/posta-road-driver" ] && [ "$(readlink "$p/cwd" 2>/dev/null)" = "$job" ] && app_pid=${p#/proc/}
done
[ -n "$app_pid" ] || [ -s "$work/posta.log" ] || smoke_fail "$work/vek.log" "no Posta after the menu's start"
for _ in $(seq 240); do
  [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.5
done
grep -q '^road posta-done' "$work/posta.log" || smoke_fail "$work/posta.log" "Posta's part of the road did not end"
app_pid=""
while read -r _ n name; do
  shot_check "$shots/$n-$name.png" 8
  echo "road: step $n $name"
done < <(grep '^step ' "$work/posta.log")
grep '^posta \|^note \|^report ' "$work/posta.log" | sed 's/^/road: /' || true
# The Tracel that Posta started on the job is up with its window; it is ended here.
xwininfo -root -tree 2>/dev/null | grep -q 'Tracel' || smoke_fail "$work/posta.log" "no Tracel window after the hand-over"
for p in /proc/[0-9]*; do
  [ "$(readlink "$p/exe" 2>/dev/null)" = "$bin/tracel" ] && [ "$(readlink "$p/cwd" 2>/dev/null)" = "$job" ] && kill "${p#/proc/}" 2>/dev/null
done

if [ -n "$refresh" ]; then
  mkdir -p docs/images
  rm -f docs/images/road-*.png
  # By step name, so that the guide's links hold when steps are added (the unasked messages left out).
  for f in "$shots"/*.png; do
    name=$(basename "$f" | cut -d- -f2-)
    [ "$name" = message.png ] || cp "$f" "docs/images/road-$name"
  done
  echo "road: pictures copied into docs/images/"
fi
echo "road: ok"
