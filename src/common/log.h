#pragma once

#include <optional>
#include <string_view>

namespace calmora {

enum class LogLevel { Debug, Info, Warning, Error };

// The lowest level written: what CALMORA_LOG names ("debug", "info",
// "warning" or "error"), else Info.
LogLevel log_threshold();

// The level a CALMORA_LOG value names; nullopt for anything else.
std::optional<LogLevel> log_level_named(std::string_view name);

// Writes "calmora: <level>: <message>" as one line to the log: stderr (which
// the journal keeps for a desktop session), and on Windows also the
// debugger's output. Lines below the threshold are dropped. Messages never
// carry tokens, nor paths of the user's files outside the data folder.
void log_line(LogLevel level, std::string_view message);

inline void log_debug(std::string_view message) { log_line(LogLevel::Debug, message); }
inline void log_info(std::string_view message) { log_line(LogLevel::Info, message); }
inline void log_warning(std::string_view message) { log_line(LogLevel::Warning, message); }
inline void log_error(std::string_view message) { log_line(LogLevel::Error, message); }

}  // namespace calmora
