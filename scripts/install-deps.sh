#!/usr/bin/env bash
# Installs the Debian packages and npm modules that are missing; does nothing
# when everything is there.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
while read -r package; do
  [[ -z "$package" || "$package" == \#* ]] && continue
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done < scripts/packages.txt
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi

if (( ${#missing[@]} > 0 )); then
  echo "Installing missing Debian packages: ${missing[*]}"
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci when the installed modules do not match the lock file.
if [[ ! -f ui/node_modules/.package-lock.json || ui/package-lock.json -nt ui/node_modules/.package-lock.json ]]; then
  echo "Installing the UI's npm modules (npm ci)"
  (cd ui && npm ci --no-audit --no-fund)
fi

# The Windows build's WebView2 SDK, restored with the dotnet client (not a
# Debian package); only the Windows build needs it.
if command -v dotnet >/dev/null; then
  scripts/restore-webview2-sdk.sh
else
  echo "note: the dotnet client is missing, so the Windows build (make windows) cannot restore the WebView2 SDK" >&2
fi
