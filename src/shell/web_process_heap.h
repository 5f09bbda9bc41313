#pragma once

namespace calmora::shell {

// glibc's malloc gives a block a mapping of its own only above a threshold that rises to the size of
// every such block freed, and keeps as much free memory at the top of its heap as twice that. After
// the block screen's full-screen pictures, the web process kept about 12 MiB that way for good once
// the block screen was put away. Fixed settings instead: blocks of 4 MiB and more get mappings of
// their own, returned when freed; up to 16 MiB free at the top of the heap is kept for the next
// frames, since giving it back and taking it again at every frame costs a percent of a core. glibc
// reads the settings when a process starts, so they reach the web processes started after this call
// and not this process. A user's own malloc settings are kept.
void return_large_blocks_in_web_processes();

}  // namespace calmora::shell
