#include "platform/sdl_audio.h"

namespace Platform {

SdlAudio::SdlAudio() = default;
SdlAudio::~SdlAudio() = default;
int SdlAudio::Open() { return 0; }
void SdlAudio::Close() {}
int SdlAudio::LoadSound(const std::string&, int) { return -1; }
int SdlAudio::LoadMusic(const std::string&) { return -1; }
int SdlAudio::SetSoundVolume(int, int) { return -1; }
int SdlAudio::PlaySound(int, int, bool) { return -1; }
int SdlAudio::StopSound(int) { return -1; }
int SdlAudio::SetMusicVolume(int) { return 0; }
int SdlAudio::PlayMusic(int, int) { return -1; }
int SdlAudio::StopMusic(int) { return -1; }

}  // namespace Platform
