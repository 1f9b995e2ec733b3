#!/usr/bin/env bash
# Checks a built Debian package: lintian finds no errors, the control fields
# are there and it depends on the SDL2 and libpng run-time libraries, and the
# programs unpacked from it find their files when started from elsewhere.
#   package_test.sh DEB
set -euo pipefail
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fail() { echo "FAIL: $*"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pc-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

# lintian keeps a database file of its own in TMPDIR and leaves it there.
status=0
report=$(TMPDIR=$work lintian --fail-on error "$deb" 2>&1) || status=$?
grep -v 'running with root privileges' <<<"$report" || true  # warnings and notes are shown, errors fail
[ $status -eq 0 ] || fail "lintian finds errors in $deb"

for field in Package Version Section Priority Maintainer Description Depends; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "$deb has no $field field"
done
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libsdl2-2.0-0* ]] || fail "$deb does not depend on libsdl2-2.0-0: $depends"
[[ $depends == *libpng16-16* ]] || fail "$deb does not depend on libpng16-16: $depends"

contents=$(dpkg-deb -c "$deb")
for file in ./usr/share/icons/hicolor/128x128/apps/org.dospc.zolt.png ./usr/libexec/xscreensaver/zolt \
            ./usr/libexec/xscreensaver/velko3 ./usr/share/xscreensaver/config/zolt.xml \
            ./usr/libexec/dospc/add-to-xscreensaver; do
  grep -q " $file\( \|$\)" <<<"$contents" || fail "$deb lacks $file"
done

dpkg-deb -x "$deb" "$work/root"
mkdir "$work/home" && cd "$work/home"
printf 'key Space\nwait 100\nkey h\nwait 100\ndump help.txt\n' > help.script
version=$(dpkg-deb -f "$deb" Version)
[ "$("$work/root/usr/bin/quorimax-headless" --version)" = "quorimax-headless $version" ] ||
  fail "quorimax-headless unpacked from $deb does not show the package's version $version"
"$work/root/usr/bin/quorimax-headless" help.script >/dev/null
grep -q '^QUORIMAX HELP' help.txt || fail "quorimax unpacked from $deb did not find quorimax.hlp"
"$work/root/usr/bin/zolt-headless" help.script >/dev/null
grep -q '^ZOLT KEYS' help.txt || fail "zolt unpacked from $deb did not find zolt.hlp"
echo "$(basename "$deb"): lintian finds no errors; depends on $depends"
