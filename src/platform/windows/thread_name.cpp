#include "platform/thread_name.h"

#include <windows.h>

#include "platform/windows/utf16.h"

namespace calmora::platform {

void name_current_thread(const char* name) {
  // Looked up at run time: older systems lack the call.
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return;
  auto set_description =
      reinterpret_cast<SetDescription>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")));
  if (set_description == nullptr) return;
  set_description(GetCurrentThread(), windows::to_utf16(name).c_str());
}

}  // namespace calmora::platform
