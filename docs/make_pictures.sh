#!/usr/bin/env bash
# Makes the README's pictures: each program's headless build runs the script
# its icons are cut from too (data/screens/<program>.script), and zolt's and
# velko3's run a short recording (data/screens/<program>-clip.script), on the
# virtual clock, so the same build gives the same pictures.
#   docs/make_pictures.sh BIN_DIR            writes docs/pictures/<program>.png
#                                            and docs/pictures/<program>.gif
#   docs/make_pictures.sh --check BIN_DIR    fails if those differ from what
#                                            BIN_DIR's programs draw now, or
#                                            a clip is larger than 1 MB
set -euo pipefail
check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
bin=$(cd "${1:?usage: $0 [--check] BIN_DIR}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/pc-pictures.XXXXXX")
trap 'rm -rf "$work"' EXIT
largest_clip=1048576
status=0
# program, script, the file it writes, the picture in docs/pictures
pictures="
quorimax quorimax.script      screen.png quorimax.png
zolt     zolt.script          screen.png zolt.png
velko3   velko3.script        screen.png velko3.png
zolt     zolt-clip.script     clip.gif   zolt.gif
velko3   velko3-clip.script   clip.gif   velko3.gif
"
while read -r program script output name; do
  [ -n "$program" ] || continue
  run=$work/$name
  mkdir "$run"
  (cd "$run" && "$bin/$program-headless" "$root/data/screens/$script" >/dev/null)
  picture=$root/docs/pictures/$name
  if [ $check -eq 0 ]; then
    cp "$run/$output" "$picture"
  elif ! cmp -s "$run/$output" "$picture"; then
    echo "docs/pictures/$name is not what $program draws now: run docs/make_pictures.sh $1"
    status=1
  fi
  if [ "${output##*.}" = gif ] && [ "$(stat -c %s "$run/$output")" -gt $largest_clip ]; then
    echo "docs/pictures/$name is larger than 1 MB: record a shorter clip in data/screens/$script"
    status=1
  fi
done <<<"$pictures"
exit $status
