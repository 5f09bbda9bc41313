#pragma once

#include <functional>
#include <string>

#include "bridge/registry.h"

typedef struct _GApplication GApplication;

namespace calmora::shell {

// Calmora on the desktop beyond its windows: the notification that tells how a
// session ended, sent through the application itself so that it groups under
// Calmora, and whether the desktop shows the tray icon at all.
class Presence {
 public:
  // `show_done` runs on the event loop when the user opens the notification.
  Presence(GApplication* app, std::function<void()> show_done);
  ~Presence();
  Presence(const Presence&) = delete;
  Presence& operator=(const Presence&) = delete;

  // Replaces any earlier session-end notification; an empty body is left out.
  void notify_session_end(const std::string& title, const std::string& body);

  // A StatusNotifier host (the watcher's name is owned on the session bus) or
  // an XEmbed system tray on the screen: somewhere the tray icon shows.
  bool tray_shown() const;

 private:
  GApplication* app_;
  std::function<void()> show_done_;
  unsigned watch_ = 0;
  bool watcher_present_ = false;
};

// notify_session_end {title, body} and tray_available, both on the event loop.
void register_presence_commands(bridge::Registry& registry, Presence& presence);

}  // namespace calmora::shell
