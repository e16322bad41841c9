// Every Game.ini key in one table: its section and key, the Application field it fills, its
// default and how it is limited. Loading, the defaults and the writers all work from it, so a
// setting is described once.
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

#include "platform/bindings.h"

namespace Framework {

class Application;

// An int or bool field of the Application, or the keys and buttons of one action (a list of
// names, kept in the Application's `bindings`).
class SettingField {
 public:
  constexpr SettingField() = default;
  constexpr SettingField(int Application::*number) : number_(number) {}
  constexpr SettingField(bool Application::*flag) : flag_(flag) {}
  constexpr SettingField(Platform::Action action) : action_(static_cast<int>(action)) {}

  constexpr bool IsFlag() const { return flag_ != nullptr; }
  constexpr bool IsBinding() const { return action_ >= 0; }
  constexpr Platform::Action BoundAction() const { return static_cast<Platform::Action>(action_); }
  constexpr bool IsSet() const { return number_ != nullptr || flag_ != nullptr || action_ >= 0; }
  constexpr bool operator==(const SettingField&) const = default;

  // A binding has no number: 0, and setting one does nothing.
  int Get(const Application& app) const;
  // A flag is true for any nonzero value.
  void Set(Application& app, int value) const;

 private:
  int Application::*number_ = nullptr;
  bool Application::*flag_ = nullptr;
  int action_ = -1;
};

struct SettingRange {
  int low = std::numeric_limits<int>::min();
  int high = std::numeric_limits<int>::max();
  constexpr int Clamp(int value) const { return value < low ? low : (value > high ? high : value); }
};

struct Setting {
  enum class Limit {
    None,     // stored and used as read
    OnWrite,  // the writer limits it to `range`; a value read is kept as it is
    Always,   // limited to `range` after reading and by the writer
  };
  enum class Write {
    Replace,  // the writer stores its value
    Raise,    // the writer only ever raises the stored value (another copy may have raised it)
  };

  std::string_view section;
  std::string_view key;
  SettingField field;  // filled by loading; the running game reads it
  int defaultValue;
  Limit limit = Limit::None;
  SettingRange range = {};
  // The field the writer updates: `field` itself when unset. Start-up settings keep what the
  // game started with in `field` and note the value stored for the next start here.
  SettingField stored = {};
  Write write = Write::Replace;
  // A setting written as a word rather than a number: its value is the word's index here
  // (ASCII case ignored when read). Any other text gives the default, with a log line.
  std::span<const std::string_view> words = {};

  constexpr SettingField Stored() const { return stored.IsSet() ? stored : field; }
};

extern const std::array<Setting, 27> Settings;

// The frame pacing a [Draw] FpsControl value stands for: 0 the timer, 1 the timer and the
// vertical sync, 2 neither, 3 the vertical sync. Any other value paces like 3.
struct Pacing {
  int mode;        // 0 to 3: the value as the settings menu shows and steps it
  bool timer;      // frames are paced by the millisecond clock
  bool waitVSync;  // the flip waits for the vertical blank
};
constexpr Pacing PacingOf(int fpsControl) {
  const int mode = (fpsControl >= 0 && fpsControl <= 3) ? fpsControl : 3;
  return {mode, mode == 0 || mode == 1, mode == 1 || mode == 3};
}
// The pacing where the host paces by the display itself (a browser): the vertical sync.
inline constexpr int DisplayPacedMode = 3;

// The table entry of a field (searched in `field` and `stored`); every writer's field has one.
const Setting& SettingFor(SettingField field);

// The value of a word setting's text (see Setting::words), or nothing when it is none of them.
std::optional<int> WordIndex(const Setting& setting, std::string_view text);

}  // namespace Framework
