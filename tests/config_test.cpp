// The settings menu: values shown from the stored settings, the value walk over the eight
// slots, the volumes applied at once, the jumps to BACK and what BACK stores in Game.ini.
#include "scene/config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/settings.h"
#include "menus_fixture.h"
#include "scene/title.h"

namespace {

using namespace menus_test;
using Framework::NextScene;
using Scene::Config;

// Drives a real Config scene through the recorded platform; the pad state is read from
// `rec->padWord`, so each frame is one press state followed by one `Update`.
class ConfigTest : public MenusFixture {
 protected:
  NextScene Frame(Config& config, int pad) {
    rec->padWord = pad;
    return config.Update();
  }
  // Puts the cursor on an item at rest, as if it had travelled there.
  static void PlaceCursor(Config& config, int item) {
    // Equal current and target with `shown` already on the item's position is what a finished
    // cursor move looks like, so the next press acts from that item instead of waiting for travel.
    config.selector->current = config.selector->target = item;
    config.selector->shown = config.selector->PositionOf(item);
  }
  // Presses the pad word for one frame and releases it in the next.
  void Tap(Config& config, int pad) {
    // The release frame makes the next press of the same button a new press instead of a held one;
    // held buttons only repeat after 32 frames.
    Frame(config, pad);
    Frame(config, 0);
  }
  // The value text drawn in the row of `item`, or "" when none is drawn.
  std::string DrawnValue(Config& config, int item) {
    config.sceneFrames = 100;  // every label has slid in
    rec->ClearCalls();
    config.Draw();
    // Value text is drawn 16 pixels above the row's 48-pixel slot from 128; for example, SE VOLUME
    // at position 0 gives 112, BGM VOLUME at 1 gives 160 and BACK at 7 gives 448, as in the layout
    // test below.
    const int y = 128 + static_cast<int>(48 * config.selector->PositionOf(item)) - 16;
    const auto values = Call::Where(rec->calls, Call::At("DrawEdgedString", 512, y));
    // Argument 2 of a DrawEdgedString call is its text; only the first call at that point is used.
    return values.empty() ? "" : values.front().Text(2);
  }
  // -999 marks a key that Game.ini does not hold, which the failed-save test relies on.
  int Stored(const char* section, const char* key) const {
    return Framework::Ini::GetInt(IniText(), section, key, -999);
  }
  // A fatal ASSERT here returns only from this helper, so the calling test goes on after reporting
  // it.
  void LeaveThroughBack(Config& config) {
    Tap(config, PadButton1);  // jumps to BACK
    Tap(config, PadButton1);  // stores and leaves
    ASSERT_TRUE(config.leaving);
  }
};

// Six items sit on positions 0, 1, 3, 4, 5 and 7, leaving empty rows at 2 and 6 between groups.
// The font size and type must be the first two calls, before anything else is set up, and the
// music starts exactly once.
TEST_F(ConfigTest, ConstructionSetsTheMenuFontThenTheMusic) {
  Config config;
  EXPECT_EQ(config.selector->itemCount, 6);
  EXPECT_EQ(config.selector->moveSound, &cursor18);
  const double positions[] = {0, 1, 3, 4, 5, 7};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(config.selector->PositionOf(i), positions[i]);
  ASSERT_GE(rec->calls.size(), 3u);
  EXPECT_EQ(rec->calls[0], Call::SetFontSize(24));
  EXPECT_EQ(rec->calls[1], Call::SetFontType(3));
  EXPECT_EQ(Call::CountWhere(rec->calls, Call::StartingWith("PlayMusic", hana.handle)), 1);
}

struct VolumeCase {
  bool enabled;
  int stored;
  int index;
  const char* text;
};

// Stored volumes map to steps at 16, 64, 128, 192 and 255: for example, 63 is step 1, 254 is step
// 4, 256 and more are step 5, and negatives are step 0. A disabled channel shows step 0 whatever
// its volume.
TEST_F(ConfigTest, VolumesShowTheHighestStepReached) {
  const VolumeCase cases[] = {
      {true, 0, 0, "- - - - -"},   {true, 15, 0, "- - - - -"},  {true, 16, 1, "* - - - -"},
      {true, 63, 1, "* - - - -"},  {true, 64, 2, "* * - - -"},  {true, 128, 3, "* * * - -"},
      {true, 192, 4, "* * * * -"}, {true, 254, 4, "* * * * -"}, {true, 255, 5, "* * * * *"},
      {true, 256, 5, "* * * * *"}, {true, -7, 0, "- - - - -"},  {false, 255, 0, "- - - - -"},
  };
  auto& app = Framework::Application::GetInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    app.seEnabled = app.bgmEnabled = c.enabled;
    app.seVolume = app.bgmVolume = c.stored;
    Config config;
    EXPECT_EQ(config.values[Config::SeVolumeItem], c.index);
    EXPECT_EQ(config.values[Config::BgmVolumeItem], c.index);
    EXPECT_EQ(DrawnValue(config, Config::SeVolumeItem), c.text);
    EXPECT_EQ(DrawnValue(config, Config::BgmVolumeItem), c.text);
  }
}

