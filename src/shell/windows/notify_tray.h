#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace calmora::shell::windows {

// The notification-area icon with the tray menu. Any click opens the menu;
// a double click with any button dispatches "show" instead. "Quit Calmora"
// calls `quit`, every other entry `dispatch` with its id.
class NotifyTray {
 public:
  using Dispatch = std::function<void(const std::string& id)>;

  // Throws ShellError when the menu or the icon cannot be made.
  NotifyTray(HICON icon, Dispatch dispatch, std::function<void()> quit);
  ~NotifyTray();
  NotifyTray(const NotifyTray&) = delete;
  NotifyTray& operator=(const NotifyTray&) = delete;

  // The icon's tooltip; empty for none.
  void set_tooltip(const std::wstring& text);

  // The hidden window that owns the icon (its messages come here), and the menu.
  HWND window() const { return window_; }
  HMENU menu() const { return menu_; }

  // The icon's callback message; its LPARAM is the mouse message.
  static constexpr UINT kIconMessage = WM_APP + 2;

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  bool add_icon();
  void open_menu();
  void choose(UINT command);

  HWND window_ = nullptr;
  HMENU menu_ = nullptr;
  HICON icon_ = nullptr;
  std::wstring tooltip_;
  UINT taskbar_created_ = 0;
  Dispatch dispatch_;
  std::function<void()> quit_;
};

}  // namespace calmora::shell::windows
