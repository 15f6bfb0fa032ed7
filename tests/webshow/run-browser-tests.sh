#!/bin/sh
# Installs the pinned browser driver (npm ci, from the lock file here) into NODE_DIR and runs a
# node script with it: run-browser-tests.sh NODE_DIR SCRIPT.js ARGUMENTS...
# The page's tests and the web show's benchmark both run through it.
set -e
here=$(dirname "$0")
modules=$1
shift
mkdir -p "$modules"
cp "$here/package.json" "$here/package-lock.json" "$modules/"
# Installed again only when the lock file changed.
if ! cmp -s "$here/package-lock.json" "$modules/installed-lock.json" 2>/dev/null; then
  (cd "$modules" && timeout 300 npm ci --prefer-offline --ignore-scripts --no-audit --no-fund --loglevel=error)
  cp "$here/package-lock.json" "$modules/installed-lock.json"
fi
NODE_PATH="$modules/node_modules" exec timeout 600 node "$@"