TEST_F(ConfigTest, StartupSettingsAreShownAsStored) {
  auto& app = Framework::Application::GetInstance();
  // Only 0, 1 and 2 have their own text; every other value, including negatives and very large
  // ones, shows as VSYNC.
  const std::pair<int, const char*> pacing[] = {{0, "Timer(recommended)"},
                                                {1, "Timer & VSYNC"},
                                                {2, "None"},
                                                {3, "VSYNC(recommended)"},
                                                // Values the pacer treats like 3.
                                                {7, "VSYNC(recommended)"},
                                                {-1, "VSYNC(recommended)"},
                                                {1 << 30, "VSYNC(recommended)"}};
  // The menu shows the `next*` values, the ones the next start will use; the parity choice gives
  // both screen texts and both drawing texts over the loop.
  for (const auto& [stored, text] : pacing) {
    app.nextFpsControl = stored;
    app.nextFullScreen = stored % 2 != 0;
    app.nextHardwareDraw = stored % 2 == 0;
    Config config;
    EXPECT_EQ(DrawnValue(config, Config::FpsControlItem), text) << stored;
    EXPECT_EQ(DrawnValue(config, Config::ScreenItem),
              app.nextFullScreen ? "Full Screen" : "Window");
    EXPECT_EQ(DrawnValue(config, Config::DrawItem),
              app.nextHardwareDraw ? "Hardware(recommended)" : "Software");
  }
}

TEST_F(ConfigTest, SecondVisitShowsWhatTheFirstStoredNotTheRunningMode) {
  auto& app = Framework::Application::GetInstance();
  Config first;
  PlaceCursor(first, Config::ScreenItem);
  // Each Right press moves one slot and wraps: Window (0) to Full Screen (1), Hardware (1) to
  // Software (0), and VSYNC (3) wraps to Timer (0).
  Tap(first, PadRight);  // Window -> Full Screen
  PlaceCursor(first, Config::DrawItem);
  Tap(first, PadRight);  // Hardware -> Software
  PlaceCursor(first, Config::FpsControlItem);
  Tap(first, PadRight);  // VSYNC -> Timer
  LeaveThroughBack(first);
  // The game goes on in the mode it started in.
  EXPECT_FALSE(app.fullScreen);
  EXPECT_TRUE(app.hardwareDraw);
  EXPECT_EQ(app.fpsControl, 3);

  // The second Config is built from what the first stored at BACK, not from the mode the game is
  // running in.
  Config second;
  EXPECT_EQ(DrawnValue(second, Config::ScreenItem), "Full Screen");
  EXPECT_EQ(DrawnValue(second, Config::DrawItem), "Software");
  EXPECT_EQ(DrawnValue(second, Config::FpsControlItem), "Timer(recommended)");
  LeaveThroughBack(second);
  EXPECT_EQ(Stored("Window", "FullScreen"), 1);
  EXPECT_EQ(Stored("Draw", "Hardware"), 0);
  EXPECT_EQ(Stored("Draw", "FpsControl"), 0);
}

