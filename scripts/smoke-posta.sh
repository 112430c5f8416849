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
echo "smoke-posta: ok"
