#!/usr/bin/env bash
# Gathers the runtime a self-contained show program carries: the player and everything it loads,
# so that it starts on a machine with nothing but a kernel and a file system. The tree is
# written anew each time (into OUT.new, then renamed over OUT):
#   bin/standalone             the player, stripped (its debug information stays in the build)
#   lib/                       the dynamic loader, the C library and every shared library the
#                              player and its plug-ins need, found with ldd (never listed by hand)
#   lib/qt.conf                Qt's plug-ins are the bundled ones only (Qt reads qt.conf beside
#                              the running executable, which is the loader here)
#   plugins/                   Qt plug-ins: windows (xcb, offscreen, minimal), picture formats,
#                              the multimedia back end
#   lib/gstreamer-1.0/         GStreamer plug-ins for WAV, MP3, Ogg Vorbis, FLAC (and WMA, M4A
#                              unless --no-wma)
#   fonts/, etc/fonts/         the faces the renderer maps captions to, and a fontconfig setup
#                              that finds only them
#   share/velmix/magick/       GraphicsMagick's font map
#   launch.env                 the environment the player runs with
# Usage: gather-runtime.sh --player FILE --out DIR --qt-plugins DIR --magick-config FILE
#                          [--no-wma] [--report FILE]
set -euo pipefail

wma=1 report=
while [ $# -gt 0 ]; do
  case $1 in
    --player) player=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --qt-plugins) qt_plugins=$2; shift 2 ;;
    --magick-config) magick_config=$2; shift 2 ;;
    --no-wma) wma=0; shift ;;
    --report) report=$2; shift 2 ;;
    *) echo "gather-runtime: unknown argument $1" >&2; exit 2 ;;
  esac
done
: "${player:?--player is needed}" "${out:?--out is needed}"
: "${qt_plugins:?--qt-plugins is needed}" "${magick_config:?--magick-config is needed}"

fail() { echo "gather-runtime: $*" >&2; exit 1; }
tree=$out.new
rm -rf "$tree"
mkdir -p "$tree"/{bin,lib,plugins,etc/fonts,fonts,share/velmix/magick}

# The player the build made is stripped already (its debug information is in standalone.debug).
install -m 755 "$player" "$tree/bin/standalone"

# Qt plug-ins the player loads. No xcbglintegrations: launch.env turns OpenGL on X off, so no GL
# driver of the host is ever loaded into the bundled C library.
qt_plugin_files=(platforms/libqxcb.so platforms/libqoffscreen.so platforms/libqminimal.so
  multimedia/libgstreamermediaplugin.so)
for f in "$qt_plugins"/imageformats/*.so; do qt_plugin_files+=("imageformats/${f##*/}"); done
for f in "${qt_plugin_files[@]}"; do
  [ -f "$qt_plugins/$f" ] || fail "Qt plug-in $qt_plugins/$f is missing"
  install -D -m 644 "$qt_plugins/$f" "$tree/plugins/$f"
done

# GStreamer: where the multimedia back end's own GStreamer is, its plug-ins are.
gst_core=$(ldd "$qt_plugins/multimedia/libgstreamermediaplugin.so" |
  awk '$1 == "libgstreamer-1.0.so.0" { print $3 }')
[ -n "$gst_core" ] || fail "the multimedia back end does not use GStreamer"
gst_plugins=$(dirname "$(readlink -f "$gst_core")")/gstreamer-1.0
# What playbin and Qt's back end build their pipelines from, the audio sinks, and the demuxers,
# parsers and decoders for WAV (wavparse), MP3 (mpg123), Ogg Vorbis (ogg + vorbis), FLAC
# (flacparse in audioparsers + flac), and with FFmpeg's decoders WMA (asf + libav) and M4A/AAC
# (isomp4 + libav).
gst_plugin_names=(coreelements playback typefindfunctions app audioconvert audioresample volume
  autodetect alsa pulseaudio wavparse audioparsers id3demux apetag icydemux mpg123 pbtypes
  ogg vorbis flac)
[ "$wma" = 1 ] && gst_plugin_names+=(asf isomp4 libav)
# Qt's back end builds its video branch even for music: videoconvert and videoscale, one plug-in
# since GStreamer 1.22.
if [ -f "$gst_plugins/libgstvideoconvertscale.so" ]; then
  gst_plugin_names+=(videoconvertscale)
else
  gst_plugin_names+=(videoconvert videoscale)
fi
mkdir -p "$tree/lib/gstreamer-1.0"
for name in "${gst_plugin_names[@]}"; do
  f=$gst_plugins/libgst$name.so
  [ -f "$f" ] || fail "GStreamer plug-in $f is missing (see scripts/install-deps.sh)"
  install -m 644 "$f" "$tree/lib/gstreamer-1.0/"
done

