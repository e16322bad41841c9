// Sound effects and MIDI music on SDL2_mixer. Each sound owns a few mixer channels that it
// plays on in turn, so one effect can overlap itself; MIDI music is synthesised by fluidsynth
// with the General MIDI soundfont installed on the system, or by SDL_mixer's Timidity with the
// instrument patches shipped beside the executable (the Windows zip).
#include "platform/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/regular_file.h"

namespace Platform {
namespace {

constexpr int kFrequency = 44100;
constexpr int kStereo = 2;
constexpr int kChunkSamples = 1024;
constexpr int kFullLevel = 255;
constexpr int kPlayLoop = 3;
// Larger MIDI files are refused unread; the game's pieces are a few kilobytes.
constexpr std::size_t kMaxMidiBytes = 16 * 1024 * 1024;

// General MIDI soundfonts, in order of preference (Debian's timgm6mb-soundfont first).
constexpr std::array<const char*, 3> kSoundFonts{
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

void LogAudio(const char* what, const char* detail) {
  std::fprintf(stderr, "lumivesk: audio: %s%s%s\n", what, detail[0] != '\0' ? ": " : "", detail);
}

int LoopsOf(int playType) { return playType == kPlayLoop ? -1 : 0; }

std::uint32_t BigEndian(const unsigned char* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

// Whether every chunk of a RIFF WAVE file fits in the file. SDL's WAV reader allocates a
// chunk's declared size before reading it, so a damaged header asked for gigabytes (found by
// fuzzing); such a file is refused instead. Anything that is not RIFF WAVE (MP3) passes on to
// the decoders. The stream is left at its start.
bool WaveChunksFit(SDL_RWops* stream) {
  const Sint64 size = SDL_RWsize(stream);
  unsigned char header[12];
  bool fits = true;
  if (size >= 12 && SDL_RWread(stream, header, 1, sizeof header) == sizeof header &&
      std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0) {
    Sint64 at = 12;
    while (fits && size - at >= 8) {
      unsigned char chunk[8];
      fits = SDL_RWseek(stream, at, RW_SEEK_SET) == at &&
             SDL_RWread(stream, chunk, 1, sizeof chunk) == sizeof chunk;
      const Sint64 length = static_cast<Sint64>(chunk[4] | chunk[5] << 8 | chunk[6] << 16 |
                                                static_cast<std::uint32_t>(chunk[7]) << 24);
      fits = fits && length <= size - at - 8;
      at += 8 + length + (length & 1);  // chunks are padded to an even length
    }
  }
  SDL_RWseek(stream, 0, RW_SEEK_SET);
  return fits;
}

// Checks the chunk structure of a standard MIDI file: an "MThd" header of at least six bytes
// naming one or more tracks, then chunks that all fit in the file, as many "MTrk" chunks as
// the header names among them. The synthesizer reads the events only when the music plays, so
// a broken file is caught here, when it loads.
bool IsWellFormedMidiFile(const std::string& path) {
  std::vector<unsigned char> data;
  if (!ReadRegularFile(path, kMaxMidiBytes, &data)) return false;
  const std::size_t size = data.size();
  if (size < 14 || std::memcmp(data.data(), "MThd", 4) != 0) return false;
  const std::uint32_t headerLength = BigEndian(&data[4], 4);
  const std::uint32_t tracks = BigEndian(&data[10], 2);
  if (headerLength < 6 || headerLength > size - 8 || tracks == 0) return false;
  std::size_t at = 8 + headerLength;
  std::uint32_t trackChunks = 0;
  while (at < size) {
    if (size - at < 8) return false;
    const std::uint32_t length = BigEndian(&data[at + 4], 4);
    if (length > size - at - 8) return false;
    if (std::memcmp(&data[at], "MTrk", 4) == 0) ++trackChunks;
    at += 8 + length;
  }
  return trackChunks >= tracks;
}

// The Windows zip carries a small set of instrument patches for SDL_mixer's built-in Timidity
// synthesizer beside the executable (timidity/timidity.cfg). Timidity renders the music in software
// like fluidsynth, so the music volume stays the music's own and a headless run stays silent
// (Windows' own MIDI device would change the volume of the whole program and play even in
// headless runs). Set before Mix_Init, which starts the synthesizer.
bool UseBundledPatches(std::string& config) {
  std::unique_ptr<char, void (*)(void*)> base(SDL_GetBasePath(), SDL_free);
  if (!base) return false;
  std::string file = std::string(base.get()) + "timidity/timidity.cfg";
  SDL_RWops* probe = SDL_RWFromFile(file.c_str(), "rb");
  if (probe == nullptr) return false;
  SDL_RWclose(probe);
  if (Mix_SetTimidityCfg(file.c_str()) == 0) return false;
  config = std::move(file);
  return true;
}

}  // namespace

void SdlAudio::ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
void SdlAudio::MusicDeleter::operator()(_Mix_Music* piece) const { Mix_FreeMusic(piece); }

SdlAudio::SdlAudio() = default;
SdlAudio::~SdlAudio() { Close(); }

int SdlAudio::SoundMixerVolume(int level) {
  if (level >= kFullLevel) return MIX_MAX_VOLUME;
  if (level <= 0) return 0;
  const double gain = std::sqrt(static_cast<double>(level) / kFullLevel);
  return static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
}

int SdlAudio::MusicMixerVolume(int level) {
  const int clamped = std::clamp(level, 0, kFullLevel);
  // Hundredths of a decibel, the product truncated; exactly 0 (full) at 255.
  const int centibels = clamped >= kFullLevel ? 0 : 10000 * clamped / 256 - 10000;
  const double gain = std::pow(10.0, centibels / 2000.0);
  const auto volume = static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
  // Never 0: fluidsynth at gain 0 drops its held notes for good. Level 0 pauses instead.
  return std::clamp(volume, 1, MIX_MAX_VOLUME);
}

bool SdlAudio::OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kStereo, kChunkSamples) == 0) return true;
    LogAudio("cannot open the audio device, going on without sound", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    LogAudio("no audio driver, going on without sound", SDL_GetError());
  }
  // No usable device: the dummy driver consumes the mix silently so the game still runs.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogAudio("cannot start the dummy audio driver", SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kStereo, kChunkSamples) != 0) {
    LogAudio("cannot open the dummy audio device", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

void SdlAudio::PickSoundFont() {
  soundFont.clear();
  if (!bundledPatches.empty()) {
    soundFont = bundledPatches;
    return;
  }
  for (const char* candidate : kSoundFonts) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) {
      soundFont = candidate;
      break;
    }
  }
  // Debian's SDL2_mixer ignores SDL_SOUNDFONTS for fluidsynth unless it is set here.
  if (soundFont.empty() || Mix_SetSoundFonts(soundFont.c_str()) == 0) {
    soundFont.clear();
    LogAudio("no General MIDI soundfont found, music stays silent", "");
  }
}

