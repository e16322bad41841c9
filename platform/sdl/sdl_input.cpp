// The pad-state word from the keyboard and SDL game controllers (see sdl_input.h).
#include "platform/sdl/sdl_input.h"

#include <algorithm>

#include "platform/platform_types.h"

namespace Platform {
namespace {

// Pairs a pad-word bit index with the scancode that sets it; FixedKeys uses it so that
// KeyboardPadWord and KeyboardPadBits share one table.
struct KeyBit {
  int bit;
  SDL_Scancode key;
};

// The buttons no action binds keep their keys: C, A, S, D, Q, W, Escape and Space.
constexpr std::array<KeyBit, 8> FixedKeys = {{
    {6, SDL_SCANCODE_C},
    {7, SDL_SCANCODE_A},
    {8, SDL_SCANCODE_S},
    {9, SDL_SCANCODE_D},
    {10, SDL_SCANCODE_Q},
    {11, SDL_SCANCODE_W},
    {12, SDL_SCANCODE_ESCAPE},
    {13, SDL_SCANCODE_SPACE},
}};

// The actions that feed the pad word.
constexpr std::array<Action, 6> PadActions = {Action::Up,    Action::Down,   Action::Left,
                                              Action::Right, Action::Decide, Action::Cancel};

// Marks "no key": Down reports it as up and KeyboardPadBits returns 0 for it.
constexpr SDL_Scancode None = SDL_SCANCODE_UNKNOWN;

bool IsEnter(SDL_Scancode key) {
  return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
}

// The keyCount check keeps a scancode past the end of the state array from being read; such a key
// simply reads as up.
bool Down(const Uint8* keys, int keyCount, SDL_Scancode key) {
  return key != None && key < keyCount && keys[key] != 0;
}

// Lets the catch-all button loop in ControllerPadWord skip the d-pad, so the d-pad reaches the
// word only through bindings.
bool IsDpad(int button) {
  return button == SDL_CONTROLLER_BUTTON_DPAD_UP || button == SDL_CONTROLLER_BUTTON_DPAD_DOWN ||
         button == SDL_CONTROLLER_BUTTON_DPAD_LEFT || button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
}

}  // namespace

int KeyboardPadWord(const Bindings& bindings, const Uint8* keys, int keyCount,
                    bool enterSwallowed) {
  // With no keyboard state there is nothing held, so the word is empty.
  if (keys == nullptr) return 0;
  // Alt+Enter switches the screen mode; that Enter must not also decide.
  const bool alt =
      Down(keys, keyCount, SDL_SCANCODE_LALT) || Down(keys, keyCount, SDL_SCANCODE_RALT);
  const bool enterCounts = !alt && !enterSwallowed;
  // Any held key counts, except Enter and keypad Enter while Alt is held or Enter is swallowed.
  // For example, with Return bound to Decide and Left Alt down, Decide's bit stays clear.
  const auto counts = [&](SDL_Scancode key) {
    return Down(keys, keyCount, key) && (enterCounts || !IsEnter(key));
  };
  // Bits are OR-ed, so a key bound to several actions sets each of their bits, and a key listed
  // twice does no harm.
  int word = 0;
  for (const Action action : PadActions) {
    for (const Control& control : bindings.Of(action)) {
      if (control.kind == Control::Kind::Key && counts(static_cast<SDL_Scancode>(control.code))) {
        word |= ActionPadBit(action);
      }
    }
  }
  // Fixed keys set their own bit; Space held gives 1 << 13 whatever the bindings say.
  for (const auto& [bit, key] : FixedKeys) {
    if (counts(key)) word |= 1 << bit;
  }
  return word;
}

int KeyboardPadWord(const Uint8* keys, int keyCount, bool enterSwallowed) {
  return KeyboardPadWord(DefaultBindings(), keys, keyCount, enterSwallowed);
}

// Unlike KeyboardPadWord, this applies no Alt or Enter filtering. A key matches a binding only
// when KeyControl(key) compares equal to the bound Control.
int KeyboardPadBits(const Bindings& bindings, SDL_Scancode key) {
  if (key == None) return 0;
  int bits = 0;
  const Control control = KeyControl(key);
  for (const Action action : PadActions) {
    const auto& list = bindings.Of(action);
    if (std::find(list.begin(), list.end(), control) != list.end()) bits |= ActionPadBit(action);
  }
  for (const auto& [bit, fixed] : FixedKeys) {
    if (fixed == key) bits |= 1 << bit;
  }
  return bits;
}

int KeyboardPadBits(SDL_Scancode key) { return KeyboardPadBits(DefaultBindings(), key); }

// Only Pause, FullScreen and Help make requests; an unbound control or any other action gives 0.
unsigned ControlRequests(const Bindings& bindings, const Control& control) {
  const std::optional<Action> action = bindings.ActionOf(control);
  if (!action) return 0;
  switch (*action) {
    case Action::Pause:
      return RequestPause;
    case Action::FullScreen:
      return RequestToggleFullScreen;
    case Action::Help:
      return RequestHelp;
    default:
      return 0;
  }
}

// The stick and the bound buttons are OR-ed together. StickDeadZone is 11468, so stickX = -20000
// sets PadLeft, while exactly ±11468 still reads as centred.
int ControllerPadWord(const Bindings& bindings, const ControllerSnapshot& snapshot) {
  int word = 0;
  const auto& pressed = snapshot.buttons;
  if (snapshot.stickX < -StickDeadZone) word |= PadLeft;
  if (snapshot.stickX > StickDeadZone) word |= PadRight;
  if (snapshot.stickY < -StickDeadZone) word |= PadUp;
  if (snapshot.stickY > StickDeadZone) word |= PadDown;
  for (const Action action : PadActions) {
    for (const Control& control : bindings.Of(action)) {
      // The code is range-checked before it indexes the buttons array, so a stray binding cannot
      // read past its end.
      if (control.kind == Control::Kind::Button && control.code >= 0 &&
          control.code < SDL_CONTROLLER_BUTTON_MAX &&
          pressed[static_cast<std::size_t>(control.code)]) {
        word |= ActionPadBit(action);
      }
    }
  }
  // A and B are Decide's and Cancel's (by default); the others keep their bits.
  for (int button = SDL_CONTROLLER_BUTTON_X; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
    // Each button from X up, except the d-pad, gets bit PadFirstButtonBit + its SDL index. A and B
    // reach the word only through bindings.
    if (pressed[static_cast<std::size_t>(button)] && !IsDpad(button)) {
      word |= 1 << (PadFirstButtonBit + button);
    }
  }
  return word;
}

int ControllerPadWord(const ControllerSnapshot& snapshot) {
  return ControllerPadWord(DefaultBindings(), snapshot);
}

// An added event carries a device index, which is opened and resolved to a joystick instance id. A
// removed event carries that instance id. A repeated add for a known id is not stored again.
// erase_if keeps the order, so removing an earlier controller moves later ones down one joypad
// number.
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

// Each press becomes a snapshot holding just that button, with the stick centred, and its pad bits
// are OR-ed into the matching controller's latch.
void SdlControllers::LatchPress(const SDL_Event& event) {
  if (event.type != SDL_CONTROLLERBUTTONDOWN) return;
  for (Connected& connected : controllers_) {
    if (connected.id != event.cbutton.which) continue;
    ControllerSnapshot pressed;
    if (event.cbutton.button < SDL_CONTROLLER_BUTTON_MAX)
      pressed.buttons[event.cbutton.button] = true;
    connected.pressedSinceRead |= ControllerPadWord(bindings_, pressed);
  }
}

// Joypad numbers start at 1; 0 or anything beyond the connected count yields 0.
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
  // Clearing the latch on every read makes a press between two reads show up exactly once, even if
  // the button was released before the read.
  const int pressed = connected.pressedSinceRead;
  connected.pressedSinceRead = 0;
  return ControllerPadWord(bindings_, snapshot) | pressed;
}

}  // namespace Platform
