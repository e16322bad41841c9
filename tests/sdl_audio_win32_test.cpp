// Music on Windows: SDL_mixer's Timidity with the patches beside the executable (the build
// folder has a copy, as the zip does). Both pieces load and play on the dummy driver, and the
// music volume moves the music alone, never the effects' channels.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/sdl_audio.h"
#include "platform/platform.h"

namespace {

using Platform::SdlAudio;

class SdlAudioWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(audio.Open(), 0);
  }
  void TearDown() override {
    audio.Close();
    SDL_Quit();
  }
  static std::string Resource(const char* name) {
    return std::string(LUMIVESK_SOURCE_DIR) + "/Resource/sound/" + name;
  }

  SdlAudio audio;
};

TEST_F(SdlAudioWin32, TheShippedPatchesAreUsed) { EXPECT_TRUE(audio.HasSoundFont()); }

TEST_F(SdlAudioWin32, BothPiecesPlayThroughTheSynthesizer) {
  for (const char* piece : {"hana.mid", "peterwolf.mid"}) {
    SCOPED_TRACE(piece);
    const int handle = audio.LoadMusic(Resource(piece));
    ASSERT_GE(handle, 0) << Mix_GetError();
    ASSERT_EQ(audio.PlayMusic(handle, Platform::PlayLoop), 0) << Mix_GetError();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    SDL_Delay(300);  // the mixer thread renders the piece meanwhile
    EXPECT_EQ(audio.StopMusic(handle), 0);
  }
}

TEST_F(SdlAudioWin32, MusicVolumeLeavesTheEffectsAlone) {
  const int sound = audio.LoadSound(Resource("cursor18.wav"), 3);
  ASSERT_GE(sound, 0) << Mix_GetError();
  ASSERT_EQ(audio.SetSoundVolume(200, sound), 0);
  const int effects = Mix_Volume(0, -1);
  const int music = audio.LoadMusic(Resource("hana.mid"));
  ASSERT_GE(music, 0);
  ASSERT_EQ(audio.PlayMusic(music, Platform::PlayLoop), 0);
  for (int level : {255, 100, 1, 0, 180}) {
    SCOPED_TRACE(level);
    ASSERT_EQ(audio.SetMusicVolume(level), 0);
    if (level > 0) {
      EXPECT_EQ(Mix_VolumeMusic(-1), SdlAudio::MusicMixerVolume(level));
    }
    EXPECT_EQ(audio.IsMusicSilenced(), level == 0);
    for (int channel = 0; channel < 3; ++channel) EXPECT_EQ(Mix_Volume(channel, -1), effects);
  }
  EXPECT_EQ(audio.PlaySound(sound, 1, true), 0);
  SDL_Delay(100);
}

}  // namespace
