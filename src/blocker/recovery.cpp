#include "blocker/recovery.h"

namespace calmora::blocker {

// No block policy is kept yet, so there is never anything to check, lift or
// resume: every run ends cleanly without touching anything.
int uninstall_check() { return 0; }
int cleanup_run() { return 0; }
ResumeDecision resume_run() { return ResumeDecision::EndProcess; }
void restore_at_startup() {}

}  // namespace calmora::blocker