// F11 or Alt+Enter while the menu is open: the SCREEN row shows the mode switched to (which
// the next start uses), and BACK stores it rather than the mode the menu opened with.
TEST_F(ConfigTest, ScreenRowFollowsTheFullScreenKey) {
  // The toggle request is handled while Config is the current scene, so the scene's SCREEN value
  // and Game.ini must both follow it at once; starting windowed, the three toggles give full,
  // window, full.
  auto& app = Framework::Application::GetInstance();
  app.currentScene = std::make_unique<Config>();
  auto& config = static_cast<Config&>(*app.currentScene);
  for (const bool full : {true, false, true}) {
    app.HandleRequests(Platform::RequestToggleFullScreen);
    EXPECT_EQ(DrawnValue(config, Config::ScreenItem), full ? "Full Screen" : "Window");
    EXPECT_EQ(Stored("Window", "FullScreen"), full ? 1 : 0);
  }
  LeaveThroughBack(config);
  EXPECT_EQ(Stored("Window", "FullScreen"), 1);
  // The application is one shared instance, so the scene it owns is released before the test ends.
  app.currentScene.reset();
}

struct WalkCase {
  const char* name;
  int item;
  int start;  // value index before the press
  int pad;
  int after;
};

// The slots are 0 to 1 for SCREEN and DRAW, 0 to 5 for each volume and 0 to 3 for FPS CONTROL, and
// both ends wrap. When Left and Right are held together, Left is taken, so step 2 becomes 1. Every
// move plays the cursor18 sound once.
TEST_F(ConfigTest, LeftAndRightWalkAroundTheFilledSlots) {
  const WalkCase cases[] = {
      {"Right on Full Screen goes around to Window", Config::ScreenItem, 1, PadRight, 0},
      {"Left on Window goes to Full Screen", Config::ScreenItem, 0, PadLeft, 1},
      {"Right on Window", Config::ScreenItem, 0, PadRight, 1},
      {"Right on Hardware goes to Software", Config::DrawItem, 1, PadRight, 0},
      {"Left on the lowest volume goes to the highest", Config::SeVolumeItem, 0, PadLeft, 5},
      {"Right on the highest volume goes to the lowest", Config::BgmVolumeItem, 5, PadRight, 0},
      {"Right on VSYNC goes to Timer", Config::FpsControlItem, 3, PadRight, 0},
      {"Left on Timer goes to VSYNC", Config::FpsControlItem, 0, PadLeft, 3},
      {"Left wins over Right", Config::SeVolumeItem, 2, PadLeft | PadRight, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Config config;
    PlaceCursor(config, c.item);
    config.values[static_cast<std::size_t>(c.item)] = c.start;
    rec->ClearCalls();
    Frame(config, c.pad);
    EXPECT_EQ(config.values[static_cast<std::size_t>(c.item)], c.after);
    EXPECT_EQ(SoundsPlayed(cursor18), 1);
    // Clears the held pad state so the next case's first frame counts as a fresh press.
    ResetInputs();
  }
}

// A stored 7 is shown as slot 3 and steps from there (Right to 0, Left to 2). An idle frame must
// not change it, and leaving without a change writes 3 back instead of 7.
TEST_F(ConfigTest, OutOfRangeFrameControlStepsLikeVsync) {
  auto& app = Framework::Application::GetInstance();
  const std::pair<int, int> presses[] = {{PadRight, 0}, {PadLeft, 2}};
  for (const auto& [pad, after] : presses) {
    app.nextFpsControl = 7;
    Config config;
    EXPECT_EQ(config.values[Config::FpsControlItem], 3);
    PlaceCursor(config, Config::FpsControlItem);
    Frame(config, 0);  // a frame without buttons must not hang or move the value
    EXPECT_EQ(config.values[Config::FpsControlItem], 3);
    Frame(config, pad);
    EXPECT_EQ(config.values[Config::FpsControlItem], after);
  }
  app.nextFpsControl = 7;
  Config config;
  LeaveThroughBack(config);
  EXPECT_EQ(Stored("Draw", "FpsControl"), 3);
}

// BGM at 100 lies between steps. A change to another item must not round either volume. The first
// SE step down sets the volume to that step's value, 192, and Game.ini is not touched until BACK.
TEST_F(ConfigTest, ChangedVolumesApplyAtOnceWithoutWritingOthersKeepTheirValue) {
  auto& app = Framework::Application::GetInstance();
  app.seVolume = 255;
  app.bgmVolume = 100;  // between steps: shown as 64
  Config config;
  PlaceCursor(config, Config::ScreenItem);
  rec->ClearCalls();
  Frame(config, PadRight);  // another setting: both volumes stay exactly as they were
  EXPECT_EQ(app.seVolume, 255);
  EXPECT_EQ(app.bgmVolume, 100);
  Frame(config, 0);

  PlaceCursor(config, Config::SeVolumeItem);
  rec->ClearCalls();
  Frame(config, PadLeft);  // top step -> 192
  EXPECT_EQ(app.seVolume, 192);
  EXPECT_EQ(app.bgmVolume, 100);
  const auto& calls = rec->calls;
  // The move sound is heard at the new volume, then the music volume follows.
  const auto se = std::find(calls.begin(), calls.end(), Call::SetSoundVolume(192, cursor18.handle));
  ASSERT_NE(se, calls.end());
  // The search starts at the sound-volume call, so the music volume must be set after it, not
  // merely somewhere in the calls.
  EXPECT_NE(std::find(se, calls.end(), Call::SetMusicVolume(ToMusicVolume(100))), calls.end());
  EXPECT_FALSE(rec->files.PathExists(IniPath()));
}

// Left on each item: SE 255 becomes 192, Hardware becomes Software, and VSYNC (3) becomes None
// (2). Nothing is written until BACK, which plays cursor33 once and stores all five keys,
// including the untouched BGM at 255 and FullScreen at 0.
TEST_F(ConfigTest, BackStoresEverySettingAndLeavesForTheTitle) {
  auto& app = Framework::Application::GetInstance();
  Config config;
  PlaceCursor(config, Config::SeVolumeItem);
  Tap(config, PadLeft);  // 255 (the top step) -> 192
  EXPECT_EQ(app.seVolume, 192);
  PlaceCursor(config, Config::DrawItem);
  Tap(config, PadLeft);  // Hardware -> Software
  PlaceCursor(config, Config::FpsControlItem);
  Tap(config, PadLeft);  // VSYNC -> None
  EXPECT_FALSE(rec->files.PathExists(IniPath()));

  rec->ClearCalls();
  LeaveThroughBack(config);
  EXPECT_EQ(SoundsPlayed(cursor33), 1);
  EXPECT_EQ(SoundsPlayed(cursor18), 0);  // the jump to BACK is silent
  EXPECT_EQ(Stored("Sound", "SeVolume"), 192);
  EXPECT_EQ(Stored("Sound", "BgmVolume"), 255);
  EXPECT_EQ(Stored("Window", "FullScreen"), 0);
  EXPECT_EQ(Stored("Draw", "Hardware"), 0);
  EXPECT_EQ(Stored("Draw", "FpsControl"), 2);
  EXPECT_EQ(app.seVolume, 192);
  EXPECT_EQ(app.bgmVolume, 255);
  EXPECT_EQ(rec->Count(Call::SetMusicVolume(255)), 1);  // RefreshBgmVolume after storing
  // The drawing method is only stored: the game keeps running as it started.
  EXPECT_TRUE(app.hardwareDraw);

  // The next visit, and the next start, show what was stored.
  Config next;
  EXPECT_EQ(DrawnValue(next, Config::SeVolumeItem), "* * * * -");
  EXPECT_EQ(DrawnValue(next, Config::BgmVolumeItem), "* * * * *");
  EXPECT_EQ(DrawnValue(next, Config::DrawItem), "Software");
  // Reloading from Game.ini stands in for a new start; both the next visit and the reloaded
  // settings must show the stored values.
  app.LoadSettings();
  Config restarted;
  EXPECT_EQ(DrawnValue(restarted, Config::SeVolumeItem), "* * * * -");
  EXPECT_EQ(DrawnValue(restarted, Config::BgmVolumeItem), "* * * * *");
  EXPECT_EQ(DrawnValue(restarted, Config::DrawItem), "Software");
  EXPECT_EQ(DrawnValue(restarted, Config::FpsControlItem), "None");
}

TEST_F(ConfigTest, BackWithoutChangesKeepsEveryStoredValue) {
  struct Case {
    const char* name;
    const char* ini;
  };
  // Covers a missing file, stored full volumes, volumes between steps, sound switched off with
  // volumes kept, and changed start-up settings.
  const Case cases[] = {
      {"no file: the defaults, full volume", ""},
      {"full volume stored", "[Sound]\r\nSeVolume=255\r\nBgmVolume=255\r\n"},
      {"volumes between steps", "[Sound]\r\nSeVolume=100\r\nBgmVolume=17\r\n"},
      {"sound off with a volume", "[Sound]\r\nSe=0\r\nSeVolume=200\r\nBgm=0\r\nBgmVolume=50\r\n"},
      {"start-up settings changed",
       "[Window]\r\nFullScreen=1\r\n[Draw]\r\nHardware=0\r\nFpsControl=1\r\n"},
  };
  const std::pair<const char*, const char*> keys[] = {{"Sound", "SeVolume"},
                                                      {"Sound", "BgmVolume"},
                                                      {"Window", "FullScreen"},
                                                      {"Draw", "Hardware"},
                                                      {"Draw", "FpsControl"}};
  auto& app = Framework::Application::GetInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec->files.Remove(IniPath());
    // An empty case text means no Game.ini at all, so every key starts missing.
    if (*c.ini != '\0') rec->files.Write(IniPath(), c.ini);
    app.LoadSettings();
    const int seVolume = app.seVolume;
    const int bgmVolume = app.bgmVolume;
    // The values the game runs with after loading; booleans become 0 or 1 to compare with stored
    // integers.
    const int used[] = {seVolume, bgmVolume, app.fullScreen, app.hardwareDraw, app.fpsControl};
    std::vector<int> before;
    for (const auto& [section, key] : keys) {
      before.push_back(Framework::Ini::GetInt(IniText(), section, key, -1));
    }
    Config config;
    LeaveThroughBack(config);
    EXPECT_EQ(app.seVolume, seVolume);
    EXPECT_EQ(app.bgmVolume, bgmVolume);
    for (std::size_t i = 0; i < before.size(); ++i) {
      // A key that was missing is now stored with the value the game used.
      const int expected = before[i] != -1 ? before[i] : used[i];
      EXPECT_EQ(Stored(keys[i].first, keys[i].second), expected) << keys[i].second;
    }
    ResetInputs();
  }
}

