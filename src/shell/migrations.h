#pragma once

#include <string>
#include <vector>

namespace calmora::shell {

struct Migration {
  int version;
  std::string description;
  std::string sql;
};

// The migrations of the application database "sqlite:calmora.db".
const std::vector<Migration>& calmora_db_migrations();

}  // namespace calmora::shell
