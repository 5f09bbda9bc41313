/*
 * Checks two small desktop helpers without a real desktop: foreground_info gets raw window records
 * and its JSON answer is compared as text, and SleepInhibitor gets a recording callback in place
 * of the platform call.
 */
#include "desktop/foreground.h"

#include <gtest/gtest.h>

#include "desktop/sleep_inhibitor.h"

namespace calmora::desktop {
namespace {

TEST(ForegroundInfo, ShapesTheAnswerFromWhatTheDesktopReports) {
  struct Case {
    platform::RawForeground raw;
    const char* expected;  // JSON text
  };
  // A program name wins once its blanks are trimmed; a blank one falls back to the file name in
  // the image path without its extension, so notes.bin gives notes. A blank title becomes null,
  // but when no name can be found, as with the path /, the whole answer is null.
  const std::vector<Case> cases = {
      {{"  Inbox — Mail  ", 42, "/usr/bin/thunderbird", " Thunderbird "},
       R"({"app":"Thunderbird","title":"Inbox — Mail","pid":42})"},
      {{"Notes", 7, "/opt/tool/bin/notes.bin", ""}, R"({"app":"notes","title":"Notes","pid":7})"},
      {{"Notes", 7, "/opt/tool/bin/notes", "   "}, R"({"app":"notes","title":"Notes","pid":7})"},
      {{"   ", 9, "/usr/bin/xterm", "XTerm"}, R"({"app":"XTerm","title":null,"pid":9})"},
      {{"", 9, "/usr/bin/xterm", "XTerm"}, R"({"app":"XTerm","title":null,"pid":9})"},
      {{"Title", 3, "/", ""}, "null"},
      {{"Title", 3, "", "  "}, "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(foreground_info(c.raw).dump(), c.expected) << c.raw.image_path;
  }
  EXPECT_TRUE(foreground_info(std::nullopt).is_null());
}

TEST(SleepInhibitor, AsksThePlatformOnlyWhenTheFlagChanges) {
  std::vector<bool> calls;
  SleepInhibitor inhibitor([&](bool inhibited) { calls.push_back(inhibited); });
  // The inhibitor starts out not inhibiting, so this false changes nothing and reaches no
  // callback.
  inhibitor.set(false);
  inhibitor.set(true);
  inhibitor.set(true);
  inhibitor.set(false);
  inhibitor.set(true);
  EXPECT_EQ(calls, (std::vector<bool>{true, false, true}));
}

}  // namespace
}  // namespace calmora::desktop
