#pragma once

namespace calmora::blocker {

// The maintenance runs started by the recovery guard or an uninstaller. Each
// answers the process exit code.
int uninstall_check();
int cleanup_run();

// What a resume run decided.
enum class ResumeDecision { EndProcess, StartApplication };
ResumeDecision resume_run();

// Start-up step of the shell: bring the stored block policy back in force.
void restore_at_startup();

}  // namespace calmora::blocker
