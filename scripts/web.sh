#!/usr/bin/env bash
# The engine, terzine-sim and the engine's binding in WebAssembly, built with Debian's emscripten
# from the same CMake files as the native build, in build-web/.
#
#   bash scripts/web.sh build    installs what is missing, builds build-web/
#
# Then `node build-web/cli/terzine-sim.js ARGS` runs terzine-sim, and
# build-web/web/terzine-engine.js is the binding the web app loads.
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian's emscripten finds its JavaScript modules (acorn) in Debian's node
# folder, which a node not from Debian does not search.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

build() {
    bash scripts/install-deps.sh --web
    emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_GUI=OFF -DBUILD_TESTING=OFF >/dev/null
    cmake --build build-web -j "$(nproc)" --target terzine-sim terzine-engine
}

case ${1:-} in
build) build ;;
*)
    echo "usage: bash scripts/web.sh build" >&2
    exit 2
    ;;
esac
