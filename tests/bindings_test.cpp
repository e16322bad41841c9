// The controls a player can change: the names Game.ini keeps them by, binding a key or button
// (swapped, never bound twice), the Decide/Cancel swap for controllers, and [Keys] read and
// written through the settings table.
#include "platform/bindings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "framework/settings.h"
#include "tests/recording_fixture.h"

namespace {

using Platform::Action;
using Platform::Bindings;
using Platform::ButtonControl;
using Platform::Control;
using Platform::KeyControl;
namespace Key = Platform::Key;

constexpr Control Z = KeyControl(Key::Z);
constexpr Control X = KeyControl(Key::Letter('X'));
constexpr Control C = KeyControl(Key::Letter('C'));
constexpr Control Space = KeyControl(Key::Space);
constexpr Control PadA = ButtonControl(Platform::PadA);
constexpr Control PadB = ButtonControl(Platform::PadB);
constexpr Control PadStart = ButtonControl(Platform::PadStart);

// Every control is bound to one action at most.
void ExpectNoDoubles(const Bindings& bindings) {
  std::vector<Control> seen;
  for (const auto& list : bindings.controls) {
    for (const Control& control : list) {
      EXPECT_EQ(std::count(seen.begin(), seen.end(), control), 0)
          << Platform::ControlName(control) << " is bound twice";
      seen.push_back(control);
    }
  }
}

TEST(Bindings, DefaultsAreTheGamesKeysAndButtonsEachBoundOnce) {
  const Bindings& b = Platform::DefaultBindings();
  EXPECT_EQ(Platform::FormatControls(b.Of(Action::Decide)), "Z,Return,Keypad Enter,Space,Pad A");
  EXPECT_EQ(Platform::FormatControls(b.Of(Action::Cancel)), "X,Backspace,Pad B");
  EXPECT_EQ(Platform::FormatControls(b.Of(Action::Up)), "Up,Keypad 8,Pad Up");
  EXPECT_EQ(Platform::FormatControls(b.Of(Action::Pause)), "P,Pad Start");
  EXPECT_EQ(Platform::FormatControls(b.Of(Action::FullScreen)), "F11");
  EXPECT_EQ(Platform::FormatControls(b.Of(Action::Help)), "F1,H,Pad Back");
  ExpectNoDoubles(b);
}

// Every named key and button reads back as itself, in any case; Escape and unknown names are
// no controls.
TEST(Bindings, NamesReadBackAsTheirControls) {
  int named = 0;
  for (int usage = 0; usage < 256; ++usage) {
    const std::string name = Platform::ControlName(KeyControl(usage));
    if (name.empty()) continue;
    ++named;
    EXPECT_EQ(Platform::ControlOfName(name), KeyControl(usage)) << name;
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Platform::ControlOfName(upper), KeyControl(usage)) << upper;
    EXPECT_EQ(name.find(','), std::string::npos) << "a name must not hold the separator";
  }
  EXPECT_GT(named, 90);
  for (int button = 0; button < Platform::ControllerButtonCount; ++button) {
    const std::string name = Platform::ControlName(ButtonControl(button));
    EXPECT_EQ(Platform::ControlOfName(name), ButtonControl(button)) << name;
  }
  for (const char* name : {"Escape", "Esc", "", "Pad Z", "Keypad", "ZZ"}) {
    EXPECT_FALSE(Platform::ControlOfName(name).has_value()) << name;
  }
  EXPECT_FALSE(Platform::CanBind(KeyControl(Key::Escape)));
}

TEST(Bindings, ListsParseWithSpacesAndRefuseUnknownNames) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<Control> controls;
    const char* unknown;
  };
  const std::vector<Case> cases = {
      {"Z,Return", true, {Z, KeyControl(Key::Return)}, ""},
      {" z , keypad enter ,PAD A", true, {Z, KeyControl(Key::KeypadEnter), PadA}, ""},
      {"Z,Z,X", true, {Z, X}, ""},
      {"Z,Foo,X", false, {}, "Foo"},
      {"Escape", false, {}, "Escape"},
  };
  for (const Case& c : cases) {
    std::string unknown;
    const auto parsed = Platform::ParseControls(c.text, &unknown);
    ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(*parsed, c.controls) << c.text;
    } else {
      EXPECT_EQ(unknown, c.unknown);
    }
  }
}

