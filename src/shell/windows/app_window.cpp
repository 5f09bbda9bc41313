/*
 * Creates one top-level window from its settings and turns its messages into the callbacks in
 * events_. The constructor first creates the window hidden, then sizes it, because the DPI to
 * scale by is read from the window itself. CreateWindowExW carries the object's address to
 * procedure, which keeps it in the window's user data and finds the object there for later
 * messages. The destructor clears that address before it destroys the window.
 */
#include "shell/windows/app_window.h"

#include <algorithm>
#include <string>

#include "shell/shell.h"

namespace calmora::shell::windows {

namespace {

constexpr const wchar_t* kWindowClass = L"Calmora.Window";
constexpr const wchar_t* kProductName = L"Calmora";

// Logical pixels to the window's physical ones.
int scaled(HWND window, int logical) { return MulDiv(logical, static_cast<int>(GetDpiForWindow(window)), 96); }

// The outer size of a client area of `width` × `height` logical pixels.
SIZE outer_size(HWND window, int width, int height, DWORD style, DWORD extended_style) {
  // At 144 DPI a client area of 960 × 680 becomes 1440 × 1020 here, since 960 × 144 / 96 = 1440.
  RECT frame{0, 0, scaled(window, width), scaled(window, height)};
  // The rectangle grows outwards around the client area, so left and top can turn negative; hence
  // the subtraction below. FALSE means the window has no menu bar.
  AdjustWindowRectExForDpi(&frame, style, FALSE, extended_style, GetDpiForWindow(window));
  return {frame.right - frame.left, frame.bottom - frame.top};
}

void register_window_class(WNDPROC procedure) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof(type);
  type.style = CS_HREDRAW | CS_VREDRAW;
  type.lpfnWndProc = procedure;
  type.hInstance = GetModuleHandleW(nullptr);
  type.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour passed as a brush needs the 1 added, so that colour 0 is not taken for a null
  // brush.
  type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  type.lpszClassName = kWindowClass;
  // The class belongs to the whole process, so a second AppWindow finds it registered already,
  // which counts as success.
  if (RegisterClassExW(&type) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw ShellError("cannot register the window class (error " + std::to_string(GetLastError()) + ")");
  }
}

}  // namespace

AppWindow::AppWindow(const WindowSettings& settings, Events events) : settings_(settings), events_(std::move(events)) {
  register_window_class(procedure);
  // Messages reach procedure during this call, while window_ is still null. It therefore works
  // with the handle it is given, and settings_ and events_ are filled before.
  window_ = CreateWindowExW(extended_style(), kWindowClass, kProductName, style(), CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) {
    throw ShellError("cannot create the " + std::string(settings_.label) + " window (error " +
                     std::to_string(GetLastError()) + ")");
  }
  SIZE size = outer_size(window_, settings_.width, settings_.height, style(), extended_style());
  RECT work{};
  // The primary monitor's area without the taskbar, in physical pixels like `size`.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  int x = work.left;
  int y = work.top;
  if (settings_.centred) {
    // With a work area 1920 wide and a window 980 wide, x moves by 470. A window larger than the
    // work area gets 0 and starts at its corner, so its title bar stays reachable.
    x += std::max(0L, (work.right - work.left - size.cx) / 2);
    y += std::max(0L, (work.bottom - work.top - size.cy) / 2);
  }
  SetWindowPos(window_, nullptr, x, y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

AppWindow::~AppWindow() {
  // Nothing reaches this object while the window goes.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

DWORD AppWindow::style() const { return settings_.framed ? WS_OVERLAPPEDWINDOW : WS_POPUP; }

DWORD AppWindow::extended_style() const {
  // A tool window has no taskbar button.
  return (settings_.in_taskbar ? 0 : WS_EX_TOOLWINDOW) | (settings_.always_on_top ? WS_EX_TOPMOST : 0);
}

void AppWindow::cover_monitor(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(monitor, &info);
  // rcMonitor includes the taskbar, unlike the work area. Its left and top can be negative for a
  // monitor placed left of or above the primary one.
  const RECT& area = info.rcMonitor;
  SetWindowPos(window_, HWND_TOPMOST, area.left, area.top, area.right - area.left, area.bottom - area.top,
               SWP_SHOWWINDOW);
  SetForegroundWindow(window_);
}

LRESULT CALLBACK AppWindow::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    // Stored at WM_NCCREATE, the first message that carries the address. The message then goes on
    // to DefWindowProcW, whose result lets the creation continue.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<AppWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages sent before WM_NCCREATE, such as an early WM_GETMINMAXINFO, and those sent after the
  // destructor cleared the address get the default handling.
  if (self == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_SIZE:
      if (self->events_.resized) self->events_.resized();
      return 0;
    case WM_GETMINMAXINFO:
      if (self->settings_.minimum_width > 0 || self->settings_.minimum_height > 0) {
        // Worked out anew at each request, so the minimum follows the window's current DPI: 720 ×
        // 560 at 120 DPI gives a client area of 900 × 700, plus the frame.
        SIZE minimum = outer_size(hwnd, self->settings_.minimum_width, self->settings_.minimum_height,
                                  static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)),
                                  static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
        reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = {minimum.cx, minimum.cy};
      }
      return 0;
    case WM_DPICHANGED: {
      // Windows proposes a rectangle already scaled for the new DPI. If it changes the client
      // size, WM_SIZE follows and `resized` is called.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SETFOCUS:
      if (self->events_.focused) self->events_.focused();
      return 0;
    case WM_CLOSE:
      // Never closed from here: the main window's page decides (hide or quit),
      // the block screen cannot be closed at all.
      if (self->events_.close_requested) self->events_.close_requested();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace calmora::shell::windows
