// Fuzz target for sounds and music: any bytes are stored as a sound file and loaded through
// the platform's audio code the way the game loads it: a ".wav" or ".mp3" sound effect
// (SDL2_mixer's decoders; an accepted sound is also decoded from memory) or a ".mid" piece of
// music (read whole by the game's MIDI reader, which checks every event). Input: one byte
// choosing the file's extension (0 wav, 1 mp3, 2 mid), then the file's bytes.
#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_common.h"
#include "platform/audio/sdl_audio.h"

namespace {

constexpr std::array<const char*, 3> Extensions = {"wav", "mp3", "mid"};
// Every so many inputs the mixer is closed and opened again: loaded sounds stay until then.
constexpr int InputsPerOpening = 64;

std::unique_ptr<Platform::SdlAudio> audio;
int inputsSinceOpening = 0;

void OpenAudio() {
  // No soundfont: loading it at every opening would take seconds under the sanitizers, and a
  // piece of music is read and checked whole when it loads, with or without one.
  audio = std::make_unique<Platform::SdlAudio>(false);
  if (audio->Open() != 0) Fuzz::Fail("the audio device did not open");
  inputsSinceOpening = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_EVENTS) != 0) Fuzz::Fail("SDL did not start");
  OpenAudio();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return -1;
  const char* extension = Extensions[data[0] % Extensions.size()];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string path = Fuzz::ScratchDirectory() + "/fuzz." + extension;
  if (!Fuzz::WriteFile(path, bytes)) Fuzz::Fail("cannot write " + path);

  if (++inputsSinceOpening > InputsPerOpening) {
    audio.reset();  // closes the mixer and frees everything it loaded
    OpenAudio();
  }
  // As the resource loader does: ".wav" and ".mp3" files are sound effects, ".mid" is music.
  if (std::string_view(extension) == "mid") {
    const int music = audio->LoadMusic(path);
    if (music >= 0 && audio->PlayMusic(music, 3) != 0) Fuzz::Fail("a loaded piece is lost");
    return 0;
  }
  const int sound = audio->LoadSound(path, 3);
  if (sound >= 0 && audio->SetSoundVolume(128, sound) != 0) Fuzz::Fail("a loaded sound is lost");

  if (sound < 0) return 0;
  // A sound the game accepted, decoded again straight from memory, as a sound packed in memory
  // would be read (the game's own checks run on files, so only accepted bytes go this way).
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 0)) Mix_FreeChunk(chunk);
  SDL_RWclose(stream);
  return 0;
}
