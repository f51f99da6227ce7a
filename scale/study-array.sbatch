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
#SBATCH --job-name=terzine-study
#SBATCH --output=study-%A_%a.out
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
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

exec "${TERZINE_SIM:-terzine-sim}" study --games "$games" --seed "$seed" \
    --threads "${SLURM_CPUS_PER_TASK:-1}" --quiet \
    --shard "$SLURM_ARRAY_TASK_ID/$shards" --partial "partial-$SLURM_ARRAY_TASK_ID.json" "$@"
