// The title menu: input rules in their first-match order, the Button2 jump, fades and the
// hand-over to play, settings or the end of the program, and what it draws.
#include "scene/title.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/texts.h"
#include "menus_fixture.h"
#include "scene/config.h"
#include "scene/game_play.h"

namespace {

using namespace menus_test;
using Framework::NextScene;
using Platform::BlendMode;
using Platform::RecordedCall;

class TitleTest : public MenusFixture {
 protected:
  // One frame of the scene with the given pad word held.
  NextScene Frame(Scene::Title& title, int pad) {
    rec->padWord = pad;
    return title.Update();
  }
  // The labels drawn, without the line of keys along the bottom.
  std::vector<RecordedCall> Labels() const {
    auto labels = rec->CallsNamed("DrawEdgedString");
    // The key line is dropped so only the three menu labels remain, in drawing order.
    std::erase_if(labels, [](const RecordedCall& call) {
      return call.Text(2).find(Framework::Texts::TitleKeys) != std::string::npos;
    });
    return labels;
  }
  // Frames with nothing held until the cursor rests.
  void Settle(Scene::Title& title) {
    // The 100-frame bound ends the loop even if the cursor never settles.
    for (int i = 0; i < 100 && !title.selector->IsAtRest(); ++i) Frame(title, 0);
  }
};

TEST_F(TitleTest, ConstructionStartsTheMusicThenSetsTheMenuFont) {
  Scene::Title title;
  EXPECT_EQ(title.fade, 0);
  EXPECT_FALSE(title.leaving);
  EXPECT_EQ(title.selector->itemCount, 3);
  EXPECT_TRUE(title.selector->wrap);
  EXPECT_EQ(title.selector->moveSound, &cursor18);
  // The music is set and started before the font, in exactly this order; any extra call here fails
  // the comparison.
  EXPECT_EQ(rec->calls, (std::vector{Call::SetMusicVolume(255), Call::PlayMusic(hana.handle, 3),
                                     Call::SetFontSize(24), Call::SetFontType(3)}));

  // Coming back to the title does not restart the music.
  rec->ClearCalls();
  Scene::Title again;
  EXPECT_EQ(rec->CountNamed("PlayMusic"), 0);
}

struct InputCase {
  const char* name;
  std::vector<int> pads;  // one pad word per frame
  int current;            // chosen item afterwards
  bool leaving;
  // Counts the cursor18 sound; the cursor33 sound is expected exactly once when leaving and never
  // otherwise.
  int moveSounds;
};

TEST_F(TitleTest, InputRulesApplyInFirstMatchOrder) {
  // Three items with wrap, starting on item 0: Up or Left from 0 lands on 2, Down or Right on 1. A
  // held Button1 counts only in the frame it is first pressed, and only while the cursor is at
  // rest.
  const InputCase cases[] = {
      {"Up wraps to the last item", {PadUp}, 2, false, 1},
      {"Left moves up like Up", {PadLeft}, 2, false, 1},
      {"Down moves down", {PadDown}, 1, false, 1},
      {"Right moves down like Down", {PadRight}, 1, false, 1},
      {"Up wins over Down", {PadUp | PadDown}, 2, false, 1},
      {"a direction with Button1 loses the confirmation", {PadDown | PadButton1}, 1, false, 1},
      {"Button1 while travelling is ignored", {PadDown, PadButton1}, 1, false, 1},
      {"Button1 only counts when pressed",
       {PadDown, PadButton1, PadButton1, PadButton1, PadButton1, PadButton1, PadButton1},
       1,
       false,
       1},
      {"Button1 confirms at rest", {PadButton1}, 0, true, 0},
      {"Button2 jumps silently to the quit item", {PadButton2}, 2, false, 0},
      {"Button1 wins over Button2", {PadButton1 | PadButton2}, 0, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene::Title title;
    rec->ClearCalls();
    for (const int pad : c.pads) Frame(title, pad);
    EXPECT_EQ(title.selector->current, c.current);
    EXPECT_EQ(title.leaving, c.leaving);
    EXPECT_EQ(SoundsPlayed(cursor18), c.moveSounds);
    EXPECT_EQ(SoundsPlayed(cursor33), c.leaving ? 1 : 0);
    ResetInputs();
  }
}

TEST_F(TitleTest, Button2JumpArrivesInTheSameFrame) {
  Scene::Title title;
  Frame(title, PadButton2);
  // Unlike a move, the Button2 jump sets the shown position to its target at once, so the cursor
  // is already at rest in the same frame.
  EXPECT_TRUE(title.selector->IsAtRest());
  EXPECT_EQ(title.selector->shown, 2.0);
}

TEST_F(TitleTest, WrapTravelsTheBandAcrossTheMiddleItem) {
  Scene::Title title;
  for (int i = 0; i < 40; ++i) Frame(title, 0);  // let the labels slide in
  Frame(title, PadUp);
  std::vector<double> shown{title.selector->shown};
  // Records shown frame by frame: the wrap from 0 to 2 makes shown rise through 1.0 to 2.0 instead
  // of jumping.
  while (!title.selector->IsAtRest()) {
    Frame(title, 0);
    shown.push_back(title.selector->shown);
  }
  EXPECT_EQ(title.selector->current, 2);
  EXPECT_GE(shown.size(), 9u);
  EXPECT_NEAR(shown[4], 1.0, 1e-9);  // passes "設定" on the way down
  Frame(title, PadDown);
  Settle(title);
  EXPECT_EQ(title.selector->current, 0);
}

TEST_F(TitleTest, HeldDirectionRepeatsAfter32FramesWheneverAtRest) {
  Scene::Title title;
  std::vector<int> moveFrames;
  std::vector<int> arrivalFrames;
  // Down is held for all 45 frames; the index changes in the frame a move starts, while IsAtRest
  // marks the frame the travel ends.
  for (int frame = 1; frame <= 45; ++frame) {
    const int before = title.selector->current;
    const bool wasAtRest = title.selector->IsAtRest();
    Frame(title, PadDown);
    if (title.selector->current != before) moveFrames.push_back(frame);
    if (!wasAtRest && title.selector->IsAtRest()) arrivalFrames.push_back(frame);
  }
  // Once on the press, then from frame 32 on in the first frame the cursor is at rest.
  ASSERT_GE(moveFrames.size(), 3u);
  ASSERT_GE(arrivalFrames.size(), 2u);
  EXPECT_EQ(moveFrames[0], 1);
  EXPECT_EQ(moveFrames[1], 32);
  // The third move comes in the frame right after the second arrival, so once 32 frames have
  // passed the repeat waits only for the cursor to rest.
  EXPECT_EQ(moveFrames[2], arrivalFrames[1] + 1);
}

TEST_F(TitleTest, ConfirmingInTheFirstFrameHandsOverAtOnce) {
  Scene::Title title;
  // The scene starts with fade at 0, and confirming in its very first frame already returns the
  // switch to play, with no fade-out frames.
  NextScene next = Frame(title, PadButton1);
  ASSERT_EQ(next.kind, NextScene::Kind::Switch);
  EXPECT_NE(dynamic_cast<Scene::GamePlay*>(next.scene.get()), nullptr);
}

TEST_F(TitleTest, EachItemLeadsToItsSceneAfterTheFadeOut) {
  struct Route {
    std::vector<int> pads;
    int item;
  };
  const Route routes[] = {{{PadButton1}, 0}, {{PadDown}, 1}, {{PadButton2}, 2}};
  for (const auto& route : routes) {
    SCOPED_TRACE(route.item);
    Scene::Title title;
    // Forty idle frames bring fade up to 255 before the route starts.
    for (int i = 0; i < 40; ++i) Frame(title, 0);
    EXPECT_EQ(title.fade, 255);
    for (const int pad : route.pads) Frame(title, pad);
    Settle(title);
    // Routes that only move the cursor need a release and then a fresh Button1 press to confirm.
    if (!title.leaving) {
      Frame(title, 0);
      Frame(title, PadButton1);
    }
    ASSERT_TRUE(title.leaving);
    EXPECT_EQ(title.selector->current, route.item);
    // 255 falls by 8 per frame: the next scene comes in the frame after fade reached 0.
    int frames = 0;
    NextScene next;
    while ((next = Frame(title, 0)).kind == NextScene::Kind::Stay && frames < 100) ++frames;
    EXPECT_EQ(title.fade, 0);
    EXPECT_EQ(frames, 31);
    switch (route.item) {
      case 0:
        ASSERT_EQ(next.kind, NextScene::Kind::Switch);
        EXPECT_NE(dynamic_cast<Scene::GamePlay*>(next.scene.get()), nullptr);
        break;
      case 1:
        ASSERT_EQ(next.kind, NextScene::Kind::Switch);
        EXPECT_NE(dynamic_cast<Scene::Config*>(next.scene.get()), nullptr);
        break;
      default:
        EXPECT_EQ(next.kind, NextScene::Kind::End);
        EXPECT_EQ(next.scene, nullptr);
    }
    ResetInputs();
  }
}

TEST_F(TitleTest, Button2ThenButton1LeavesThroughQuit) {
  Scene::Title title;
  Frame(title, PadButton2);
  Frame(title, 0);
  EXPECT_EQ(Frame(title, PadButton1).kind, NextScene::Kind::Stay);  // fade 16 left to fall
  EXPECT_EQ(title.selector->current, 2);
  EXPECT_EQ(Frame(title, 0).kind, NextScene::Kind::Stay);
  EXPECT_EQ(Frame(title, 0).kind, NextScene::Kind::End);
}

TEST_F(TitleTest, InputIsIgnoredWhileLeaving) {
  Scene::Title title;
  Frame(title, 0);
  Frame(title, PadButton1);
  ASSERT_TRUE(title.leaving);
  // Once leaving, a release followed by a new Down press still leaves the cursor on item 0.
  Frame(title, 0);
  Frame(title, PadDown);
  EXPECT_EQ(title.selector->current, 0);
}

// ---- Drawing ----

TEST_F(TitleTest, DrawsPictureBandLabelsAtRest) {
  Scene::Title title;
  // Forty frames is past the slide-in, so each label is at its resting place: x steps by 48 from
  // 64, and y by 48 from 496.
  title.sceneFrames = 40;
  rec->ClearCalls();
  title.Draw();
  // The keys are centred on the bottom line (the stand-in font is 12 pixels a byte).
  const int keysX = (1024 - 12 * static_cast<int>(std::strlen(Framework::Texts::TitleKeys))) / 2;
  // The chosen item is white edged with red; the others are dimmed to 0x7f7f7f edged with
  // 0x7f0000. The band spans y 494 to 526 around the first label.
  const std::vector<RecordedCall> expected = {
      Call::SetBlendMode(BlendMode::None, 0),
      Call::DrawRotated(512, 384, 2, 0, titleBg[0].handle, false, false),
      Call::SetBlendMode(BlendMode::Alpha, 96),  // |40 mod 64 - 32| * 4 + 64
      Call::DrawBox(0, 494, 1024, 526, 0xffffff, true),
      Call::SetBlendMode(BlendMode::None, 0),
      Call::DrawEdgedString(64, 496, "魔法修行をする！", 0xffffff, 0xff0000),
      Call::DrawEdgedString(112, 544, "設定", 0x7f7f7f, 0x7f0000),
      Call::DrawEdgedString(160, 592, "おやすみ", 0x7f7f7f, 0x7f0000),
      Call::DrawEdgedString(keysX, 720, Framework::Texts::TitleKeys, 0xc8c8c8, 0x000000),
  };
  EXPECT_EQ(rec->calls, expected);
}

TEST_F(TitleTest, KeyLineIsInThePlayersLanguage) {
  Scene::Title title;
  title.sceneFrames = 40;
  // The application's language is switched, so the label and the key line both come out in
  // English.
  Framework::Application::GetInstance().language = Framework::Language::English;
  title.Draw();
  EXPECT_EQ(Call::CountWhere(rec->calls, Call::EdgedTextAt(64, 496, "Start magic training!")), 1);
  const std::string keys = Framework::Localize(Framework::Texts::TitleKeys);
  // The key line is centred again from the English text's own length in bytes.
  const int keysX = (1024 - 12 * static_cast<int>(keys.size())) / 2;
  EXPECT_EQ(Call::CountWhere(rec->calls, Call::EdgedTextAt(keysX, 720, keys)), 1);
}

TEST_F(TitleTest, BandPulsesAsATriangleWave) {
  Scene::Title title;
  // Traced through the band's formula: frame 16 is 16 from 32, giving 16 * 4 + 64 = 128; frame 64
  // wraps to 0 and gives 192; frame 95 is 31, one from 32, giving 68.
  const std::pair<int, int> frames[] = {{0, 192}, {32, 64}, {16, 128}, {64, 192}, {95, 68}};
  for (const auto& [frame, alpha] : frames) {
    title.sceneFrames = frame;
    rec->ClearCalls();
    title.Draw();
    ASSERT_GT(rec->calls.size(), 2u);
    // Index 2 is the band's blend mode, after the opaque mode and the picture.
    EXPECT_EQ(rec->calls[2], Call::SetBlendMode(BlendMode::Alpha, alpha)) << frame;
  }
}

TEST_F(TitleTest, LabelsSlideInOneAfterAnother) {
  Scene::Title title;
  // At frame 5 all three labels are still off their resting x of 64, 112 and 160, each by a
  // different amount.
  title.sceneFrames = 5;
  title.Draw();
  const auto labels = Labels();
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_TRUE(Call::At("DrawEdgedString", 240, 496)(labels[0]));  // slide 80
  EXPECT_TRUE(Call::At("DrawEdgedString", 448, 544)(labels[1]));  // slide -80
  EXPECT_TRUE(Call::At("DrawEdgedString", 656, 592)(labels[2]));  // slide -240
}

TEST_F(TitleTest, MidTravelNoItemIsLitAndTheBandFollows) {
  Scene::Title title;
  title.sceneFrames = 40;
  Frame(title, PadDown);
  Frame(title, 0);  // shown 0.4
  rec->ClearCalls();
  title.Draw();
  // The band moves with shown: 0.4 of the 48-pixel step is 19, so its centre goes from 510 to 529
  // and the 32-pixel box spans 513 to 545.
  const auto boxes = Calls("DrawBox");
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0], Call::DrawBox(0, 513, 1024, 545, 0xffffff, true));  // c = 510 + 19
  // While travelling no label counts as chosen, so all three use the dimmed colours.
  for (const auto& label : Labels()) {
    EXPECT_EQ(label.ColorArg(3), 0x7f7f7fu) << ::testing::PrintToString(label);
    EXPECT_EQ(label.ColorArg(4), 0x7f0000u) << ::testing::PrintToString(label);
  }
}

