// Tests of the application object: the platform set-up before and after start, the entry
// point's results and error boxes, the settings file's location, and the teardown order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/rc/resources.h"
#include "scene/load_resource.h"
#include "shell_fixture.h"

namespace {

using Platform::RecordedCall;
using Platform::Scaling;

// The executable folder is set after the base fixture's own set-up, so every test here finds its
// settings file next to the executable that the recorder reports.
class AppTest : public ShellTest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    UseExecutableFolder();
  }
};

// With no settings file, PreInitLibrary returns 0 and makes exactly these calls in this order. No
// SetWindowPosition appears, and the screen size it passes is also kept on the application.
TEST_F(AppTest, PreInitLibraryHandsTheDefaultsToThePlatformInOrder) {
  EXPECT_EQ(app.PreInitLibrary(), 0);
  const std::vector<RecordedCall> expected = {Call::SetWindowCaption("Lumivesk"),
                                              Call::SetWindowed(true),
                                              Call::SetHardwareDrawing(true),
                                              Call::SetVSyncWait(true),
                                              Call::SetScreenMode(1024, 768, 32, 60),
                                              Call::SetLogOutput(false),
                                              Call::SelectDisplay(0),
                                              Call::SetScaling(Scaling::Fit)};
  EXPECT_EQ(rec->calls, expected);
  EXPECT_EQ(app.screenWidth, 1024);
  EXPECT_EQ(app.screenHeight, 768);
}

// Each key turns one default over. FullScreen=1 gives a fullscreen window, Hardware=0 turns off
// hardware drawing, FpsControl=0 drops the vsync wait and sets timerPacing, Log=1 turns on the
// log, and GraphicDevice=2 selects display 2. DefaultPosition=0 adds SetWindowPosition(40, -8),
// negative value and all, just before the display is chosen.
TEST_F(AppTest, PreInitLibraryHandsTheSettingsFileToThePlatform) {
  rec->files.Write(
      IniPath(),
      "[Window]\nFullScreen=1\nGraphicDevice=2\nDefaultPosition=0\nPositionX=40\n"
      "PositionY=-8\nScaling=Integer\n[Draw]\nHardware=0\nFpsControl=0\n[Debug]\nLog=1\n");
  EXPECT_EQ(app.PreInitLibrary(), 0);
  const std::vector<RecordedCall> expected = {
      Call::SetWindowCaption("Lumivesk"),     Call::SetWindowed(false),
      Call::SetHardwareDrawing(false),        Call::SetVSyncWait(false),
      Call::SetScreenMode(1024, 768, 32, 60), Call::SetLogOutput(true),
      Call::SetWindowPosition(40, -8),        Call::SelectDisplay(2),
      Call::SetScaling(Scaling::Integer)};
  EXPECT_EQ(rec->calls, expected);
  EXPECT_TRUE(app.timerPacing);
}

// [Window] Scaling is a word: fit or integer, in any case; anything else fits, with a log line
// naming what was read, and an empty value is as good as none.
TEST_F(AppTest, ScalingIsReadAsAWord) {
  // A value written after Scaling=, the scaling the last recorded call must carry, and whether
  // exactly one log line is expected.
  struct Case {
    const char* value;
    Scaling scaling;
    bool logged;
  };
  // " INTEGER " shows that spaces and case are ignored, and "\"Fit\"" that quotes are. "" falls
  // back to fit without a log line, while "1" and "integral" fall back with one.
  for (const Case& c : {Case{"fit", Scaling::Fit, false}, Case{"integer", Scaling::Integer, false},
                        Case{" INTEGER ", Scaling::Integer, false},
                        Case{"\"Fit\"", Scaling::Fit, false}, Case{"", Scaling::Fit, false},
                        Case{"1", Scaling::Fit, true}, Case{"integral", Scaling::Fit, true}}) {
    SCOPED_TRACE(c.value);
    rec->files.Write(IniPath(), std::string("[Window]\nScaling=") + c.value + "\n");
    // The file is rewritten each round, and the recorded calls and log lines are cleared so that
    // only this round's PreInitLibrary is checked.
    rec->ClearCalls();
    rec->logLines.clear();
    app.PreInitLibrary();
    ASSERT_FALSE(rec->calls.empty());
    EXPECT_EQ(rec->calls.back(), Call::SetScaling(c.scaling));
    ASSERT_EQ(rec->logLines.size(), c.logged ? 1u : 0u);
    if (c.logged) {
      EXPECT_EQ(rec->logLines[0], std::string("Game.ini: Scaling=") + c.value +
                                      " is not fit or integer; the default is used");
    }
  }
}

// The volume set before InitLibrary reaches the platform as SetMusicVolume(200), and the mapping
// file's path is the data folder joined with the file name.
TEST_F(AppTest, InitLibraryStartsThePlatformAndMakesTheLoadingSceneCurrent) {
  app.bgmVolume = 200;
  Framework::Rc::SetDataFolder("/opt/lumivesk-data");
  EXPECT_EQ(app.InitLibrary(), 0);
  const std::vector<RecordedCall> expected = {
      Call::Start(), Call::SetDrawTargetBackBuffer(), Call::SetTransparentColor(255, 0, 255),
      Call::SelectMidiMode(1), Call::SetMusicVolume(200), Call::SetFontSize(16),
      // A controller mapping database in the data folder is offered to the platform.
      Call::AddControllerMappings("/opt/lumivesk-data/gamecontrollerdb.txt")};
  // Only the first seven calls are compared, so InitLibrary may make further calls after these.
  ASSERT_GE(rec->calls.size(), expected.size());
  EXPECT_EQ(std::vector(rec->calls.begin(), rec->calls.begin() + 7), expected);

  ASSERT_NE(app.pacer, nullptr);
  EXPECT_EQ(app.pacer->framesThisSecond, 0);
  EXPECT_EQ(app.pacer->lastFps, 0);
  EXPECT_EQ(app.pacer->secondStart, 0);
  // The pacer starts owing a full step, so the first frame runs an update without waiting.
  EXPECT_EQ(app.pacer->owedTicks, Framework::FramePacer::StepTicks);  // a step is due at once
  ASSERT_NE(app.inputs, nullptr);
  EXPECT_EQ((*app.inputs)[0].padId, 0x1001);
  EXPECT_EQ((*app.inputs)[1].padId, 0x1002);
  EXPECT_EQ((*app.inputs)[0].rawState, 0);
  // After a successful start the current scene is the resource-loading scene.
  EXPECT_NE(dynamic_cast<Scene::LoadResource*>(app.currentScene.get()), nullptr);
}