int SdlAudio::Open() {
  if (open) return 0;
  if (!OpenDevice()) return -1;
  open = true;
  bundledPatches.clear();
  UseBundledPatches(bundledPatches);
  const int wanted = MIX_INIT_MID | MIX_INIT_MP3;
  if ((Mix_Init(wanted) & wanted) != wanted) LogAudio("some decoders are missing", Mix_GetError());
  PickSoundFont();
  // Channels are handed out as sounds load.
  totalChannels = 0;
  Mix_AllocateChannels(0);
  musicVolume = MIX_MAX_VOLUME;
  musicSilenced = false;
  return 0;
}

void SdlAudio::Close() {
  if (!open) return;
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  sounds.clear();
  music.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  totalChannels = 0;
  musicSilenced = false;
  open = false;
}

SdlAudio::Sound* SdlAudio::FindSound(int handle) {
  if (handle < 0 || static_cast<std::size_t>(handle) >= sounds.size()) return nullptr;
  return &sounds[static_cast<std::size_t>(handle)];
}

bool SdlAudio::ValidMusic(int handle) const {
  return handle >= 0 && static_cast<std::size_t>(handle) < music.size();
}

int SdlAudio::LastChannel(int handle) const {
  if (handle < 0 || static_cast<std::size_t>(handle) >= sounds.size()) return -1;
  return sounds[static_cast<std::size_t>(handle)].lastChannel;
}

