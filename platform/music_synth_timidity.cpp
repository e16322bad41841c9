// MIDI music on SDL_mixer's built-in Timidity synthesizer (the Windows build, which has no
// FluidSynth). SDL_mixer loads the patches Timidity's configuration names when a piece is
// handed to it, so that happens in Prepare, at loading; its music volume is its own, apart
// from the channels of the sound effects.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/music_synth.h"

namespace Platform {
namespace {

// Mixer volume 128 stands for FluidSynth's gain 1.2 on Linux; Gain reports the same scale.
constexpr float kFullGain = 1.2f;
constexpr int kFullMixerVolume = 128;

}  // namespace

void MusicSynth::MusicDeleter::operator()(_Mix_Music* piece) const { Mix_FreeMusic(piece); }

MusicSynth::MusicSynth(int sampleRate, std::string soundFont)
    : sampleRate_(sampleRate), soundFont_(std::move(soundFont)) {}

MusicSynth::~MusicSynth() = default;

// SDL_mixer renders the pieces itself; only the music's own volume is set here.
void MusicSynth::Attach(int /*outputChannels*/) { Mix_VolumeMusic(volume_); }

void MusicSynth::Detach() {
  Mix_HaltMusic();
  song_ = nullptr;
}

bool MusicSynth::Prepare(const MidiSong* song, const std::vector<unsigned char>& file) {
  if (soundFont_.empty()) return true;  // no patches: the piece plays silently
  Piece piece;
  piece.file = file;
  SDL_RWops* stream = SDL_RWFromConstMem(piece.file.data(), static_cast<int>(piece.file.size()));
  if (stream == nullptr) return false;
  piece.music.reset(Mix_LoadMUSType_RW(stream, MUS_MID, SDL_TRUE));
  if (!piece.music) {
    std::fprintf(stderr, "lumivesk: audio: Timidity: %s\n", Mix_GetError());
    return false;
  }
  pieces_[song] = std::move(piece);
  return true;
}

void MusicSynth::Forget(const MidiSong* song) {
  if (song_ == song) Detach();
  pieces_.erase(song);
}

// A song without notes plays once, silently, as with FluidSynth: it is not handed to SDL_mixer
// at all when there are no patches, and otherwise plays as SDL_mixer plays it.
void MusicSynth::Play(const MidiSong* song, bool loop) {
  Mix_HaltMusic();
  song_ = song;
  const auto found = pieces_.find(song);
  if (found == pieces_.end()) return;
  const bool looped = loop && song->hasNotes;
  if (Mix_PlayMusic(found->second.music.get(), looped ? -1 : 0) != 0) {
    std::fprintf(stderr, "lumivesk: audio: Timidity: %s\n", Mix_GetError());
    song_ = nullptr;
    return;
  }
  Mix_VolumeMusic(volume_);
  if (paused_) Mix_PauseMusic();
}

void MusicSynth::Stop() {
  Mix_HaltMusic();
  song_ = nullptr;
}

void MusicSynth::SetVolume(int mixerVolume) {
  volume_ = std::clamp(mixerVolume, 0, kFullMixerVolume);
  Mix_VolumeMusic(volume_);
}

void MusicSynth::SetPaused(bool paused) {
  paused_ = paused;
  if (paused) {
    Mix_PauseMusic();
  } else {
    Mix_ResumeMusic();
  }
}

bool MusicSynth::IsPlaying() const {
  if (song_ == nullptr) return false;
  // Without patches a piece "plays" silently until stopped, like a looping one.
  return pieces_.find(song_) == pieces_.end() || Mix_PlayingMusic() != 0;
}

bool MusicSynth::IsPaused() const { return paused_; }

float MusicSynth::Gain() const {
  return static_cast<float>(volume_) * kFullGain / static_cast<float>(kFullMixerVolume);
}

bool MusicSynth::WaitUntilReady() { return !soundFont_.empty(); }

void MusicSynth::Render(std::int16_t* out, int frames, int channels) {
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels, std::int16_t{0});
}

}  // namespace Platform
