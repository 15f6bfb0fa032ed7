#!/usr/bin/env bash
# Builds every fuzz target with clang and runs each for a bounded time: the project image reader
# for SECONDS (default 60), the show finder for half that, the picture decoder, the transition
# stream reader, the slide record reader, the update information page reader and the show programs' runtime reader for a
# quarter. Each target keeps its corpus in build-fuzz/corpus/<target>, so a run goes on from what
# the earlier ones found; the seeds are made here from the sample show.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
targets=(fuzz_project_image fuzz_show_attachment fuzz_picture_decoder fuzz_transition_stream
  fuzz_slide_record fuzz_information_page fuzz_runtime_payload)
cmake --preset fuzz >/dev/null
cmake --build build-fuzz --target "${targets[@]}" fuzz_transition_seeds velmix-cli \
  velmix-pack-runtime
for target in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$target"
done
cli=build-fuzz/bin/velmix-cli
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT

# Projects: an empty one and the sample show.
"$cli" new "$seeds/empty.vlx"
"$cli" pack build-fuzz/sample/sample.json "$seeds/sample.vlx"
cp "$seeds/empty.vlx" "$seeds/sample.vlx" build-fuzz/corpus/fuzz_project_image/

# Show programs built from them: the start of the real player (its first 16 KiB, so an input
# stays small) followed by the project with its pictures and music.
head -c 16384 build-fuzz/bin/velmix-cli > "$seeds/player"
for project in empty sample; do
  "$cli" build-standalone "$seeds/$project.vlx" \
    "build-fuzz/corpus/fuzz_show_attachment/$project-show" --lean --player "$seeds/player" >/dev/null
done

# Pictures: the sample's photos and the decoder's fixtures (the first byte picks a scaled read).
for picture in data/sample/*.jpg data/fixtures/*.*; do
  [ -f "$picture" ] || continue
  name=$(basename "$picture")
  { printf '\001'; cat "$picture"; } > "build-fuzz/corpus/fuzz_picture_decoder/$name"
done
# Phones' formats, written small by Debian's tools from a 64-pixel copy of a sample photo (a
# 24-bit PNG: heif-enc aborts on palette PNGs). Read at full size (first byte 0) and scaled.
vipsthumbnail data/sample/01-sunrise.jpg -s 64 -o "$seeds/small.png"
heif-enc -q 50 -o "$seeds/seed.heic" "$seeds/small.png" >/dev/null
heif-enc -A -q 50 -o "$seeds/seed.avif" "$seeds/small.png" >/dev/null
cjxl --quiet "$seeds/small.png" "$seeds/seed.jxl" 2>/dev/null
cwebp -quiet "$seeds/small.png" -o "$seeds/seed.webp"
for format in heic avif jxl webp; do
  { printf '\000'; cat "$seeds/seed.$format"; } > "build-fuzz/corpus/fuzz_picture_decoder/seed-full.$format"
  { printf '\001'; cat "$seeds/seed.$format"; } > "build-fuzz/corpus/fuzz_picture_decoder/seed.$format"
done

# Transition streams: every class, with its defaults and with its settings changed.
./build-fuzz/bin/fuzz_transition_seeds build-fuzz/corpus/fuzz_transition_stream

# Slide records: a time, a cut, a motion, and all three with a later setting.
records=build-fuzz/corpus/fuzz_slide_record
printf '\001\001\001\012' >"$records/time"
printf '\001\002\005\004None' >"$records/cut"
printf '\001\003\021\0\0\0\0\020\047\020\047\334\005\334\005\130\033\130\033\001' >"$records/motion"
{ cat "$records/time"; tail -c +2 "$records/cut"; tail -c +2 "$records/motion"; printf '\011\002ab'; } \
  >"$records/all"

# A runtime payload: a small tree with the files every runtime must have.
tree="$seeds/runtime"
mkdir -p "$tree/bin" "$tree/lib/sub"
printf 'player' >"$tree/bin/standalone" && chmod +x "$tree/bin/standalone"
printf 'loader' >"$tree/lib/ld-linux-x86-64.so.2"
printf 'QT_PLUGIN_PATH=@RUNTIME@/plugins\n' >"$tree/launch.env"
ln -s ../ld-linux-x86-64.so.2 "$tree/lib/sub/link"
build-fuzz/bin/velmix-pack-runtime --level=1 "$tree" build-fuzz/corpus/fuzz_runtime_payload/small >/dev/null

# Leaks are reported: a target whose memory grows from run to run fails.
# Leaks inside Debian's libraries that no call of ours can free are named in fuzz/lsan.supp.
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp"
run() { # target seconds max_len
  ./build-fuzz/bin/"$1" -max_total_time="$2" -max_len="$3" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "build-fuzz/corpus/$1"
}
run fuzz_project_image "$seconds" 65536
run fuzz_show_attachment "$((seconds / 2))" 1048576
run fuzz_picture_decoder "$((seconds / 4))" 65536
run fuzz_transition_stream "$((seconds / 4))" 65536
run fuzz_slide_record "$((seconds / 4))" 4096
run fuzz_information_page "$((seconds / 4))" 65536
run fuzz_runtime_payload "$((seconds / 4))" 65536
