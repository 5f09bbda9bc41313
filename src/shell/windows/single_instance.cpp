/*
 * Detects an instance already running in the session and passes a later start's arguments to it.
 * The constructor's named mutex decides which one is first. create_window opens a message-only
 * window, which hand_over, called in another process, finds by its class and sends the packed
 * arguments to with WM_COPYDATA. The window procedure unpacks them and calls InstanceEvents, whose
 * pointer sits in the window's user data and is read at each message.
 */
#include "shell/windows/single_instance.h"

#include <shellapi.h>

#include <algorithm>
#include <iostream>
#include <string_view>

#include "shell/shell.h"
#include "shell/windows/window_executor.h"

namespace calmora::shell::windows {

namespace {

constexpr const wchar_t* kMutexName = L"Local\\app.calmora.desktop.instance";
// Marks a hand-over among WM_COPYDATA messages ("CLM1").
constexpr ULONG_PTR kHandOverTag = 0x434C4D31;
// No command line of a start is near this; anything larger is refused.
constexpr DWORD kMaxHandOverBytes = 64 * 1024;

// The arguments, each ended by a null character.
std::wstring pack(const std::vector<std::wstring>& arguments) {
  // Ending each argument, rather than separating them, keeps empty ones: {"a", ""} becomes a,
  // null, null, and unpack reads two arguments back.
  std::wstring packed;
  for (const auto& argument : arguments) {
    packed += argument;
    packed.push_back(L'\0');
  }
  return packed;
}

std::vector<std::wstring> unpack(const COPYDATASTRUCT& data) {
  std::vector<std::wstring> arguments;
  // An odd byte count cannot be whole UTF-16 units, so it is refused before the bytes are viewed
  // as wchar_t.
  if (data.cbData % sizeof(wchar_t) != 0 || data.cbData > kMaxHandOverBytes || data.lpData == nullptr) {
    return arguments;
  }
  std::wstring_view packed(static_cast<const wchar_t*>(data.lpData), data.cbData / sizeof(wchar_t));
  while (!packed.empty()) {
    auto end = packed.find(L'\0');
    if (end == std::wstring_view::npos) break;
    arguments.emplace_back(packed.substr(0, end));
    packed.remove_prefix(end + 1);
  }
  return arguments;
}

LRESULT CALLBACK instance_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* events = reinterpret_cast<InstanceEvents*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WindowExecutor::kRunTask:
      run_posted_task(lparam);
      return 0;
    case WM_COPYDATA: {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
      if (data == nullptr || data->dwData != kHandOverTag || events == nullptr || !events->hand_over) return FALSE;
      // The received buffer is valid only while this message is handled; unpack copies the
      // arguments out of it.
      events->hand_over(unpack(*data));
      return TRUE;
    }
    case WM_HOTKEY:
      if (events != nullptr && events->hotkey) events->hotkey(wparam);
      return 0;
    case WM_CLOSE:
      // DefWindowProcW would destroy the window here. It is kept, so ending is up to the callback.
      if (events != nullptr && events->close) events->close();
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

SingleInstance::SingleInstance() {
  mutex_ = CreateMutexW(nullptr, FALSE, kMutexName);
  // Without the mutex nothing says another instance runs: this one carries on.
  if (mutex_ == nullptr) std::cerr << "calmora: the single-instance mutex failed (error " << GetLastError() << ")\n";
  // GetLastError must be read before another system call can overwrite it. The mutex is never
  // waited on: its mere existence, kept up by the open handle, marks a running instance.
  first_ = mutex_ == nullptr || GetLastError() != ERROR_ALREADY_EXISTS;
}

SingleInstance::~SingleInstance() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

bool SingleInstance::hand_over(const std::vector<std::wstring>& arguments) {
  std::wstring packed = pack(arguments);
  COPYDATASTRUCT data{kHandOverTag, static_cast<DWORD>(packed.size() * sizeof(wchar_t)), packed.data()};
  // The first instance makes its window right after taking the mutex; give it a moment.
  for (int attempt = 0; attempt < 50; ++attempt) {
    // Looks up to 50 times, 100 ms apart, about 5 seconds in all. The first window found settles
    // it: a timeout or an answer other than TRUE is returned as false without another try.
    if (HWND running = FindWindowExW(HWND_MESSAGE, nullptr, kInstanceWindowClass, nullptr)) {
      DWORD_PTR answer = 0;
      return SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 5000,
                                 &answer) != 0 &&
             answer == TRUE;
    }
    Sleep(100);
  }
  return false;
}

HWND SingleInstance::create_window(InstanceEvents* events) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof(type);
  type.lpfnWndProc = instance_procedure;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = kInstanceWindowClass;
  if (RegisterClassExW(&type) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    throw ShellError("cannot register the instance window class (error " + std::to_string(GetLastError()) + ")");
  }
  window_ = CreateWindowExW(0, kInstanceWindowClass, L"Calmora", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), events);
  if (window_ == nullptr) {
    throw ShellError("cannot create the instance window (error " + std::to_string(GetLastError()) + ")");
  }
  return window_;
}

bool hand_over_brings_forward(const std::vector<std::wstring>& arguments) {
  // Matches a whole argument at any position; "--resume=1" would not count.
  return std::find(arguments.begin(), arguments.end(), L"--resume") == arguments.end();
}

std::vector<std::wstring> process_arguments() {
  int count = 0;
  LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  if (list == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.emplace_back(list[i]);
  // One block holds the pointers and all the strings, so a single LocalFree is enough, and it must
  // come after the copies are made.
  LocalFree(list);
  return arguments;
}

}  // namespace calmora::shell::windows
