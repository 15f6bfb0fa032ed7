#!/usr/bin/env bash
# A self-contained show program, copied alone into a minimal Debian root (no Qt, no X client
# libraries, no GStreamer, no fonts, no sound device), reports its show and plays it to its end
# offscreen with an empty cache; a second start uses the unpacked runtime. A WMF slide with text
# is among the slides: its faces come from the runtime too; so are phones' pictures (HEIC, AVIF,
# WebP, JPEG XL, beside the WMF), whose decoders the runtime carries.
# The roots come from tarballs made beforehand by scripts/make-minbase.sh and named in
# VELMIX_MINBASE_TARBALLS (colon-separated): the test never downloads. Needs root for chroot.
# Usage: minbase_test.sh VELMIX_CLI SAMPLE.json TEXT.wmf    (exit 77: skipped, with the reason)
set -euo pipefail
cli=$1 sample=$2 wmf=$3
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -n "${VELMIX_MINBASE_TARBALLS:-}" ] ||
  skip "VELMIX_MINBASE_TARBALLS names no root tarball (make them with scripts/make-minbase.sh)"
[ "$(id -u)" = 0 ] || skip "chroot needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"

work=$(mktemp -d)
roots=()
cleanup() {
  for root in "${roots[@]}"; do umount "$root/proc" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The sample played once through, so that the program ends by itself after the last slide
# (without the title shown over the first slide, which holds it there until a click).
# The phones' pictures and the size each is drawn at when upright (see their README).
fixtures=$(dirname "$wmf")
phones=("phone-irot.heic 32x64" "phone-exif6.heic 64x32" "phone-irot.avif 32x64"
  "phone-exif6.webp 32x64" "phone.jxl 64x32" "phone-orient6.jxl 32x64")
extra="\"$wmf\""
for phone in "${phones[@]}"; do extra+=",\n\\1\"$fixtures/${phone% *}\""; done
sed -e '/"identifier": "Restart"/{n;s/true/false/}' -e '/"identifier": "DisplayTitle"/{n;s/true/false/}' \
  -e "s|^\( *\)\(\".*/04-night.jpg\"\)\$|\1\2,\n\1$extra|" "$sample" >"$work/once.json"
grep -qF "\"$wmf\"" "$work/once.json" || fail "cannot add the WMF slide to the sample"
"$cli" pack "$work/once.json" "$work/once.vlx" >/dev/null || fail "cannot pack the sample"
QT_QPA_PLATFORM=offscreen "$cli" info "$work/once.vlx" | grep -q '^Restart: *no' ||
  fail "the sample still restarts"
QT_QPA_PLATFORM=offscreen "$cli" build-standalone "$work/once.vlx" "$work/show" >/dev/null ||
  fail "build-standalone failed"
slides=$(VELMIX_SHOW_REPORT=1 QT_QPA_PLATFORM=offscreen XDG_CACHE_HOME=$work/cache "$work/show" \
  2>/dev/null | sed -n 's/^slides: //p')
[ "${slides:-0}" -gt 0 ] || fail "the show program reports no slides here"

IFS=: read -r -a tarballs <<<"$VELMIX_MINBASE_TARBALLS"
for tarball in "${tarballs[@]}"; do
  [ -f "$tarball" ] || fail "no root tarball $tarball"
  name=$(basename "$tarball" .tar.gz)
  root=$work/$name
  mkdir "$root"
  tar -C "$root" -xzf "$tarball"
  # The base system has no library the player needs: the show program brings them all.
  for lib in libQt6Core.so.6 libgstreamer-1.0.so.0 libxcb.so.1 libfontconfig.so.1; do
    if find "$root" -name "$lib" -print -quit | grep -q .; then fail "$name has $lib"; fi
  done
  roots+=("$root")
  mount -t proc proc "$root/proc"
  install -m 755 "$work/show" "$root/root/my show"
  run() {
    chroot "$root" /usr/bin/env -i HOME=/root XDG_CACHE_HOME=/root/cache QT_QPA_PLATFORM=offscreen \
      PATH=/usr/bin:/bin "$@" "/root/my show"
  }

  report=$(run VELMIX_SHOW_REPORT=1 2>"$work/$name.err") ||
    fail "$name: the show report failed: $(tail -3 "$work/$name.err")"
  grep -qx "slides: $slides" <<<"$report" || fail "$name: show report: $report"
  [ "$(stat -c %a "$root/root/cache/velmix")" = 700 ] || fail "$name: the cache is not private"

  # To its end: the show does not restart, so the program ends by itself once every slide was
  # shown (the timeout only keeps a hang from blocking the test run).
  played=$(run timeout 300 env VELMIX_PLAY_REPORT=1 2>"$work/$name.err") ||
    fail "$name: the show did not play to its end: $(tail -3 "$work/$name.err")"
  shown=$(grep -c '^shown ' <<<"$played" || true)
  [ "$shown" -ge "$slides" ] || fail "$name: $shown of $slides slides shown: $played"
  grep -q "^shown .*caption.wmf: picture " <<<"$played" || fail "$name: no WMF text: $played"
  for phone in "${phones[@]}"; do
    grep -q "^shown .*/${phone% *}: picture ${phone#* }," <<<"$played" ||
      fail "$name: ${phone% *} not shown upright: $played"
  done
  echo "$name: reported and played $shown slides"
  umount "$root/proc"
done
