// Tests of the how-to-play overlay: opened and closed by its key over any screen but the
// loading one, the game standing still under it, Escape closing only the overlay, its pages
// turned and closed with the pad, the rules shown once before a first game and remembered in
// Game.ini, its line breaking, and the keys page listing every action as bound now.
#include "scene/help_overlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/bindings.h"
#include "framework/texts.h"
#include "scene/game_play.h"
#include "shell_fixture.h"

namespace {

using Framework::NextScene;
using ShellTest::Mark;
using ShellTest::ScriptScene;

constexpr int LeftBit = 1 << 1;
constexpr int RightBit = 1 << 2;
constexpr int Button1Bit = 1 << 4;
constexpr int Button2Bit = 1 << 5;

// A screen over which the overlay cannot be opened (as the loading screen).
class NoHelpScene : public ScriptScene {
 public:
  using ScriptScene::ScriptScene;
  bool ShowsHelp() const override { return false; }
};

class HelpTest : public ShellTest::PlatformTest {
 protected:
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
    UseExecutableFolder();
  }

  std::unique_ptr<ScriptScene> Scene(bool pausable = false) {
    auto scene = std::make_unique<ScriptScene>("A", [this](ScriptScene& s) {
      processed.push_back(s.sceneFrames);
      return NextScene::Stay();
    });
    scene->pausable = pausable;
    return scene;
  }

  // Runs frames from a clean trace; false when the loop would end.
  bool RunFrames(int frames) {
    rec->ClearCalls();
    processed.clear();
    for (int i = 0; i < frames; ++i) {
      if (!app.RunFrame()) return false;
    }
    return true;
  }

  // Whether a text was drawn with the edged font in the trace.
  bool Drew(const std::string& text) const {
    for (const auto& call : rec->CallsNamed("DrawEdgedString")) {
      if (call.Text(2) == text) return true;
    }
    return false;
  }

  std::vector<int> processed;
};

// F1 (or H, or the controller's Back) opens the overlay over a screen, which stands still under
// it: drawn as it stands, with the overlay over it and the scene's font set back. The same key
// closes it and the scene goes on where it stood.
TEST_F(HelpTest, HelpKeyOpensTheOverlayAndTheGameStandsStillUntilTheSameKeyClosesIt) {
  app.currentScene = Scene();
  ASSERT_TRUE(RunFrames(2));
  rec->requests = Platform::RequestHelp;
  ASSERT_TRUE(RunFrames(1));
  ASSERT_TRUE(app.HelpOpen());
  EXPECT_EQ(app.help->Mode(), Scene::HelpMode::Asked);
  EXPECT_EQ(processed, (std::vector<int>{2}));  // the frame that took the request still ran

  ASSERT_TRUE(RunFrames(3));
  EXPECT_TRUE(processed.empty());
  EXPECT_EQ(rec->Count(Mark("Draw A")), 3);
  EXPECT_EQ(rec->CountNamed("Present"), 3);
  EXPECT_EQ(rec->Count(Call::GetPadState(4097)), 3);  // the keys are still read
  EXPECT_TRUE(Drew("遊び方"));
  EXPECT_FALSE(Drew("ポーズ中"));
  EXPECT_EQ(rec->fontSize, 16);
  EXPECT_EQ(rec->fontType, 0);

  rec->requests = Platform::RequestHelp;
  ASSERT_TRUE(RunFrames(3));
  EXPECT_FALSE(app.HelpOpen());
  EXPECT_EQ(processed, (std::vector<int>{3, 4}));  // the first frame still showed the overlay
}

// Not over the loading screen, whose pictures are not there yet.
TEST_F(HelpTest, NoOverlayWhereTheSceneHasNone) {
  app.currentScene = std::make_unique<NoHelpScene>("L");
  rec->requests = Platform::RequestHelp;
  ASSERT_TRUE(RunFrames(2));
  EXPECT_FALSE(app.HelpOpen());
  app.OpenHelp(Scene::HelpMode::FirstGame);
  EXPECT_FALSE(app.HelpOpen());
}