// With sound effects off, SE shows step 0. Right moves to step 1 without playing a sound, and Left
// back to step 0 stores SeVolume 0, not the old 200.
TEST_F(ConfigTest, SoundEffectsOffStoreZeroAndChangeSilently) {
  auto& app = Framework::Application::GetInstance();
  app.seEnabled = false;
  app.seVolume = 200;
  Config config;
  EXPECT_EQ(DrawnValue(config, Config::SeVolumeItem), "- - - - -");
  Frame(config, PadRight);
  EXPECT_EQ(config.values[Config::SeVolumeItem], 1);
  EXPECT_EQ(rec->CountNamed("PlaySound"), 0);
  Frame(config, 0);
  PlaceCursor(config, Config::SeVolumeItem);
  Tap(config, PadLeft);
  LeaveThroughBack(config);
  EXPECT_EQ(Stored("Sound", "SeVolume"), 0);
}

// From every item before BACK, either button puts the cursor on BACK already at rest (a jump, not
// a travel), plays nothing, does not leave and writes no file.
TEST_F(ConfigTest, ButtonsJumpToBackSilentlyFromAnyItem) {
  for (const int pad : {PadButton1, PadButton2}) {
    for (int item = 0; item < Config::BackItem; ++item) {
      SCOPED_TRACE(item);
      Config config;
      PlaceCursor(config, item);
      rec->ClearCalls();
      Frame(config, pad);
      EXPECT_EQ(config.selector->current, Config::BackItem);
      EXPECT_TRUE(config.selector->IsAtRest());
      EXPECT_FALSE(config.leaving);
      EXPECT_EQ(rec->CountNamed("PlaySound"), 0);
      ResetInputs();
    }
  }
  EXPECT_FALSE(rec->files.PathExists(IniPath()));
}

