/*
 * Presses Ctrl+W through XTest without naming a window, so the keys go wherever the keyboard focus
 * is. It answers false before sending anything when the display, the extension or a key is
 * missing.
 */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/key_injection.h"

namespace calmora::platform {

namespace {

// One connection per thread: Xlib calls on a connection must not overlap.
class KeyConnection {
 public:
  KeyConnection() : display_(XOpenDisplay(nullptr)) {}
  ~KeyConnection() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  KeyConnection(const KeyConnection&) = delete;
  KeyConnection& operator=(const KeyConnection&) = delete;
  Display* get() const { return display_; }

 private:
  Display* display_;
};

}  // namespace

bool send_close_tab_keys() {
  thread_local KeyConnection connection;
  Display* dpy = connection.get();
  if (dpy == nullptr) return false;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(dpy, &event_base, &error_base, &major, &minor)) return false;
  KeyCode control = XKeysymToKeycode(dpy, XK_Control_L);
  KeyCode w = XKeysymToKeycode(dpy, XK_w);
  if (control == 0 || w == 0) return false;
  // Control goes down first and up last, so that W is pressed and released while it is held.
  XTestFakeKeyEvent(dpy, control, True, CurrentTime);
  XTestFakeKeyEvent(dpy, w, True, CurrentTime);
  XTestFakeKeyEvent(dpy, w, False, CurrentTime);
  XTestFakeKeyEvent(dpy, control, False, CurrentTime);
  // The events wait in Xlib's buffer until flushed; this sends them without waiting for the
  // server's answer.
  XFlush(dpy);
  return true;
}

}  // namespace calmora::platform
