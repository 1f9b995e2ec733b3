#!/usr/bin/env bash
# The project has one version: every program's --version (window, headless
# and quorimax-render), the explorer's title screen, the manual pages, the
# metainfo's latest release, the changelog and the package all show it.
#   one_version_test.sh VERSION BUILD_DIR SOURCE_DIR
set -euo pipefail
version=$1
build=$(cd "$2" && pwd)
source=$(cd "$3" && pwd)
bin=$build/bin
work=$(mktemp -d "${TMPDIR:-/tmp}/pc-version.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # check WHAT SHOWN: SHOWN must be the version
  if [ "$2" = "$version" ]; then echo "ok   $1: $2"; else echo "FAIL $1 shows '$2', not $version"; failures=$((failures + 1)); fi
}

mapfile -t programs < <(grep -E '^[a-z0-9_-]+$' "$source/cmake/programs.txt")
for program in "${programs[@]}"; do
  for exe in "$program" "$program-headless"; do
    [ -x "$bin/$exe" ] || continue  # the window build needs SDL2
    line=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin/$exe" --version)
    check "$exe --version" "${line#"$exe "}"
  done
  page=$(zcat "$build/desktop/man/$program.6.gz" | head -1)
  check "the manual page $program(6)" "$(sed -n 's/^\.TH .* "'"$program"' \([^"]*\)" .*/\1/p' <<<"$page")"
  metainfo=$(ls "$source"/data/desktop/*."$program".metainfo.xml)
  check "the metainfo of $program" "$(grep -m1 -o '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)"
done
line=$("$bin/quorimax-render" --version)
check "quorimax-render --version" "${line#quorimax-render }"
page=$(zcat "$build/desktop/man/quorimax-render.6.gz" | head -1)
check "the manual page quorimax-render(6)" "$(sed -n 's/^\.TH .* "quorimax \([^"]*\)" .*/\1/p' <<<"$page")"

(cd "$work" && printf 'dump title.txt\n' > title.script && "$bin/quorimax-headless" title.script >/dev/null)
check "the explorer's title screen" "$(sed -n 's/.*QUORIMAX *(version \([^ ]*\) .*/\1/p' "$work/title.txt")"

check "the changelog" "$(sed -n '1s/^dospc (\([^)]*\)).*/\1/p' "$source/data/changelog")"
check "the package" "$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
exit $((failures > 0))
