/*
 * Keeps an icon in the notification area and turns mouse messages on it into commands. The
 * constructor builds the menu, then a hidden window, then the icon. The icon's messages reach the
 * window procedure, which finds its object through the window's user data and either dispatches
 * "show" or starts a timer whose expiry opens the menu. The chosen entry's number then leads back
 * to its place in kTrayMenu, and so to quit_ or dispatch_.
 */
#include "shell/windows/notify_tray.h"

#include <shellapi.h>

#include <cstring>
#include <iostream>
#include <string_view>

#include "platform/windows/utf16.h"
#include "shell/shell.h"
#include "shell/tray_menu.h"

namespace calmora::shell::windows {

namespace {

constexpr const wchar_t* kTrayWindowClass = L"Calmora.Tray";
constexpr UINT kIconId = 1;
// Waits out a double click's time before a single click opens the menu.
constexpr UINT_PTR kClickTimer = 1;
// Menu commands are the entry's place in kTrayMenu, plus one (0 is "none").
constexpr UINT kFirstCommand = 1;

// Window and id together name the icon to the shell, so adding, changing and deleting it must all
// use the same pair.
NOTIFYICONDATAW icon_data(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = window;
  data.uID = kIconId;
  return data;
}

}  // namespace

// A throwing constructor does not get its destructor run, so each failing step below destroys by
// hand what the earlier ones made.
NotifyTray::NotifyTray(HICON icon, Dispatch dispatch, std::function<void()> quit)
    : icon_(icon), dispatch_(std::move(dispatch)), quit_(std::move(quit)) {
  menu_ = CreatePopupMenu();
  if (menu_ == nullptr) throw ShellError("cannot create the tray menu");
  UINT command = kFirstCommand;
  for (const auto& entry : kTrayMenu) {
    bool added = entry.id == nullptr
                     ? AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr)
                     : AppendMenuW(menu_, MF_STRING, command, platform::windows::to_utf16(entry.text).c_str());
    // Separators use up a number too, which keeps command and array place in step: the entry at
    // index 2 has command 3, whatever stands before it.
    ++command;
    if (!added) {
      DestroyMenu(menu_);
      throw ShellError("cannot create the tray menu");
    }
  }

  WNDCLASSEXW type{};
  type.cbSize = sizeof(type);
  type.lpfnWndProc = procedure;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = kTrayWindowClass;
  if (RegisterClassExW(&type) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    DestroyMenu(menu_);
    throw ShellError("cannot create the tray icon's window");
  }
  // A hidden top-level window: the menu needs one that can come to the foreground.
  window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kTrayWindowClass, L"Calmora", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) {
    DestroyMenu(menu_);
    throw ShellError("cannot create the tray icon's window");
  }
  // Explorer announces a restart with this message; the icon is added again then.
  taskbar_created_ = RegisterWindowMessageW(L"TaskbarCreated");
  if (!add_icon()) {
    DestroyWindow(window_);
    DestroyMenu(menu_);
    throw ShellError("cannot create the tray icon");
  }
}

NotifyTray::~NotifyTray() {
  NOTIFYICONDATAW data = icon_data(window_);
  Shell_NotifyIconW(NIM_DELETE, &data);
  DestroyWindow(window_);
  DestroyMenu(menu_);
}

// Runs at construction and again after Explorer restarts, so all the icon shows must be kept in
// members. The tooltip is cut to fit szTip.
bool NotifyTray::add_icon() {
  NOTIFYICONDATAW data = icon_data(window_);
  data.uFlags = NIF_MESSAGE | NIF_ICON | (tooltip_.empty() ? 0 : NIF_TIP);
  data.uCallbackMessage = kIconMessage;
  data.hIcon = icon_;
  wcsncpy_s(data.szTip, tooltip_.c_str(), _TRUNCATE);
  return Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

void NotifyTray::set_tooltip(const std::wstring& text) {
  tooltip_ = text;
  NOTIFYICONDATAW data = icon_data(window_);
  data.uFlags = NIF_TIP;
  wcsncpy_s(data.szTip, tooltip_.c_str(), _TRUNCATE);
  if (!Shell_NotifyIconW(NIM_MODIFY, &data)) std::cerr << "calmora: the tray icon's tooltip could not be set\n";
}

void NotifyTray::open_menu() {
  POINT cursor{};
  GetCursorPos(&cursor);
  // Without the foreground the menu would not close when the user clicks elsewhere.
  SetForegroundWindow(window_);
  UINT command = TrackPopupMenuEx(menu_, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, cursor.x,
                                  cursor.y, window_, nullptr);
  // An empty message posted after the menu has closed lets it open properly the next time; without
  // it, a menu shown again may vanish at once.
  PostMessageW(window_, WM_NULL, 0, 0);
  if (command != 0) choose(command);
}

void NotifyTray::choose(UINT command) {
  // Command 0 wraps round to a huge unsigned index, so the range check turns it away together with
  // numbers past the end.
  std::size_t index = command - kFirstCommand;
  if (index >= std::size(kTrayMenu) || kTrayMenu[index].id == nullptr) return;
  if (std::strcmp(kTrayMenu[index].id, kTrayQuit) == 0) {
    quit_();
  } else {
    dispatch_(kTrayMenu[index].id);
  }
}

LRESULT CALLBACK NotifyTray::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
  }
  auto* self = reinterpret_cast<NotifyTray*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  if (message == kIconMessage) {
    switch (LOWORD(lparam)) {
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
        SetTimer(window, kClickTimer, GetDoubleClickTime(), nullptr);
        break;
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDBLCLK:
      case WM_MBUTTONDBLCLK:
        KillTimer(window, kClickTimer);
        self->dispatch_("show");
        break;
      default:
        break;
    }
    return 0;
  }
  if (message == WM_TIMER && wparam == kClickTimer) {
    // Window timers repeat, and the menu runs its own message loop inside open_menu, so a timer
    // left running would fire again while the menu is up.
    KillTimer(window, kClickTimer);
    self->open_menu();
    return 0;
  }
  if (message == WM_COMMAND && HIWORD(wparam) == 0) {
    self->choose(LOWORD(wparam));
    return 0;
  }
  // Registration gives 0 on failure, which is also WM_NULL, the message open_menu posts; without
  // the first test that message would add the icon again.
  if (self->taskbar_created_ != 0 && message == self->taskbar_created_) {
    if (!self->add_icon()) std::cerr << "calmora: the tray icon could not be added again after Explorer restarted\n";
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace calmora::shell::windows
