#include "blocker/block_commands.h"

#include "bridge/arguments.h"

namespace calmora::blocker {

using bridge::Arguments;
using bridge::Body;
using bridge::CallContext;
using bridge::Json;
using bridge::RunsOn;

namespace {
// Blocking arrives with the block-policy work; until then these commands read
// their arguments and refuse.
Body not_available() {
  return []() -> Json { throw bridge::CommandError("not available in this build"); };
}
}  // namespace

void register_block_commands(bridge::Registry& registry) {
  registry.add({"set_block_policy", RunsOn::Worker, [](const Json& args, const CallContext&) {
                  Arguments read("set_block_policy", args);
                  read.text_list("apps");
                  read.text_list("domains");
                  read.unsigned_integer("endsAt");
                  read.boolean("strict");
                  return not_available();
                }});
  registry.add({"clear_block_policy", RunsOn::Worker, [](const Json& args, const CallContext&) {
                  Arguments("clear_block_policy", args).boolean("force");
                  return not_available();
                }});
  for (const char* name : {"block_status", "site_blocking_status", "site_blocking_setup"}) {
    registry.add({name, RunsOn::Worker, [](const Json&, const CallContext&) { return not_available(); }});
  }
}

}  // namespace calmora::blocker
