#!/usr/bin/env bash
# Smoke run of the pre-processor: Vek starts under Xvfb on the shipped sample project
# (samples/building/BUILD3.PRJ) and shows its main frame; a screenshot (BUILD_DIR/smoke-vek.png)
# must not be blank, the band above the view must hold the menu bar and the toolbars, and the
# middle of every beam-column the view transform puts inside the view must be drawn in a colour
# other than the view's background. Then the restraint command is started from the menu and its
# parameter panel must stack beside the view, drawn (BUILD_DIR/smoke-vek-panel.png). Then Vek without a project must come up and stay, and --help
# print its usage.
# Usage: bash scripts/smoke-vek.sh [BUILD_DIR] (default build). Needs xvfb and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin="$(cd "$build" && pwd)/bin"
for t in vek vek-smoke-driver; do
  [ -x "$bin/$t" ] || { echo "smoke-vek: $bin/$t is missing (build first)"; exit 2; }
done
source scripts/smoke-lib.sh
smoke_begin smoke-vek

cp samples/building/BUILD3.PRJ "$work/"
smoke_env
smoke_xvfb

# The driver opens the project as vek does and prints the view's place and the members' middles.
"$bin/vek-smoke-driver" "$work/BUILD3.PRJ" 30 >"$work/driver.log" 2>&1 &
app_pid=$!
up=""
for _ in $(seq 80); do
  sleep 0.5
  kill -0 "$app_pid" 2>/dev/null || smoke_fail "$work/driver.log" "Vek ended early"
  if grep -q '^member ' "$work/driver.log"; then up=1; break; fi
done
[ -n "$up" ] || smoke_fail "$work/driver.log" "no member of the sample in the view"
sleep 1
shot="$build/smoke-vek.png"
colors=$(smoke_colors "$shot" 100%x100%+0+0) || smoke_fail "$work/driver.log" "no screenshot"
echo "smoke-vek: $colors colours on the screen ($shot)"
[ "$colors" -gt 8 ] || smoke_fail "$work/driver.log" "the screen is blank"
read -r _ vx vy vw vh < <(grep '^view ' "$work/driver.log")
read -r _ t0 t1 < <(grep '^toolbars ' "$work/driver.log")
[ "$t1" -gt $((t0 + 20)) ] || smoke_fail "$work/driver.log" "no room for the menu bar and the toolbars"
bar=$(convert "$shot" -crop "${vw}x$((t1 - t0))+${vx}+${t0}" +repage -format '%k' info:)
echo "smoke-vek: $bar colours in the menu and toolbar band"
[ "$bar" -gt 4 ] || smoke_fail "$work/driver.log" "no menu bar or toolbars"
# The view's background is the colour of its corner; each member's middle (within a pixel) differs.
back=$(convert "$shot" -format "%[pixel:p{$((vx + 3)),$((vy + vh - 4))}]" info:)
total=0 drawn=0
while read -r _ n x y; do
  total=$((total + 1))
  hit=$(convert "$shot" -crop "3x3+$((x - 1))+$((y - 1))" +repage -format '%k' info:)
  c=$(convert "$shot" -format "%[pixel:p{$x,$y}]" info:)
  if [ "$hit" -gt 1 ] || [ "$c" != "$back" ]; then drawn=$((drawn + 1)); fi
done < <(grep '^member ' "$work/driver.log")
echo "smoke-vek: $drawn of $total member middles drawn over the background $back"
[ "$total" -gt 10 ] && [ "$drawn" -eq "$total" ] || smoke_fail "$work/driver.log" "members are not where the view transform puts them"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true

# A command with its parameter panel: the panel stacks at the view's left edge and is drawn.
"$bin/vek-smoke-driver" "$work/BUILD3.PRJ" 30 panel >"$work/panel.log" 2>&1 &
app_pid=$!
up=""
for _ in $(seq 80); do
  sleep 0.5
  kill -0 "$app_pid" 2>/dev/null || smoke_fail "$work/panel.log" "Vek ended early with the panel"
  if grep -q '^panel ' "$work/panel.log"; then up=1; break; fi
done
[ -n "$up" ] || smoke_fail "$work/panel.log" "no parameter panel"
sleep 1
shot="$build/smoke-vek-panel.png"
read -r _ vx vy vw vh < <(grep '^view ' "$work/panel.log")
read -r _ px py pw ph < <(grep '^panel ' "$work/panel.log")
[ "$px" -ge $((vx - 30)) ] && [ "$px" -le $((vx + 30)) ] && [ "$py" -ge $((vy - 30)) ] ||
  smoke_fail "$work/panel.log" "the panel is not beside the view (panel $px,$py, view $vx,$vy)"
colors=$(smoke_colors "$shot" "${pw}x${ph}+${px}+${py}") || smoke_fail "$work/panel.log" "no screenshot"
echo "smoke-vek: $colors colours in the restraint panel ($shot)"
[ "$colors" -gt 2 ] || smoke_fail "$work/panel.log" "the panel is blank"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true

# The program itself, on the project and without one.
for arg in "$work/BUILD3.PRJ" ""; do
  "$bin/vek" $arg >"$work/vek.log" 2>&1 &
  app_pid=$!
  colors=0
  for _ in $(seq 60); do
    sleep 0.5
    kill -0 "$app_pid" 2>/dev/null || smoke_fail "$work/vek.log" "vek $arg ended early"
    colors=$(smoke_colors "$work/vek.png" 100%x100%+0+0) || { colors=0; continue; }
    [ "$colors" -gt 8 ] && break
  done
  [ "$colors" -gt 8 ] || smoke_fail "$work/vek.log" "no window from vek $arg"
  echo "smoke-vek: vek ${arg:-without a project} is up"
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
done
"$bin/vek" --help | grep -q '^usage: vek' || smoke_fail "" "vek --help printed no usage"
echo "smoke-vek: ok"
