// The pad-state word from the keyboard and SDL game controllers (see sdl_input.h).
#include "platform/sdl/sdl_input.h"

#include <algorithm>

#include "platform/platform_types.h"

namespace Platform {
namespace {

struct KeyBit {
  int bit;
  std::array<SDL_Scancode, 4> keys;
};

constexpr SDL_Scancode None = SDL_SCANCODE_UNKNOWN;

// The default assignment of joypad 1: directions on the numeric keypad and the arrow keys;
// Enter, keypad Enter and Space decide as Z does, Backspace cancels as X does. Space also
// keeps its own bit.
constexpr std::array<KeyBit, 14> KeyboardAssignment = {{
    {0, {SDL_SCANCODE_KP_2, SDL_SCANCODE_DOWN, None, None}},
    {1, {SDL_SCANCODE_KP_4, SDL_SCANCODE_LEFT, None, None}},
    {2, {SDL_SCANCODE_KP_6, SDL_SCANCODE_RIGHT, None, None}},
    {3, {SDL_SCANCODE_KP_8, SDL_SCANCODE_UP, None, None}},
    {4, {SDL_SCANCODE_Z, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_SPACE}},
    {5, {SDL_SCANCODE_X, SDL_SCANCODE_BACKSPACE, None, None}},
    {6, {SDL_SCANCODE_C, None, None, None}},
    {7, {SDL_SCANCODE_A, None, None, None}},
    {8, {SDL_SCANCODE_S, None, None, None}},
    {9, {SDL_SCANCODE_D, None, None, None}},
    {10, {SDL_SCANCODE_Q, None, None, None}},
    {11, {SDL_SCANCODE_W, None, None, None}},
    {12, {SDL_SCANCODE_ESCAPE, None, None, None}},
    {13, {SDL_SCANCODE_SPACE, None, None, None}},
}};

bool IsEnter(SDL_Scancode key) {
  return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
}

bool Down(const Uint8* keys, int keyCount, SDL_Scancode key) {
  return key != None && key < keyCount && keys[key] != 0;
}

bool IsDpad(int button) {
  return button == SDL_CONTROLLER_BUTTON_DPAD_UP || button == SDL_CONTROLLER_BUTTON_DPAD_DOWN ||
         button == SDL_CONTROLLER_BUTTON_DPAD_LEFT || button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
}

}  // namespace

int KeyboardPadWord(const Uint8* keys, int keyCount, bool enterSwallowed) {
  if (keys == nullptr) return 0;
  // Alt+Enter switches the screen mode; that Enter must not also decide.
  const bool alt =
      Down(keys, keyCount, SDL_SCANCODE_LALT) || Down(keys, keyCount, SDL_SCANCODE_RALT);
  const bool enterCounts = !alt && !enterSwallowed;
  int word = 0;
  for (const auto& [bit, scancodes] : KeyboardAssignment) {
    for (SDL_Scancode key : scancodes) {
      if (Down(keys, keyCount, key) && (enterCounts || !IsEnter(key))) word |= 1 << bit;
    }
  }
  return word;
}

int KeyboardPadBits(SDL_Scancode key) {
  int bits = 0;
  for (const auto& [bit, scancodes] : KeyboardAssignment) {
    for (SDL_Scancode assigned : scancodes) {
      if (assigned != SDL_SCANCODE_UNKNOWN && assigned == key) bits |= 1 << bit;
    }
  }
  return bits;
}

int ControllerPadWord(const ControllerSnapshot& snapshot) {
  int word = 0;
  const auto& pressed = snapshot.buttons;
  if (snapshot.stickX < -StickDeadZone || pressed[SDL_CONTROLLER_BUTTON_DPAD_LEFT]) {
    word |= PadLeft;
  }
  if (snapshot.stickX > StickDeadZone || pressed[SDL_CONTROLLER_BUTTON_DPAD_RIGHT]) {
    word |= PadRight;
  }
  if (snapshot.stickY < -StickDeadZone || pressed[SDL_CONTROLLER_BUTTON_DPAD_UP]) word |= PadUp;
  if (snapshot.stickY > StickDeadZone || pressed[SDL_CONTROLLER_BUTTON_DPAD_DOWN]) word |= PadDown;
  for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
    if (pressed[button] && !IsDpad(button)) word |= 1 << (PadFirstButtonBit + button);
  }
  return word;
}

void SdlControllers::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    SdlPtr<SDL_GameController> controller(SDL_GameControllerOpen(event.cdevice.which));
    if (!controller) return;
    const SDL_JoystickID id =
        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
    const bool known = std::any_of(controllers_.begin(), controllers_.end(),
                                   [id](const Connected& c) { return c.id == id; });
    if (!known) controllers_.push_back({id, std::move(controller)});
  } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    std::erase_if(controllers_,
                  [&event](const Connected& c) { return c.id == event.cdevice.which; });
  }
}

void SdlControllers::LatchPress(const SDL_Event& event) {
  if (event.type != SDL_CONTROLLERBUTTONDOWN) return;
  for (Connected& connected : controllers_) {
    if (connected.id != event.cbutton.which) continue;
    ControllerSnapshot pressed;
    if (event.cbutton.button < SDL_CONTROLLER_BUTTON_MAX)
      pressed.buttons[event.cbutton.button] = true;
    connected.pressedSinceRead |= ControllerPadWord(pressed);
  }
}

int SdlControllers::ReadPadWord(int number) {
  if (number < 1 || static_cast<std::size_t>(number) > controllers_.size()) return 0;
  Connected& connected = controllers_[static_cast<std::size_t>(number - 1)];
  SDL_GameController* controller = connected.controller.get();
  ControllerSnapshot snapshot;
  snapshot.stickX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
  snapshot.stickY = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
  for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
    snapshot.buttons[static_cast<std::size_t>(button)] =
        SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button)) != 0;
  }
  const int pressed = connected.pressedSinceRead;
  connected.pressedSinceRead = 0;
  return ControllerPadWord(snapshot) | pressed;
}

}  // namespace Platform
