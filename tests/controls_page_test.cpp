// The controls page: choosing a line, binding the next key or button pressed (swapped with the
// action that had it, never doubled), the defaults and the controller's Decide/Cancel swap,
// each applied at once and stored in Game.ini; and what the page shows.
#include "scene/controls_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/input_control.h"
#include "framework/scene_base.h"
#include "scene/help_overlay.h"
#include "tests/recording_fixture.h"

namespace {

using Platform::Action;
using Platform::ButtonControl;
using Platform::KeyControl;
using Scene::ControlsPage;
namespace Key = Platform::Key;

constexpr int PadUp = 0x8;
constexpr int PadDown = 0x1;
constexpr int PadDecide = 0x10;

class ControlsPageTest : public TestSupport::GameAppTest {
 protected:
  // One step with the pad word held (a press when it was up in the step before).
  bool Step(int pad) {
    input.Advance(pad);
    return page.HandleInput(input);
  }
  bool Tap(int pad) {
    const bool taken = Step(pad);
    Step(0);
    return taken;
  }
  std::string Keys(Action action) const {
    return Platform::FormatControls(App().bindings.Of(action));
  }
  // Chooses the action's line and binds the control through the page.
  void Rebind(Action action, Platform::Control control) {
    page.SetCurrent(static_cast<int>(action));
    rec->pressedControl = KeyControl(Key::Z);  // the press that chose the line
    Tap(PadDecide);
    ASSERT_TRUE(page.Capturing());
    rec->pressedControl = control;
    EXPECT_TRUE(Step(0));
    EXPECT_FALSE(page.Capturing());
    Step(0);  // every key up: the page reads keys again
  }

