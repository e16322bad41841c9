// The controls a player can change: which keys and controller buttons stand for each action
// of the game (moving, deciding, cancelling, pausing, full screen, help). Kept in Game.ini's
// [Keys] section as readable names ("Decide=Z,Return,Keypad Enter,Space,Pad A"); the platform
// applies them to the pad word and to its requests. Standard C++ only: keys are named by their
// USB HID usage (which SDL's scancodes follow), buttons by SDL's game controller order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class Action : int { Up, Down, Left, Right, Decide, Cancel, Pause, FullScreen, Help };
inline constexpr int ActionCount = 9;

// A keyboard key or a controller button.
struct Control {
  enum class Kind : std::uint8_t { Key, Button };
  Kind kind = Kind::Key;
  int code = 0;  // USB HID usage of a key; ControllerButton of a button
  constexpr bool operator==(const Control&) const = default;
};

// Controller buttons in SDL's order (SDL_GameControllerButton).
enum ControllerButton : int {
  PadA = 0,
  PadB,
  PadX,
  PadY,
  PadBack,
  PadGuide,
  PadStart,
  PadLeftStick,
  PadRightStick,
  PadLeftShoulder,
  PadRightShoulder,
  PadDpadUp,
  PadDpadDown,
  PadDpadLeft,
  PadDpadRight,
};
inline constexpr int ControllerButtonCount = 15;

// Keys by USB HID usage (the same numbers as SDL's scancodes).
namespace Key {
inline constexpr int A = 4;
inline constexpr int Z = 29;
inline constexpr int Return = 40;
inline constexpr int Escape = 41;
inline constexpr int Backspace = 42;
inline constexpr int Space = 44;
inline constexpr int F1 = 58;
inline constexpr int F11 = 68;
inline constexpr int Right = 79;
inline constexpr int Left = 80;
inline constexpr int Down = 81;
inline constexpr int Up = 82;
inline constexpr int KeypadEnter = 88;
inline constexpr int Keypad2 = 90;
inline constexpr int Keypad4 = 92;
inline constexpr int Keypad6 = 94;
inline constexpr int Keypad8 = 96;
constexpr int Letter(char c) { return A + (c - 'A'); }
}  // namespace Key

constexpr Control KeyControl(int usage) { return Control{Control::Kind::Key, usage}; }
constexpr Control ButtonControl(int button) { return Control{Control::Kind::Button, button}; }

// Every action's keys and buttons, in the order they are listed (the first key is the one
// the game names for the action).
struct Bindings {
  std::array<std::vector<Control>, ActionCount> controls;

  const std::vector<Control>& Of(Action action) const {
    return controls[static_cast<std::size_t>(action)];
  }
  std::vector<Control>& Of(Action action) { return controls[static_cast<std::size_t>(action)]; }
  // The action a control is bound to, if any.
  std::optional<Action> ActionOf(const Control& control) const;
  // The first key (or button) bound to the action, if any.
  std::optional<Control> First(Action action, Control::Kind kind) const;
  bool operator==(const Bindings&) const = default;
};

// The game's own: arrows, the numeric keypad and the d-pad move; Z, Enter, keypad Enter,
// Space and A decide; X, Backspace and B cancel; P and Start pause; F11 switches the screen
// (Alt+Enter as well, which cannot be changed); F1, H and Back show how to play.
const Bindings& DefaultBindings();

// The pad-state bit an action feeds (Up 3, Down 0, Left 1, Right 2, Decide 4, Cancel 5), or 0
// for the actions that are requests instead (Pause, FullScreen, Help).
int ActionPadBit(Action action);

// The name of an action as Game.ini's [Keys] section has it ("Decide").
std::string_view ActionName(Action action);
// A control's name ("Z", "Keypad 2", "Pad A"); empty for one without a name.
std::string ControlName(const Control& control);
// The control of a name (ASCII case ignored), or nothing for an unknown name. Escape is no
// name: it always quits.
std::optional<Control> ControlOfName(std::string_view name);
// Whether a key or button may be bound (it has a name).
bool CanBind(const Control& control);

// The list as Game.ini stores it: the names joined with commas.
std::string FormatControls(const std::vector<Control>& controls);
// A stored list: the controls of the names, or nothing with the first unknown name in
// *unknown. Spaces around names are ignored; a name given twice counts once.
std::optional<std::vector<Control>> ParseControls(std::string_view text, std::string* unknown);

// Binds the control to the action as its first key (or button), so it replaces the action's
// first of its kind. A control bound to another action is taken from it, and that action gets
// the replaced control in its place: swapped, never bound twice. False (nothing changed) when
// the control cannot be bound.
bool Bind(Bindings& bindings, Action action, const Control& control);
// Swaps the controller buttons of Decide and Cancel (the keys stay).
void SwapDecideCancelButtons(Bindings& bindings);
// Removes every control bound to more than one action from all but the first of them (in
// the order of the actions, those marked `preferred` first).
void RemoveDoubles(Bindings& bindings, const std::array<bool, ActionCount>& preferred = {});

}  // namespace Platform
