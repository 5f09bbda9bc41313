/*
 * Gives pages SQL access to SQLite databases in the application's data folder. load() checks the
 * name against the known databases, opens the file, makes it private, applies missing migrations
 * and keeps the connection under its URL; execute(), select() and close() then look it up there.
 * Statements run through one loop that prepares, binds and steps them in turn, and rows come back
 * as JSON. The plugin's lock is held for the whole of each operation, and errors leave as
 * CommandError.
 */
#include "shell/sql_plugin.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>

#include "bridge/arguments.h"
#include "platform/data_folder.h"

namespace calmora::shell {

using bridge::CommandError;
using bridge::Json;

namespace {

constexpr std::string_view kScheme = "sqlite:";

// A database name is a plain file name inside the data folder, never a path.
std::string file_name_of(const std::string& url) {
  if (!url.starts_with(kScheme)) throw CommandError("unsupported database URL: " + url);
  std::string name = url.substr(kScheme.size());
  // "sqlite:calmora.db" gives "calmora.db", while "sqlite:../calmora.db" is refused for its slash.
  // Backslashes are refused on every system, and a NUL because it would cut the name short in C
  // calls.
  bool plain = !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
               name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
  if (!plain) throw CommandError("invalid database name: " + url);
  return name;
}

// SQLite leaves the handle null when it cannot even allocate one. Otherwise the message belongs to
// the connection and may change with the next call, so it is copied at once and must be read
// before the connection is closed.
std::string sqlite_error(sqlite3* db, const std::string& context) {
  if (db == nullptr) return context + ": out of memory";
  std::string text = context + ": " + sqlite3_errmsg(db);
  if (sqlite3_errcode(db) == SQLITE_AUTH) {
    text += " (only this database can be used: ATTACH, DETACH, VACUUM INTO and temp_store_directory are refused)";
  }
  return text;
}

// Keeps statements inside the database file: no other file may be attached,
// created by VACUUM INTO (which attaches it) or take temporary files. Plain
// VACUUM attaches a nameless temporary database, which stays allowed.
int refuse_other_files(void*, int action, const char* first, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_ATTACH:
      // SQLite passes the file name when it is a literal and null when it is an expression, so a
      // computed name is denied as well.
      return first != nullptr && *first == '\0' ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_DETACH:
      return SQLITE_DENY;
    case SQLITE_PRAGMA:
      return first != nullptr && (sqlite3_stricmp(first, "temp_store_directory") == 0 ||
                                  sqlite3_stricmp(first, "data_store_directory") == 0)
                 ? SQLITE_DENY
                 : SQLITE_OK;
    default:
      return SQLITE_OK;
  }
}

// The database and the files SQLite keeps beside it hold the device token:
// readable by the user alone. Files created later (the write-ahead log and
// its index) take the database's rights.
void make_private(const std::filesystem::path& database) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::filesystem::path file = database;
    // The suffix is appended to the name itself, giving "calmora.db-wal" rather than a file in a
    // subfolder.
    file += suffix;
    std::error_code error;
    // symlink_status() looks at a link itself, so links are skipped like files that do not exist.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error))) continue;
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, error);
    if (error) throw CommandError("cannot make " + file.string() + " private: " + error.message());
  }
}

