// The player's actions and the keys and controller buttons bound to them, named as the player
// reads them (the keys page of the how-to-play overlay lists them).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace Framework {

enum class Action { Up, Down, Left, Right, Decide, Cancel, Pause, FullScreen, Help };
inline constexpr int ActionCount = 9;

struct ActionBinding {
  Action action = Action::Up;
  const char* name = "";             // as written in Japanese; Localize gives the English
  std::vector<std::string> keys;     // the keys bound to it, as printed on them
  std::vector<std::string> buttons;  // the controller's buttons, as written in Japanese
};

// Every action, in the order of Action, with the names of the keys and controller buttons that
// are bound to it now. Escape is no action: it always quits (see EscapeKeyName).
std::vector<ActionBinding> BoundInputNames();

inline constexpr const char* EscapeKeyName = "Esc";
// The name of the row that Escape has on the keys page.
inline constexpr const char* QuitActionName = "終了";

}  // namespace Framework
