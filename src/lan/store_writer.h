#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "lan/lan_state.h"

namespace calmora::lan {

// Writes the store file on a thread of its own, so that no request waits for
// the disk while holding the store lock. Each write takes a snapshot of the
// store under the lock and writes it outside; writes happen one after another,
// and one write carries every change made before its snapshot.
class StoreWriter {
 public:
  // `saved_version` is the version the file already holds.
  StoreWriter(LanCore& core, std::uint64_t saved_version);
  // Writes what is still asked for, then stops.
  ~StoreWriter();
  StoreWriter(const StoreWriter&) = delete;
  StoreWriter& operator=(const StoreWriter&) = delete;

  // Calls `done` once the file holds `version` of the store or a later one
  // (also when the write failed: the next write tries again). `done` runs on
  // the writer's thread or, when nothing is left to write, at once.
  void after_saving(std::uint64_t version, std::function<void()> done);

  // Blocks until the file holds `version` or a later one.
  void wait_until_saved(std::uint64_t version);

 private:
  void run();

  LanCore& core_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::uint64_t asked_ = 0;
  std::uint64_t saved_ = 0;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> waiting_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace calmora::lan
