// lumivesk-destroy-window NAME SECONDS AFTER_MS: waits up to SECONDS for a window titled NAME
// on the X display, lets it live AFTER_MS milliseconds more, then destroys it from this
// connection, as another program (a window manager gone wrong, a script, a kill tool) may do
// to the game's window. Exit status 0 once destroyed, 1 when no such window appeared, 2 on bad
// arguments or without a display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The window titled name at or below window, or 0.
Window Find(Display* display, Window window, const char* name) {
  char* title = nullptr;
  if (XFetchName(display, window, &title) != 0 && title != nullptr) {
    const bool match = std::strcmp(title, name) == 0;
    XFree(title);
    if (match) return window;
  }
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count && found == 0; ++i) found = Find(display, children[i], name);
    if (children != nullptr) XFree(children);
  }
  return found;
}

// A window may go while the tree is walked (the program replacing it): that is no error here.
int IgnoreError(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s NAME SECONDS AFTER_MS\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "%s: no X display\n", argv[0]);
    return 2;
  }
  XSetErrorHandler(&IgnoreError);
  constexpr int StepMs = 50;
  const int steps = std::atoi(argv[2]) * 1000 / StepMs;
  // The window titled name, looked for every StepMs for up to steps times.
  const auto find = [&] {
    Window found = 0;
    for (int i = 0; i <= steps && found == 0; ++i) {
      found = Find(display, DefaultRootWindow(display), argv[1]);
      if (found == 0) usleep(StepMs * 1000);
    }
    return found;
  };
  Window window = find();
  if (window != 0) {
    // Looked up again: the program may have replaced its window meanwhile (SDL does for
    // OpenGL), and for a moment have none.
    usleep(static_cast<useconds_t>(std::atoi(argv[3])) * 1000);
    window = find();
  }
  if (window == 0) {
    std::fprintf(stderr, "%s: no window titled \"%s\"\n", argv[0], argv[1]);
    XCloseDisplay(display);
    return 1;
  }
  XDestroyWindow(display, window);
  XSync(display, False);
  std::printf("destroyed window 0x%lx\n", window);
  XCloseDisplay(display);
  return 0;
}
