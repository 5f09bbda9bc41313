#!/usr/bin/env bash
# Called by scripts/test.sh inside the virtual display session.
set -uo pipefail
cd "$(dirname "$0")/.."
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
passed=0
failed=0

count() {  # suite-name passed failed
  echo "== $1: $2 passed, $3 failed"
  passed=$(( passed + $2 ))
  failed=$(( failed + $3 ))
}

ctest_suite() {  # name build-dir [ctest arguments]
  local log="$results/$1.log"
  (cd "$2" && ctest --timeout 180 --output-on-failure "${@:3}") 2>&1 | tee "$log"
  local line total bad
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [[ -z "$line" ]]; then
    count "$1" 0 1
    return
  fi
  bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
  count "$1" $(( total - bad )) "$bad"
}

echo "### Native tests"
ctest_suite native build

echo "### Native tests under AddressSanitizer + UndefinedBehaviorSanitizer"
if [[ ! -f build-asan/build.ninja ]]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCALMORA_SANITIZE=ON -DCALMORA_BUILD_APP=OFF >/dev/null
fi
if ninja -C build-asan; then
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest_suite sanitizers build-asan
else
  count sanitizers 0 1
fi

echo "### Fuzzing the LAN server's request and live-message handlers (libFuzzer, bounded time)"
if [[ ! -f build-fuzz/build.ninja ]]; then
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALMORA_BUILD_APP=OFF >/dev/null
fi
if ninja -C build-fuzz lan_http_request_fuzz lan_live_message_fuzz; then
  ctest_suite fuzz build-fuzz -R "_fuzz$"
else
  count fuzz 0 1
fi

echo "### Windows build (mingw-w64) under Wine"
scripts/windows-tests.sh 2>&1 | tee "$results/windows.log"
line=$(grep -E '^== windows: [0-9]+ passed, [0-9]+ failed$' "$results/windows.log" | tail -n 1)
if [[ -n "$line" ]]; then
  count windows "$(sed -E 's/^== windows: ([0-9]+) passed.*/\1/' <<<"$line")" "$(sed -E 's/.* ([0-9]+) failed$/\1/' <<<"$line")"
else
  count windows 0 1
fi

echo "### UI tests (Vitest)"
(cd ui && npx vitest run --reporter=default --reporter=json --outputFile="$results/vitest.json")
if [[ -f "$results/vitest.json" ]]; then
  read -r ok bad < <(node -e 'const r=require(process.argv[1]); console.log(r.numPassedTests, r.numFailedTests + (r.numTotalTestSuites && r.success===false && r.numFailedTests===0 ? 1 : 0))' "$results/vitest.json")
  count vitest "$ok" "$bad"
else
  count vitest 0 1
fi

echo "### End-to-end tests"
node --test --test-concurrency=1 --test-timeout=150000 --test-reporter=spec --test-reporter-destination=stdout \
  --test-reporter=tap --test-reporter-destination="$results/e2e.tap" e2e/
if [[ -f "$results/e2e.tap" ]] && grep -q '^# pass' "$results/e2e.tap"; then
  count e2e "$(awk '/^# pass/ {print $3}' "$results/e2e.tap")" "$(awk '/^# fail/ {print $3}' "$results/e2e.tap")"
else
  count e2e 0 1
fi

echo "### Debian package (built, validated, installed, run and removed)"
scripts/package-tests.sh 2>&1 | tee "$results/package.log"
line=$(grep -E '^== package: [0-9]+ passed, [0-9]+ failed$' "$results/package.log" | tail -n 1)
if [[ -n "$line" ]]; then
  count package "$(sed -E 's/^== package: ([0-9]+) passed.*/\1/' <<<"$line")" "$(sed -E 's/.* ([0-9]+) failed$/\1/' <<<"$line")"
else
  count package 0 1
fi

echo
echo "${passed} passed, ${failed} failed"
[[ $failed -eq 0 ]]
