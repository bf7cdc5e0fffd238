#!/usr/bin/env bash
# one_node_cluster.sh: run a command on a SLURM cluster of this one machine.
#
# usage: workflow/slurm/one_node_cluster.sh [--state DIR] [--cpus N] COMMAND [ARGS...]
#
# Starts munged (a key and socket of its own), slurmctld and slurmd with a
# generated slurm.conf: one node named after `hostname -s` on 127.0.0.1, with
# the CPUs (at most N with --cpus) and memory `slurmd -C` reads off the
# machine, in one partition `famcnv`. Everything lives in DIR (default: a
# new folder under /tmp, removed at the end): key, socket, configuration,
# state, spool and the daemons' logs.
# COMMAND runs with SLURM_CONF pointing there, so sbatch, squeue, scancel and
# Snakemake's --slurm use this cluster and no other. At the end the cluster's
# jobs are cancelled and the three daemons stopped by their process IDs.
#
# Exits with COMMAND's status; with 77 and the reason on stderr when the
# cluster cannot start here (not root, SLURM or munge not installed, a daemon
# that does not come up). Needs root: slurmd starts the jobs.
set -euo pipefail

SKIP=77
say() { echo "one_node_cluster: $*" >&2; }
cannot() { say "SLURM cannot start here: $*"; exit $SKIP; }

usage() { sed -n '2,18s/^# \{0,1\}//p' "$0"; }
state=""
max_cpus=""
while [[ ${1:-} == --state || ${1:-} == --cpus ]]; do
  [[ $# -ge 2 ]] || { usage; exit 2; }
  case $1 in
    --state) state=$2 ;;
    --cpus)
      [[ $2 =~ ^[1-9][0-9]*$ ]] || { say "--cpus needs a whole number of at least 1, not '$2'"; exit 2; }
      max_cpus=$2 ;;
  esac
  shift 2
