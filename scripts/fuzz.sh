#!/usr/bin/env bash
# Builds the project image fuzzer with clang and runs it for a bounded time (default 60 s),
# seeded with valid images made by velmix-cli and the sample project.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build build-fuzz --target fuzz_project_image velmix-cli
corpus=build-fuzz/corpus
mkdir -p "$corpus"
./build-fuzz/bin/velmix-cli new "$corpus/empty.vlx"
cp data/sample/*.vlx "$corpus/" 2>/dev/null || true
ASAN_OPTIONS=detect_leaks=0 ./build-fuzz/bin/fuzz_project_image -max_total_time="$seconds" \
  -max_len=65536 -timeout=10 -print_final_stats=1 "$corpus"
