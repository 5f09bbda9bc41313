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
#include "lan/pairing.h"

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

// Loads the store (moving a damaged file aside), binds the first free
// candidate port, saves the store with that port and starts serving. An error
// text when no port binds. `when_no_phone_left` as for LanServer::serve.
std::variant<std::unique_ptr<LanServer>, std::string> start_server(
    const std::filesystem::path& store_path, const Clock& clock,
    const std::vector<std::uint16_t>& range = pairing_port_range(), std::function<void()> when_no_phone_left = {});

struct StartAnswer {
  std::uint16_t port = 0;
  std::vector<std::string> addresses;
};

// The lan_start command: starts this process's one server (at most once; a
// failed start may be retried) and answers its port and address, else an error text.
std::variant<StartAnswer, std::string> lan_start();

// True when the store names at least one device, revoked ones included.
bool store_lists_a_device();

// Registers this computer's own device with a running server and waits until
// the store file holds it. The answer is that of POST /auth/device.
ApiResponse register_desktop_on(LanServer& server, const DesktopRegistration& request);

struct DesktopDevice {
  std::string device_id;
  std::string account_id;
  std::string token;
};

// The lan_register_desktop command: starts this process's server when needed
// and registers this computer's own device with it; else an error text.
std::variant<DesktopDevice, std::string> lan_register_desktop(const DesktopRegistration& request);

}  // namespace calmora::lan
