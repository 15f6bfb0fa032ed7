#!/usr/bin/env bash
# Checks the Debian package with lintian (no error may remain), then installs it into a fresh
# Debian 12 root and checks it as a new user's machine would have it: the files (the copyright
# and changelog Debian's policy asks for among them), the desktop entry and metainfo validated
# there, `--version`, a show program built by the installed velmix-cli, and removal leaving none
# of the package's files.
#
#   scripts/package-test.sh [velmix_VERSION_amd64.deb]
#
# Without a package file it builds one with scripts/package.sh. It needs root and debootstrap
# (it says so and skips otherwise) and downloads Debian 12 from the mirror apt uses here, or from
# VELMIX_DEBIAN_MIRROR. VELMIX_DEBOOTSTRAP_TARBALL names a download kept from an earlier run
# (`debootstrap --make-tarball`), used instead of fetching the base system again.
set -euo pipefail
cd "$(dirname "$0")/.."

skip() { echo "package-test: SKIPPED: $*"; exit 0; }
fail() { echo "package-test: FAILED: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || skip "it needs root to make and enter a Debian root (chroot)"
command -v debootstrap >/dev/null || skip "debootstrap is not installed (apt-get install debootstrap)"

deb=${1:-}
if [ -z "$deb" ]; then
  deb=$(./scripts/package.sh | tail -n 1)
fi
deb=$(realpath "$deb")
version=$(dpkg-deb -f "$deb" Version)

# Debian's policy checks, before anything is downloaded: no error may remain.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh)"
lintian --fail-on error "$deb" || fail "lintian found errors in $deb"

mirror=${VELMIX_DEBIAN_MIRROR:-}
if [ -z "$mirror" ]; then
  mirror=$(sed -n 's/^URIs: *\([^ ]*debian\)$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1)
fi
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
  mirror=$(awk '$1 == "deb" && $3 ~ /^bookworm$/ { print $2; exit }' /etc/apt/sources.list)
fi
mirror=${mirror:-http://deb.debian.org/debian}

root=$(mktemp -d /tmp/velmix-package-test.XXXXXX)
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
  QT_QPA_PLATFORM=offscreen "$@"; }

echo "package-test: Debian 12 from $mirror into $root"
tarball=()
if [ -n "${VELMIX_DEBOOTSTRAP_TARBALL:-}" ]; then
  tarball=(--unpack-tarball="$(realpath "$VELMIX_DEBOOTSTRAP_TARBALL")")
fi
debootstrap --variant=minbase "${tarball[@]}" bookworm "$root" "$mirror" >"$root.log" 2>&1 ||
  { tail -n 20 "$root.log"; rm -f "$root.log"; fail "debootstrap"; }
rm -f "$root.log"
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/"
in_root apt-get update -q >/dev/null
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "/tmp/$(basename "$deb")" \
  desktop-file-utils appstream >/dev/null

# The files a desktop looks for, where it looks.
for f in /usr/bin/velmix /usr/bin/velmix-cli /usr/bin/standalone \
  /usr/share/applications/velmix.desktop /usr/share/mime/packages/velmix.xml \
  /usr/share/icons/hicolor/scalable/apps/velmix.svg \
  /usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/velmix.png \
  /usr/share/metainfo/com.nordwynsoftware.velmix.metainfo.xml /usr/share/man/man1/velmix-cli.1.gz \
  /usr/share/doc/velmix/COPYING /usr/share/doc/velmix/manual/index.html \
  /usr/share/doc/velmix/copyright /usr/share/doc/velmix/changelog.gz \
  /usr/share/velmix/sample/sample.vlx /usr/share/velmix/magick/type.mgk; do
  [ -s "$root$f" ] || fail "$f is missing"
done
in_root desktop-file-validate /usr/share/applications/velmix.desktop || fail "desktop entry"
in_root appstreamcli validate --no-net /usr/share/metainfo/com.nordwynsoftware.velmix.metainfo.xml ||
  fail "metainfo"
grep -q 'application/x-velmix' "$root/usr/share/mime/packages/velmix.xml" || fail "MIME type"
zcat "$root/usr/share/doc/velmix/changelog.gz" | head -n 1 | grep -q "^velmix ($version) " ||
  fail "the changelog's latest entry is not $version"

# The programs find their files from their own folder: no path of this checkout is baked in.
for program in velmix velmix-cli standalone; do
  if grep -qF "$PWD" "$root/usr/bin/$program"; then fail "$program names $PWD"; fi
done

[ "$(in_root velmix-cli --version)" = "velmix-cli $version" ] || fail "velmix-cli --version"
[ "$(in_root velmix --version)" = "velmix $version" ] || fail "velmix --version"

# The installed sample, made into a show program by the installed tool, carries every picture.
in_root velmix-cli build-standalone /usr/share/velmix/sample/sample.vlx /tmp/sampleshow ||
  fail "build-standalone"
report=$(in_root env VELMIX_SHOW_REPORT=1 /tmp/sampleshow) || fail "the show program did not run"
echo "$report" | grep -qx 'slides: 4' || fail "show program report: $report"
if echo "$report" | grep -q 'not stored'; then fail "show program lacks a file: $report"; fi

# Nothing runs at install or removal, and removal takes every file the package brought.
control=$(dpkg-deb -I "$deb")
for script in preinst postinst prerm postrm; do
  if echo "$control" | grep -qw "$script"; then fail "the package runs a $script script"; fi
done
files=$(in_root dpkg -L velmix)
in_root dpkg -r velmix >/dev/null
for f in $files; do
  [ -d "$root$f" ] || [ ! -e "$root$f" ] || fail "$f is left after removal"
done

echo "package-test: passed ($(basename "$deb"), $(du -k "$deb" | cut -f1) KiB)"
dpkg-deb -f "$deb" Depends Recommends
