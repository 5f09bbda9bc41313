/*
 * Runs tasks on a pool of four threads, one after another on a strand of that pool, or on GLib's
 * default main context.
 */
#include "shell/executor.h"

#include <glib.h>

#include <boost/asio/post.hpp>

namespace calmora::shell {

MainLoopExecutor::MainLoopExecutor() : pool_(4), serial_(boost::asio::make_strand(pool_.get_executor())) {}

MainLoopExecutor::~MainLoopExecutor() { shutdown(); }

void MainLoopExecutor::shutdown() {
  // Stopping has to come first: join alone would wait until the queued tasks had run too.
  pool_.stop();
  pool_.join();
}

void MainLoopExecutor::on_worker(bridge::Task task) { boost::asio::post(pool_, std::move(task)); }

void MainLoopExecutor::on_serial_worker(bridge::Task task) { boost::asio::post(serial_, std::move(task)); }

void MainLoopExecutor::on_event_loop(bridge::Task task) {
  // A caller that already owns the main context gets its task run at once, not queued.
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<bridge::Task*>(data))();
        return G_SOURCE_REMOVE;
      },
      new bridge::Task(std::move(task)), [](gpointer data) { delete static_cast<bridge::Task*>(data); });
}

}  // namespace calmora::shell
