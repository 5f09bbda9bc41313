/*
 * Registers the commands through which the page senses the desktop and steers the shell. Each
 * entry works in two stages: the outer lambda reads the arguments and returns a Body, and the Body
 * does the work when it is run. Bodies hold argument values and build facts as copies, but the
 * host and the inhibitor by reference. All of them are registered for the event loop, where
 * DesktopHost expects its calls. Commands with nothing to report answer null.
 */
#include "desktop/desktop_commands.h"

#include "bridge/arguments.h"
#include "desktop/foreground.h"
#include "platform/desktop.h"

namespace calmora::desktop {

using bridge::Arguments;
using bridge::Body;
using bridge::CallContext;
using bridge::Json;
using bridge::RunsOn;

namespace {

// What works on this desktop, so the page can say what it cannot see and why.
Json sensing_info(const platform::DesktopCapabilities& capabilities) {
  Json sensing;
  sensing["desktop"] = capabilities.desktop;
  sensing["foregroundWindow"] = capabilities.foreground_window;
  sensing["windowTitles"] = capabilities.window_titles;
  sensing["idleTime"] = capabilities.idle_time;
  sensing["closeTabs"] = capabilities.close_tabs;
  sensing["minimize"] = capabilities.minimize;
  return sensing;
}

}  // namespace

void register_desktop_commands(bridge::Registry& registry, DesktopHost& host, SleepInhibitor& inhibitor,
                               BuildFacts facts) {
  registry.add({"active_window", RunsOn::EventLoop, [](const Json&, const CallContext&) -> Body {
                  // foreground_info may answer null, so the page must be ready for no window at
                  // all.
                  return [] { return foreground_info(platform::foreground_window()); };
                }});

  registry.add({"idle_seconds", RunsOn::EventLoop,
                [](const Json&, const CallContext&) -> Body { return [] { return Json(platform::idle_seconds()); }; }});

  registry.add({"set_sleep_inhibited", RunsOn::EventLoop, [&inhibitor](const Json& args, const CallContext&) -> Body {
                  // Read before the body is made, so the body carries a plain bool and does not
                  // depend on args still existing.
                  bool inhibited = Arguments("set_sleep_inhibited", args).boolean("inhibited");
                  return [&inhibitor, inhibited] {
                    // Repeating the current value has no effect, so the page may send its state
                    // more than once.
                    inhibitor.set(inhibited);
                    return Json(nullptr);
                  };
                }});

  registry.add({"permission_status", RunsOn::EventLoop, [facts](const Json&, const CallContext&) -> Body {
                  return [facts] {
                    // Asked on each call and not at registration, so a change while the app runs
                    // can show up.
                    platform::DesktopCapabilities capabilities = platform::desktop_capabilities();
                    Json status;
                    status["platform"] = platform::platform_name();
                    // These two keys carry the same values as foregroundWindow and windowTitles
                    // inside sensing.
                    status["accessibility"] = capabilities.foreground_window;
                    status["screenRecording"] = capabilities.window_titles;
                    status["version"] = facts.version;
                    status["siteBlockingMode"] = facts.site_blocking_mode;
                    status["sensing"] = sensing_info(capabilities);
                    return status;
                  };
                }});

  registry.add({"open_permission_settings", RunsOn::EventLoop, [](const Json& args, const CallContext&) -> Body {
                  Arguments("open_permission_settings", args).text("kind");
                  return [] { return Json(nullptr); };
                }});

  registry.add({"set_tray_title", RunsOn::EventLoop, [&host](const Json& args, const CallContext&) -> Body {
                  std::string text = Arguments("set_tray_title", args).text("text");
                  // The text is copied because the body runs after this lambda has returned.
                  return [&host, text] {
                    host.set_tray_title(text);
                    return Json(nullptr);
                  };
                }});

  registry.add({"set_interstitial_visible", RunsOn::EventLoop, [&host](const Json& args, const CallContext&) -> Body {
                  Arguments read("set_interstitial_visible", args);
                  bool visible = read.boolean("visible");
                  // Matters only when visible is true; hiding ignores it.
                  bool minimize_behind = read.optional_boolean("minimizeBehind");
                  return [&host, visible, minimize_behind] {
                    if (visible) {
                      // Must come before show_interstitial: that call takes the focus, and the
                      // foreground window would then be the app's own, which is left alone.
                      if (minimize_behind) platform::minimize_foreground_window_unless_own();
                      host.show_interstitial();
                    } else {
                      host.hide_interstitial();
                    }
                    return Json(nullptr);
                  };
                }});

  registry.add({"quit_app", RunsOn::EventLoop, [&host](const Json&, const CallContext&) -> Body {
                  return [&host] {
                    host.quit(0);
                    return Json(nullptr);
                  };
                }});
}

}  // namespace calmora::desktop
