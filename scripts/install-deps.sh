#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
#
#   bash scripts/install-deps.sh [--web]   --web: also what the WebAssembly
#                                          build needs (scripts/web.sh)
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev zlib1g-dev libfmt-dev
  qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  fonts-liberation xvfb xauth chromium libxml2-utils
  clang time parallel
  desktop-file-utils appstream man-db file dpkg-dev lintian
)
if [[ ${1:-} == --web ]]; then
  # Emscripten's own prebuilt system libraries come with it; node runs the result.
  packages+=(emscripten nodejs)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
