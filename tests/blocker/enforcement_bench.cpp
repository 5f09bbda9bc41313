// Benchmarks, not tests: the CPU time of one enforcement pass against that of
// `ps -e -o comm=` listing the same processes, and the time set_block_policy
// takes with the four browser files present.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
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

// The policy's apps match nothing: every process goes through its identity words.
double pass_cpu_ms(const blocker::Policy& policy) {
  blocker::EnforcementMemory memory;
  blocker::enforce_policy(policy, memory);  // fills the caches, as the thread's first pass does
  constexpr int kRounds = 50;
  double start = own_cpu_seconds();
  for (int i = 0; i < kRounds; ++i) blocker::enforce_policy(policy, memory);
  return (own_cpu_seconds() - start) / kRounds * 1e3;
}

std::size_t proc_entries() {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    auto name = entry.path().filename().string();
    if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) ++count;
  }
  return count;
}

// This machine's processes as they are, kernel threads included.
void bench_pass_as_is() {
  blocker::Policy policy;
  policy.apps = {"no-such-app-one", "no-such-app-two"};
  std::size_t listed = calmora::platform::list_processes().size();
  std::printf(
      "enforcement pass over this machine's %zu /proc entries (%zu processes, the rest kernel threads): %.3f ms CPU\n",
      proc_entries(), listed, pass_cpu_ms(policy));
}

void bench_pass(std::size_t wanted, std::vector<std::unique_ptr<testing::ChildProcess>>& helpers,
                const std::filesystem::path& idle_program) {
  while (calmora::platform::list_processes().size() < wanted) {
    for (int i = 0; i < 50; ++i) {
      helpers.push_back(std::make_unique<testing::ChildProcess>(
          idle_program, std::vector<std::string>{idle_program.string(), "600"}));
    }
  }
  std::size_t listed = calmora::platform::list_processes().size();
  blocker::Policy policy;
  policy.apps = {"no-such-app-one", "no-such-app-two"};
  double pass_cpu = pass_cpu_ms(policy) / 1e3;

  constexpr int kRounds = 20;
  double ps_start = children_cpu_seconds();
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
  std::filesystem::copy_file("/bin/sleep", idle_program);
  bench_pass_as_is();
  std::vector<std::unique_ptr<testing::ChildProcess>> helpers;
  bench_pass(300, helpers, idle_program);
  bench_pass(1000, helpers, idle_program);
  helpers.clear();
  bench_set_block_policy();
  return 0;
}
