// X11 part of the window watch: Xlib's error handler is process-wide and takes no context, so
// the watched window and what became of it are kept here, for the one game window there is.
#include "platform/sdl/window_watch.h"

#if defined(LUMIVESK_X11)
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#endif

namespace Platform {

#if defined(LUMIVESK_X11)
namespace {

Display* watchedDisplay = nullptr;
SDL_Window* watchedSdlWindow = nullptr;
std::atomic<unsigned long> watchedWindow{0};
std::atomic<bool> windowGone{false};
std::atomic<int> errorsAfterGone{0};
XErrorHandler previousHandler = nullptr;
// Windows named by X errors before the watched window was known (errors of its making and
// showing); more than a few would name other windows.
constexpr int HeldErrorsMax = 8;
std::atomic<unsigned long> heldErrors[HeldErrorsMax];
std::atomic<int> heldErrorCount{0};

// The system window SDL's window has now: SDL gives it a new one when a renderer needs another
// kind of window (OpenGL), and an error may come from the very calls that make it. Reading it
// makes no X call, so it may be asked from within an error.
unsigned long CurrentSystemWindow() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (watchedSdlWindow != nullptr && SDL_GetWindowWMInfo(watchedSdlWindow, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11) {
    return info.info.x11.window;
  }
  return 0;
}

// An error naming the watched window means it is gone (or unusable): the game closes it, and
// the error is logged once. Once it is gone, what was made for it fails as well (the drawing
// context of hardware drawing, its graphics contexts), naming those rather than the window:
// until the game has closed, those errors are counted and logged once it has. Any other error
// goes to the handling there was before (SDL's, which ends the process as Xlib does).
int OnXError(Display* display, XErrorEvent* error) {
  if (windowGone) {
    ++errorsAfterGone;
    return 0;
  }
  if (error->resourceid != 0 &&
      (error->resourceid == watchedWindow || error->resourceid == CurrentSystemWindow())) {
    windowGone = true;
    return 0;
  }
  if (watchedWindow == 0 && (error->error_code == BadWindow || error->error_code == BadDrawable) &&
      heldErrorCount < HeldErrorsMax) {
    heldErrors[heldErrorCount++] = error->resourceid;
    return 0;
  }
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

void WindowWatch::Start() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (watching_ || driver == nullptr || SDL_strcmp(driver, "x11") != 0) return;
  watchedWindow = 0;
  windowGone = false;
  errorsAfterGone = 0;
  heldErrorCount = 0;
  reported_ = false;
  previousHandler = XSetErrorHandler(&OnXError);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  watching_ = true;
}

void WindowWatch::Watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  Start();
  watchedSdlWindow = window;
  watchedDisplay = info.info.x11.display;
  watchedWindow = info.info.x11.window;
  for (int i = 0; i < heldErrorCount; ++i) {
    if (heldErrors[i] == info.info.x11.window) windowGone = true;
  }
  heldErrorCount = 0;
}

void WindowWatch::Release() {
  // Its system window stays watched: destroying it may still cause errors naming it.
  const unsigned long current = CurrentSystemWindow();
  if (current != 0) watchedWindow = current;
  watchedSdlWindow = nullptr;
}

void WindowWatch::Stop() {
  if (!watching_) return;
  // Errors arrive after the calls that caused them; those of the window's last calls (its
  // destruction among them) are still to come.
  if (watchedDisplay != nullptr) XSync(watchedDisplay, False);
  XSetErrorHandler(previousHandler);
  if (errorsAfterGone > 0) {
    std::fprintf(stderr, "lumivesk: %d X errors of the destroyed window's drawing ignored\n",
                 errorsAfterGone.load());
  }
  SDL_EventState(SDL_SYSWMEVENT, SDL_IGNORE);
  previousHandler = nullptr;
  watchedSdlWindow = nullptr;
  watchedWindow = 0;
  watchedDisplay = nullptr;
  watching_ = false;
}

bool WindowWatch::Destroyed(const SDL_Event& event) const {
  if (!watching_ || event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return false;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type != DestroyNotify || x.xdestroywindow.window != watchedWindow) return false;
  windowGone = true;
  return true;
}

bool WindowWatch::Destroyed() const {
  if (!watching_ || !windowGone) return false;
  if (!reported_) {
    std::fprintf(stderr, "lumivesk: the window was destroyed from outside; the game closes\n");
    reported_ = true;
  }
  return true;
}

bool HasWindowManager(SDL_Window* window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || SDL_strcmp(driver, "x11") != 0) return true;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  Display* display = nullptr;
  Display* opened = nullptr;
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11) {
    display = info.info.x11.display;
  } else {
    display = opened = XOpenDisplay(nullptr);
  }
  if (display == nullptr) return true;  // nothing to judge by: as on any desktop
  bool announced = false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check != None) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &items, &after, &value) == Success &&
        value != nullptr) {
      announced = type == XA_WINDOW && format == 32 && items == 1 &&
                  *reinterpret_cast<const unsigned long*>(value) != 0;
    }
    if (value != nullptr) XFree(value);
  }
  if (opened != nullptr) XCloseDisplay(opened);
  return announced;
}

#else

bool HasWindowManager(SDL_Window* /*window*/) { return true; }

void WindowWatch::Start() {}
void WindowWatch::Watch(SDL_Window* /*window*/) {}
void WindowWatch::Release() {}
void WindowWatch::Stop() {}
bool WindowWatch::Destroyed(const SDL_Event& /*event*/) const { return false; }
bool WindowWatch::Destroyed() const { return false; }

#endif

}  // namespace Platform
