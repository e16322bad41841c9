// Tests of the SDL2_mixer back end on the dummy audio driver: volume curves, the three
// channels per sound used in turn, MIDI music at level 0, bad files and the fallback to the
// dummy driver when no device can be opened.
#include "platform/audio/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "rc_fixtures.h"
#include "tests/support/environment.h"

namespace {

using Platform::SdlAudio;

// The volume is 128 times the square root of level over 255, rounded, with levels clamped to
// 0..255. For example, 128 gives 128 × 0.708, which rounds to 91, and 1 gives 8.
TEST(SdlAudioVolume, SoundLevelsFollowTheSquareRootCurve) {
  const std::vector<std::pair<int, int>> table{{255, 128}, {300, 128}, {256, 128}, {0, 0},
                                               {-3, 0},    {1, 8},     {64, 64},   {128, 91}};
  for (const auto& [level, volume] : table) {
    EXPECT_EQ(SdlAudio::SoundMixerVolume(level), volume) << "level " << level;
  }
}

TEST(SdlAudioVolume, MusicLevelsFollowTheAttenuationFormula) {
  // 191: -2540 cB; 223: -1290 cB; 254: -79 cB; 255: exactly full.
  const std::vector<std::pair<int, int>> table{{255, 128}, {256, 128}, {254, 117}, {223, 29},
                                               {191, 7},   {0, 1},     {-1, 1},    {1, 1}};
  for (const auto& [level, volume] : table) {
    EXPECT_EQ(SdlAudio::MusicMixerVolume(level), volume) << "level " << level;
  }
}

// The dummy driver is set before Open so no sound device is needed.
class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestSupport::SetEnvironment("SDL_AUDIODRIVER", "dummy");
    ASSERT_EQ(audio.Open(), 0);
  }
  void TearDown() override {
    audio.Close();
    SDL_Quit();  // as the platform does at shut-down; frees SDL's own bookkeeping
  }

  RcFixtures::ScratchDirectory scratch;
  SdlAudio audio;
};

TEST_F(SdlAudioTest, OpensOnTheDummyDriver) {
  EXPECT_TRUE(audio.IsOpen());
  EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
  EXPECT_EQ(audio.Open(), 0);  // a second open changes nothing
}

TEST_F(SdlAudioTest, InvalidHandlesAreRefused) {
  // With nothing loaded even handle 0 is invalid, and every call refuses it with -1.
  for (int handle : {-1, 0, 5}) {
    EXPECT_EQ(audio.SetSoundVolume(255, handle), -1);
    EXPECT_EQ(audio.PlaySound(handle, 1, true), -1);
    EXPECT_EQ(audio.StopSound(handle), -1);
    EXPECT_EQ(audio.PlayMusic(handle, 3), -1);
    EXPECT_EQ(audio.StopMusic(handle), -1);
  }
}

// Each sound loaded with 3 reserves three channels of its own: the first sound gets 0 to 2 and the
// second 3 to 5, so six are allocated.
TEST_F(SdlAudioTest, EachSoundPlaysOnItsThreeChannelsInTurn) {
  RcFixtures::WriteFile("long.wav", RcFixtures::MakeWav(3000));
  const int first = audio.LoadSound("long.wav", 3);
  const int second = audio.LoadSound("long.wav", 3);
  ASSERT_EQ(first, 0);
  ASSERT_EQ(second, 1);
  // A count of -1 only queries the number of allocated channels.
  EXPECT_EQ(Mix_AllocateChannels(-1), 6);

  std::vector<int> channels;
  for (int play = 0; play < 4; ++play) {
    ASSERT_EQ(audio.PlaySound(first, 1, true), 0);
    channels.push_back(audio.LastChannel(first));
  }
  EXPECT_EQ(channels, (std::vector<int>{0, 1, 2, 0}));  // the fourth restarts the oldest
  EXPECT_TRUE(Mix_Playing(1) && Mix_Playing(2));
  audio.PlaySound(second, 3, true);
  EXPECT_EQ(audio.LastChannel(second), 3);

  // Stopping the first sound stops all three of its channels but leaves the second sound's channel
  // 3 playing.
  EXPECT_EQ(audio.StopSound(first), 0);
  EXPECT_FALSE(Mix_Playing(0) || Mix_Playing(1) || Mix_Playing(2));
  EXPECT_TRUE(Mix_Playing(3));
}

// A level of 128 becomes mixer volume 91 on all three of the sound's channels. The two plays take
// channels 0 and then 1, and the second restores 91 over the 5 set by hand.
TEST_F(SdlAudioTest, SoundVolumeIsKeptAndAppliedToEveryChannel) {
  RcFixtures::WriteFile("click.wav", RcFixtures::MakeWav(100));
  const int sound = audio.LoadSound("click.wav", 3);
  ASSERT_GE(sound, 0);
  EXPECT_EQ(audio.SetSoundVolume(128, sound), 0);
  for (int channel = 0; channel < 3; ++channel) EXPECT_EQ(Mix_Volume(channel, -1), 91);
  Mix_Volume(1, 5);  // a later play puts the sound's own volume back
  audio.PlaySound(sound, 1, true);
  audio.PlaySound(sound, 1, true);
  EXPECT_EQ(Mix_Volume(1, -1), 91);
  EXPECT_EQ(audio.SetSoundVolume(0, sound), 0);
  EXPECT_EQ(Mix_Volume(2, -1), 0);
}

