#!/usr/bin/env bash
# The programs' command line as a user meets it.
#   command_line_e2e.sh BIN_DIR
# With no display: --help and --version answer with status 0 and open no
# window, and every refused option or value is one line on standard error
# naming it, with status 2 and nothing else. Under Xvfb (re-run on an X
# server of its own when there is one): --scale sizes the window, --adapter reaches
# the machine, and a run with sound but no sound card, no SDL_AUDIODRIVER and
# no XDG_RUNTIME_DIR writes nothing on the terminal.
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

if [ -z "${PC_UNDER_XVFB:-}" ]; then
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
  if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    PC_UNDER_XVFB=1 python3 "$(dirname "$0")/own_x_server.py" 1024x768x24 "$0" "$@"
    check $? "under Xvfb"
  else
    echo "skip the window part: Xvfb or xdotool is missing"
  fi
  [ $failures -eq 0 ]
  exit
fi

cd "$work"
window_of() { timeout 10 xdotool search --sync --name "^$1\$" 2>/dev/null | head -1; }

# On this 1024x768 screen scale 1 fits; 2 and 16 are reduced to it, with one
# line that says so.
for scale in 1 2 16; do
  SDL_AUDIODRIVER=dummy "$bin/zolt" --scale $scale 2>"$work/scale.err" &
  pid=$!
  window=$(window_of zolt)
  geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: //p')
  kill $pid; wait $pid 2>/dev/null
  said=$(cat "$work/scale.err")
  if [ $scale -eq 1 ]; then
    [ "$geometry" = "640x480" ] && [ -z "$said" ]
  else
    [ "$geometry" = "640x480" ] && [ "$(wc -l <"$work/scale.err")" -eq 1 ] &&
      [[ $said == "zolt: --scale $scale ("*") does not fit the screen's 1024x768: scale 1 (640x480) instead" ]]
  fi
  check $? "zolt --scale $scale opens a ${geometry:-missing} window; it said '$said'"
done

# SDL failing on a display that answers: said so, with SDL's own reason.
SDL_VIDEODRIVER=nosuch "$bin/velko3" >/dev/null 2>"$work/nosuch.err"
status=$?
said=$(cat "$work/nosuch.err")
[ $status -eq 1 ] && [ "$(wc -l <"$work/nosuch.err")" -eq 1 ] &&
  [ "$said" = "velko3: cannot open a window: the X server on DISPLAY=$DISPLAY answers, but SDL cannot use it (SDL: nosuch not available)" ]
check $? "velko3 with a video driver SDL does not have: status $status, '$said'"

# WAYLAND_DISPLAY without XDG_RUNTIME_DIR beside a working X display: the
# window opens on X and nothing is said.
WAYLAND_DISPLAY=wayland-0 SDL_AUDIODRIVER=dummy env -u XDG_RUNTIME_DIR "$bin/zolt" 2>"$work/wayland.err" &
pid=$!
window=$(window_of zolt)
kill $pid; wait $pid 2>/dev/null
[ -n "$window" ] && [ ! -s "$work/wayland.err" ]
check $? "zolt with WAYLAND_DISPLAY and no XDG_RUNTIME_DIR opens on X, quietly: $(head -c 300 "$work/wayland.err")"

# quorimax needs EGA or VGA: on CGA it says so, waits for a key and ends with 1.
SDL_AUDIODRIVER=dummy "$bin/quorimax" --adapter cga 2>/dev/null &
pid=$!
window=$(window_of quorimax)
xdotool key --window "$window" space; sleep 0.5; xdotool key --window "$window" space
wait $pid
status=$?
[ $status -eq 1 ]
check $? "quorimax --adapter cga ends with status $status after its message"

# Sound on with no sound card: SDL is left to find none, quietly.
env -u SDL_AUDIODRIVER -u XDG_RUNTIME_DIR "$bin/velko3" 2>"$work/velko3.err" >/dev/null &
pid=$!
window=$(window_of velko3)
xdotool key --window "$window" space; sleep 0.3; xdotool key --window "$window" v; sleep 1
xdotool key --window "$window" q
wait $pid
status=$?
[ $status -eq 0 ] && [ ! -s "$work/velko3.err" ]
check $? "velko3 with sound and no sound card: status $status, nothing on the terminal $(head -c 300 "$work/velko3.err")"
[ $failures -eq 0 ]
