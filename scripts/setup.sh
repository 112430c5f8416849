#!/usr/bin/env bash
# Whole set-up on a fresh Debian machine: packages, the programs (no test program: scripts/test.sh
# builds those), and the analysis of the sample buildings.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/steps.sh
step deps bash scripts/deps.sh
step build bash scripts/build.sh
samples() {
  rm -rf build/sample-run && mkdir -p build/sample-run
  cp samples/building/BUILD3 samples/walls/WALLS2 samples/tapered/TAPER1 samples/link/LINK1 samples/truss/PRATT1 samples/pipe/PIPE1 \
     samples/solids/BRICK8 samples/solids/BRICK20 build/sample-run/
  (cd build/sample-run && for job in BUILD3 WALLS2 TAPER1 LINK1 PRATT1 PIPE1 BRICK8 BRICK20; do ../bin/kavelrun $job; done)
}
if [ -x build/bin/kavelrun ] && [ -f samples/building/BUILD3 ]; then
  step samples samples
fi
