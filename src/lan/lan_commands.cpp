#include "lan/lan_commands.h"

#include "lan/firewall.h"
#include "lan/lan_lifecycle.h"

namespace calmora::lan {

using bridge::Body;
using bridge::CallContext;
using bridge::Json;
using bridge::RunsOn;

namespace {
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
  registry.add({"lan_firewall_status", RunsOn::Worker, [](const Json&, const CallContext&) -> Body {
                  return [] {
                    auto tools = system_firewall_tools();
                    return Json(firewall_status(tools, detect_firewall(tools)));
                  };
                }});
  registry.add({"lan_firewall_allow", RunsOn::Worker, [](const Json&, const CallContext&) -> Body {
                  return [] {
                    auto tools = system_firewall_tools();
                    auto answer = firewall_allow(tools, detect_firewall(tools));
                    if (!answer.ok) throw bridge::CommandError(answer.text);
                    return Json(answer.text);
                  };
                }});
}

void autostart() {
  if (store_lists_a_device()) lan_start();
}

}  // namespace calmora::lan
