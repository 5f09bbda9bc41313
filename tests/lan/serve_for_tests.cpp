// A LAN server in a process of its own, for tests that kill it. Serves the
// store in the folder given as the only argument on a free port, which it
// writes to the file "port" in that folder once it listens.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "lan/lan_lifecycle.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: serve_for_tests FOLDER\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  calmora::lan::SystemClock clock;
  auto started = calmora::lan::start_server(folder / "lan-sync.json", clock, {0});
  if (auto* error = std::get_if<std::string>(&started)) {
    std::cerr << *error << "\n";
    return 1;
  }
  auto& server = *std::get<std::unique_ptr<calmora::lan::LanServer>>(started);
  std::uint16_t port = 0;
  {
    std::lock_guard hold(server.core().lock);
    port = server.core().state.store.port;
  }
  std::ofstream(folder / "port.tmp") << port << "\n";
  std::filesystem::rename(folder / "port.tmp", folder / "port");
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
