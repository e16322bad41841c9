// Tests of the shared scene update: input polls, Process before Draw, the fade overlay and
// its clamp, half drawing, and the scene handed back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell_fixture.h"

namespace {

using Framework::NextScene;
using Platform::BlendMode;
using Platform::RecordedCall;
using ShellTest::Mark;
using ShellTest::ScriptScene;

// Every test starts from a 1024 by 768 screen and two input controls; the second control's pad id
// 0x1002 is the 4098 polled second in the expected call lists.
class SceneBaseTest : public ShellTest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    app.screenWidth = 1024;
    app.screenHeight = 768;
    // A fresh pair for each test, so button phases left by one test are not seen by the next.
    app.inputs = std::make_unique<std::array<Framework::InputControl, 2>>();
    (*app.inputs)[1].padId = 0x1002;
  }
};

// The overlay's alpha is 255 minus the fade, drawn as a full-screen black box, and a fade of 255
// or more draws none; the fade is clamped to 0..255 only after drawing. For example, -8 draws at
// alpha 263 and is stored as 0, 128 draws at 127, and 263 draws nothing and is stored as 255.
TEST_F(SceneBaseTest, FadeDecidesTheOverlayAndIsClampedAfterwards) {
  struct Case {
    int fade;
    std::vector<RecordedCall> overlay;
    int stored;
  };
  const RecordedCall box = Call::DrawBox(0, 0, 1024, 768, 0x000000, true);
  const auto alpha = [](int level) { return Call::SetBlendMode(BlendMode::Alpha, level); };
  const std::vector<Case> cases = {
      {-8, {alpha(263), box}, 0},  // all black for this frame
      {0, {alpha(255), box}, 0},
      {128, {alpha(127), box}, 128},
      {254, {alpha(1), box}, 254},
      {255, {}, 255},
      {263, {}, 255},
  };
  for (const auto& c : cases) {
    // Each case has a new scene whose Process sets the fade, so nothing stored by an earlier case
    // carries over.
    ScriptScene scene("A", [&c](ScriptScene& self) {
      self.fade = c.fade;
      return NextScene::Stay();
    });
    // Only the calls made by this Update are compared.
    rec->ClearCalls();
    const NextScene next = scene.Update();

    // The expected order is both pad polls, Process, the blend mode reset to None, Draw,
    // brightness back to full, then any overlay.
    std::vector<RecordedCall> expected = {
        Call::GetPadState(4097), Call::GetPadState(4098),
        Mark("Process A"),       Call::SetBlendMode(BlendMode::None, 0),
        Mark("Draw A"),          Call::SetDrawBrightness(255, 255, 255)};
    expected.insert(expected.end(), c.overlay.begin(), c.overlay.end());
    EXPECT_EQ(rec->calls, expected) << "fade " << c.fade;
    EXPECT_EQ(scene.fade, c.stored) << "fade " << c.fade;
    EXPECT_EQ(next.kind, NextScene::Kind::Stay);
    EXPECT_EQ(scene.sceneFrames, 1);
  }
}

// Drawing is skipped only when halfDraw is set and frameCount is odd, for example (true, 1) and
// (true, 3). Polling, Process and the frame count still run on skipped frames, and the overlay box
// is skipped along with Draw.
TEST_F(SceneBaseTest, HalfDrawSkipsDrawingOnOddFramesButPollsAndCounts) {
  struct Case {
    bool halfDraw;
    int frameCount;
    bool draws;
  };
  const std::vector<Case> cases = {
      {false, 0, true}, {false, 1, true}, {true, 0, true},
      {true, 1, false}, {true, 2, true},  {true, 3, false},
  };
  for (const auto& c : cases) {
    app.halfDraw = c.halfDraw;
    app.frameCount = c.frameCount;
    ScriptScene scene("A");
    rec->ClearCalls();
    scene.Update();
    const auto label = ::testing::Message() << c.halfDraw << " " << c.frameCount;
    EXPECT_EQ(rec->CountNamed("GetPadState"), 2) << label;
    EXPECT_EQ(rec->Count(Mark("Process A")), 1) << label;
    EXPECT_EQ(rec->Count(Mark("Draw A")), c.draws ? 1 : 0) << label;
    EXPECT_EQ(rec->CountNamed("DrawBox"), c.draws ? 1 : 0) << label;
    EXPECT_EQ(scene.sceneFrames, 1) << label;
  }
}

// sceneFrames is counted after Process and Draw, so the first Update shows them 0, the second
// shows Process 1, and two Updates leave 2.
TEST_F(SceneBaseTest, ProcessAndDrawOfTheFirstUpdateSeeZeroFrames) {
  class Probe : public Framework::SceneBase {
   public:
    NextScene Process() override {
      processSaw = sceneFrames;
      return NextScene::Stay();
    }
    void Draw() override { drawSaw = sceneFrames; }
    int processSaw = -1;
    int drawSaw = -1;
  };
  Probe probe;
  probe.Update();
  EXPECT_EQ(probe.processSaw, 0);
  EXPECT_EQ(probe.drawSaw, 0);
  probe.Update();
  EXPECT_EQ(probe.processSaw, 1);
  EXPECT_EQ(probe.sceneFrames, 2);
}

TEST_F(SceneBaseTest, InputsArePolledBeforeProcessReadsThem) {
  // With this pad word, input 0's Button1 reads Pressed inside Process only if the poll ran
  // earlier in the same Update.
  rec->padWord = 0x10;
  int phaseSeen = -1;
  ScriptScene scene("A", [&](ScriptScene&) {
    phaseSeen = (*app.inputs)[0].buttons[Framework::Button1].phase;
    return NextScene::Stay();
  });
  scene.Update();
  EXPECT_EQ(phaseSeen, Framework::Pressed);
}

// Process switches to a new scene B, but Update still draws A once and returns B untouched: B is
// neither drawn nor entered.
TEST_F(SceneBaseTest, UpdateHandsBackTheSceneProcessCreatedAfterDrawingOnceMore) {
  ScriptScene* created = nullptr;
  ScriptScene scene("A", [&](ScriptScene&) {
    auto next = std::make_unique<ScriptScene>("B");
    created = next.get();
    return NextScene::SwitchTo(std::move(next));
  });
  rec->ClearCalls();
  NextScene next = scene.Update();
  EXPECT_EQ(next.kind, NextScene::Kind::Switch);
  EXPECT_EQ(next.scene.get(), created);
  EXPECT_EQ(rec->Count(Mark("Draw A")), 1);
  EXPECT_EQ(rec->Count(Mark("Draw B")), 0);
  EXPECT_EQ(rec->Count(Mark("OnEnter B")), 0);
}

}  // namespace
