#pragma once

#include <windows.h>

#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include "bridge/dispatch.h"

namespace calmora::shell::windows {

// Worker commands run on a small thread pool (database calls one at a time on
// a strand); answers are posted to a window of the UI thread, whose window
// procedure hands each message kRunTask to run_posted_task.
class WindowExecutor final : public bridge::Executor {
 public:
  static constexpr UINT kRunTask = WM_APP + 1;

  WindowExecutor();
  ~WindowExecutor() override;

  // The window that runs event-loop tasks; tasks posted before it is set wait.
  void set_target(HWND target);

  void on_worker(bridge::Task task) override;
  void on_serial_worker(bridge::Task task) override;
  void on_event_loop(bridge::Task task) override;

  // Waits for running work and drops what has not started.
  void shutdown();

 private:
  boost::asio::thread_pool pool_;
  boost::asio::strand<boost::asio::thread_pool::executor_type> serial_;
  HWND target_ = nullptr;
};

// Runs (and frees) the task a kRunTask message carries in its LPARAM.
void run_posted_task(LPARAM task);

}  // namespace calmora::shell::windows
