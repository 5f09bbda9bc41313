#pragma once

namespace calmora::shell {

// The page's steady work is one small tick a second, for which JavaScriptCore's interpreter is enough
// (measured: no more CPU than with the JIT tiers). Those tiers cost memory that the app keeps for
// hours: the optimising tier kept compiling the tick's code (the web process held about 6 MiB more and
// grew by 3 MiB over a session's first minutes, and its JIT worker took a share of a core), and the
// baseline tier's code held a few MiB more. So the pages' scripts are interpreted. The JIT itself
// stays on (regular expressions, the calls into native code): with all of it off, the collector's
// helper threads took 0.2–0.3 % of a core more while a session ran. The web processes inherit this
// process's environment, so it is set before the web context exists; a setting of the user's own is
// kept.
void interpret_page_scripts();

}  // namespace calmora::shell
