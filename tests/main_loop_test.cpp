// Tests of the main loop: the order of one frame's platform calls, half drawing, the ways the
// loop ends, and scene switching, against the recording platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell_fixture.h"

namespace {

using Framework::NextScene;
using ShellTest::Mark;
using ShellTest::ScriptScene;

class MainLoopTest : public ShellTest::PlatformTest {
 protected:
  // The state InitLibrary leaves, with an untimed pacer so every pass is a frame.
  void SetUp() override {
    PlatformTest::SetUp();
    app.screenWidth = 1024;
    app.screenHeight = 768;
    app.timerPacing = false;
    app.pacer = std::make_unique<Framework::FramePacer>();
    app.inputs = std::make_unique<std::array<Framework::InputControl, 2>>();
    (*app.inputs)[1].padId = 0x1002;
    rec->clock = 100000;
  }

  void Run(std::unique_ptr<ScriptScene> scene) {
    app.currentScene = std::move(scene);
    rec->ClearCalls();
    app.RunMainLoop();
  }

  // Index of the first recorded line equal to `line` at or after `from`; calls.size() if none.
  std::size_t IndexOf(const std::string& line, std::size_t from = 0) const {
    const auto it =
        std::find(rec->calls.begin() + static_cast<std::ptrdiff_t>(from), rec->calls.end(), line);
    return static_cast<std::size_t>(it - rec->calls.begin());
  }
};

// Runs `frames` frames, then holds Escape.
ScriptScene::Step StopAfter(Platform::RecordingPlatform* rec, int frames) {
  return [rec, frames](ScriptScene& scene) {
    if (scene.sceneFrames + 1 >= frames) rec->escapeDown = true;
    return NextScene::Stay();
  };
}

TEST_F(MainLoopTest, TwoFramesCallThePlatformInOrder) {
  Run(std::make_unique<ScriptScene>("A", [this](ScriptScene& scene) {
    if (scene.sceneFrames == 1) {
      scene.fade = 255;  // second frame without overlay
      rec->escapeDown = true;
    }
    return NextScene::Stay();
  }));

  const std::vector<std::string> expected = {
      // frame 0: fade 0, opaque overlay
      "SleepMilliseconds 1", "ClearDrawTarget", "GetPadState 4097", "GetPadState 4098",
      Mark("Process A"), "SetBlendMode None 0", Mark("Draw A"), "SetDrawBrightness 255 255 255",
      "SetBlendMode Alpha 255", "DrawBox 0 0 1024 768 0x000000 1", "SetDrawBrightness 255 255 255",
      "SetBlendMode None 0", "Present", "ProcessMessages", "IsEscapeDown",
      // frame 1: fully shown, Escape held
      "SleepMilliseconds 1", "ClearDrawTarget", "GetPadState 4097", "GetPadState 4098",
      Mark("Process A"), "SetBlendMode None 0", Mark("Draw A"), "SetDrawBrightness 255 255 255",
      "SetDrawBrightness 255 255 255", "SetBlendMode None 0", "Present", "ProcessMessages",
      "IsEscapeDown"};
  EXPECT_EQ(rec->calls, expected);
  EXPECT_EQ(app.frameCount, 2);
  EXPECT_TRUE(app.running);
  ASSERT_NE(app.currentScene, nullptr);  // destroyed by Shutdown, not by the loop

  rec->ClearCalls();
  app.Shutdown();
  EXPECT_EQ(rec->calls, (std::vector<std::string>{Mark("Destroy A"), "Shutdown"}));
  EXPECT_EQ(app.currentScene, nullptr);
}

TEST_F(MainLoopTest, HalfDrawPresentsEvenFramesAndClearsEveryFrame) {
  app.halfDraw = true;
  Run(std::make_unique<ScriptScene>("A", StopAfter(rec, 5)));

  // Split the trace into frames at each clear and note which frames drew and presented.
  std::vector<int> presented;
  std::vector<int> drawn;
  int frame = -1;
  for (const auto& line : rec->calls) {
    if (line == "ClearDrawTarget") ++frame;
    if (line == "Present") presented.push_back(frame);
    if (line == Mark("Draw A")) drawn.push_back(frame);
  }
  EXPECT_EQ(frame, 4);
  EXPECT_EQ(rec->CountCalls(Mark("Process A")), 5);
  EXPECT_EQ(presented, (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(drawn, (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(app.frameCount, 5);
}

TEST_F(MainLoopTest, EscapeHeldFromTheStartEndsAfterThePresentedFirstFrame) {
  rec->escapeDown = true;
  Run(std::make_unique<ScriptScene>("A"));

  EXPECT_EQ(rec->CountCalls(Mark("Process A")), 1);
  EXPECT_EQ(rec->CountCalls(Mark("Draw A")), 1);
  EXPECT_EQ(rec->CountCalls("Present"), 1);
  EXPECT_EQ(rec->calls.back(), "IsEscapeDown");
  EXPECT_EQ(app.frameCount, 1);
}

TEST_F(MainLoopTest, SceneReturningNoneEndsAtOnceWithoutPresenting) {
  Run(std::make_unique<ScriptScene>("A", [](ScriptScene& scene) {
    return scene.sceneFrames == 2 ? NextScene::End() : NextScene::Stay();
  }));

  EXPECT_FALSE(app.running);
  EXPECT_EQ(app.frameCount, 2);  // the third frame is not counted
  EXPECT_EQ(rec->CountCalls("Present"), 2);
  EXPECT_EQ(rec->CountCalls("ProcessMessages"), 2);
  // The last frame ends right after the scene's update, without the reset or a flip.
  EXPECT_EQ(rec->calls.back(), "DrawBox 0 0 1024 768 0x000000 1");
  EXPECT_EQ(rec->CountCalls(Mark("Destroy A")), 0);

  app.Shutdown();
  EXPECT_EQ(rec->CountCalls(Mark("Destroy A")), 1);
  EXPECT_EQ(rec->calls.back(), "Shutdown");
}

TEST_F(MainLoopTest, SwitchDestroysTheOldSceneBeforeTheNewOneEnters) {
  Run(std::make_unique<ScriptScene>("A", [this](ScriptScene&) {
    return NextScene::SwitchTo(std::make_unique<ScriptScene>("B", StopAfter(rec, 1)));
  }));

  const std::size_t drawA = IndexOf(Mark("Draw A"));
  const std::size_t destroyA = IndexOf(Mark("Destroy A"));
  const std::size_t enterB = IndexOf(Mark("OnEnter B"));
  const std::size_t firstPresent = IndexOf("Present");
  const std::size_t processB = IndexOf(Mark("Process B"));
  ASSERT_LT(processB, rec->calls.size());
  EXPECT_LT(drawA, destroyA);  // the old scene is drawn once more on the switching frame
  EXPECT_LT(destroyA, enterB);
  EXPECT_LT(enterB, firstPresent);
  // The new scene is first updated on the next frame.
  EXPECT_LT(IndexOf("ClearDrawTarget", firstPresent), processB);
  EXPECT_EQ(rec->CountCalls(Mark("Process A")), 1);
  EXPECT_EQ(rec->CountCalls(Mark("Process B")), 1);
  auto* current = dynamic_cast<ScriptScene*>(app.currentScene.get());
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->name, "B");
}

TEST_F(MainLoopTest, SceneStayingLeavesTheCurrentSceneInPlace) {
  auto scene = std::make_unique<ScriptScene>("A", StopAfter(rec, 3));
  const auto* original = scene.get();
  Run(std::move(scene));
  EXPECT_EQ(app.currentScene.get(), original);
  EXPECT_EQ(rec->CountCalls(Mark("OnEnter A")), 0);
  EXPECT_EQ(rec->CountCalls(Mark("Destroy A")), 0);
}

TEST_F(MainLoopTest, FramesPerSecondFigureIsDrawnAfterTheOverlayAtFullBrightness) {
  app.showInfo = true;
  rec->escapeDown = true;
  Run(std::make_unique<ScriptScene>("A"));

  const std::size_t overlay = IndexOf("DrawBox 0 0 1024 768 0x000000 1");
  const std::size_t figure = IndexOf("DrawString 994 0 \"  1\" 0xff0000");
  ASSERT_LT(figure, rec->calls.size());
  EXPECT_LT(overlay, figure);
  EXPECT_EQ(rec->calls[figure - 2], "SetDrawBrightness 255 255 255");
  EXPECT_EQ(rec->calls[figure - 1], "SetBlendMode None 0");
  EXPECT_EQ(rec->calls[figure + 1], "Present");
}

TEST_F(MainLoopTest, ClosedWindowIsNoticedOnTheNextFrameOnly) {
  app.timerPacing = true;
  app.pacer->lastFrame = rec->clock;  // a frame was just let through
  rec->processMessagesResult = 1;     // the window is already closed
  Run(std::make_unique<ScriptScene>("A"));

  // Fifteen passes without a frame do nothing but sleep; the sixteenth is a frame.
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(rec->calls[i], "SleepMilliseconds 1") << i;
  }
  EXPECT_EQ(rec->calls[16], "ClearDrawTarget");
  EXPECT_EQ(rec->CountCalls("ProcessMessages"), 1);
  EXPECT_EQ(rec->calls.back(), "ProcessMessages");  // Escape is not tested after a close
  EXPECT_EQ(rec->CountCalls("IsEscapeDown"), 0);
  EXPECT_EQ(app.frameCount, 1);
}

TEST_F(MainLoopTest, SceneClearingRunningFinishesItsPass) {
  Run(std::make_unique<ScriptScene>("A", [this](ScriptScene&) {
    app.running = false;
    return NextScene::Stay();
  }));

  EXPECT_EQ(rec->CountCalls(Mark("Process A")), 1);
  EXPECT_EQ(rec->CountCalls("Present"), 1);
  EXPECT_EQ(app.frameCount, 1);
  EXPECT_EQ(rec->calls.back(), "IsEscapeDown");
}

}  // namespace
