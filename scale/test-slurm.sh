#!/usr/bin/env bash
# Runs a sharded study on a one-node Slurm cluster started on this machine and
# checks that the merged partials give the report of the unsharded run, when
# two tasks are stopped in the middle of their games and requeued: task 1 as
# the time limit's warning stops it (TERM to the batch script, which requeues
# the task), task 2 as a preemption does (scontrol requeue). Both go on from
# their checkpoints, and no checkpoint is left once the job has ended.
#
#   bash scale/test-slurm.sh [GAMES [SEED]]
#
# As root on Debian 12. Installs slurm-wlm and munge if missing (no service
# is started by the installation), builds terzine-sim if needed (Release,
# -DBUILD_GUI=OFF, in build-slurm/; TERZINE_SIM=PATH uses that program
# instead), then starts munged, slurmctld and slurmd as plain daemons whose
# configuration, key, sockets, state and logs all live in one temporary
# folder, so nothing under /etc, /var or /run is touched. On exit, failed or
# not, the daemons are stopped and the folder removed.
set -euo pipefail

GAMES=${1:-4000}
SEED=${2:-20240601}
SHARDS=4
# Games of up to a million spins with stop levels seldom reached: a shard of
# 1000 games plays for about two seconds, time enough to stop it midway.
STUDY_OPTIONS=(--stop-win 300000 --stop-loss 300000 --max-spins 1000000)
# A checkpoint every so many games, so that one is there early in a shard.
SAVE_EVERY_GAMES=20
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PACKAGES=(slurm-wlm slurmd slurmctld slurm-client munge)
CTLD_PORT=${SLURMCTLD_PORT:-6817}
SLURMD_PORT=${SLURMD_PORT:-6818}

step() { printf '\n==> %s\n' "$*"; }
say() { printf '    %s\n' "$*"; }
die() {
    echo "error: $*" >&2
    exit 1
}

[[ $(id -u) == 0 ]] || die "run as root: it installs packages and starts daemons"

