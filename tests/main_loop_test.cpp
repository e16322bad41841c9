// Tests of the main loop: the order of one frame's platform calls, half drawing, the ways the
// loop ends, scene switching, and the fixed logic rate on displays of other rates, against the
// recording platform and its simulated display.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell_fixture.h"

namespace {

using Framework::NextScene;
using Platform::BlendMode;
using Platform::RecordedCall;
using ShellTest::Mark;
using ShellTest::ScriptScene;

// The screen filled with black: the fade's overlay or the pause's dimming.
const RecordedCall Black = Call::DrawBox(0, 0, 1024, 768, 0x000000, true);

class MainLoopTest : public ShellTest::PlatformTest {
 protected:
  // The state InitLibrary leaves with the default pacing (the display's vertical sync), on a
  // 60 Hz display: one step per frame.
  void SetUp() override {
    PlatformTest::SetUp();
    app.screenWidth = 1024;
    app.screenHeight = 768;
    app.timerPacing = false;
    app.pacer = std::make_unique<Framework::FramePacer>();
    app.inputs = std::make_unique<std::array<Framework::InputControl, 2>>();
    (*app.inputs)[1].padId = 0x1002;
    rec->clock = 100000;
    rec->display.emplace(rec->clock, 60);
  }

  // The recorded calls split into displayed frames: each starts by reading the clock.
  std::vector<std::vector<RecordedCall>> Frames() const {
    std::vector<std::vector<RecordedCall>> frames;
    for (const auto& call : rec->calls) {
      if (call.name == "GetMilliseconds" || frames.empty()) frames.emplace_back();
      frames.back().push_back(call);
    }
    return frames;
  }

  // The scene's Process and Draw marks and the presents, in order.
  std::vector<std::string> Marks(const std::string& scene) const {
    std::vector<std::string> marks;
    for (const auto& call : rec->calls) {
      if (call == Mark("Process " + scene)) marks.push_back("P");
      if (call == Mark("Draw " + scene)) marks.push_back("D");
      if (call == Call::Present()) marks.push_back("|");
    }
    return marks;
  }

  void Run(std::unique_ptr<ScriptScene> scene) {
    app.currentScene = std::move(scene);
    rec->ClearCalls();
    app.RunMainLoop();
  }