// Over the overlay Escape closes it and ends nothing, also while it stays held; released and
// pressed again, it quits as always.
TEST_F(HelpTest, EscapeClosesOnlyTheOverlayAndQuitsAgainOnceReleased) {
  app.currentScene = Scene();
  app.OpenHelp(Scene::HelpMode::Asked);
  ASSERT_TRUE(app.HelpOpen());
  rec->escapeDown = true;
  EXPECT_TRUE(RunFrames(1));
  EXPECT_FALSE(app.HelpOpen());
  EXPECT_TRUE(RunFrames(3));  // still held
  EXPECT_EQ(processed.size(), 3u);
  rec->escapeDown = false;
  EXPECT_TRUE(RunFrames(1));
  rec->escapeDown = true;
  EXPECT_FALSE(RunFrames(1));
}

// The pause key does nothing while the overlay stands in the game's place; a game paused
// before it was opened is still paused when it closes.
TEST_F(HelpTest, PauseKeyIsIgnoredOverTheOverlayAndAPauseOutlastsIt) {
  app.currentScene = Scene(true);
  app.OpenHelp(Scene::HelpMode::Asked);
  rec->requests = Platform::RequestPause;
  ASSERT_TRUE(RunFrames(2));
  EXPECT_FALSE(app.paused);
  app.paused = true;
  rec->requests = Platform::RequestHelp;
  ASSERT_TRUE(RunFrames(2));
  EXPECT_FALSE(app.HelpOpen());
  EXPECT_TRUE(app.paused);
  EXPECT_TRUE(processed.empty());
  EXPECT_TRUE(Drew("ポーズ中"));
}

// Left and Right turn the pages (no further than the first and the last); Decide, Cancel or a
// tap close the overlay.
TEST_F(HelpTest, PadTurnsThePagesAndDecideOrCancelClosesThem) {
  struct Case {
    const char* name;
    std::vector<int> words;  // one pad word per step
    int page;                // the page shown afterwards
    bool open;
    bool tapLast = false;  // a tap with the last step (a touch screen)
  };
  const Case cases[] = {
      {"right", {RightBit, 0}, 1, true},
      {"right to the last",
       {RightBit, 0, RightBit, 0, RightBit, 0, RightBit, 0, RightBit, 0},
       3,
       true},
      {"left on the first", {LeftBit, 0}, 0, true},
      {"right then left", {RightBit, 0, LeftBit, 0}, 0, true},
      {"held right waits", {RightBit, RightBit, RightBit}, 1, true},
      {"decide", {0, Button1Bit}, 0, false},
      {"cancel", {RightBit, 0, Button2Bit}, 1, false},
      {"tap", {RightBit, 0}, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene::HelpOverlay overlay(Scene::HelpMode::Asked);
    ASSERT_EQ(overlay.PageCount(), 4);  // rules, drops, keys, controls
    Framework::InputControl input;
    bool open = true;
    for (std::size_t i = 0; i < c.words.size(); ++i) {
      input.Advance(c.words[i]);
      input.tapped = c.tapLast && i + 1 == c.words.size();
      open = overlay.Step(input);
      if (!open) break;
    }
    EXPECT_EQ(open, c.open);
    EXPECT_EQ(overlay.CurrentPage(), c.page);
  }
}

// The keys page lists every action with its keys and buttons, as BoundInputNames gives them,
// and Escape, in the player's language.
TEST_F(HelpTest, KeysPageListsEveryActionAsBoundNow) {
  for (const auto language : {Framework::Language::Japanese, Framework::Language::English}) {
    app.language = language;
    Scene::HelpOverlay overlay(Scene::HelpMode::Asked);
    Framework::InputControl input;
    for (const int word : {RightBit, 0, RightBit, 0}) {
      input.Advance(word);
      overlay.Step(input);
    }
    ASSERT_STREQ(overlay.Page(overlay.CurrentPage()).Title(), Framework::Texts::HelpKeysTitle);
    rec->ClearCalls();
    overlay.Draw();
    const bool english = language == Framework::Language::English;
    EXPECT_TRUE(Drew(english ? "Keys and buttons" : "キーとボタン"));
    const std::vector<Framework::ActionBinding> bindings = Framework::BoundInputNames();
    ASSERT_EQ(bindings.size(), static_cast<std::size_t>(Framework::ActionCount));
    for (const auto& binding : bindings) {
      SCOPED_TRACE(binding.name);
      EXPECT_TRUE(Drew(Framework::Localize(binding.name)));
      EXPECT_FALSE(binding.keys.empty());
    }
    EXPECT_TRUE(Drew("Z / Enter / Num Enter / Space"));
    EXPECT_TRUE(Drew("F1 / H"));
    EXPECT_TRUE(Drew(english ? "D-pad up / Left stick" : "十字キー↑ / 左スティック"));
    EXPECT_TRUE(Drew("Esc"));
    EXPECT_TRUE(
        Drew(english ? "Left/Right: page   Z/X/F1/Esc: close" : "←→ ページ　Z・X・F1・Esc 閉じる"));
  }
}

// The stand-in's font is half its size wide per byte: 10 pixels at size 20.
TEST_F(HelpTest, LinesBreakBetweenWordsOrCharactersButNeverBeforeClosingMarks) {
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"aaa bbb ccc", 75, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 110, {"aaa bbb ccc"}},
      {"aaaaaaaaaa bb", 50, {"aaaaaaaaaa", "bb"}},  // a word longer than the line stays whole
      {"あいうえお", 90, {"あいう", "えお"}},
      {"あいう。えお", 90, {"あいう。", "えお"}},  // the full stop stays with its line
      {"あいう、", 90, {"あいう、"}},
      {"ab\ncd", 200, {"ab", "cd"}},
      {"COLOR と DATE", 90, {"COLOR と", "DATE"}},
      {"COLOR と DATE", 80, {"COLOR", "と DATE"}},
      {"あ b", 20, {"あ", "b"}},  // no space at the start of a line
      {"", 100, {}},
  };
  rec->SetFontSize(20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Scene::HelpText::Wrap(c.text, c.width), c.lines);
  }
}