int SdlAudio::LoadSound(const std::string& path, int bufferCount) {
  if (!open) return -1;
  // Mix_LoadWAV_RW reads WAV and, through the music decoders, MP3. The stream is closed here:
  // SDL2_mixer 2.6 loses a stream it was asked to close when the format is not recognised.
  SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
  if (stream == nullptr) return -1;
  if (!WaveChunksFit(stream)) {
    SDL_RWclose(stream);
    return -1;
  }
  std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk(Mix_LoadWAV_RW(stream, 0));
  SDL_RWclose(stream);
  if (!chunk) return -1;
  const int channels = std::max(bufferCount, 1);
  if (Mix_AllocateChannels(totalChannels + channels) != totalChannels + channels) return -1;
  Sound sound;
  sound.chunk = std::move(chunk);
  sound.firstChannel = totalChannels;
  sound.channelCount = channels;
  totalChannels += channels;
  for (int i = 0; i < channels; ++i) Mix_Volume(sound.firstChannel + i, sound.volume);
  sounds.push_back(std::move(sound));
  return static_cast<int>(sounds.size()) - 1;
}

// Music is MIDI only. Without a soundfont a well-formed MIDI file is accepted as silent music
// so the game runs on; it is refused or accepted exactly as it would be with one.
int SdlAudio::LoadMusic(const std::string& path) {
  if (!open || !IsWellFormedMidiFile(path)) return -1;
  Music piece;
  if (!soundFont.empty()) {
    piece.reset(Mix_LoadMUS(path.c_str()));
    if (!piece) return -1;
  }
  music.push_back(std::move(piece));
  return static_cast<int>(music.size()) - 1;
}

int SdlAudio::SetSoundVolume(int level, int handle) {
  Sound* sound = FindSound(handle);
  if (sound == nullptr) return -1;
  sound->volume = SoundMixerVolume(level);
  for (int i = 0; i < sound->channelCount; ++i) Mix_Volume(sound->firstChannel + i, sound->volume);
  return 0;
}

int SdlAudio::PlaySound(int handle, int playType, bool /*fromTop*/) {
  Sound* sound = FindSound(handle);
  if (sound == nullptr) return -1;
  // The sound's channels are used in turn: a play on a channel that still sounds (the oldest
  // of the three) cuts it off and starts again from the top.
  const int channel = sound->firstChannel + sound->nextChannel;
  sound->nextChannel = (sound->nextChannel + 1) % sound->channelCount;
  Mix_HaltChannel(channel);
  Mix_Volume(channel, sound->volume);
  if (Mix_PlayChannel(channel, sound->chunk.get(), LoopsOf(playType)) < 0) return -1;
  sound->lastChannel = channel;
  return 0;
}

int SdlAudio::StopSound(int handle) {
  Sound* sound = FindSound(handle);
  if (sound == nullptr) return -1;
  for (int i = 0; i < sound->channelCount; ++i) Mix_HaltChannel(sound->firstChannel + i);
  return 0;
}

// Level 0 is realised by pausing the music rather than with mixer volume 0: fluidsynth at gain
// 0 silences the notes being held for good, so they would not come back at a later level.
int SdlAudio::SetMusicVolume(int level) {
  if (!open) return 0;
  if (level <= 0) {
    musicSilenced = true;
    Mix_PauseMusic();
    return 0;
  }
  musicVolume = MusicMixerVolume(level);
  Mix_VolumeMusic(musicVolume);
  if (musicSilenced) {
    musicSilenced = false;
    Mix_ResumeMusic();
  }
  return 0;
}

int SdlAudio::PlayMusic(int handle, int playType) {
  if (!ValidMusic(handle)) return -1;
  Mix_HaltMusic();
  Mix_Music* piece = music[static_cast<std::size_t>(handle)].get();
  if (piece == nullptr) return 0;  // no soundfont: silent
  if (Mix_PlayMusic(piece, LoopsOf(playType)) != 0) return -1;
  Mix_VolumeMusic(musicVolume);
  if (musicSilenced) {
    Mix_PauseMusic();
  } else {
    Mix_ResumeMusic();
  }
  return 0;
}

int SdlAudio::StopMusic(int handle) {
  if (!ValidMusic(handle)) return -1;
  Mix_HaltMusic();
  return 0;
}

}  // namespace Platform
