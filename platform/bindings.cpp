// The controls a player can change (see bindings.h).
#include "platform/bindings.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace Platform {
namespace {

// Pairs a HID usage with its stored name, for the keys that KeyName cannot work out from a range.
struct NamedKey {
  int usage;
  std::string_view name;
};

// Keys with a name besides the letters, digits and F1 to F12 (worked out below). Escape is
// not among them: it always quits.
constexpr std::array<NamedKey, 43> NamedKeys = {{
    {40, "Return"},      {42, "Backspace"},    {43, "Tab"},         {44, "Space"},
    {45, "Minus"},       {46, "Equals"},       {47, "LeftBracket"}, {48, "RightBracket"},
    {49, "Backslash"},   {51, "Semicolon"},    {52, "Apostrophe"},  {53, "Grave"},
    {54, "Comma"},       {55, "Period"},       {56, "Slash"},       {73, "Insert"},
    {74, "Home"},        {75, "PageUp"},       {76, "Delete"},      {77, "End"},
    {78, "PageDown"},    {79, "Right"},        {80, "Left"},        {81, "Down"},
    {82, "Up"},          {84, "Keypad /"},     {85, "Keypad *"},    {86, "Keypad -"},
    {87, "Keypad +"},    {88, "Keypad Enter"}, {99, "Keypad ."},    {224, "Left Ctrl"},
    {225, "Left Shift"}, {226, "Left Alt"},    {228, "Right Ctrl"}, {229, "Right Shift"},
    {230, "Right Alt"},  {57, "CapsLock"},     {70, "PrintScreen"}, {71, "ScrollLock"},
    {72, "Pause"},       {101, "Menu"},        {83, "NumLock"},
}};

// Indexed by ControllerButton value, so the order must follow that enum, and its 15 entries must
// match ControllerButtonCount.
constexpr std::array<std::string_view, ControllerButtonCount> ButtonNames = {"Pad A",
                                                                             "Pad B",
                                                                             "Pad X",
                                                                             "Pad Y",
                                                                             "Pad Back",
                                                                             "Pad Guide",
                                                                             "Pad Start",
                                                                             "Pad LeftStick",
                                                                             "Pad RightStick",
                                                                             "Pad LeftShoulder",
                                                                             "Pad RightShoulder",
                                                                             "Pad Up",
                                                                             "Pad Down",
                                                                             "Pad Left",
                                                                             "Pad Right"};

// Indexed by the Action value, so the order must follow the Action enum.
constexpr std::array<std::string_view, ActionCount> ActionNames = {
    "Up", "Down", "Left", "Right", "Decide", "Cancel", "Pause", "FullScreen", "Help"};

constexpr int KeyDigit1 = 30;  // 1 to 9, then 0
constexpr int KeyDigit0 = 39;
constexpr int KeypadDigit1 = 89;  // keypad 1 to 9, then 0
constexpr int KeypadDigit0 = 98;
// F1 to F12 are consecutive usages from Key::F1, so KeyName names them by their offset plus one.
constexpr int KeyF12 = 69;

// ASCII-only lowering, so name matching does not depend on the locale.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Sizes are compared first because this form of std::equal reads as many characters of b as a has.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

// Strips spaces and tabs at both ends. A blank or empty text gives an empty view.
std::string_view Trim(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

// The computed ranges are tried before the table. Example: usage 31 is KeyDigit1 + 1, giving "2";
// usage 98 is KeypadDigit0, giving "Keypad 0"; usage 60 gives "F3". An unnamed usage yields an
// empty string, which CanBind and ControlOfName treat as not bindable and unknown.
std::string KeyName(int usage) {
  if (usage >= Key::A && usage <= Key::Z)
    return std::string(1, static_cast<char>('A' + usage - Key::A));
  if (usage >= KeyDigit1 && usage < KeyDigit0)
    return std::string(1, static_cast<char>('1' + usage - KeyDigit1));
  if (usage == KeyDigit0) return "0";
  // Appended rather than concatenated: GCC 12 warns falsely (-Wrestrict) about
  // "literal" + std::string once inlined.
  if (usage >= KeypadDigit1 && usage <= KeypadDigit0) {
    std::string name = "Keypad ";
    name += usage == KeypadDigit0 ? '0' : static_cast<char>('1' + usage - KeypadDigit1);
    return name;
  }
  if (usage >= Key::F1 && usage <= KeyF12) {
    std::string name = "F";
    name += std::to_string(usage - Key::F1 + 1);
    return name;
  }
  for (const NamedKey& key : NamedKeys) {
    if (key.usage == usage) return std::string(key.name);
  }
  return {};
}

// Keys are filled in first and buttons appended after, so each action lists its keys before its
// button. First(action, Key) thus gives the first listed key, for example Z for Decide.
Bindings MakeDefaults() {
  Bindings b;
  const auto keys = [](std::initializer_list<int> usages) {
    std::vector<Control> list;
    for (const int usage : usages) list.push_back(KeyControl(usage));
    return list;
  };
  b.Of(Action::Up) = keys({Key::Up, Key::Keypad8});
  b.Of(Action::Down) = keys({Key::Down, Key::Keypad2});
  b.Of(Action::Left) = keys({Key::Left, Key::Keypad4});
  b.Of(Action::Right) = keys({Key::Right, Key::Keypad6});
  b.Of(Action::Decide) = keys({Key::Z, Key::Return, Key::KeypadEnter, Key::Space});
  b.Of(Action::Cancel) = keys({Key::Letter('X'), Key::Backspace});
  b.Of(Action::Pause) = keys({Key::Letter('P')});
  b.Of(Action::FullScreen) = keys({Key::F11});
  b.Of(Action::Help) = keys({Key::F1, Key::Letter('H')});
  b.Of(Action::Up).push_back(ButtonControl(PadDpadUp));
  b.Of(Action::Down).push_back(ButtonControl(PadDpadDown));
  b.Of(Action::Left).push_back(ButtonControl(PadDpadLeft));
  b.Of(Action::Right).push_back(ButtonControl(PadDpadRight));
  b.Of(Action::Decide).push_back(ButtonControl(PadA));
  b.Of(Action::Cancel).push_back(ButtonControl(PadB));
  b.Of(Action::Pause).push_back(ButtonControl(PadStart));
  b.Of(Action::Help).push_back(ButtonControl(PadBack));
  return b;
}

}  // namespace

// Scans the actions in enum order and returns the first one whose list holds the control.
std::optional<Action> Bindings::ActionOf(const Control& control) const {
  for (int a = 0; a < ActionCount; ++a) {
    const auto& list = controls[static_cast<std::size_t>(a)];
    if (std::find(list.begin(), list.end(), control) != list.end()) return static_cast<Action>(a);
  }
  return std::nullopt;
}

// Returns the earliest control of that kind in list order, or nothing when the action has none of
// that kind.
std::optional<Control> Bindings::First(Action action, Control::Kind kind) const {
  for (const Control& control : Of(action)) {
    if (control.kind == kind) return control;
  }
  return std::nullopt;
}

// The defaults are built once, on the first call, as a function-local static. Every caller shares
// that one object.
const Bindings& DefaultBindings() {
  static const Bindings defaults = MakeDefaults();
  return defaults;
}

// Actions without a pad-state bit return 0, so OR-ing the result into a pad word leaves it
// unchanged.
int ActionPadBit(Action action) {
  switch (action) {
    case Action::Up:
      return 1 << 3;
    case Action::Down:
      return 1 << 0;
    case Action::Left:
      return 1 << 1;
    case Action::Right:
      return 1 << 2;
    case Action::Decide:
      return 1 << 4;
    case Action::Cancel:
      return 1 << 5;
    default:
      return 0;
  }
}

std::string_view ActionName(Action action) {
  const int index = static_cast<int>(action);
  // A value outside 0..ActionCount-1, which can only come from a cast, gets an empty name.
  return index >= 0 && index < ActionCount ? ActionNames[static_cast<std::size_t>(index)] : "";
}

std::string ControlName(const Control& control) {
  if (control.kind == Control::Kind::Button) {
    // A button code outside 0..14 has no name, the same as an unknown key.
    return control.code >= 0 && control.code < ControllerButtonCount
               ? std::string(ButtonNames[static_cast<std::size_t>(control.code)])
               : std::string();
  }
  return KeyName(control.code);
}

std::optional<Control> ControlOfName(std::string_view name) {
  name = Trim(name);
  if (name.empty()) return std::nullopt;
  // Buttons are matched before keys. Every usage from Key::A to 231 is then asked for its name,
  // making the lookup a linear search over KeyName.
  for (int button = 0; button < ControllerButtonCount; ++button) {
    if (SameName(name, ButtonNames[static_cast<std::size_t>(button)])) return ButtonControl(button);
  }
  // Every key with a name: at most the HID usages of a keyboard's main block.
  for (int usage = Key::A; usage <= 231; ++usage) {
    const std::string known = KeyName(usage);
    if (!known.empty() && SameName(name, known)) return KeyControl(usage);
  }
  return std::nullopt;
}

// Having a name is the only test, which keeps a bound control always writable by FormatControls.
bool CanBind(const Control& control) { return !ControlName(control).empty(); }

// Nameless controls are skipped, and commas go only between names, so an empty list gives an empty
// string.
std::string FormatControls(const std::vector<Control>& controls) {
  std::string text;
  for (const Control& control : controls) {
    const std::string name = ControlName(control);
    if (name.empty()) continue;
    if (!text.empty()) text += ',';
    text += name;
  }
  return text;
}

// Splits at commas and trims each piece. Empty pieces such as in "Z,,X" or a trailing comma are
// skipped. Example: "z, Return ,Z" gives [Z, Return], because the second Z is already present. An
// empty text gives an empty list, not nothing.
std::optional<std::vector<Control>> ParseControls(std::string_view text, std::string* unknown) {
  std::vector<Control> controls;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view name = Trim(text.substr(0, comma));
    if (!name.empty()) {
      const std::optional<Control> control = ControlOfName(name);
      if (!control) {
        if (unknown != nullptr) *unknown = std::string(name);
        return std::nullopt;
      }
      if (std::find(controls.begin(), controls.end(), *control) == controls.end()) {
        controls.push_back(*control);
      }
    }
    if (comma == std::string_view::npos) break;
    // Drops the piece and its comma; the last piece has no comma and ends the loop above.
    text.remove_prefix(comma + 1);
  }
  return controls;
}

