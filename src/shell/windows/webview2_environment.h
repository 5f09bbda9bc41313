#pragma once

#include "shell/windows/com_object.h"

namespace calmora::shell::windows {

// Creates the web view environment through WebView2Loader.dll beside
// calmora.exe (loaded at run time, never linked), with Calmora's options and
// its user data under %LOCALAPPDATA%\app.calmora.desktop. Pumps this thread's
// messages until the runtime answers. Throws StartFailure.
ComRef<ICoreWebView2Environment> create_webview2_environment();

}  // namespace calmora::shell::windows
