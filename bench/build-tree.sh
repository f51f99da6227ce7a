# shellcheck shell=bash
# The Release tree the benchmarks time, configured and built the same way for
# all of them. Sourced; from the repository root:
#
#   build_bench_tree BUILD ON|OFF TARGET...
#
# ON or OFF builds the window or leaves it out; JOBS sets the build jobs
# (default 2). The lock keeps two benchmarks from building one tree at once.
build_bench_tree() {
    local build=$1 gui=$2
    shift 2
    local generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    flock /tmp/build.lock cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_BENCH=ON -DBUILD_GUI="$gui" -DBUILD_TESTING=OFF >/dev/null
    flock /tmp/build.lock cmake --build "$build" -j "${JOBS:-2}" --target "$@" >/dev/null
}
