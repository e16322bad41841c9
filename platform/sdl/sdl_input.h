// The pad-state word from the keyboard and SDL game controllers: the default key assignment,
// the stick dead zone, the d-pad and the buttons in SDL's order.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/bindings.h"
#include "platform/platform.h"
#include "platform/render/sdl_handles.h"

namespace Platform {

// The stick reads as centred inside 35 % of its range.
inline constexpr int StickDeadZone = 32767 * 35 / 100;

// Pad bits from a keyboard state indexed by scancode (as SDL_GetKeyboardState gives it;
// keyCount entries): the bound keys of the directions, Decide and Cancel, and the fixed keys of
// the other buttons (C A S D Q W Escape Space). Enter and keypad Enter count only while no Alt
// key is held and while enterSwallowed is false (an Enter that switched the screen mode with
// Alt is swallowed until it is released).
int KeyboardPadWord(const Bindings& bindings, const Uint8* keys, int keyCount,
                    bool enterSwallowed = false);
// The same with the default bindings.
int KeyboardPadWord(const Uint8* keys, int keyCount, bool enterSwallowed = false);
// Pad bits that one key feeds (0 for any other key).
int KeyboardPadBits(const Bindings& bindings, SDL_Scancode key);
int KeyboardPadBits(SDL_Scancode key);
// The requests (Request* bits) a key or controller button makes when it goes down.
unsigned ControlRequests(const Bindings& bindings, const Control& control);

// What a game controller reports at one moment.
struct ControllerSnapshot {
  std::int16_t stickX = 0;
  std::int16_t stickY = 0;
  std::array<bool, SDL_CONTROLLER_BUTTON_MAX> buttons{};
};

// Pad bits of one controller: the stick and the bound buttons for the directions, Decide and
// Cancel (by default the d-pad, A and B), and buttons from X on in SDL's order from bit 6 up.
int ControllerPadWord(const Bindings& bindings, const ControllerSnapshot& snapshot);
int ControllerPadWord(const ControllerSnapshot& snapshot);

// The connected controllers in the order they were plugged in; the first is joypad 1.
class SdlControllers {
 public:
  // Handles SDL_CONTROLLERDEVICEADDED / REMOVED; other events are ignored.
  void HandleEvent(const SDL_Event& event);
  // Notes a button that went down (SDL_CONTROLLERBUTTONDOWN), so that the next read of its
  // joypad sees it even if it is up again by then.
  void LatchPress(const SDL_Event& event);
  // The bindings the pad words follow (the defaults until set).
  void SetBindings(const Bindings& bindings) { bindings_ = bindings; }
  // The pad word of joypad number (1 the first): the buttons down now and those pressed since
  // the last read; 0 when it is not connected.
  int ReadPadWord(int number);
  std::size_t Count() const { return controllers_.size(); }
  void CloseAll() { controllers_.clear(); }

 private:
  struct Connected {
    SDL_JoystickID id;
    SdlPtr<SDL_GameController> controller;
    int pressedSinceRead = 0;
  };
  std::vector<Connected> controllers_;
  Bindings bindings_ = DefaultBindings();
};

}  // namespace Platform
