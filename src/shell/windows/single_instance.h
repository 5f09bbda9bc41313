#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace calmora::shell::windows {

// The class of the running instance's message-only window. The uninstaller
// finds it by this name and closes it to end Calmora.
inline constexpr const wchar_t* kInstanceWindowClass = L"Calmora.Instance";

// What the instance window passes on: a second start's arguments, a request
// to end (WM_CLOSE) and the global shortcuts' WM_HOTKEY. It also runs the
// tasks for the window thread (WindowExecutor).
struct InstanceEvents {
  std::function<void(const std::vector<std::wstring>& arguments)> hand_over;
  std::function<void()> close;
  std::function<void(WPARAM hotkey)> hotkey;
};

// The single-instance rule, a named mutex per user session.
class SingleInstance {
 public:
  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // False when another Calmora of this session runs.
  bool first() const { return first_; }

  // Sends this process's arguments to the running instance (WM_COPYDATA),
  // waiting a few seconds for its window; false when none answered.
  static bool hand_over(const std::vector<std::wstring>& arguments);

  // Creates this instance's message-only window; `events` must outlive it.
  // Throws ShellError when it cannot be made.
  HWND create_window(InstanceEvents* events);

 private:
  HANDLE mutex_ = nullptr;
  bool first_ = false;
  HWND window_ = nullptr;
};

// Whether a second start with these arguments brings the main window forward:
// not the resume run ("--resume"), which must change nothing visible.
bool hand_over_brings_forward(const std::vector<std::wstring>& arguments);

// The arguments of this process (without the program itself).
std::vector<std::wstring> process_arguments();

}  // namespace calmora::shell::windows
