#include "test_support.h"

#include <fstream>
#include <sstream>

#include "platform/browser_folders.h"
#include "platform/windows/registry_tool.h"
#include "platform/windows/utf16.h"

namespace calmora::windows_testing {

using platform::windows::to_utf16;

std::filesystem::path build_folder() {
  wchar_t path[MAX_PATH];
  // A null module means the running test program, so the result does not depend on the current
  // directory.
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::filesystem::path(std::wstring(path, length)).parent_path();
}

void set_environment(const char* name, const std::string& value) {
  // The C runtime keeps its own copy of the environment, which the Win32 call does not update, so
  // both are set. With an empty value _wputenv_s removes the variable instead of storing an empty
  // one.
  SetEnvironmentVariableW(to_utf16(name).c_str(), to_utf16(value).c_str());
  _wputenv_s(to_utf16(name).c_str(), to_utf16(value).c_str());
}

blocker::BlockerLocations test_locations(const std::filesystem::path& folder) {
  blocker::BlockerLocations locations;
  locations.data_folder = folder / "app.calmora.desktop";
  locations.browsers = blocker::production_browser_folders();
  locations.own_executable = build_folder() / "calmora.exe";
  std::string recorder = platform::windows::to_utf8((build_folder() / "record_arguments.exe").wstring());
  locations.service_manager = {recorder};
  locations.elevation_prefix = {recorder};
  return locations;
}

void reg(const std::vector<std::string>& arguments) { platform::windows::run_reg(arguments); }

std::map<std::string, std::string> registry_values(const std::string& key) {
  std::map<std::string, std::string> values;
  auto output = platform::windows::query_key(key);
  // A key that cannot be queried looks the same as a key without values: both give an empty map.
  if (!output) return values;
  for (auto& value : platform::windows::named_values(*output)) {
    // Wine lists the unset default value of a key that reg.exe created.
    if (value.name != "(Default)") values.emplace(value.name, value.data);
  }
  return values;
}

// Names are compared exactly, including case, although the registry itself ignores case.
std::optional<std::string> registry_value(const std::string& key, const std::string& name) {
  for (const auto& [value_name, data] : registry_values(key)) {
    if (value_name == name) return data;
  }
  return std::nullopt;
}

void reset_registry() {
  reg({"delete", "HKCU\\Software\\Policies", "/f"});
  reg({"delete", "HKCU\\Software\\Calmora", "/f"});
  // Removes just the one value, because the Run key also holds the autostart entries of other
  // programs. The /f switches keep reg.exe from waiting for a confirmation.
  reg({"delete", kRunKey, "/v", "CalmoraGuard", "/f"});
}

// Collects six bits per character and emits a byte whenever eight are there. For "YQA=", Y (24)
// and Q (16) make 1552 with 12 bits; shifting by the 4 left over gives 97, and A then completes a
// zero byte. The bytes 61 00 are the UTF-16LE form of "a".
std::string decoded_script(const std::string& encoded) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : encoded) {
    if (c == '=') break;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(alphabet.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // Bits already emitted stay in the upper part of the buffer, and the mask cuts them off.
      bytes.push_back(static_cast<char>((buffer >> bits) & 0xff));
    }
  }
  std::wstring wide;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Without the unsigned casts a byte such as 0xE9 could be sign-extended and spoil the upper
    // half of the unit.
    wide.push_back(
        static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  return platform::windows::to_utf8(wide);
}

// Removes an earlier recording so that runs() counts from zero. The variables belong to the whole
// test process and outlast this object, so the Recorder created last decides for processes started
// afterwards.
Recorder::Recorder(const std::filesystem::path& folder, int exit_code, const std::string& output)
    : file_(folder / "recorded.txt") {
  std::filesystem::remove(file_);
  set_environment("CALMORA_RECORD_OUTPUT", output);
  set_environment("CALMORA_RECORD_FILE", platform::windows::to_utf8(file_.wstring()));
  set_environment("CALMORA_RECORD_EXIT", std::to_string(exit_code));
}

// Each line is one run, with its arguments separated by NUL. A NUL at the end adds no empty
// argument, while an empty one between two NULs is kept. Without a file the list is empty, which
// means that nothing was recorded.
std::vector<std::vector<std::string>> Recorder::runs() const {
  std::ifstream input(file_, std::ios::binary);
  std::vector<std::vector<std::string>> runs;
  std::string line;
  while (std::getline(input, line)) {
    std::vector<std::string> arguments;
    std::istringstream words(line);
    std::string word;
    while (std::getline(words, word, '\0')) arguments.push_back(word);
    runs.push_back(std::move(arguments));
  }
  return runs;
}

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::wstring>& arguments) {
  std::wstring line = L"\"" + program.wstring() + L"\"";
  for (const auto& argument : arguments) line += L" \"" + argument + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // CreateProcessW may write into the command line, so it gets the string's own mutable buffer.
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &information_)) {
    // A null process handle marks a failed start; the destructor and exit_code_within both test
    // for it.
    information_ = {};
  }
}

