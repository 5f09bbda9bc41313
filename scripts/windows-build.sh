#!/usr/bin/env bash
# Cross-compiles the Windows build into build-win/ with mingw-w64 (Debian's
# g++-mingw-w64-x86-64-posix): the same CMake tree as the Linux build,
# configured with the toolchain file cmake/mingw-w64.cmake. Builds
# build-win/calmora.exe with the libraries and the tests, or the targets given.
# Needs the packages and npm modules of scripts/install-deps.sh and the built
# UI (make windows does both), not the Linux build.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  echo "mingw-w64 is missing: install the packages of scripts/packages.txt (make windows does)" >&2
  exit 1
fi
scripts/restore-webview2-sdk.sh
if [[ ! -f ui/dist/index.html ]]; then
  echo "the built UI (ui/dist) is missing: run make windows" >&2
  exit 1
fi
if [[ ! -f build-win/build.ninja ]]; then
  cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
fi

nice -n 10 ninja -C build-win "$@"
