#pragma once

namespace calmora::shell {

// glibc's malloc gives a block a mapping of its own only above a threshold that rises to the size of
// every such block freed, and keeps as much free memory at the top of its heap as twice that. After
// the block screen's full-screen pictures, the web process kept about 12 MiB that way for good once
// the block screen was put away. A fixed threshold of 4 MiB returns blocks that large when they are
// freed and lets the heap shrink again, while the smaller blocks that each frame of an animation
// needs stay in the heap. glibc reads the setting when a process starts, so it reaches the web
// processes started after this call and not this process. A user's own malloc settings are kept.
void return_large_blocks_in_web_processes();

}  // namespace calmora::shell
