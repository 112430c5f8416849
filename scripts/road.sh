#!/usr/bin/env bash
# The whole road once, as the user guide walks it, through the real windows under Xvfb (Qt): Vek
# builds a three-storey frame with a wall core, saves it, writes the analysis files, runs the
# analysis from its menu and starts Posta on the job (vek-road-driver); the data file it wrote,
# run again by kavelrun, must give the same displacements, modes and periods (1e-9). The program
# Vek's menu starts is the real posta, driven from outside by X events (scripts/road_posta.py:
# menus clicked, dialogs answered by clicks and keys, points picked in the view): mode 1 and its
# period, the deformed shape of load case 1, a frame line's moments on an elevation defined by
# Ctrl+F2 and two clicks, that elevation named and chosen again, a storey's internal forces, the
# calculation report (its largest displacements and first period must be kavelrun's), and a node
# of the time-history sample handed to Tracel as its Y velocity (Tracel's saved curve must equal
# the job's NAME.VEL); Posta is then ended through 文件 → 退出. One screenshot per step is kept
# in BUILD_DIR/road/ (the CI keeps them); a missing or blank one fails the run. A second
# building is then modelled in the real vek program, driven from outside by X events as Posta is
# (scripts/road_vek2.py: storeys of 4.2 and 3.3 m through the storey height dialog, columns under
# a window, beams by lines divided into parts, a roof slab meshed on the column tops, supports, a
# settlement, masses, loads, wheel zoom, the right-click menu, Delete, an elevation by two points,
# Vek ended through 文件 → 退出 with its save question answered); its data file, run by
# kavelrun, must give the results of the hand-written samples/road2/FRAME2 (1e-9) and reactions
# that carry the loads. A third building, a steel frame of three storeys of two heights, is then
# modelled the same way (scripts/road_vek3.py: steel sections from the steel library, a catalogue
# tube and a user-defined I; pinned X-braces typed in space; the first storey copied onto the
# others by 整层拷贝), analysed from Vek's menu, and its steel check run from the menu of the Posta
# that Vek starts, the ratios Posta draws read back from its DXF output and compared with the
# steel check's file; its data file must give the results of samples/road3/STEEL3 (1e-9), the
# reactions must carry the loads and the braces end on their floors. With --refresh the pictures are copied into docs/images/ for
# docs/user-guide.md.
# Usage: bash scripts/road.sh [BUILD_DIR] [--refresh] (default build). Needs xvfb, xdotool,
# imagemagick and python3.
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
for t in vek-road-driver vek posta tracel posta-road-check kavelrun; do
  [ -x "$bin/$t" ] || { echo "road: $bin/$t is missing (build first)"; exit 2; }
done
source scripts/smoke-lib.sh
smoke_begin road
shots="$(cd "$build" && pwd)/road"
rm -rf "$shots" && mkdir -p "$shots"
job="$work/job"
mkdir -p "$job"
# The programs as Vek finds them (KAVEL_PATH): the build's.
programs="$work/programs"
mkdir -p "$programs"
for p in "$bin"/*; do [ -x "$p" ] && [ -f "$p" ] && ln -s "$p" "$programs/"; done
# The time-history sample, for the hand-over to Tracel: its step run writes the nodes' velocities
# (S=2 on the step's control line: NAME.VEL in place of NAME.RES), and the ground moves along X
# and Y (D=1 1 0), so that the Y velocity handed over is not zero throughout.
mkdir -p "$work/hist"
sed -e '/^STEP\r\?$/{n;s/\r\?$/ S=2&/}' -e 's/^\(1 39 L=1 D=1\) 0 0/\1 1 0/' samples/history/HIST3 >"$work/hist/HIST3"
grep -q 'S=2' "$work/hist/HIST3" && grep -q 'D=1 1 0' "$work/hist/HIST3" || smoke_fail "" "the time-history sample changed its form"
(cd "$work/hist" && KAVEL_PATH="$bin" "$bin/kavelrun" HIST3 >run.log 2>&1) || smoke_fail "$work/hist/run.log" "the time-history sample did not run"
smoke_env KAVEL_IPC_DIR="$work/ipc" KAVEL_PATH="$programs"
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

# Posta, started from Vek's menu on the finished job, driven from outside by X events.
grep -q '^road posta-started' "$work/vek.log" || smoke_fail "$work/vek.log" "Posta was not started from the menu"
for _ in $(seq 50); do
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2>/dev/null)" = "$bin/posta" ] && [ "$(readlink "$p/cwd" 2>/dev/null)" = "$job" ] && app_pid=${p#/proc/}
  done
  [ -n "$app_pid" ] && break
  sleep 0.2
done
[ -n "$app_pid" ] || smoke_fail "$work/vek.log" "no Posta after the menu's start"
name=$(basename "$(ls "$job"/*.SYS | head -1)" .SYS)
timeout 600 python3 scripts/road_posta.py "$bin" "$job" "$name" "$work/hist" "$shots" "$work/posta.log" "$app_pid" ||
  smoke_fail "$work/posta.log" "Posta's part of the road failed"
grep -q '^road posta-done' "$work/posta.log" || smoke_fail "$work/posta.log" "Posta's part of the road did not end"
app_pid=""
while read -r _ n name; do
  shot_check "$shots/$n-$name.png" 8
  echo "road: step $n $name"
done < <(grep '^step ' "$work/posta.log")
grep '^posta \|^report \|^curve ' "$work/posta.log" | sed 's/^/road: /' || true
# The Tracel that Posta started on the time-history job is ended here.
for p in /proc/[0-9]*; do
  [ "$(readlink "$p/exe" 2>/dev/null)" = "$bin/tracel" ] && kill "${p#/proc/}" 2>/dev/null
done

# A building modelled in the real vek program from outside by X events (scripts/road_vekN.py),
# its steps' pictures checked; its data file run by kavelrun must give the hand-written one's
# results (samples/roadN).
walk_building() {  # N, the building's ordinal for the messages
  local b=$1 which=$2 start=$SECONDS
  mkdir -p "$work/job$b"
  timeout 600 python3 "scripts/road_vek$b.py" "$bin" "$work/job$b" "samples/road$b" "$shots" "$work/vek$b.log" ||
    smoke_fail "$work/vek$b.log" "the $which building failed"
  grep -q "^road vek$b-done" "$work/vek$b.log" || smoke_fail "$work/vek$b.log" "the $which building did not end"
  while read -r _ n name; do
    shot_check "$shots/$n-$name.png" 8
    echo "road: step $n $name"
  done < <(grep '^step ' "$work/vek$b.log")
  grep "^vek$b " "$work/vek$b.log" | sed 's/^/road: /' || true
  echo "road: the $which building took $((SECONDS - start)) s"
}

# The second building: two storeys of unequal height, a roof slab meshed, a settled base.
walk_building 2 second
# The third building, a braced steel frame, analysed from Vek's menu and its steel check run and
# read in the Posta that Vek's menu starts.
walk_building 3 third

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
