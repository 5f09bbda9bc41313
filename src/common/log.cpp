/*
 * Filters messages by a threshold taken from the environment and hands whole lines to the sink,
 * one thread at a time.
 */
#include "common/log.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "common/log_sink.h"

namespace calmora {

namespace {
std::string_view level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "error";
}

std::mutex& log_lock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: threads may log during exit
  return *lock;
}
}  // namespace

std::optional<LogLevel> log_level_named(std::string_view name) {
  for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    // The match is exact, so "Warning" names no level.
    if (name == level_name(level)) return level;
  }
  return std::nullopt;
}

LogLevel log_threshold() {
  // Read on first use and kept, so later changes to the variable have no effect in this process.
  static const LogLevel threshold = [] {
    const char* named = std::getenv("CALMORA_LOG");
    return log_level_named(named ? named : "").value_or(LogLevel::Info);
  }();
  return threshold;
}

void log_line(LogLevel level, std::string_view message) {
  // Relies on the enum being declared from least to most severe.
  if (level < log_threshold()) return;
  std::string line = "calmora: ";
  line += level_name(level);
  line += ": ";
  line += message;
  line += '\n';
  // Taken after the line is built, so other threads wait only for the write.
  std::lock_guard hold(log_lock());
  write_log_line(line);
}

}  // namespace calmora
