#!/usr/bin/env bash
# The screensavers in a real XScreenSaver (Debian's xscreensaver package):
# add-to-xscreensaver puts them in ~/.xscreensaver's programs, keeping the
# rest of the file, and XScreenSaver then runs them from its list.
#   xscreensaver_e2e.sh ADD_SCRIPT BIN_DIR
# The file's part runs anywhere; the daemon's runs on an X server of its own
# (XScreenSaver launches no hacks as root, so it runs as nobody there) and
# is skipped, saying why, where that cannot be.
set -uo pipefail
add=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bin=$(cd "$2" && pwd)
failures=0
check() {  # check CONDITION-STATUS MESSAGE
  if [ "$1" -eq 0 ]; then echo "ok   $2"; else echo "FAIL $2"; failures=$((failures + 1)); fi
}
entries() { grep -c -E "^[- ]*(GL:)?[[:space:]]*$1 --root" "$2"; }

if [ -z "${PC_UNDER_XVFB:-}" ]; then
  # In the test's own directory (the build tree), so that the unprivileged
  # user can reach it whatever TMPDIR's mode.
  work=$(mktemp -d "$PWD/pc-xscreensaver.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  defaults=/etc/X11/app-defaults/XScreenSaver

  # No ~/.xscreensaver: made with XScreenSaver's own list and the two.
  mkdir "$work/fresh"
  said=$(HOME=$work/fresh "$add")
  file=$work/fresh/.xscreensaver
  [ "$(entries zolt "$file")" -eq 1 ] && [ "$(entries velko3 "$file")" -eq 1 ] &&
    [ "$said" = "add-to-xscreensaver: $file lists zolt velko3" ]
  check $? "a new ~/.xscreensaver lists zolt and velko3: '$said'"
  if [ -r "$defaults" ]; then
    diff <(sed -n '/^\*programs:/,/[^\\]$/p' "$defaults" | sed 's/^\*//') \
         <(grep -v -E "^[[:space:]]*(zolt|velko3) --root" "$file") >/dev/null
    check $? "and every screensaver of XScreenSaver's own list, as it was"
  fi
  before=$(cat "$file")
  said=$(HOME=$work/fresh "$add")
  [ "$(cat "$file")" = "$before" ] && [[ $said == *"already" ]]
  check $? "a second run changes nothing: '$said'"

  # A file of the user's, kept in a dotfiles folder: everything in it stays,
  # velko3 (there, switched off) is not listed twice, the link stays a link
  # and the file keeps its mode.
  mkdir -p "$work/kept/dotfiles"
  printf '%b' 'timeout:\t0:07:00\nmode:\t\tone\nprograms:\t\t\t\t\t\t\t\t      \\\n' \
    '\t\t\t\tmaze --root\t\t\t\t    \\n\\\n' '-\t\t\t\tvelko3 --root\t\t\t\t    \\n\n\nselected:\t1\n' \
    >"$work/kept/dotfiles/xscreensaver"
  chmod 600 "$work/kept/dotfiles/xscreensaver"
  ln -s dotfiles/xscreensaver "$work/kept/.xscreensaver"
  HOME=$work/kept "$add" >/dev/null
  file=$work/kept/dotfiles/xscreensaver
  [ -L "$work/kept/.xscreensaver" ] && [ "$(stat -c %a "$file")" = 600 ] &&
    [ "$(entries zolt "$file")" -eq 1 ] && [ "$(entries velko3 "$file")" -eq 1 ] &&
    grep -q -P '^timeout:\t0:07:00$' "$file" && grep -q -P '^selected:\t1$' "$file" &&
    grep -q -P '^\t+maze --root\t+    \\n\\$' "$file" && grep -q -P '^-\t+velko3 --root\t+    \\n$' "$file"
  check $? "a file kept through a link keeps all it had, its link and its mode:
$(cat "$file")"
  ls -A "$work/kept/dotfiles" | grep -q -v '^xscreensaver$'
  [ $? -ne 0 ]
  check $? "and nothing is left beside it"

  # XScreenSaver itself, running what its list now names.
  if ! command -v xscreensaver >/dev/null; then
    echo "skip the daemon: XScreenSaver is not installed (Debian package xscreensaver)"
  elif ! command -v Xvfb >/dev/null; then
    echo "skip the daemon: Xvfb is not installed"
  elif [ "$(id -u)" -eq 0 ] && ! setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$bin/zolt" 2>/dev/null; then
    echo "skip the daemon: the unprivileged user cannot reach $bin/zolt"
  else
    chmod 755 "$work"
    PC_UNDER_XVFB=1 PC_WORK=$work python3 "$(dirname "$0")/own_x_server.py" 1024x768x24 "$0" "$@"
    check $? "XScreenSaver runs them from its list"
  fi
  [ $failures -eq 0 ]
  exit
fi

home=$PC_WORK/daemon
mkdir "$home"
HOME=$home "$add" >/dev/null
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R 65534:65534 "$home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
user() { "${as_user[@]}" env HOME="$home" PATH="$bin:/usr/bin:/bin" SDL_AUDIODRIVER=dummy "$@"; }
# The hack running NAME --root in XScreenSaver's window on this display, by
# its process.
hack_pid() {
  local p environment
  for p in $(pgrep -x -f "$1 --root"); do
    environment=$(tr '\0' '\n' 2>/dev/null <"/proc/$p/environ")
    if grep -q '^XSCREENSAVER_WINDOW=' <<<"$environment" &&
       grep -q -E "^DISPLAY=$DISPLAY(\.0)?$" <<<"$environment"; then
      echo "$p"
      return
    fi
  done
}
wait_for_hack() {
  local i pid
  for i in $(seq 100); do
    pid=$(hack_pid "$1")
    [ -n "$pid" ] && echo "$pid" && return
    sleep 0.1
  done
}
user xscreensaver --no-splash --log "$home/log" 2>/dev/null &
daemon=$!
for i in $(seq 100); do user xscreensaver-command -version >/dev/null 2>&1 && break; sleep 0.1; done
n=1
for hack in zolt velko3; do
  user xscreensaver-command -select $n >/dev/null 2>&1
  pid=$(wait_for_hack $hack)
  [ -n "$pid" ]
  check $? "xscreensaver-command -select $n runs '$hack --root' in XScreenSaver's window"
  n=$((n + 1))
done
user xscreensaver-command -exit >/dev/null 2>&1
wait $daemon
# The daemon signals its hacks as it exits and does not wait for them: on a
# busy machine one may still be on its way out, so give it a while to go.
gone() { [ -z "$(hack_pid zolt)$(hack_pid velko3)" ]; }
for i in $(seq 100); do gone && break; sleep 0.1; done
gone
check $? "and ends them as it ends"
[ $failures -eq 0 ] || grep "zolt\|velko3" "$home/log"
[ $failures -eq 0 ]