TEST_F(TitleTest, ChosenItemBlinksWhileLeaving) {
  Scene::Title title;
  title.leaving = true;
  // The checked frames fit blinking in 8-frame steps: 40 to 47 hidden, 48 shown, 56 hidden again;
  // the other two labels stay drawn.
  for (const auto& [frame, shown] : {std::pair{40, false}, {47, false}, {48, true}, {56, false}}) {
    title.sceneFrames = frame;
    rec->ClearCalls();
    title.Draw();
    EXPECT_EQ(Call::CountWhere(rec->calls, Call::At("DrawEdgedString", 64, 496)), shown ? 1 : 0)
        << frame;
    EXPECT_EQ(Labels().size(), shown ? 3u : 2u) << frame;
  }
}

TEST_F(TitleTest, HighScoreLineOnlyWithABestScore) {
  Scene::Title title;
  title.sceneFrames = 40;
  title.Draw();
  EXPECT_EQ(rec->CountNamed("DrawRotated"), 1);  // the picture only

  Framework::Application::GetInstance().highScore = 4200;
  rec->ClearCalls();
  title.Draw();
  // The score line is drawn one glyph at a time with DrawRotated, after the picture's own
  // DrawRotated.
  const auto glyphs = Calls("DrawRotated");
  // "HIGH SCORE:   4200": 18 characters centred on 512 at advance 11 start at 413.
  ASSERT_EQ(glyphs.size(), 1u + 14u);
  // The glyph handle is chosen by character code less 32.
  EXPECT_EQ(glyphs[1], Call::DrawRotated(421, 24, 2, 0, GlyphHandle('H' - 32), true, false));
}

}  // namespace
