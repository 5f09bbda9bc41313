// libFuzzer target: arbitrary live-channel messages from two connected
// devices of one account, with the clock moving between them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/sha256.h"
#include "lan/live_channel.h"

namespace {
using namespace calmora::lan;

LanState starting_state() {
  LanState state;
  state.store_path = "/nonexistent-calmora-fuzz/lan-sync.json";
  state.store.devices.push_back(
      {"desktop-0001", "acc", "linux", "Desk", calmora::sha256_hex("token"), 1, 1, std::nullopt});
  state.store.devices.push_back(
      {"phone-0001", "acc", "ios", "Phone", calmora::sha256_hex("other"), 1, 1, std::nullopt});
  return state;
}
}  // namespace

// Input: messages separated by newlines; the first byte of each picks the
// sending connection and how far the clock moves before it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LanState state = starting_state();
  std::int64_t now = 1714566896789;
  std::size_t frames = 0;
  FrameSink sink = [&frames](OutgoingFrame) { ++frames; };
  auto desktop = open_live_connection(state, std::string("token"), sink, now);
  auto phone = open_live_connection(state, std::string("other"), sink, now);
  std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  while (at < input.size()) {
    std::size_t end = input.find('\n', at);
    if (end == std::string::npos) end = input.size();
    if (end > at) {
      auto control = static_cast<std::uint8_t>(input[at]);
      now += static_cast<std::int64_t>(control & 0x3f) * 2000;
      if (control & 0x40) sweep_stale(state, now);
      handle_live_text(state, (control & 0x80) ? *phone : *desktop, input.substr(at + 1, end - at - 1), now);
    }
    at = end + 1;
  }
  end_live_connection(state, *desktop);
  return 0;
}
