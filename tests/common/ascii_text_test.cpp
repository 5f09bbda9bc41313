/*
 * Checks that trimming takes the six ASCII white-space characters off both ends, keeps inner
 * spaces and leaves the bytes of other characters whole.
 */
#include "common/ascii_text.h"

#include <gtest/gtest.h>

namespace calmora {
namespace {

TEST(AsciiText, TrimTakesOnlyAsciiWhiteSpaceFromBothEnds) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {" \t\n\r\v\f", ""},
      {"  Firefox\t", "Firefox"},
      {"a b", "a b"},
      {"\xC2\xA0word\xC2\xA0", "\xC2\xA0word\xC2\xA0"},  // no-break space is not ASCII
      {"x", "x"},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(trim_ascii_space(text), trimmed) << text;
}

}  // namespace
}  // namespace calmora
