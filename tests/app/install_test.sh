#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: the desktop's files are where it looks and valid, the
# installed programs name no path of the build tree (sanitizer builds aside), and the installed
# velmix-cli turns the installed sample into a show program carrying every picture from the prefix.
# Usage: BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1 source=$2 version=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --strip >/dev/null
for f in bin/velmix bin/velmix-cli bin/standalone share/applications/velmix.desktop \
  share/mime/packages/velmix.xml share/icons/hicolor/scalable/apps/velmix.svg \
  share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/velmix.png \
  share/metainfo/com.nordwynsoftware.velmix.metainfo.xml share/man/man1/velmix-cli.1 share/man/man1/velmix.1 \
  share/doc/velmix/COPYING share/doc/velmix/manual/index.html share/velmix/magick/type.mgk \
  share/doc/velmix/copyright share/doc/velmix/changelog.gz \
  share/velmix/sample/sample.vlx lib/velmix/velmix-launcher lib/velmix/velmix-runtime.pack; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done
icon_size=$(od -An --endian=big -tu4 -j16 -N8 "$prefix/share/icons/hicolor/48x48/apps/velmix.png" | tr -s ' ')
[ "$icon_size" = " 48 48" ] || fail "the 48x48 icon is$icon_size"

# Debian's policy files: the copyright in the machine-readable form naming the licence, and the
# changelog, whose latest entry is this version.
head -n 1 "$prefix/share/doc/velmix/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not machine-readable"
grep -qx 'License: GPL-2.0-or-later' "$prefix/share/doc/velmix/copyright" || fail "copyright licence"
zcat "$prefix/share/doc/velmix/changelog.gz" | head -n 1 | grep -q "^velmix ($version) " ||
  fail "the changelog's latest entry is not $version"

desktop-file-validate "$prefix/share/applications/velmix.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/com.nordwynsoftware.velmix.metainfo.xml" \
  >/dev/null || fail "metainfo"
grep -q '^\.TH VELMIX-CLI 1' "$prefix/share/man/man1/velmix-cli.1" || fail "man page header"
grep -q 'build-standalone' "$prefix/share/man/man1/velmix-cli.1" || fail "man page commands"

# Sanitizer builds name their sources on purpose: their reports point at the lines.
if ! grep -qx 'VELMIX_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  for program in velmix velmix-cli standalone; do
    for path in "$(realpath "$build")" "$(realpath "$source")"; do
      if grep -qF "$path" "$prefix/bin/$program"; then fail "$program names $path"; fi
    done
  done
fi

[ "$("$prefix/bin/velmix-cli" --version)" = "velmix-cli $version" ] || fail "--version"
"$prefix/bin/velmix" --help | grep -q "^Usage: velmix \[PROJECT.vlx\]" || fail "velmix --help"
export QT_QPA_PLATFORM=offscreen
export XDG_CACHE_HOME=$prefix/cache
# Self-contained (the launcher and the runtime from lib/velmix) and lean (the installed player).
"$prefix/bin/velmix-cli" build-standalone "$prefix/share/velmix/sample/sample.vlx" "$prefix/show" \
  >/dev/null || fail "build-standalone from the installed sample"
cmp -n "$(stat -c %s "$prefix/lib/velmix/velmix-launcher")" "$prefix/show" \
  "$prefix/lib/velmix/velmix-launcher" || fail "the show program does not start with the launcher"
"$prefix/bin/velmix-cli" build-standalone --lean "$prefix/share/velmix/sample/sample.vlx" \
  "$prefix/lean-show" >/dev/null || fail "build-standalone --lean from the installed sample"
cmp -n "$(stat -c %s "$prefix/bin/standalone")" "$prefix/lean-show" "$prefix/bin/standalone" ||
  fail "the lean show program does not start with the player"
[ "$(VELMIX_SHOW_REPORT=1 "$prefix/lean-show" 2>/dev/null | head -2)" = \
  "$(VELMIX_SHOW_REPORT=1 "$prefix/show" 2>/dev/null | head -2)" ] || fail "the two forms differ"
report=$(VELMIX_SHOW_REPORT=1 "$prefix/show" 2>/dev/null)
echo "$report" | grep -qx 'slides: 4' || fail "show report: $report"
echo "$report" | grep -q "^slide $prefix/share/velmix/sample/01-sunrise.jpg: [0-9]* bytes$" ||
  fail "the sample does not name its installed pictures: $report"
if echo "$report" | grep -q 'not stored'; then fail "the show lacks a file: $report"; fi
echo "installed tree checked"
