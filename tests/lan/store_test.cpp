/*
 * Holds the LAN store to its JSON file from both sides: which text loads, which bytes a save
 * writes, and what is left on disk when either goes wrong. The tests put raw text in the file or
 * call save_store, then compare the loaded fields or the exact text read back. Loading is all or
 * nothing: one bad value gives an empty store, not a partly filled one. Client values inside
 * sessions and prefs follow looser rules when parsed alone than when they are read as part of the
 * file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "lan/store.h"
#include "temp_folder.h"

namespace calmora::lan {
namespace {

class StoreFile : public ::testing::Test {
 protected:
  std::filesystem::path path() const { return folder_ / "lan-sync.json"; }

  // The stream is a temporary, so it is flushed and closed at the end of the statement and a load
  // on the next line sees the whole text. Binary mode keeps bytes such as 0xff as given.
  void write(const std::string& text) const { std::ofstream(path(), std::ios::binary) << text; }

  std::string read() const {
    std::ifstream file(path(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Must stay declared before folder_, which is initialised from it and refers to it.
  calmora::testing::TempFolder temp_;
  const std::filesystem::path& folder_ = temp_.path();
};

// Left without its closing brace so that a test can append more keys to the device.
constexpr const char* kDevice =
    R"({"id":"phone-0001","accountId":"acc","platform":"ios","name":"P","tokenHash":"ab","createdAt":1,"lastSeenAt":2)";

// The tail has to close the device: "}" alone gives the plain device, and a tail like
// ,"revokedAt":5} adds a key first.
std::string store_with_device(const std::string& device_tail) {
  return std::string(R"({"port":47601,"nextSeq":3,"devices":[)") + kDevice + device_tail + "]}";
}

TEST_F(StoreFile, MissingFileAndEmptyObjectLoadAsTheEmptyStore) {
  Store missing = load_store(path());
  EXPECT_EQ(missing.port, 0);
  EXPECT_EQ(missing.next_seq, 0u);
  write("{}");
  Store empty = load_store(path());
  EXPECT_EQ(empty.next_seq, 0u);
  EXPECT_TRUE(empty.devices.empty() && empty.sessions.empty() && empty.prefs.empty());
}

TEST_F(StoreFile, RevokedAtNullAndAbsentBothMeanActive) {
  write(store_with_device(R"(,"revokedAt":null})"));
  Store with_null = load_store(path());
  ASSERT_EQ(with_null.devices.size(), 1u);
  EXPECT_FALSE(with_null.devices[0].revoked_at);
  EXPECT_EQ(with_null.port, 47601);
  write(store_with_device("}"));
  Store without = load_store(path());
  ASSERT_EQ(without.devices.size(), 1u);
  EXPECT_FALSE(without.devices[0].revoked_at);
  write(store_with_device(R"(,"revokedAt":5})"));
  EXPECT_EQ(load_store(path()).devices.at(0).revoked_at, 5);
}

TEST_F(StoreFile, DamagedFilesLoadAsTheEmptyStore) {
  // Several entries hold a good value beside the bad one, such as port 1 before trailing text, so
  // a loader that kept what it had read so far would fail. The others cover a port above 65535,
  // wrong types, missing fields, repeated keys even inside a client's body, and nesting 100000
  // deep, which must be refused without exhausting the stack.
  const std::string damaged[] = {
      "",
      "not json",
      std::string("\xff\xfe{}", 4),
      R"({"port":1} trailing)",
      R"({"port":1,"port":2})",
      R"({"port":-1})",
      R"({"port":70000})",
      R"({"port":"47600"})",
      R"({"nextSeq":-3})",
      R"({"nextSeq":1.5})",
      R"({"devices":null})",
      R"({"devices":{}})",
      R"([])",
      R"({"devices":[{"id":"phone-0001","accountId":"a","platform":"ios","name":"P","createdAt":1,"lastSeenAt":2}]})",
      R"({"sessions":[{"seq":1,"accountId":"a"}]})",
      R"({"sessions":[{"seq":1,"accountId":"a","body":{"id":"x","id":"y"}}]})",
      R"({"prefs":[{"accountId":"a","key":"k","value":1,"updatedAt":"t","deviceId":"d","seq":"1"}]})",
      store_with_device(R"(,"revokedAt":"yesterday"})"),
      store_with_device(R"(,"createdAt":3})"),
      R"({"sessions":[{"seq":1,"accountId":"a","body":)" + std::string(100000, '[') + std::string(100000, ']') + "}]}",
  };
  for (const std::string& text : damaged) {
    write(text);
    Store store = load_store(path());
    // The text is cut to 80 characters because the deeply nested case alone is over 200000 long.
    EXPECT_EQ(store.port, 0) << text.substr(0, 80);
    EXPECT_EQ(store.next_seq, 0u) << text.substr(0, 80);
    EXPECT_TRUE(store.devices.empty() && store.sessions.empty() && store.prefs.empty()) << text.substr(0, 80);
  }
}

TEST_F(StoreFile, UnknownKeysAreSkipped) {
  write(R"({"port":5,"future":[1,2],"devices":[)" + std::string(kDevice) + R"(,"colour":"red"}]})");
  Store store = load_store(path());
  EXPECT_EQ(store.port, 5);
  EXPECT_EQ(store.devices.size(), 1u);
}

// The whole text is compared, so a new or reordered key in the saved form breaks this test. The
// last 0 given to the session and to the pref does not appear in the file.
TEST_F(StoreFile, SavesCompactlyInFixedKeyOrderWithClientObjectsSorted) {
  Store store;
  store.port = 47600;
  store.next_seq = 2;
  store.devices.push_back({"phone-0001", "acc", "android", "Pixel", "ff", 10, 20, std::nullopt});
  store.devices.push_back({"desk-0001", "acc", "linux", "Desk", "ee", 11, 21, 30});
  store.sessions.push_back({1, "acc", ClientValue::parse(R"({"id":"x","a":1,"z":{"b":2,"a":[3]}})"), 0});
  store.prefs.push_back({"acc", "theme", ClientValue::parse(R"({"mode":"dark","accent":"blue"})"), "2024", "d", 2, 0});
  save_store(store, path());
  EXPECT_EQ(
      read(),
      R"({"port":47600,"nextSeq":2,"devices":[)"
      R"({"id":"phone-0001","accountId":"acc","platform":"android","name":"Pixel","tokenHash":"ff","createdAt":10,"lastSeenAt":20,"revokedAt":null},)"
      R"({"id":"desk-0001","accountId":"acc","platform":"linux","name":"Desk","tokenHash":"ee","createdAt":11,"lastSeenAt":21,"revokedAt":30}],)"
      R"("sessions":[{"seq":1,"accountId":"acc","body":{"a":1,"id":"x","z":{"a":[3],"b":2}}}],)"
      R"("prefs":[{"accountId":"acc","key":"theme","value":{"accent":"blue","mode":"dark"},"updatedAt":"2024","deviceId":"d","seq":2}]})");
  // The temporary file must not outlive a successful save.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "lan-sync.json.tmp"));
  EXPECT_EQ(store_text(load_store(path())), read());
}

// A repeated key is accepted here, while the same repetition inside a stored body makes the whole
// file count as damaged.
TEST_F(StoreFile, ClientValuesKeepTheLastOfARepeatedKey) {
  ClientValue body = ClientValue::parse(R"({"id":"x","n":1,"n":2})");
  EXPECT_EQ(body["n"], 2);
}

TEST_F(StoreFile, AFailedSaveLeavesThePreviousFileAndIsLogged) {
  Store first;
  first.port = 1;
  save_store(first, path());
  const std::string before = read();
  // A folder in the temporary file's place makes the write fail.
  std::filesystem::create_directories(folder_ / "lan-sync.json.tmp");
  Store second;
  second.port = 2;
  ::testing::internal::CaptureStderr();
  save_store(second, path());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "calmora: warning: could not save " + path().string() + "; the next change tries again\n");
  EXPECT_EQ(read(), before);
}

// Both values are 64 levels deep, the second as 63 arrays around an object. In the file they sit
// inside the store object, a list and an entry, so the loader has to accept 67 levels.
TEST_F(StoreFile, ClientValuesAsDeepAsAllowedStayLoadable) {
  Store store;
  store.sessions.push_back({1, "acc", ClientValue::parse(std::string(64, '[') + std::string(64, ']')), 0});
  store.prefs.push_back(
      {"acc", "k", ClientValue::parse(std::string(63, '[') + "{}" + std::string(63, ']')), "t", "d", 2, 0});
  save_store(store, path());
  Store loaded = load_store(path());
  EXPECT_EQ(loaded.sessions.size(), 1u);
  EXPECT_EQ(loaded.prefs.size(), 1u);
}

// Without a desktop device the key is left out altogether, not written as null; with one it comes
// last.
TEST_F(StoreFile, TheDesktopDeviceIsRememberedWhenThereIsOne) {
  Store store;
  save_store(store, path());
  EXPECT_EQ(read(), R"({"port":0,"nextSeq":0,"devices":[],"sessions":[],"prefs":[]})");
  store.desktop_device_id = "desktop-0001";
  save_store(store, path());
  EXPECT_EQ(read(), R"({"port":0,"nextSeq":0,"devices":[],"sessions":[],"prefs":[],"desktopDeviceId":"desktop-0001"})");
  EXPECT_EQ(load_store(path()).desktop_device_id, "desktop-0001");
}

TEST_F(StoreFile, ADamagedFileIsMovedAsideAndSaidOnce) {
  const std::string damaged = R"({"devices":[{"id":"phone-0001"}]})";
  write(damaged);
  ::testing::internal::CaptureStderr();
  Store store = load_store_keeping_damaged(path(), 1714566896789);
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(store.devices.empty());
  // The name carries the time passed in, in UTC: 1714566896789 ms is 12:34:56.789 on 1 May 2024,
  // with hyphens in place of the colons.
  const auto aside = folder_ / "lan-sync.json.damaged-2024-05-01T12-34-56.789Z";
  ASSERT_TRUE(std::filesystem::exists(aside));
  std::ifstream kept(aside, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damaged);
  EXPECT_FALSE(std::filesystem::exists(path()));
  EXPECT_NE(said.find(aside.string()), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);

  // A sound file, or none, stays where it is without a word.
  save_store(Store{}, path());
  ::testing::internal::CaptureStderr();
  load_store_keeping_damaged(path(), 1714566896790);
  std::filesystem::remove(path());
  load_store_keeping_damaged(path(), 1714566896791);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // The sound file was removed above, so the one entry left is the damaged file from the first
  // load. The later loads had other times and would have left files with other names.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);
}

}  // namespace
}  // namespace calmora::lan
