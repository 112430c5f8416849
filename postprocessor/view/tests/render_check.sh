#!/usr/bin/env bash
# Renders the sample building with posta_render to BMP and GIF and reads both back with
# ImageMagick: the picture's size, the background in a corner, and the node colour at the window
# position of every node the tool reports. Usage: render_check.sh SOURCE_DIR BIN_DIR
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
  "$bin/posta_render" "$work/BUILD3.SYS" "$work/view.$ext" --size 320x240 --nodes --hide 0 >"$work/nodes.txt"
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
