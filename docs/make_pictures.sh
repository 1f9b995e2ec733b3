#!/usr/bin/env bash
# Makes the README's pictures: each program's headless build runs the script
# its icons are cut from too (data/screens/<program>.script), on the virtual
# clock, so the same build gives the same pictures.
#   docs/make_pictures.sh BIN_DIR            writes docs/pictures/<program>.png
#   docs/make_pictures.sh --check BIN_DIR    fails if those differ from what
#                                            BIN_DIR's programs draw now
set -euo pipefail
check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
bin=$(cd "${1:?usage: $0 [--check] BIN_DIR}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/pc-pictures.XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0
for program in quorimax zolt velko3; do
  mkdir "$work/$program"
  (cd "$work/$program" && "$bin/$program-headless" "$root/data/screens/$program.script" >/dev/null)
  picture=$root/docs/pictures/$program.png
  if [ $check -eq 0 ]; then
    cp "$work/$program/screen.png" "$picture"
  elif ! cmp -s "$work/$program/screen.png" "$picture"; then
    echo "docs/pictures/$program.png is not what $program draws now: run docs/make_pictures.sh $1"
    status=1
  fi
done
exit $status
