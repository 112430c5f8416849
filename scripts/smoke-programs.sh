#!/usr/bin/env bash
# Every console program of the system started once on the shipped samples (seconds): the chain of
# kavelrun on the samples (the core, Ritz modes, the spectrum phase, the member force programs of the
# samples' element kinds with tapered members, link springs, truss bars and pipes, the shell and solid stresses, the time
# history and the steel check), the walled sample under a response spectrum (the combination phase adds the
# earthquake terms to the wall forces), block Lanczos and subspace iteration on the sample building with its
# RITZ segment exchanged, and each force program of an element kind the samples do not hold, which must
# refuse the job with its coded message and status 2 rather than crash. Then the tools: the sample
# project written again by Vek's store equals the shipped one, the project drawn to a picture, the
# finished job loaded and drawn as Posta does. The window programs themselves are started by the other
# smoke scripts and scripts/road.sh.
# Usage: bash scripts/smoke-programs.sh [BUILD_DIR] (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bin="$(cd "$build" && pwd)/bin"
chain=(kavelrun kavelcore vecmodes krylmodes subspmodes kavelspec kavelcomb timemarch beamforce girderforce plateforce
       garv taperforce linkforce barforce tubeforce hexaforce quadhexforce)
refused=(warpforce flatstress incompforce blockforce)
tools=(vek-make-sample vek_render posta_loadjob posta_render)
for t in "${chain[@]}" "${refused[@]}" "${tools[@]}"; do
  [ -x "$bin/$t" ] || { echo "smoke-programs: $bin/$t is missing (build first)"; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  [ -n "$1" ] && [ -f "$1" ] && tail -40 "$1"
  echo "smoke-programs: $2"
  exit 1
}
started=()

# run FOLDER JOB: kavelrun on the data file JOB; every program it started must end with status 0.
run() {
  local dir=$1 job=$2
  (cd "$dir" && KAVEL_PATH="$bin" "$bin/kavelrun" "$job" >run.log 2>&1) || fail "$dir/run.log" "kavelrun $job failed"
  grep -q '^kavelrun: chain finished' "$dir/run.log" || fail "$dir/run.log" "kavelrun $job did not finish its chain"
  while read -r _ prog _ _ status _; do
    [ "$status" -eq 0 ] || fail "$dir/run.log" "$prog ended with status $status on $job"
    started+=("$prog")
  done < <(grep -a '^kavelrun: [a-z]* *exit status' "$dir/run.log")
  started+=(kavelrun)
  echo "smoke-programs: $job: $(grep -a '^kavelrun: [a-z]* *exit status' "$dir/run.log" | awk '{printf "%s %s  ", $2, $5}')"
}

for s in building/BUILD3 walls/WALLS2 history/HIST3 tapered/TAPER1 link/LINK1 truss/PRATT1 pipe/PIPE1 solids/BRICK8 solids/BRICK20; do
  d="$work/$(basename "$s")"
  mkdir -p "$d" && cp "samples/$s" "$d/"
  run "$d" "$(basename "$s")"
done
# The walled sample under a response spectrum along X and along Y, with two combinations that take the
# earthquake: the combination phase runs after the spectrum phase and completes the wall forces.
d="$work/WALLSPEC"
mkdir -p "$d"
awk '
  /^RITZ/ { print; getline; print; print ""; print "SPEC"
            print "N=2 F=1 Q=1 I=8 1 M=2 1 S=1 K=6 V=1 2 3 4 5 6 "
            print "D=1.00000 0.00000 0 M=0"; print "D=0.00000 1.00000 0 M=0"
            print "E=0 0 D=0.05 0.05 0.05 0.05 0.05 0.05 "; next }
  /^ 2 C=/ { print; print " 3 C=1.0 0.5 E=1.0  T=1 "; print " 4 C=1.0 0.5 E=0 1.0  T=1 "; next }
  { print }' samples/walls/WALLS2 >"$d/WALLS2"
grep -q '^SPEC' "$d/WALLS2" && grep -q '^ 4 C=' "$d/WALLS2" || fail "" "no SPEC segment or combinations in the walled sample"
run "$d" WALLS2
grep -aq 'kavelcomb *exit status' "$d/run.log" || fail "$d/run.log" "kavelcomb was not run on the walled sample with a spectrum"

# The eigen modules the samples leave out: the same building with LANCZOS, then with EIGEN at its
# default tolerance. Subspace iteration shifts (STURM=1): without shifts the building's close modes 11
# and 12 stop just short of the tolerance's bound on their error norms and the run ends with EIGEN-16.
for seg in "LANCZOS|V=24 P=12 ERROR=0.00001 ITE=1" "EIGEN|V=12 C=1E-6 STURM=1"; do
  name=${seg%%|*}
  d="$work/$name"
  mkdir -p "$d"
  awk -v seg="$name" -v line="${seg#*|}" '
    /^RITZ/ { print seg; getline; print line; next } { print }' samples/building/BUILD3 >"$d/BUILD3"
  grep -q "^$name" "$d/BUILD3" || fail "" "no $name segment in the exchanged sample"
  run "$d" BUILD3
done

# Force programs of element kinds the samples do not hold: the coded message, status 2.
d="$work/BUILD3"
for p in "${refused[@]}"; do
  set +e
  (cd "$d" && "$bin/$p" BUILD3 >"$p.log" 2>&1)
  status=$?
  set -e
  [ "$status" -eq 2 ] && grep -aq '## ERROR:' "$d/$p.log" || fail "$d/$p.log" "$p on BUILD3: status $status without its coded message"
done
echo "smoke-programs: ${refused[*]}: refused the sample building with their coded message"

for p in "${chain[@]}"; do
  printf '%s\n' "${started[@]}" | grep -qx "$p" || fail "" "$p was not started by kavelrun on a sample"
done

# The tools on the samples.
mkdir -p "$work/prj"
"$bin/vek-make-sample" "$work/prj" >"$work/prj.log" 2>&1 || fail "$work/prj.log" "vek-make-sample failed"
cmp -s "$work/prj/BUILD3.PRJ" samples/building/BUILD3.PRJ || fail "" "the shipped BUILD3.PRJ is not what Vek's store writes"
"$bin/vek_render" samples/building/BUILD3.PRJ "$work/prj/b3.bmp" >"$work/render.log" 2>&1 || fail "$work/render.log" "vek_render failed"
[ -s "$work/prj/b3.bmp" ] || fail "" "vek_render wrote no picture"
"$bin/posta_loadjob" "$d/BUILD3.SYS" >"$work/load.log" 2>&1 || fail "$work/load.log" "posta_loadjob failed"
"$bin/posta_render" "$d/BUILD3.SYS" "$work/m1.bmp" --mode 1 >"$work/prender.log" 2>&1 || fail "$work/prender.log" "posta_render failed"
[ -s "$work/m1.bmp" ] || fail "" "posta_render wrote no picture"
echo "smoke-programs: ${tools[*]}: ok"
echo "smoke-programs: ok (${#chain[@]} analysis programs, ${#refused[@]} refusals, ${#tools[@]} tools)"
