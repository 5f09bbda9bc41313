/*
 * Moves bridge tasks between threads: worker tasks run on pool threads, while event-loop tasks
 * travel as heap pointers inside window messages. A task's ownership passes to the message only
 * once posting succeeds, and run_posted_task takes it back.
 */
#include "shell/windows/window_executor.h"

#include <boost/asio/post.hpp>
#include <iostream>
#include <memory>

namespace calmora::shell::windows {

// The strand is built from the pool's executor, so pool_ has to be declared before serial_.
WindowExecutor::WindowExecutor() : pool_(4), serial_(boost::asio::make_strand(pool_.get_executor())) {}

WindowExecutor::~WindowExecutor() { shutdown(); }

void WindowExecutor::set_target(HWND target) { target_ = target; }

void WindowExecutor::shutdown() {
  pool_.stop();
  pool_.join();
}

void WindowExecutor::on_worker(bridge::Task task) { boost::asio::post(pool_, std::move(task)); }

void WindowExecutor::on_serial_worker(bridge::Task task) { boost::asio::post(serial_, std::move(task)); }

void WindowExecutor::on_event_loop(bridge::Task task) {
  auto posted = std::make_unique<bridge::Task>(std::move(task));
  if (target_ == nullptr || !PostMessageW(target_, kRunTask, 0, reinterpret_cast<LPARAM>(posted.get()))) {
    std::cerr << "calmora: a task for the window thread could not be posted (error " << GetLastError() << ")\n";
    return;
  }
  posted.release();  // the window procedure owns it now
}

void run_posted_task(LPARAM task) {
  std::unique_ptr<bridge::Task> owned(reinterpret_cast<bridge::Task*>(task));
  (*owned)();
}

}  // namespace calmora::shell::windows
