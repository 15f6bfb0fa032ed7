#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the benchmarks need.
# Safe to run again: it does nothing when every package is there. Run as a user, it asks for sudo
# only to install what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format pkg-config libzstd-dev libxxhash-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libqt6opengl6-dev qt6-image-formats-plugins
  libgraphicsmagick++1-dev libemf2svg-dev libemf2svg1 libsodium-dev libxml2-dev xorriso openssl
  gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly gstreamer1.0-libav gstreamer1.0-alsa
  debootstrap
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 libgl1-mesa-dri xvfb xauth
  libvips-tools libheif-dev libheif-examples heif-thumbnailer libjxl-tools webp icu-devtools
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  librsvg2-bin desktop-file-utils appstream dpkg-dev lintian
  lld nodejs chromium-headless-shell g++-mingw-w64-x86-64 wine64 strace
  xdotool imagemagick at-spi2-core python3-pyatspi dbus
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

# Only the installing needs root: a user is asked through sudo, and only now.
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "$(basename "$0"): these Debian packages are missing: ${missing[*]}" >&2
    echo "Install them as root, then run this again:" >&2
    echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing the missing Debian packages through sudo: ${missing[*]}" >&2
  SUDO=(sudo)
fi
apt=(env DEBIAN_FRONTEND=noninteractive apt-get) # sudo would drop an exported variable
"${SUDO[@]}" "${apt[@]}" update -q
"${SUDO[@]}" "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
