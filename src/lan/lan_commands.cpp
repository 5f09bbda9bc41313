/*
 * Offers the LAN server and the firewall to the app's page as bridge commands. Each entry takes
 * the call's arguments and returns a body that does the work later and gives back JSON, with
 * failures thrown as CommandError. autostart starts the server without such a call.
 */
#include "lan/lan_commands.h"

#include "bridge/arguments.h"
#include "common/log.h"
#include "platform/firewall.h"
#include "lan/lan_lifecycle.h"

namespace calmora::lan {

using bridge::Body;
using bridge::CallContext;
using bridge::Json;
using bridge::RunsOn;

namespace {
Json start_and_answer() {
  auto answer = lan_start();
  // lan_start reports a failure as a string in its answer, which becomes the command's error text.
  if (auto* error = std::get_if<std::string>(&answer)) throw bridge::CommandError(*error);
  const auto& started = std::get<StartAnswer>(answer);
  Json result = Json::object();
  result["port"] = started.port;
  result["addresses"] = started.addresses;
  return result;
}

// The token the app holds: a string, or null when it has none.
std::optional<std::string> held_token(const Json& args) {
  // end() also stands for arguments that are not an object, so both cases count as no token below.
  auto found = args.is_object() ? args.find("deviceToken") : args.end();
  if (found == args.end() || found->is_null()) return std::nullopt;
  if (!found->is_string()) {
    throw bridge::CommandError(
        "invalid args `deviceToken` for command `lan_register_desktop`: expected a string or null");
  }
  return found->get<std::string>();
}
}  // namespace

void register_lan_commands(bridge::Registry& registry) {
  registry.add(
      {"lan_start", RunsOn::EventLoop, [](const Json&, const CallContext&) -> Body { return start_and_answer; }});
  // This computer's own device is registered here, through the bridge, which
  // only the app's own page can reach; never over the network.
  registry.add(
      {"lan_register_desktop", RunsOn::Worker, [](const Json& args, const CallContext&) -> Body {
         bridge::Arguments read("lan_register_desktop", args);
         // Read before the body exists, so a deviceToken of the wrong type is refused before any
         // registration work starts.
         DesktopRegistration request{read.text("deviceId"), read.text("platform"), read.text("name"), held_token(args)};
         // Captured by copy, because the locals here are gone when the body runs.
         return [request] {
           auto answer = lan_register_desktop(request);
           if (auto* error = std::get_if<std::string>(&answer)) throw bridge::CommandError(*error);
           const auto& device = std::get<DesktopDevice>(answer);
           Json result = Json::object();
           result["deviceId"] = device.device_id;
           result["accountId"] = device.account_id;
           result["token"] = device.token;
           return result;
         };
       }});
  registry.add({"lan_firewall_status", RunsOn::Worker,
                [](const Json&, const CallContext&) -> Body { return [] { return Json(firewall_status()); }; }});
  registry.add({"lan_firewall_allow", RunsOn::Worker, [](const Json&, const CallContext&) -> Body {
                  return [] {
                    auto answer = firewall_allow();
                    // The text is the error message when ok is false and the command's result
                    // otherwise.
                    if (!answer.ok) throw bridge::CommandError(answer.text);
                    return Json(answer.text);
                  };
                }});
}

void autostart() {
  // With no device in the store the server stays off until the lan_start command.
  if (!store_lists_a_device()) return;
  auto started = lan_start();
  // No command is waiting for an answer here, so a failure is logged and not thrown.
  if (auto* error = std::get_if<std::string>(&started)) {
    log_warning("the LAN server for paired phones did not start: " + *error);
  }
}

}  // namespace calmora::lan
