// A LAN server in a process of its own, for tests that kill it and for the
// UI's tests. Serves the store in the folder given as the only argument on a
// free port, which it writes to the file "port" in that folder once it listens.
// It stands in for the app's command bridge too: each line on standard input,
// {"deviceId", "platform", "name", "deviceToken"}, registers this computer's
// own device, and the answer of POST /auth/device comes back as one line.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "lan/lan_lifecycle.h"

namespace {
using calmora::lan::ClientValue;

std::string text_field(const ClientValue& request, const char* key) {
  auto found = request.find(key);
  return found != request.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void answer_registrations(calmora::lan::LanServer& server) {
  std::string line;
  while (std::getline(std::cin, line)) {
    ClientValue request = ClientValue::parse(line, nullptr, false);
    if (!request.is_object()) {
      std::cout << R"({"error":"not_json"})" << std::endl;
      continue;
    }
    std::optional<std::string> token;
    if (auto found = request.find("deviceToken"); found != request.end() && found->is_string()) {
      token = found->get<std::string>();
    }
    auto answer = calmora::lan::register_desktop_on(
        server, {text_field(request, "deviceId"), text_field(request, "platform"), text_field(request, "name"), token});
    std::cout << answer.body.dump() << std::endl;
  }
}
}  // namespace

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
  answer_registrations(server);
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
