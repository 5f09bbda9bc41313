#pragma once

#include <string>

namespace calmora::shell {

// The script that gives WebKit pages a `setImmediate`, injected before the page's own scripts.
//
// React's scheduler runs the work it defers (the effects after a render, a render started from a
// timer) as tasks, which it posts to a MessageChannel unless the page has a `setImmediate`. In
// WebKit every message to a port goes through the network process and back: three messages between
// the processes and about ten wake-ups for each task, at every render of a running session. A
// message posted to the page's own window stays in the page's process, so this `setImmediate` posts
// one; unlike a zero-delay timer it is not held back to 4 ms when tasks follow one another.
std::string immediate_task_script();

}  // namespace calmora::shell
