#!/usr/bin/env bash
# A pyramid drawn on a real scheduler: a one-node Slurm cluster (Debian's
# slurm-wlm and munge, as root, everything in a scratch directory) runs
# quorimax-render as an array job of three tasks, and its finish as a job
# that depends on them; the pyramid must be the one a single run draws,
# byte for byte. Skipped (77) without the packages or root.
#   slurm_pyramid_test.sh QUORIMAX_RENDER
set -euo pipefail
render=$1
for tool in munged slurmctld slurmd sbatch sinfo setpriv; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not found (apt-get install slurm-wlm munge)"; exit 77; }
done
[ "$(id -u)" = 0 ] || { echo "SKIP: the one-node cluster runs its daemons as root"; exit 77; }

# The scratch directory is in the test's own (the build tree), not the
# temporary one: that may be private to the user (mode 0700), and munged,
# which runs as munge, must reach its socket's directory.
work=$(mktemp -d "$PWD/slurm-scratch.XXXXXX")
chmod 0755 "$work"
stop_daemons() {
  for pid_file in "$work/slurmd.pid" "$work/slurmctld.pid" "$work/munge/munged.pid"; do
    [ -s "$pid_file" ] || continue
    pid=$(cat "$pid_file")
    kill "$pid" 2>/dev/null || continue
    # Gone once kill can no longer reach it.
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  done
}
trap 'stop_daemons; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log "$work"/run/*.out; do [ -f "$log" ] && { echo "== $log"; tail -20 "$log"; }; done
  exit 1
}
# Waits up to a minute for a condition (a command) to hold.
wait_for() {
  local what=$1; shift
  for _ in $(seq 600); do "$@" && return 0; sleep 0.1; done
  fail "$what"
}

# munge: a key of its own, readable by munge alone, and a socket in a
# directory others may enter.
mkdir "$work/munge"
head -c 1024 /dev/urandom >"$work/munge/munge.key"
chmod 0600 "$work/munge/munge.key"
chown -R munge:munge "$work/munge"
chmod 0755 "$work/munge"
setpriv --reuid munge --regid munge --clear-groups munged --key-file="$work/munge/munge.key" \
  --socket="$work/munge/munge.socket" --pid-file="$work/munge/munged.pid" \
  --log-file="$work/munge/munged.log" --seed-file="$work/munge/munged.seed"
setpriv --reuid munge --regid munge --clear-groups test -x "$work/munge" ||
  fail "munge cannot enter $work: every folder above it must be open to others"
wait_for "munged did not start" test -S "$work/munge/munge.socket"

# Two free ports of the machine's, for the controller and the node.
read -r controller_port node_port < <(python3 -c '
import socket
s = [socket.socket() for _ in range(2)]
for x in s: x.bind(("127.0.0.1", 0))
print(*[x.getsockname()[1] for x in s])')
mkdir "$work/state" "$work/spool" "$work/run"
cat >"$work/slurm.conf" <<CONF
ClusterName=pctest
SlurmctldHost=localhost
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge/munge.socket
CredType=cred/munge
SlurmctldPort=$controller_port
SlurmdPort=$node_port
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
MailProg=/bin/true
ReturnToService=2
NodeName=localhost CPUs=2 State=UNKNOWN
PartitionName=pyramids Nodes=localhost Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$work/slurm.conf
slurmctld -f "$SLURM_CONF"
slurmd -f "$SLURM_CONF"
node_idle() { [ "$(sinfo -h -o %T 2>/dev/null)" = idle ]; }
wait_for "the node did not come up idle" node_idle

# The set, the tasks' script and the finish's: only the folder is shared.
cd "$work/run"
printf '2\n-0.123 0.745\n0 0\n0 0\n' >set.JUL
draw="'$render' set.JUL --size 4500x2600 --quality draft --threads 1"
printf '#!/bin/sh\nexec %s --pyramid slurm\n' "$draw" >task.sh
printf '#!/bin/sh\nexec %s --pyramid slurm --finish\n' "$draw" >finish.sh
tasks=$(sbatch --parsable --array=0-2 --output="$work/run/task-%a.out" task.sh) || fail "sbatch --array refused"
# --wait: sbatch returns when the finish has ended, with its status.
sbatch --wait --quiet --dependency="afterok:$tasks" --output="$work/run/finish.out" finish.sh ||
  fail "the finishing job failed"
grep -q "task 2 of 3" "$work/run/task-2.out" || fail "the array's third task did not say it was task 2 of 3"

eval "$draw --pyramid one" 2>/dev/null || fail "the single run failed"
diff -r one slurm >/dev/null || fail "the array job's pyramid differs from the single run's"
[ -s slurm/set.dzi ] || fail "no .dzi"
echo "PASS: three array tasks and a dependent finish drew the single run's pyramid"
