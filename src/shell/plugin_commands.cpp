/*
 * Registers the page's event, window and save dialog commands. A handler first takes what it needs
 * from the call, then returns a body that does the work through a callback the shell supplied. A
 * path chosen in the save dialog is passed to the file plugin, which is what lets a later write to
 * it succeed.
 */
#include "shell/plugin_commands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "bridge/arguments.h"

namespace calmora::shell {

using bridge::Arguments;
using bridge::Body;
using bridge::CallContext;
using bridge::Json;
using bridge::RunsOn;

namespace {
bool is_event_name(const std::string& event) {
  return !event.empty() && std::all_of(event.begin(), event.end(), [](char c) {
    // The cast matters for bytes above 127: where char is signed they are negative, and isalnum is
    // undefined for such values.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

// A text argument that may be missing or null: empty then.
std::string optional_text(const char* command, const Json& args, const char* key) {
  // Only a missing or null value counts as empty; any other value goes through Arguments like a
  // required one.
  if (!args.is_object() || !args.contains(key) || args[key].is_null()) return {};
  return Arguments(command, args).text(key);
}
}  // namespace

void register_event_emit_command(bridge::Registry& registry,
                                 std::function<void(const std::string& event, const Json& payload)> emit) {
  registry.add({"plugin:event|emit", RunsOn::EventLoop, [emit](const Json& args, const CallContext&) -> Body {
                  std::string event = Arguments("plugin:event|emit", args).text("event");
                  // Checked before the body is made, so emit never sees a bad name: "session:end"
                  // passes, "session end" does not.
                  if (!is_event_name(event)) throw bridge::CommandError("invalid event name: " + event);
                  Json payload = args.contains("payload") ? args["payload"] : Json(nullptr);
                  return [emit, event, payload] {
                    emit(event, payload);
                    return Json(nullptr);
                  };
                }});
}

void register_window_commands(bridge::Registry& registry,
                              std::function<void(const std::string& label, WindowStep step)> apply) {
  const std::pair<const char*, WindowStep> steps[] = {
      {"plugin:window|show", WindowStep::Show},
      {"plugin:window|hide", WindowStep::Hide},
      {"plugin:window|unminimize", WindowStep::Unminimize},
      {"plugin:window|set_focus", WindowStep::Focus},
      {"plugin:window|request_user_attention", WindowStep::RequestAttention},
  };
  for (const auto& [name, step] : steps) {
    // The step and the label are captured by value, because the steps array is gone once
    // registration returns and the body must not depend on the context reference.
    registry.add({name, RunsOn::EventLoop, [apply, step](const Json&, const CallContext& context) -> Body {
                    std::string label = context.window_label;
                    return [apply, step, label] {
                      apply(label, step);
                      return Json(nullptr);
                    };
                  }});
  }
}

void register_save_dialog_command(bridge::Registry& registry, FilePlugin& files, SaveDialog dialog) {
  registry.add(
      {"plugin:dialog|save", RunsOn::EventLoop, [&files, dialog](const Json& args, const CallContext& context) -> Body {
         std::string default_name = optional_text("plugin:dialog|save", args, "defaultPath");
         std::string title = optional_text("plugin:dialog|save", args, "title");
         std::string label = context.window_label;
         return [&files, dialog, label, default_name, title]() -> Json {
           // Folders in the proposal are dropped, so "/etc/notes.txt" is offered as "notes.txt";
           // an empty proposal stays empty.
           auto path = dialog(label, std::filesystem::path(default_name).filename().string(), title);
           if (!path) return nullptr;
           // The path is allowed before the page receives it, so a write sent straight after the
           // answer is accepted. A cancelled dialog returns above and allows nothing.
           files.allow(*path);
           return *path;
         };
       }});
}

}  // namespace calmora::shell
