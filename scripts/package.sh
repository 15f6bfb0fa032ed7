#!/usr/bin/env bash
# Builds the Debian package: an optimised build without the tests (the release preset's flags, so
# ccache shares its objects; CPack strips the programs), installed under /usr and packed by CPack
# into build-package/velmix_VERSION_amd64.deb (its path is printed last), and checked by lintian.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${VELMIX_PACKAGE_BUILD:-build-package}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DVELMIX_TESTS=OFF -DVELMIX_BENCH=OFF -DVELMIX_RUNTIME_WMA=ON
cmake --build "$dir" -j "$(nproc)"
(cd "$dir" && cpack -G DEB)
deb=$(ls "$PWD/$dir"/velmix_*_amd64.deb)
# Debian's own checks of a package: any error stops here (warnings are shown, on stderr, so that
# the package's path stays the last line of the output).
command -v lintian >/dev/null || { echo "package.sh: lintian is not installed (scripts/install-deps.sh)" >&2; exit 1; }
lintian --fail-on error "$deb" >&2 || { echo "package.sh: lintian found errors in $deb" >&2; exit 1; }
echo "$deb"
