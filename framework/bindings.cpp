// The names of the keys and controller buttons bound to each action, as the player reads them.
#include "framework/bindings.h"

#include <string_view>

#include "framework/application.h"

namespace Framework {
namespace {

// Indexed by the Action's integer value (BoundInputNames casts each index to Action and back), so
// the entries must stay in the order of Action.
constexpr std::array<const char*, ActionCount> ActionNames = {
    "上", "下", "左", "右", "決定", "キャンセル", "ポーズ", "全画面", "遊び方"};

// The platform's names for keypad keys and pad buttons begin with these; ShownControlName turns
// "Keypad 8" into "Num 8" and strips "Pad " from a button's name.
constexpr std::string_view KeypadPrefix = "Keypad ";
constexpr std::string_view PadPrefix = "Pad ";
constexpr const char* Stick = "左スティック";
constexpr const char* AltEnter = "Alt+Enter";

bool IsDirection(Action action) {
  return action == Action::Up || action == Action::Down || action == Action::Left ||
         action == Action::Right;
}

}  // namespace

// Buttons are handled first: the d-pad's four get fixed names, and any other button keeps the
// platform's name minus "Pad ". Every other kind of control falls through to the key switch below,
// where the arrows and Return get fixed names, "Keypad Enter" becomes "Num Enter", and any other
// name is returned as the platform gives it.
std::string ShownControlName(const Platform::Control& control) {
  const std::string name = Platform::ControlName(control);
  if (control.kind == Platform::Control::Kind::Button) {
    switch (control.code) {
      case Platform::PadDpadUp:
        return "十字キー↑";
      case Platform::PadDpadDown:
        return "十字キー↓";
      case Platform::PadDpadLeft:
        return "十字キー←";
      case Platform::PadDpadRight:
        return "十字キー→";
      default:
        return name.starts_with(PadPrefix) ? name.substr(PadPrefix.size()) : name;
    }
  }
  switch (control.code) {
    case Platform::Key::Up:
      return "↑";
    case Platform::Key::Down:
      return "↓";
    case Platform::Key::Left:
      return "←";
    case Platform::Key::Right:
      return "→";
    case Platform::Key::Return:
      return "Enter";
    default:
      return name.starts_with(KeypadPrefix) ? "Num " + name.substr(KeypadPrefix.size()) : name;
  }
}

// One entry per index from 0 to ActionCount - 1. Each bound control goes to keys when its kind is
// Key and to buttons otherwise, in the order the bindings list them.
std::vector<ActionBinding> BoundInputNames(const Platform::Bindings& bindings) {
  std::vector<ActionBinding> list;
  for (int index = 0; index < ActionCount; ++index) {
    const auto action = static_cast<Action>(index);
    ActionBinding binding{action, ActionNames[static_cast<std::size_t>(index)], {}, {}};
    for (const Platform::Control& control : bindings.Of(action)) {
      const std::string name = ShownControlName(control);
      // A control the platform gives no name for is left out rather than shown as a blank.
      if (name.empty()) continue;
      auto& names = control.kind == Platform::Control::Kind::Key ? binding.keys : binding.buttons;
      names.push_back(name);
    }
    // Appended after the bound controls, so the stick and Alt+Enter always come last in their
    // lists.
    if (IsDirection(action)) binding.buttons.emplace_back(Stick);
    if (action == Action::FullScreen) binding.keys.emplace_back(AltEnter);
    list.push_back(std::move(binding));
  }
  return list;
}

// Reads the bindings as they stand at the call, so a list made before a Rebind no longer matches
// them.
std::vector<ActionBinding> BoundInputNames() {
  return BoundInputNames(Application::GetInstance().bindings);
}

}  // namespace Framework
