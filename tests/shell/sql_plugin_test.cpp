/*
 * Runs the SQL plugin against real SQLite files in a temporary folder. A test builds a plugin
 * through the fixture, loads the database URL, which creates the folder and applies outstanding
 * migrations, and only then executes or selects. Destroying one plugin and building another over
 * the same folder plays an app restart, which is how the tests check that data and migrations
 * persist. Other tests cover parameter binding, error reporting, file permissions and the
 * statements that are refused.
 */
#include "shell/sql_plugin.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "shell/migrations.h"
#include "temp_folder.h"

namespace calmora::shell {
namespace {

using bridge::CommandError;
using bridge::Json;

constexpr const char* kUrl = "sqlite:calmora.db";

// Masks out the set-id and sticky bits, so comparisons see only the read, write and execute
// rights.
std::filesystem::perms rights_of(const std::filesystem::path& path) {
  return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
}

// Returns the message so that a test can search it for a fragment. A call that unexpectedly
// succeeds gives "no error", which contains none of the fragments searched for, so the expectation
// fails.
std::string error_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const CommandError& error) {
    return error.what();
  }
  return "no error";
}

class SqlPluginTest : public ::testing::Test {
 protected:
  // Each call builds a separate plugin over the same data folder. Passing a shorter migration list
  // produces a store as an earlier schema left it. The callback captures the fixture, so the
  // plugin must not outlive it.
  std::unique_ptr<SqlPlugin> make_plugin(std::vector<Migration> migrations = calmora_db_migrations()) {
    return std::make_unique<SqlPlugin>([this] { return std::optional(folder.path() / "data"); },
                                       std::map<std::string, std::vector<Migration>>{{kUrl, std::move(migrations)}});
  }
  // GoogleTest builds a new fixture for each test, so no database carries over from one test to
  // the next.
  testing::TempFolder folder;
};

TEST_F(SqlPluginTest, CreatesTheFolderAndAppliesTheMigrationOnce) {
  {
    // The inner block destroys this plugin, and with it the open database, before the second one
    // opens the same file.
    auto plugin = make_plugin();
    EXPECT_EQ(plugin->load(kUrl), kUrl);
    EXPECT_EQ(plugin->load(kUrl), kUrl) << "a second load shares the open database";
    plugin->execute(kUrl, "INSERT INTO kv (key, value) VALUES ($1, $2)", Json::array({"desktop.deviceId", "x"}));
  }
  ASSERT_TRUE(std::filesystem::exists(folder.path() / "data" / "calmora.db"));
  auto plugin = make_plugin();
  plugin->load(kUrl);
  // The rows keep the column order of the query, which lets the tests compare the dumped text
  // directly.
  auto applied = plugin->select(kUrl, "SELECT version, description FROM _calmora_migrations", Json::array());
  EXPECT_EQ(applied.dump(), R"([{"version":1,"description":"sessions, kv and rules"},)"
                            R"({"version":2,"description":"block hits and recovery times"}])");
  EXPECT_EQ(plugin->select(kUrl, "SELECT value FROM kv", Json::array()).dump(), R"([{"value":"x"}])")
      << "reopening must not run the migration again over existing data";
  // SQLite's internal objects and the migration table are filtered out, leaving what the
  // migrations themselves create.
  auto objects = plugin->select(
      kUrl,
      "SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' AND name NOT LIKE '_calmora%' ORDER BY name",
      Json::array());
  EXPECT_EQ(objects.dump(),
            R"([{"type":"table","name":"hits"},{"type":"index","name":"hits_session"},{"type":"table","name":"kv"},)"
            R"({"type":"table","name":"recoveries"},{"type":"index","name":"recoveries_session"},)"
            R"({"type":"table","name":"rules"},{"type":"table","name":"sessions"},)"
            R"({"type":"index","name":"sessions_started_at"}])");
  EXPECT_EQ(plugin->select(kUrl, "PRAGMA journal_mode", Json::array()).dump(), R"([{"journal_mode":"wal"}])");
}

