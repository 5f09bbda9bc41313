/*
 * Starts a program and waits for it to end. The arguments become one quoted command line, the
 * child gets the write ends of two pipes, and the parent drains both pipes before it waits for the
 * exit code. Error output is read only to keep the child moving and is then dropped; the two
 * public functions differ only in whether standard output is returned.
 */
#include "platform/run_program.h"

#include <windows.h>

#include <thread>

#include "platform/windows/unique_handle.h"
#include "platform/windows/utf16.h"

namespace calmora::platform {

namespace {

using windows::to_utf16;
using windows::UniqueHandle;

// One argument as the C runtime's command-line parser reads it back.
std::wstring quoted_argument(const std::wstring& argument) {
  // An empty argument must be quoted too, or it would vanish from the command line.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      // Backslashes are special only before a quote: each is doubled and one more escapes the
      // quote, so one backslash and a quote become three backslashes and a quote.
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

std::wstring command_line(const std::vector<std::string>& arguments) {
  std::wstring line;
  for (const auto& argument : arguments) {
    if (!line.empty()) line.push_back(L' ');
    line += quoted_argument(to_utf16(argument));
  }
  return line;
}

// Reads until the pipe breaks, which happens once the last write handle is closed, so the caller
// must have closed its own.
std::string read_all(HANDLE pipe) {
  std::string content;
  char buffer[4096];
  DWORD count = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &count, nullptr) && count > 0) content.append(buffer, count);
  return content;
}

struct Pipe {
  UniqueHandle read;
  UniqueHandle write;
};

bool make_pipe(Pipe& pipe) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return false;
  pipe.read.reset(read);
  pipe.write.reset(write);
  // Both ends are created inheritable; the child should get only the write end.
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  return true;
}

ProgramResult start_failure(DWORD code) {
  ProgramResult result;
  result.start_error = windows::error_text(code);
  return result;
}

// Starts the program without a console window, its input from nothing, its
// standard output and error each into a pipe, and waits for it.
ProgramResult run(const std::vector<std::string>& arguments, bool keep_output) {
  if (arguments.empty()) return start_failure(ERROR_INVALID_PARAMETER);
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  UniqueHandle nothing(
      CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr));
  Pipe output;
  Pipe errors;
  if (!make_pipe(output) || !make_pipe(errors)) return start_failure(GetLastError());

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nothing ? nothing.get() : INVALID_HANDLE_VALUE;
  startup.hStdOutput = output.write.get();
  startup.hStdError = errors.write.get();
  PROCESS_INFORMATION started_process{};
  // CreateProcessW may write into the command line, so it needs a modifiable buffer.
  std::wstring line = command_line(arguments);
  BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                                &startup, &started_process);
  // Saved at once, because closing the handles below can change the last error.
  DWORD start_code = GetLastError();
  nothing.reset();
  // If the parent kept these write ends open, read_all would never see the end of the output.
  output.write.reset();
  errors.write.reset();
  if (!started) return start_failure(start_code);
  UniqueHandle process(started_process.hProcess);
  UniqueHandle thread(started_process.hThread);

  std::string error_output;
  // Both pipes are drained at the same time: a child blocked on a full error pipe would never
  // finish its standard output, and both sides would wait forever.
  std::thread error_reader([&] { error_output = read_all(errors.read.get()); });
  std::string standard_output = read_all(output.read.get());
  error_reader.join();
  WaitForSingleObject(process.get(), INFINITE);
  DWORD exit_code = 1;
  GetExitCodeProcess(process.get(), &exit_code);

  ProgramResult result;
  result.started = true;
  // Exit codes above INT_MAX turn negative: 0xC0000005 becomes -1073741819.
  result.exit_code = static_cast<int>(exit_code);
  if (keep_output) result.output = std::move(standard_output);
  return result;
}

}  // namespace

ProgramResult run_program(const std::vector<std::string>& arguments) { return run(arguments, false); }

ProgramResult run_program_capturing(const std::vector<std::string>& arguments) { return run(arguments, true); }

}  // namespace calmora::platform
