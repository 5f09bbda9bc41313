#include "lan/lan_commands.h"

namespace calmora::lan {

using bridge::Body;
using bridge::CallContext;
using bridge::Json;
using bridge::RunsOn;

namespace {
// The companion server arrives with the LAN work; until then these commands refuse.
Body not_available() {
  return []() -> Json { throw bridge::CommandError("not available in this build"); };
}
}  // namespace

void register_lan_commands(bridge::Registry& registry) {
  registry.add({"lan_start", RunsOn::EventLoop, [](const Json&, const CallContext&) { return not_available(); }});
  for (const char* name : {"lan_firewall_status", "lan_firewall_allow"}) {
    registry.add({name, RunsOn::Worker, [](const Json&, const CallContext&) { return not_available(); }});
  }
}

void autostart() {}

}  // namespace calmora::lan
