// Sound effects and MIDI music on SDL2_mixer, used by the SDL platform.
#pragma once

#include <string>

namespace Platform {

class SdlAudio {
 public:
  SdlAudio();
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the audio device (falls back to the dummy driver); 0 on success.
  int Open();
  void Close();

  int LoadSound(const std::string& path, int bufferCount);
  int LoadMusic(const std::string& path);
  int SetSoundVolume(int level, int handle);
  int PlaySound(int handle, int playType, bool fromTop);
  int StopSound(int handle);
  int SetMusicVolume(int level);
  int PlayMusic(int handle, int playType);
  int StopMusic(int handle);
};

}  // namespace Platform