// A start result of -1 is passed straight back, and no scene is created.
TEST_F(AppTest, PlatformThatDoesNotStartFailsWithTheInitErrorBox) {
  rec->startResult = -1;
  EXPECT_EQ(app.InitLibrary(), -1);
  EXPECT_EQ(app.currentScene, nullptr);

  // The application is reset and its executable folder restored so that RunGame starts from the
  // same state as a fresh process.
  app.ResetToDefaults();
  app.SetExecutableDirectory(exeDir);
  rec->ClearCalls();
  // RunGame turns the failed start into -1 and exactly one error box, without shutting the
  // platform down or sleeping.
  EXPECT_EQ(Framework::RunGame(), -1);
  EXPECT_EQ(rec->errorBoxes, std::vector<std::string>{"Init Error: DirectXの初期化に失敗しました"});
  EXPECT_EQ(rec->CountNamed("Shutdown"), 0);  // not shut down on this path
  EXPECT_EQ(rec->CountNamed("SleepMilliseconds"), 0);
}

// With Escape already held, the loop ends after one frame. The first call is PreInitLibrary's
// caption and the last is Shutdown, so RunGame performs the whole set-up and teardown, and the
// scene is released by the end.
TEST_F(AppTest, RunGameRunsUntilEscapeAndShutsDownCleanly) {
  rec->escapeDown = true;
  rec->clock = 100000;
  EXPECT_EQ(Framework::RunGame(), 0);
  EXPECT_EQ(app.frameCount, 1);
  EXPECT_EQ(app.currentScene, nullptr);
  ASSERT_FALSE(rec->calls.empty());
  EXPECT_EQ(rec->calls.back(), Call::Shutdown());
  EXPECT_EQ(rec->calls.front(), Call::SetWindowCaption("Lumivesk"));
}

// Each case gives the executable path, the folder override (empty for none) and the settings path
// expected.
TEST_F(AppTest, IniPathIsTheExecutablesDirectoryAndTheAppName) {
  struct Case {
    std::string executable;
    std::string override;
    std::string expected;
  };
  // The settings file sits in the executable's folder, or beside a bare name with no folder. A
  // non-empty override replaces that folder, with or without a trailing slash.
  const std::vector<Case> cases = {
      {"/opt/lumivesk/bin/lumivesk", "", "/opt/lumivesk/bin/Game.ini"},
      {"/lumivesk", "", "/Game.ini"},
      {"lumivesk", "", "Game.ini"},
      {"/opt/x/lumivesk", "/srv/game", "/srv/game/Game.ini"},
      {"/opt/x/lumivesk", "/srv/game/", "/srv/game/Game.ini"},
  };
  for (const auto& c : cases) {
    rec->executablePath = c.executable;
    app.SetExecutableDirectory(c.override);
    EXPECT_EQ(app.GetIniPath(), c.expected) << c.executable << " " << c.override;
  }
}

// The observer's destructor records whether the pacer and inputs are still there when the scene
// dies, so it catches an application that releases them before the scene.
TEST_F(AppTest, DestructionEndsTheSceneWhileThePacerAndInputsStillExist) {
  struct Observer : Framework::SceneBase {
    explicit Observer(Framework::Application& owner, std::vector<std::string>& seen)
        : app(owner), log(seen) {}
    ~Observer() override {
      log.push_back(std::string(app.pacer ? "pacer" : "no pacer") + ", " +
                    (app.inputs ? "inputs" : "no inputs"));
    }
    Framework::Application& app;
    std::vector<std::string>& log;
  };
  std::vector<std::string> seen;
  {
    Framework::Application local;
    local.pacer = std::make_unique<Framework::FramePacer>();
    local.inputs = std::make_unique<std::array<Framework::InputControl, 2>>();
    // Leaving this block destroys the application, and with it the scene.
    local.currentScene = std::make_unique<Observer>(local, seen);
  }
  EXPECT_EQ(seen, std::vector<std::string>{"pacer, inputs"});
}

// Fields are changed away from their defaults, then compared with a freshly constructed
// application; the pacer must be released as well.
TEST_F(AppTest, ResetToDefaultsRestoresTheConstructorState) {
  app.screenWidth = 1024;
  app.running = false;
  app.frameCount = 99;
  app.appName = "Other";
  app.pacer = std::make_unique<Framework::FramePacer>();
  app.ResetToDefaults();
  const Framework::Application fresh;
  EXPECT_EQ(app.screenWidth, fresh.screenWidth);
  EXPECT_EQ(app.running, fresh.running);
  EXPECT_EQ(app.frameCount, fresh.frameCount);
  EXPECT_EQ(app.appName, "Game");
  EXPECT_EQ(app.colorDepth, 32);
  EXPECT_EQ(app.pacer, nullptr);
}

}  // namespace