install_packages() {
    local p missing=() policy=/usr/sbin/policy-rc.d
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    step "Packages: ${PACKAGES[*]}"
    if ((${#missing[@]} == 0)); then
        say "all installed"
        return
    fi
    say "installing ${missing[*]}"
    # The packages would start their system services; this test runs its own
    # daemons, so a policy-rc.d that refuses every start covers the install.
    if [[ ! -e $policy ]]; then
        OWN_POLICY=$policy
        printf '#!/bin/sh\nexit 101\n' >"$policy"
        chmod 755 "$policy"
    fi
    export DEBIAN_FRONTEND=noninteractive
    local status=0 log
    log=$(mktemp)
    { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
        >"$log" 2>&1 || status=$?
    drop_own_policy
    ((status == 0)) || tail -n 20 "$log" >&2
    rm -f "$log"
    ((status == 0)) || die "apt-get install failed"
    say "installed: $(dpkg-query -W -f='${Package} ${Version}\n' slurmd munge | paste -sd ' ')"
}

OWN_POLICY=
drop_own_policy() {
    [[ -z $OWN_POLICY ]] || rm -f "$OWN_POLICY"
    OWN_POLICY=
}

find_program() {
    step "terzine-sim"
    if [[ -n ${TERZINE_SIM:-} ]]; then
        SIM=$(realpath "$TERZINE_SIM")
    else
        SIM=$ROOT/build-slurm/cli/terzine-sim
        if [[ ! -e $ROOT/build-slurm/build.ninja ]]; then
            say "configuring $ROOT/build-slurm: Release, -DBUILD_GUI=OFF"
            cmake -S "$ROOT" -B "$ROOT/build-slurm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
                -DBUILD_GUI=OFF -DBUILD_TESTING=OFF >/dev/null
        fi
        # Nothing to do when it is up to date; a changed source is rebuilt.
        say "building terzine-sim in $ROOT/build-slurm"
        cmake --build "$ROOT/build-slurm" --target terzine-sim -j "$(nproc)" 2>&1 |
            tail -n 20 | sed 's/^/    | /' || die "the build failed"
    fi
    [[ -x $SIM ]] || die "no program at $SIM"
    say "$SIM ($("$SIM" --version))"
}

port_is_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

write_config() {
    local host cpus memory
    host=$(hostname -s)
    # At least a CPU per shard, so that every task runs from the start: on
    # Slurm 22.05, scancel --batch on a task of an array that still has tasks
    # waiting delivers the signal but answers "Job can not be altered now"
    # and tries again for a minute and a half.
    cpus=$(nproc)
    ((cpus >= SHARDS)) || cpus=$SHARDS
    memory=$(awk '/^MemTotal:/ { print int($2 / 1024) }' /proc/meminfo)
    mkdir -p "$T/munge" "$T/ctld" "$T/spool" "$T/log" "$T/run"
    chmod 700 "$T/munge"
    : >"$T/plugstack.conf"
    cat >"$T/slurm.conf" <<EOF
# A one-node cluster for this test only; every path is under $T.
ClusterName=terzinetest
SlurmctldHost=$host(127.0.0.1)
SlurmUser=root
SlurmdUser=root
SlurmctldPort=$CTLD_PORT
SlurmdPort=$SLURMD_PORT
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$T/munge/munge.socket
StateSaveLocation=$T/ctld
SlurmdSpoolDir=$T/spool
SlurmctldPidFile=$T/slurmctld.pid
SlurmdPidFile=$T/slurmd.pid
SlurmctldLogFile=$T/log/slurmctld.log
SlurmdLogFile=$T/log/slurmd.log
PlugStackConfig=$T/plugstack.conf
# No cgroups: processes are tracked through /proc, tasks are not bound.
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SwitchType=switch/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SlurmdParameters=config_overrides
ReturnToService=2
MaxArraySize=1001
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=$memory State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
    export SLURM_CONF=$T/slurm.conf
    say "node $host: $cpus CPUs, $memory MB; slurmctld port $CTLD_PORT, slurmd port $SLURMD_PORT"
}

# Waits up to SECONDS for COMMAND to succeed, trying it every POLL seconds.
wait_for() {
    local end=$((SECONDS + $1))
    shift
    until "$@" 2>/dev/null; do
        ((SECONDS < end)) || return 1
        sleep "${POLL:-0.25}"
    done
}

start_cluster() {
    step "Starting munged, slurmctld and slurmd under $T"
    if ! port_is_free "$CTLD_PORT" || ! port_is_free "$SLURMD_PORT"; then
        die "port $CTLD_PORT or $SLURMD_PORT is taken (set SLURMCTLD_PORT and SLURMD_PORT)"
    fi
    write_config
    dd if=/dev/urandom of="$T/munge/munge.key" bs=1024 count=1 status=none
    chmod 400 "$T/munge/munge.key"
    # --force: munged refuses to run as root otherwise.
    munged --force --key-file="$T/munge/munge.key" --socket="$T/munge/munge.socket" \
        --pid-file="$T/munged.pid" --log-file="$T/log/munged.log" \
        --seed-file="$T/munge/munged.seed"
    wait_for 10 test -S "$T/munge/munge.socket" || die "munged did not start"
    say "munged: pid $(daemon_pid munged)"
    slurmctld -c -f "$SLURM_CONF"
    wait_for 30 quiet scontrol ping || die "slurmctld did not answer"
    say "slurmctld: pid $(daemon_pid slurmctld)"
    slurmd -f "$SLURM_CONF"
    wait_for 60 node_is_idle || die "the node did not come up: $(sinfo -h -N -o '%N %T %E')"
    say "slurmd: pid $(daemon_pid slurmd); node $(sinfo -h -N -o '%N %T')"
}

quiet() { "$@" >/dev/null 2>&1; }
node_is_idle() { [[ $(sinfo -h -N -o %T) == idle ]]; }

# daemon_pid NAME: the daemon's pid, remembered at the first look, since
# slurmd removes its pid file as it stops.
declare -A PIDS=()
daemon_pid() {
    [[ -z ${PIDS[$1]:-} && -s $T/$1.pid ]] && PIDS[$1]=$(cat "$T/$1.pid")
    echo "${PIDS[$1]:-}"
}

# Stops the daemons this script started, found by the pid files they wrote.
stop_cluster() {
    local status=$? name pid
    trap - EXIT
    drop_own_policy
    if [[ -n ${T:-} && -d $T ]]; then
        step "Stopping the cluster"
        for name in slurmd slurmctld munged; do daemon_pid $name >/dev/null; done
        if [[ -n ${PIDS[slurmctld]:-} ]]; then
            quiet scancel --user=root
            quiet scontrol shutdown
        fi
        for name in slurmd slurmctld munged; do
            pid=${PIDS[$name]:-}
            [[ -n $pid ]] || continue
            kill -0 "$pid" 2>/dev/null && kill "$pid" 2>/dev/null
            wait_for 20 eval "! kill -0 $pid" || kill -9 "$pid" 2>/dev/null
            say "$name (pid $pid) stopped"
        done
        ((status == 0)) || show_logs
        rm -rf "$T"
        say "removed $T"
    fi
    echo
    if ((status == 0)); then
        echo "PASS: $SHARDS Slurm array tasks, two stopped midway and requeued, merged into the report of the single run"
    else
        echo "FAIL (exit status $status)"
    fi
    exit "$status"
}

show_logs() {
    local log
    for log in "$T"/log/*.log "$T"/run/*.out; do
        [[ -s $log ]] || continue
        echo "--- last lines of $(basename "$log")"
        tail -n 15 "$log"
    done
}

without_performance() { sed 's/,"performance":{[^}]*}//' "$1"; }

# The task K of the job as Slurm names it.
task() { echo "${JOB}_$1"; }
# Pending until its begin time: how Slurm holds a requeued task back.
task_is_held() { [[ $(squeue -h -j "$(task "$1")" -t PENDING -o %r) == BeginTime ]]; }
job_is_over() { [[ -z $(squeue -h -j "$JOB") ]]; }

# stop_midway K HOW...: once task K has saved games to its checkpoint, stops
# it as HOW does (a command given the task).
stop_midway() {
    local shard=$1
    shift
    POLL=0.02 wait_for 120 test -s "partial-$shard.ckpt.rows" ||
        die "task $shard saved no games to partial-$shard.ckpt"
    "$@" "$(task "$shard")" || die "$* $(task "$shard") failed"
    say "task $shard: $* $(task "$shard"), with games saved in partial-$shard.ckpt"
}

# Waits until the stopped task K is back in the queue with its checkpoint and
# without a partial file, and lets it start again at once, where Slurm would
# hold it back two minutes.
release_requeued() {
    local shard=$1
    wait_for 60 grep -q "^stopped:" "study-${JOB}_$shard.out" ||
        die "task $shard did not stop: it may have ended first (raise GAMES)"
    wait_for 60 task_is_held "$shard" || die "task $shard was not requeued"
    [[ -s partial-$shard.ckpt && ! -e partial-$shard.json ]] ||
        die "task $shard was requeued without its checkpoint, or with its partial file"
    scontrol update JobId="$(task "$shard")" StartTime=now || die "task $shard could not be released"
    say "task $shard: stopped with partial-$shard.ckpt kept, requeued, released"
}

# Every task ended well, and the stopped ones went on from their checkpoints.
check_tasks() {
    local shard line restarts stopped=" $* "
    for ((shard = 0; shard < SHARDS; shard++)); do
        line=$(scontrol show job -o "$(task "$shard")") || die "no record of task $shard"
        [[ $line == *" JobState=COMPLETED "* && $line == *" ExitCode=0:0 "* ]] ||
            die "task $shard: $(grep -o 'JobState=[^ ]*\|ExitCode=[^ ]*' <<<"$line" | paste -sd ' ')"
        restarts=$(grep -o 'Restarts=[0-9]*' <<<"$line")
        if [[ $stopped == *" $shard "* ]]; then
            [[ $restarts == Restarts=1 ]] || die "task $shard: $restarts, expected one"
            grep -q "goes on from partial-$shard.ckpt" "study-${JOB}_$shard.out" ||
                die "task $shard did not go on from its checkpoint"
            say "task $shard: completed after one requeue, going on from its checkpoint:"
            sed 's/^/    | /' "study-${JOB}_$shard.out"
        else
            [[ $restarts == Restarts=0 ]] || die "task $shard: $restarts, expected none"
            say "task $shard: completed"
        fi
    done
    if compgen -G 'partial-*.ckpt*' >/dev/null; then
        die "checkpoints left behind: $(echo partial-*.ckpt*)"
    fi
    say "no checkpoint left"
}

run_study() {
    local last=$((SHARDS - 1)) shard failed=0 partials=()
    cd "$T/run"
    step "The cluster runs a job"
    srun --nodes=1 --ntasks=1 hostname | sed 's/^/    srun hostname: /' || die "srun failed"

    step "The study as a job array: $GAMES games, seed $SEED, $SHARDS shards, ${STUDY_OPTIONS[*]}"
    say "sbatch --array=0-$last scale/study-array.sbatch $GAMES $SEED ${STUDY_OPTIONS[*]}"
    JOB=$(TERZINE_SIM=$SIM TERZINE_SIM_CHECKPOINT_EVERY_GAMES=$SAVE_EVERY_GAMES sbatch --parsable \
        --array="0-$last" "$ROOT/scale/study-array.sbatch" "$GAMES" "$SEED" "${STUDY_OPTIONS[@]}") ||
        die "sbatch failed"
    say "job $JOB"
    stop_midway 1 scancel --batch --signal=TERM
    stop_midway 2 scontrol requeue
    release_requeued 1
    release_requeued 2
    wait_for 600 job_is_over || die "the job array did not end: $(squeue -h -j "$JOB" -o '%i %T %r' | paste -sd ' ')"
    check_tasks 1 2
    for ((shard = 0; shard < SHARDS; shard++)); do
        [[ -s partial-$shard.json ]] || die "task $shard wrote no partial-$shard.json"
        say "partial-$shard.json: $(wc -c <"partial-$shard.json") bytes"
        partials+=("partial-$shard.json")
    done

    step "Merging the partials"
    say "terzine-sim merge --json --csv merged.csv partial-{0..$last}.json"
    "$SIM" merge --json --csv merged.csv "${partials[@]}" >merged.json ||
        die "merge failed"
    "$SIM" merge "${partials[@]}" >merged.txt || die "merge failed"
    sed 's/^/    | /' merged.txt

    step "The same study in one run"
    say "terzine-sim study --games $GAMES --seed $SEED ${STUDY_OPTIONS[*]} --quiet --json --csv whole.csv"
    "$SIM" study --games "$GAMES" --seed "$SEED" "${STUDY_OPTIONS[@]}" --quiet --json --csv whole.csv >whole.json ||
        die "the single run failed"

    step "Comparing"
    if cmp -s <(without_performance whole.json) <(without_performance merged.json); then
        say "--json without \"performance\": identical"
    else
        say "--json without \"performance\": DIFFERENT"
        diff <(without_performance whole.json | tr ',' '\n') \
            <(without_performance merged.json | tr ',' '\n') | head -n 20 | sed 's/^/    /' || true
        failed=1
    fi
    if cmp -s whole.csv merged.csv; then
        say "--csv: identical ($(($(wc -l <whole.csv) - 1)) games)"
    else
        say "--csv: DIFFERENT"
        diff whole.csv merged.csv | head -n 10 | sed 's/^/    /' || true
        failed=1
    fi
    ((failed == 0)) || die "the merged study differs from the single run"
}

T='' JOB=''
trap stop_cluster EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
install_packages
find_program
T=$(mktemp -d /tmp/terzine-slurm.XXXXXX)
start_cluster
run_study
