#!/usr/bin/env bash
# Makes the minimal Debian roots the self-contained show program is tested in, as tarballs for
# VELMIX_MINBASE_TARBALLS (the test never downloads). Needs root, debootstrap and the network.
# Usage: make-minbase.sh OUT_DIR [SUITE...]   (default suites: bullseye bookworm)
# Prints the line to export, e.g.
#   VELMIX_MINBASE_TARBALLS=/var/tmp/minbase/bullseye.tar.gz:/var/tmp/minbase/bookworm.tar.gz
set -euo pipefail
out=${1:?usage: make-minbase.sh OUT_DIR [SUITE...]}
shift
suites=("$@")
[ ${#suites[@]} -gt 0 ] || suites=(bullseye bookworm)
[ "$(id -u)" = 0 ] || { echo "make-minbase: run as root (debootstrap needs it)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "make-minbase: debootstrap is not installed" >&2; exit 1; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
mirror=${VELMIX_DEBIAN_MIRROR:-http://deb.debian.org/debian}
list=()
for suite in "${suites[@]}"; do
  work=$(mktemp -d)
  # --make-tarball only downloads the packages; the root is unpacked from it and packed as a
  # plain tarball, which the test unpacks without the network.
  debootstrap --variant=minbase --make-tarball="$work/debs.tgz" "$suite" "$work/x" "$mirror" >&2
  debootstrap --variant=minbase --unpack-tarball="$work/debs.tgz" "$suite" "$work/root" "$mirror" >&2
  tar -C "$work/root" -czf "$out/$suite.tar.gz" .
  rm -rf "$work"
  list+=("$out/$suite.tar.gz")
done
(IFS=:; echo "VELMIX_MINBASE_TARBALLS=${list[*]}")
