// A window that stands in for a browser: it shows the title given as its
// first argument, takes the keyboard focus, and prints "ctrl+w" for every
// Ctrl+W it receives and the key's name for any other key but a modifier.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) return 3;
  Window root = DefaultRootWindow(dpy);
  Window window = XCreateSimpleWindow(dpy, root, 10, 10, 400, 300, 0, 0, 0xffffff);
  XSelectInput(dpy, window, KeyPressMask | StructureNotifyMask | FocusChangeMask);
  Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  XChangeProperty(dpy, window, XInternAtom(dpy, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(argv[1]), static_cast<int>(std::strlen(argv[1])));
  long pid = static_cast<long>(getpid());
  XChangeProperty(dpy, window, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);
  XMapRaised(dpy, window);

  XEvent event;
  for (;;) {
    XNextEvent(dpy, &event);
    if (event.type == MapNotify) break;
  }
  XEvent activate{};
  activate.xclient.type = ClientMessage;
  activate.xclient.window = window;
  activate.xclient.message_type = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
  activate.xclient.format = 32;
  activate.xclient.data.l[0] = 2;
  XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &activate);
  XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
  XFlush(dpy);

  for (;;) {
    XNextEvent(dpy, &event);
    if (event.type != KeyPress) continue;
    KeySym key = XLookupKeysym(&event.xkey, 0);
    if (key == XK_w && (event.xkey.state & ControlMask) != 0) {
      std::printf("ctrl+w\n");
    } else if (!IsModifierKey(key)) {
      const char* name = XKeysymToString(key);
      std::printf("%s\n", name != nullptr ? name : "?");
    }
    std::fflush(stdout);
  }
}
