#!/usr/bin/env bash
# The whole road once, as the user guide walks it, through the real windows under Xvfb (Qt): Vek
# builds a three-storey frame with a wall core, saves it, writes the analysis files and runs the
# analysis from its menu (vek-road-driver). One screenshot per step is kept in BUILD_DIR/road/
# (the CI keeps them); a missing or blank one fails the run. With --refresh the pictures are
# copied into docs/images/ for docs/user-guide.md.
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
grep '^model \|^note ' "$work/vek.log" | sed 's/^/road: /' || true

if [ -n "$refresh" ]; then
  mkdir -p docs/images
  rm -f docs/images/road-*.png
  for f in "$shots"/*.png; do cp "$f" "docs/images/road-$(basename "$f")"; done
  echo "road: pictures copied into docs/images/"
fi
echo "road: ok"
