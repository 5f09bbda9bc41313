#pragma once

#include <windows.h>

#include "shell/shell.h"

namespace calmora::shell::windows {

// Why the web view could not start, as the user is told.
enum class StartProblem {
  RuntimeMissing,  // the Microsoft Edge WebView2 Runtime is not installed
  DamagedInstall,  // WebView2Loader.dll beside calmora.exe is missing or unusable
  WebViewFailed,   // any other failure, named by its HRESULT
};

class StartFailure : public ShellError {
 public:
  StartFailure(StartProblem problem, HRESULT result);
  StartProblem problem() const { return problem_; }
  HRESULT result() const { return result_; }

 private:
  StartProblem problem_;
  HRESULT result_;
};

// The failure a WebView2 HRESULT stands for: "file not found" from creating
// the environment means that no runtime is installed.
StartFailure start_failure_for(HRESULT result);

// Tells the user: the text on standard error (where scripts and tests read
// it) and in a message box. The caller ends the process with exit code 1.
void report_start_failure(const StartFailure& failure);

}  // namespace calmora::shell::windows
