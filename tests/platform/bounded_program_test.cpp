// A program bounded in time: its output lands in the file, and whatever of its
// process group still runs when it is dropped is ended, children included.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/bounded_program.h"
#include "temp_folder.h"

namespace calmora::platform {
namespace {

using namespace std::chrono_literals;

class BoundedProgramTest : public ::testing::Test {
 protected:
  std::string read(const std::filesystem::path& file) {
    std::ifstream input(file);
    std::ostringstream text;
    text << input.rdbuf();
    return text.str();
  }
  calmora::testing::TempFolder temp_;
  const std::filesystem::path& folder_ = temp_.path();
};

TEST_F(BoundedProgramTest, OutputAndErrorsGoToTheFile) {
  auto output = folder_ / "output";
  {
    BoundedProgram program({"/bin/sh", "-c", "echo said; echo complained >&2"}, output);
    ASSERT_TRUE(program.started());
    EXPECT_TRUE(program.wait_for(10s));
  }
  EXPECT_EQ(read(output), "said\ncomplained\n");
}

TEST_F(BoundedProgramTest, WhatStillRunsOfItsGroupIsEndedWhenDropped) {
  auto child_pid = folder_ / "child";
  {
    BoundedProgram program({"/bin/sh", "-c", "sleep 30 & echo $! > '" + child_pid.string() + "'; wait"},
                           folder_ / "output");
    ASSERT_TRUE(program.started());
    for (int i = 0; i < 100 && read(child_pid).empty(); ++i) std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(program.wait_for(200ms)) << "still running";
  }
  auto child = std::stol(read(child_pid));
  // The child was ours, ended with its group; a reaped or zombie child no longer
  // runs. A killed process takes a moment to die on a busy machine.
  auto state_of_child = [&] {
    std::string pid, name, state;
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    if (stat) stat >> pid >> name >> state;
    return state;
  };
  std::string state = state_of_child();
  for (int i = 0; i < 100 && !(state.empty() || state == "Z"); ++i) {
    std::this_thread::sleep_for(50ms);
    state = state_of_child();
  }
  EXPECT_TRUE(state.empty() || state == "Z") << "state " << state;
}

TEST_F(BoundedProgramTest, AProgramThatCannotStartSaysWhy) {
  BoundedProgram program({(folder_ / "missing").string()}, folder_ / "output");
  EXPECT_FALSE(program.started());
  EXPECT_FALSE(program.start_error().empty());
  EXPECT_TRUE(program.wait_for(1s));
}

}  // namespace
}  // namespace calmora::platform
