#!/usr/bin/env bash
# Builds the Windows build and its tests with mingw-w64 and runs the tests
# under Wine, in a fresh Wine prefix and on a virtual display. Ends with the
# line "== windows: N passed, M failed"; exits non-zero when anything failed.
# Arguments are passed to the test program (for example --gtest_filter=...).
set -uo pipefail
cd "$(dirname "$0")/.."

if [[ -z "${DISPLAY:-}" ]]; then
  exec scripts/with-display.sh "$0" "$@"
fi

if ! scripts/windows-build.sh windows_tests; then
  echo "== windows: 0 passed, 1 failed"
  exit 1
fi

WINEPREFIX=$(mktemp -d /tmp/calmora-wine.XXXXXX)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
log=$(mktemp)
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX" "$log"
}
trap cleanup EXIT

wineboot -i >/dev/null 2>&1
# One server for the whole run: without it every program start pays for a new one.
wineserver -p
wine build-win/windows_tests.exe "$@" 2>&1 | tr -d '\r' | tee "$log"

passed=$(grep -cE '^\[       OK \] ' "$log")
failed=$(grep -cE '^\[  FAILED  \] .* \([0-9]+ ms\)$' "$log")
if ! grep -qE '^\[  PASSED  \] ' "$log" && (( failed == 0 )); then
  failed=1  # the test program did not finish
fi
echo "== windows: ${passed} passed, ${failed} failed"
(( failed == 0 ))
