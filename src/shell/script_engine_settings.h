#pragma once

namespace calmora::shell {

// JavaScriptCore's settings for the app's pages, whose steady work is one small tick a second over a
// heap of a few MiB. The web processes inherit this process's environment, so they are set before the
// web context exists; a setting of the user's own is kept.
//
// The scripts are interpreted. The interpreter is enough for the tick (measured: no more CPU than
// with the JIT tiers), and those tiers cost memory that the app keeps for hours: the optimising tier
// kept compiling the tick's code (the web process held about 6 MiB more and grew by 3 MiB over a
// session's first minutes, and its JIT worker took a share of a core), and the baseline tier's code
// held a few MiB more. The JIT itself stays on (regular expressions, the calls into native code):
// with all of it off, the collector's helper threads took 0.2–0.3 % of a core more while a session
// ran.
//
// The collector marks on one thread. By default it marks with a thread per core (up to eight), lets
// the helper threads go after some idle seconds and starts them again for the next collection, which
// comes every few seconds while a session runs; for so small a heap they only add threads to wake and
// to create (measured: the same CPU with one marker, and about 1 MiB less memory in all).
void configure_page_script_engine();

}  // namespace calmora::shell
