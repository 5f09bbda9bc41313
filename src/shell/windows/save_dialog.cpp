/*
 * Runs the system's save dialog modally and returns the chosen path as UTF-8. COM must already be
 * initialised on the calling thread, or creating the dialog fails. Cancelling ends quietly in
 * nullopt, while a failure to create or show it or to read the choice goes through failed(), which
 * logs the step and gives the same nullopt.
 */
#include "shell/windows/save_dialog.h"

#include <shobjidl.h>

#include <iostream>

#include "platform/windows/utf16.h"

namespace calmora::shell::windows {

namespace {
template <typename Interface>
struct Released {
  Interface* pointer = nullptr;
  ~Released() {
    if (pointer != nullptr) pointer->Release();
  }
};

std::optional<std::string> failed(const char* step, HRESULT result) {
  std::cerr << "calmora: the save dialog failed at " << step << " (HRESULT 0x" << std::hex << result << std::dec
            << ")\n";
  return std::nullopt;
}
}  // namespace

std::optional<std::string> show_save_dialog(HWND owner, const std::string& default_name, const std::string& title) {
  using platform::windows::to_utf16;
  Released<IFileSaveDialog> dialog;
  HRESULT result = CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                                    reinterpret_cast<void**>(&dialog.pointer));
  if (FAILED(result)) return failed("creating it", result);

  const COMDLG_FILTERSPEC types[] = {{L"PDF", L"*.pdf"}};
  dialog.pointer->SetFileTypes(1, types);
  dialog.pointer->SetDefaultExtension(L"pdf");
  FILEOPENDIALOGOPTIONS options = 0;
  dialog.pointer->GetOptions(&options);
  // The flags are added to the defaults read just above, so those stay in force.
  // FOS_FORCEFILESYSTEM limits the choice to items that have a file path, which SIGDN_FILESYSPATH
  // below needs.
  dialog.pointer->SetOptions(options | FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM | FOS_NOREADONLYRETURN);
  if (!default_name.empty()) dialog.pointer->SetFileName(to_utf16(default_name).c_str());
  if (!title.empty()) dialog.pointer->SetTitle(to_utf16(title).c_str());

  result = dialog.pointer->Show(owner);
  // Cancelling is a failure code as well (0x800704C7), so it must be tested before FAILED, or it
  // would be logged as an error.
  if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::nullopt;
  if (FAILED(result)) return failed("showing it", result);

  Released<IShellItem> item;
  result = dialog.pointer->GetResult(&item.pointer);
  if (FAILED(result)) return failed("reading the choice", result);
  LPWSTR path = nullptr;
  result = item.pointer->GetDisplayName(SIGDN_FILESYSPATH, &path);
  if (FAILED(result) || path == nullptr) return failed("reading the chosen path", result);
  std::string chosen = platform::windows::to_utf8(path);
  CoTaskMemFree(path);
  return chosen;
}

}  // namespace calmora::shell::windows
