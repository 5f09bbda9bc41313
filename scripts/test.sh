#!/usr/bin/env bash
# Runs every suite on a private virtual display and ends with one line
# "N passed, N failed" over all of them; exits non-zero when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."
exec scripts/with-display.sh scripts/run-suites.sh "$@"
