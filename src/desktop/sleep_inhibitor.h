#pragma once

#include <functional>
#include <mutex>

namespace calmora::desktop {

// The process-wide "keep awake" flag: the platform is asked only when it changes.
class SleepInhibitor {
 public:
  explicit SleepInhibitor(std::function<void(bool)> apply) : apply_(std::move(apply)) {}
  void set(bool inhibited);

 private:
  std::mutex lock_;
  bool inhibited_ = false;
  std::function<void(bool)> apply_;
};

}  // namespace calmora::desktop
