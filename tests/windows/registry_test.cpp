// Browser site blocking against Wine's real reg.exe and registry.
#include <gtest/gtest.h>

#include "platform/site_blocking.h"
#include "platform/windows/registry_tool.h"
#include "test_support.h"

namespace calmora::windows_testing {
namespace {

using blocker::WrittenEntry;
using platform::windows::named_values;
using platform::windows::numbered_values;
using Values = std::map<std::string, std::string>;

// The first tests feed text in the form of reg.exe output to the parsers; the later ones write,
// remove and sweep site entries in the live registry. A written entry exists twice, as a numbered
// value under the browser's key and as a bookkeeping value named after browser and number. Removal
// goes by recorded names, while a sweep compares data. Numbers must be plain decimals that fit 32
// bits: 4294967295 is taken, but 4294967296, +3 and -2 are not, nor is 12 without a type.
TEST(RegistryOutput, NumberedValuesTakeOnlyDecimalRegSzNames) {
  std::string output =
      "\r\nHKEY_CURRENT_USER\\Software\\Policies\\Google\\Chrome\\URLBlocklist\r\n"
      "    1    REG_SZ    youtube.com\r\n"
      "    +3    REG_SZ    reddit.com\r\n"
      "    CalmoraProbe    REG_SZ    1\r\n"
      "    homepage    REG_SZ    7\r\n"
      "    5    REG_DWORD    0x1\r\n"
      "    4294967295    REG_SZ    max.com\r\n"
      "    4294967296    REG_SZ    too-big.com\r\n"
      "    -2    REG_SZ    negative.com\r\n"
      "    12\r\n";
  EXPECT_EQ(numbered_values(output), (std::vector<std::uint32_t>{1, 3, 4294967295u}));
}

// The name is what stands before REG_SZ and the data what follows it, both trimmed at the ends
// only: "my value" keeps its inner space and "a b  " becomes "a b". A line without a name is
// dropped, whereas missing data gives an empty string.
TEST(RegistryOutput, NamesAndDataAroundRegSz) {
  std::string output =
      "HKEY_CURRENT_USER\\Software\\Calmora\\BrowserBlock\n"
      "    chrome-2    REG_SZ    youtube.com\r\n"
      "    my value    REG_SZ    a b  \r\n"
      "    REG_SZ    no-name.com\r\n"
      "    empty    REG_SZ\r\n"
      "    flag    REG_DWORD    0x1\r\n";
  auto values = named_values(output);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].name, "chrome-2");
  EXPECT_EQ(values[0].data, "youtube.com");
  EXPECT_EQ(values[1].name, "my value");
  EXPECT_EQ(values[1].data, "a b");
  EXPECT_EQ(values[2].name, "empty");
  EXPECT_EQ(values[2].data, "");
}

// Both parsers answer with an empty list instead of failing, even for bytes that are not valid
// UTF-8. A lone REG_SZ has no name and so counts as nothing.
TEST(RegistryOutput, OutputThatDoesNotParseHoldsNoValues) {
  for (const char* output : {"", "\xff\xfe garbage", "ERROR: something\r\n", "REG_SZ"}) {
    EXPECT_TRUE(numbered_values(output).empty()) << output;
    EXPECT_TRUE(named_values(output).empty()) << output;
  }
}

class SiteBlocking : public ::testing::Test {
 protected:
  void SetUp() override { reset_registry(); }
  TempFolder folder_;
  blocker::BlockerLocations locations_ = test_locations(folder_.path());
};

TEST_F(SiteBlocking, NumbersTakenBySomeoneElseAndOtherNamesAreLeftAlone) {
  reg({"add", kChromeKey, "/v", "1", "/t", "REG_SZ", "/d", "theirs-one.com", "/f"});
  reg({"add", kChromeKey, "/v", "3", "/t", "REG_SZ", "/d", "theirs-three.com", "/f"});
  reg({"add", kChromeKey, "/v", "CalmoraProbe", "/t", "REG_SZ", "/d", "1", "/f"});
  reg({"add", kChromeKey, "/v", "homepage", "/t", "REG_SZ", "/d", "x", "/f"});

  // Each domain takes the lowest free number. With 1 and 3 taken, youtube.com gets 2 and
  // reddit.com gets 4; the values with other names take up no number.
  auto written = blocker::write_browser_entries(locations_, {"youtube.com", "reddit.com"});

  // Edge's and Brave's keys do not exist: those browsers are skipped.
  EXPECT_EQ(written, (std::vector<WrittenEntry>{{kChromeKey, "2"}, {kChromeKey, "4"}}));
  EXPECT_EQ(registry_values(kChromeKey), (Values{{"1", "theirs-one.com"},
                                                 {"3", "theirs-three.com"},
                                                 {"CalmoraProbe", "1"},
                                                 {"homepage", "x"},
                                                 {"2", "youtube.com"},
                                                 {"4", "reddit.com"}}));
  EXPECT_EQ(registry_values(kBookkeepingKey), (Values{{"chrome-2", "youtube.com"}, {"chrome-4", "reddit.com"}}));
  EXPECT_TRUE(registry_values(kEdgeKey).empty());
}

