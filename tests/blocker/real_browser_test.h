#pragma once

// What the real-browser site-blocking tests share: the block commands on the
// machine's own browser folders, once with the files handed to the user (the
// build tree's set-up) and once through the installed app's policy helper;
// /etc is left as it was found.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "blocker/block_commands.h"
#include "blocker/locations.h"
#include "blocker/policy_control.h"
#include "blocker_test_support.h"
#include "platform/browser_folders.h"
#include "platform/file_access.h"
#include "policy_helper_under_test.h"

namespace calmora::blocker::testing {

enum class Writer { OwnedFiles, PolicyHelper };

inline const char* name_of(Writer writer) { return writer == Writer::OwnedFiles ? "OwnedFiles" : "PolicyHelper"; }
inline void PrintTo(Writer writer, std::ostream* out) { *out << name_of(writer); }
inline std::string writer_name(const ::testing::TestParamInfo<Writer>& info) { return name_of(info.param); }

class RealBrowserTest : public ::testing::TestWithParam<Writer> {
 protected:
  // Skips unless run as root with the browser's package installed and site
  // blocking not set up on this machine already.
  void set_up_with(const std::filesystem::path& executable, const std::string& package) {
    if (!platform::running_as_root()) GTEST_SKIP() << "the set-up writes /etc: run as root";
    if (!std::filesystem::exists(executable)) GTEST_SKIP() << "needs the " << package << " package";
    if (site_blocking_set_up_here()) GTEST_SKIP() << "site blocking is set up on this machine: not touching it";
    restorer_ = std::make_unique<EtcRestorer>();
    locations_ = locations_under(root_.path());
    locations_.browsers = production_browser_folders();
    locations_.elevation_prefix = {};
    if (GetParam() == Writer::PolicyHelper) locations_.policy_helper = policy_helper_under_test();
    use_locations(locations_);
    register_block_commands(registry_);
  }
  void TearDown() override {
    if (restorer_) clear_block_policy(locations_, true);
  }

  bridge::Json run(const std::string& name, const bridge::Json& args) {
    return registry_.find(name)->prepare(args, {"main"})();
  }

  TempFolder root_;
  std::unique_ptr<EtcRestorer> restorer_;
  BlockerLocations locations_;
  bridge::Registry registry_;
};

}  // namespace calmora::blocker::testing
