// Tests of the sound effect and music operations against the recording stand-in.
#include "framework/rc/sound.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/application.h"
#include "framework/rc/resources.h"
#include "platform/stand_in/recording_platform.h"
#include "tests/recording_fixture.h"

namespace {

using Calls = std::vector<Platform::RecordedCall>;

// Music kind: played through the music calls with the volume mapped by ToMusicVolume.
constexpr SoundSlot kMidiMusic{2000, SoundKind::Music};
// Sound kind used as music: played through the sound calls with the setting passed unmapped.
constexpr SoundSlot kWavMusic{1005, SoundKind::Sound};

class SoundTest : public TestSupport::RecordingTest {
 protected:
  static Framework::Application& app() { return Framework::Application::GetInstance(); }

  // Runs action and returns the platform calls it made.
  template <typename Action>
  Calls CallsOf(Action action) {
    // Cleared first so only the action's own calls come back.
    rec->ClearCalls();
    action();
    return rec->calls;
  }
};

TEST(SoundVolume, ToMusicVolumeMapsIntoTheUpperQuarter) {
  // 0 stays silent and every other setting lands between 191 and 255 (1 gives 191, 128 gives 223);
  // 255 and 256 both give 255, and out-of-range settings clamp to 0 or 255.
  const std::vector<std::pair<int, int>> table{{0, 0},     {16, 195},  {64, 207},  {128, 223},
                                               {192, 239}, {256, 255}, {1, 191},   {254, 254},
                                               {255, 255}, {-5, 0},    {300, 255}, {257, 255}};
  for (const auto& [setting, level] : table) {
    EXPECT_EQ(ToMusicVolume(setting), level) << "setting " << setting;
  }
}

TEST_F(SoundTest, PlaySeSetsTheVolumeAndPlaysFromTheTop) {
  SoundSlot effect{1001, SoundKind::Sound};
  // A volume of 0 is still set and the effect still plays; only seEnabled silences it.
  for (int volume : {200, 0}) {
    app().seVolume = volume;
    EXPECT_EQ(CallsOf([&] { EXPECT_EQ(PlaySe(effect), 0); }),
              (Calls{Call::SetSoundVolume(volume, 1001), Call::PlaySound(1001, 1, true)}));
  }
}

TEST_F(SoundTest, PlaySeWithEffectsOffTouchesNothing) {
  app().seEnabled = false;
  SoundSlot effect{1001, SoundKind::Sound};
  // With effects off there is no volume call and no play call, and the result is still 0.
  EXPECT_TRUE(CallsOf([&] { EXPECT_EQ(PlaySe(effect), 0); }).empty());
}

TEST_F(SoundTest, PlaySeDoesNotLookAtTheKind) {
  // A Music-kind slot still goes through the sound calls, with seVolume at its default 255.
  SoundSlot midiEffect{2003, SoundKind::Music};
  EXPECT_EQ(CallsOf([&] { PlaySe(midiEffect); }),
            (Calls{Call::SetSoundVolume(255, 2003), Call::PlaySound(2003, 1, true)}));
}

TEST_F(SoundTest, MidiMusicGetsTheMappedVolume) {
  SoundSlot music = kMidiMusic;
  app().bgmVolume = 128;
  EXPECT_EQ(CallsOf([&] { EXPECT_EQ(ChangeBgm(&music), 0); }),
            (Calls{Call::SetMusicVolume(223), Call::PlayMusic(2000, 3)}));
  // currentBgm keeps handle and kind so later volume refreshes and stops use the right calls.
  EXPECT_EQ(currentBgm.handle, 2000);
  EXPECT_EQ(currentBgm.kind, SoundKind::Music);
}

TEST_F(SoundTest, WavMusicGetsTheVolumeUnmapped) {
  SoundSlot music = kWavMusic;
  app().bgmVolume = 256;
  EXPECT_EQ(CallsOf([&] { ChangeBgm(&music); }),
            (Calls{Call::SetSoundVolume(256, 1005), Call::PlaySound(1005, 3, true)}));
  app().bgmVolume = 64;
  // RefreshBgmVolume reapplies the new setting to the music already playing, without restarting
  // it.
  EXPECT_EQ(CallsOf([] { RefreshBgmVolume(); }), Calls{Call::SetSoundVolume(64, 1005)});
}

TEST_F(SoundTest, ChangeBgmToThePlayingMusicOnlyAppliesTheVolume) {
  SoundSlot music = kMidiMusic;
  ChangeBgm(&music);
  app().bgmVolume = 64;
  EXPECT_EQ(CallsOf([&] { ChangeBgm(&music); }), Calls{Call::SetMusicVolume(207)});

  SoundSlot copy = kMidiMusic;  // another slot with the same handle and kind
  // Matching is by handle and kind, not by the slot's address, so a copy also skips the restart.
  EXPECT_EQ(CallsOf([&] { ChangeBgm(&copy); }), Calls{Call::SetMusicVolume(207)});
}

TEST_F(SoundTest, ChangeBgmStopsThePreviousMusicByItsKind) {
  SoundSlot midi = kMidiMusic;
  SoundSlot wav = kWavMusic;
  ChangeBgm(&midi);
  // The previous music is stopped with the call for its own kind: StopMusic for the MIDI slot,
  // StopSound for the WAV slot.
  EXPECT_EQ(CallsOf([&] { ChangeBgm(&wav); }),
            (Calls{Call::StopMusic(2000), Call::SetSoundVolume(255, 1005),
                   Call::PlaySound(1005, 3, true)}));
  EXPECT_EQ(CallsOf([&] { ChangeBgm(&midi); }),
            (Calls{Call::StopSound(1005), Call::SetMusicVolume(255), Call::PlayMusic(2000, 3)}));
}

TEST_F(SoundTest, NullStopsTheMusicAndForgetsIt) {
  SoundSlot music = kMidiMusic;
  ChangeBgm(&music);
  EXPECT_EQ(CallsOf([] { ChangeBgm(nullptr); }), Calls{Call::StopMusic(2000)});
  // A null slot resets currentBgm to handle -1 and kind None, so the later refresh and a second
  // null do nothing.
  EXPECT_EQ(currentBgm.handle, -1);
  EXPECT_EQ(currentBgm.kind, SoundKind::None);
  EXPECT_TRUE(CallsOf([] { RefreshBgmVolume(); }).empty());
  EXPECT_TRUE(CallsOf([] { ChangeBgm(nullptr); }).empty());
}

TEST_F(SoundTest, MusicOffStopsWhatPlaysAndStartsNothing) {
  SoundSlot wav = kWavMusic;
  SoundSlot midi = kMidiMusic;
  ChangeBgm(&wav);
  app().bgmEnabled = false;
  // With music off the playing WAV is stopped and forgotten, so the next call finds nothing to
  // stop.
  EXPECT_EQ(CallsOf([&] { ChangeBgm(&midi); }), Calls{Call::StopSound(1005)});
  EXPECT_EQ(currentBgm.handle, -1);
  EXPECT_TRUE(CallsOf([&] { ChangeBgm(&midi); }).empty());
}

TEST_F(SoundTest, SlotOfUnknownKindPlaysNothingButIsRemembered) {
  SoundSlot empty{0, SoundKind::None};
  // Kind None starts nothing, yet the handle is still stored as the current music.
  EXPECT_TRUE(CallsOf([&] { ChangeBgm(&empty); }).empty());
  EXPECT_EQ(currentBgm.handle, 0);
  EXPECT_TRUE(CallsOf([] { RefreshBgmVolume(); }).empty());
}

TEST_F(SoundTest, FailedLoadIsSilent) {
  SoundSlot failed{-1, SoundKind::Music};
  ChangeBgm(&failed);
  // A slot with handle -1 is never played or refreshed, and the next change issues no stop for it.
  EXPECT_EQ(CallsOf([] { RefreshBgmVolume(); }), Calls{});
  SoundSlot music = kMidiMusic;
  EXPECT_EQ(CallsOf([&] { ChangeBgm(&music); }),
            (Calls{Call::SetMusicVolume(255), Call::PlayMusic(2000, 3)}));
}

}  // namespace
