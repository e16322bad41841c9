// The names of the keys and controller buttons bound to each action.
#include "framework/bindings.h"

namespace Framework {

// The keyboard's assignment is the platform's default one (the arrow keys and the numeric
// keypad, Z, Enter and Space to decide, X and Backspace to cancel); the controller decides
// with A and cancels with B, and moves with the d-pad and the left stick.
std::vector<ActionBinding> BoundInputNames() {
  return {
      {Action::Up, "上", {"↑", "Num 8"}, {"十字キー↑", "左スティック"}},
      {Action::Down, "下", {"↓", "Num 2"}, {"十字キー↓", "左スティック"}},
      {Action::Left, "左", {"←", "Num 4"}, {"十字キー←", "左スティック"}},
      {Action::Right, "右", {"→", "Num 6"}, {"十字キー→", "左スティック"}},
      {Action::Decide, "決定", {"Z", "Enter", "Num Enter", "Space"}, {"A"}},
      {Action::Cancel, "キャンセル", {"X", "Backspace"}, {"B"}},
      {Action::Pause, "ポーズ", {"P"}, {"Start"}},
      {Action::FullScreen, "全画面", {"F11", "Alt+Enter"}, {}},
      {Action::Help, "遊び方", {"F1", "H"}, {"Back"}},
  };
}

}  // namespace Framework
