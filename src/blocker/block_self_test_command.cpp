/*
 * Answers check_site_blocking by running the self-test for the domains of the current policy and
 * turning its report into JSON. Calls that overlap share one run through a shared future: the
 * first caller does the work on its own thread and the others wait for its result or its
 * exception. The mutex guards only that shared future, not the run itself.
 */
#include "blocker/block_self_test_command.h"

#include <future>
#include <mutex>

#include "blocker/block_self_test.h"
#include "blocker/policy_control.h"
#include "common/log.h"
#include "common/secure_random.h"

namespace calmora::blocker {

using bridge::Json;

namespace {

const char* verdict_name(BrowserVerdict verdict) {
  switch (verdict) {
    case BrowserVerdict::BlocksSites:
      return "blocksSites";
    case BrowserVerdict::NotSetUp:
      return "notSetUp";
    case BrowserVerdict::Overridden:
      return "overridden";
    case BrowserVerdict::CouldNotCheck:
      return "couldNotCheck";
  }
  // Reached only by a value outside the enumerators.
  return "couldNotCheck";
}

Json report_to_json(const SelfTestReport& report) {
  Json browsers = Json::array();
  for (const auto& check : report.browsers) {
    Json files = Json::array();
    for (const auto& file : check.overriding_files) files.push_back(file.string());
    Json browser = Json::object();
    browser["browser"] = check.browser;
    browser["result"] = verdict_name(check.verdict);
    browser["files"] = std::move(files);
    browser["detail"] = check.detail;
    browser["probed"] = check.probed;
    browsers.push_back(std::move(browser));
  }
  Json answer = Json::object();
  answer["checkedAt"] = report.checked_at;
  answer["browsers"] = std::move(browsers);
  return answer;
}

// A private folder of its own for the throwaway profiles of one run.
std::filesystem::path make_scratch_folder() {
  // The random name keeps runs apart, and the permissions narrow the folder to its owner. Both
  // filesystem calls throw on failure, which run_self_test turns into a CommandError.
  auto folder = std::filesystem::temp_directory_path() / ("calmora-self-test-" + random_uuid_v4());
  std::filesystem::create_directory(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  return folder;
}

Json run_self_test() {
  std::vector<std::string> domains;
  // Without a policy the list stays empty: the files are still checked, but no browser is started.
  if (auto policy = current_policy()) domains = policy->domains;
  SelfTestSettings settings;
  std::error_code error;
  try {
    settings.scratch = make_scratch_folder();
  } catch (const std::exception& failure) {
    log_warning(std::string("block self-test: no folder for throwaway profiles: ") + failure.what());
    throw bridge::CommandError("The check could not make a folder for its browser profiles.");
  }
  auto report = run_block_self_test(current_locations(), domains, settings);
  // The error-code form keeps a failed removal from costing the caller the finished report.
  std::filesystem::remove_all(settings.scratch, error);
  return report_to_json(report);
}

std::mutex running_mutex;
// Valid only while a run is under way.
std::shared_future<Json> running;

// Starts a run, or joins the one that is under way.
Json run_once_at_a_time() {
  std::shared_future<Json> run;
  std::promise<Json> mine;
  bool starts = false;
  {
    // Testing and setting under one lock keeps two callers from both starting a run.
    std::lock_guard lock(running_mutex);
    if (!running.valid()) {
      running = mine.get_future().share();
      starts = true;
    }
    run = running;
  }
  if (starts) {
    // Runs without the lock so that others can join meanwhile. An exception is stored in the
    // promise, so those waiting receive it too.
    try {
      mine.set_value(run_self_test());
    } catch (...) {
      mine.set_exception(std::current_exception());
    }
    std::lock_guard lock(running_mutex);
    // Cleared only after the result is set, so the next call starts afresh. Those who joined hold
    // their own copy of the future and still get the answer.
    running = {};
  }
  return run.get();
}

}  // namespace

void register_block_self_test_command(bridge::Registry& registry) {
  registry.add({"check_site_blocking", bridge::RunsOn::Worker,
                [](const Json&, const bridge::CallContext&) -> bridge::Body { return run_once_at_a_time; }});
}

}  // namespace calmora::blocker