  // Index of the first recorded call equal to `call` at or after `from`; calls.size() if none.
  std::size_t IndexOf(const RecordedCall& call, std::size_t from = 0) const {
    const auto& calls = rec->calls;
    const auto it = std::find(calls.begin() + static_cast<std::ptrdiff_t>(from), calls.end(), call);
    return static_cast<std::size_t>(it - calls.begin());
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

  const RecordedCall fullBrightness = Call::SetDrawBrightness(255, 255, 255);
  const RecordedCall opaque = Call::SetBlendMode(BlendMode::None, 0);
  const std::vector<RecordedCall> expected = {
      // frame 0: fade 0, opaque overlay
      Call::GetMilliseconds(100000), Call::ClearDrawTarget(), Call::GetPadState(4097),
      Call::GetPadState(4098), Mark("Process A"), opaque, Mark("Draw A"), fullBrightness,
      Call::SetBlendMode(BlendMode::Alpha, 255), Black, fullBrightness, opaque, Call::Present(),
      Call::ProcessMessages(), Call::IsEscapeDown(),
      // frame 1: fully shown, Escape held
      Call::GetMilliseconds(100017), Call::ClearDrawTarget(), Call::GetPadState(4097),
      Call::GetPadState(4098), Mark("Process A"), opaque, Mark("Draw A"), fullBrightness,
      fullBrightness, opaque, Call::Present(), Call::ProcessMessages(), Call::IsEscapeDown()};
  EXPECT_EQ(rec->calls, expected);
  EXPECT_EQ(app.frameCount, 2);
  EXPECT_TRUE(app.running);
  ASSERT_NE(app.currentScene, nullptr);  // destroyed by Shutdown, not by the loop

  rec->ClearCalls();
  app.Shutdown();
  EXPECT_EQ(rec->calls, (std::vector{Mark("Destroy A"), Call::Shutdown()}));
  EXPECT_EQ(app.currentScene, nullptr);
}

TEST_F(MainLoopTest, HalfDrawDrawsAndPresentsEvenStepsOnly) {
  app.halfDraw = true;
  Run(std::make_unique<ScriptScene>("A", StopAfter(rec, 5)));

  // Steps 0, 2 and 4 are drawn and presented. A frame with an odd step clears the back
  // buffer and presents nothing; the display then gets the even step's picture again while
  // it waits for the next step.
  EXPECT_EQ(Marks("A"), (std::vector<std::string>{"P", "D", "|", "P", "|", "P", "D", "|", "P", "|",
                                                  "P", "D", "|"}));
  EXPECT_EQ(rec->CountNamed("ClearDrawTarget"), 5);
  EXPECT_EQ(app.frameCount, 5);
}

TEST_F(MainLoopTest, EscapeHeldFromTheStartEndsAfterThePresentedFirstFrame) {
  rec->escapeDown = true;
  Run(std::make_unique<ScriptScene>("A"));

  EXPECT_EQ(rec->Count(Mark("Process A")), 1);
  EXPECT_EQ(rec->Count(Mark("Draw A")), 1);
  EXPECT_EQ(rec->CountNamed("Present"), 1);
  EXPECT_EQ(rec->calls.back(), Call::IsEscapeDown());
  EXPECT_EQ(app.frameCount, 1);
}

TEST_F(MainLoopTest, SceneReturningNoneEndsAtOnceWithoutPresenting) {
  Run(std::make_unique<ScriptScene>("A", [](ScriptScene& scene) {
    return scene.sceneFrames == 2 ? NextScene::End() : NextScene::Stay();
  }));

  EXPECT_FALSE(app.running);
  EXPECT_EQ(app.frameCount, 2);  // the third frame is not counted
  EXPECT_EQ(rec->CountNamed("Present"), 2);
  EXPECT_EQ(rec->CountNamed("ProcessMessages"), 2);
  // The last frame ends right after the scene's update, without the reset or a flip.
  EXPECT_EQ(rec->calls.back(), Black);
  EXPECT_EQ(rec->Count(Mark("Destroy A")), 0);

  app.Shutdown();
  EXPECT_EQ(rec->Count(Mark("Destroy A")), 1);
  EXPECT_EQ(rec->calls.back(), Call::Shutdown());
}

TEST_F(MainLoopTest, SwitchDestroysTheOldSceneBeforeTheNewOneEnters) {
  Run(std::make_unique<ScriptScene>("A", [this](ScriptScene&) {
    return NextScene::SwitchTo(std::make_unique<ScriptScene>("B", StopAfter(rec, 1)));
  }));

  const std::size_t drawA = IndexOf(Mark("Draw A"));
  const std::size_t destroyA = IndexOf(Mark("Destroy A"));
  const std::size_t enterB = IndexOf(Mark("OnEnter B"));
  const std::size_t firstPresent = IndexOf(Call::Present());
  const std::size_t processB = IndexOf(Mark("Process B"));
  ASSERT_LT(processB, rec->calls.size());
  EXPECT_LT(drawA, destroyA);  // the old scene is drawn once more on the switching frame
  EXPECT_LT(destroyA, enterB);
  EXPECT_LT(enterB, firstPresent);
  // The new scene is first updated on the next frame.
  EXPECT_LT(IndexOf(Call::ClearDrawTarget(), firstPresent), processB);
  EXPECT_EQ(rec->Count(Mark("Process A")), 1);
  EXPECT_EQ(rec->Count(Mark("Process B")), 1);
  auto* current = dynamic_cast<ScriptScene*>(app.currentScene.get());
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->name, "B");
}

TEST_F(MainLoopTest, SceneStayingLeavesTheCurrentSceneInPlace) {
  auto scene = std::make_unique<ScriptScene>("A", StopAfter(rec, 3));
  const auto* original = scene.get();
  Run(std::move(scene));
  EXPECT_EQ(app.currentScene.get(), original);
  EXPECT_EQ(rec->Count(Mark("OnEnter A")), 0);
  EXPECT_EQ(rec->Count(Mark("Destroy A")), 0);
}

TEST_F(MainLoopTest, FramesPerSecondFigureIsDrawnAfterTheOverlayAtFullBrightness) {
  app.showInfo = true;
  rec->escapeDown = true;
  Run(std::make_unique<ScriptScene>("A"));

  const std::size_t overlay = IndexOf(Black);
  const std::size_t figure = IndexOf(Call::DrawString(994, 0, "  1", 0xff0000));
  ASSERT_LT(figure + 1, rec->calls.size());
  EXPECT_LT(overlay, figure);
  EXPECT_EQ(rec->calls[figure - 2], Call::SetDrawBrightness(255, 255, 255));
  EXPECT_EQ(rec->calls[figure - 1], Call::SetBlendMode(BlendMode::None, 0));
  EXPECT_EQ(rec->calls[figure + 1], Call::Present());
}

TEST_F(MainLoopTest, TimerPacingSleepsUntilTheNextStepIsDue) {
  app.timerPacing = true;
  app.pacer->TakeDueSteps(rec->clock);  // a step was just run
  rec->processMessagesResult = 1;       // the window is already closed
  Run(std::make_unique<ScriptScene>("A"));

  // One sleep, not a wake-up every millisecond; the step is let through a little early.
  ASSERT_GE(rec->calls.size(), 4u);
  EXPECT_EQ(rec->calls[0], Call::GetMilliseconds(100000));
  EXPECT_EQ(rec->calls[1], Call::SleepMilliseconds(11));
  EXPECT_EQ(rec->calls[2], Call::GetMilliseconds(100011));
  EXPECT_EQ(rec->calls[3], Call::ClearDrawTarget());
  EXPECT_EQ(rec->CountNamed("SleepMilliseconds"), 1);
  EXPECT_EQ(rec->CountNamed("ProcessMessages"), 1);
  EXPECT_EQ(rec->calls.back(), Call::ProcessMessages());  // Escape is not tested after a close
  EXPECT_EQ(rec->CountNamed("IsEscapeDown"), 0);
  EXPECT_EQ(app.frameCount, 1);
}

TEST_F(MainLoopTest, TimerPacingRunsOneStepPerFrameWhateverTheDisplay) {
  app.timerPacing = true;
  rec->display.emplace(rec->clock, 144);  // presenting takes a 144 Hz refresh
  Run(std::make_unique<ScriptScene>("A", StopAfter(rec, 120)));

  EXPECT_EQ(rec->Count(Mark("Process A")), 120);
  EXPECT_EQ(rec->CountNamed("Present"), 120);
  // Step 120 came 119 steps' time after the first (and its frame's refresh after that).
  EXPECT_NEAR(rec->clock - 100000, 1983, 7);
}

// Whatever the display's rate, the scene runs 60 steps per second of the clock, is drawn at
// most once per displayed frame and then as its latest step, and its input is polled on every
// step.
TEST_F(MainLoopTest, LogicKeepsSixtyStepsPerSecondOnEveryDisplay) {
  struct Case {
    int hz;
    int presents;  // in the two seconds
  };
  for (const Case c : {Case{60, 120}, Case{30, 60}, Case{20, 40}, Case{144, 288}}) {
    SCOPED_TRACE(c.hz);
    ResetGameState();
    SetUp();
    rec->display.emplace(rec->clock, c.hz);
    Run(std::make_unique<ScriptScene>("A", StopAfter(rec, 120)));

    // The loop stops at the end of the frame that ran step 120.
    const int steps = rec->Count(Mark("Process A"));
    EXPECT_GE(steps, 120);
    EXPECT_LT(steps, 120 + 60 / c.hz + 1);
    EXPECT_EQ(rec->Count(Call::GetPadState(4097)), steps);
    EXPECT_NEAR(rec->CountNamed("Present"), c.presents, 3);
    // Step 120 came about 119 steps' time after the first, by the clock (the clock now
    // stands one refresh later).
    EXPECT_NEAR(rec->clock - 100000, 1983 + 1000 / c.hz, 1000 / c.hz + 7);
    for (const auto& frame : Frames()) {
      const auto draw = std::find(frame.begin(), frame.end(), Mark("Draw A"));
      const auto present = std::find(frame.begin(), frame.end(), Call::Present());
      ASSERT_NE(present, frame.end()) << "every frame is shown";
      EXPECT_LE(std::count(frame.begin(), frame.end(), Mark("Draw A")), 1);
      if (draw == frame.end()) {
        // No step was due: only the latest picture is shown again.
        EXPECT_EQ(frame, (std::vector{frame[0], Call::Present(), Call::ProcessMessages(),
                                      Call::IsEscapeDown()}));
        continue;
      }
      // The draw follows the frame's last step.
      const auto lastProcess =
          std::find(frame.rbegin(), frame.rend(), Mark("Process A")).base() - 1;
      EXPECT_EQ(draw - lastProcess, 2);  // Process, SetBlendMode, Draw
      EXPECT_LT(draw, present);
    }
  }
}

TEST_F(MainLoopTest, HalfDrawOnASlowDisplayDrawsTheLastEvenStepOfEachFrame) {
  app.halfDraw = true;
  rec->display.emplace(rec->clock, 20);  // three steps per frame after the first
  Run(std::make_unique<ScriptScene>("A", StopAfter(rec, 7)));

  // Frames of steps [0], [1 2 3], [4 5 6]: step 0, 2 and 6 draw.
  EXPECT_EQ(Marks("A"), (std::vector<std::string>{"P", "D", "|", "P", "P", "D", "P", "|", "P", "P",
                                                  "P", "D", "|"}));
  EXPECT_EQ(app.frameCount, 7);
}

TEST_F(MainLoopTest, StepsOfOneFrameSeeTheirOwnFrameCount) {
  rec->display.emplace(rec->clock, 20);
  std::vector<int> seen;
  Run(std::make_unique<ScriptScene>("A", [this, &seen](ScriptScene& scene) {
    seen.push_back(app.frameCount);
    if (scene.sceneFrames + 1 >= 7) rec->escapeDown = true;
    return NextScene::Stay();
  }));
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(MainLoopTest, StallResumesWithAtMostFourStepsInOneFrame) {
  int steps = 0;
  Run(std::make_unique<ScriptScene>("A", [this, &steps](ScriptScene&) {
    if (++steps == 10) rec->clock += 30000;  // the machine was suspended for half a minute
    if (steps == 30) rec->escapeDown = true;
    return NextScene::Stay();
  }));
  std::vector<int> perFrame;
  for (const auto& frame : Frames()) {
    perFrame.push_back(static_cast<int>(std::count(frame.begin(), frame.end(), Mark("Process A"))));
  }
  std::vector<int> expected(10, 1);
  expected.push_back(4);
  expected.resize(expected.size() + 16, 1);
  EXPECT_EQ(perFrame, expected);
}

TEST_F(MainLoopTest, SceneClearingRunningFinishesItsPass) {
  Run(std::make_unique<ScriptScene>("A", [this](ScriptScene&) {
    app.running = false;
    return NextScene::Stay();
  }));

  EXPECT_EQ(rec->Count(Mark("Process A")), 1);
  EXPECT_EQ(rec->CountNamed("Present"), 1);
  EXPECT_EQ(app.frameCount, 1);
  EXPECT_EQ(rec->calls.back(), Call::IsEscapeDown());
}

class PauseTest : public MainLoopTest {
 protected:
  // A scene that notes the scene frames it processes.
  std::unique_ptr<ScriptScene> Scene(bool pausable) {
    auto scene = std::make_unique<ScriptScene>("A", [this](ScriptScene& s) {
      processed.push_back(s.sceneFrames);
      return NextScene::Stay();
    });
    scene->pausable = pausable;
    return scene;
  }
  // Runs `frames` frames from a clean trace, noting the scene frames processed in them.
  void RunFrames(int frames) {
    rec->ClearCalls();
    processed.clear();
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(app.RunFrame());
  }
  // The number of logic steps (the scene's Process) in each frame of the trace.
  std::vector<int> StepsPerFrame() const {
    std::vector<int> steps;
    for (const auto& frame : Frames()) {
      steps.push_back(static_cast<int>(std::count(frame.begin(), frame.end(), Mark("Process A"))));
    }
    return steps;
  }

  std::vector<int> processed;
};

// P (or Start) in a scene that allows it stops the logic: the scene is drawn as it stands,
// dimmed, with the pause word and how to go on, see the rules or leave, in a font of its own
// (the scene's set back afterwards); the inputs are still read once per step. The same key
// goes on. Other scenes ignore the key.
TEST_F(PauseTest, PauseKeyStopsTheLogicOfAPausableSceneAndShowsThePause) {
  app.currentScene = Scene(true);
  RunFrames(2);
  rec->requests = Platform::RequestPause;  // taken at the end of the next frame
  RunFrames(1);
  EXPECT_TRUE(app.paused);
  EXPECT_EQ(processed, (std::vector<int>{2}));  // the frame that took the request still ran

  RunFrames(3);
  EXPECT_TRUE(processed.empty());
  EXPECT_EQ(rec->Count(Mark("Draw A")), 3);
  EXPECT_EQ(rec->CountNamed("Present"), 3);
  EXPECT_EQ(rec->Count(Call::GetPadState(4097)), 3);
  EXPECT_EQ(rec->Count(Black), 6);  // fade and dimming
  const auto words = rec->CallsNamed("DrawEdgedString");
  ASSERT_EQ(words.size(), 12u);
  EXPECT_EQ(words[0].Text(2), "ポーズ中");
  EXPECT_EQ(words[0].ColorArg(3), 0xffffffu);
  EXPECT_EQ(words[0].ColorArg(4), 0x000000u);
  EXPECT_EQ(words[1].Text(2), "P・Start 再開");
  EXPECT_EQ(words[2].Text(2), "F1 遊び方");
  EXPECT_EQ(words[3].Text(2), "Esc 終了");
  // Right of the board and under the score panel: clear of the board's cells (x up to 676),
  // the countdown digit (x 480-544, y 352-416) and the figure below (from y 576).
  for (std::size_t i = 0; i < 4; ++i) {
    const int height = i == 0 ? 48 : 20;  // the word's font, the hints'
    EXPECT_GE(words[i].Int(0), 676) << words[i].Text(2);
    EXPECT_GE(words[i].Int(1), 420) << words[i].Text(2);
    EXPECT_LE(words[i].Int(1) + height, 576) << words[i].Text(2);
  }
  EXPECT_EQ(rec->fontSize, 16);
  EXPECT_EQ(rec->fontType, 0);
  EXPECT_EQ(app.frameCount, 3);  // paused frames run no step

  rec->requests = Platform::RequestPause;
  RunFrames(3);
  EXPECT_FALSE(app.paused);
  EXPECT_EQ(processed, (std::vector<int>{3, 4}));  // the first frame still showed the pause

  app.currentScene = Scene(false);
  rec->requests = Platform::RequestPause;
  RunFrames(3);
  EXPECT_FALSE(app.paused);
  EXPECT_EQ(processed.size(), 3u);
}

// Paused with P the game waits for the next message, as it does without the focus, instead of
// drawing the same picture 60 times a second; the wait is asked for after the pause is drawn
// and given up once the pause ends. A lost focus needs no asking (the platform knows).
TEST_F(PauseTest, PausedByTheKeyTheGameWaitsForMessages) {
  app.currentScene = Scene(true);
  RunFrames(2);
  EXPECT_EQ(rec->CountNamed("SetWaitForMessages"), 0);
  rec->requests = Platform::RequestPause;
  RunFrames(2);  // the second frame is the first paused one
  ASSERT_EQ(rec->CountNamed("SetWaitForMessages"), 1);
  const auto wait = std::find(rec->calls.begin(), rec->calls.end(), Call::SetWaitForMessages(true));
  ASSERT_NE(wait, rec->calls.end());
  EXPECT_NE(std::find(rec->calls.begin(), wait, Mark("Draw A")), wait) << "drawn first";
  EXPECT_NE(std::find(wait, rec->calls.end(), Call::ProcessMessages()), rec->calls.end());
  RunFrames(3);
  EXPECT_EQ(rec->CountNamed("SetWaitForMessages"), 0);  // said once
  EXPECT_TRUE(rec->waitForMessages);
  rec->requests = Platform::RequestPause;
  RunFrames(2);
  EXPECT_EQ(rec->Count(Call::SetWaitForMessages(false)), 1);
  EXPECT_FALSE(rec->waitForMessages);

  rec->focus = false;
  RunFrames(3);
  EXPECT_EQ(rec->CountNamed("SetWaitForMessages"), 0);
  rec->focus = true;
}

// A page that was hidden asks for a pause that is no toggle: a running game pauses, a paused
// one stays paused, a scene that cannot pause goes on.
TEST_F(PauseTest, PauseOnRequestPausesWithoutToggling) {
  struct Case {
    bool pausable;
    bool pausedBefore;
    bool pausedAfter;
  };
  for (const Case& row :
       {Case{true, false, true}, Case{true, true, true}, Case{false, false, false}}) {
    SCOPED_TRACE(::testing::Message() << row.pausable << row.pausedBefore);
    app.currentScene = Scene(row.pausable);
    app.paused = row.pausedBefore;
    RunFrames(1);
    rec->requests = Platform::RequestPauseOn;
    RunFrames(2);
    EXPECT_EQ(app.paused, row.pausedAfter);
    rec->requests = Platform::RequestPauseOn;
    RunFrames(2);
    EXPECT_EQ(app.paused, row.pausedAfter);
  }
}

// Without the focus every scene stands still and says how to go on (no pause word: nothing
// was paused), until the focus returns.
TEST_F(PauseTest, LostFocusPausesAnyScene) {
  app.currentScene = Scene(false);
  rec->focus = false;
  RunFrames(3);
  EXPECT_TRUE(processed.empty());
  EXPECT_EQ(rec->CountNamed("DrawEdgedString"), 3);
  for (const auto& line : rec->CallsNamed("DrawEdgedString")) {
    EXPECT_EQ(line.Text(2), "ウィンドウを選ぶと再開します");
  }
  rec->focus = true;
  RunFrames(2);
  EXPECT_EQ(processed.size(), 2u);
  EXPECT_EQ(rec->CountNamed("DrawEdgedString"), 0);
}

// However long the pause, the game goes on at one step per frame: the time it stood still is
// not caught up. The first paused frame is drawn even when no step is due yet, since the
// platform may wait for messages after it (a window without the focus).
TEST_F(PauseTest, AfterALongPauseTheGameGoesOnWithoutCatchingUp) {
  struct Case {
    const char* name;
    bool byKey;  // P; otherwise the focus lost and found again
  };
  for (const Case c : {Case{"key", true}, Case{"focus", false}}) {
    SCOPED_TRACE(c.name);
    ResetGameState();
    SetUp();
    app.timerPacing = true;
    app.currentScene = Scene(true);
    RunFrames(3);
    if (c.byKey) {
      rec->requests = Platform::RequestPause;
      RunFrames(1);
    } else {
      rec->focus = false;
    }
    // A step was just run and the clock stands: nothing is due, the pause is drawn all the
    // same.
    rec->display.reset();
    app.pacer->TakeDueSteps(rec->clock);
    RunFrames(1);
    EXPECT_EQ(rec->Count(Mark("Process A")), 0);
    EXPECT_EQ(rec->Count(Mark("Draw A")), 1);
    EXPECT_EQ(rec->CountNamed("DrawEdgedString"), c.byKey ? 4 : 1);  // the word and its hints
    // A minute without a frame (the platform waited for the focus), then the pause ends.
    rec->clock += 60000;
    rec->display.emplace(rec->clock, 60);
    if (c.byKey) {
      RunFrames(1);  // drops the steps that came due
      rec->requests = Platform::RequestPause;
      RunFrames(1);
    } else {
      rec->focus = true;
    }
    RunFrames(5);
    EXPECT_EQ(StepsPerFrame(), (std::vector<int>{1, 1, 1, 1, 1}));
  }
}

// Alt+Enter or F11 switches the screen at once and stores the choice in Game.ini.
TEST_F(PauseTest, ScreenSwitchIsAppliedAndStored) {
  UseExecutableFolder();
  app.currentScene = Scene(false);
  rec->requests = Platform::RequestToggleFullScreen;
  RunFrames(1);
  EXPECT_TRUE(app.fullScreen);
  EXPECT_EQ(rec->Count(Call::SetWindowed(false)), 1);
  EXPECT_NE(IniText().find("FullScreen=1"), std::string::npos);
  rec->requests = Platform::RequestToggleFullScreen;
  RunFrames(1);
  EXPECT_FALSE(app.fullScreen);
  EXPECT_EQ(rec->Count(Call::SetWindowed(true)), 1);
  EXPECT_NE(IniText().find("FullScreen=0"), std::string::npos);
}

// With --fullscreen or --windowed the screen shows the other mode than Game.ini: the key
// switches from what is shown, and stores what it switched to.
TEST_F(PauseTest, ScreenSwitchStartsFromTheModeShownNotTheStoredOne) {
  struct Case {
    bool stored;
    bool thisRun;
  };
  const Case cases[] = {{false, true}, {true, false}, {false, false}, {true, true}};
  for (const Case& c : cases) {
    UseExecutableFolder();
    rec->files.Write(IniPath(),
                     std::string("[Window]\nFullScreen=") + (c.stored ? "1" : "0") + "\n");
    app.SetFullScreenThisRun(c.thisRun);
    app.PreInitLibrary();
    app.currentScene = Scene(false);
    for (const bool expected : {!c.thisRun, c.thisRun}) {
      rec->requests = Platform::RequestToggleFullScreen;
      RunFrames(1);
      EXPECT_EQ(rec->Count(Call::SetWindowed(!expected)), 1) << c.stored << c.thisRun;
      EXPECT_NE(IniText().find(expected ? "FullScreen=1" : "FullScreen=0"), std::string::npos)
          << IniText();
      EXPECT_EQ(app.nextFullScreen, expected);
    }
  }
  app.SetFullScreenThisRun(std::nullopt);
}

}  // namespace
