#!/usr/bin/env bash
# The whole road once, as the user guide walks it, through the real windows under Xvfb (Qt): Vek
# builds a three-storey frame with a wall core, saves it, writes the analysis files, runs the
# analysis from its menu and starts Posta on the job (vek-road-driver); the data file it wrote,
# run again by kavelrun, must give the same displacements, modes and periods (1e-9), and Posta's
# window must come up. One screenshot per step is kept in BUILD_DIR/road/ (the CI keeps them); a
# missing or blank one fails the run. With --refresh the pictures are copied into docs/images/
# for docs/user-guide.md.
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
for t in vek-road-driver kavelrun; do
  [ -x "$bin/$t" ] || { echo "road: $bin/$t is missing (build first)"; exit 2; }
done
source scripts/smoke-lib.sh
smoke_begin road
shots="$(cd "$build" && pwd)/road"
rm -rf "$shots" && mkdir -p "$shots"
job="$work/job"
mkdir -p "$job"
smoke_env KAVEL_IPC_DIR="$work/ipc" KAVEL_PATH="$bin"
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

# Posta, started from Vek's menu on the finished job: its window comes up on the screen.
grep -q '^road posta-started' "$work/vek.log" || smoke_fail "$work/vek.log" "Posta was not started from the menu"
up=""
for _ in $(seq 60); do
  sleep 0.5
  if xwininfo -root -tree 2>/dev/null | grep -q '"Posta'; then up=1; break; fi
done
# The Posta that Vek started: the program file of the build, working in the job's folder.
for p in /proc/[0-9]*; do
  [ "$(readlink "$p/exe" 2>/dev/null)" = "$bin/posta" ] && [ "$(readlink "$p/cwd" 2>/dev/null)" = "$job" ] && app_pid=${p#/proc/}
done
[ -n "$up" ] || smoke_fail "$work/vek.log" "no Posta window after the menu's start"
sleep 2
n=$(printf '%02d' $(( $(ls "$shots" | wc -l) + 1 )))
import -window root "$shots/$n-posta.png"
shot_check "$shots/$n-posta.png" 8
echo "road: step $n posta"
[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
app_pid=""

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
