/*
 * Names the calling thread through pthreads; longer names are refused.
 */
#include "platform/thread_name.h"

#include <pthread.h>

namespace calmora::platform {

void name_current_thread(const char* name) { pthread_setname_np(pthread_self(), name); }

}  // namespace calmora::platform
