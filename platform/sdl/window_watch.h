// The game's window destroyed by another program (a script, a kill tool, a window manager gone
// wrong). On X11 every later call on the window fails with an X error, and Xlib's own handling
// of X errors ends the process at once, before the game can end as it does when the player
// closes the window. While a window is watched, X errors naming it are taken as its end
// instead: the window counts as closed, so the game ends normally and keeps its settings.
// Without X11 (other video drivers, the Windows build) a watch does nothing.
#pragma once

#include <SDL.h>

namespace Platform {

class WindowWatch {
 public:
  WindowWatch() = default;
  ~WindowWatch() { Stop(); }
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  // Before the window is made: X errors naming a window are held from now on, and taken as
  // the window's end once Watch learns that they named it. Asks SDL for the system's window
  // events as well.
  void Start();
  // Watches window, and asks SDL for the system's window events, among which the news of the
  // window's destruction comes. Called again once the window has its renderer (SDL may have
  // given it a new system window for it).
  void Watch(SDL_Window* window);
  // Before the watched window is destroyed: it is no longer asked for its system window.
  void Release();
  // Stops watching once the window is gone: the errors its last calls caused are collected
  // first, then X errors go back to the handling there was before.
  void Stop();
  // Whether event is the system's news of the watched window's destruction.
  bool Destroyed(const SDL_Event& event) const;
  // Whether the watched window has been destroyed (news of it came, or an X error named it).
  // Said once on standard error.
  bool Destroyed() const;

 private:
  [[maybe_unused]] bool watching_ = false;  // used where X11 is watched
  [[maybe_unused]] mutable bool reported_ = false;
};

// Whether a window manager looks after the windows on the display (the window's, or the
// default one before there is a window). Only a bare X server (kiosks, some handhelds, minimal
// desktops) has none: no window manager announces itself on its root window. Every other video
// driver has its own, or is not a desktop at all: true.
bool HasWindowManager(SDL_Window* window);

}  // namespace Platform
