// A host where the program cannot end and the display is not the game's (a browser page):
// quitting puts a fresh title in place of the current scene, Escape does so once per press
// and never over the loading screen, the display settings of Game.ini do not apply, and
// every settings write is handed to the host to store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/title.h"
#include "shell_fixture.h"

namespace {

using Framework::NextScene;
using ShellTest::Mark;
using ShellTest::ScriptScene;

class BrowserHost : public ShellTest::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    rec->canQuit = false;
    rec->displaySettingsFixed = true;
    app.screenWidth = 1024;
    app.screenHeight = 768;
    app.timerPacing = false;  // no pacer: every frame runs one step
    app.inputs = std::make_unique<std::array<Framework::InputControl, 2>>();
    UseExecutableFolder();
  }

  bool CurrentIsTitle() const {
    return dynamic_cast<Scene::Title*>(app.currentScene.get()) != nullptr;
  }
};

// A scene that stays, and says whether quitting may replace it by the title.
class HoldingScene : public ScriptScene {
 public:
  HoldingScene(std::string sceneName, bool returnable)
      : ScriptScene(std::move(sceneName)), returnable_(returnable) {}
  bool CanReturnToTitle() const override { return returnable_; }

 private:
  bool returnable_;
};

TEST_F(BrowserHost, ASceneThatEndsTheProgramGivesWayToTheTitle) {
  app.currentScene = std::make_unique<ScriptScene>("A", [](ScriptScene& scene) {
    return scene.sceneFrames == 1 ? NextScene::End() : NextScene::Stay();
  });
  EXPECT_TRUE(app.RunFrame());
  EXPECT_TRUE(app.RunFrame());
  EXPECT_TRUE(app.running);
  EXPECT_EQ(1, rec->Count(Mark("Destroy A")));
  EXPECT_TRUE(CurrentIsTitle());
  EXPECT_TRUE(app.RunFrame()) << "the title runs on";
}

TEST_F(BrowserHost, EscapeGoesToTheTitleOncePerPressAndNeverFromTheLoadingScreen) {
  struct Case {
    const char* name;
    bool returnable;
    bool expectTitle;
  };
  for (const Case c : {Case{"play", true, true}, Case{"loading", false, false}}) {
    SCOPED_TRACE(c.name);
    const std::string first = std::string(c.name) + " 1";
    const std::string second = std::string(c.name) + " 2";
    app.currentScene = std::make_unique<HoldingScene>(first, c.returnable);
    rec->escapeDown = true;
    EXPECT_TRUE(app.RunFrame());
    EXPECT_EQ(c.expectTitle, CurrentIsTitle());
    EXPECT_EQ(c.expectTitle ? 1 : 0, rec->Count(Mark("Destroy " + first)));
    // Still held: nothing more happens to the scene now in place (told apart by name, not by
    // address: a new scene may be made where the old one was).
    app.currentScene = std::make_unique<HoldingScene>(second, c.returnable);
    EXPECT_TRUE(app.RunFrame());
    EXPECT_EQ(0, rec->Count(Mark("Destroy " + second)));
    // Released and pressed again: the title once more.
    rec->escapeDown = false;
    EXPECT_TRUE(app.RunFrame());
    rec->escapeDown = true;
    EXPECT_TRUE(app.RunFrame());
    EXPECT_EQ(c.expectTitle ? 1 : 0, rec->Count(Mark("Destroy " + second)));
    EXPECT_EQ(c.expectTitle, CurrentIsTitle());
    rec->escapeDown = false;
  }
}

TEST_F(BrowserHost, AClosedPageStillEndsTheLoop) {
  app.currentScene = std::make_unique<ScriptScene>("A");
  rec->processMessagesResult = 1;
  EXPECT_FALSE(app.RunFrame());
}

TEST_F(BrowserHost, DisplaySettingsOfGameIniDoNotApply) {
  rec->files.Write(IniPath(), "[Window]\nFullScreen=1\n[Draw]\nHardware=0\nFpsControl=0\n");
  ASSERT_EQ(0, app.PreInitLibrary());
  EXPECT_FALSE(app.fullScreen);
  EXPECT_TRUE(app.hardwareDraw);
  EXPECT_EQ(3, app.fpsControl);
  EXPECT_FALSE(app.timerPacing);
  for (const auto& expected :
       {Call::SetWindowed(true), Call::SetHardwareDrawing(true), Call::SetVSyncWait(true)}) {
    EXPECT_EQ(1, rec->Count(expected)) << ::testing::PrintToString(expected);
  }
}

TEST_F(BrowserHost, EverySettingsWriteIsHandedToTheHost) {
  app.SaveSeVolume(10);
  app.SaveBgmVolume(20);
  app.SaveFullScreen(false);
  app.SaveHardware(true);
  app.SaveFpsControl(3);
  app.SaveHighScore(500);
  EXPECT_EQ(6, rec->settingsWrites);
}

}  // namespace
