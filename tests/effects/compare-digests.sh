#!/bin/sh
# Runs the digest program of every target and compares each output with the agreed digests:
#   compare-digests.sh AGREED QT_PROGRAM NATIVE_PROGRAM WASM_MODULE NODE WINDOWS_PROGRAM WINE PREFIX
# QT_PROGRAM draws through the player's path (TransitionEffect::renderFrame); the others call the
# pixel library directly. An empty or missing program or tool is a failure, named as such.
set -u
agreed=$1 qt=$2 native=$3 wasm=$4 node=$5 exe=$6 wine=$7 prefix=$8
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0

check() { # name file
  if cmp -s "$agreed" "$2"; then
    echo "$1: $(wc -l < "$2") frames agree"
  else
    echo "$1: differs from the agreed digests:"
    diff "$agreed" "$2" | head -n 10
    status=1
  fi
}
missing() {
  echo "$1: cannot run ($2); scripts/install-deps.sh installs what the cross builds need"
  status=1
}

"$qt" > "$out/qt" && check player "$out/qt" || missing player "$qt failed"
"$native" > "$out/native" && check native "$out/native" || missing native "$native failed"
if [ -f "$wasm" ] && [ -x "$node" ]; then
  "$node" "$(dirname "$0")/run-wasm.js" "$wasm" > "$out/wasm" && check webassembly "$out/wasm" ||
    missing webassembly "node failed"
else
  missing webassembly "no module or no node"
fi
if [ -f "$exe" ] && [ -x "$wine" ]; then
  # A private prefix made once (about ten seconds); no Mono or Gecko lookups, no window.
  export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
  [ -f "$prefix/system.reg" ] || "$wine" wineboot -i > /dev/null 2>&1
  "$wine" "$exe" > "$out/windows" && check windows "$out/windows" || missing windows "wine failed"
else
  missing windows "no program or no wine"
fi
exit $status
