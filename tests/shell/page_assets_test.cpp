// What the page's own origin answers, the same for both shells: a small
// bundle of this test's own, compressed as the build compresses the UI.
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <map>

#include "shell/asset_response.h"
#include "shell/assets.h"

namespace calmora::shell {

namespace {

// Allocates the largest size Brotli may need, then cuts the string down. The variable size goes in
// as the capacity and comes back as the number of bytes written.
std::string compressed(const std::string& text) {
  std::string out(BrotliEncoderMaxCompressedSize(text.size()), '\0');
  std::size_t size = out.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), &size, reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

// These strings must stay above kEmbeddedAssets and live as long as it does: the table keeps
// pointers into the compressed ones, and objects in one file are initialised from top to bottom.
const std::string kPage = "<!doctype html><title>Calmora</title>";
const std::string kScript = "console.log('calm');";
const std::string kPageCompressed = compressed(kPage);
const std::string kScriptCompressed = compressed(kScript);
const std::string kDamaged = "not brotli at all";

const unsigned char* bytes_of(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

// Stands outside the unnamed namespaces so that the code under test can link to it. A row gives
// path, content type, compressed bytes, their count and the size after decompression. The
// broken.css row holds bytes that are not Brotli data, to reach the 500 answer.
const EmbeddedAsset kEmbeddedAssets[] = {
    {"/index.html", "text/html; charset=utf-8", bytes_of(kPageCompressed), kPageCompressed.size(), kPage.size()},
    {"/assets/main.js", "text/javascript; charset=utf-8", bytes_of(kScriptCompressed), kScriptCompressed.size(),
     kScript.size()},
    {"/assets/broken.css", "text/css; charset=utf-8", bytes_of(kDamaged), kDamaged.size(), 40},
};
const std::size_t kEmbeddedAssetCount = std::size(kEmbeddedAssets);

namespace {

struct Row {
  const char* url;
  int status;
  std::string content_type;
  std::string body;
};

TEST(PageAssets, EachAddressAnswersItsStatusTypeAndBodyAlwaysWithTheContentSecurityPolicy) {
  const std::string plain = "text/plain; charset=utf-8";
  // The rows fix how an address is read: an empty path means index.html, and the query and
  // fragment are dropped before the lookup. Case matters, "/../" is not resolved, and scheme and
  // host must match in full, so a host that merely begins with "localhost" gets 404.
  const std::vector<Row> rows = {
      {"calmora://localhost/index.html", 200, "text/html; charset=utf-8", kPage},
      {"calmora://localhost/", 200, "text/html; charset=utf-8", kPage},
      {"calmora://localhost", 200, "text/html; charset=utf-8", kPage},
      {"calmora://localhost/assets/main.js?v=2#top", 200, "text/javascript; charset=utf-8", kScript},
      {"calmora://localhost/assets/missing.js", 404, plain, "Not found"},
      {"calmora://localhost/../index.html", 404, plain, "Not found"},
      {"calmora://localhost/ASSETS/main.js", 404, plain, "Not found"},
      {"calmora://localhost.evil.example/index.html", 404, plain, "Not found"},
      {"calmora://other/index.html", 404, plain, "Not found"},
      {"https://calmora.localhost/index.html", 404, plain, "Not found"},
      {"", 404, plain, "Not found"},
      {"calmora://localhost/assets/broken.css", 500, plain, "Damaged asset"},
  };
  for (const auto& row : rows) {
    AssetResponse answer = respond_to_page_request(row.url);
    EXPECT_EQ(answer.status, row.status) << row.url;
    EXPECT_EQ(answer.content_type, row.content_type) << row.url;
    EXPECT_EQ(answer.body, row.body) << row.url;
    // Looking up an absent header in the map gives an empty string, so a missing header shows up
    // as a failed comparison with the address beside it.
    std::map<std::string, std::string> headers(answer.headers.begin(), answer.headers.end());
    EXPECT_EQ(headers["Content-Type"], row.content_type) << row.url;
    EXPECT_EQ(headers["Content-Security-Policy"], kContentSecurityPolicy) << row.url;
    EXPECT_EQ(headers["X-Content-Type-Options"], "nosniff") << row.url;
  }
}

TEST(PageAssets, ThePolicyAllowsOnlyTheOriginItsInlineStylesDataImagesAndTheLoopbackServer) {
  // Compares the whole text, so any change to the policy has to be made here as well.
  EXPECT_STREQ(kContentSecurityPolicy,
               "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; script-src 'self'; "
               "font-src 'self'; connect-src 'self' http://127.0.0.1:* ws://127.0.0.1:*");
}

TEST(PageAssets, OnlyTheOwnOriginIsThePage) {
  for (const char* url : {"calmora://localhost", "calmora://localhost/", "calmora://localhost/index.html#x"}) {
    EXPECT_TRUE(is_page_address(url)) << url;
  }
  // The first two begin with the full origin text, so a plain prefix comparison would wrongly
  // accept them.
  for (const char* url :
       {"calmora://localhostx/", "calmora://localhost.evil/", "http://127.0.0.1/", "about:blank", ""}) {
    EXPECT_FALSE(is_page_address(url)) << url;
  }
  // A null address must answer false rather than be read; the cast gives the argument the type
  // const char*.
  EXPECT_FALSE(is_page_address(static_cast<const char*>(nullptr)));
}

}  // namespace
}  // namespace calmora::shell
