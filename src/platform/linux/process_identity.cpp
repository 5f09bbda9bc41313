#include "platform/process_identity.h"

#include "platform/installed_apps.h"
#include "platform/linux/process_arguments.h"

namespace calmora::platform {

namespace {

std::string file_name_of(const std::string& path) {
  auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A program's name and the names of the installed application it is.
void add_program_names(std::vector<std::string>& names, const std::string& program) {
  if (program.empty()) return;
  names.push_back(program);
  for (auto& name : installed_app_names(program)) names.push_back(std::move(name));
}

// The base name of a process's first argument. A first argument with a blank
// is a title the process gave itself (or a path with a blank, whose base name
// cannot be told apart), so it names nothing.
std::string first_argument_name(std::int64_t pid) {
  std::string argument = process_first_argument(pid);
  if (argument.find_first_of(" \t") != std::string::npos) return {};
  return file_name_of(argument);
}

}  // namespace

// The file name only, never the folders it lies in.
std::vector<std::string> executable_identity_names(const std::string& image_path) {
  std::vector<std::string> names;
  add_program_names(names, file_name_of(image_path));
  return names;
}

std::vector<std::string> process_identity_names(const ProcessInfo& process) {
  std::vector<std::string> names;
  add_program_names(names, first_argument_name(process.pid));
  add_program_names(names, process.command_name);
  return names;
}

}  // namespace calmora::platform
