/*
 * Connects the page's blocking commands to the policy functions. Each handler first reads what it
 * needs from the arguments and then returns a body that does the work and builds the JSON answer.
 * The bodies look up the current locations when they run, so nothing found at registration is
 * reused.
 */
#include "blocker/block_commands.h"

#include "blocker/locations.h"
#include "blocker/policy_control.h"
#include "platform/site_blocking.h"
#include "bridge/arguments.h"
#include "platform/run_program.h"

namespace calmora::blocker {

using bridge::Arguments;
using bridge::CallContext;
using bridge::Json;
using bridge::RunsOn;

namespace {

// Starting from Json::object() lets an empty `closed` map reach the page as an object without
// entries.
Json status_to_json(const BlockStatus& status) {
  Json closed = Json::object();
  for (const auto& [name, count] : status.closed) closed[name] = count;
  Json answer = Json::object();
  answer["active"] = status.active;
  answer["strict"] = status.strict;
  answer["locked"] = status.locked;
  answer["endsAt"] = status.ends_at;
  answer["apps"] = status.apps;
  answer["domains"] = status.domains;
  answer["closed"] = std::move(closed);
  answer["browserPolicyReady"] = status.browser_policy_ready;
  return answer;
}

Json run_site_blocking_setup() {
  auto locations = current_locations();
  // The outcome holds either an error text, which the page gets as a CommandError, or a success.
  // Browsers get the list again only after a success, and the answer comes from probing
  // afterwards, so it reflects the state that the setup left behind.
  auto outcome = interpret_setup_result(platform::run_program(site_blocking_setup_command(locations)));
  if (auto* error = std::get_if<std::string>(&outcome)) throw bridge::CommandError(*error);
  reapply_to_browsers(locations);
  return probe_policy_keys(locations);
}

}  // namespace

void register_block_commands(bridge::Registry& registry) {
  registry.add({"set_block_policy", RunsOn::Worker, [](const Json& args, const CallContext&) -> bridge::Body {
                  Arguments read("set_block_policy", args);
                  auto apps = read.text_list("apps");
                  auto domains = read.text_list("domains");
                  auto ends_at = read.unsigned_integer("endsAt");
                  bool strict = read.boolean("strict");
                  // The values are captured by copy because the body can run after the handler has
                  // returned, when a reference to its locals would dangle.
                  return [apps, domains, ends_at, strict] {
                    return status_to_json(set_block_policy(current_locations(), apps, domains, ends_at, strict));
                  };
                }});
  registry.add({"clear_block_policy", RunsOn::Worker, [](const Json& args, const CallContext&) -> bridge::Body {
                  bool force = Arguments("clear_block_policy", args).boolean("force");
                  return [force] { return Json(clear_block_policy(current_locations(), force)); };
                }});
  registry.add({"block_status", RunsOn::Worker, [](const Json&, const CallContext&) -> bridge::Body {
                  return [] { return status_to_json(build_block_status(current_locations())); };
                }});
  registry.add({"site_blocking_status", RunsOn::Worker, [](const Json&, const CallContext&) -> bridge::Body {
                  return [] { return Json(probe_policy_keys(current_locations())); };
                }});
  registry.add({"site_blocking_setup", RunsOn::Worker, [](const Json&, const CallContext&) -> bridge::Body {
                  return [] { return run_site_blocking_setup(); };
                }});
}

}  // namespace calmora::blocker
