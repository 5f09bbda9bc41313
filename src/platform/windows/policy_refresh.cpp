#include "platform/windows/policy_refresh.h"

#include <windows.h>
#include <userenv.h>

#include <system_error>
#include <thread>

namespace calmora::platform::windows {

namespace {
// Wine has no policy engine: its RefreshPolicyEx is a stub that aborts the
// whole process, and there is nothing to refresh anyway.
bool running_under_wine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
}  // namespace

void refresh_policy_async() {
  if (running_under_wine()) return;
  try {
    std::thread([] { RefreshPolicyEx(FALSE, RP_FORCE); }).detach();
  } catch (const std::system_error&) {
    // Without a thread the browsers pick the change up at their next refresh.
  }
}

}  // namespace calmora::platform::windows