// Missing, truncated, mislabelled and empty files are all refused.
TEST_F(SdlAudioTest, BadSoundFilesAreRefused) {
  RcFixtures::WriteFile("broken.wav", RcFixtures::Truncated(RcFixtures::MakeWav(100), 30));
  RcFixtures::WriteFile("text.mp3", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'm', 'p', '3'});
  RcFixtures::WriteFile("empty.wav", {});
  for (const char* path : {"missing.wav", "broken.wav", "text.mp3", "empty.wav"}) {
    EXPECT_EQ(audio.LoadSound(path, 3), -1) << path;
  }
  // No channel is reserved for them, so the count stays 0.
  EXPECT_EQ(Mix_AllocateChannels(-1), 0);  // no channel was set aside for them
}

// A truncated file, one cut inside its data, plain text and a WAV named .mid are all refused as
// music.
TEST_F(SdlAudioTest, BadMusicFilesAreRefused) {
  RcFixtures::WriteFile("broken.mid", RcFixtures::Truncated(RcFixtures::MakeMidi(), 10));
  RcFixtures::WriteFile("overrun.mid", RcFixtures::Truncated(RcFixtures::MakeMidi(), 25));
  RcFixtures::WriteFile("text.mid", {'h', 'e', 'l', 'l', 'o', '\n'});
  RcFixtures::WriteFile("wave.mid", RcFixtures::MakeWav(100));
  for (const char* path : {"missing.mid", "broken.mid", "overrun.mid", "text.mid", "wave.mid"}) {
    EXPECT_EQ(audio.LoadMusic(path), -1) << path;
  }
}

// Level 223 gives mixer volume 29, and the gain is that volume over 128 times 1.2. Level 0 sets
// the silenced state and keeps the last gain, and level 255 gives the full 1.2.
TEST_F(SdlAudioTest, MusicLevelZeroPausesInsteadOfMutingTheSynthesizer) {
  RcFixtures::WriteFile("song.mid", RcFixtures::MakeMidi());
  const int song = audio.LoadMusic("song.mid");
  ASSERT_EQ(song, 0);
  EXPECT_EQ(audio.SetMusicVolume(223), 0);
  ASSERT_EQ(audio.PlayMusic(song, 3), 0);
  EXPECT_TRUE(audio.IsMusicPlaying());
  EXPECT_FLOAT_EQ(audio.MusicGain(), 29 * 1.2f / 128);

  audio.SetMusicVolume(0);
  EXPECT_TRUE(audio.IsMusicSilenced());
  EXPECT_FLOAT_EQ(audio.MusicGain(), 29 * 1.2f / 128);  // never 0

  audio.PlayMusic(song, 3);  // a new start while silenced stays silent
  EXPECT_TRUE(audio.IsMusicSilenced());

  audio.SetMusicVolume(255);
  EXPECT_FALSE(audio.IsMusicSilenced());
  EXPECT_FLOAT_EQ(audio.MusicGain(), 1.2f);

  EXPECT_EQ(audio.StopMusic(song), 0);
  EXPECT_FALSE(audio.IsMusicPlaying());
}

// After Close every call returns -1, including a new load.
TEST_F(SdlAudioTest, CloseFreesEverythingAndRefusesLaterCalls) {
  RcFixtures::WriteFile("click.wav", RcFixtures::MakeWav(100));
  ASSERT_EQ(audio.LoadSound("click.wav", 3), 0);
  audio.Close();
  EXPECT_FALSE(audio.IsOpen());
  EXPECT_EQ(audio.PlaySound(0, 1, true), -1);
  EXPECT_EQ(audio.LoadSound("click.wav", 3), -1);
  audio.Close();  // twice is harmless
}

// Both the environment variable and SDL's hint name a driver that does not exist, yet Open still
// succeeds on the dummy, where a sound loads and plays.
TEST(SdlAudioFallback, NoUsableDriverFallsBackToTheDummy) {
  const auto saved = TestSupport::GetEnvironment("SDL_AUDIODRIVER");
  TestSupport::SetEnvironment("SDL_AUDIODRIVER", "no-such-driver");
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "no-such-driver");
  {
    SdlAudio audio;
    EXPECT_EQ(audio.Open(), 0);
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    RcFixtures::ScratchDirectory scratch;
    RcFixtures::WriteFile("click.wav", RcFixtures::MakeWav(100));
    const int sound = audio.LoadSound("click.wav", 3);
    EXPECT_EQ(sound, 0);
    EXPECT_EQ(audio.PlaySound(sound, 1, true), 0);
  }
  // Both are put back so later tests in the same process open the dummy driver.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  TestSupport::RestoreEnvironment("SDL_AUDIODRIVER", saved);
}

}  // namespace
