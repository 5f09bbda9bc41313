#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace calmora::bridge {

// Ordered, so that answers keep the key order their commands give.
using Json = nlohmann::ordered_json;

// A failure that the page receives as the text of a rejected call.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class RunsOn {
  EventLoop,     // on the thread that serves the web view's messages
  Worker,        // on the pool for blocking work, answered when done
  SerialWorker,  // on the pool, one at a time in arrival order (the database)
};

// Who invoked a command: the label of the window whose page sent it.
struct CallContext {
  std::string window_label;
};

// A command body with its arguments already read and checked.
using Body = std::function<Json()>;

// Reads the arguments (throwing CommandError before any work starts) and
// answers the body to run.
using Prepare = std::function<Body(const Json& args, const CallContext& context)>;

struct Command {
  std::string name;
  RunsOn runs_on = RunsOn::EventLoop;
  Prepare prepare;
};

}  // namespace calmora::bridge
