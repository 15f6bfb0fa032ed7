#!/usr/bin/env bash
# Builds the Debian package: a release build installed under /usr, packed by CPack into
# build-package/velmix_VERSION_amd64.deb (the path is printed last).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${VELMIX_PACKAGE_BUILD:-build-package}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVELMIX_TESTS=OFF -DVELMIX_BENCH=OFF
cmake --build "$dir" -j "$(nproc)"
(cd "$dir" && cpack -G DEB)
ls "$PWD/$dir"/velmix_*_amd64.deb