// On BACK only Button1 acts; Left, Right and Button2 change no value, play nothing and do not
// start leaving.
TEST_F(ConfigTest, LeftRightAndButton2DoNothingOnBack) {
  Config config;
  PlaceCursor(config, Config::BackItem);
  const auto before = config.values;
  for (const int pad : {PadLeft, PadRight, PadButton2}) Tap(config, pad);
  EXPECT_EQ(config.values, before);
  EXPECT_FALSE(config.leaving);
  EXPECT_EQ(rec->CountNamed("PlaySound"), 0);
}

// Up on the first item wraps to BACK at once in `current`, but the shown cursor travels down every
// frame, at least 34 frames, until it rests on position 7.
TEST_F(ConfigTest, UpOnTheFirstItemTravelsDownToBack) {
  Config config;
  Frame(config, PadUp);
  EXPECT_EQ(config.selector->current, Config::BackItem);
  double last = config.selector->shown;
  int frames = 1;
  while (!config.selector->IsAtRest() && frames < 100) {
    Frame(config, 0);
    EXPECT_GT(config.selector->shown, last);
    last = config.selector->shown;
    ++frames;
  }
  EXPECT_EQ(config.selector->shown, 7.0);
  EXPECT_GE(frames, 34);
}

// Over 60 held frames the cursor moves on frame 1, again on frame 32 and then every 16 frames; the
// next move would be on frame 64.
TEST_F(ConfigTest, HeldDownRepeatsAfter32FramesThenEvery16) {
  Config config;
  std::vector<int> moveFrames;
  for (int frame = 1; frame <= 60; ++frame) {
    const int before = config.selector->current;
    Frame(config, PadDown);
    if (config.selector->current != before) moveFrames.push_back(frame);
  }
  EXPECT_EQ(moveFrames, (std::vector<int>{1, 32, 48}));
}