// Owns one prepared statement and finalizes it on every way out, including an exception from
// binding or stepping. It cannot be copied, as two owners would finalize it twice.
class Statement {
 public:
  // Compiles the first statement in `sql` and points `tail` at what follows it. When preparing
  // fails SQLite leaves the statement null, so the destructor, which does not run then, has
  // nothing to release.
  Statement(sqlite3* db, const char* sql, const char** tail) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, tail) != SQLITE_OK) {
      throw CommandError(sqlite_error(db, "error preparing statement"));
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return stmt_; }
  bool empty() const { return stmt_ == nullptr; }

  // The number in the name picks the value, not the order of appearance. In "VALUES ($2, $1)"
  // SQLite gives index 1 to $2, which is bound to values[1]. A plain "?" has no name and is
  // refused; values that no parameter names are ignored.
  void bind(const Json& values) {
    int count = sqlite3_bind_parameter_count(stmt_);
    for (int index = 1; index <= count; ++index) {
      const char* name = sqlite3_bind_parameter_name(stmt_, index);
      std::size_t position = 0;
      if (name == nullptr || name[0] != '$' || !parse_position(name + 1, position)) {
        throw CommandError("only positional parameters $1…$n are supported");
      }
      if (position > values.size()) {
        throw CommandError("missing a value for parameter " + std::string(name));
      }
      // Position 0 cannot occur, since parse_position() refuses a leading zero, so the subtraction
      // does not wrap.
      bind_value(index, values[position - 1]);
    }
  }

  // True means that a row is ready to read, false that the statement is finished. Its column data
  // is valid until the next step.
  bool step() {
    int status = sqlite3_step(stmt_);
    if (status == SQLITE_ROW) return true;
    if (status == SQLITE_DONE) return false;
    throw CommandError(sqlite_error(db_, "error executing statement"));
  }

 private:
  static bool parse_position(const char* digits, std::size_t& position) {
    if (*digits == '\0' || *digits == '0') return false;
    position = 0;
    for (const char* c = digits; *c; ++c) {
      // The bound is checked before multiplying: 100000 may still take one more digit, up to
      // 1000009, and the digit after that is refused. The number therefore cannot overflow.
      if (*c < '0' || *c > '9' || position > 100000) return false;
      position = position * 10 + static_cast<std::size_t>(*c - '0');
    }
    return true;
  }

  void bind_value(int index, const Json& value) {
    int status = SQLITE_OK;
    if (value.is_null()) {
      status = sqlite3_bind_null(stmt_, index);
    } else if (value.is_string()) {
      const auto& text = value.get_ref<const std::string&>();
      // The explicit length keeps NUL characters inside the text, and SQLITE_TRANSIENT makes
      // SQLite copy it, so the JSON value need not outlive the call.
      status = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (value.is_boolean()) {
      status = sqlite3_bind_int(stmt_, index, value.get<bool>() ? 1 : 0);
    } else if (value.is_number_integer()) {
      status = sqlite3_bind_int64(stmt_, index, value.get<std::int64_t>());
    } else if (value.is_number_unsigned()) {
      auto number = value.get<std::uint64_t>();
      status = number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? sqlite3_bind_int64(stmt_, index, static_cast<std::int64_t>(number))
                   : sqlite3_bind_double(stmt_, index, static_cast<double>(number));
    } else if (value.is_number_float()) {
      double number = value.get<double>();
      double whole = 0;
      // A whole number that arrives as a float is stored as an integer: 5.0 becomes 5, while 2.5
      // stays a float. The limit is 2^53, from which on a double can no longer tell neighbouring
      // integers apart.
      bool integral = std::modf(number, &whole) == 0.0 && std::fabs(number) < 9.007199254740992e15;
      status = integral ? sqlite3_bind_int64(stmt_, index, static_cast<std::int64_t>(number))
                        : sqlite3_bind_double(stmt_, index, number);
    } else {
      throw CommandError("parameter values must be text, numbers or null");
    }
    // One check serves the branches above. Arrays and objects never get here, as they have thrown
    // already.
    if (status != SQLITE_OK) throw CommandError(sqlite_error(db_, "error binding parameter"));
  }

  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

Json column_value(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      return sqlite3_column_int64(stmt, column);
    case SQLITE_FLOAT:
      return sqlite3_column_double(stmt, column);
    case SQLITE_TEXT: {
      auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      // The text is fetched before its length because sqlite3_column_text() may convert the value,
      // and the byte count must be that of the converted form.
      return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
    }
    case SQLITE_BLOB: {
      auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
      Json list = Json::array();
      // JSON has no binary type, so the bytes 0x01 0xFF become the list [1, 255]. An empty blob
      // becomes an empty list.
      for (int i = 0; i < sqlite3_column_bytes(stmt, column); ++i) list.push_back(bytes[i]);
      return list;
    }
    default:
      return nullptr;
  }
}

// Runs every statement of `query` in turn, each bound to the same values;
// `on_row` sees the rows of each.
template <typename OnRow>
void run_statements(sqlite3* db, const std::string& query, const Json& values, OnRow on_row) {
  if (!values.is_array()) throw CommandError("parameter values must be a list");
  // `next` and `tail` point into `query`, which therefore must not change during the loop. A
  // statement is prepared after the one before it has run, so it can use a table created just
  // before. If one fails, the earlier ones keep their effect unless the query opened a transaction
  // itself.
  const char* next = query.c_str();
  while (next != nullptr && *next != '\0') {
    const char* tail = nullptr;
    Statement statement(db, next, &tail);
    next = tail;
    if (statement.empty()) continue;  // only white space or a comment was left
    statement.bind(values);
    while (statement.step()) on_row(statement.get());
  }
}

