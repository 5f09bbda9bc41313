#include <windows.h>

#include "shell/shell.h"
#include "shell/windows/start_failure.h"
#include "shell/windows/webview2_environment.h"

namespace calmora::shell {

int run_application(int, char**) {
  // WebView2 and the save dialog want a single-threaded apartment.
  if (HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE); FAILED(result)) {
    windows::report_start_failure(windows::start_failure_for(result));
    return 1;
  }
  try {
    auto environment = windows::create_webview2_environment();
    throw ShellError("the web view started, but the windows of the Windows build are not built yet");
  } catch (const windows::StartFailure& failure) {
    windows::report_start_failure(failure);
    return 1;
  }
}

}  // namespace calmora::shell
