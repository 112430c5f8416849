#!/usr/bin/env bash
# Renders the sample building with posta_render to BMP and GIF and reads both back with
# ImageMagick: the picture's size, the background in a corner, and the node colour at the window
# position of every node the tool reports; then draws it as DXF and reads that with ezdxf: the layer
# table, one LINE per drawn steel member and one CIRCLE per drawn node; a drawing that cannot be
# written (a missing folder, a file-size limit standing in for a full disk) is reported and
# leaves no file, and an older file of the name stays; the animated GIF of mode 1 reads back as
# its 2N - 2 pictures. Usage: render_check.sh SOURCE_DIR BIN_DIR
set -euo pipefail
src=$1
bin=$2
command -v convert >/dev/null || { echo "render_check: ImageMagick is missing, skipped"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src/samples/building/BUILD3" "$work/"
(cd "$work" && KAVEL_PATH="$bin" "$bin/kavelrun" BUILD3 >run.log 2>&1)
export XDG_CONFIG_HOME="$work/cfg"
for ext in bmp gif; do
  "$bin/posta_render" "$work/BUILD3.SYS" "$work/view.$ext" --size 320x240 --nodes --node-positions --hide 0 >"$work/nodes.txt"
  # A true-colour GIF is a mosaic of tiles with their own colour tables: flatten it to one picture.
  convert "$work/view.$ext" -flatten "$work/flat.png"
  size=$(convert "$work/flat.png" -format '%wx%h' info:)
  [ "$size" = 320x240 ] || { echo "render_check: $ext is $size"; exit 1; }
  # Background black (the default), nodes orange-red (0x0080FF is R 255, G 128, B 0).
  corner=$(convert "$work/flat.png" -format '%[pixel:p{1,1}]' info:)
  case "$corner" in srgb\(0,0,0\)|black|gray\(0\)) ;; *) echo "render_check: $ext corner is $corner"; exit 1 ;; esac
  n=0
  bad=0
  while read -r tag id x y; do
    [ "$tag" = node ] || continue
    n=$((n + 1))
    p=$(convert "$work/flat.png" -format "%[pixel:p{$x,$y}]" info:)
    [ "$p" = "srgb(255,128,0)" ] || { bad=$((bad + 1)); echo "render_check: $ext node $id at $x $y is $p"; }
  done <"$work/nodes.txt"
  [ "$n" -gt 0 ] && [ "$bad" -eq 0 ] || { echo "render_check: $ext: $bad of $n nodes missing"; exit 1; }
  echo "render_check: $ext ok ($n nodes)"
done

# The animated GIF of mode 1's swing: N frames go to the temporary folder, the file holds them as
# 1..N..2 (2N - 2 pictures) of the picture's size, each for the interval / 10 hundredths of a
# second, 8 bits per pixel against one colour table; every frame shows the black background in
# its corner and the swing's two ends differ.
TMPDIR="$work" "$bin/posta_render" "$work/BUILD3.SYS" "$work/anim.gif" --size 320x240 --animate-mode 1 --interval 250 \
  >"$work/anim.txt"
n=$(awk '$1 == "frames" { print $2 }' "$work/anim.txt")
[ -n "$n" ] && [ "$n" -ge 2 ] || { echo "render_check: the animation has ${n:-no} frames"; exit 1; }
identify -format '%w %h %T %[bit-depth] %[pixel:p{1,1}]\n' "$work/anim.gif" >"$work/anim.frames"
count=$(wc -l <"$work/anim.frames")
[ "$count" -eq $((2 * n - 2)) ] || { echo "render_check: $count pictures in the animated GIF for $n frames"; exit 1; }
bad=$(grep -cv '^320 240 25 8 \(srgb(0,0,0)\|black\|gray(0)\)$' "$work/anim.frames" || true)
[ "$bad" -eq 0 ] || { echo "render_check: animated GIF pictures:"; cat "$work/anim.frames"; exit 1; }
diff=$(compare -metric AE "$work/anim.gif[0]" "$work/anim.gif[$((n - 1))]" null: 2>&1 || true)
[ "${diff%% *}" != 0 ] || { echo "render_check: the swing's first and last frames are the same"; exit 1; }
echo "render_check: animated gif ok ($count pictures of $n frames)"

