#!/usr/bin/env bash
# Installs the build into a prefix, moves the whole prefix elsewhere, and runs
# the installed headless programs from a directory of their own: the help
# texts and zolt.prm are found relative to the programs, a copy in the
# current directory wins, and saved files land in the current directory.
#   installed_programs_test.sh BUILD_DIR
set -euo pipefail
build=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
mapfile -t programs < <(grep -E '^[a-z0-9_-]+$' "$source/cmake/programs.txt")
work=$(mktemp -d "${TMPDIR:-/tmp}/pc-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/installed" >/dev/null
mv "$work/installed" "$work/moved"
bin=$work/moved/bin
mkdir "$work/home" && cd "$work/home"

for program in "${programs[@]}"; do
  [ -x "$bin/$program" ] || fail "$program (the window build) is not installed"
done

# The command line answers without a display.
for program in "${programs[@]}"; do
  env -u DISPLAY -u WAYLAND_DISPLAY "$bin/$program" --help | grep -q "^Usage: $program " || fail "$program --help"
  "$bin/$program-headless" --version | grep -q "^$program-headless [0-9]" || fail "$program-headless --version"
done
[ -f "$work/moved/share/doc/dospc/headless.md" ] || fail "headless.md is not installed"
sets=("$work"/moved/share/dospc/gallery/*.JUL)
[ ${#sets[@]} -ge 12 ] && [ -f "${sets[0]}" ] || fail "the gallery's sets are not installed in share/dospc/gallery"

# The menu starts each program in its own folder, and its window's class is
# the entry's; zolt and velko3 are where XScreenSaver finds its hacks.
for program in "${programs[@]}"; do
  entry=$work/moved/share/applications/org.dospc.$program.desktop
  grep -q "^Exec=$program --from-menu$" "$entry" || fail "the menu entry of $program does not start it in its folder"
  grep -q "^StartupWMClass=org.dospc.$program$" "$entry" || fail "the menu entry of $program names no window class"
done
# The menu's program makes its folder and seeds it with the installed
# examples before it opens its window (here there is no display to open).
user=$work/user
mkdir "$user"
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME HOME="$user" "$bin/quorimax" --from-menu 2>/dev/null || true
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME HOME="$user" "$bin/zolt" --from-menu 2>/dev/null || true
[ "$(ls "$user/Documents/dospc/quorimax")" = "$(ls "$work/moved/share/dospc/gallery")" ] ||
  fail "the menu's quorimax folder does not start with the installed gallery"
cmp -s "$user/Documents/dospc/zolt/zolt.prm" "$work/moved/share/dospc/zolt.prm" ||
  fail "the menu's zolt folder does not start with the installed zolt.prm"
for program in "${programs[@]}"; do
  [ -f "$source/data/screensaver/$program.xml" ] || continue
  hack=$work/moved/libexec/xscreensaver/$program
  [ -L "$hack" ] && [ "$(readlink -f "$hack")" = "$(readlink -f "$bin/$program")" ] ||
    fail "$hack is not a link to the installed $program"
  "$hack" --help | grep -q -- "--window-id ID" || fail "$hack does not answer as $program"
  grep -q "<screensaver name=\"$program\"" "$work/moved/share/xscreensaver/config/$program.xml" ||
    fail "XScreenSaver's settings have no $program.xml"
  grep -q "^hacks=\".*\b$program\b.*\"$" "$work/moved/libexec/dospc/add-to-xscreensaver" ||
    fail "add-to-xscreensaver does not add $program"
done
[ -x "$work/moved/libexec/dospc/add-to-xscreensaver" ] || fail "the command that adds the screensavers is not installed"

# Help texts from the data directory.
printf 'key Space\nwait 100\nkey h\nwait 100\ndump help.txt\n' > help.script
"$bin/quorimax-headless" help.script >/dev/null
grep -q '^QUORIMAX HELP' help.txt || fail "quorimax did not find quorimax.hlp"
"$bin/zolt-headless" help.script >/dev/null
grep -q '^ZOLT KEYS' help.txt || fail "zolt did not find zolt.hlp"

# The current directory first.
printf 'HELP OF MY OWN\n' > zolt.hlp
"$bin/zolt-headless" help.script >/dev/null
grep -q '^HELP OF MY OWN' help.txt || fail "zolt did not read zolt.hlp of the current directory first"
rm zolt.hlp

# zolt.prm: the installed one, then the user's own; w writes where the user is.
printf 'key Space\nwait 100\nkey l\nwait 100\ndump params.txt\nkey Enter\nkey w\nwait 100\ntype mine.prm\nkey Enter\nwait 100\n' > params.script
"$bin/zolt-headless" params.script >/dev/null
grep -q 'alpha is 2.700000' params.txt || fail "zolt did not start from the installed zolt.prm"
[ -f mine.prm ] || fail "zolt did not save mine.prm in the current directory"
printf '1.5 2.0 0 -20 20 -16 16 0.1 50 4' > zolt.prm
"$bin/zolt-headless" params.script >/dev/null
grep -q 'alpha is 1.500000' params.txt || fail "zolt did not read zolt.prm of the current directory first"

# quorimax saves its parameter files in the current directory.
printf 'key Space\nwait 100\nkey s\nwait 100\ntype saved\nkey Enter\nwait 100\n' > save.script
"$bin/quorimax-headless" save.script >/dev/null
[ -f saved.JUL ] || fail "quorimax did not save saved.JUL in the current directory"
echo "installed programs work from $work/moved"
