#pragma once

#include <jsc/jsc.h>

namespace calmora::shell {

// WebKit reads each of the page's messages into JavaScript strings in a context of the app's own
// process, and the replies are made there too; nothing else runs in that context. Its collector
// counts only the strings' small cells, not their text, so it seldom ran while the texts piled up
// (about 4 MiB an hour at the three messages a second of a running session). So every few hundred
// messages the context is given one buffer of 4 MiB, which counts for a collection; the collection
// frees the texts, and the buffer with them.
void collect_message_garbage_now_and_then(JSCContext* context);

}  // namespace calmora::shell
