// A stand-in application: one window titled by the first argument (none
// without an argument), brought to the front; runs until it is ended, or
// until Ctrl+W reaches its window (exit code 7, as a browser closes a tab).
#include <windows.h>

#include <shellapi.h>

namespace {
constexpr int kClosedByCtrlW = 7;

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM key, LPARAM details) {
  if (message == WM_KEYDOWN && key == 'W' && GetKeyState(VK_CONTROL) < 0) PostQuitMessage(kClosedByCtrlW);
  return DefWindowProcW(window, message, key, details);
}
}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (count < 2) {
    Sleep(INFINITE);
    return 0;
  }
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = L"CalmoraTestApp";
  RegisterClassW(&window_class);
  HWND window = CreateWindowW(L"CalmoraTestApp", arguments[1], WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                              nullptr, nullptr, instance, nullptr);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
