#include "common/log_sink.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace calmora {

// A GUI-subsystem program has no console: its lines also go to the debugger's
// output (DebugView, a debugger attached), as UTF-16.
void write_log_line(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  const int size = static_cast<int>(line.size());
  const int wide_size = MultiByteToWideChar(CP_UTF8, 0, line.data(), size, nullptr, 0);
  if (wide_size <= 0) return;
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, line.data(), size, wide.data(), wide_size);
  OutputDebugStringW(wide.c_str());
}

}  // namespace calmora
