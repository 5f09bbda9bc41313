// Benchmarks, not tests: the CPU time of one enforcement pass against that of
// `ps -e -o comm=` listing the same processes, and the time set_block_policy
// takes with the four browser files present.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "blocker/enforcement.h"
#include "blocker/policy_control.h"
#include "blocker_test_support.h"
#include "child_process.h"
#include "platform/processes.h"
#include "platform/run_program.h"

namespace blocker = calmora::blocker;
namespace testing = calmora::blocker::testing;

namespace {

// Counts user and system time of children that have ended and been waited for. The idle helpers
// are still alive while this is read, so their time stays out of the difference.
double children_cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double own_cpu_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void bench_pass(std::size_t wanted, std::vector<std::unique_ptr<testing::ChildProcess>>& helpers,
                const std::filesystem::path& idle_program) {
  // Helpers come in batches of 50, so the count can overshoot: from 280 processes with 300 wanted,
  // it ends near 330. Helpers of an earlier call stay in the vector and count towards the next.
  while (calmora::platform::list_processes().size() < wanted) {
    for (int i = 0; i < 50; ++i) {
      helpers.push_back(std::make_unique<testing::ChildProcess>(
          idle_program, std::vector<std::string>{idle_program.string(), "600"}));
    }
  }
  // Counted again, because the number reached is what the report must show.
  std::size_t listed = calmora::platform::list_processes().size();
  // Apps that match nothing: every process goes through its identity words.
  blocker::Policy policy;
  policy.apps = {"no-such-app-one", "no-such-app-two"};
  blocker::EnforcementMemory memory;
  blocker::enforce_policy(policy, memory);  // fills the identity-word cache, as the thread's first pass does

  constexpr int kRounds = 20;
  double pass_start = own_cpu_seconds();
  for (int i = 0; i < kRounds; ++i) blocker::enforce_policy(policy, memory);
  double pass_cpu = (own_cpu_seconds() - pass_start) / kRounds;

  double ps_start = children_cpu_seconds();
  // Each ps run is a child process, so its cost shows up in the children's time and not in this
  // process's own.
  for (int i = 0; i < kRounds; ++i) calmora::platform::run_program({"ps", "-e", "-o", "comm="});
  double ps_cpu = (children_cpu_seconds() - ps_start) / kRounds;

  std::printf("enforcement pass, %zu processes: %.2f ms CPU; ps -e -o comm=: %.2f ms CPU; ratio %.2f (goal <= 0.5)\n",
              listed, pass_cpu * 1e3, ps_cpu * 1e3, pass_cpu / ps_cpu);
}

void bench_set_block_policy() {
  testing::TempFolder root;
  auto locations = testing::locations_under(root.path());
  testing::create_browser_files(locations);
  blocker::use_locations(locations);
  std::vector<double> millis;
  for (int i = 0; i < 20; ++i) {
    auto start = std::chrono::steady_clock::now();
    blocker::set_block_policy(locations, {"discord", "steam"}, {"youtube.com", "reddit.com", "x.com"}, 0, false);
    millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  // Cleared while the temporary folder still exists, since the policy's files lie inside it.
  blocker::clear_block_policy(locations, true);
  std::sort(millis.begin(), millis.end());
  std::printf(
      "set_block_policy with four browser files: median %.2f ms, slowest %.2f ms "
      "(the guard's two service-manager runs included)\n",
      millis[millis.size() / 2], millis.back());
}

}  // namespace

int main() {
  testing::TempFolder root;
  auto idle_program = root.path() / "bench-idle";
  // A copy under its own name, so that the helpers are not listed as the system's sleep.
  std::filesystem::copy_file("/bin/sleep", idle_program);
  // Declared after the folder, so the helpers are ended before the program they run is deleted.
  std::vector<std::unique_ptr<testing::ChildProcess>> helpers;
  bench_pass(300, helpers, idle_program);
  // Tops up the helpers left by the first call instead of starting from nothing.
  bench_pass(1000, helpers, idle_program);
  // Ends the helpers first, because the next benchmark measures elapsed time and a crowded machine
  // would distort it.
  helpers.clear();
  bench_set_block_policy();
  return 0;
}
