#!/usr/bin/env bash
# Builds the Debian package of both programs in build-package/ with the
# distribution's hardening flags, then checks it with lintian. The package
# lands at build-package/terzine_<version>_<arch>.deb; install it with
#   apt-get install ./build-package/terzine_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
dir=build-package
jobs=${JOBS:-$(nproc)}

# The flags Debian builds its own packages with: fortified sources, stack
# protector, read-only relocations bound at start-up.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
export CPPFLAGS="$(dpkg-buildflags --get CPPFLAGS)"
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $CPPFLAGS"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBUILD_GUI=ON -DBUILD_TESTING=OFF -DBUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$jobs"
rm -f "$dir"/terzine_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)

deb=$(ls "$dir"/terzine_*.deb)
echo "=== $deb"
dpkg-deb --field "$deb"
# Errors fail the build; warnings are printed to be read.
lintian --fail-on error --info "$deb"
echo "Install it with: apt-get install ./$deb"