// A control bound to a new action replaces that action's first of its kind; the action it
// came from gets the replaced one: swapped, never doubled.
TEST(Bindings, BindingSwapsAndNeverDoubles) {
  struct Case {
    const char* name;
    Action action;
    Control control;
    const char* decide;
    const char* cancel;
    const char* pause;
  };
  const std::vector<Case> cases = {
      {"a free key", Action::Decide, C, "C,Return,Keypad Enter,Space,Pad A", "X,Backspace,Pad B",
       "P,Pad Start"},
      {"Cancel's key", Action::Decide, X, "X,Return,Keypad Enter,Space,Pad A", "Z,Backspace,Pad B",
       "P,Pad Start"},
      {"its own later key", Action::Decide, Space, "Space,Return,Keypad Enter,Z,Pad A",
       "X,Backspace,Pad B", "P,Pad Start"},
      {"Decide's second key", Action::Pause, Space, "Z,Return,Keypad Enter,P,Pad A",
       "X,Backspace,Pad B", "Space,Pad Start"},
      {"Cancel's button", Action::Decide, PadB, "Z,Return,Keypad Enter,Space,Pad B",
       "X,Backspace,Pad A", "P,Pad Start"},
      {"a button to an action without one", Action::FullScreen, PadStart,
       "Z,Return,Keypad Enter,Space,Pad A", "X,Backspace,Pad B", "P"},
  };
  for (const Case& c : cases) {
    Bindings b = Platform::DefaultBindings();
    ASSERT_TRUE(Platform::Bind(b, c.action, c.control)) << c.name;
    EXPECT_EQ(Platform::FormatControls(b.Of(Action::Decide)), c.decide) << c.name;
    EXPECT_EQ(Platform::FormatControls(b.Of(Action::Cancel)), c.cancel) << c.name;
    EXPECT_EQ(Platform::FormatControls(b.Of(Action::Pause)), c.pause) << c.name;
    ExpectNoDoubles(b);
  }
  Bindings b = Platform::DefaultBindings();
  EXPECT_FALSE(Platform::Bind(b, Action::Decide, KeyControl(Key::Escape)));
  EXPECT_EQ(b, Platform::DefaultBindings());
}

// However many rebindings, no key or button is ever bound to two actions.
TEST(Bindings, ManyRebindingsLeaveNoDoubles) {
  Bindings b = Platform::DefaultBindings();
  unsigned seed = 1;
  for (int i = 0; i < 2000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const auto action = static_cast<Action>((seed >> 8) % Platform::ActionCount);
    const bool button = ((seed >> 20) & 3) == 0;
    const Control control = button ? ButtonControl(static_cast<int>((seed >> 4) % 15))
                                   : KeyControl(4 + static_cast<int>((seed >> 12) % 96));
    Platform::Bind(b, action, control);
    ExpectNoDoubles(b);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(Bindings, DecideAndCancelSwapTheirButtonsOnly) {
  Bindings b = Platform::DefaultBindings();
  Platform::SwapDecideCancelButtons(b);
  EXPECT_EQ(Platform::FormatControls(b.Of(Action::Decide)), "Z,Return,Keypad Enter,Space,Pad B");
  EXPECT_EQ(Platform::FormatControls(b.Of(Action::Cancel)), "X,Backspace,Pad A");
  Platform::SwapDecideCancelButtons(b);
  EXPECT_EQ(b, Platform::DefaultBindings());
}

class KeysSetting : public TestSupport::GameAppTest {
 protected:
  std::string Keys(Action action) const {
    return Platform::FormatControls(App().bindings.Of(action));
  }
};

// [Keys] is read with the other settings: a list replaces the action's defaults; an unknown
// name is logged and the defaults kept; a key listed twice stays with the action that names it
// (over a default), or the first of two that do.
TEST_F(KeysSetting, ReadWithTheOtherSettings) {
  rec->files.Write(IniPath(),
                   "[Keys]\nDecide=C, Pad B\nCancel=Z,Foo\nPause=Space\nHelp=C,F1\nUp=\n"
                   "[Sound]\nSeVolume=64\n");
  App().LoadSettings();
  EXPECT_EQ(App().seVolume, 64);
  EXPECT_EQ(Keys(Action::Decide), "C,Pad B");
  EXPECT_EQ(Keys(Action::Cancel), "X,Backspace") << "the default, B taken by Decide";
  EXPECT_EQ(Keys(Action::Pause), "Space");
  EXPECT_EQ(Keys(Action::Help), "F1") << "C stays with Decide";
  EXPECT_EQ(Keys(Action::Up), "Up,Keypad 8,Pad Up");
  ExpectNoDoubles(App().bindings);
  bool logged = false;
  for (const std::string& line : rec->logLines) {
    logged = logged || (line.find("Cancel=Z,Foo") != std::string::npos &&
                        line.find("'Foo'") != std::string::npos);
  }
  EXPECT_TRUE(logged);
  // The platform is handed them with the other settings.
  App().PreInitLibrary();
  EXPECT_EQ(rec->bindings, App().bindings);
}

// A rebinding is applied at once and stored under [Keys]; the next start reads it back.
TEST_F(KeysSetting, RebindingIsAppliedStoredAndReadBack) {
  rec->files.Write(IniPath(), "[Game]\nHighScore=300\n");
  App().LoadSettings();
  ASSERT_TRUE(App().Rebind(Action::Decide, X));
  EXPECT_EQ(rec->bindings, App().bindings);
  const std::string ini = IniText();
  EXPECT_NE(ini.find("[Keys]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Decide=X,Return,Keypad Enter,Space,Pad A"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Cancel=Z,Backspace,Pad B"), std::string::npos) << ini;
  EXPECT_NE(ini.find("HighScore=300"), std::string::npos) << ini;
  ASSERT_TRUE(App().SwapDecideCancelButtons());
  const Bindings chosen = App().bindings;

  App().ResetToDefaults();
  UseExecutableFolder();
  EXPECT_EQ(App().bindings, Platform::DefaultBindings());
  App().LoadSettings();
  EXPECT_EQ(App().bindings, chosen);

  ASSERT_TRUE(App().RestoreDefaultBindings());
  EXPECT_EQ(rec->bindings, Platform::DefaultBindings());
  App().LoadSettings();
  EXPECT_EQ(App().bindings, Platform::DefaultBindings());
  EXPECT_FALSE(App().Rebind(Action::Cancel, KeyControl(Key::Escape)));
}

}  // namespace
