#!/usr/bin/env bash
# Replays a recorded scenario corpus with two builds and reports every
# difference in what the programs did: screen dumps, saved files, speaker
# logs, recordings, console output and exit status.
#   PC_SCENARIO_CORPUS=DIR ctest --test-dir BUILD_BEFORE   (records DIR)
#   tests/replay_corpus.sh DIR BIN_BEFORE BIN_AFTER
# BIN_* are the builds' bin directories. Exit status 0 when both builds
# agree on every scenario, 1 when one differs (the differences are listed).
set -uo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 CORPUS BIN_BEFORE BIN_AFTER" >&2
  exit 2
fi
corpus=$(cd "$1" && pwd) || exit 2
before=$(cd "$2" && pwd) || exit 2
after=$(cd "$3" && pwd) || exit 2
work=$(mktemp -d "${TMPDIR:-/tmp}/pc-replay.XXXXXX")
trap 'rm -rf "$work"' EXIT

replay() {  # replay BIN SCENARIO OUT: runs the scenario in a fresh copy of its directory
  local program script
  program=$(sed -n 1p "$2/cmd")
  script=$(sed -n 2p "$2/cmd")
  cp -r "$2/in" "$3"
  (cd "$3" && timeout 120 "$1/$program" "$script" >"$3/_console" 2>&1; echo "exit $?" >>"$3/_console")
}

count=0
differing=0
for scenario in "$corpus"/*/; do
  [ -f "$scenario/cmd" ] || continue
  name=$(basename "$scenario")
  rm -rf "$work/before" "$work/after"
  replay "$before" "$scenario" "$work/before"
  replay "$after" "$scenario" "$work/after"
  count=$((count + 1))
  if ! difference=$(cd "$work" && diff -r before after); then
    differing=$((differing + 1))
    echo "== $name ($(sed -n 1p "$scenario/cmd"))"
    echo "$difference" | head -20
  fi
done
echo "$count scenarios replayed; $differing differ"
[ "$count" -gt 0 ] || { echo "no scenarios in $corpus" >&2; exit 2; }
[ "$differing" -eq 0 ]
