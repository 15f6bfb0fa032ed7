#!/bin/sh
# Installs the pinned browser driver (npm ci, from the lock file) into the build folder and runs
# the page's tests: run-browser-tests.sh SOURCE_DIR NODE_DIR VELMIX_CLI SAMPLE.json WORKDIR PORT
set -e
src=$1 modules=$2
shift 2
mkdir -p "$modules"
cp "$src/package.json" "$src/package-lock.json" "$modules/"
if ! cmp -s "$src/package-lock.json" "$modules/node_modules/.package-lock.json" 2>/dev/null; then
  (cd "$modules" && timeout 300 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
NODE_PATH="$modules/node_modules" exec timeout 300 node "$src/webshow-test.js" "$@"
