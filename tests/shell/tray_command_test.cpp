// What a tray entry or a global shortcut does with its id, in both shells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/tray_command.h"

namespace calmora::shell {
namespace {

// A shell reduced to what it was asked to do, in order.
class RecordingShell final : public TrayCommandTarget {
 public:
  explicit RecordingShell(bool main_window) : main_window_(main_window) {}
  bool has_main_window() override { return main_window_; }
  void bring_main_forward() override { steps.push_back("bring the main window forward"); }
  void emit_event(const std::string& event, const bridge::Json& payload) override {
    steps.push_back(event + " " + payload.dump());
  }
  std::vector<std::string> steps;

 private:
  bool main_window_;
};

TEST(TrayCommand, ShowBringsTheMainWindowForwardAndEveryOtherIdGoesToItsPage) {
  struct Row {
    const char* id;
    bool main_window;
    std::vector<std::string> steps;
  };
  const std::vector<Row> rows = {
      {"show", true, {"bring the main window forward"}},
      // Bringing forward copes with a missing window itself.
      {"show", false, {"bring the main window forward"}},
      {"start", true, {"calmora://command \"start\""}},
      {"pause", true, {"calmora://command \"pause\""}},
      {"resume", true, {"calmora://command \"resume\""}},
      {"end", true, {"calmora://command \"end\""}},
      {"start", false, {}},
      {"end", false, {}},
  };
  for (const auto& row : rows) {
    RecordingShell shell(row.main_window);
    dispatch_tray_command(shell, row.id);
    EXPECT_EQ(shell.steps, row.steps) << row.id << (row.main_window ? " with" : " without") << " a main window";
  }
}

}  // namespace
}  // namespace calmora::shell
