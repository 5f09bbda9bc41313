/*
 * Measures how much of a block has passed and decides from it whether the block has ended. A
 * record pairs the time served with the boot clock reading it was counted at; counting on adds the
 * progress since that reading and moves the reading forward. The record is kept as JSON in the
 * data folder, and a record that is absent, unreadable or made for another end leaves the decision
 * to the wall clock.
 */
#include "blocker/served_time.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "blocker/state_file.h"
#include "platform/data_folder.h"

namespace calmora::blocker {

namespace {

using OrderedJson = nlohmann::ordered_json;

std::optional<std::filesystem::path> served_time_path(const BlockerLocations& locations) {
  if (!locations.data_folder) return std::nullopt;
  return *locations.data_folder / kServedTimeFileName;
}

// The second test refuses a clock that ran backwards, so the unsigned subtraction in served_until
// cannot wrap.
bool same_boot(const platform::BootClockReading& before, const platform::BootClockReading& now) {
  return before.boot_id == now.boot_id && now.ms_since_boot >= before.ms_since_boot;
}

}  // namespace

ServedTime start_serving(std::uint64_t ends_at, std::uint64_t wall_now, const platform::BootClockReading& now) {
  // An end at or before `wall_now` plans 0 ms, where the plain subtraction would wrap to a huge
  // length.
  return {ends_at, ends_at > wall_now ? ends_at - wall_now : 0, 0, now};
}

ServedTime served_until(const ServedTime& served, const platform::BootClockReading& now) {
  ServedTime counted = served;
  // With 600000 ms served at reading 50000, reading 80000 of the same boot gives 630000. In
  // another boot the sum stays 600000 and only the reading moves, so time between the last count
  // and the restart is not credited.
  if (same_boot(served.counted_at, now)) counted.served_ms += now.ms_since_boot - served.counted_at.ms_since_boot;
  counted.counted_at = now;
  return counted;
}

bool is_expired(const Policy& policy, std::uint64_t wall_now, const std::optional<ServedTime>& served) {
  if (policy.ends_at == 0) return false;
  if (!served || served->ends_at != policy.ends_at) return wall_now >= policy.ends_at;
  // For 3600000 ms planned, 3540000 served is enough once the wall clock has passed the end, while
  // 3539999 is not, however far the date was moved. At 3600000 the block ends even with the date
  // set back. A block of a minute or less is nearly served from the start, so the wall clock alone
  // can end it.
  bool nearly_served = served->served_ms + kServedTimeTolerance >= served->planned_ms;
  bool fully_served = served->served_ms >= served->planned_ms;
  return nearly_served && (wall_now >= policy.ends_at || fully_served);
}

bool is_active(const Policy& policy, std::uint64_t wall_now, const std::optional<ServedTime>& served) {
  return !is_expired(policy, wall_now, served);
}

bool is_locked(const Policy& policy, std::uint64_t wall_now, const std::optional<ServedTime>& served) {
  // The test for 0 is needed because is_expired also answers false for a policy without an end.
  return policy.strict && policy.ends_at != 0 && !is_expired(policy, wall_now, served);
}

std::string served_time_to_text(const ServedTime& served) {
  OrderedJson document = OrderedJson::object();
  document["endsAt"] = served.ends_at;
  document["plannedMs"] = served.planned_ms;
  document["servedMs"] = served.served_ms;
  document["bootId"] = served.counted_at.boot_id;
  document["bootMs"] = served.counted_at.ms_since_boot;
  // The replace handler turns invalid UTF-8 in the boot id into a substitute character; the
  // default would throw.
  return document.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::optional<ServedTime> served_time_from_text(std::string_view text) {
  // With exceptions off, a syntax error gives a discarded value, which is not an object and so
  // fails the next test.
  auto document = nlohmann::json::parse(text, nullptr, false);
  if (!document.is_object()) return std::nullopt;
  auto number = [&](const char* key) -> std::optional<std::uint64_t> {
    auto found = document.find(key);
    // Negative and fractional numbers are refused too, so no value is converted silently.
    if (found == document.end() || !found->is_number_unsigned()) return std::nullopt;
    return found->get<std::uint64_t>();
  };
  auto ends_at = number("endsAt");
  auto planned = number("plannedMs");
  auto served = number("servedMs");
  auto boot_ms = number("bootMs");
  auto boot_id = document.find("bootId");
  if (!ends_at || !planned || !served || !boot_ms || boot_id == document.end() || !boot_id->is_string()) {
    return std::nullopt;
  }
  return ServedTime{*ends_at, *planned, *served, {boot_id->get<std::string>(), *boot_ms}};
}

std::optional<ServedTime> read_served_time_file(const BlockerLocations& locations) {
  auto path = served_time_path(locations);
  if (!path) return std::nullopt;
  std::ifstream file(*path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream content;
  content << file.rdbuf();
  return served_time_from_text(content.str());
}

void write_served_time_file(const BlockerLocations& locations, const ServedTime& served) {
  auto path = served_time_path(locations);
  if (!path) return;
  make_private_folder(path->parent_path());
  write_state_file(*path, served_time_to_text(served), "the served time of the block");
}

void delete_served_time_file(const BlockerLocations& locations) {
  auto path = served_time_path(locations);
  if (!path) return;
  // With an error code the removal does not throw, and a file that is already gone counts as no
  // error.
  std::error_code ignored;
  std::filesystem::remove(*path, ignored);
}

std::optional<ServedTime> stored_served_time(const BlockerLocations& locations, const Policy& policy) {
  auto stored = read_served_time_file(locations);
  if (!stored || stored->ends_at != policy.ends_at || policy.ends_at == 0) return std::nullopt;
  auto counted = served_until(*stored, platform::read_boot_clock());
  // Sum and reading are stored together, so the next run adds just the time since this one and
  // counts nothing twice.
  write_served_time_file(locations, counted);
  return counted;
}

}  // namespace calmora::blocker
