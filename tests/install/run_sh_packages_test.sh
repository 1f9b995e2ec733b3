#!/usr/bin/env bash
# What ./run.sh installs, on a machine that has nothing: a program's command
# installs only what building and running needs, the test command the test
# tools too; and while another package manager holds apt's lock it waits,
# saying so in one line. apt-get, dpkg-query and cmake are stand-ins on
# PATH that record what they are asked and install nothing.
#   run_sh_packages_test.sh RUN_SH
set -euo pipefail
run_sh=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/pc-run-sh.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A checkout of its own, so that nothing of the real one is built or touched.
mkdir "$work/checkout" "$work/fake"
cp "$run_sh" "$work/checkout/run.sh"
mkdir "$work/checkout/cmake"
cp "$(dirname "$run_sh")/cmake/programs.txt" "$work/checkout/cmake/"
cat >"$work/fake/dpkg-query" <<'FAKE'
#!/bin/sh
exit 1
FAKE
# apt-get: the lock is held for the first LOCKED calls.
cat >"$work/fake/apt-get" <<'FAKE'
#!/bin/sh
calls=$(($(cat "$PC_FAKE/calls" 2>/dev/null || echo 0) + 1))
echo $calls >"$PC_FAKE/calls"
if [ "$calls" -le "${PC_FAKE_LOCKED:-0}" ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
echo "$*" >>"$PC_FAKE/apt.log"
FAKE
printf '#!/bin/sh\nexit 1\n' >"$work/fake/cmake"
printf '#!/bin/sh\nexec "$@"\n' >"$work/fake/sudo"
chmod +x "$work/fake/"*
run() {  # run COMMAND: the stand-ins' records afresh; sets out
  rm -f "$work/fake/apt.log" "$work/fake/calls"
  out=$(cd "$work" && PATH="$work/fake:$PATH" PC_FAKE="$work/fake" "$work/checkout/run.sh" "$@" 2>&1) || true
  installed=$(grep '^install' "$work/fake/apt.log" || true)
}

for program in zolt quorimax; do
  run "$program"
  [[ $installed == *libsdl2-dev* && $installed == *libtomlplusplus-dev* ]] ||
    fail "./run.sh $program does not install what the build needs: $installed"
  for tool in libgtest-dev xvfb imagemagick sox clang xdotool; do
    [[ $installed != *"$tool"* ]] || fail "./run.sh $program installs the test tool $tool: $installed"
  done
done
run test
for tool in libsdl2-dev libgtest-dev xvfb x11-utils imagemagick sox clang; do
  [[ $installed == *"$tool"* ]] || fail "./run.sh test does not install $tool: $installed"
done

PC_FAKE_LOCKED=2 run zolt
[ "$(grep -c 'Waiting for the package manager' <<<"$out")" -eq 1 ] ||
  fail "with apt's lock held, not one line saying it waits: $out"
[[ $out != *"Could not get lock"* ]] || fail "apt's own message about its lock is shown: $out"
grep -q '^update' "$work/fake/apt.log" && [[ $installed == *libsdl2-dev* ]] ||
  fail "once the lock is free the packages are not installed: $(cat "$work/fake/apt.log")"
echo "run.sh installs by command and waits for apt's lock"
