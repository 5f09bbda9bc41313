/*
 * Returns the computer's name as UTF-8, or an empty string on failure.
 */
#include "platform/host_name.h"

#include <windows.h>

#include "platform/windows/utf16.h"

namespace calmora::platform {

std::string system_host_name() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &size)) return {};
  // The call has set size to the length without the terminator.
  return windows::to_utf8(std::wstring_view(name, size));
}

}  // namespace calmora::platform
