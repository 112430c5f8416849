#!/usr/bin/env bash
# Fails when a C++ source or header of the tree differs from what .clang-format makes of it, naming
# each line it would change. Fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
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
