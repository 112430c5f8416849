#!/usr/bin/env bash
# Smoke run of the shared window parts: under Xvfb, desktop-showcase opens its dialog with a
# grid, an owner-drawn menu pop-up and a balloon hint; then vekmodeldlg-showcase opens the
# beam-column load dialog with its load table, and vekanalysisdlg-showcase the load combination
# dialog with the factor table of a combination in front of it; a screenshot of the screen must
# show each dialog not blank. Usage: bash scripts/smoke-vekui.sh [BUILD_DIR] (default build); the
# screenshots are left in BUILD_DIR/smoke-vekui.png, BUILD_DIR/smoke-vekui-load.png and
# BUILD_DIR/smoke-vekui-comb.png. Needs xvfb and imagemagick (scripts/deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin="$build/bin/desktop-showcase"
[ -x "$bin" ] || { echo "smoke-vekui: $bin is missing (build first)"; exit 2; }
source scripts/smoke-lib.sh
smoke_begin smoke-vekui
smoke_env
smoke_xvfb

# The dialog closes by itself after 20 s, should the script not get that far.
"$bin" 20 >"$work/app.log" 2>&1 &
app_pid=$!
sleep 2.5
kill -0 "$app_pid" 2>/dev/null || smoke_fail "$work/app.log" "the program ended early"
shot="$build/smoke-vekui.png"
# The dialog sits in the middle of the screen: grid lines, texts, menu and hint make many colours.
colors=$(smoke_colors "$shot" 50%x50%+25%+25%)
echo "smoke-vekui: $colors colours in the middle of the screen ($shot)"
[ "$colors" -gt 8 ] || smoke_fail "" "the dialog is blank"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true

# The beam-column load dialog: radio groups, the load table and the interpolation rows.
bin="$build/bin/vekmodeldlg-showcase"
[ -x "$bin" ] || smoke_fail "" "$bin is missing (build first)"
"$bin" 20 >"$work/load.log" 2>&1 &
app_pid=$!
sleep 2.5
kill -0 "$app_pid" 2>/dev/null || smoke_fail "$work/load.log" "the load dialog ended early"
shot="$build/smoke-vekui-load.png"
colors=$(smoke_colors "$shot" 50%x50%+25%+25%)
echo "smoke-vekui: $colors colours in the middle of the screen ($shot)"
[ "$colors" -gt 8 ] || smoke_fail "" "the load dialog is blank"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true

# The load combination dialog: the combination list, the library groups, and the factor dialog
# of the first combination with its table of load cases.
bin="$build/bin/vekanalysisdlg-showcase"
[ -x "$bin" ] || smoke_fail "" "$bin is missing (build first)"
"$bin" 20 >"$work/comb.log" 2>&1 &
app_pid=$!
sleep 3
kill -0 "$app_pid" 2>/dev/null || smoke_fail "$work/comb.log" "the combination dialog ended early"
shot="$build/smoke-vekui-comb.png"
colors=$(smoke_colors "$shot" 50%x50%+25%+25%)
echo "smoke-vekui: $colors colours in the middle of the screen ($shot)"
[ "$colors" -gt 8 ] || smoke_fail "" "the combination dialog is blank"
echo "smoke-vekui: ok"