bool Bind(Bindings& bindings, Action action, const Control& control) {
  if (!CanBind(control)) return false;
  std::vector<Control>& list = bindings.Of(action);
  // Found before anything moves. It is end() when the action has no control of this kind yet.
  const auto firstOfKind = std::find_if(list.begin(), list.end(),
                                        [&](const Control& c) { return c.kind == control.kind; });
  const auto already = std::find(list.begin(), list.end(), control);
  // `firstOfKind` cannot be end() here, since `control` itself is of that kind, and it sits at or
  // before `already`. Example: Decide [Z, Return] with Return bound gives [Return, Z].
  if (already != list.end()) {
    // Already this action's: it becomes the first of its kind.
    std::iter_swap(already, firstOfKind);
    return true;
  }
  // Copied now, because *firstOfKind is overwritten below.
  const std::optional<Control> replaced =
      firstOfKind != list.end() ? std::optional<Control>(*firstOfKind) : std::nullopt;
  // `control` is not in this action's list (checked above), so `other` is a different action.
  // Changing `taken` therefore leaves `list` and `firstOfKind` valid.
  if (const std::optional<Action> other = bindings.ActionOf(control)) {
    std::vector<Control>& taken = bindings.Of(*other);
    const auto at = std::find(taken.begin(), taken.end(), control);
    // Example: Decide [Z, …], Cancel [X, …], binding X to Decide gives Cancel Z where X was and
    // Decide X first. If Cancel already had Z, its X is removed instead.
    if (replaced && std::find(taken.begin(), taken.end(), *replaced) == taken.end()) {
      *at = *replaced;  // the other action gets what this one gives up
    } else {
      taken.erase(at);
    }
  }
  // With no control of this kind yet, the new one is appended after the others.
  if (firstOfKind != list.end()) {
    *firstOfKind = control;
  } else {
    list.push_back(control);
  }
  return true;
}

