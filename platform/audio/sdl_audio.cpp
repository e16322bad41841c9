// Sound effects and MIDI music on SDL2_mixer. Each sound owns a few mixer channels that it
// plays on in turn, so one effect can overlap itself; MIDI music is read and checked when it
// loads and played by one synthesizer (MusicSynth): FluidSynth with the General MIDI soundfont
// installed on the system, or SDL_mixer's Timidity with the instrument patches shipped beside
// the executable (the Windows zip).
#include "platform/audio/sdl_audio.h"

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

#include "platform/audio/midi_song.h"
#include "platform/audio/music_synth.h"
#include "platform/audio/sound_checks.h"
#include "platform/os/os.h"
#include "platform/os/regular_file.h"

namespace Platform {
namespace {

constexpr int kFrequency = 44100;
constexpr int kStereo = 2;
constexpr int kChunkSamples = 1024;
constexpr int kFullLevel = 255;
constexpr int kPlayLoop = 3;

#ifndef __EMSCRIPTEN__  // a page has only the patches it fetches
// General MIDI soundfonts, in order of preference (Debian's timgm6mb-soundfont first).
constexpr std::array<const char*, 3> kSoundFonts{
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};
#endif

std::function<void(std::string_view)>& AudioLog() {
  static std::function<void(std::string_view)> log;
  return log;
}

void LogAudio(const char* what, const char* detail) {
  std::fprintf(stderr, "lumivesk: audio: %s%s%s\n", what, detail[0] != '\0' ? ": " : "", detail);
  if (AudioLog()) {
    AudioLog()(std::string("audio: ") + what + (detail[0] != '\0' ? ": " : "") + detail);
  }
}

// The synthesizer is kept for the whole process and serves every opening of the device with
// the same output rate and soundfont: a game started again in the same process (the harness,
// the bench) neither loads the soundfont again nor leaves the memory of a freed one behind.
std::shared_ptr<MusicSynth> SharedSynth(int sampleRate, const std::string& soundFont) {
  static std::shared_ptr<MusicSynth> kept;
  if (!kept || kept->SampleRate() != sampleRate || kept->SoundFont() != soundFont) {
    kept.reset();
    kept = std::make_shared<MusicSynth>(sampleRate, soundFont);
  }
  return kept;
}

int LoopsOf(int playType) { return playType == kPlayLoop ? -1 : 0; }

#if defined(_WIN32) || defined(__EMSCRIPTEN__)  // SDL_mixer's Timidity
// The Windows zip and the browser's data package carry a small set of instrument patches for
// SDL_mixer's built-in Timidity synthesizer beside the executable (timidity/timidity.cfg). Timidity
// renders the music in software like FluidSynth, so the music volume stays the music's own and a
// headless run stays silent (Windows' own MIDI device would change the volume of the whole program
// and play even in headless runs). Set before Mix_Init, which starts the synthesizer.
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
#endif

}  // namespace

void SetAudioLog(std::function<void(std::string_view)> log) { AudioLog() = std::move(log); }

void SdlAudio::ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

SdlAudio::SdlAudio(bool withSoundFont) : synthesizeMusic(withSoundFont) {}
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

// The soundfont loads on the synthesizer's own thread while SDL starts and the window and its
// renderer are made, instead of beside the first frames. Open takes this synthesizer when the
// device plays at the usual rate (SharedSynth keeps it until then).
void SdlAudio::StartSynthesizer() {
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)  // FluidSynth and its soundfont
  if (!synthesizeMusic || open) return;
  for (const char* candidate : kSoundFonts) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) {
      SharedSynth(kFrequency, candidate);
      return;
    }
  }
#endif
}

void SdlAudio::PickSoundFont() {
  soundFont.clear();
#if defined(_WIN32) || defined(__EMSCRIPTEN__)  // SDL_mixer's Timidity
  if (UseBundledPatches(soundFont)) return;
#endif
#ifndef __EMSCRIPTEN__  // a page fetches its patches once the title shows (TakeArrivedPatches)
  for (const char* candidate : kSoundFonts) {
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error)) {
      soundFont = candidate;
      break;
    }
  }
  if (soundFont.empty()) LogAudio("no General MIDI soundfont found, music stays silent", "");
#endif
}

int SdlAudio::Open() {
  if (open) return 0;
  if (!OpenDevice()) return -1;
  open = true;
  PickSoundFont();
#if defined(_WIN32) || defined(__EMSCRIPTEN__)  // SDL_mixer's Timidity
  // SDL_mixer's Timidity plays the music there.
  constexpr int decoders = MIX_INIT_MP3 | MIX_INIT_MID;
#else
  constexpr int decoders = MIX_INIT_MP3;
#endif
  if ((Mix_Init(decoders) & decoders) != decoders) {
    LogAudio("some decoders are missing", Mix_GetError());
  }
  int frequency = kFrequency;
  Uint16 format = 0;
  int outputChannels = kStereo;
  Mix_QuerySpec(&frequency, &format, &outputChannels);
  // One synthesizer for every piece, started on a thread of its own: the soundfont takes tens
  // of milliseconds to load, which no frame waits for. SDL_mixer would make a synthesizer and
  // load the soundfont for each piece, on the main thread, when the piece loads.
  const bool sixteenBit = format == AUDIO_S16SYS && outputChannels > 0;
  if (!sixteenBit) LogAudio("the audio device is not 16-bit, music stays silent", "");
  musicOutput = sixteenBit && synthesizeMusic;
  synth = SharedSynth(frequency, musicOutput ? soundFont : std::string());
  synth->SetVolume(MIX_MAX_VOLUME);
  synth->SetPaused(false);
  sampleRate = frequency;
  synth->Attach(outputChannels);
  // Channels are handed out as sounds load.
  totalChannels = 0;
  Mix_AllocateChannels(0);
  musicVolume = MIX_MAX_VOLUME;
  musicSilenced = false;
  return 0;
}

