#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds everything, runs every test binary under
# AddressSanitizer + UndefinedBehaviorSanitizer and a bounded run of every fuzz target; then runs
# every test of the release build, whose summary closes the output. Run it as yourself: it asks for
# sudo only when Debian packages are missing (CI runs it as root in a checkout of root's own).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build-owner.sh
check_build_owner build build-asan build-fuzz
./scripts/install-deps.sh
# The web show's browser tests drive Debian's headless browser with a driver pinned by npm.
./scripts/install-browser-driver.sh
jobs=$(nproc)

# Every tracked source as .clang-format lays it out.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

cmake --preset release
cmake --build build -j "$jobs"

# Every test under the sanitizers. Leak checking is off here: Qt's platform and media plugins
# keep allocations until exit that are not the program's; the fuzz targets check leaks.
cmake --preset sanitize
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --timeout 600 -j "$jobs"

./scripts/fuzz.sh "${FUZZ_SECONDS:-60}"

ctest --test-dir build --output-on-failure --timeout 300

# The Debian package installed into a fresh Debian 12 root: it downloads that root (about 100 MB)
# and builds the package once more, so it runs only when asked.
if [ "${VELMIX_PACKAGE_TEST:-0}" = 1 ]; then
  ./scripts/package-test.sh
else
  echo "package-test: not run (set VELMIX_PACKAGE_TEST=1 to run it; it needs root and debootstrap)"
fi
