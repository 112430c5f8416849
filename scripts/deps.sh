#!/usr/bin/env bash
# Installs the Debian packages the system needs to build, test and run (idempotent).
set -euo pipefail
PKGS=(build-essential cmake ninja-build gfortran googletest libgtest-dev libgmock-dev libbenchmark-dev
      libmetis-dev libeigen3-dev libsuitesparse-dev liblapack-dev libblas-dev libspectra-dev
      qt6-base-dev libfreetype-dev libpng-dev libjpeg-dev libosmesa6-dev libglu1-mesa-dev
      fonts-wqy-microhei xvfb x11-apps x11-utils xdotool imagemagick
      libgif-dev giflib-tools python3-ezdxf libcgal-dev
      libwmf-bin fonts-urw-base35  # wmf2svg (and the fonts it needs), the second reader of the
                                   # Windows metafiles the views write
      libopenblas0-pthread  # the BLAS of the benchmarks' reference solvers
      calculix-ccx          # independent finite-element program of the shell and solid validation scripts
      clang libclang-rt-dev  # the fuzz targets: clang with libFuzzer and the sanitizer runtimes
      clang-format           # the layout check of the sources (scripts/format-check.sh)
      lld)                   # the linker of the builds (a fraction of the default linker's time)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
