/*
 * Counts calls and on the 300th makes a 4 MiB array buffer in the given context, then counts from
 * zero again.
 */
#include "shell/message_garbage.h"

#include <glib.h>

#include <string>

#include "common/log.h"

namespace calmora::shell {

namespace {

// About every 100 s while a session runs.
constexpr unsigned kMessagesBetweenCollections = 300;

// Messages arrive on the main thread only.
unsigned messages_since_collection = 0;

}  // namespace

void collect_message_garbage_now_and_then(JSCContext* context) {
  if (++messages_since_collection < kMessagesBetweenCollections) return;
  // Reset before the evaluation, so a failed one also waits another 300 messages.
  messages_since_collection = 0;
  g_autoptr(JSCValue) pressure = jsc_context_evaluate(context, "new ArrayBuffer(4194304)", -1);
  if (JSCException* failure = jsc_context_get_exception(context)) {
    const char* reason = jsc_exception_get_message(failure);
    log_error(std::string("the messages' JavaScript context could not be given its buffer: ") +
              (reason != nullptr ? reason : "no reason given"));
    // Cleared only after logging, because the reason's text belongs to the exception the context
    // holds.
    jsc_context_clear_exception(context);
  }
}

}  // namespace calmora::shell
