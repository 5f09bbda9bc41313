/*
 * Loads WebView2Loader.dll from the program's own folder and creates the web view's environment,
 * waiting for the result. Creation is asynchronous: the loader's function returns early and the
 * outcome comes to a callback, so the calling thread pumps messages until the callback has stored
 * it. A loader that cannot be used is thrown as DamagedInstall, a failed creation as whatever
 * start_failure_for chooses.
 */
#include "shell/windows/webview2_environment.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/data_folder.h"
#include "shell/windows/environment_options.h"
#include "shell/windows/handler.h"
#include "shell/windows/start_failure.h"

namespace calmora::shell::windows {

namespace {

using CreateEnvironment = HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                                                   ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

std::filesystem::path executable_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) throw StartFailure(StartProblem::DamagedInstall, HRESULT_FROM_WIN32(GetLastError()));
    // A result equal to the buffer size means the path was cut. With room for 260 characters, a
    // path of 259 fits beside its null; a longer one returns 260 and is asked for again with 520.
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path).parent_path();
    }
    path.resize(path.size() * 2);
  }
}

// The loader beside the executable, by its full path: never one that the
// search order would find elsewhere. It stays loaded for the process's life.
CreateEnvironment load_loader() {
  auto loader = executable_folder() / L"WebView2Loader.dll";
  HMODULE module = LoadLibraryW(loader.c_str());
  if (module == nullptr) throw StartFailure(StartProblem::DamagedInstall, HRESULT_FROM_WIN32(GetLastError()));
  auto create = reinterpret_cast<CreateEnvironment>(
      reinterpret_cast<void*>(GetProcAddress(module, "CreateCoreWebView2EnvironmentWithOptions")));
  if (create == nullptr) throw StartFailure(StartProblem::DamagedInstall, HRESULT_FROM_WIN32(GetLastError()));
  return create;
}

// The web view's profile and caches: local to this computer, never roaming.
std::optional<std::wstring> user_data_folder() {
  const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
  if (local == nullptr || *local == L'\0') return std::nullopt;
  // The identifier is widened character by character, which is right only while it is plain ASCII.
  return (std::filesystem::path(local) / std::wstring(kAppIdentifier.begin(), kAppIdentifier.end()) / L"WebView2")
      .wstring();
}

}  // namespace

ComRef<ICoreWebView2Environment> create_webview2_environment() {
  CreateEnvironment create = load_loader();
  auto options = calmora_environment_options();

  bool answered = false;
  HRESULT outcome = E_FAIL;
  ComRef<ICoreWebView2Environment> environment;
  auto completed = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [&](HRESULT result, ICoreWebView2Environment* created) {
        answered = true;
        outcome = result;
        environment = ComRef<ICoreWebView2Environment>::share(created);
        return S_OK;
      });
  auto folder = user_data_folder();
  // A null folder leaves the location to WebView2.
  HRESULT started = create(nullptr, folder ? folder->c_str() : nullptr, options.get(), completed.get());
  if (FAILED(started)) throw start_failure_for(started);

  MSG message;
  // Messages for this thread's other windows are dispatched here too, so their handlers can run
  // before the environment exists. WM_QUIT (0) or an error (-1) ends the wait unanswered, which
  // becomes E_ABORT.
  while (!answered && GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (!answered) throw start_failure_for(E_ABORT);
  if (FAILED(outcome)) throw start_failure_for(outcome);
  if (!environment) throw start_failure_for(E_POINTER);
  return environment;
}

}  // namespace calmora::shell::windows
