#pragma once

#include <windows.h>

#include <functional>

namespace calmora::shell::windows {

// One row of the window table; sizes in logical pixels.
struct WindowSettings {
  const char* label;
  int width;
  int height;
  int minimum_width;  // 0 with minimum_height 0: no minimum
  int minimum_height;
  bool centred;
  bool framed;  // frame and title bar; resizable, maximisable, minimisable
  bool always_on_top;
  bool in_taskbar;
};

inline constexpr WindowSettings kMainWindow{"main", 960, 680, 720, 560, true, true, false, true};
// Shown only over a whole monitor (cover_monitor), so its own size is what it has before.
inline constexpr WindowSettings kInterstitialWindow{"interstitial", 800, 600, 0, 0, false, false, true, false};

// A top-level window of the shell, made from its row of the window table.
// It never closes on a close request: `close_requested` hears of it instead.
class AppWindow {
 public:
  struct Events {
    std::function<void()> close_requested;
    std::function<void()> resized;  // the client area changed
    std::function<void()> focused;
  };

  // Created hidden and unfocused, at its size and place. Throws ShellError.
  AppWindow(const WindowSettings& settings, Events events);
  ~AppWindow();
  AppWindow(const AppWindow&) = delete;
  AppWindow& operator=(const AppWindow&) = delete;

  HWND handle() const { return window_; }
  const WindowSettings& settings() const { return settings_; }

  // Shows the window over the whole of `monitor`, above every other window,
  // and brings it to the foreground.
  void cover_monitor(HMONITOR monitor);

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  DWORD style() const;
  DWORD extended_style() const;

  WindowSettings settings_;
  Events events_;
  HWND window_ = nullptr;
};

}  // namespace calmora::shell::windows
