/*
 * Reads a command's arguments out of its JSON object by key and checks their types. The readers
 * for mandatory values go through one lookup that throws when the key is absent, then throw
 * through a second helper when the type is wrong. Both messages name the command and the key.
 */
#include "bridge/arguments.h"

namespace calmora::bridge {

namespace {
// Static because Arguments keeps a reference to it beyond this call.
const Json& empty_object() {
  static const Json empty = Json::object();
  return empty;
}
}  // namespace

// The JSON is referenced, not copied, so it must outlive this object. Anything but an object acts
// as an empty one, so a mandatory key is then reported as missing.
Arguments::Arguments(std::string_view command, const Json& args)
    : command_(command), args_(args.is_object() ? args : empty_object()) {}

const Json& Arguments::required(std::string_view key) const {
  auto found = args_.find(key);
  if (found == args_.end()) {
    throw CommandError("invalid args `" + std::string(key) + "` for command `" + command_ + "`: command " + command_ +
                       " missing required key " + std::string(key));
  }
  return *found;
}

void Arguments::mistyped(std::string_view key, std::string_view expected) const {
  throw CommandError("invalid args `" + std::string(key) + "` for command `" + command_ + "`: expected " +
                     std::string(expected));
}

bool Arguments::boolean(std::string_view key) const {
  const Json& value = required(key);
  if (!value.is_boolean()) mistyped(key, "a boolean");
  return value.get<bool>();
}

bool Arguments::optional_boolean(std::string_view key) const {
  auto found = args_.find(key);
  if (found == args_.end() || found->is_null()) return false;
  // Only real booleans pass: 1 or "true" is an error, not a true value.
  if (!found->is_boolean()) mistyped(key, "a boolean");
  return found->get<bool>();
}

std::string Arguments::text(std::string_view key) const {
  const Json& value = required(key);
  if (!value.is_string()) mistyped(key, "a string");
  return value.get<std::string>();
}

std::vector<std::string> Arguments::text_list(std::string_view key) const {
  const Json& value = required(key);
  if (!value.is_array()) mistyped(key, "a list of strings");
  std::vector<std::string> items;
  items.reserve(value.size());
  for (const Json& item : value) {
    if (!item.is_string()) mistyped(key, "a list of strings");
    items.push_back(item.get<std::string>());
  }
  return items;
}

std::uint64_t Arguments::unsigned_integer(std::string_view key) const {
  const Json& value = required(key);
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  // JSON values built from signed integers are stored as signed, so a signed 5 is accepted here,
  // while -1 and 5.0 are refused.
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  }
  mistyped(key, "a non-negative whole number");
}

// Checks presence alone: null passes, and the reference points into the caller's JSON.
const Json& Arguments::any(std::string_view key) const { return required(key); }

}  // namespace calmora::bridge
