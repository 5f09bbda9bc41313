#include "platform/key_injection.h"

#include <windows.h>

namespace calmora::platform {

bool send_close_tab_keys(std::uint64_t window) {
  // Keys go to the foreground window, whichever it is by now.
  if (window == 0 || GetForegroundWindow() != reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window))) return false;
  INPUT inputs[4]{};
  const WORD keys[4] = {VK_CONTROL, 'W', 'W', VK_CONTROL};
  for (int i = 0; i < 4; ++i) {
    inputs[i].type = INPUT_KEYBOARD;
    inputs[i].ki.wVk = keys[i];
    inputs[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
  }
  return SendInput(4, inputs, sizeof(INPUT)) == 4;
}

}  // namespace calmora::platform
