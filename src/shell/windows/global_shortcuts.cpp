#include "shell/windows/global_shortcuts.h"

#include <iostream>

#include "shell/global_shortcut_table.h"

namespace calmora::shell::windows {

namespace {
// Hotkey ids are the shortcut's place in kGlobalShortcuts, plus this base.
constexpr int kFirstHotkey = 0x4341;
}  // namespace

GlobalShortcuts::GlobalShortcuts(HWND window) : window_(window) {
  int id = kFirstHotkey;
  for (const auto& shortcut : kGlobalShortcuts) {
    // WM_HOTKEY comes on key press only; holding the keys does not repeat it.
    if (RegisterHotKey(window_, id, MOD_CONTROL | MOD_SHIFT | MOD_NOREPEAT, static_cast<UINT>(shortcut.key))) {
      registered_.push_back(id);
    } else {
      DWORD error = GetLastError();
      refused_.emplace_back(shortcut.id);
      std::cerr << "calmora: the shortcut Ctrl+Shift+" << shortcut.key << " (" << shortcut.id
                << ") is held by another program; it is left out (error " << error << ")\n";
    }
    ++id;
  }
}

GlobalShortcuts::~GlobalShortcuts() {
  for (int id : registered_) UnregisterHotKey(window_, id);
}

std::optional<std::string> GlobalShortcuts::command_of(WPARAM hotkey) {
  if (hotkey < static_cast<WPARAM>(kFirstHotkey)) return std::nullopt;
  std::size_t index = hotkey - kFirstHotkey;
  if (index >= std::size(kGlobalShortcuts)) return std::nullopt;
  return kGlobalShortcuts[index].id;
}

}  // namespace calmora::shell::windows
