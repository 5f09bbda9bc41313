#pragma once

namespace calmora::platform {

// Names the calling thread as the system's tools show it (at most 15 bytes).
void name_current_thread(const char* name);

}  // namespace calmora::platform
