#!/usr/bin/env bash
# Installs what is needed, checks the formatting, builds everything, runs every test binary under
# AddressSanitizer + UndefinedBehaviorSanitizer and a bounded run of every fuzz target; then runs
# every test of the release build, whose summary closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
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
