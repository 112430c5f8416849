#!/usr/bin/env bash
# Whole set-up on a fresh Debian machine: packages, build, and the analysis of the sample buildings.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
if [ -x build/bin/kavelrun ] && [ -f samples/building/BUILD3 ]; then
  rm -rf build/sample-run && mkdir -p build/sample-run
  cp samples/building/BUILD3 samples/walls/WALLS2 build/sample-run/
  (cd build/sample-run && ../bin/kavelrun BUILD3 && ../bin/kavelrun WALLS2)
fi