void SdlAudio::Close() {
  if (!open) return;
  // Once detached the synthesizer neither renders nor plays a piece, so the pieces can go.
  synth->Detach();
  Mix_HaltChannel(-1);
  for (const Music& piece : music) synth->Forget(piece.get());
  synth.reset();
  sounds.clear();
  music.clear();
  handles.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  totalChannels = 0;
  musicSilenced = false;
  open = false;
}

const SdlAudio::HandleEntry* SdlAudio::FindHandle(int handle, HandleKind kind) const {
  if (handle < 0 || static_cast<std::size_t>(handle) >= handles.size()) return nullptr;
  const HandleEntry& entry = handles[static_cast<std::size_t>(handle)];
  return entry.kind == kind ? &entry : nullptr;
}

int SdlAudio::AddHandle(HandleKind kind, std::size_t index) {
  handles.push_back(HandleEntry{kind, index});
  return static_cast<int>(handles.size()) - 1;
}

SdlAudio::Sound* SdlAudio::FindSound(int handle) {
  const HandleEntry* entry = FindHandle(handle, HandleKind::Sound);
  return entry != nullptr ? &sounds[entry->index] : nullptr;
}

SdlAudio::Music* SdlAudio::FindMusic(int handle) {
  const HandleEntry* entry = FindHandle(handle, HandleKind::Music);
  return entry != nullptr ? &music[entry->index] : nullptr;
}

int SdlAudio::LastChannel(int handle) const {
  const HandleEntry* entry = FindHandle(handle, HandleKind::Sound);
  return entry != nullptr ? sounds[entry->index].lastChannel : -1;
}

int SdlAudio::LoadSound(const std::string& path, int bufferCount) {
  if (!open) return -1;
  // Mix_LoadWAV_RW reads WAV and, through the music decoders, MP3. The stream is closed here:
  // SDL2_mixer 2.6 loses a stream it was asked to close when the format is not recognised.
  OpenedFile opened = OpenRegularFile(path);
  if (!opened.file) return -1;
  SDL_RWops* stream = SDL_RWFromFP(opened.file.release(), SDL_TRUE);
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
  return AddHandle(HandleKind::Sound, sounds.size() - 1);
}

// Music is MIDI only. The whole file is read and checked here, when it loads, so a file the
// synthesizer could not play is refused (and named by the loading screen) instead of failing
// while it plays. Without a soundfont a good file is accepted and plays silently.
int SdlAudio::LoadMusic(const std::string& path) {
  if (!open) return -1;
  const FileContents file = Os::ReadFileContents(path, MaxMidiFileBytes);
  if (file.status != ReadStatus::Ok) return -1;
  const std::vector<unsigned char> data(file.bytes.begin(), file.bytes.end());
  auto song = std::make_unique<MidiSong>();
  std::string reason;
  if (!ParseMidiSong(data.data(), data.size(), sampleRate, song.get(), &reason)) {
    LogAudio(path.c_str(), reason.c_str());
    return -1;
  }
  if (!song->hasNotes) LogAudio(path.c_str(), "holds no notes and plays silently");
  if (!synth->Prepare(song.get(), data)) {
    LogAudio(path.c_str(), "the synthesizer refuses it");
    return -1;
  }
  music.push_back(std::move(song));
  return AddHandle(HandleKind::Music, music.size() - 1);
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

// Level 0 is realised by pausing the music rather than with gain 0: FluidSynth at gain 0
// silences the notes being held for good, so they would not come back at a later level.
int SdlAudio::SetMusicVolume(int level) {
  if (!open) return 0;
  if (level <= 0) {
    musicSilenced = true;
    synth->SetPaused(true);
    return 0;
  }
  musicVolume = MusicMixerVolume(level);
  synth->SetVolume(musicVolume);
  if (musicSilenced) {
    musicSilenced = false;
    synth->SetPaused(false);
  }
  return 0;
}

int SdlAudio::PlayMusic(int handle, int playType) {
  Music* piece = FindMusic(handle);
  if (piece == nullptr) return -1;
  synth->SetVolume(musicVolume);
  synth->SetPaused(musicSilenced);
  synth->Play(piece->get(), playType == kPlayLoop);
  return 0;
}

int SdlAudio::StopMusic(int handle) {
  if (FindMusic(handle) == nullptr) return -1;
  synth->Stop();
  return 0;
}

bool SdlAudio::IsMusicPlaying() const { return synth && synth->IsPlaying(); }
float SdlAudio::MusicGain() const { return synth ? synth->Gain() : 0.0f; }
bool SdlAudio::WaitForSynthesizer() { return synth && synth->WaitUntilReady(); }

int SdlAudio::TakeArrivedPatches() {
#if defined(_WIN32) || defined(__EMSCRIPTEN__)  // SDL_mixer's Timidity
  if (!open || !musicOutput || !soundFont.empty()) return 0;
  std::string config;
  if (!UseBundledPatches(config)) {
    LogAudio("the instrument patches cannot be read, music stays silent", "");
    return 0;
  }
  soundFont = config;
  return synth->UsePatches(std::move(config));
#else
  return 0;
#endif
}

}  // namespace Platform