TEST_F(ConfigTest, FadesOutAtHalfSpeedAndIgnoresInputWhileLeaving) {
  Config config;
  // Forty idle frames must be enough for the fade-in to reach its full 255.
  for (int i = 0; i < 40; ++i) Frame(config, 0);
  ASSERT_EQ(config.fade, 255);
  Tap(config, PadButton1);
  // Tap ends with its release frame, so this is a fresh Button1 press on BACK: it stores, starts
  // leaving and takes the first 4 off the fade.
  Frame(config, PadButton1);  // stores and leaves: 255 - 4
  ASSERT_TRUE(config.leaving);
  EXPECT_EQ(config.fade, 251);
  int frames = 0;
  NextScene next;
  // Alternating Up and Left while leaving must move neither the cursor nor a value; the 200-frame
  // bound stops the loop if the scene never switches.
  while ((next = Frame(config, frames % 2 ? PadUp : PadLeft)).kind == NextScene::Kind::Stay &&
         frames < 200) {
    ++frames;
  }
  EXPECT_EQ(config.selector->current, Config::BackItem);
  EXPECT_EQ(frames, 63);  // 251 down to 0 in 63 frames, the title in the next
  ASSERT_EQ(next.kind, NextScene::Kind::Switch);
  EXPECT_NE(dynamic_cast<Scene::Title*>(next.scene.get()), nullptr);
}

