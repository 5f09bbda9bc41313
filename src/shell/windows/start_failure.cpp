/*
 * Turns a failed web view start into an exception whose text is ready for the user. The
 * constructor builds the text from problem and HRESULT, start_failure_for picks the problem for a
 * WebView2 result, and report_start_failure shows what() on standard error and in a box.
 */
#include "shell/windows/start_failure.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/windows/utf16.h"

namespace calmora::shell::windows {

namespace {

std::string hresult_text(HRESULT result) {
  // "0x", eight digits and the ending null make 11 characters; E_FAIL gives "0x80004005".
  char text[11];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
  return text;
}

std::string message_for(StartProblem problem, HRESULT result) {
  switch (problem) {
    case StartProblem::RuntimeMissing:
      return "Calmora needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer. "
             "Install the Evergreen WebView2 Runtime from Microsoft "
             "(https://developer.microsoft.com/microsoft-edge/webview2/), then start Calmora again.";
    case StartProblem::DamagedInstall:
      return "The installation of Calmora is damaged: WebView2Loader.dll beside calmora.exe is missing or "
             "unusable. Install Calmora again.";
    case StartProblem::WebViewFailed:
      break;
  }
  return "Calmora could not start its web view (WebView2 error " + hresult_text(result) + ").";
}

}  // namespace

StartFailure::StartFailure(StartProblem problem, HRESULT result)
    : ShellError(message_for(problem, result)), problem_(problem), result_(result) {}

StartFailure start_failure_for(HRESULT result) {
  // The Windows error is 2, so 0x80070002 is the one value read as a missing runtime.
  // DamagedInstall never comes from here.
  if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) return {StartProblem::RuntimeMissing, result};
  return {StartProblem::WebViewFailed, result};
}

void report_start_failure(const StartFailure& failure) {
  // endl flushes, so the text can be read while the message box still blocks this thread.
  std::cerr << "error while running Calmora: " << failure.what() << std::endl;
  MessageBoxW(nullptr, platform::windows::to_utf16(failure.what()).c_str(), L"Calmora",
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace calmora::shell::windows
