#include "blocker/block_self_test_command.h"

namespace calmora::blocker {

// The self-test drives Linux browsers against a local page; the Windows build
// has no such probe yet, so the page hears that plainly instead of "not found".
void register_block_self_test_command(bridge::Registry& registry) {
  registry.add({"check_site_blocking", bridge::RunsOn::EventLoop,
                [](const bridge::Json&, const bridge::CallContext&) -> bridge::Body {
                  throw bridge::CommandError("the block self-test is not available on Windows");
                }});
}

}  // namespace calmora::blocker