done
[[ $# -ge 1 && $1 != -h && $1 != --help ]] || { usage; [[ ${1:-} == -h || ${1:-} == --help ]]; exit; }

[[ $(id -u) -eq 0 ]] || cannot "slurmd must run as root to start jobs (id -u is $(id -u))"
for prog in munged mungekey slurmctld slurmd sbatch squeue scancel scontrol sinfo srun; do
  command -v "$prog" >/dev/null || cannot "$prog is not installed (scripts/install-deps.sh installs slurm-wlm and munge)"
done
host=$(hostname -s)
[[ $host =~ ^[A-Za-z0-9][A-Za-z0-9-]*$ ]] || cannot "the host name '$host' is not a name SLURM takes for a node"

# The state folder. munged wants every folder above its socket searchable by
# all and none writable by others, and a socket path of at most 107 bytes.
own_state=0
if [[ -z $state ]]; then
  state=$(mktemp -d /tmp/famslurm.XXXXXX)
  own_state=1
else
  mkdir -p "$state"
  state=$(cd "$state" && pwd)
fi
chmod 755 "$state"
socket="$state/munge/socket"
((${#socket} <= 100)) || cannot "the munge socket path $socket is too long for a socket"
mkdir -p "$state/munge" "$state/ctld" "$state/spool" "$state/log"
chmod 700 "$state/ctld" "$state/spool"

pids=()   # started daemons, stopped in reverse order
names=()
child=""  # the command
conf="$state/slurm.conf"

# A client of this cluster that cannot hang the ending.
client() { SLURM_CONF=$conf timeout 10 "$@" 2>/dev/null || true; }

stop_all() {
  local status=$? i k pid
  trap - EXIT INT TERM
  # A signal ends the command first.
  if [[ -n $child ]] && kill -0 "$child" 2>/dev/null; then
    kill -TERM "$child" 2>/dev/null || true
    for ((i = 0; i < 50; i++)); do
      kill -0 "$child" 2>/dev/null || break
      sleep 0.2
    done
    kill -KILL "$child" 2>/dev/null || true
  fi
  if [[ -f $conf ]] && ((${#pids[@]} >= 2)); then
    # The cluster's jobs. Their processes hang off slurmstepd, not slurmd,
    # and would outlive it: those still there after scancel are killed by the
    # process IDs slurmd lists for its jobs.
    client scancel --quiet --partition famcnv
    for ((i = 0; i < 50; i++)); do
      [[ -z $(client squeue -h -o %i) ]] && break
      sleep 0.2
    done
    for pid in $(client scontrol listpids | awk 'NR > 1 && $1 ~ /^[0-9]+$/ { print $1 }'); do
      kill -KILL "$pid" 2>/dev/null || true
    done
  fi
  if ((status != 0)); then
    local name f
    for name in "${names[@]}"; do
      f=$state/log/$name.log
      [[ -s $f ]] || f=$state/log/$name.out
      [[ -s $f ]] || continue
      say "last lines of $name's log:"
      tail -n 10 "$f" | sed 's/^/    /' >&2
    done
  fi
  for ((k = ${#pids[@]} - 1; k >= 0; k--)); do
    pid=${pids[k]}
    kill -TERM "$pid" 2>/dev/null || continue
    for ((i = 0; i < 100; i++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      say "${names[k]} (pid $pid) did not stop; killing it"
      kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
  done
  ((own_state)) && rm -rf "$state"
  exit "$status"
}
trap stop_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Starts a daemon in the foreground of a background job, so that its process
# ID is known without reading a PID file.
start() { # NAME LOG COMMAND...
  local name=$1 log=$2
  shift 2
  "$@" > "$log" 2>&1 < /dev/null &
  pids+=($!)
  names+=("$name")
}

# The last lines a daemon wrote, on one line.
last_words() { # NAME
  cat "$state/log/$1.out" "$state/log/$1.log" 2>/dev/null | tail -n 3 | tr '\n' ' '
}

# Waits up to 20 s for CHECK to succeed after the last daemon started.
await() { # WHAT CHECK...
  local what=$1 i
  shift
  for ((i = 0; i < 100; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    kill -0 "${pids[-1]}" 2>/dev/null || cannot "$what stopped at once: $(last_words "${names[-1]}")"
    sleep 0.2
  done
  cannot "$what did not come up within 20 s: $(last_words "${names[-1]}")"
}

# munge: a fresh key, readable by root alone.
mungekey --create --keyfile "$state/munge/munge.key" > "$state/log/mungekey.log" 2>&1 ||
  cannot "mungekey failed: $(cat "$state/log/mungekey.log")"
chmod 600 "$state/munge/munge.key"
start munged "$state/log/munged.out" munged --foreground --socket "$socket" \
  --key-file "$state/munge/munge.key" --pid-file "$state/munge/munged.pid" \
  --seed-file "$state/munge/munged.seed"
munge_round_trip() { munge --socket "$socket" -n | unmunge --socket "$socket"; }
await munged munge_round_trip

# Two free TCP ports on the loopback for slurmctld and slurmd.
read -r ctld_port slurmd_port < <(/usr/bin/python3 -c '
import socket
ss = [socket.socket() for _ in range(2)]
for s in ss:
    s.bind(("127.0.0.1", 0))
print(*(s.getsockname()[1] for s in ss))') || cannot "no free TCP port on 127.0.0.1"

# The node as slurmd sees it: CPUs, sockets, cores, threads, memory.
node=$(slurmd -C 2>/dev/null | head -n 1)
[[ $node == "NodeName=$host "* && $node == *" CPUs="* && $node == *" RealMemory="* ]] ||
  cannot "slurmd -C gave '$node', not a node named $host"
cpus=$(sed -n 's/.* CPUs=\([0-9]*\).*/\1/p' <<< "$node")
overrides=""
if [[ -n $max_cpus ]] && ((max_cpus < cpus)); then
  # Fewer CPUs than the machine has: the node is declared by its CPU count
  # and memory alone, and slurmd takes the declaration over what it finds.
  cpus=$max_cpus
  node="NodeName=$host CPUs=$cpus RealMemory=$(sed -n 's/.* RealMemory=\([0-9]*\).*/\1/p' <<< "$node")"
  overrides="SlurmdParameters=config_overrides"
fi

cat > "$conf" <<EOF
# One-node cluster of $host, written by one_node_cluster.sh.
ClusterName=famcnv
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$state/ctld
SlurmdSpoolDir=$state/spool
SlurmctldPidFile=$state/ctld/slurmctld.pid
SlurmdPidFile=$state/spool/slurmd.pid
SlurmctldLogFile=$state/log/slurmctld.log
SlurmdLogFile=$state/log/slurmd.log
# No cgroups, accounting database or MPI: processes are tracked by their parents.
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
# Jobs share the node by CPUs and memory.
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU_Memory
SchedulerType=sched/backfill
ReturnToService=2
# A cancelled job's processes get 5 s between SIGTERM and SIGKILL; finished
# jobs stay visible to scontrol for 10 minutes.
KillWait=5
MinJobAge=600
$overrides
$node NodeAddr=127.0.0.1 State=UNKNOWN
PartitionName=famcnv Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF

export SLURM_CONF=$conf
# A SLURM environment inherited from an enclosing job would point elsewhere.
while read -r var; do unset "$var"; done < <(compgen -e | grep '^SLURM_' | grep -v '^SLURM_CONF$' || true)
start slurmctld "$state/log/slurmctld.out" slurmctld -D -c -f "$conf"
await slurmctld scontrol ping
start slurmd "$state/log/slurmd.out" slurmd -D -f "$conf"
node_idle() { [[ $(sinfo -h -n "$host" -o %T) == idle ]]; }
await "slurmd (node $host idle)" node_idle
say "cluster up in $state: node $host, $cpus CPUs, partition famcnv, SLURM_CONF=$conf"

# Tools that ask for the user by name (Snakemake's SLURM executor does).
export USER=${USER:-$(id -un)}
# The command runs in the background, so that a signal to this script is
# heard at once (and passed on) rather than when the command ends.
set +e
"$@" <&0 &
child=$!
wait "$child"
status=$?
child=""
exit "$status"
