#!/usr/bin/env bash
# Fails when a C++ source or header of the tree differs from what .clang-format makes of it, naming
# each line it would change (fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i), or when a
# quoted include names no folder ("datafile.h" where "kavellib/datafile.h" is meant).
set -euo pipefail
cd "$(dirname "$0")/.."
bare=$(git grep -n -E '^\s*#\s*include\s*"[^/"]+"' -- '*.cpp' '*.h' '*.hpp' '*.inc' '*.cc' '*.c' || true)
if [ -n "$bare" ]; then
  head -100 <<< "$bare"
  echo "format-check: $(wc -l <<< "$bare") includes name no folder"
  exit 1
fi
command -v clang-format >/dev/null || { echo "format-check: clang-format is missing (bash scripts/deps.sh)"; exit 2; }
jobs=$(nproc 2>/dev/null || echo 2)
report=$(mktemp)
trap 'rm -f "$report"' EXIT
git ls-files -z '*.cpp' '*.h' '*.hpp' '*.cc' '*.c' |
  xargs -0 -n 50 -P "$jobs" clang-format --dry-run --Werror > "$report" 2>&1 || true
if [ -s "$report" ]; then
  head -300 "$report"
  echo "format-check: $(grep -c 'error:' "$report") lines differ from .clang-format in" \
    "$(grep 'error:' "$report" | cut -d: -f1 | sort -u | wc -l) files"
  exit 1
fi
echo "format-check: every C++ file as .clang-format lays it out"
