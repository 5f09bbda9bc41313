#include "lan/lan_commands.h"

#include "lan/lan_lifecycle.h"

namespace calmora::lan {

using bridge::Body;
using bridge::CallContext;
using bridge::Json;
using bridge::RunsOn;

namespace {
// The firewall rule arrives with its own work; until then these commands refuse.
Body not_available() {
  return []() -> Json { throw bridge::CommandError("not available in this build"); };
}

Json start_and_answer() {
  auto answer = lan_start();
  if (auto* error = std::get_if<std::string>(&answer)) throw bridge::CommandError(*error);
  const auto& started = std::get<StartAnswer>(answer);
  Json result = Json::object();
  result["port"] = started.port;
  result["addresses"] = started.addresses;
  return result;
}
}  // namespace

void register_lan_commands(bridge::Registry& registry) {
  registry.add({"lan_start", RunsOn::EventLoop, [](const Json&, const CallContext&) -> Body { return start_and_answer; }});
  for (const char* name : {"lan_firewall_status", "lan_firewall_allow"}) {
    registry.add({name, RunsOn::Worker, [](const Json&, const CallContext&) { return not_available(); }});
  }
}

void autostart() {
  if (store_lists_a_device()) lan_start();
}

}  // namespace calmora::lan
