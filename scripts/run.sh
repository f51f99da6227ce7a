#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build -j "$(nproc)"

if [[ -x build/ui/terzine ]]; then
  exec build/ui/terzine "$@"
fi
# Without the desktop program, show the engine at work.
echo "Demo: 2000 random automatic spins with seed 1"
exec build/cli/terzine-sim --random 2000 --seed 1
