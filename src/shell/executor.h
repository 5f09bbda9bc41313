#pragma once

#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include "bridge/dispatch.h"

namespace calmora::shell {

// Worker commands run on a small thread pool (database calls one at a time on
// a strand); answers are handed back to the GLib main loop.
class MainLoopExecutor final : public bridge::Executor {
 public:
  MainLoopExecutor();
  ~MainLoopExecutor() override;

  void on_worker(bridge::Task task) override;
  void on_serial_worker(bridge::Task task) override;
  void on_event_loop(bridge::Task task) override;

  // Waits for running work and drops what has not started.
  void shutdown();

 private:
  boost::asio::thread_pool pool_;
  boost::asio::strand<boost::asio::thread_pool::executor_type> serial_;
};

}  // namespace calmora::shell
