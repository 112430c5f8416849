#!/usr/bin/env bash
# Fails when a C++ source, header or included fragment (*.inc) of the tree differs from what
# .clang-format makes of it, naming each line it would change (fix with:
# git ls-files '*.cpp' '*.h' '*.inc' | xargs clang-format -i), when a quoted include names no folder
# ("datafile.h" where "kavellib/datafile.h" is meant), or when a header of the tree is included bare in
# angle brackets (<sparse.h> where "solver/sparse.h" is meant).
set -euo pipefail
cd "$(dirname "$0")/.."
bare=$(git grep -n -E '^\s*#\s*include\s*"[^/"]+"' -- '*.cpp' '*.h' '*.hpp' '*.inc' '*.cc' '*.c' || true)
if [ -n "$bare" ]; then
  head -100 <<< "$bare"
  echo "format-check: $(wc -l <<< "$bare") includes name no folder"
  exit 1
fi
# The tree's own header names; an angle-bracket include of one of them without a folder is bare.
own=$(git ls-files '*.h' '*.hpp' | sed 's|.*/||' | sort -u | sed 's/.*/<&>/')
angled=$(git grep -n -E '^\s*#\s*include\s*<[^/>]+>' -- '*.cpp' '*.h' '*.hpp' '*.inc' '*.cc' '*.c' |
  grep -F -f <(printf '%s\n' "$own") || true)
if [ -n "$angled" ]; then
  head -100 <<< "$angled"
  echo "format-check: $(wc -l <<< "$angled") includes name a header of the tree in angle brackets without its folder"
  exit 1
fi
command -v clang-format >/dev/null || { echo "format-check: clang-format is missing (bash scripts/deps.sh)"; exit 2; }
jobs=$(nproc 2>/dev/null || echo 2)
report=$(mktemp)
trap 'rm -f "$report"' EXIT
git ls-files -z '*.cpp' '*.h' '*.hpp' '*.inc' '*.cc' '*.c' |
  xargs -0 -n 50 -P "$jobs" clang-format --dry-run --Werror > "$report" 2>&1 || true
if [ -s "$report" ]; then
  head -300 "$report"
  echo "format-check: $(grep -c 'error:' "$report") lines differ from .clang-format in" \
    "$(grep 'error:' "$report" | cut -d: -f1 | sort -u | wc -l) files"
  exit 1
fi
echo "format-check: every C++ file as .clang-format lays it out"