# Options: the usage names the kinds; a component a kind lacks is refused (status 2) before any
# result is read; messages reach a UTF-8 terminal as UTF-8 (the program's texts are GBK).
LANG=C.UTF-8 "$bin/posta_render" --help >"$work/usage.txt"
grep -q '^diagram KIND: 1 梁柱单元, 2 钢梁柱单元' "$work/usage.txt" || { echo "render_check: usage"; cat "$work/usage.txt"; exit 1; }
status=0
LANG=C.UTF-8 "$bin/posta_render" "$work/BUILD3.SYS" "$work/x.png" --diagram 2 7 1 >/dev/null 2>"$work/refused.txt" || status=$?
[ "$status" -eq 2 ] && grep -q '钢梁柱单元 has no component 7' "$work/refused.txt" && [ ! -e "$work/x.png" ] ||
  { echo "render_check: component 7 of a steel member gave status $status"; cat "$work/refused.txt"; exit 1; }
status=0
LANG=C.UTF-8 "$bin/posta_render" "$work/BUILD3.SYS" "$work/x.png" --contour 2 0 1 >/dev/null 2>"$work/failed.txt" || status=$?
[ "$status" -eq 1 ] && iconv -f UTF-8 -t UTF-8 "$work/failed.txt" >/dev/null && grep -q '结果文件读取失败' "$work/failed.txt" ||
  { echo "render_check: a job without shells gave status $status"; cat "$work/failed.txt"; exit 1; }
echo "render_check: options ok"

if ! /usr/bin/python3 -c 'import ezdxf' 2>/dev/null; then
  echo "render_check: python3-ezdxf is missing, DXF skipped"
  exit 0
fi
"$bin/posta_render" "$work/BUILD3.SYS" "$work/view.dxf" --size 320x240 --nodes --hide 1 >"$work/drawn.txt"
/usr/bin/python3 "$src/postprocessor/view/tests/dxf_view.py" "$work/view.dxf" >"$work/dxf.txt"
layers=$(sed -n 1p "$work/dxf.txt")
[ "$layers" = "layers NODE NODETXT SFRAME SFRAMETXT FORCE FORCETXT" ] || { echo "render_check: dxf $layers"; exit 1; }
count() { awk -v t="$1" -v l="$2" '$1 == "count" && $2 == t && $3 == l { print $4 }' "$work/dxf.txt"; }
drawn() { awk -v k="$1" '$1 == "drawn" && $2 == k { print $3 }' "$work/drawn.txt"; }
[ "$(count LINE SFRAME)" = "$(drawn sframes)" ] && [ "$(drawn sframes)" -gt 0 ] ||
  { echo "render_check: dxf has $(count LINE SFRAME) steel member lines for $(drawn sframes) members"; exit 1; }
[ "$(count CIRCLE NODE)" = "$(drawn nodes)" ] ||
  { echo "render_check: dxf has $(count CIRCLE NODE) node circles for $(drawn nodes) nodes"; exit 1; }
echo "render_check: dxf ok ($(drawn sframes) members, $(drawn nodes) nodes)"
if "$bin/posta_render" "$work/BUILD3.SYS" "$work/none/view.dxf" >/dev/null 2>&1; then
  echo "render_check: a drawing into a missing folder was reported written"; exit 1
fi
echo OLD >"$work/old.dxf"
if (trap '' XFSZ; ulimit -f 2; "$bin/posta_render" "$work/BUILD3.SYS" "$work/old.dxf" --nodes >/dev/null 2>&1); then
  echo "render_check: a drawing beyond the file-size limit was reported written"; exit 1
fi
[ "$(cat "$work/old.dxf")" = OLD ] || { echo "render_check: the older drawing was replaced"; exit 1; }
if ls "$work" | grep -q '~wr$' || [ -e "$work/none" ]; then echo "render_check: scratch file left"; exit 1; fi
echo "render_check: dxf failures ok"