TEST_F(SiteBlocking, EveryExistingBrowserKeyGetsEveryDomain) {
  for (const char* key : {kChromeKey, kEdgeKey, kBraveKey}) reg({"add", key, "/f"});
  // Numbering starts afresh under each browser's key, so all three get 1. The browser prefix keeps
  // their bookkeeping names apart.
  auto written = blocker::write_browser_entries(locations_, {"youtube.com"});
  EXPECT_EQ(written, (std::vector<WrittenEntry>{{kChromeKey, "1"}, {kEdgeKey, "1"}, {kBraveKey, "1"}}));
  EXPECT_EQ(registry_values(kBookkeepingKey),
            (Values{{"chrome-1", "youtube.com"}, {"msedge-1", "youtube.com"}, {"brave-1", "youtube.com"}}));
}

TEST_F(SiteBlocking, AnEmptyListWritesNothing) {
  reg({"add", kChromeKey, "/f"});
  EXPECT_TRUE(blocker::write_browser_entries(locations_, {}).empty());
  EXPECT_TRUE(registry_values(kChromeKey).empty());
  EXPECT_TRUE(registry_values(kBookkeepingKey).empty());
}

TEST_F(SiteBlocking, RemovingWrittenEntriesGoesByNameEvenWhenTheDataChanged) {
  reg({"add", kChromeKey, "/v", "1", "/t", "REG_SZ", "/d", "theirs.com", "/f"});
  auto written = blocker::write_browser_entries(locations_, {"youtube.com", "reddit.com"});
  // youtube.com was written as 2 because 1 was taken. Overwriting its data does not save it, since
  // the recorded key and name alone decide; 1 was never recorded and stays.
  reg({"add", kChromeKey, "/v", "2", "/t", "REG_SZ", "/d", "edited.com", "/f"});

  blocker::remove_written_entries(locations_, written);

  EXPECT_EQ(registry_values(kChromeKey), (Values{{"1", "theirs.com"}}));
  EXPECT_TRUE(registry_values(kBookkeepingKey).empty());
}

TEST_F(SiteBlocking, SweepAfterALostPolicyFileRemovesOnlyUnchangedBookkeptValues) {
  reg({"add", kChromeKey, "/v", "1", "/t", "REG_SZ", "/d", "theirs.com", "/f"});
  reg({"add", kEdgeKey, "/f"});
  // The returned list is dropped, as it would be with a lost policy file, so only the bookkeeping
  // values tell what was written: chrome-2 for youtube.com and chrome-3 for reddit.com.
  blocker::write_browser_entries(locations_, {"youtube.com", "reddit.com"});
  // The user edited one value afterwards; someone else wrote the same domain.
  reg({"add", kChromeKey, "/v", "3", "/t", "REG_SZ", "/d", "edited.com", "/f"});
  reg({"add", kEdgeKey, "/v", "7", "/t", "REG_SZ", "/d", "youtube.com", "/f"});

  // With no domains given, the sweep relies on bookkeeping alone. Chrome's 2 still matches its
  // record and goes; 3 now holds other data and stays; Edge's 7 has no record, although its domain
  // is a blocked one. The records themselves are removed in each case.
  blocker::sweep_browser_entries(locations_, {});

  EXPECT_EQ(registry_values(kChromeKey), (Values{{"1", "theirs.com"}, {"3", "edited.com"}}));
  EXPECT_EQ(registry_values(kEdgeKey), (Values{{"7", "youtube.com"}}));
  EXPECT_TRUE(registry_values(kBookkeepingKey).empty());
  // The key itself stays.
  EXPECT_TRUE(platform::windows::query_key(kBookkeepingKey).has_value());
}

TEST_F(SiteBlocking, ALiftSweepsEveryValueOfItsDomainsWhoeverWroteThem) {
  reg({"add", kChromeKey, "/v", "1", "/t", "REG_SZ", "/d", "youtube.com", "/f"});
  reg({"add", kChromeKey, "/v", "2", "/t", "REG_SZ", "/d", "keep.com", "/f"});
  reg({"add", kBraveKey, "/v", "9", "/t", "REG_SZ", "/d", "edited-later.com", "/f"});

  // None of these values has a bookkeeping entry, so matching data is enough here. Numbers 1 and 9
  // go although the program did not write them, and keep.com stays because it is not in the list.
  blocker::sweep_browser_entries(locations_, {"youtube.com", "edited-later.com"});

  EXPECT_EQ(registry_values(kChromeKey), (Values{{"2", "keep.com"}}));
  EXPECT_TRUE(registry_values(kBraveKey).empty());
}

TEST_F(SiteBlocking, TheProbeNeedsAllThreeKeysAndLeavesNoProbeValue) {
  // Under Wine every HKCU key is writable, so the probe creates the keys.
  EXPECT_TRUE(blocker::probe_policy_keys(locations_));
  for (const char* key : {kChromeKey, kEdgeKey, kBraveKey}) {
    EXPECT_TRUE(platform::windows::query_key(key).has_value()) << key;
    // An existing key without values shows that the value written as a probe was deleted again.
    EXPECT_TRUE(registry_values(key).empty()) << key;
  }
}

TEST_F(SiteBlocking, TheProbeFailsAtTheFirstKeyThatCannotBeWritten) {
  auto locations = locations_;
  // Placed between Chrome and Edge in a copy of the locations. HKXX is no registry root, so
  // writing there fails.
  locations.browsers.insert(locations.browsers.begin() + 1, {"broken", "HKXX\\Nowhere"});
  EXPECT_FALSE(blocker::probe_policy_keys(locations));
  // Chrome's key was created before the failure and is not taken back, while Edge's key shows that
  // the probe stopped before reaching it.
  EXPECT_TRUE(platform::windows::query_key(kChromeKey).has_value());
  EXPECT_FALSE(platform::windows::query_key(kEdgeKey).has_value());
}

}  // namespace
}  // namespace calmora::windows_testing
