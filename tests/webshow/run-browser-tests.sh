#!/bin/sh
# Runs a node script with the pinned browser driver that scripts/install-browser-driver.sh put
# into NODE_DIR: run-browser-tests.sh NODE_DIR SCRIPT.js ARGUMENTS...
# The page's tests and the web show's benchmark both run through it; neither installs anything.
set -e
here=$(dirname "$0")
modules=$1
shift
if ! cmp -s "$here/package-lock.json" "$modules/installed-lock.json" 2>/dev/null; then
  echo "The browser driver in $modules is missing or out of date:" \
    "run scripts/install-browser-driver.sh first." >&2
  exit 1
fi
NODE_PATH="$modules/node_modules" exec timeout 600 node "$@"
