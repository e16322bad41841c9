// Scene::ControlsPage: the controls a player can change (see controls_page.h).
#include "scene/controls_page.h"

#include <array>
#include <string>

#include "framework/application.h"
#include "framework/input_control.h"
#include "framework/texts.h"
#include "platform/platform.h"
#include "scene/help_overlay.h"

namespace Scene {
namespace {

// Indexed by the value of Platform::Action through ActionLabel, so the order of these labels must
// follow that enum.
constexpr std::array<const char*, Platform::ActionCount> ActionLabels = {
    "上", "下", "左", "右", "決定", "キャンセル", "ポーズ", "全画面", "遊び方"};

// Cursor moves repeat as in play.
constexpr int RepeatDelay = 30;
constexpr int RepeatInterval = 10;
// Horizontal offsets from the area's left edge: the action name, and the keys in the wide
// two-column layout.
constexpr int NameColumn = 24;
constexpr int KeysColumn = 200;
// Upright layout: each line is taller, and the keys sit indented and lower, under the action's
// name; UprightKeysDrop is also the hint's wrapped line height.
constexpr int UprightLineHeight = 62;
constexpr int UprightKeysIndent = 48;
constexpr int UprightKeysDrop = 26;

// Joins the names of the controls with ", ", skipping controls whose name is empty; "-" when no
// name remains, e.g. an empty list, while two named controls give "A, B".
std::string ListText(const std::vector<Platform::Control>& controls) {
  std::string text;
  for (const Platform::Control& control : controls) {
    const std::string name = Platform::ControlName(control);
    if (name.empty()) continue;
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text.empty() ? "-" : text;
}

}  // namespace

// An out-of-range action gives an empty label instead of reading past the table.
const char* ControlsText::ActionLabel(Platform::Action action) {
  const int index = static_cast<int>(action);
  return index >= 0 && index < Platform::ActionCount ? ActionLabels[static_cast<std::size_t>(index)]
                                                     : "";
}

const char* ControlsPage::Title() const { return ControlsText::Title; }

void ControlsPage::Draw(const HelpArea& area) const {
  Draw(area.left, area.top, area.right, area.bottom);
}

// Order matters: a pending capture takes everything, then the release wait, then cursor moves,
// then Decide. False is returned only when the step's input is left to the overlay.
bool ControlsPage::HandleInput(const Framework::InputControl& input) {
  auto& app = Framework::Application::GetInstance();
  Platform::Platform& platform = Platform::Get();
  if (capturing_) {
    // Escape is no control (it always quits): anything else pressed is taken.
    if (const auto pressed = platform.TakePressedControl();
        pressed && Platform::CanBind(*pressed)) {
      // current_ is an action line here, since capturing starts only on lines below DefaultsLine
      // and SwapLine.
      app.Rebind(static_cast<Platform::Action>(current_), *pressed);
      capturing_ = false;
      releasing_ = true;
    }
    return true;
  }
  // The key just bound may now stand for Decide or a direction: while it is still held it
  // must not act as one. Nothing is read until every key and button is up.
  if (releasing_) {
    // Stays set while rawState shows any key or button still held, so the step is swallowed until
    // all are up.
    releasing_ = input.rawState != 0;
    return true;
  }
  const auto pressed = [&input](int button) {
    return input.buttons[static_cast<std::size_t>(button)].phase == Framework::Pressed;
  };
  if (input.IsRepeat(Framework::Up, RepeatDelay, RepeatInterval)) {
    current_ = (current_ + LineCount - 1) % LineCount;
    return true;
  }
  if (input.IsRepeat(Framework::Down, RepeatDelay, RepeatInterval)) {
    current_ = (current_ + 1) % LineCount;
    return true;
  }
  // Without a Button1 press nothing here used the step, so the overlay may act on it.
  if (!pressed(Framework::Button1)) return false;
  if (current_ == DefaultsLine) {
    app.RestoreDefaultBindings();
  } else if (current_ == SwapLine) {
    app.SwapDecideCancelButtons();
  } else {
    // The press that chose the line is not the key to bind.
    platform.TakePressedControl();
    capturing_ = true;
  }
  return true;
}

void ControlsPage::Draw(int left, int top, int right, int bottom) const {
  Platform::Platform& platform = Platform::Get();
  const auto& bindings = Framework::Application::GetInstance().bindings;
  const Platform::Color white = platform.GetColor(255, 255, 255);
  const Platform::Color grey = platform.GetColor(200, 200, 210);
  const Platform::Color lit = platform.GetColor(255, 255, 0);
  const Platform::Color edge = platform.GetColor(0, 0, 0);
  const int fontSize = platform.GetFontSize();
  // Upright the page is too narrow for two columns: the keys go under their action's name.
  const bool upright = Framework::Application::GetInstance().Portrait();
  const int lineHeight = upright ? UprightLineHeight : LineHeight;
  for (int line = 0; line < LineCount; ++line) {
    const int y = top + line * lineHeight;
    const bool chosen = line == current_;
    if (chosen) {
      platform.SetBlendMode(Platform::BlendMode::Alpha, 96);
      // The highlight spans from 6 pixels above the text to 10 pixels short of the next line's
      // top.
      platform.DrawBox(left, y - 6, right, y + lineHeight - 10, platform.GetColor(255, 255, 255),
                       true);
      platform.SetBlendMode(Platform::BlendMode::None, 0);
    }
    const Platform::Color color = chosen ? lit : white;
    // Lines below ActionCount are actions; the remaining two are the defaults and swap lines.
    if (line < Platform::ActionCount) {
      const auto action = static_cast<Platform::Action>(line);
      platform.DrawEdgedString(left + NameColumn, y,
                               Framework::Localize(ControlsText::ActionLabel(action)), color, edge);
      // While capturing, the chosen line shows the prompt instead of its current keys.
      const std::string keys = chosen && capturing_
                                   ? std::string(Framework::Localize(ControlsText::PressKey))
                                   : ListText(bindings.Of(action));
      if (upright) {
        platform.DrawEdgedString(left + UprightKeysIndent, y + UprightKeysDrop, keys,
                                 chosen ? lit : grey, edge);
      } else {
        platform.DrawEdgedString(left + KeysColumn, y, keys, chosen ? lit : grey, edge);
      }
    } else {
      const char* text = line == DefaultsLine ? ControlsText::Defaults : ControlsText::Swap;
      platform.DrawEdgedString(left + NameColumn, y, Framework::Localize(text), color, edge);
    }
  }
  const char* hint = Framework::Localize(ControlsText::Hint);
  // Upright, the hint is wrapped just below the last line; wide, it sits one font height above the
  // area's bottom.
  if (upright) {
    HelpText::DrawWrapped(left + NameColumn, top + LineCount * lineHeight + 8,
                          right - left - NameColumn, UprightKeysDrop, hint);
    return;
  }
  platform.DrawEdgedString(left + NameColumn, bottom - fontSize - 8, hint, grey, edge);
}

}  // namespace Scene