TEST_F(SqlPluginTest, TheHitsMigrationAppliesOnceToAStoreOfTheFirstSchemaAndKeepsEverySession) {
  // There is no column list, so the values follow the table's own order and must cover every
  // column of sessions. $3 is bound once but fills two columns.
  const char* insert_session =
      "INSERT INTO sessions VALUES ($1, NULL, 'desktop', 'desktop-1', $2, $3, 1500, 1500, 0, $4, '[0.28,1]', 'deep', "
      "'write', NULL, $5, 'completed', 'observed', 0, 3, $3)";
  const char* all_sessions = "SELECT * FROM sessions ORDER BY id";
  Json before;
  {
    // Only the first migration is passed, so the file stays at version 1 until a plugin with the
    // full list opens it.
    auto old_store = make_plugin({calmora_db_migrations().front()});
    old_store->load(kUrl);
    // The two sessions differ on purpose: one has a filled list and the number 94, the other an
    // empty list and a null, so both forms must survive the upgrade.
    old_store->execute(kUrl, insert_session,
                       Json::array({"a", "2025-03-04T09:00:00.000Z", "2025-03-04T09:25:00.000Z",
                                    R"([{"atUtc":"2025-03-04T09:05:00.000Z","durationSec":30,"source":"idle"}])", 94}));
    old_store->execute(kUrl, insert_session,
                       Json::array({"b", "2025-03-05T10:00:00.000Z", "2025-03-05T10:25:00.000Z", "[]", nullptr}));
    before = old_store->select(kUrl, all_sessions, Json::array());
    // Makes sure the second migration still has work to do; otherwise the upgrade below would
    // prove nothing.
    ASSERT_EQ(old_store->select(kUrl, "SELECT name FROM sqlite_master WHERE name = 'hits'", Json::array()).size(), 0u);
  }
  // Opening 0 upgrades the store from version 1 to 2, and opening 1 finds both versions already
  // recorded.
  for (int opening = 0; opening < 2; ++opening) {
    auto plugin = make_plugin();
    plugin->load(kUrl);
    EXPECT_EQ(plugin->select(kUrl, all_sessions, Json::array()), before) << "opening " << opening;
    EXPECT_EQ(plugin->select(kUrl, "SELECT version FROM _calmora_migrations ORDER BY version", Json::array()).dump(),
              R"([{"version":1},{"version":2}])");
    // The hit is inserted during the first opening only, so the second one can find it only if it
    // was kept on disk.
    if (opening == 0) {
      plugin->execute(kUrl,
                      "INSERT INTO hits (session_id, at_utc, pattern, app, title, ending, recovery_ms) "
                      "VALUES ('a', '2025-03-04T09:10:00.000Z', 'youtube', 'Chromium', NULL, 'back', 4000)",
                      Json::array());
    }
    EXPECT_EQ(plugin->select(kUrl, "SELECT session_id, recovery_ms FROM hits", Json::array()).dump(),
              R"([{"session_id":"a","recovery_ms":4000}])")
        << "a second opening must not run the migration again";
  }
}

TEST_F(SqlPluginTest, BindsPositionalParametersAndReadsEveryType) {
  auto plugin = make_plugin();
  plugin->load(kUrl);
  // Parameters bind by their number, not by where they appear: $2 comes first yet yields 2, and $1
  // is used twice, giving "a" and, joined with $3, "ab".
  auto rows =
      plugin->select(kUrl, "SELECT $2 AS second, $1 AS first, $1 || $3 AS joined, $4 AS missing, $5 AS real_number",
                     Json::array({"a", 2, "b", nullptr, 0.25}));
  EXPECT_EQ(rows.dump(), R"([{"second":2,"first":"a","joined":"ab","missing":null,"real_number":0.25}])");

  plugin->execute(kUrl,
                  "INSERT INTO sessions (id, origin, owner_device_id, started_at_utc, ended_at_utc, planned_sec, "
                  "total_sec, paused_sec, lifts, momentum, environment, ffi, status, enforcement, schema_version, "
                  "created_at_utc) VALUES ($1, 'desktop', 'd', $2, $2, 1500, 1500, 0, '[]', '[]', 'deep', $3, "
                  "'completed', 'observed', 3, $2)",
                  Json::array({"s1", "2025-03-04T09:05:07.250Z", 87}));
  auto stored =
      plugin->select(kUrl, "SELECT planned_sec, ffi, account_id, sensor_degraded FROM sessions", Json::array());
  // The integer 87 returns as 87.0 because SQLite converts it for a column of type REAL. The
  // insert names neither account_id nor sensor_degraded, so these show the null and the default 0.
  EXPECT_EQ(stored.dump(), R"([{"planned_sec":1500,"ffi":87.0,"account_id":null,"sensor_degraded":0}])");
}

