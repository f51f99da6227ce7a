#!/usr/bin/env bash
# Builds terzine-sim of a given commit beside the working tree, without the
# window or tests, and prints the path of the binary; for comparing a change
# with the build before it (scripts/compare-outputs.sh, bench/run.sh --vs).
#
#   bash scripts/build-rev.sh REV [FOLDER]   FOLDER: default build-compare
#
# REV is checked out as a git worktree in FOLDER/src and built (Release,
# -DBUILD_GUI=OFF) in FOLDER/rev; builds share /tmp/build.lock with the
# other trees, so that two builds never run at once on a small machine.

set -u -o pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
REV=${1:?usage: build-rev.sh REV [FOLDER]}
FOLDER=${2:-$ROOT/build-compare}
LOCK=/tmp/build.lock

die() {
    echo "build-rev: $*" >&2
    exit 2
}

SHA=$(git -C "$ROOT" rev-parse --verify --quiet "$REV^{commit}") || die "$REV is not a commit"

mkdir -p "$FOLDER"
if [[ -e $FOLDER/src/.git ]]; then
    git -C "$FOLDER/src" checkout --quiet --detach "$SHA" || die "cannot check out $REV in $FOLDER/src"
else
    git -C "$ROOT" worktree add --quiet --detach "$FOLDER/src" "$SHA" || die "cannot add a worktree of $REV"
fi
if [[ ! -f $FOLDER/rev/CMakeCache.txt ]]; then
    flock "$LOCK" cmake -S "$FOLDER/src" -B "$FOLDER/rev" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_GUI=OFF -DBUILD_TESTING=OFF >/dev/null || die "cannot configure $FOLDER/rev"
fi
echo "building $REV ($(git -C "$ROOT" log -1 --format='%h %s' "$SHA")) in $FOLDER/rev" >&2
flock "$LOCK" cmake --build "$FOLDER/rev" --target terzine-sim >/dev/null || die "cannot build $FOLDER/rev"
echo "$FOLDER/rev/cli/terzine-sim"
