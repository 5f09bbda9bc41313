/*
 * Reads the foreground window's title, process and application, measures idle time, minimizes the
 * foreground window and controls sleep, asking Windows afresh on each call. A foreground reading
 * needs window bounds, a convertible title and an image path, else it is nullopt. A failed look
 * inside a store app's frame is milder: the frame's own details stay.
 */
#include <windows.h>

#include <filesystem>

#include "platform/desktop.h"
#include "platform/windows/desktop.h"
#include "platform/windows/process_image.h"
#include "platform/windows/utf16.h"
#include "platform/windows/version_resource.h"

namespace calmora::platform {

namespace {

using windows::file_description;
using windows::file_stem;
using windows::image_path_of;

// The version resource's description, else the file name without extension.
std::string application_name(const std::wstring& image_path) {
  std::string name = file_description(image_path);
  return name.empty() ? file_stem(image_path) : name;
}

bool is_frame_host(const std::wstring& image_path) {
  return std::filesystem::path(image_path).filename().wstring() == L"ApplicationFrameHost.exe";
}

}  // namespace

std::optional<RawForeground> foreground_window() {
  HWND window = GetForegroundWindow();
  RECT bounds;
  // This also covers having no foreground window, because GetWindowRect fails on a null handle.
  if (!GetWindowRect(window, &bounds)) return std::nullopt;
  wchar_t title[255];
  // At most 254 characters and the terminator fit, so a longer title is cut; length 0 gives an
  // empty title.
  int length = GetWindowTextW(window, title, 255);
  auto title_text = windows::to_utf8_strict(std::wstring_view(title, length > 0 ? length : 0));
  if (!title_text) return std::nullopt;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  auto image_path = image_path_of(pid);
  if (!image_path) return std::nullopt;

  RawForeground foreground;
  foreground.window = reinterpret_cast<std::uintptr_t>(window);
  foreground.title = std::move(*title_text);
  foreground.pid = pid;
  foreground.image_path = windows::to_utf8(*image_path);
  foreground.app_name = application_name(*image_path);

  // Store apps run inside a frame process: the app is the one that owns the
  // focused (or active) window within it.
  if (is_frame_host(*image_path)) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    // Thread id 0 asks for the foreground thread, whose focused window can belong to another
    // process than the frame.
    if (GetGUIThreadInfo(0, &thread)) {
      HWND inner = thread.hwndFocus != nullptr ? thread.hwndFocus : thread.hwndActive;
      DWORD inner_pid = 0;
      if (inner != nullptr) GetWindowThreadProcessId(inner, &inner_pid);
      // The three fields change together, once the inner path is known; window and title stay the
      // frame's.
      if (auto inner_path = inner != nullptr ? image_path_of(inner_pid) : std::nullopt) {
        foreground.pid = inner_pid;
        foreground.image_path = windows::to_utf8(*inner_path);
        foreground.app_name = application_name(*inner_path);
      }
    }
  }
  return foreground;
}

const char* platform_name() { return "windows"; }

bool can_read_foreground() { return true; }

DesktopCapabilities desktop_capabilities() {
  return {.desktop = "windows",
          .foreground_window = true,
          .window_titles = true,
          .idle_time = true,
          .close_tabs = true,
          .minimize = true};
}

double idle_seconds() {
  LASTINPUTINFO last{};
  last.cbSize = sizeof last;
  if (!GetLastInputInfo(&last)) return 0;
  return windows::ticks_since(GetTickCount(), last.dwTime) / 1000.0;
}

void minimize_foreground_window_unless_own() {
  HWND window = GetForegroundWindow();
  if (window == nullptr) return;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  // The program's own windows stay up, and pid 0 means the owner could not be found.
  if (pid == 0 || pid == GetCurrentProcessId()) return;
  ShowWindow(window, SW_MINIMIZE);
}

std::int64_t current_process_id() { return GetCurrentProcessId(); }

namespace windows {

// Unsigned subtraction wraps: now = 5 and last_input = 4294967290 give 11.
std::uint32_t ticks_since(std::uint32_t now, std::uint32_t last_input) { return now - last_input; }

void keep_awake(bool awake) {
  // ES_CONTINUOUS alone clears the calling thread's earlier request, so the thread that passed
  // true must also pass false.
  SetThreadExecutionState(awake ? (ES_CONTINUOUS | ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED) : ES_CONTINUOUS);
}

}  // namespace windows

}  // namespace calmora::platform
