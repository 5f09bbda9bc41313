/*
 * Checks from a system call trace that files are replaced in a way that survives a power cut. The
 * test runs a helper program under strace, reads the log into lines in call order, and searches
 * them for a flush of the temporary, the rename onto the target and a flush of the folder, in that
 * order.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "blocker/policy_file.h"
#include "blocker_test_support.h"
#include "platform/linux/guard_files.h"
#include "platform/run_program.h"

namespace calmora::blocker {
namespace {

// The path strace shows for a descriptor, as in "fsync(3</a/b>) = 0".
std::string descriptor_path(const std::string& line) {
  auto open = line.find('<');
  auto close = line.find('>', open);
  // Without a '<' the second search starts at npos and finds nothing either, so such a line gives
  // an empty path.
  return open == std::string::npos || close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

// The source of a successful rename onto `target`, or empty.
std::string renamed_onto(const std::string& line, const std::filesystem::path& target) {
  // The target is compared with its quotes, so a longer path that merely contains it does not
  // match.
  if (line.find("rename") == std::string::npos || !line.ends_with(" = 0") ||
      line.find("\"" + target.string() + "\"") == std::string::npos) {
    return {};
  }
  auto open = line.find('"');
  auto close = line.find('"', open + 1);
  std::string source = line.substr(open + 1, close - open - 1);
  // The first quoted path is the source. If that is the target itself, the line renames the file
  // away and does not count.
  return source == target.string() ? "" : source;
}

// Whether the file was written durably: a temporary flushed to the disk,
// renamed over the file, then the folder flushed.
bool written_durably(const std::vector<std::string>& calls, const std::filesystem::path& target) {
  // A file may be replaced more than once; one complete sequence is enough.
  for (std::size_t rename = 0; rename < calls.size(); ++rename) {
    std::string temporary = renamed_onto(calls[rename], target);
    if (temporary.empty()) continue;
    bool flushed_before = false;
    for (std::size_t i = 0; i < rename; ++i) {
      // Looked for anywhere in the line because strace -f puts the process id in front.
      // "fdatasync(" does not contain this text, so it does not count as a flush.
      if (calls[i].find("fsync(") != std::string::npos && calls[i].ends_with(" = 0") &&
          descriptor_path(calls[i]) == temporary) {
        flushed_before = true;
      }
    }
    // Skipped when the temporary was not flushed before this rename; the search then goes on with
    // the next one.
    for (std::size_t i = rename + 1; flushed_before && i < calls.size(); ++i) {
      if (calls[i].find("fsync(") != std::string::npos && calls[i].ends_with(" = 0") &&
          descriptor_path(calls[i]) == target.parent_path().string()) {
        return true;
      }
    }
  }
  return false;
}

TEST(DurableFiles, PolicyFileAndGuardFilesAreFlushedAndRenamedIntoPlace) {
  testing::TempFolder root;
  auto log = root.path() / "calls.log";
  // LeakSanitizer, in the sanitizer build, cannot run under a tracer.
  auto traced =
      platform::run_program({"strace", "-f", "-qq", "-y", "-o", log.string(), "-E", "ASAN_OPTIONS=detect_leaks=0", "-e",
                             "trace=openat,write,fsync,fdatasync,rename,renameat,renameat2",
                             CALMORA_DURABLE_WRITE_HELPER, root.path().string()});
  ASSERT_TRUE(traced.started) << "strace is needed: " << traced.start_error;
  ASSERT_EQ(traced.exit_code, 0);
  std::vector<std::string> calls;
  std::ifstream input(log);
  for (std::string line; std::getline(input, line);) calls.push_back(line);

  // The helper builds its locations from the same root, so these paths are the ones it wrote.
  auto locations = testing::locations_under(root.path());
  const std::filesystem::path files[] = {
      *policy_file_path(locations),
      guard_unit_folder(*locations.guard_folder) / "calmora-guard.service",
      guard_unit_folder(*locations.guard_folder) / "calmora-guard.timer",
      guard_autostart_folder(*locations.guard_folder) / "calmora-guard.desktop",
  };
  for (const auto& file : files) {
    EXPECT_TRUE(written_durably(calls, file)) << file;
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
  }
}

}  // namespace
}  // namespace calmora::blocker
