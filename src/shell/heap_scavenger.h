#pragma once

namespace calmora::shell {

// How often WebKit's allocator (libpas) looks for freed pages to give back to the system. It does so
// from a thread of its own in each of WebKit's processes, every 100 ms while anything is left to give
// back, and a running session frees a little at every tick, so that thread woke ten times a second
// for work of once a second (measured: 0.1–0.2 % of a core in the web process and the app's own, in
// every running state). Pages freed wait at most a second longer to be given back.
inline constexpr double kHeapScavengerPeriodMs = 1000;

// Sets that period in this process; false where this WebKit's allocator has no such setting, runs
// faster on purpose, or keeps something there that is not a period: it then keeps its own.
bool pace_heap_scavenger();

}  // namespace calmora::shell
