/*
 * Kills a real server process in the middle of writes, eight times over one folder, and checks
 * that the store file still loads and holds each session the server had acknowledged.
 * ServerProcess starts the server and learns its process id and port from files in that folder. In
 * each round a writer thread posts sessions until its connection fails, while the main thread
 * waits for enough answers, kills the server and then compares the file with the recorded ids.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "lan/store.h"
#include "lan_client.h"
#include "temp_folder.h"

namespace calmora::lan::testing {
namespace {

// A server process started through the shell, so that the test can kill it
// with SIGKILL by its process id.
class ServerProcess {
 public:
  explicit ServerProcess(const std::filesystem::path& folder) : folder_(folder) {
    // A port file left by the previous round would end the wait below at once and yield the old
    // port.
    std::filesystem::remove(folder_ / "port");
    // The trailing & lets system() return while the server runs on, and $! is the process id of
    // that background job.
    std::string command = "'" LAN_TEST_SERVER "' '" + folder_.string() + "' > /dev/null 2>&1 & echo $! > '" +
                          (folder_ / "pid").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream(folder_ / "pid") >> pid_;
    // Process start-up takes real time; wait for the port it announces.
    for (int wait = 0; wait < 1000 && !std::filesystem::exists(folder_ / "port"); ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // If no port file appeared within 1000 waits of 10 ms, the read fails and port_ stays 0, which
    // the test checks for.
    std::ifstream(folder_ / "port") >> port_;
  }

  void kill_hard() {
    // A killed process may stay a zombie until it is reaped; bound the wait.
    const std::string pid = std::to_string(pid_);
    // kill -0 sends no signal and only asks whether the process exists. The loop tries 100 times
    // with 0.01 s between, so about one second at most.
    std::string command =
        "kill -KILL " + pid + " && for i in $(seq 100); do kill -0 " + pid + " 2>/dev/null || break; sleep 0.01; done";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

  std::uint16_t port() const { return port_; }

 private:
  std::filesystem::path folder_;
  long pid_ = 0;
  std::uint16_t port_ = 0;
};

TEST(CrashTest, TheStoreAlwaysLoadsAfterAKillDuringWritesAndKeepsEveryAnsweredWrite) {
  calmora::testing::TempFolder temp;
  const auto& folder = temp.path();
  std::string token;
  std::set<std::string> answered;

  for (int round = 0; round < 8; ++round) {
    ServerProcess server(folder);
    ASSERT_NE(server.port(), 0) << "round " << round;
    // One registration serves all rounds: the folder is reused, so the device and its token have
    // to survive each kill too.
    if (token.empty()) {
      HttpReply registered = http_call(server.port(), "POST", "/auth/device",
                                       Json{{"deviceId", "phone-0001"}, {"platform", "ios"}}.dump());
      ASSERT_EQ(registered.status, 201u);
      token = registered.json()["token"];
    }
    std::mutex lock;
    // The main thread waits for 3 answers in round 0 and 31 in round 7, so the kills meet stores
    // of different sizes.
    std::atomic<int> answered_this_round{0};
    std::thread writer([&] {
      for (int index = 0;; ++index) {
        std::string id = "r" + std::to_string(round) + "-" + std::to_string(index);
        try {
          HttpReply reply =
              http_call(server.port(), "POST", "/sessions", Json{{"id", id}, {"pad", std::string(2000, 'x')}}.dump(),
                        {{"authorization", "Bearer " + token}});
          if (reply.status != 201) return;
        } catch (const std::exception&) {
          return;
        }
        // An id is recorded only after its 201 arrived. A write cut off by the kill may or may not
        // be in the file, and neither outcome is an error.
        std::lock_guard hold(lock);
        answered.insert(id);
        ++answered_this_round;
      }
    });
    while (answered_this_round < 3 + round * 4) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.kill_hard();
    // The kill has to come before the join, because the writer's loop ends only when a request
    // fails.
    writer.join();

    Store store = load_store(folder / "lan-sync.json");
    ASSERT_EQ(store.devices.size(), 1u) << "round " << round;
    std::set<std::string> stored;
    for (const StoredSession& session : store.sessions) stored.insert(session.body["id"].get<std::string>());
    // The check goes one way only: the file may hold more sessions than were answered, but not
    // fewer.
    for (const std::string& id : answered) EXPECT_TRUE(stored.count(id)) << id << " lost in round " << round;
  }
}

}  // namespace
}  // namespace calmora::lan::testing
