#include "shell/heap_scavenger.h"

#include <dlfcn.h>

#include <atomic>
#include <cmath>

namespace calmora::shell {

bool pace_heap_scavenger() {
  // Part of libpas's own interface (JavaScriptCore's library exports it), looked up rather than
  // linked so that a WebKit built without libpas still runs the app.
  void* setting = dlsym(RTLD_DEFAULT, "pas_scavenger_period_in_milliseconds");
  if (setting == nullptr) return false;
  // The scavenger's thread may be reading it. libpas keeps a period in milliseconds there as a
  // double, 100 by default; a faster one is WebKit's own low-memory mode (5), which stays, and what
  // reads as no period at all is not what this code knows, so it is left alone too.
  std::atomic_ref<double> period(*static_cast<double*>(setting));
  double current = period.load();
  if (!std::isnormal(current) || current < 100 || current > 60'000) return false;
  period.store(kHeapScavengerPeriodMs);
  return true;
}

}  // namespace calmora::shell
