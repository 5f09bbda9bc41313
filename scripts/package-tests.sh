#!/usr/bin/env bash
# The Debian package, built once and checked on this machine: its files by the
# distribution's validators and lintian, then installed with dpkg, the
# installed app and helper run, and removed again (tests/packaging/). Needs
# root and a display (scripts/with-display.sh). The package is removed again
# whatever happens. Ends with "== package: N passed, M failed".
set -uo pipefail
cd "$(dirname "$0")/.."

installed() { [[ "$(dpkg-query -W -f='${db:Status-Status}' calmora 2>/dev/null)" == "installed" ]]; }
finish() {  # passed failed
  echo "== package: $1 passed, $2 failed"
  [[ $2 -eq 0 ]]
  exit
}

if [[ $(id -u) -ne 0 ]]; then
  echo "The package checks install the package with dpkg: run them as root."
  finish 0 1
fi
if installed; then
  echo "Calmora is installed on this machine already; the package checks would replace and remove it, so they do not run."
  finish 0 1
fi

results=$(mktemp -d)
cleanup() {
  if installed; then
    echo "Removing the calmora package that the checks installed"
    dpkg -r calmora >/dev/null
  fi
  rm -rf "$results"
}
trap cleanup EXIT

if ! ninja -C build package; then
  finish 0 1
fi
version=$(build/calmora --version | sed 's/^Calmora //')

CALMORA_DEB="build/calmora_${version}_amd64.deb" node --test --test-concurrency=1 --test-timeout=300000 \
  --test-reporter=spec --test-reporter-destination=stdout \
  --test-reporter=tap --test-reporter-destination="$results/package.tap" tests/packaging/
if [[ -f "$results/package.tap" ]] && grep -q '^# pass' "$results/package.tap"; then
  finish "$(awk '/^# pass/ {print $3}' "$results/package.tap")" "$(awk '/^# fail/ {print $3}' "$results/package.tap")"
fi
finish 0 1
