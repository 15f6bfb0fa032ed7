#!/usr/bin/env bash
# Builds every fuzz target with clang and runs each for a bounded time: the project image reader
# for SECONDS (default 60), the show finder for half that, the picture decoder, the transition
# stream reader and the update information page reader for a quarter.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build build-fuzz --target fuzz_project_image fuzz_show_attachment fuzz_picture_decoder \
  fuzz_transition_stream fuzz_information_page
corpus=build-fuzz/corpus
mkdir -p "$corpus"
# Seeds: an empty project and the sample show, made by the release build when there is one.
cli=build/bin/velmix-cli
if [ ! -x "$cli" ]; then
  cmake --build build-fuzz --target velmix-cli
  cli=build-fuzz/bin/velmix-cli
fi
"$cli" new "$corpus/empty.vlx"
cp build/sample/sample.vlx "$corpus/" 2>/dev/null || true
export ASAN_OPTIONS=detect_leaks=0
./build-fuzz/bin/fuzz_project_image -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -print_final_stats=1 "$corpus"
./build-fuzz/bin/fuzz_show_attachment -max_total_time="$((seconds / 2))" -max_len=65536 \
  -timeout=10 -print_final_stats=1
for target in fuzz_picture_decoder fuzz_transition_stream fuzz_information_page; do
  ./build-fuzz/bin/$target -max_total_time="$((seconds / 4))" -max_len=65536 -timeout=10 \
    -print_final_stats=1
done
