#!/usr/bin/env bash
# Restores the WebView2 SDK (the NuGet package Microsoft.Web.WebView2, one
# pinned version) into build-win/webview2-sdk/ with the dotnet client, for the
# Windows build: its WebView2.h and the WebView2Loader.dll shipped beside
# calmora.exe. Nothing of it is committed. Does nothing when it is there.
set -euo pipefail
cd "$(dirname "$0")/.."

version=1.0.2903.40
folder=build-win/webview2-sdk
package="$folder/packages/microsoft.web.webview2/$version"
if [[ -f "$package/build/native/include/WebView2.h" && -f "$package/build/native/x64/WebView2Loader.dll" ]]; then
  exit 0
fi
if ! command -v dotnet >/dev/null; then
  echo "the dotnet client is missing: the Windows build restores the WebView2 SDK with it" >&2
  exit 1
fi
echo "Restoring the WebView2 SDK $version (dotnet restore)"
mkdir -p "$folder"
cp packaging/windows/webview2-sdk.csproj "$folder/"
DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 \
  dotnet restore "$folder/webview2-sdk.csproj" --packages "$folder/packages" --verbosity quiet
[[ -f "$package/build/native/include/WebView2.h" ]] || { echo "the restored WebView2 SDK has no WebView2.h" >&2; exit 1; }
