#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "bridge/command.h"
#include "bridge/registry.h"

namespace calmora::bridge {

struct Outcome {
  bool ok = false;
  Json value;         // the result when ok
  std::string error;  // the error text otherwise

  static Outcome success(Json value) { return {true, std::move(value), {}}; }
  static Outcome failure(std::string error) { return {false, nullptr, std::move(error)}; }
};

using Reply = std::function<void(Outcome)>;
using Task = std::function<void()>;

// Where bodies run. The shell provides the real loops; every reply is made on
// the event loop.
struct Executor {
  virtual ~Executor() = default;
  virtual void on_worker(Task task) = 0;
  virtual void on_serial_worker(Task task) = 0;
  virtual void on_event_loop(Task task) = 0;
};

std::string not_found_text(std::string_view name);

// Runs a body, turning any escaping exception into an error text.
Outcome run_body(std::string_view name, const Body& body);

// Looks the command up, reads its arguments on the calling (event-loop) thread
// and runs its body where the command says. `reply` is called exactly once, on
// the event loop.
void dispatch(const Registry& registry, Executor& executor, std::string_view name, const Json& args,
              const CallContext& context, Reply reply);

}  // namespace calmora::bridge