void SwapDecideCancelButtons(Bindings& bindings) {
  const auto isButton = [](const Control& c) { return c.kind == Control::Kind::Button; };
  std::vector<Control>& decide = bindings.Of(Action::Decide);
  std::vector<Control>& cancel = bindings.Of(Action::Cancel);
  std::vector<Control> decideButtons;
  std::vector<Control> cancelButtons;
  // Both sets of buttons are copied out before either list is changed, so each list gets only the
  // other's original buttons. Keys keep their order, and the moved buttons go at the end. Example:
  // default Decide ends with Pad B, and Cancel ends with Pad A.
  std::copy_if(decide.begin(), decide.end(), std::back_inserter(decideButtons), isButton);
  std::copy_if(cancel.begin(), cancel.end(), std::back_inserter(cancelButtons), isButton);
  std::erase_if(decide, isButton);
  std::erase_if(cancel, isButton);
  decide.insert(decide.end(), cancelButtons.begin(), cancelButtons.end());
  cancel.insert(cancel.end(), decideButtons.begin(), decideButtons.end());
}

void RemoveDoubles(Bindings& bindings, const std::array<bool, ActionCount>& preferred) {
  std::vector<Control> seen;
  // The first pass handles preferred actions and the second the rest, each in enum order. With the
  // default all-false array the first pass does nothing.
  for (const bool pass : {true, false}) {
    for (int a = 0; a < ActionCount; ++a) {
      if (preferred[static_cast<std::size_t>(a)] != pass) continue;
      std::vector<Control>& list = bindings.controls[static_cast<std::size_t>(a)];
      // A control kept by an earlier-handled action is dropped here. `seen` then gains what this
      // list keeps.
      std::erase_if(list, [&seen](const Control& c) {
        return std::find(seen.begin(), seen.end(), c) != seen.end();
      });
      seen.insert(seen.end(), list.begin(), list.end());
    }
  }
}

}  // namespace Platform
