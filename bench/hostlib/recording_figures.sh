#!/usr/bin/env bash
# What a recording of each program costs, through the headless builds on
# the virtual clock at each program's own pace:
#   - the clip's size per minute, its frames and the time it covers;
#   - the memory of a ten-minute recording of zolt, sampled as it runs,
#     beside the same run without recording: flat means frames are written
#     as they come, not kept.
#   bench/hostlib/recording_figures.sh BIN_DIR
set -euo pipefail
bin=$(cd "${1:?usage: $0 BIN_DIR}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/pc-recording-figures.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The frames of a clip and the time they cover, from its blocks (a decoder
# would hold every frame of a long clip at once).
clip_frames() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
at = 13 + (3 * (2 << (data[10] & 7)) if data[10] & 0x80 else 0)
frames = delay = 0
def skip_blocks(at):
    while data[at]:
        at += data[at] + 1
    return at + 1
while data[at] != 0x3B:
    if data[at] == 0x21:
        if data[at + 1] == 0xF9:
            delay += data[at + 4] | data[at + 5] << 8
        at = skip_blocks(at + 2)
    else:
        flags = data[at + 9]
        at += 10 + (3 * (2 << (flags & 7)) if flags & 0x80 else 0)
        at = skip_blocks(at + 1)
        frames += 1
print(f"{frames} frames, {delay / 100:.2f} s", end="")
PY
}

echo "one minute of virtual time, each program at its own pace:"
mapfile -t programs < <(grep -E '^[a-z0-9_-]+$' "$(dirname "$0")/../../cmake/programs.txt")
for program in "${programs[@]}"; do
  start='key Space'
  [ "$program" = velko3 ] && start=$'wait 100\nkey Space'
  printf '%s\nrecord clip.gif\nwait 60000\nstoprecord\n' "$start" >"$work/$program.script"
  (cd "$work" && "$bin/$program-headless" "$program.script" >/dev/null)
  bytes=$(stat -c %s "$work/clip.gif")
  printf '  %-8s %6.2f MB a minute (%s)\n' "$program" "$(awk -v b="$bytes" 'BEGIN { print b / 1048576 }')" "$(clip_frames "$work/clip.gif")"
  rm "$work/clip.gif"
done

# The resident memory of a run, sampled every tenth of a second:
# "first-tenth-peak last-peak samples".
rss_while() {
  local script=$1
  (cd "$work" && exec "$bin/zolt-headless" "$script" >/dev/null) &
  local pid=$! samples=()
  while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && samples+=("$rss")
    sleep 0.1
  done
  wait "$pid"
  printf '%s\n' "${samples[@]}" | awk '{ v[NR] = $1 } END {
    tenth = int(NR / 10); if (tenth < 1) tenth = 1
    for (i = 1; i <= NR; i++) { if (i <= tenth && v[i] > early) early = v[i]; if (i > NR - tenth && v[i] > late) late = v[i]; if (v[i] > peak) peak = v[i] }
    printf "%d KB in the first tenth, %d KB in the last, %d KB at most (%d samples)", early, late, peak, NR }'
}

echo "ten minutes of zolt (resident memory):"
printf 'key Space\nrecord long.gif\nwait 600000\nstoprecord\n' >"$work/long.script"
printf 'key Space\nwait 600000\n' >"$work/plain.script"
echo "  recording:     $(rss_while long.script)"
echo "  clip:          $(stat -c %s "$work/long.gif" | awk '{ printf "%.1f MB", $1 / 1048576 }'), $(clip_frames "$work/long.gif")"
echo "  not recording: $(rss_while plain.script)"
