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

# Frames and hundredths of a second in a clip, read as a player reads it.
clip_frames() { identify -format '%T\n' "$1" | awk '{ n++; t += $1 } END { printf "%d frames, %.2f s", n, t / 100 }'; }

echo "one minute of virtual time, each program at its own pace:"
for program in quorimax zolt velko3; do
  start='key Space'
  [ "$program" = velko3 ] && start=$'wait 100\nkey Space'
  printf '%s\nrecord clip.gif\nwait 60000\nstoprecord\n' "$start" >"$work/$program.script"
  (cd "$work" && "$bin/$program-headless" "$program.script" >/dev/null)
  bytes=$(stat -c %s "$work/clip.gif")
  printf '  %-8s %6.2f MB a minute (%s)\n' "$program" "$(echo "$bytes / 1048576" | bc -l)" "$(clip_frames "$work/clip.gif")"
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