TEST_F(ConfigTest, FailedSaveIsShownAndBackAgainLeaves) {
  // While the save has failed, its message takes the help line's place at (32, 640).
  const auto failure = Call::EdgedTextAt(32, 640, Scene::SaveFailedText);
  for (const bool fixedMeanwhile : {false, true}) {
    SCOPED_TRACE(fixedMeanwhile);
    rec->replaceFault = "Permission denied";
    rec->logLines.clear();
    Framework::Application::GetInstance().seVolume = 255;
    Config config;
    PlaceCursor(config, Config::SeVolumeItem);
    Tap(config, PadLeft);     // a change to store
    Tap(config, PadButton1);  // to BACK
    Tap(config, PadButton1);  // stores: every write fails
    EXPECT_FALSE(config.leaving);
    // One log line for each of the five keys whose write failed.
    EXPECT_EQ(rec->logLines.size(), 5u);
    rec->ClearCalls();
    config.Draw();
    EXPECT_EQ(Call::CountWhere(rec->calls, failure), 1);

    if (fixedMeanwhile) rec->replaceFault.clear();
    // Button1 on BACK after a failure retries the save and leaves either way. The stored SE value
    // shows whether the retry succeeded, and the failure message stays only when it failed again.
    Tap(config, PadButton1);  // tries again and leaves
    EXPECT_TRUE(config.leaving);
    EXPECT_EQ(Stored("Sound", "SeVolume"), fixedMeanwhile ? 192 : -999);
    rec->ClearCalls();
    config.Draw();
    EXPECT_EQ(Call::CountWhere(rec->calls, failure), fixedMeanwhile ? 0 : 1);
    // Exactly one string is drawn at the help point, so the failure message replaces the help text
    // instead of being added to it.
    EXPECT_EQ(Call::CountWhere(rec->calls, Call::At("DrawEdgedString", 32, 640)), 1);
    ResetInputs();
  }
}

// Storing the settings would push Game.ini past the size the game reads: nothing is written,
// so the file keeps reading back (best score included), and the player is told as for any
// failed save.
TEST_F(ConfigTest, GameIniTooLargeToTakeTheSettingsIsShownAsAFailedSave) {
  const std::string head = "[Game]\nHighScore=5000\n";
  const std::string full =
      head + std::string(Framework::Ini::MaxFileSize - head.size() - 1, ';') + "\n";
  rec->files.Write(IniPath(), full);
  Config config;
  PlaceCursor(config, Config::SeVolumeItem);
  Tap(config, PadLeft);     // a change to store
  Tap(config, PadButton1);  // to BACK
  Tap(config, PadButton1);  // stores: nothing fits
  EXPECT_FALSE(config.leaving);
  rec->ClearCalls();
  config.Draw();
  EXPECT_EQ(Call::CountWhere(rec->calls, Call::EdgedTextAt(32, 640, Scene::SaveFailedText)), 1);
  ASSERT_FALSE(rec->logLines.empty());
  // The first log line gives the size limit as the reason, not a write error.
  EXPECT_NE(rec->logLines[0].find("the game reads"), std::string::npos) << rec->logLines[0];
  // The file is left byte for byte as it was, so the stored high score still reads back as 5000.
  EXPECT_EQ(IniText(), full);
  Framework::Application::GetInstance().LoadSettings();
  EXPECT_EQ(Framework::Application::GetInstance().highScore, 5000);
}

// ---- Drawing ----

