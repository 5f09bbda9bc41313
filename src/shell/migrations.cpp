/*
 * Lists the database migrations in ascending version order, built on the first call and returned
 * by reference from then on.
 */
#include "shell/migrations.h"

#include "shell/schema_sql.h"

namespace calmora::shell {

const std::vector<Migration>& calmora_db_migrations() {
  static const std::vector<Migration> migrations = {
      {1, "sessions, kv and rules", kMigration001},
      {2, "block hits and recovery times", kMigration002},
  };
  return migrations;
}

}  // namespace calmora::shell
