#pragma once

namespace calmora::shell {

// The page's steady work is one tick a second, which JavaScriptCore's interpreter runs in well under a
// millisecond. Its JIT tiers cost memory the app keeps for hours: the optimising tier kept compiling
// and recompiling the tick's code (the web process grew about 6 MiB over the first minutes of a
// session, and its JIT worker took a share of a core), and the baseline tier with the executable
// memory it manages another 8 MiB or so. So the pages' scripts are interpreted (as in browsers' locked
// down modes, which also leaves the web process no writable executable memory). The web processes
// inherit this process's environment, so it is set before the web context exists; a JSC_useJIT of the
// user's own is kept.
void interpret_page_scripts();

}  // namespace calmora::shell
