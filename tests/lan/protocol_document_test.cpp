// The protocol document for people who write a phone client lists every route
// the server answers, with whether it needs a device token, and every live
// message a client may send.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lan/http_router.h"
#include "lan/live_channel.h"

namespace calmora::lan {
namespace {

std::vector<std::string> document_lines() {
  std::ifstream file(LAN_PROTOCOL_DOCUMENT);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// The cells of a table row "| a | b | c |", trimmed.
std::vector<std::string> cells_of(const std::string& row) {
  std::vector<std::string> cells;
  std::stringstream parts(row);
  std::string cell;
  std::getline(parts, cell, '|');
  while (std::getline(parts, cell, '|')) {
    auto first = cell.find_first_not_of(' ');
    auto last = cell.find_last_not_of(' ');
    cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
  }
  return cells;
}

TEST(ProtocolDocument, EveryRouteIsListedWithItsAuthentication) {
  const auto lines = document_lines();
  ASSERT_FALSE(lines.empty()) << "cannot read " << LAN_PROTOCOL_DOCUMENT;
  for (const RouteSummary& route : route_table()) {
    const std::string name = "`" + std::string(route.method) + " " + std::string(route.pattern) + "`";
    const std::string* row = nullptr;
    for (const std::string& line : lines) {
      if (line.starts_with("| " + name + " |")) row = &line;
    }
    ASSERT_NE(row, nullptr) << name << " is missing from the route table of the document";
    auto cells = cells_of(*row);
    ASSERT_GE(cells.size(), 2u) << *row;
    EXPECT_EQ(cells[1], route.needs_caller ? "device token" : "none") << *row;
  }
}

TEST(ProtocolDocument, EveryLiveMessageAClientSendsIsListed) {
  const auto lines = document_lines();
  for (std::string_view type : live_message_types()) {
    const std::string cell = "| `" + std::string(type) + "` |";
    bool listed = false;
    for (const std::string& line : lines) listed = listed || line.starts_with(cell);
    EXPECT_TRUE(listed) << type << " is missing from the live messages of the document";
  }
}

}  // namespace
}  // namespace calmora::lan