// For SQL without parameters, where rows are of no interest. The message is allocated by SQLite,
// so it is copied and freed before the exception leaves.
void exec(sqlite3* db, const std::string& sql, const std::string& context) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = context + ": " + (message ? message : "unknown error");
    sqlite3_free(message);
    throw CommandError(text);
  }
}

// Migrations run in list order, each in a transaction together with the row that records it, so
// neither exists without the other. If version 3 fails, versions 1 and 2 stay applied and the next
// load begins again with 3.
void apply_migrations(sqlite3* db, const std::vector<Migration>& migrations) {
  exec(db,
       "CREATE TABLE IF NOT EXISTS _calmora_migrations (version INTEGER PRIMARY KEY, description TEXT NOT NULL, "
       "applied_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ','now')))",
       "error preparing migrations");
  for (const Migration& migration : migrations) {
    bool applied = false;
    run_statements(db, "SELECT 1 FROM _calmora_migrations WHERE version = $1", Json::array({migration.version}),
                   [&](sqlite3_stmt*) { applied = true; });
    if (applied) continue;
    std::string context = "error applying migration " + std::to_string(migration.version);
    // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
    // not halfway through the migration.
    exec(db, "BEGIN IMMEDIATE", context);
    try {
      exec(db, migration.sql, context);
      run_statements(db, "INSERT INTO _calmora_migrations (version, description) VALUES ($1, $2)",
                     Json::array({migration.version, migration.description}), [](sqlite3_stmt*) {});
      exec(db, "COMMIT", context);
    } catch (...) {
      // Called directly and not through exec(), so that a failing rollback cannot replace the
      // error being rethrown.
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
}

}  // namespace

SqlPlugin::SqlPlugin(FolderResolver folder, std::map<std::string, std::vector<Migration>> migrations)
    : folder_(std::move(folder)), migrations_(std::move(migrations)) {}

SqlPlugin::~SqlPlugin() {
  for (auto& [url, db] : open_) sqlite3_close_v2(db);
}

// Loading a database that is already open does nothing and answers the same URL. A failed load
// leaves no entry in open_, so it can be tried again from the start.
std::string SqlPlugin::load(const std::string& url) {
  std::lock_guard guard(lock_);
  if (open_.contains(url)) return url;
  std::string name = file_name_of(url);
  // The migrations map also serves as the list of databases that may be opened; a well-formed name
  // outside it is refused.
  if (!migrations_.contains(url)) {
    std::string known;
    for (const auto& [known_url, migrations] : migrations_) known += (known.empty() ? "" : ", ") + known_url;
    throw CommandError("unknown database " + url + ": only " + known + " can be opened");
  }
  auto folder = folder_();
  if (!folder) throw CommandError("no folder for application data: neither XDG_CONFIG_HOME nor HOME is set");
  if (!make_private_folder(*folder)) throw CommandError("cannot create the data folder " + folder->string());
  std::filesystem::path path = *folder / name;

  sqlite3* db = nullptr;
  // SQLite takes UTF-8 names on every system (Windows paths are UTF-16).
  std::u8string file = path.u8string();
  int status = sqlite3_open_v2(reinterpret_cast<const char*>(file.c_str()), &db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (status != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails. It carries the message, so the
    // text is taken first, and it still has to be closed.
    std::string text = sqlite_error(db, "cannot open " + path.string());
    sqlite3_close_v2(db);
    throw CommandError(text);
  }
  try {
    // The rights are narrowed before WAL mode creates further files, as those take over the rights
    // of the database.
    make_private(path);
    // A lock held by another connection is waited for up to 5000 milliseconds. Set this early, the
    // limit also covers the journal change and the migrations.
    sqlite3_busy_timeout(db, 5000);
    exec(db, "PRAGMA journal_mode=WAL", "cannot open " + path.string());
    apply_migrations(db, migrations_.at(url));
    // Set last, so the setup above runs without the check, while statements from execute() and
    // select() are prepared under it.
    sqlite3_set_authorizer(db, refuse_other_files, nullptr);
  } catch (...) {
    sqlite3_close_v2(db);
    throw;
  }
  open_.emplace(url, db);
  return url;
}

// The caller must hold lock_, as open_ is read here. The handle stays valid only while the lock is
// held, since close() may release it afterwards.
sqlite3* SqlPlugin::connection(const std::string& url) {
  auto found = open_.find(url);
  if (found == open_.end()) throw CommandError("database " + url + " is not loaded");
  return found->second;
}

Json SqlPlugin::execute(const std::string& url, const std::string& query, const Json& values) {
  std::lock_guard guard(lock_);
  sqlite3* db = connection(url);
  run_statements(db, query, values, [](sqlite3_stmt*) {});
  Json result = Json::object();
  // SQLite counts the rows of the latest INSERT, UPDATE or DELETE, not the sum over the query: an
  // update of 3 rows followed by a delete of 1 gives 1. The insert id likewise stays that of an
  // earlier insert when this query made none.
  result["rowsAffected"] = sqlite3_changes64(db);
  result["lastInsertId"] = sqlite3_last_insert_rowid(db);
  return result;
}

Json SqlPlugin::select(const std::string& url, const std::string& query, const Json& values) {
  std::lock_guard guard(lock_);
  sqlite3* db = connection(url);
  Json rows = Json::array();
  // Rows of several statements end up in one list. Columns are keyed by name, so of two with the
  // same name the later one wins; an alias in the query keeps both. Without rows the result is an
  // empty list.
  run_statements(db, query, values, [&](sqlite3_stmt* stmt) {
    Json row = Json::object();
    for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
      row[sqlite3_column_name(stmt, column)] = column_value(stmt, column);
    }
    rows.push_back(std::move(row));
  });
  return rows;
}

// Answers false when the database was not open, which is no error. After closing, statements for
// this URL are refused until load() is called again.
bool SqlPlugin::close(const std::string& url) {
  std::lock_guard guard(lock_);
  auto found = open_.find(url);
  if (found == open_.end()) return false;
  sqlite3_close_v2(found->second);
  open_.erase(found);
  return true;
}

// Each handler reads its arguments first and returns a body that does the database work. Wrong
// arguments thus fail before any work starts, and the body owns copies of what it needs. The
// plugin is captured by reference and must outlive the registered commands.
void register_sql_commands(bridge::Registry& registry, SqlPlugin& plugin) {
  using bridge::Arguments;
  using bridge::Body;
  using bridge::CallContext;
  using bridge::RunsOn;
  registry.add({"plugin:sql|load", RunsOn::SerialWorker, [&plugin](const Json& args, const CallContext&) -> Body {
                  std::string url = Arguments("plugin:sql|load", args).text("db");
                  return [&plugin, url] { return Json(plugin.load(url)); };
                }});
  struct StatementCall {
    std::string url, query;
    Json values;
  };
  auto read_statement = [](const char* command, const Json& args) {
    Arguments read(command, args);
    // A query without parameters may leave out "values"; it then gets an empty list, which
    // run_statements() requires over null.
    return StatementCall{read.text("db"), read.text("query"),
                         args.contains("values") ? read.any("values") : Json::array()};
  };
  registry.add({"plugin:sql|execute", RunsOn::SerialWorker,
                [&plugin, read_statement](const Json& args, const CallContext&) -> Body {
                  auto call = read_statement("plugin:sql|execute", args);
                  return [&plugin, call] { return plugin.execute(call.url, call.query, call.values); };
                }});
  registry.add({"plugin:sql|select", RunsOn::SerialWorker,
                [&plugin, read_statement](const Json& args, const CallContext&) -> Body {
                  auto call = read_statement("plugin:sql|select", args);
                  return [&plugin, call] { return plugin.select(call.url, call.query, call.values); };
                }});
  registry.add({"plugin:sql|close", RunsOn::SerialWorker, [&plugin](const Json& args, const CallContext&) -> Body {
                  std::string url = Arguments("plugin:sql|close", args).text("db");
                  return [&plugin, url] { return Json(plugin.close(url)); };
                }});
}

}  // namespace calmora::shell