TEST_F(ConfigTest, DrawsTheMenuLayoutAtRest) {
  // At rest on the first item the order is fixed: background at alpha 64, the lit band from 110 to
  // 142 just around the SE row, all six labels at x 128 (the selected one yellow on red), then the
  // values at x 512. The selected value is drawn at alpha 256 and the others at 128, followed by
  // the help band and the first item's help text.
  Config config;
  config.sceneFrames = 100;
  rec->ClearCalls();
  config.Draw();
  using Call::DrawEdgedString;
  using Call::SetBlendMode;
  using Platform::BlendMode;
  const std::vector<Platform::RecordedCall> expected = {
      SetBlendMode(BlendMode::Alpha, 64),
      Call::DrawRotated(512, 384, 2, 0, titleBg[0].handle, false, false),
      SetBlendMode(BlendMode::Alpha, 80),  // |100 mod 64 - 32| * 4 + 64
      Call::DrawBox(0, 110, 1024, 142, 0xffffff, true),
      SetBlendMode(BlendMode::None, 0),
      DrawEdgedString(128, 112, "SE VOLUME", 0xffff00, 0xff0000),
      DrawEdgedString(128, 160, "BGM VOLUME", 0xafafaf, 0x000000),
      DrawEdgedString(128, 256, "SCREEN", 0xafafaf, 0x000000),
      DrawEdgedString(128, 304, "DRAW", 0xafafaf, 0x000000),
      DrawEdgedString(128, 352, "FPS CONTROL", 0xafafaf, 0x000000),
      DrawEdgedString(128, 448, "BACK", 0xafafaf, 0x000000),
      SetBlendMode(BlendMode::Alpha, 256),
      DrawEdgedString(512, 112, "* * * * *", 0xffff00, 0xff0000),
      SetBlendMode(BlendMode::Alpha, 128),
      DrawEdgedString(512, 160, "* * * * *", 0xffffff, 0x000000),
      SetBlendMode(BlendMode::Alpha, 128),
      DrawEdgedString(512, 256, "Window", 0xffffff, 0x000000),
      SetBlendMode(BlendMode::Alpha, 128),
      DrawEdgedString(512, 304, "Hardware(recommended)", 0xffffff, 0x000000),
      SetBlendMode(BlendMode::Alpha, 128),
      DrawEdgedString(512, 352, "VSYNC(recommended)", 0xffffff, 0x000000),
      SetBlendMode(BlendMode::Alpha, 128),
      Call::DrawBox(0, 632, 1024, 680, 0x000000, true),
      SetBlendMode(BlendMode::None, 0),
      DrawEdgedString(32, 640, "効果音の音量を調節します。", 0xffffff, 0x000000),
  };
  EXPECT_EQ(rec->calls, expected);
}

// One frame after Down the cursor is travelling: no help text is drawn, the help band still is,
// and no value is drawn at full alpha.
TEST_F(ConfigTest, NoHelpTextWhileTheCursorTravels) {
  Config config;
  Frame(config, PadDown);
  rec->ClearCalls();
  config.Draw();
  // No text in the help line's column, the band still drawn, nothing lit.
  EXPECT_EQ(Call::CountWhere(rec->calls, Call::StartingWith("DrawEdgedString", 32)), 0);
  EXPECT_EQ(Call::CountWhere(rec->calls, Call::StartingWith("DrawBox", 0, 632, 1024, 680)), 1);
  EXPECT_EQ(rec->Count(Call::SetBlendMode(Platform::BlendMode::Alpha, 256)), 0);
}

// While leaving, the BACK label is drawn at frame 112 but not at 104 or 120. All five values are
// drawn at every sampled frame.
TEST_F(ConfigTest, BackBlinksWhileLeavingButValuesDoNot) {
  Config config;
  PlaceCursor(config, Config::BackItem);
  config.leaving = true;
  for (const auto& [frame, shown] : {std::pair{104, false}, {112, true}, {120, false}}) {
    config.sceneFrames = frame;
    rec->ClearCalls();
    config.Draw();
    EXPECT_EQ(Call::CountWhere(rec->calls, Call::EdgedTextAt(128, 448, "BACK")), shown ? 1 : 0)
        << frame;
    EXPECT_EQ(Call::CountWhere(rec->calls, Call::StartingWith("DrawEdgedString", 512)), 5);
  }
}

}  // namespace
