#include "shell/web_process_heap.h"

#include <glib.h>

namespace calmora::shell {

void return_large_blocks_in_web_processes() {
  if (g_getenv("MALLOC_MMAP_THRESHOLD_") != nullptr || g_getenv("GLIBC_TUNABLES") != nullptr) return;
  g_setenv("MALLOC_MMAP_THRESHOLD_", "4194304", TRUE);
}

}  // namespace calmora::shell
