#!/bin/bash
# One study split over a Slurm job array, one shard per array task:
#
#   sbatch --array=0-3 scale/study-array.sbatch GAMES SEED [study options...]
#   terzine-sim merge --json partial-{0..3}.json
#
# The array indices must run 0..N-1: task K plays shard K of N and writes
# partial-K.json into the folder sbatch was called from, which every node has
# to see (a shared folder). The seed is required, since shards seeded from
# their own clocks would play games of different studies. TERZINE_SIM names
# the program when it is not on the PATH of the nodes.
#
# Task K keeps its games done in partial-K.ckpt (and partial-K.ckpt.rows)
# beside its partial file, saved every minute (--checkpoint-every SECONDS
# among the study options changes that). The name depends on the shard alone,
# so a task that runs again goes on from there, whether Slurm requeued it or
# the same array was submitted again after a cancelled or failed job. Both
# files are removed once partial-K.json is written. A checkpoint of another
# study left in the folder is refused and the task fails saying why: remove
# it, or give each study a folder of its own.
#
# Slurm sends TERM to this script alone 120 s before the time limit (--time);
# `scancel --batch --signal=TERM JOB_K` (or USR1) does the same at any
# moment; Slurm 22.05 delivers it but may answer "Job can not be altered now"
# while other tasks of the array still wait. The script passes it on,
# terzine-sim saves its checkpoint and stops, and the script requeues its own
# task, since Slurm does not requeue a task that reaches its limit. When Slurm
# ends the task itself (scancel, scontrol requeue, preemption), it signals
# terzine-sim directly, which saves its checkpoint; requeueing is then
# Slurm's choice. A requeued task waits about two minutes before it is
# eligible to start again.
#SBATCH --job-name=terzine-study
#SBATCH --output=study-%A_%a.out
#SBATCH --open-mode=append
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --requeue
#SBATCH --signal=B:TERM@120
set -euo pipefail

if (($# < 2)) || [[ -z ${SLURM_ARRAY_TASK_ID:-} ]]; then
    echo "usage: sbatch --array=0-(N-1) $0 GAMES SEED [study options...]" >&2
    exit 2
fi
games=$1 seed=$2
shift 2
shards=$((SLURM_ARRAY_TASK_MAX + 1))
if ((${SLURM_ARRAY_TASK_MIN:-0} != 0 || ${SLURM_ARRAY_TASK_COUNT:-$shards} != shards)); then
    echo "the array indices must be 0..N-1 (sbatch --array=0-$SLURM_ARRAY_TASK_MAX)" >&2
    exit 2
fi

task=${SLURM_ARRAY_JOB_ID}_$SLURM_ARRAY_TASK_ID
checkpoint=partial-$SLURM_ARRAY_TASK_ID.ckpt
program='' stop='' status=0

# The task's state as Slurm has it, empty if Slurm does not answer.
# shellcheck disable=SC2317 # called from the trap
task_state() { scontrol show job -o "$task" 2>/dev/null | sed -n 's/.*JobState=\([A-Z_]*\).*/\1/p' || true; }

# TERM or USR1 to this script: stop terzine-sim, then requeue. A task Slurm
# is already ending has had its TERM from Slurm, and a second one would kill
# terzine-sim before its checkpoint is saved.
# shellcheck disable=SC2317 # the trap's
on_stop_signal() {
    [[ -z $stop ]] || return 0
    local state
    state=$(task_state)
    if [[ -n $state && $state != RUNNING ]]; then
        stop=slurm
        return 0
    fi
    stop=requeue
    if [[ -n $program ]]; then kill -TERM "$program" 2>/dev/null || true; fi
}

# Sets status to terzine-sim's exit status. A trapped signal cuts a wait
# short, so waiting goes on while the program runs. Bash may lose the status
# of a program that ends at that very moment (a wait then gives -1); the
# checkpoint, kept when it stopped and removed when it finished, tells which.
wait_for_program() {
    while :; do
        wait "$program" && status=0 || status=$?
        kill -0 "$program" 2>/dev/null || break
    done
    wait "$program" && status=0 || status=$?
    if ((status < 0 || status > 255)); then
        if [[ -e $checkpoint ]]; then status=143; else status=0; fi
    fi
}

trap on_stop_signal TERM USR1
if [[ -e $checkpoint ]]; then echo "task $task goes on from $checkpoint"; fi
"${TERZINE_SIM:-terzine-sim}" study --games "$games" --seed "$seed" \
    --threads "${SLURM_CPUS_PER_TASK:-1}" --quiet --checkpoint "$checkpoint" \
    --shard "$SLURM_ARRAY_TASK_ID/$shards" --partial "partial-$SLURM_ARRAY_TASK_ID.json" "$@" &
program=$!
# A signal that came before the program started.
if [[ $stop == requeue ]]; then kill -TERM "$program" 2>/dev/null || true; fi
wait_for_program

if [[ $stop == requeue && $status == 143 ]]; then
    # Requeueing ends this run of the script with a TERM of its own.
    trap '' TERM USR1
    if scontrol requeue "$task"; then
        echo "task $task requeued, to go on from $checkpoint"
    else
        echo "task $task could not be requeued: submit the array again to go on from $checkpoint" >&2
    fi
fi
exit "$status"