TEST_F(SqlPluginTest, UpsertKeepsOneRow) {
  auto plugin = make_plugin();
  plugin->load(kUrl);
  // The second call meets the same id and takes the update branch, so the pattern changes from
  // "youtube" to "YouTube" without adding a row.
  const char* upsert =
      "INSERT INTO rules (id, environment, kind, pattern) VALUES ($1, $2, $3, $4) "
      "ON CONFLICT(id) DO UPDATE SET pattern = excluded.pattern";
  auto first = plugin->execute(kUrl, upsert, Json::array({"deep:block:youtube", "deep", "block", "youtube"}));
  EXPECT_EQ(first["rowsAffected"], 1);
  plugin->execute(kUrl, upsert, Json::array({"deep:block:youtube", "deep", "block", "YouTube"}));
  EXPECT_EQ(plugin->select(kUrl, "SELECT id, pattern FROM rules", Json::array()).dump(),
            R"([{"id":"deep:block:youtube","pattern":"YouTube"}])");
}

TEST_F(SqlPluginTest, ErrorsAreTextsNotCrashes) {
  auto plugin = make_plugin();
  EXPECT_THROW(plugin->execute(kUrl, "SELECT 1", Json::array()), CommandError) << "not loaded yet";
  // Refused are a path that climbs out of the folder, an empty name, a subfolder, another scheme
  // and a missing scheme.
  for (const char* url : {"sqlite:../escape.db", "sqlite:", "sqlite:a/b.db", "postgres:calmora.db", "calmora.db"}) {
    EXPECT_THROW(plugin->load(url), CommandError) << url;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "escape.db"));
  plugin->load(kUrl);
  // The number of values must match the statement, a nameless ? is refused, an object cannot be
  // bound as a value, and the parameters themselves must come as an array.
  EXPECT_THROW(plugin->select(kUrl, "SELECT $1, $2", Json::array({1})), CommandError);
  EXPECT_THROW(plugin->select(kUrl, "SELECT ?", Json::array({1})), CommandError);
  EXPECT_THROW(plugin->select(kUrl, "SELECT $1", Json::array({Json::object()})), CommandError);
  EXPECT_THROW(plugin->execute(kUrl, "INSERT INTO nowhere VALUES (1)", Json::array()), CommandError);
  EXPECT_THROW(plugin->execute(kUrl, "SELECT 1", Json::object()), CommandError);
  EXPECT_EQ(plugin->select(kUrl, "SELECT 1 AS one", Json::array()).dump(), R"([{"one":1}])") << "still usable";
  // The result tells whether a database was open, so closing a second time answers false instead
  // of throwing.
  EXPECT_TRUE(plugin->close(kUrl));
  EXPECT_FALSE(plugin->close(kUrl));
}

TEST_F(SqlPluginTest, AnUnusableDataFolderIsReported) {
  // A regular file occupies the folder's path, so the folder cannot be created.
  std::ofstream(folder.path() / "data") << "not a folder";
  auto plugin = make_plugin();
  try {
    plugin->load(kUrl);
    FAIL() << "a file in place of the data folder must fail";
  } catch (const CommandError& error) {
    EXPECT_NE(std::string(error.what()).find("data folder"), std::string::npos) << error.what();
  }
  std::filesystem::remove(folder.path() / "data");
  std::filesystem::create_directories(folder.path() / "data");
  // Now the folder is usable but the file has no SQLite header. The error has to come from load
  // itself, not from the first query afterwards.
  std::ofstream(folder.path() / "data" / "calmora.db") << "this is not a database, just some text of a foreign kind";
  EXPECT_THROW(plugin->load(kUrl), CommandError);
}

