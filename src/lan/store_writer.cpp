/*
 * Tracks the highest version asked for and the highest one written. Callers raise the first and
 * leave a callback; the thread writes while it is ahead of the second, then runs the callbacks now
 * satisfied. The thread never holds the writer's lock and the store's lock together.
 */
#include "lan/store_writer.h"

#include <algorithm>
#include <future>

namespace calmora::lan {

StoreWriter::StoreWriter(LanCore& core, std::uint64_t saved_version)
    : core_(core), asked_(saved_version), saved_(saved_version), thread_([this] { run(); }) {}

StoreWriter::~StoreWriter() {
  {
    std::lock_guard hold(lock_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void StoreWriter::after_saving(std::uint64_t version, std::function<void()> done) {
  {
    std::lock_guard hold(lock_);
    if (version > saved_) {
      asked_ = std::max(asked_, version);
      waiting_.emplace_back(version, std::move(done));
      wake_.notify_one();
      return;
    }
  }
  done();
}

// The caller must not hold core_.lock: run needs it for the snapshot, and both would wait forever.
void StoreWriter::wait_until_saved(std::uint64_t version) {
  std::promise<void> saved;
  after_saving(version, [&saved] { saved.set_value(); });
  saved.get_future().wait();
}

void StoreWriter::run() {
  std::unique_lock hold(lock_);
  for (;;) {
    wake_.wait(hold, [this] { return stopping_ || asked_ > saved_; });
    // Stopping alone does not end the loop; a version still asked for is written first.
    if (asked_ <= saved_) return;
    hold.unlock();
    std::uint64_t version = 0;
    std::string text;
    std::filesystem::path path;
    {
      std::lock_guard store_hold(core_.lock);
      version = core_.state.store_version;
      text = store_text(core_.state.store);
      path = core_.state.store_path;
    }
    save_store_text(text, path);
    hold.lock();
    saved_ = std::max(saved_, version);
    std::vector<std::function<void()>> ready;
    std::erase_if(waiting_, [&](auto& entry) {
      if (entry.first > saved_) return false;
      ready.push_back(std::move(entry.second));
      return true;
    });
    hold.unlock();
    // Runs unlocked, so a callback may call after_saving again.
    for (auto& done : ready) done();
    hold.lock();
  }
}

}  // namespace calmora::lan
