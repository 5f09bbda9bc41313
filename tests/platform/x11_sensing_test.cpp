// Sensing against a real X display with an EWMH window manager: the test
// makes its own window, has the window manager activate it, and reads it back.

#include <gtest/gtest.h>

// After gtest: Xlib defines macros (None, Bool) that clash with gtest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/desktop.h"

namespace calmora::platform {
namespace {

using namespace std::chrono_literals;

// Each test opens its own connection to the display and makes at most one window. A window becomes
// active only once the window manager has handled the request, so tests poll with eventually()
// before they check anything.
class X11Sensing : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here leaves dpy_ null and the test body unrun.
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display (run under scripts/with-display.sh)";
    dpy_ = XOpenDisplay(nullptr);
    ASSERT_NE(dpy_, nullptr);
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when SetUp skipped or failed, so there may be no connection
    // to close.
    if (dpy_ == nullptr) return;
    if (window_ != None) XDestroyWindow(dpy_, window_);
    XCloseDisplay(dpy_);
  }

  void make_window(const std::string& title, const char* res_name, const char* res_class, long pid) {
    window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 10, 10, 300, 200, 0, 0, 0);
    Atom utf8 = XInternAtom(dpy_, "UTF8_STRING", False);
    XChangeProperty(dpy_, window_, XInternAtom(dpy_, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    // Xlib reads format 32 data as an array of long, even where long is 64 bits wide. That is why
    // pid is a long and not a pid_t.
    XChangeProperty(dpy_, window_, XInternAtom(dpy_, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XClassHint hint{const_cast<char*>(res_name), const_cast<char*>(res_class)};
    XSetClassHint(dpy_, window_, &hint);
    XMapWindow(dpy_, window_);
    // The map request has to reach the server before activate() asks for the window to be made
    // active.
    XSync(dpy_, False);
    activate();
  }

  void activate() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // from a pager: honoured without focus-stealing checks
    event.xclient.data.l[1] = CurrentTime;
    // The message goes to the root window, and these masks select the window manager as its
    // receiver.
    XSendEvent(dpy_, DefaultRootWindow(dpy_), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(dpy_, False);
  }

  // Tries 100 times with 30 ms pauses, so it gives up after about 3 seconds plus the time the
  // predicate itself takes.
  template <typename Predicate>
  static bool eventually(Predicate predicate) {
    for (int i = 0; i < 100; ++i) {
      if (predicate()) return true;
      std::this_thread::sleep_for(30ms);
    }
    return false;
  }

  Display* dpy_ = nullptr;
  Window window_ = None;
};

TEST_F(X11Sensing, ReadsTheActiveWindowTitlePidAndApplication) {
  ASSERT_TRUE(can_read_foreground()) << "the window manager must publish _NET_ACTIVE_WINDOW";
  make_window("  Quarterly plan — Draft  ", "probe-tool", "ProbeTool", static_cast<long>(getpid()));
  std::optional<RawForeground> seen;
  ASSERT_TRUE(eventually([&] {
    seen = foreground_window();
    return seen && seen->title.find("Quarterly plan") != std::string::npos;
  }));
  // The wait above matches only part of the title, so lost outer spaces would show up here as a
  // clear difference and not as a timeout.
  EXPECT_EQ(seen->title, "  Quarterly plan — Draft  ");
  EXPECT_EQ(seen->pid, current_process_id());
  EXPECT_EQ(seen->image_path, std::filesystem::read_symlink("/proc/self/exe").string());
  // The name comes from the class half of the hint, not from "probe-tool".
  EXPECT_EQ(seen->app_name, "ProbeTool");
}

TEST_F(X11Sensing, AWindowWithoutAReadableProcessIsNoAnswer) {
  make_window("Orphan", "orphan", "Orphan", 0);
  // Reads the property directly: foreground_window() is also empty before activation, so waiting
  // on it could not tell "not yet active" from "active without a process".
  ASSERT_TRUE(eventually([&] {
    Window active = None;
    Atom type;
    int format;
    unsigned long count, rest;
    unsigned char* data = nullptr;
    XGetWindowProperty(dpy_, DefaultRootWindow(dpy_), XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                       XA_WINDOW, &type, &format, &count, &rest, &data);
    if (data != nullptr) {
      // A format 32 item arrives as a long, the same size as Window.
      std::memcpy(&active, data, sizeof active);
      XFree(data);
    }
    return active == window_;
  }));
  EXPECT_FALSE(foreground_window().has_value());
}

TEST_F(X11Sensing, IdleTimeGrowsAndResetsOnInput) {
  XTestFakeRelativeMotionEvent(dpy_, 1, 1, CurrentTime);
  XSync(dpy_, False);
  std::this_thread::sleep_for(1200ms);
  double idle = idle_seconds();
  EXPECT_GE(idle, 1.0);
  // The upper bound catches a wrong unit: 1.2 seconds given in milliseconds would be 1200.
  EXPECT_LT(idle, 60.0);
  XTestFakeRelativeMotionEvent(dpy_, -1, -1, CurrentTime);
  XSync(dpy_, False);
  EXPECT_TRUE(eventually([] { return idle_seconds() < 0.5; }));
}

}  // namespace
}  // namespace calmora::platform
