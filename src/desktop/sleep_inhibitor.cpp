/*
 * Drops repeated requests and runs apply_ under lock_, so apply_ must not call set.
 */
#include "desktop/sleep_inhibitor.h"

namespace calmora::desktop {

void SleepInhibitor::set(bool inhibited) {
  std::lock_guard guard(lock_);
  if (inhibited == inhibited_) return;
  inhibited_ = inhibited;
  apply_(inhibited);
}

}  // namespace calmora::desktop