  Framework::InputControl input;
  ControlsPage page;
};

TEST_F(ControlsPageTest, UpAndDownChooseALineAroundTheEnds) {
  EXPECT_EQ(page.Current(), 0);
  EXPECT_TRUE(Tap(PadUp));
  EXPECT_EQ(page.Current(), ControlsPage::SwapLine);
  EXPECT_TRUE(Tap(PadDown));
  EXPECT_TRUE(Tap(PadDown));
  EXPECT_EQ(page.Current(), 1);
  // Left, Right and Cancel are the overlay's (pages, closing).
  EXPECT_FALSE(Tap(0x2));
  EXPECT_FALSE(Tap(0x4));
  EXPECT_FALSE(Tap(0x20));
}

// Decide waits for the next key: the one that chose the line is not it, Escape is none (it
// quits), and while waiting the page takes every step's input.
TEST_F(ControlsPageTest, DecideBindsTheNextKeyPressedAndStoresIt) {
  page.SetCurrent(static_cast<int>(Action::Decide));
  rec->pressedControl = KeyControl(Key::Z);
  Tap(PadDecide);
  ASSERT_TRUE(page.Capturing());
  EXPECT_TRUE(Step(PadDown));  // held keys move nothing meanwhile
  EXPECT_EQ(page.Current(), static_cast<int>(Action::Decide));
  rec->pressedControl = KeyControl(Key::Escape);
  Step(0);
  EXPECT_TRUE(page.Capturing());
  EXPECT_EQ(Keys(Action::Decide), "Z,Return,Keypad Enter,Space,Pad A");
  rec->pressedControl = KeyControl(Key::Letter('C'));
  Step(0x40);  // C down (its own bit)
  EXPECT_FALSE(page.Capturing());
  // Still held, C is Decide now: it must not choose the line again until it is released.
  EXPECT_TRUE(Step(PadDecide | 0x40));
  EXPECT_FALSE(page.Capturing());
  EXPECT_TRUE(Step(0));
  EXPECT_TRUE(Tap(PadDown));
  EXPECT_EQ(page.Current(), static_cast<int>(Action::Cancel));
  EXPECT_EQ(Keys(Action::Decide), "C,Return,Keypad Enter,Space,Pad A");
  EXPECT_EQ(rec->bindings, App().bindings) << "applied at once";
  EXPECT_NE(IniText().find("Decide=C,Return,Keypad Enter,Space,Pad A"), std::string::npos)
      << IniText();
}

// A key or button another action had is swapped with the one replaced: never bound twice.
TEST_F(ControlsPageTest, AControlTakenFromAnotherActionIsSwapped) {
  struct Case {
    Action action;
    Platform::Control control;
    Action other;
    const char* action_keys;
    const char* other_keys;
  };
  const std::vector<Case> cases = {
      {Action::Decide, KeyControl(Key::Letter('X')), Action::Cancel,
       "X,Return,Keypad Enter,Space,Pad A", "Z,Backspace,Pad B"},
      {Action::Pause, KeyControl(Key::Space), Action::Decide, "Space,Pad Start",
       "Z,Return,Keypad Enter,P,Pad A"},
      {Action::Cancel, ButtonControl(Platform::PadA), Action::Decide, "X,Backspace,Pad A",
       "Z,Return,Keypad Enter,Space,Pad B"},
  };
  for (const Case& c : cases) {
    App().RestoreDefaultBindings();
    Rebind(c.action, c.control);
    EXPECT_EQ(Keys(c.action), c.action_keys);
    EXPECT_EQ(Keys(c.other), c.other_keys);
    EXPECT_EQ(App().bindings.ActionOf(c.control), c.action);
  }
}

TEST_F(ControlsPageTest, DefaultsAndSwapLines) {
  Rebind(Action::Up, KeyControl(Key::Letter('I')));
  page.SetCurrent(ControlsPage::SwapLine);
  Tap(PadDecide);
  EXPECT_FALSE(page.Capturing());
  EXPECT_EQ(Keys(Action::Decide), "Z,Return,Keypad Enter,Space,Pad B");
  EXPECT_EQ(Keys(Action::Cancel), "X,Backspace,Pad A");
  EXPECT_NE(IniText().find("Cancel=X,Backspace,Pad A"), std::string::npos) << IniText();
  page.SetCurrent(ControlsPage::DefaultsLine);
  Tap(PadDecide);
  EXPECT_EQ(App().bindings, Platform::DefaultBindings());
  EXPECT_EQ(rec->bindings, Platform::DefaultBindings());
  App().LoadSettings();
  EXPECT_EQ(App().bindings, Platform::DefaultBindings()) << IniText();
}

// Each action's line names its keys and buttons; the chosen one asks for a key while waiting.
TEST_F(ControlsPageTest, ShowsEveryActionWithItsControls) {
  for (const Framework::Language language :
       {Framework::Language::Japanese, Framework::Language::English}) {
    App().language = language;
    rec->ClearCalls();
    page.Draw(56, 100, 968, 700);
    std::vector<std::string> texts;
    for (const auto& call : rec->CallsNamed("DrawEdgedString")) texts.push_back(call.Text(2));
    const auto shown = [&texts](const std::string& text) {
      return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(shown("Z, Return, Keypad Enter, Space, Pad A"));
    EXPECT_TRUE(shown("X, Backspace, Pad B"));
    EXPECT_TRUE(shown("F11"));
    EXPECT_TRUE(shown(Framework::Localize("決定")));
    EXPECT_TRUE(shown(Framework::Localize(Scene::ControlsText::Defaults)));
    EXPECT_TRUE(shown(Framework::Localize(Scene::ControlsText::Swap)));
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(Platform::ActionCount * 2 + 3));
  }
  EXPECT_EQ(std::string(Framework::Localize("決定", Framework::Language::English)), "Decide");
  page.SetCurrent(static_cast<int>(Action::Cancel));
  Tap(PadDecide);
  rec->ClearCalls();
  page.Draw(56, 100, 968, 700);
  bool asks = false;
  for (const auto& call : rec->CallsNamed("DrawEdgedString")) {
    asks = asks || call.Text(2) == Framework::Localize(Scene::ControlsText::PressKey);
  }
  EXPECT_TRUE(asks);
}

// The page is the overlay's last. While it waits for a key, the keys that make requests are
// that key and nothing else: F1 does not close the overlay, P does not pause, F11 does not
// switch the screen; F1 is then bound (and Help gets the key Decide gave up).
TEST_F(ControlsPageTest, OnTheOverlayAWaitedKeyMakesNoRequest) {
  App().currentScene = std::make_unique<Framework::SceneBase>();
  App().currentScene->pausable = true;
  App().OpenHelp(Scene::HelpMode::Asked);
  ASSERT_TRUE(App().HelpOpen());
  Framework::InputControl& pad = (*App().inputs)[0];
  const auto step = [&pad](int word) {
    pad.Advance(word);
    return Framework::Application::GetInstance().help->Step(pad);
  };
  for (int i = 0; i < 3; ++i) {
    step(0x4);
    step(0);
  }
  ASSERT_STREQ(App().help->Page(App().help->CurrentPage()).Title(), Scene::ControlsText::Title);
  for (int i = 0; i < 4; ++i) {
    step(PadDown);
    step(0);
  }
  step(PadDecide);
  step(0);
  ASSERT_TRUE(App().help->Capturing());
  App().HandleRequests(Platform::RequestHelp | Platform::RequestPause |
                       Platform::RequestToggleFullScreen);
  EXPECT_TRUE(App().HelpOpen());
  EXPECT_FALSE(App().paused);
  EXPECT_EQ(rec->CountNamed("SetWindowed"), 0);
  rec->pressedControl = KeyControl(Key::F1);
  step(0);
  EXPECT_FALSE(App().help->Capturing());
  EXPECT_EQ(Keys(Action::Decide), "F1,Return,Keypad Enter,Space,Pad A");
  EXPECT_EQ(Keys(Action::Help), "Z,H,Pad Back");
  App().HandleRequests(Platform::RequestHelp);
  EXPECT_FALSE(App().HelpOpen());
  App().currentScene.reset();
}

}  // namespace
