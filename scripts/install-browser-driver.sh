#!/bin/sh
# Installs the browser driver the web show's tests and benchmark use (puppeteer-core, pinned in
# tests/webshow/package-lock.json) into build-node/ at the top of the tree. The browser itself is
# Debian's chromium-headless-shell (scripts/install-deps.sh); nothing here downloads a browser.
# Does nothing when the installed lock file is the current one.
set -e
top=$(cd "$(dirname "$0")/.." && pwd)
lock="$top/tests/webshow/package-lock.json"
modules=${1:-"$top/build-node"}
if cmp -s "$lock" "$modules/installed-lock.json" 2>/dev/null; then
  exit 0
fi
mkdir -p "$modules"
cp "$top/tests/webshow/package.json" "$lock" "$modules/"
(cd "$modules" && timeout 300 npm ci --prefer-offline --ignore-scripts --no-audit --no-fund --loglevel=error)
cp "$lock" "$modules/installed-lock.json"
