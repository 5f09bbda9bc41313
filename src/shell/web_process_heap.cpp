/*
 * Sets two malloc variables for later child processes, unless one of the three is already set,
 * even to an empty value.
 */
#include "shell/web_process_heap.h"

#include <glib.h>

#include <initializer_list>

namespace calmora::shell {

void return_large_blocks_in_web_processes() {
  for (const char* own : {"MALLOC_MMAP_THRESHOLD_", "MALLOC_TRIM_THRESHOLD_", "GLIBC_TUNABLES"}) {
    if (g_getenv(own) != nullptr) return;
  }
  g_setenv("MALLOC_MMAP_THRESHOLD_", "4194304", TRUE);
  g_setenv("MALLOC_TRIM_THRESHOLD_", "16777216", TRUE);
}

}  // namespace calmora::shell
