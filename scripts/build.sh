#!/usr/bin/env bash
# Builds the UI (type check + Vite) and the native core into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "Building the UI"
(cd ui && npm run --silent build)

echo "Building the native core"
if [[ ! -f build/build.ninja ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
ninja -C build
