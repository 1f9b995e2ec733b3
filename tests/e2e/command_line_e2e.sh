#!/usr/bin/env bash
# The programs' command line as a user meets it.
#   command_line_e2e.sh BIN_DIR
# With no display: --help and --version answer with status 0 and open no
# window, and every refused option or value is one line on standard error
# naming it, with status 2 and nothing else. What the options and the
# environment do where there is a display (--scale, --adapter, a video driver
# SDL lacks, WAYLAND_DISPLAY beside X, sound with no sound card) is the window
# test Window.CommandLine.
set -uo pipefail
bin=$(cd "$1" && pwd)
mapfile -t programs < <(grep -E '^[a-z0-9_-]+$' "$(dirname "$0")/../../cmake/programs.txt")
work=$(mktemp -d "${TMPDIR:-/tmp}/pc-command-line.XXXXXX")
trap 'rm -rf "$work"' EXIT
# A home of the test's own: nothing is kept for the real user.
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_DATA_HOME=$work/.local/share
failures=0
check() {  # check CONDITION-STATUS MESSAGE
  if [ "$1" -eq 0 ]; then echo "ok   $2"; else echo "FAIL $2"; failures=$((failures + 1)); fi
}
answer() {  # answer PROGRAM ARGS...: runs with no display; sets status, out, err
  env -u DISPLAY -u WAYLAND_DISPLAY "$bin/$1" "${@:2}" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

for program in "${programs[@]}"; do
  answer "$program" --help
  [ $status -eq 0 ] && [[ $out == "Usage: $program [OPTION]..."* ]] && [[ $out == *"man 6 $program"* ]] && [ -z "$err" ]
  check $? "$program --help: usage on standard output, status 0, no window"
  answer "$program" -h
  [ $status -eq 0 ] && [[ $out == "Usage: $program [OPTION]..."* ]]
  check $? "$program -h is --help"
  answer "$program-headless" -h
  [ $status -eq 0 ] && [[ $out == "Usage: $program-headless SCRIPT"* ]]
  check $? "$program-headless -h is --help"
  answer "$program" --version
  [ $status -eq 0 ] && [[ $out =~ ^$program\ [0-9]+\.[0-9]+\.[0-9]+$ ]] && [ -z "$err" ]
  check $? "$program --version: '$out'"
  answer "$program-headless" --help
  [ $status -eq 0 ] && [[ $out == "Usage: $program-headless SCRIPT"* ]]
  check $? "$program-headless --help"
  for refused in "--bogus|'--bogus'" "--scale 0|'0'" "--pace fast|'fast'" "--adapter hercules|'hercules'" \
                 "--no-mouse=1|--no-mouse" "picture.png|'picture.png'" "--pace|--pace" \
                 "--adapter VGAX|'VGAX'" "--pace MAXI|'MAXI'"; do
    arguments=${refused%%|*}
    named=${refused#*|}
    # shellcheck disable=SC2086
    answer "$program" $arguments
    [ $status -eq 2 ] && [ -z "$out" ] && [ "$(wc -l <"$work/err")" -eq 1 ] && [[ $err == "$program: "*"$named"* ]]
    check $? "$program $arguments: status $status, '$err'"
  done
done
# A display that names no server is said to be one, with its name.
for program in zolt velko3; do
  DISPLAY=:4093 env -u WAYLAND_DISPLAY "$bin/$program" >"$work/out" 2>"$work/err"
  status=$?
  err=$(cat "$work/err")
  [ $status -eq 1 ] && [ "$(wc -l <"$work/err")" -eq 1 ] && [[ $err == *"no X server answers on DISPLAY=:4093"* ]]
  check $? "$program on a display with no server: status $status, '$err'"
done
answer zolt
[ $status -eq 1 ] && [[ $err == *"DISPLAY and WAYLAND_DISPLAY are not set"* ]]
check $? "zolt with no display at all: status $status, '$err'"
# A Wayland display that cannot be found without XDG_RUNTIME_DIR is said
# so in the program's one line, and libwayland says nothing of its own.
WAYLAND_DISPLAY=wayland-0 env -u DISPLAY -u XDG_RUNTIME_DIR "$bin/zolt" >"$work/out" 2>"$work/err"
status=$?
err=$(cat "$work/err")
[ $status -eq 1 ] && [ "$(wc -l <"$work/err")" -eq 1 ] &&
  [ "$err" = "zolt: cannot open a window: WAYLAND_DISPLAY=wayland-0 cannot be found without XDG_RUNTIME_DIR" ]
check $? "zolt with WAYLAND_DISPLAY and no XDG_RUNTIME_DIR: status $status, '$err'"
# A capture folder is made, but only its last level: a mistyped path is
# refused at once, and nothing of it made.
answer zolt --capture-dir "$work/no/such/dir"
[ $status -eq 2 ] && [ "$(wc -l <"$work/err")" -eq 1 ] && [ ! -e "$work/no" ] &&
  [ "$err" = "zolt: --capture-dir $work/no/such/dir: $work/no/such is no folder (only the last folder of the path is made)" ]
check $? "zolt --capture-dir $work/no/such/dir: status $status, '$err'"
[ $failures -eq 0 ]
