#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a strict
# build with library assertions, and an address + undefined-behaviour
# sanitizer build. A third build proves the engine builds without Qt. A
# fourth, build-web/, builds terzine-sim in WebAssembly (scripts/web.sh) and
# holds what it writes under node to what the third build's writes, byte for
# byte, over scripts/compare-outputs.sh's table of command lines; there the
# engine's binding (web/) is held to that terzine-sim's figures under node.
# A test that reports itself skipped (a tool, a processor feature or a
# privilege it needs is missing) fails the command: on the machine this
# command installs, every case must run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --web
# The include order needs no build, so a broken layer fails here at once.
bash scripts/check-layers.sh
jobs=$(nproc)

build_and_test() {
  local dir=$1 flags=$2 type=$3
  shift 3
  echo "=== ${dir}: ${type} ${flags}"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DCMAKE_CXX_FLAGS="$flags" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  local log="$dir/ctest.log"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" | tee "$log"
  if grep -q '(Skipped)' "$log"; then
    echo "=== ${dir}: skipped tests, which this machine should run:" >&2
    grep '(Skipped)' "$log" >&2
    return 1
  fi
}

build_and_test build-strict "-Wall -Wextra -Werror -D_GLIBCXX_ASSERTIONS" RelWithDebInfo
build_and_test build-sanitize "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" Debug
build_and_test build-nogui "-Wall -Wextra -Werror" Release -DBUILD_GUI=OFF

echo "=== build-web: terzine-sim in WebAssembly, against build-nogui's"
bash scripts/web.sh build
bash scripts/compare-outputs.sh --with "node $PWD/build-web/cli/terzine-sim.js"
echo "=== build-web: the engine's binding, against terzine-sim under node"
node --test web/test/binding.test.mjs
