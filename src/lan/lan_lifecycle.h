#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lan/clock.h"
#include "lan/lan_server.h"

namespace calmora::lan {

inline constexpr const char* kNoFreePortMessage =
    "No free network port for pairing. Close other copies of Calmora and try again.";

// 47600-47609, the ports a phone looks at and the firewall rule opens.
std::vector<std::uint16_t> pairing_port_range();

// The stored port first (when not 0), then the range.
std::vector<std::uint16_t> candidate_ports(std::uint16_t stored_port,
                                           const std::vector<std::uint16_t>& range = pairing_port_range());

// Where the store lives: lan-sync.json in the data folder, created when missing.
// An error text when the folder cannot be found or created.
std::variant<std::filesystem::path, std::string> resolve_store_path();

// Loads the store, binds the first free candidate port, saves the store with
// that port and starts serving. An error text when no port binds.
std::variant<std::unique_ptr<LanServer>, std::string> start_server(
    const std::filesystem::path& store_path, const Clock& clock,
    const std::vector<std::uint16_t>& range = pairing_port_range());

struct StartAnswer {
  std::uint16_t port = 0;
  std::vector<std::string> addresses;
};

// The lan_start command: starts this process's one server (at most once; a
// failed start may be retried) and answers its port and address, else an error text.
std::variant<StartAnswer, std::string> lan_start();

// True when the store names at least one device, revoked ones included.
bool store_lists_a_device();

}  // namespace calmora::lan
