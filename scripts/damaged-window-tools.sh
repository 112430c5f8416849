#!/usr/bin/env bash
# The window programs' headless tools on damaged input, as the sanitizer build runs them: Vek's render
# tool on the sample project with a node moved to 3.4E38 and with a node renumbered, so that the
# beam-columns and rigid floors naming it name a node the file lacks; Posta's job loader and renderer
# (to a picture and to DXF) on the sample building's job with a node coordinate that is not a number.
# Each must end with status 0 or 1 and, where it refuses, its message: never a signal or a sanitizer
# report.
# Usage: damaged-window-tools.sh SOURCE_DIR BIN_DIR
set -uo pipefail
src=$1
bin=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The system's software GL keeps a few blocks of its own to the end of the process (allocated inside
# its context set-up, freed by none of its calls): under the leak checker they are not ours to report.
echo 'leak:libOSMesa.so' >"$work/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"

fail() {
  [ -n "${2:-}" ] && cat "$2"
  echo "damaged-window-tools: $1" >&2
  exit 1
}
# label status log: status 0 or 1, no report of the sanitizers.
check() {
  [ "$2" -le 1 ] || fail "$1 ended with status $2" "$3"
  if grep -aq 'Sanitizer\|runtime error' "$3"; then fail "$1 met a sanitizer report" "$3"; fi
}

# Vek: two damaged copies of the sample project, each refused as incomplete or damaged.
python3 - "$src/samples/building/BUILD3.PRJ" "$work" <<'EOF' || fail "the sample project has no node at (6, 5, 3.6)"
import struct, sys
data = open(sys.argv[1], 'rb').read()
at = data.find(struct.pack('<3d', 6.0, 5.0, 3.6))  # the node record: number, master, then x y z
assert at >= 8 and struct.unpack_from('<i', data, at - 8)[0] > 0
far = bytearray(data)
struct.pack_into('<d', far, at, 3.4028234663852886e38)
open(sys.argv[2] + '/FARNODE.PRJ', 'wb').write(far)
lost = bytearray(data)
struct.pack_into('<i', lost, at - 8, 99999)
open(sys.argv[2] + '/LOSTNODE.PRJ', 'wb').write(lost)
EOF
for prj in FARNODE LOSTNODE; do
  (cd "$work" && "$bin/vek_render" "$prj.PRJ" "$work/$prj.bmp" >"$work/$prj.log" 2>&1)
  st=$?
  check "vek_render $prj.PRJ" $st "$work/$prj.log"
  [ $st -eq 1 ] && grep -aq "cannot read $prj.PRJ" "$work/$prj.log" || fail "vek_render drew $prj.PRJ" "$work/$prj.log"
done
(cd "$work" && cp "$src/samples/building/BUILD3.PRJ" . && "$bin/vek_render" BUILD3.PRJ "$work/b3.bmp" >"$work/b3.log" 2>&1) ||
  fail "vek_render did not draw the sample project" "$work/b3.log"

# Posta: the sample building's job with the X coordinate of node 1 not a number.
mkdir "$work/job"
cp "$src/samples/building/BUILD3" "$work/job/"
(cd "$work/job" && "$bin/kavelrun" BUILD3 >run.log 2>&1) || fail "kavelrun failed on the sample building" "$work/job/run.log"
cp -r "$work/job" "$work/sound"
printf '\000\000\000\000\000\000\370\177' | dd of="$work/job/BUILD3.XYZ" bs=1 seek=24 conv=notrunc status=none
"$bin/posta_loadjob" "$work/job/BUILD3.SYS" >"$work/load.log" 2>&1
check "posta_loadjob" $? "$work/load.log"
for out in nan.bmp nan.dxf; do
  "$bin/posta_render" "$work/job/BUILD3.SYS" "$work/$out" --size 320x240 --nodes >"$work/$out.log" 2>&1
  check "posta_render $out" $? "$work/$out.log"
done
# Posta's renderer on a copy of the job whose first load case holds a value that is not a number:
# no picture, status 1 and the message naming the file.
cp -r "$work/sound" "$work/nanjob"
printf '\000\000\000\000\000\000\370\177' | dd of="$work/nanjob/BUILD3.DIS" bs=1 seek=0 conv=notrunc status=none
"$bin/posta_render" "$work/nanjob/BUILD3.SYS" "$work/nandis.bmp" --size 320x240 --case 1 >"$work/nandis.log" 2>&1
st=$?
check "posta_render on NAME.DIS with NaN" $st "$work/nandis.log"
[ $st -eq 1 ] && grep -aq 'BUILD3.DIS.*NaN' "$work/nandis.log" && [ ! -e "$work/nandis.bmp" ] ||
  fail "posta_render drew a NaN displacement" "$work/nandis.log"

# Absolute paths with Chinese folder and project names, as the terminal passes them: every tool
# opens them, as Vek and Posta do.
cn="$work/工程 甲"
mkdir -p "$cn"
cp "$src/samples/building/BUILD3.PRJ" "$cn/大楼.PRJ"
cp -r "$work/sound" "$cn/job"
(cd "$work" && "$bin/vek_render" "$cn/大楼.PRJ" "$cn/大楼.bmp" --size 320x240 >"$work/cn-vek.log" 2>&1) &&
  [ -s "$cn/大楼.bmp" ] || fail "vek_render did not draw a project with a Chinese name and folder" "$work/cn-vek.log"
"$bin/posta_loadjob" "$cn/job/BUILD3.SYS" >"$work/cn-load.log" 2>&1 && grep -aq '^results bound' "$work/cn-load.log" ||
  fail "posta_loadjob did not load a job in a Chinese folder" "$work/cn-load.log"
"$bin/posta_render" "$cn/job/BUILD3.SYS" "$cn/视图.dxf" --size 320x240 >"$work/cn-render.log" 2>&1 && [ -s "$cn/视图.dxf" ] ||
  fail "posta_render did not draw a job in a Chinese folder" "$work/cn-render.log"

# A disk that fills up while vek_render writes its picture (a file-size limit stands in for it, with
# no mount needed): status 1 with the reason, and neither the picture nor a scratch file left.
(cd "$work" && trap '' XFSZ && ulimit -f 4 && exec "$bin/vek_render" BUILD3.PRJ "$work/full.bmp") >"$work/full.log" 2>&1
st=$?
[ $st -eq 1 ] && grep -aq 'cannot write .*full.bmp: File too large' "$work/full.log" ||
  fail "vek_render on a full disk ended with status $st" "$work/full.log"
[ ! -e "$work/full.bmp" ] && [ ! -e "$work/full.bmp.~wr" ] || fail "vek_render left a partial picture" "$work/full.log"
# A full device (a link to /dev/full, named for each format): status 1 with the reason; the device
# is written in place, never replaced.
for ext in emf bmp; do
  ln -s /dev/full "$work/device.$ext"
  (cd "$work" && "$bin/vek_render" BUILD3.PRJ "$work/device.$ext" --size 320x240) >"$work/device-$ext.log" 2>&1
  st=$?
  [ $st -eq 1 ] && grep -aq 'No space left on device' "$work/device-$ext.log" ||
    fail "vek_render to a full device ($ext) ended with status $st" "$work/device-$ext.log"
  [ -L "$work/device.$ext" ] && [ -c /dev/full ] || fail "vek_render replaced the device ($ext)"
done

echo "damaged-window-tools: every tool ended with its status and message"
