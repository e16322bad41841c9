// The player's actions and the keys and controller buttons bound to them, named as the player
// reads them (the keys page of the how-to-play overlay lists them).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/bindings.h"

namespace Framework {

// The actions are the platform's (the controls a player can change).
using Action = Platform::Action;
inline constexpr int ActionCount = Platform::ActionCount;

struct ActionBinding {
  Action action = Action::Up;
  const char* name = "";             // as written in Japanese; Localize gives the English
  std::vector<std::string> keys;     // the keys bound to it, as printed on them
  std::vector<std::string> buttons;  // the controller's buttons, as written in Japanese
};

// Every action, in the order of Action, with the names of the keys and controller buttons that
// are bound to it now (the Application's bindings), as printed on them: arrows for the arrow
// keys, "Num 8" for the numeric keypad, "Enter"; the stick moves and Alt+Enter switches the
// screen whatever is bound. Escape is no action: it always quits (see EscapeKeyName).
std::vector<ActionBinding> BoundInputNames();
// The same for given bindings.
std::vector<ActionBinding> BoundInputNames(const Platform::Bindings& bindings);
// A key's or button's name as the player reads it ("↑", "Num Enter", "十字キー↑", "A").
std::string ShownControlName(const Platform::Control& control);

inline constexpr const char* EscapeKeyName = "Esc";
// The name of the row that Escape has on the keys page.
inline constexpr const char* QuitActionName = "終了";

}  // namespace Framework
