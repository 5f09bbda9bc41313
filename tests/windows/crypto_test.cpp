// The system's own crypto (BCrypt), text case and durable files on Windows.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "common/secure_random.h"
#include "common/sha256.h"
#include "platform/durable_file.h"
#include "platform/text_case.h"
#include "test_support.h"

namespace calmora::windows_testing {
namespace {

TEST(SystemCrypto, Sha256MatchesTheStandardVectors) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(SystemCrypto, RandomBytesDifferFromRunToRun) {
  std::set<std::string> seen;
  // A set drops duplicates, so eight entries mean that all eight draws differed. With 16 bytes
  // each, a chance repeat is practically impossible.
  for (int i = 0; i < 8; ++i) seen.insert(secure_random_bytes(16));
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_EQ(secure_random_bytes(0), "");
  // A UUID in text form has 32 hexadecimal digits and 4 hyphens.
  EXPECT_EQ(random_uuid_v4().size(), 36u);
}

TEST(TextCase, LowersUnicodeAndKeepsInvalidBytes) {
  EXPECT_EQ(platform::lowercase_unicode("Microsoft TEAMS"), "microsoft teams");
  // The two-byte UTF-8 capital letter must become its two-byte small form, which a bytewise ASCII
  // conversion would miss.
  EXPECT_EQ(platform::lowercase_unicode("\xc3\x84RGER"), "\xc3\xa4rger");
  // The byte 0xFF never occurs in valid UTF-8. It must come through unchanged while the letters
  // before it are still lowered.
  EXPECT_EQ(platform::lowercase_unicode("AB\xff"), "ab\xff");
}

TEST(DurableFile, ReplacesTheWholeFile) {
  TempFolder folder;
  auto target = folder.path() / "lan-sync.json";
  ASSERT_TRUE(platform::replace_file_durably(target, folder.path() / "lan-sync.json.tmp", "first version"));
  // The second text is shorter on purpose: written over the first without truncation, it would
  // leave "secondversion".
  ASSERT_TRUE(platform::replace_file_durably(target, folder.path() / "lan-sync.json.tmp", "second"));
  std::ifstream input(target, std::ios::binary);
  std::ostringstream content;
  content << input.rdbuf();
  EXPECT_EQ(content.str(), "second");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "lan-sync.json.tmp"));
}

}  // namespace
}  // namespace calmora::windows_testing
