#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "bridge/command.h"
#include "bridge/registry.h"
#include "shell/migrations.h"

struct sqlite3;

namespace calmora::shell {

// Databases named by URL ("sqlite:NAME", a plain file name in the data folder),
// only those registered with their migrations: opened on first load, private
// to the user, with the migrations applied once. Statements take positional
// parameters $1…$n and cannot reach any other file.
class SqlPlugin {
 public:
  using FolderResolver = std::function<std::optional<std::filesystem::path>()>;

  SqlPlugin(FolderResolver folder, std::map<std::string, std::vector<Migration>> migrations);
  ~SqlPlugin();
  SqlPlugin(const SqlPlugin&) = delete;
  SqlPlugin& operator=(const SqlPlugin&) = delete;

  // Answers the URL, which names the database in later calls.
  std::string load(const std::string& url);
  // {rowsAffected, lastInsertId}
  bridge::Json execute(const std::string& url, const std::string& query, const bridge::Json& values);
  // A list of rows, each an object keyed by column name.
  bridge::Json select(const std::string& url, const std::string& query, const bridge::Json& values);
  bool close(const std::string& url);

 private:
  sqlite3* connection(const std::string& url);

  FolderResolver folder_;
  std::map<std::string, std::vector<Migration>> migrations_;
  std::mutex lock_;
  std::map<std::string, sqlite3*> open_;
};

void register_sql_commands(bridge::Registry& registry, SqlPlugin& plugin);

}  // namespace calmora::shell
