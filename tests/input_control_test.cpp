// Tests of the input control: button phases and counters, the bit of each button, the
// key-repeat test, and the pad-state request.
#include "framework/input_control.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell_fixture.h"

namespace {

using Framework::ButtonPhase;
using Framework::InputControl;

TEST(InputTest, ButtonMovesThroughItsPhasesOnePollAtATime) {
  struct Step {
    int word;
    ButtonPhase phase;
    bool held;
    int heldFrames;
    int releasedFrames;
  };
  // A button down at the very first poll, held, released, then a one-frame tap.
  const std::vector<Step> steps = {
      {0x10, Framework::Pressed, true, 1, 0},   {0x10, Framework::Held, true, 2, 0},
      {0x10, Framework::Held, true, 3, 0},      {0x00, Framework::Released, false, 0, 1},
      {0x00, Framework::Off, false, 0, 2},      {0x10, Framework::Pressed, true, 1, 0},
      {0x00, Framework::Released, false, 0, 1}, {0x00, Framework::Off, false, 0, 2},
  };
  InputControl input;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    input.Advance(steps[i].word);
    const Framework::ButtonState& button = input.buttons[Framework::Button1];
    EXPECT_EQ(button.phase, steps[i].phase) << "poll " << i;
    EXPECT_EQ(button.held, steps[i].held) << "poll " << i;
    EXPECT_EQ(button.heldFrames, steps[i].heldFrames) << "poll " << i;
    EXPECT_EQ(button.releasedFrames, steps[i].releasedFrames) << "poll " << i;
  }
}

TEST(InputTest, EachBitFeedsExactlyItsButton) {
  // Index order Up, Down, Left, Right is not bit order: bit 3 is Up, not Right.
  const std::vector<int> bits = {3, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  for (int index = 0; index < Framework::ButtonCount; ++index) {
    InputControl input;
    input.Advance(1 << bits[static_cast<std::size_t>(index)]);
    for (int other = 0; other < Framework::ButtonCount; ++other) {
      EXPECT_EQ(input.buttons[static_cast<std::size_t>(other)].held, other == index)
          << "bit " << bits[static_cast<std::size_t>(index)] << " button " << other;
    }
  }
}

TEST(InputTest, BitsAboveThirteenAreIgnored) {
  InputControl input;
  input.Advance(static_cast<int>(0xFFFFC000u));
  for (const auto& button : input.buttons) EXPECT_FALSE(button.held);
  EXPECT_EQ(input.rawState, static_cast<int>(0xFFFFC000u));
}

struct RepeatCase {
  int delay;
  int interval;
  std::vector<int> firing;  // heldFrames 1..100 at which IsRepeat is true
};

std::vector<int> Range(int first, int last, int step) {
  std::vector<int> values;
  for (int v = first; v <= last; v += step) values.push_back(v);
  return values;
}

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(InputTest, RepeatFiresOnPressThenAfterTheDelayAtTheInterval) {
  const std::vector<RepeatCase> cases = {
      {32, 16, {1, 32, 48, 64, 80, 96}},          // config menu
      {32, 1, Concat({1}, Range(32, 100, 1))},    // title menu
      {30, 10, Concat({1}, Range(30, 100, 10))},  // board cursor
  };
  for (const auto& c : cases) {
    InputControl input;
    std::vector<int> firing;
    for (int frame = 1; frame <= 100; ++frame) {
      input.Advance(0x01);  // Down held
      if (input.IsRepeat(Framework::Down, c.delay, c.interval)) firing.push_back(frame);
    }
    EXPECT_EQ(firing, c.firing) << c.delay << "/" << c.interval;
    input.Advance(0);
    EXPECT_FALSE(input.IsRepeat(Framework::Down, c.delay, c.interval));
  }
}

class InputPollTest : public ShellTest::PlatformTest {};

TEST_F(InputPollTest, PollAsksForThePadWithTheKeyboardAndStoresTheWord) {
  std::array<InputControl, 2> inputs;
  inputs[1].padId = 0x1002;
  rec->padWord = 0x18;  // Up and Button1 from the keyboard or the first joypad
  rec->padWord2 = 0x20;
  inputs[0].Poll();
  inputs[1].Poll();
  EXPECT_EQ(rec->calls, (std::vector{Call::GetPadState(4097), Call::GetPadState(4098)}));
  EXPECT_EQ(inputs[0].rawState, 0x18);
  EXPECT_EQ(inputs[0].buttons[Framework::Up].phase, Framework::Pressed);
  EXPECT_EQ(inputs[0].buttons[Framework::Button1].phase, Framework::Pressed);
  EXPECT_EQ(inputs[1].rawState, 0x20);
  EXPECT_EQ(inputs[1].buttons[Framework::Button2].phase, Framework::Pressed);

  // A control whose code lacks the keyboard bit still asks for the keyboard as well.
  InputControl plain;
  plain.padId = 1;
  rec->ClearCalls();
  plain.Poll();
  EXPECT_EQ(rec->calls, (std::vector{Call::GetPadState(4097)}));
}

}  // namespace