// A player's first game shows the rules over the board once it has faded in; closing them
// (Decide skips them) notes it in Game.ini, and no later game shows them again. The harness's
// scripted games leave them out.
TEST_F(HelpTest, FirstGameShowsTheRulesOnceAndGameIniRemembersIt) {
  struct Case {
    const char* name;
    const char* ini;
    bool offer;
    bool shown;
  };
  const Case cases[] = {
      {"fresh install", "", true, true},
      {"seen before", "[Game]\r\nRulesShown=1\r\n", true, false},
      {"scripted game", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.help.reset();
    rec->files.Write(IniPath(), c.ini);
    app.LoadSettings();
    app.offerFirstGameRules = c.offer;
    app.currentScene = std::make_unique<Scene::GamePlay>();
    for (int frame = 0; frame < 31; ++frame) app.currentScene->Process();
    EXPECT_FALSE(app.HelpOpen()) << "before the board has faded in";
    app.currentScene->Process();
    ASSERT_EQ(app.HelpOpen(), c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(app.help->Mode(), Scene::HelpMode::FirstGame);

    Framework::InputControl input;
    input.Advance(Button1Bit);
    EXPECT_FALSE(app.help->Step(input));
    app.CloseHelp();
    EXPECT_NE(IniText().find("RulesShown=1"), std::string::npos);
    EXPECT_TRUE(app.rulesShown);
    app.LoadSettings();
    EXPECT_TRUE(app.rulesShown);

    app.currentScene = std::make_unique<Scene::GamePlay>();
    for (int frame = 0; frame < 40; ++frame) app.currentScene->Process();
    EXPECT_FALSE(app.HelpOpen());
  }
}

// Closing the program while the first rules are shown does not count as having seen them.
TEST_F(HelpTest, RulesLeftOpenAtTheEndComeAgain) {
  app.currentScene = Scene();
  app.OpenHelp(Scene::HelpMode::FirstGame);
  app.Shutdown();
  EXPECT_FALSE(app.rulesShown);
  EXPECT_EQ(IniText().find("RulesShown"), std::string::npos);
}

}  // namespace
