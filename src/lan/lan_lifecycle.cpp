/*
 * Brings up this process's LAN server and runs the start and desktop registration commands on it.
 * Both commands go through started_server, which under one lock either starts the server or hands
 * out the one already running, so callers on different threads get the same server. A start finds
 * the store path, loads the store, binds a port, saves that port and only then serves. A failed
 * step returns its error text and leaves the record empty, so the next call tries again.
 */
#include "lan/lan_lifecycle.h"

#include <mutex>
#include <thread>

#include "platform/data_folder.h"
#include "common/log.h"
#include "lan/address_probe.h"
#include "lan/computer_name.h"
#include "platform/firewall.h"
#include "lan/store.h"

namespace calmora::lan {

namespace {
constexpr std::uint16_t kFirstPairingPort = 47600;
constexpr std::uint16_t kPairingPortCount = 10;

struct StartRecord {
  std::mutex lock;
  LanServer* server = nullptr;  // lives until the process ends
  std::uint16_t port = 0;
};

// Allocated once and not deleted, so no destructor runs at process exit while server threads or
// callers may still use the record.
StartRecord& start_record() {
  static StartRecord* record = new StartRecord;
  return *record;
}

// The server keeps a reference to its clock, so the clock has to live as long as the server does.
const Clock& system_clock() {
  static const SystemClock* clock = new SystemClock;
  return *clock;
}

// With no phone left, nothing needs the way in through the firewall any more.
// The change may wait for the user's consent, so it runs on a thread of its own.
void remove_firewall_rule() {
  std::thread([] {
    auto answer = firewall_remove();
    if (!answer.ok) log_warning("the firewall rule for phones stays: " + answer.text);
  }).detach();
}
}  // namespace

std::vector<std::uint16_t> pairing_port_range() {
  std::vector<std::uint16_t> ports;
  for (std::uint16_t offset = 0; offset < kPairingPortCount; ++offset) ports.push_back(kFirstPairingPort + offset);
  return ports;
}

// A stored port inside the range appears twice: 47603 gives 47603, then 47600 to 47609, 11 entries
// in all. The second try of a taken port merely fails again.
std::vector<std::uint16_t> candidate_ports(std::uint16_t stored_port, const std::vector<std::uint16_t>& range) {
  std::vector<std::uint16_t> ports;
  if (stored_port != 0) ports.push_back(stored_port);
  ports.insert(ports.end(), range.begin(), range.end());
  return ports;
}

std::variant<std::filesystem::path, std::string> resolve_store_path() {
  auto folder = data_folder();
  if (!folder) return std::string("No folder for application data: neither XDG_CONFIG_HOME nor HOME is set.");
  if (!ensure_data_folder()) return "Cannot create the data folder " + folder->string() + ".";
  return *folder / kStoreFileName;
}

std::variant<std::unique_ptr<LanServer>, std::string> start_server(const std::filesystem::path& store_path,
                                                                   const Clock& clock,
                                                                   const std::vector<std::uint16_t>& range,
                                                                   std::function<void()> when_no_phone_left) {
  Store store = load_store_keeping_damaged(store_path, clock.now_ms());
  auto server = std::make_unique<LanServer>(clock);
  auto port = server->listen_on_first_free(candidate_ports(store.port, range));
  if (!port) return std::string(kNoFreePortMessage);
  LanState state;
  state.store = std::move(store);
  // The port that was really bound replaces the loaded one: if 47603 was taken and 47600 bound,
  // the next start tries 47600 first.
  state.store.port = *port;
  state.store_path = store_path;
  state.own_host_names = own_host_names();
  // Saved before serving, while no server thread exists yet, so the state needs no lock here.
  save_store(state.store, store_path);
  server->serve(std::move(state), std::move(when_no_phone_left));
  return server;
}

namespace {
struct Started {
  LanServer* server = nullptr;
  std::uint16_t port = 0;
};

// This process's server, started when needed; else the error text.
std::variant<Started, std::string> started_server() {
  StartRecord& record = start_record();
  std::lock_guard hold(record.lock);
  if (record.server == nullptr) {
    auto path = resolve_store_path();
    if (auto* error = std::get_if<std::string>(&path)) return *error;
    auto started =
        start_server(std::get<std::filesystem::path>(path), system_clock(), pairing_port_range(), remove_firewall_rule);
    if (auto* error = std::get_if<std::string>(&started)) return *error;
    record.server = std::get<std::unique_ptr<LanServer>>(started).release();
    // The server's threads already run at this point, so the port is read under the core's lock.
    std::lock_guard state_hold(record.server->core().lock);
    record.port = record.server->core().state.store.port;
  }
  return Started{record.server, record.port};
}
}  // namespace

std::variant<StartAnswer, std::string> lan_start() {
  auto started = started_server();
  if (auto* error = std::get_if<std::string>(&started)) return *error;
  const std::uint16_t port = std::get<Started>(started).port;
  return StartAnswer{port, reachable_addresses(port)};
}

ApiResponse register_desktop_on(LanServer& server, const DesktopRegistration& request) {
  ApiResponse answer;
  std::uint64_t version = 0;
  {
    LanCore& core = server.core();
    std::lock_guard hold(core.lock);
    answer = register_desktop_device(core.state, request, core.clock.now_ms());
    version = core.state.store_version;
  }
  // Waits outside the lock, as the state would otherwise stay blocked for others during a disk
  // write. The version was read under the same lock as the change, so it covers that change.
  server.wait_until_saved(version);
  return answer;
}

std::variant<DesktopDevice, std::string> lan_register_desktop(const DesktopRegistration& request) {
  auto started = started_server();
  if (auto* error = std::get_if<std::string>(&started)) return *error;
  ApiResponse answer = register_desktop_on(*std::get<Started>(started).server, request);
  if (answer.status >= 400) return answer.body.value("error", std::string("registration_failed"));
  return DesktopDevice{answer.body["deviceId"], answer.body["accountId"], answer.body["token"]};
}

// Reads the file itself and starts no server; a store path that cannot be resolved counts as no
// device.
bool store_lists_a_device() {
  auto path = resolve_store_path();
  auto* file = std::get_if<std::filesystem::path>(&path);
  return file != nullptr && !load_store(*file).devices.empty();
}

}  // namespace calmora::lan
