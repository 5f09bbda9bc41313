// libFuzzer target: arbitrary requests through the route table, the
// cross-origin rules and every handler, against a state with a paired device.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/sha256.h"
#include "lan/http_router.h"

namespace {
using namespace calmora::lan;

class FixedClock final : public Clock {
 public:
  std::int64_t now_ms() const override { return 1714566896789; }
  std::chrono::milliseconds wait_before_checking(std::int64_t) const override { return {}; }
};

LanState starting_state() {
  LanState state;
  // Saving fails at once in a folder that does not exist, which the handlers ignore.
  state.store_path = "/nonexistent-calmora-fuzz/lan-sync.json";
  state.store.devices.push_back(
      {"desktop-0001", "acc", "linux", "Desk", calmora::sha256_hex("token"), 1, 1, std::nullopt});
  state.store.devices.push_back(
      {"phone-0001", "acc", "ios", "Phone", calmora::sha256_hex("other"), 1, 1, std::nullopt});
  return state;
}

// Input: a method selector byte, then lines: target, header lines "name:value",
// an empty line, then the body.
HttpRequest request_from(const std::uint8_t* data, std::size_t size) {
  static const char* const kMethods[] = {"GET", "POST", "PUT", "DELETE", "OPTIONS", "PATCH"};
  HttpRequest request;
  if (size == 0) return request;
  request.method = kMethods[data[0] % 6];
  request.peer_is_loopback = (data[0] & 0x80) != 0;
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  auto line_end = rest.find('\n');
  request.target = rest.substr(0, line_end);
  rest = line_end == std::string::npos ? std::string() : rest.substr(line_end + 1);
  while (!rest.empty()) {
    line_end = rest.find('\n');
    std::string line = rest.substr(0, line_end);
    rest = line_end == std::string::npos ? std::string() : rest.substr(line_end + 1);
    if (line.empty()) break;
    auto colon = line.find(':');
    request.headers.emplace_back(line.substr(0, colon), colon == std::string::npos ? "" : line.substr(colon + 1));
  }
  request.body = rest;
  return request;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FixedClock clock;
  LanCore core(starting_state(), clock);
  HttpRequest request = request_from(data, size);
  handle_http_request(core, request);
  // A second request on the changed state reaches paths that need earlier writes.
  request.method = "GET";
  request.target = "/sessions?since=0";
  handle_http_request(core, request);
  return 0;
}
