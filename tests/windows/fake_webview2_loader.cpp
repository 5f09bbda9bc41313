// Stands in for WebView2Loader.dll where a test needs the runtime to fail in
// a way the real loader under Wine does not: it refuses with "access denied".
#include <windows.h>

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    CreateCoreWebView2EnvironmentWithOptions(PCWSTR, PCWSTR, void*, void*) {
  return E_ACCESSDENIED;
}
