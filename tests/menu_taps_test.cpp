// Taps and clicks in the two menus (a tap moves the cursor to the item; a tap on the lit item
// chooses it or steps its value), and the settings a browser fixes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "menus_fixture.h"
#include "scene/config.h"
#include "scene/title.h"

namespace {

using namespace menus_test;
using Framework::NextScene;

// Screen rows of the menus' items at rest (1024 x 768): the band's centres.
int TitleRow(int item) { return 768 / 2 + 126 + 48 * item; }
int ConfigRow(double position) { return 126 + static_cast<int>(48 * position); }

class MenuTaps : public MenusFixture {
 protected:
  template <typename Menu>
  NextScene Frame(Menu& menu) {
    rec->padWord = 0;
    return menu.Update();
  }
  template <typename Menu>
  NextScene TapFrame(Menu& menu, int y) {
    rec->taps.push_back({300, y});
    return Frame(menu);
  }
  template <typename Menu>
  void Settle(Menu& menu) {
    for (int i = 0; i < 100 && !menu.selector->IsAtRest(); ++i) Frame(menu);
  }
};

TEST_F(MenuTaps, TitleTapMovesToTheItemThenChoosesIt) {
  struct Case {
    int tappedRowOf;  // the item whose row is tapped; -1 taps above the menu
    int current;      // the item lit before the tap
    int expectedCurrent;
    bool expectedLeaving;
  };
  const Case cases[] = {
      {1, 0, 1, false}, {2, 0, 2, false}, {0, 2, 0, false},
      {0, 0, 0, true},  {2, 2, 2, true},  {-1, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tap on row of " + std::to_string(c.tappedRowOf) + " with " +
                 std::to_string(c.current) + " lit");
    ResetInputs();
    Scene::Title title;
    title.selector->current = title.selector->target = c.current;
    title.selector->shown = title.selector->PositionOf(c.current);
    rec->ClearCalls();
    TapFrame(title, c.tappedRowOf < 0 ? 100 : TitleRow(c.tappedRowOf));
    Settle(title);
    EXPECT_EQ(c.expectedCurrent, title.selector->current);
    EXPECT_EQ(c.expectedLeaving, title.leaving);
    EXPECT_EQ(c.expectedCurrent != c.current ? 1 : 0, SoundsPlayed(cursor18));
    EXPECT_EQ(c.expectedLeaving ? 1 : 0, SoundsPlayed(cursor33));
  }
}

TEST_F(MenuTaps, TitleQuitByTapEndsThroughTheQuitItem) {
  Scene::Title title;
  TapFrame(title, TitleRow(2));
  Settle(title);
  TapFrame(title, TitleRow(2));
  NextScene next;
  for (int i = 0; i < 100 && next.kind == NextScene::Kind::Stay; ++i) next = Frame(title);
  EXPECT_EQ(NextScene::Kind::End, next.kind);
}

TEST_F(MenuTaps, ConfigTapMovesStepsAndStores) {
  Scene::Config config;
  Settle(config);
  const int seBefore = config.values[0];
  // BGM VOLUME sits at position 1, BACK at position 7 (blank lines after items 1 and 4).
  TapFrame(config, ConfigRow(1));
  Settle(config);
  EXPECT_EQ(1, config.selector->current);
  const int bgmBefore = config.values[1];
  TapFrame(config, ConfigRow(1));
  EXPECT_EQ(seBefore, config.values[0]);
  // A tap on the lit item steps on as Right does, from the top step round to silence.
  const int bgmAfter = (bgmBefore + 1) % 6;
  EXPECT_EQ(bgmAfter, config.values[1]);
  TapFrame(config, ConfigRow(7));
  Settle(config);
  EXPECT_EQ(Scene::Config::BackItem, config.selector->current);
  EXPECT_EQ(std::string(), IniText());
  TapFrame(config, ConfigRow(7));
  EXPECT_TRUE(config.leaving);
  const int stored = std::min(Scene::VolumeSteps[static_cast<std::size_t>(bgmAfter)], 255);
  EXPECT_NE(std::string::npos, IniText().find("BgmVolume=" + std::to_string(stored))) << IniText();
}

// Where the host fixes the display (a browser), SCREEN, DRAW and FPS CONTROL keep their values
// whatever the keys or taps do, and say why; elsewhere they change as before.
TEST_F(MenuTaps, DisplaySettingsAreFixedOnlyWhereTheHostSaysSo) {
  for (const bool fixed : {false, true}) {
    SCOPED_TRACE(fixed ? "fixed" : "free");
    rec->displaySettingsFixed = fixed;
    for (const int item :
         {Scene::Config::ScreenItem, Scene::Config::DrawItem, Scene::Config::FpsControlItem}) {
      SCOPED_TRACE("item " + std::to_string(item));
      ResetInputs();
      Scene::Config config;
      config.selector->current = config.selector->target = item;
      config.selector->shown = config.selector->PositionOf(item);
      const auto before = config.values;
      rec->padWord = PadRight;
      config.Update();
      rec->padWord = 0;
      config.Update();
      EXPECT_EQ(fixed, before == config.values) << "Right";
      const auto afterKey = config.values;
      TapFrame(config, ConfigRow(config.selector->PositionOf(item)));
      EXPECT_EQ(fixed, afterKey == config.values) << "tap";

      config.sceneFrames = 100;
      rec->ClearCalls();
      config.Draw();
      const auto help = Call::Where(rec->calls, Call::At("DrawEdgedString", 32, 640));
      ASSERT_EQ(1u, help.size());
      EXPECT_EQ(fixed, help[0].Text(2).find("変更できません") != std::string::npos)
          << help[0].Text(2);
    }
  }
}

}  // namespace