# libemf2svg is opened with dlopen() by name, so ldd over the player does not see it.
emf2svg=$(ldconfig -p | awk '$1 == "libemf2svg.so.1" && /x86-64/ { print $NF }')
emf2svg=${emf2svg%%$'\n'*}
[ -n "$emf2svg" ] || fail "libemf2svg.so.1 is not installed"
install -m 644 "$(readlink -f "$emf2svg")" "$tree/lib/libemf2svg.so.1"

# The player reads HEIF, AVIF and JPEG XL pictures, so libheif with its decoders (libde265 for
# HEVC, dav1d for AV1) and libjxl come along: about 6 MB, 2 MB packed. libheif also links the
# encoders x265 and aom (22 MB); the player never writes a picture and libheif decodes AV1 with
# dav1d, so these two are replaced by stand-ins that only satisfy the loader: every function
# they export returns pointers to an empty block.
stubs=$tree.stubs
rm -rf "$stubs"
mkdir -p "$stubs"
magick_lib=$(ldd "$tree/bin/standalone" | awk '$1 ~ /^libGraphicsMagick-Q16/ { print $3 }')
for name in libx265.so.199 libaom.so.3; do
  real=$(ldd "$magick_lib" | awk -v n="$name" '$1 == n { print $3 }')
  [ -n "$real" ] || continue
  objdump -T "$real" | awk '$2 == "g" && $3 == "DF" && $4 == ".text" { print $(NF-1), $NF }' \
    >"$stubs/$name.symbols"
  versions=$(awk '{ print $1 }' "$stubs/$name.symbols" | sort -u)
  {
    echo 'struct velmix_stub_pair { const void* a; const void* b; };'
    echo 'static const char velmix_stub_empty[64];'
    awk '{ print "struct velmix_stub_pair " $2 "(void) { struct velmix_stub_pair p = " \
      "{velmix_stub_empty, velmix_stub_empty}; return p; }" }' "$stubs/$name.symbols"
  } >"$stubs/$name.c"
  link=(-Wl,-soname,"$name")
  if [ "$versions" != Base ]; then
    [ "$(wc -l <<<"$versions")" = 1 ] || fail "$name has several symbol versions: $versions"
    { echo "$versions {"; echo " global:"; awk '{ print "  " $2 ";" }' "$stubs/$name.symbols"
      echo " local: *;"; echo "};"; } >"$stubs/$name.map"
    link+=(-Wl,--version-script="$stubs/$name.map")
  fi
  ${CC:-cc} -x c -shared -fPIC -O1 -o "$stubs/$name" "${link[@]}" "$stubs/$name.c" ||
    fail "cannot build the stand-in for $name"
done
export LD_LIBRARY_PATH=$stubs

# The shared-library closure of everything above, from ldd, each library under the name it is
# asked for (the stand-ins above in place of the codecs). ldd names the dynamic loader by its
# absolute path.
roots=("$tree/bin/standalone" "$tree/lib/libemf2svg.so.1")
while IFS= read -r f; do roots+=("$f"); done < <(find "$tree/plugins" "$tree/lib/gstreamer-1.0" -name '*.so')
declare -A seen
for root in "${roots[@]}"; do
  listing=$(ldd "$root") || fail "ldd $root failed"
  if grep -q "not found" <<<"$listing"; then
    fail "$root needs a library that is not installed: $(grep 'not found' <<<"$listing" | head -1)"
  fi
  while read -r name arrow path _; do
    case $name in
      linux-vdso.so.*) continue ;;
      /*) path=$name; name=${name##*/} ;; # the loader
      *) [ "$arrow" = "=>" ] || continue ;;
    esac
    [ -n "${seen[$name]:-}" ] && continue
    seen[$name]=1
    [ -f "$tree/lib/$name" ] || install -m 755 "$(readlink -f "$path")" "$tree/lib/$name"
  done <<<"$listing"
