#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/secure_random.h"
#include "common/sha256.h"

namespace calmora {
namespace {

std::string every_byte_three_times() {
  std::string bytes;
  for (int round = 0; round < 3; ++round) {
    for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
  }
  return bytes;
}

// The standard vectors, lengths either side of where the padding takes a second block, and bytes
// with zeros among them (a token is hashed as bytes, not as a C string).
TEST(Sha256, MatchesTheStandardVectorsAndThePaddingEdges) {
  const std::pair<std::string, std::string_view> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {every_byte_three_times(), "f3a25aa93aa2fbba28d79260535bbd6a5eb0fc1c24a8b0f04e12b484c1dfe363"},
  };
  for (const auto& [bytes, digest] : cases) EXPECT_EQ(sha256_hex(bytes), digest) << bytes.size() << " bytes";
}

TEST(SecureRandom, AnswersEveryByteAskedForAndNeverTheSame) {
  for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{16}, std::size_t{1} << 20}) {
    EXPECT_EQ(secure_random_bytes(count).size(), count);
  }
  std::set<std::string> seen;
  for (int i = 0; i < 8; ++i) seen.insert(secure_random_bytes(16));
  EXPECT_EQ(seen.size(), 8u);
  // A megabyte of zeros would mean a short answer was taken for a whole one.
  auto large = secure_random_bytes(std::size_t{1} << 20);
  EXPECT_NE(large.substr(large.size() - 64), std::string(64, '\0'));
}

}  // namespace
}  // namespace calmora
