#!/usr/bin/env bash
# Installs what is needed, builds, and opens the bundled sample show in the program. Run it as
# yourself: it asks for sudo only when Debian packages are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/build-owner.sh
check_build_owner build
./scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build build -j "$(nproc)"
sample=build/sample/sample.vlx
if [ -x build/bin/velmix ]; then
  exec build/bin/velmix "$sample"
elif [ -x build/bin/standalone ]; then
  exec build/bin/standalone "$sample"
else
  exec build/bin/velmix-cli info "$sample"
fi
