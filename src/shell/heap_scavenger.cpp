#include "shell/heap_scavenger.h"

#include <dlfcn.h>

#include <atomic>

namespace calmora::shell {

bool pace_heap_scavenger() {
  // Part of libpas's own interface (JavaScriptCore's library exports it), looked up rather than
  // linked so that a WebKit built without libpas still runs the app.
  void* setting = dlsym(RTLD_DEFAULT, "pas_scavenger_period_in_milliseconds");
  if (setting == nullptr) return false;
  // The scavenger's thread may already be reading it.
  std::atomic_ref<double>(*static_cast<double*>(setting)).store(kHeapScavengerPeriodMs);
  return true;
}

}  // namespace calmora::shell