TEST_F(SqlPluginTest, TheDataFolderAndTheDatabaseFilesAreTheUsersAlone) {
#ifdef _WIN32
  GTEST_SKIP() << "POSIX modes; on Windows the folder lies in the user's own profile";
#endif
  using std::filesystem::perms;
  const perms folder_rights = perms::owner_all;
  const perms file_rights = perms::owner_read | perms::owner_write;
  // With this mask new files would normally come out readable by everyone, 0666 becoming 0644, so
  // the strict rights expected below must be set by the plugin. The old mask is put back at the
  // end, as it applies to the whole process.
  auto previous_mask = ::umask(022);
  auto data = folder.path() / "data";
  auto database = data / "calmora.db";
  {
    // The rights are checked while the plugin is open, since SQLite normally deletes the -wal and
    // -shm files when the last connection closes.
    auto plugin = make_plugin();
    plugin->load(kUrl);
    plugin->execute(kUrl, "INSERT INTO kv (key, value) VALUES ($1, $2)", Json::array({"desktop.deviceId", "x"}));
    EXPECT_EQ(rights_of(data), folder_rights);
    for (const char* suffix : {"", "-wal", "-shm"})
      EXPECT_EQ(rights_of(database.string() + suffix), file_rights) << suffix;
  }
  // What an earlier version left readable by everyone is tightened at the next start.
  std::filesystem::permissions(
      data, perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec);
  std::filesystem::permissions(database, file_rights | perms::group_read | perms::others_read);
  // A database in WAL mode leaves no rollback journal behind, so an empty one is made by hand to
  // check that its rights are tightened too.
  std::ofstream(data / "calmora.db-journal").close();
  std::filesystem::permissions(data / "calmora.db-journal", file_rights | perms::group_read | perms::others_read);
  auto plugin = make_plugin();
  plugin->load(kUrl);
  EXPECT_EQ(rights_of(data), folder_rights);
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    EXPECT_EQ(rights_of(database.string() + suffix), file_rights) << suffix;
  }
  ::umask(previous_mask);
}

TEST_F(SqlPluginTest, OnlyTheAppDatabaseOpensAndNoStatementReachesAnotherFile) {
  auto plugin = make_plugin();
  // These are plain names without any folder part, so it is the name itself that gets them
  // refused.
  for (const char* url : {"sqlite:other.db", "sqlite:lan-sync.json", "sqlite:block_policy.json"}) {
    EXPECT_NE(error_of([&] { plugin->load(url); }).find("only sqlite:calmora.db can be opened"), std::string::npos)
        << url;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "data" / "other.db"));
  plugin->load(kUrl);
  auto outside = (folder.path() / "outside.db").string();
  // Statements that would open, write or detach another database, load a library or move the
  // temporary files. They run on a database that is already loaded, so the refusal comes from the
  // statement check and not from load.
  const std::string refused[] = {
      "ATTACH '" + outside + "' AS other",
      "ATTACH ':memory:' AS other",
      "VACUUM INTO '" + outside + "'",
      "DETACH other",
      "SELECT load_extension('" + outside + "')",
      "PRAGMA temp_store_directory = '" + folder.path().string() + "'",
  };
  for (const auto& statement : refused) {
    // "not authorized", or "authorization denied" for the attach inside VACUUM INTO
    EXPECT_NE(error_of([&] { plugin->execute(kUrl, statement, Json::array()); }).find("authori"), std::string::npos)
        << statement;
  }
  EXPECT_NE(error_of([&] {
              plugin->execute(kUrl, "VACUUM INTO '" + outside + "'", Json::array());
            }).find("ATTACH, DETACH, VACUUM INTO"),
            std::string::npos)
      << "the error says what is refused";
  EXPECT_FALSE(std::filesystem::exists(outside));
  plugin->execute(kUrl, "INSERT INTO kv (key, value) VALUES ($1, $2)", Json::array({"k", "v"}));
  // SQLite carries out a plain VACUUM through an internal attach, so the ban on ATTACH must still
  // let this one pass. The row read afterwards shows that the data survived.
  plugin->execute(kUrl, "VACUUM", Json::array());
  EXPECT_EQ(plugin->select(kUrl, "SELECT value FROM kv", Json::array()).dump(), R"([{"value":"v"}])");
}

}  // namespace
}  // namespace calmora::shell
