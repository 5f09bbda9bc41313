// The enforcement thread on Windows: every 700 ms it terminates the processes
// of blocked apps (found by their executable name or by the words of their
// version resource), in a strict block with sites also the browsers that take
// no policy key, and closes a blocked site's tab in the browser in front with
// Ctrl+W. EnforcementMemory::identity_words caches the version-resource words
// of each image path; the other members are not needed here.

#include "blocker/enforcement.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "blocker/policy_control.h"
#include "blocker/process_names.h"
#include "platform/key_injection.h"
#include "platform/processes.h"
#include "platform/text_case.h"
#include "platform/thread_name.h"
#include "platform/windows/utf16.h"
#include "platform/windows/version_resource.h"

namespace calmora::blocker {

namespace {

using platform::windows::to_utf8;
using platform::windows::to_utf16;

constexpr auto kPassPeriod = std::chrono::milliseconds(700);
constexpr auto kIdentityNames = std::to_array<const wchar_t*>(
    {L"ProductName", L"FileDescription", L"OriginalFilename", L"InternalName"});
constexpr platform::windows::Translation kUsEnglishUnicode{0x0409, 0x04B0};

std::once_flag start_once;
std::atomic<bool> started{false};

bool contains(const std::vector<std::string>& texts, std::string_view text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Only the browsers of the policy-key table are spared for lacking a list.
bool takes_policy_key(std::string_view key) {
  for (const auto& browser : production_browser_folders()) {
    if (browser.short_name == key) return true;
  }
  return false;
}

std::string trimmed(std::string_view text) {
  constexpr std::string_view space = " \t\r\n\v\f";
  auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(space) - first + 1));
}

std::vector<std::string> read_identity_words(const std::wstring& image_path) {
  std::vector<std::string> words;
  auto info = platform::windows::read_version_info(image_path);
  if (!info) return words;
  auto pairs = platform::windows::translations(*info);
  if (pairs.empty()) pairs = {kUsEnglishUnicode};
  if (pairs.size() > 2) pairs.resize(2);
  for (const auto& pair : pairs) {
    for (const wchar_t* name : kIdentityNames) {
      auto value = platform::windows::version_string(*info, pair, name);
      if (!value) continue;
      std::wstring text = value->substr(0, value->find(L'\0'));
      std::string word = strip_exe_suffix(platform::lowercase_unicode(trimmed(to_utf8(text))));
      if (!word.empty() && !contains(words, word)) words.push_back(std::move(word));
    }
  }
  return words;
}

std::optional<std::wstring> image_path_of(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return std::nullopt;
  std::wstring path(1024, L'\0');
  DWORD size = 1024;
  BOOL read = QueryFullProcessImageNameW(process, 0, path.data(), &size);
  CloseHandle(process);
  if (!read) return std::nullopt;
  path.resize(size);
  return path;
}

void close_process(std::int64_t pid, const std::string& name) {
  if (platform::ask_process_to_end(pid)) count_close(name);
}

void handle_process(const Policy& policy, const platform::ProcessInfo& process, std::int64_t own_pid,
                    EnforcementMemory& memory) {
  if (process.pid == own_pid || process.pid <= 8) return;
  std::string key = process_key(process.command_name);
  if (is_protected_process(key)) return;
  if (is_windows_browser(key) && policy.strict && !policy.domains.empty() && !takes_policy_key(key)) {
    close_process(process.pid, key);
    return;
  }
  if (policy.apps.empty()) return;
  if (contains(policy.apps, key)) {
    close_process(process.pid, key);
    return;
  }
  auto image_path = image_path_of(static_cast<DWORD>(process.pid));
  if (!image_path) return;
  std::string path_text = to_utf8(*image_path);
  auto cached = memory.identity_words.find(path_text);
  if (cached == memory.identity_words.end()) {
    cached = memory.identity_words.emplace(path_text, read_identity_words(*image_path)).first;
  }
  for (const auto& app : policy.apps) {
    for (const auto& word : cached->second) {
      if (word_names_app(word, app)) {
        close_process(process.pid, app);
        return;
      }
    }
  }
}

void close_blocked_tab(const Policy& policy, std::int64_t own_pid) {
  std::vector<std::string> keywords;
  for (const auto& domain : policy.domains) {
    std::string keyword = domain_keyword(domain);
    if (!keyword.empty()) keywords.push_back(std::move(keyword));
  }
  if (keywords.empty()) return;
  HWND window = GetForegroundWindow();
  if (window == nullptr) return;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  wchar_t title[512];
  int length = GetWindowTextW(window, title, 512);
  if (length <= 0) return;
  if (pid == own_pid) return;
  auto image_path = image_path_of(pid);
  std::string key = image_path ? process_key(to_utf8(std::filesystem::path(*image_path).filename().wstring())) : "";
  if (!is_windows_browser(key)) return;
  std::string lowered = platform::lowercase_unicode(to_utf8(std::wstring_view(title, length)));
  for (auto run : alphanumeric_runs(lowered)) {
    if (contains(keywords, run)) {
      if (platform::send_close_tab_keys(reinterpret_cast<std::uintptr_t>(window))) count_close(key);
      return;
    }
  }
}

void enforcement_loop() {
  platform::name_current_thread(kEnforcementThreadName);
  EnforcementMemory memory;
  for (;;) {
    run_enforcement_pass(current_locations(), memory);
    std::this_thread::sleep_for(kPassPeriod);
  }
}

}  // namespace

void run_enforcement_pass(const BlockerLocations& locations, EnforcementMemory& memory) {
  auto policy = policy_in_force(locations);
  if (policy) enforce_policy(*policy, memory);
}

void enforce_policy(const Policy& policy, EnforcementMemory& memory) {
  close_blocked_processes(policy, platform::list_processes(), memory);
  if (!policy.domains.empty()) close_blocked_tab(policy, GetCurrentProcessId());
}

void close_blocked_processes(const Policy& policy, const std::vector<platform::ProcessInfo>& processes,
                             EnforcementMemory& memory) {
  std::int64_t own_pid = GetCurrentProcessId();
  for (const auto& process : processes) handle_process(policy, process, own_pid, memory);
}

void start_enforcement() {
  std::call_once(start_once, [] {
    try {
      std::thread(enforcement_loop).detach();
      started = true;
    } catch (const std::system_error&) {
      // Without the thread nothing is enforced for the rest of the process.
    }
  });
}

bool enforcement_started() { return started; }

}  // namespace calmora::blocker