ChildProcess::~ChildProcess() {
  if (information_.hProcess == nullptr) return;
  if (!exit_code_within(0)) {
    TerminateProcess(information_.hProcess, 0);
    // TerminateProcess returns before the process is gone, and until then its files can remain in
    // use.
    WaitForSingleObject(information_.hProcess, INFINITE);
  }
  CloseHandle(information_.hThread);
  CloseHandle(information_.hProcess);
}

std::optional<DWORD> ChildProcess::exit_code_within(DWORD limit_ms) {
  if (information_.hProcess == nullptr) return std::nullopt;
  // Waiting on the handle decides whether the process ended; the exit code alone cannot, since a
  // running process reports 259, which is also a valid exit code. A process that never started
  // gives nullopt too.
  if (WaitForSingleObject(information_.hProcess, limit_ms) != WAIT_OBJECT_0) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(information_.hProcess, &code);
  return code;
}

namespace {

// The text of a message box the process shows, which is then answered with
// OK; nullopt when it shows none.
std::optional<std::string> answer_message_box(DWORD pid) {
  // The callback cannot capture anything, so the process id and the result travel through the
  // LPARAM. EnumWindows returns only after the last callback, which keeps this local object alive
  // long enough.
  struct Search {
    DWORD pid;
    HWND box = nullptr;
  } search{pid};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* search = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t class_name[16] = {};
        GetClassNameW(window, class_name, 16);
        // "#32770" is the window class of system dialogs. TRUE continues with the next window,
        // FALSE stops at the first match.
        if (owner != search->pid || std::wstring(class_name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
        search->box = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  if (search.box == nullptr) return std::nullopt;
  // The message is the dialog's static text control (id 0xFFFF).
  wchar_t text[2048] = {};
  GetDlgItemTextW(search.box, 0xFFFF, text, 2048);
  // Posted, not sent, so this call does not wait for the other process to handle it.
  PostMessageW(search.box, WM_COMMAND, IDOK, 0);
  // Give the box time to go, so that it is not read twice.
  for (int i = 0; i < 100 && IsWindow(search.box) && IsWindowVisible(search.box); ++i) Sleep(20);
  return platform::windows::to_utf8(text);
}

}  // namespace

Finished run_to_end(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
  std::string line;
  for (const auto& argument : arguments) line += (line.empty() ? "\"" : " \"") + argument + "\"";
  return run_command_line_to_end(program, line);
}

Finished run_command_line_to_end(const std::filesystem::path& program, const std::string& command_line_arguments) {
  TempFolder folder;
  auto output_file = folder.path() / "output.txt";
  // The handle must be inheritable, and CreateProcessW must be told to inherit, for the child to
  // write to it. A file, unlike a pipe, cannot fill up and block the child while nobody reads.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE output = CreateFileW(output_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  std::wstring line = L"\"" + program.wstring() + L"\" " + to_utf16(command_line_arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION information{};
  Finished finished;
  if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                     &information)) {
    // Looks for a message box after each 50 ms wait, because an open box would keep the program
    // from ending. Only these waits are counted, so time spent answering boxes comes on top of the
    // minute.
    for (int waited_ms = 0; WaitForSingleObject(information.hProcess, 50) == WAIT_TIMEOUT; waited_ms += 50) {
      if (auto text = answer_message_box(information.dwProcessId)) finished.message_boxes.push_back(*text);
      if (waited_ms > 60000) {
        // Ending the process signals its handle, so the loop condition then fails; the code reads
        // back as -1 after the cast to int. A program that could not be started also keeps -1, but
        // with empty output.
        TerminateProcess(information.hProcess, static_cast<UINT>(-1));
        WaitForSingleObject(information.hProcess, INFINITE);
      }
    }
    DWORD code = 0;
    GetExitCodeProcess(information.hProcess, &code);
    finished.exit_code = static_cast<int>(code);
    CloseHandle(information.hThread);
    CloseHandle(information.hProcess);
  }
  CloseHandle(output);
  std::ifstream input(output_file, std::ios::binary);
  std::ostringstream content;
  content << input.rdbuf();
  finished.output = content.str();
  return finished;
}

}  // namespace calmora::windows_testing
