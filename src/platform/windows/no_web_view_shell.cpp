#include "shell/shell.h"

namespace calmora::shell {

// The window needs WebView2, whose SDK is not available to this build; the
// maintenance modes work without it.
int run_application(int, char**) {
  throw ShellError(
      "the web view (WebView2) is not part of this build, so it has no window; "
      "only the maintenance modes --uninstall-check, --cleanup and --resume work");
}

}  // namespace calmora::shell
