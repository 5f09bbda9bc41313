/*
 * Carries a call from its name to its reply. Lookup and argument reading happen on the calling
 * thread, and a failure there is answered at once. The body then runs in place or on a worker,
 * whose outcome is posted back to the event loop.
 */
#include "bridge/dispatch.h"

#include <memory>

namespace calmora::bridge {

std::string not_found_text(std::string_view name) { return "command " + std::string(name) + " not found"; }

// CommandError is caught first because it is also a std::exception; its text goes out unchanged,
// while other failures get the command's name in front.
Outcome run_body(std::string_view name, const Body& body) {
  try {
    return Outcome::success(body());
  } catch (const CommandError& error) {
    return Outcome::failure(error.what());
  } catch (const std::exception& error) {
    return Outcome::failure("command " + std::string(name) + " failed: " + error.what());
  } catch (...) {
    return Outcome::failure("command " + std::string(name) + " failed unexpectedly");
  }
}

void dispatch(const Registry& registry, Executor& executor, std::string_view name, const Json& args,
              const CallContext& context, Reply reply) {
  const Command* command = registry.find(name);
  if (command == nullptr) {
    reply(Outcome::failure(not_found_text(name)));
    return;
  }
  Body body;
  try {
    body = command->prepare(args, context);
  } catch (const CommandError& error) {
    reply(Outcome::failure(error.what()));
    return;
  } catch (const std::exception& error) {
    reply(Outcome::failure(error.what()));
    return;
  }
  if (command->runs_on == RunsOn::EventLoop) {
    reply(run_body(name, body));
    return;
  }
  // The name is copied because the view may not outlive this call; the executor is held by
  // reference and must outlive the job.
  auto job = [&executor, owned_name = std::string(name), body = std::move(body), reply = std::move(reply)]() mutable {
    // Shared so that the posted task stays copyable, as std::function requires, and can still move
    // the outcome out.
    auto outcome = std::make_shared<Outcome>(run_body(owned_name, body));
    executor.on_event_loop([reply = std::move(reply), outcome] { reply(std::move(*outcome)); });
  };
  if (command->runs_on == RunsOn::SerialWorker) {
    executor.on_serial_worker(std::move(job));
  } else {
    executor.on_worker(std::move(job));
  }
}

}  // namespace calmora::bridge
