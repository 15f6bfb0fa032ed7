#!/usr/bin/env bash
# Installs what is needed, builds, and opens the bundled sample show in the program.
set -euo pipefail
cd "$(dirname "$0")/.."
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