done
# ICU's data, the runtime's largest file (31 MB, 9 MB packed), goes in without the parts the
# player never asks for: locale display names, currencies, units, number spelling, collation,
# transliteration, time zone names and the dictionaries of word breaking (Qt draws and breaks
# text with its own tables and sorts nothing). What stays (converters, normalisation, the
# locales' core data) is rebuilt into a library of the same name exporting the same symbol.
icudata=$(find "$tree/lib" -maxdepth 1 -name 'libicudata.so.*' | head -1)
if [ -n "$icudata" ]; then
  command -v icupkg >/dev/null || fail "icupkg is missing (icu-devtools, see scripts/install-deps.sh)"
  read -r symbol_address symbol_size symbol < <(objdump -T "$icudata" |
    awk '$NF ~ /^icudt[0-9]+_dat$/ { print $1, $5, $NF }')
  [ -n "${symbol:-}" ] || fail "$icudata exports no ICU data"
  read -r section_address section_offset < <(readelf -SW "$icudata" |
    awk '$2 == ".rodata" { print $4, $5 }')
  icu=$stubs/icu
  mkdir -p "$icu"
  offset=$((16#$symbol_address - 16#$section_address + 16#$section_offset))
  # icupkg takes the package's name (icudt72l) from the file's.
  dat=$icu/${symbol%_dat}l.dat
  dd if="$icudata" of="$dat" iflag=skip_bytes,count_bytes skip="$offset" \
    count=$((16#$symbol_size)) status=none
  icupkg -l "$dat" |
    grep -E '^(brkitr|coll|curr|lang|region|unit|rbnf|translit|zone)/' >"$icu/unused.txt" || true
  icupkg -r "$icu/unused.txt" "$dat" >/dev/null ||
    fail "icupkg could not trim the ICU data"
  printf '\t.section .rodata\n\t.globl %s\n\t.type %s, @object\n\t.balign 16\n%s:\n\t.incbin "%s"\n\t.size %s, .-%s\n\t.section .note.GNU-stack,"",@progbits\n' \
    "$symbol" "$symbol" "$symbol" "$dat" "$symbol" "$symbol" >"$icu/data.S"
  ${CC:-cc} -shared -o "$icudata" -Wl,-soname,"${icudata##*/}" "$icu/data.S" ||
    fail "cannot build the trimmed ICU data library"
fi
[ -f "$tree/lib/ld-linux-x86-64.so.2" ] || fail "the dynamic loader was not found"
[ -f "$tree/lib/libc.so.6" ] || fail "the C library was not found"

printf '[Paths]\nPrefix=..\nPlugins=plugins\n' >"$tree/lib/qt.conf"
cp "$tree/lib/qt.conf" "$tree/bin/qt.conf"

# Fonts: every style of the families render/fonts.cpp maps caption faces to.
families=("DejaVu Sans" "DejaVu Sans Condensed" "DejaVu Serif" "DejaVu Sans Mono"
  "Liberation Sans" "Liberation Serif" "Liberation Mono")
for family in "${families[@]}"; do
  files=$(fc-list ":family=$family" file | sed 's/: *$//')
  [ -n "$files" ] || fail "the font family \"$family\" is not installed"
  while IFS= read -r f; do install -m 644 "$f" "$tree/fonts/"; done <<<"$files"
done
cat >"$tree/etc/fonts/fonts.conf" <<'EOF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<!-- The show program's fonts: the bundled faces only, cached below the user's cache folder. -->
<fontconfig>
  <dir prefix="relative">../../fonts</dir>
  <cachedir prefix="xdg">velmix/fontconfig</cachedir>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
</fontconfig>
EOF

# GraphicsMagick's font map, naming the bundled faces relative to its own folder (the player
# makes them absolute, as the tree is unpacked wherever the user's cache is).
sed -E 's|glyphs="[^"]*/([^"/]+)"|glyphs="../../../fonts/\1"|' "$magick_config" \
  >"$tree/share/velmix/magick/type.mgk"
for face in $(grep -o 'glyphs="[^"]*"' "$tree/share/velmix/magick/type.mgk" | sed 's|.*/||; s|"$||' | sort -u); do
  [ -f "$tree/fonts/$face" ] || fail "the font map names $face, which the runtime lacks"
done

cat >"$tree/launch.env" <<'EOF'
QT_PLUGIN_PATH=@RUNTIME@/plugins
QT_QPA_PLATFORM_PLUGIN_PATH=@RUNTIME@/plugins/platforms
QT_XCB_GL_INTEGRATION=none
QT_MEDIA_BACKEND=gstreamer
FONTCONFIG_FILE=@RUNTIME@/etc/fonts/fonts.conf
FONTCONFIG_PATH=@RUNTIME@/etc/fonts
GST_PLUGIN_SYSTEM_PATH_1_0=@RUNTIME@/lib/gstreamer-1.0
GST_PLUGIN_PATH_1_0=@RUNTIME@/lib/gstreamer-1.0
GST_PLUGIN_SCANNER_1_0=@RUNTIME@/lib/no-scanner
GST_REGISTRY_1_0=@CACHE@/gstreamer-registry.bin
GST_REGISTRY_FORK=no
GIO_MODULE_DIR=@RUNTIME@/lib/gio-modules
GSETTINGS_BACKEND=memory
MAGICK_CONFIGURE_PATH=@RUNTIME@/share/velmix/magick
LD_PRELOAD=
EOF

unset LD_LIBRARY_PATH
rm -rf "$stubs"

if [ -n "$report" ]; then
  # What the runtime is made of, largest first, for the size figures.
  (cd "$tree" && find . -type f -printf '%s %p\n' | sort -rn) >"$report"
fi
rm -rf "$out"
mv "$tree" "$out"
