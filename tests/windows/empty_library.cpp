// A DLL that exports nothing: a WebView2Loader.dll that is not one.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
