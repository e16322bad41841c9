// The Game.ini table. A missing file, section or key gives the default; a flag is true for
// any nonzero value.
#include "framework/settings_table.h"

#include <cstdio>
#include <cstdlib>

#include "framework/application.h"
#include "framework/texts.h"
#include "platform/platform.h"

namespace Framework {

namespace {

using Limit = Setting::Limit;
using App = Application;

constexpr SettingRange Volume{0, 255};
// The pacing modes of PacingOf. The writer limits the mode; a value read stays as it is.
constexpr SettingRange PacingMode{0, 3};

// [Game] Language is one of LanguageWords (texts.h); no key (or a word not there) follows the
// system's locale.
// In the order of Platform::Scaling: fit the window with bars, or the largest whole factor.
constexpr std::array<std::string_view, 2> ScalingWords = {"fit", "integer"};
static_assert(static_cast<int>(Platform::Scaling::Fit) == 0 &&
              static_cast<int>(Platform::Scaling::Integer) == 1);

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// clang-format off
const std::array<Setting, 27> Settings = {{
    // section, key,             field,                 default, limit,         range,      stored, write, words
    {"Game",   "HighScore",       &App::highScore,       0,   Limit::None,    {},         {}, Setting::Write::Raise},
    {"Game",   "Language",        &App::languageSetting, -1,  Limit::None,    {},         {}, Setting::Write::Replace, LanguageWords},
    {"Game",   "RulesShown",      &App::rulesShown,      0},
    {"Window", "FullScreen",      &App::fullScreen,      0,   Limit::None,    {},         &App::nextFullScreen},
    {"Window", "GraphicDevice",   &App::graphicDevice,   0},
    {"Window", "DefaultPosition", &App::defaultPosition, 1},
    {"Window", "PositionX",       &App::positionX,       0},
    {"Window", "PositionY",       &App::positionY,       0},
    {"Window", "Scaling",         &App::scalingMode,     0,   Limit::None,    {},         {}, Setting::Write::Replace, ScalingWords},
    {"Draw",   "Hardware",        &App::hardwareDraw,    1,   Limit::None,    {},         &App::nextHardwareDraw},
    {"Draw",   "FpsControl",      &App::fpsControl,      3,   Limit::OnWrite, PacingMode, &App::nextFpsControl},
    {"Draw",   "HalfDraw",        &App::halfDraw,        0},
    {"Sound",  "Bgm",             &App::bgmEnabled,      1},
    {"Sound",  "Se",              &App::seEnabled,       1},
    {"Sound",  "SeVolume",        &App::seVolume,        255, Limit::Always,  Volume},
    {"Sound",  "BgmVolume",       &App::bgmVolume,       255, Limit::Always,  Volume},
    {"Debug",  "Log",             &App::logOutput,       0},
    {"Debug",  "Info",            &App::showInfo,        0},
    // The keys and buttons of each action, as names ("Decide=Z,Return,Keypad Enter,Space,Pad A");
    // a missing or empty key gives the action its defaults (Platform::DefaultBindings).
    {"Keys",   "Up",              Platform::Action::Up,         0},
    {"Keys",   "Down",            Platform::Action::Down,       0},
    {"Keys",   "Left",            Platform::Action::Left,       0},
    {"Keys",   "Right",           Platform::Action::Right,      0},
    {"Keys",   "Decide",          Platform::Action::Decide,     0},
    {"Keys",   "Cancel",          Platform::Action::Cancel,     0},
    {"Keys",   "Pause",           Platform::Action::Pause,      0},
    {"Keys",   "FullScreen",      Platform::Action::FullScreen, 0},
    {"Keys",   "Help",            Platform::Action::Help,       0},
}};
// clang-format on

int SettingField::Get(const Application& app) const {
  if (flag_ != nullptr) {
    return app.*flag_ ? 1 : 0;
  }
  return number_ != nullptr ? app.*number_ : 0;
}

void SettingField::Set(Application& app, int value) const {
  if (flag_ != nullptr) {
    app.*flag_ = value != 0;
  } else if (number_ != nullptr) {
    app.*number_ = value;
  }
}

const Setting& SettingFor(SettingField field) {
  for (const Setting& setting : Settings) {
    if (setting.field == field || setting.stored == field) {
      return setting;
    }
  }
  // Only reachable by adding a writer without its row: a programming error.
  std::fputs("lumivesk: a setting without a row in the settings table\n", stderr);
  std::abort();
}

std::optional<int> WordIndex(const Setting& setting, std::string_view text) {
  for (std::size_t index = 0; index < setting.words.size(); ++index) {
    const std::string_view word = setting.words[index];
    bool same = word.size() == text.size();
    for (std::size_t i = 0; same && i < word.size(); ++i) same = LowerAscii(text[i]) == word[i];
    if (same) return static_cast<int>(index);
  }
  return std::nullopt;
}

}  // namespace Framework
