#!/usr/bin/env bash
# The lines a change touches, formatted as .clang-format says; the rest of a
# file is left as it is, so that nothing is ever reformatted wholesale.
#
#   tests/format_changed.sh [--fix] [BASE]
#
# What "changed" means: every line that differs between BASE and the working
# tree (commits since BASE and what is not yet committed). BASE is, in this
# order: the argument; $PC_FORMAT_BASE (a CI that knows the pushed range sets
# it); on a branch, where it leaves main (origin/main, else main); on main
# itself, as a clean clone of it is, the last commit's parent, so that the
# last commit is checked. A clone with no parent commit to compare with
# checks nothing and says so.
#
# Only our own code in the platform's style is checked: the machine, the
# hosts, the tests, the fuzzers, the benchmarks and the renderer. The
# programs keep the layout of their modules.
#
# Without --fix it prints what clang-format would change and fails; with
# --fix it changes those lines in place.
set -euo pipefail
cd "$(dirname "$0")/.."

PATHS=(platform tests fuzz bench quorimax/render)
EXTENSIONS=c,cc,cpp,h,hpp

fix=""
if [ "${1:-}" = "--fix" ]; then
  fix=1
  shift
fi

for tool in git-clang-format-14 git-clang-format; do
  if command -v "$tool" >/dev/null; then break; fi
  tool=""
done
binary=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$tool" ] || [ -z "$binary" ]; then
  echo "format: git-clang-format and clang-format are needed (Debian's clang-format package)" >&2
  exit 1
fi

commit_of() { git rev-parse -q --verify "$1^{commit}" 2>/dev/null; }

base=${1:-${PC_FORMAT_BASE:-}}
where="since $base"
if [ -z "$base" ]; then
  head=$(git rev-parse HEAD)
  for upstream in origin/main main; do
    fork=$(commit_of "$upstream" >/dev/null && git merge-base HEAD "$upstream" || true)
    [ -n "$fork" ] && break
  done
  if [ -n "$fork" ] && [ "$fork" != "$head" ]; then
    base=$fork
    where="since this branch left $upstream ($(git rev-parse --short "$fork"))"
  elif commit_of HEAD^ >/dev/null; then
    base=HEAD^
    where="of the last commit ($(git rev-parse --short HEAD))"
  else
    echo "format: no commit before this one to compare with (a shallow clone?): nothing checked"
    exit 0
  fi
fi
commit_of "$base" >/dev/null || { echo "format: '$base' is not a commit" >&2; exit 1; }

if [ -n "$fix" ]; then
  "$tool" --binary "$binary" --extensions "$EXTENSIONS" --force "$base" -- "${PATHS[@]}"
  exit 0
fi
diff=$("$tool" --binary "$binary" --extensions "$EXTENSIONS" --diff "$base" -- "${PATHS[@]}" || true)
if grep -q '^diff ' <<<"$diff"; then
  printf '%s\n' "$diff"
  echo "format: lines changed $where are not formatted as .clang-format says;"
  echo "        tests/format_changed.sh --fix $base formats them"
  exit 1
fi
echo "format: the lines changed $where are formatted"
