// The page's command calls as both shells read them.
#include <gtest/gtest.h>

#include <string>

#include "shell/command_message.h"

namespace calmora::shell {
namespace {

TEST(CommandMessages, ACallNamesItsCommandAndCarriesItsArgumentsOrAnEmptyObject) {
  auto call = parse_command_message(R"({"command":"lan_start","args":{"port":47600}})");
  // The assertion has to end the test on failure, because the lines after it dereference the
  // optional.
  ASSERT_TRUE(call);
  EXPECT_EQ(call->command, "lan_start");
  EXPECT_EQ(call->args, bridge::Json::parse(R"({"port":47600})"));

  auto bare = parse_command_message(R"({"command":"quit_app"})");
  ASSERT_TRUE(bare);
  // Left-out arguments arrive as {} rather than null, while a left-out id stays empty rather than
  // becoming 0.
  EXPECT_EQ(bare->args, bridge::Json::object());
  EXPECT_FALSE(bare->call_id);

  auto numbered = parse_command_message(R"({"id":12,"command":"quit_app"})");
  ASSERT_TRUE(numbered);
  EXPECT_EQ(numbered->call_id, 12);

  // The page pads a message now and then with whitespace, for the collector.
  auto padded = parse_command_message(R"({"command":"idle_seconds","args":{}})" + std::string(1 << 20, ' '));
  // The 1,048,576 spaces follow the closing brace, where JSON allows whitespace but not the stray
  // word refused in the next test.
  ASSERT_TRUE(padded);
  EXPECT_EQ(padded->command, "idle_seconds");
}

TEST(CommandMessages, AnythingElseIsMalformed) {
  // The last two rows have a valid command: an id of "7" or 1.5 is enough to refuse the whole
  // message, where the integer 12 passes above.
  for (const char* text :
       {"", "not json", "[]", "\"lan_start\"", "{}", R"({"command":7})", R"({"command":null})", R"({"args":{}})",
        R"({"command":"a"} trailing)", R"({"id":"7","command":"a"})", R"({"id":1.5,"command":"a"})"}) {
    EXPECT_FALSE(parse_command_message(text)) << text;
  }
}

}  // namespace
}  // namespace calmora::shell
