// MIDI music on SDL_mixer's built-in Timidity synthesizer (the Windows build, which has no
// FluidSynth). SDL_mixer loads the patches Timidity's configuration names when a piece is
// handed to it, so that happens in Prepare, at loading; its music volume is its own, apart
// from the channels of the sound effects. A browser page gets its patches after the start: the
// pieces are kept and play silently until UsePatches hands them to SDL_mixer.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/audio/music_synth.h"

namespace Platform {
namespace {

// Mixer volume 128 stands for FluidSynth's gain 1.2 on Linux; Gain reports the same scale.
constexpr float kFullGain = 1.2f;
constexpr int kFullMixerVolume = 128;

std::uint32_t ChunkLength(const unsigned char* header) {
  return std::uint32_t{header[4]} << 24 | std::uint32_t{header[5]} << 16 |
         std::uint32_t{header[6]} << 8 | std::uint32_t{header[7]};
}

// Timidity refuses a file with a track that stops without its end-of-track event, which the
// game's reader accepts (the chunk's end ends the track, as other players take it). Such
// tracks get the event added before the file is handed to SDL_mixer. The reader checked every
// event, so the last one of a track that ends properly is the end-of-track's FF 2F 00.
std::vector<unsigned char> WithTrackEnds(const std::vector<unsigned char>& file) {
  constexpr std::array<unsigned char, 3> kEndOfTrack{0xFF, 0x2F, 0x00};
  if (file.size() < 8) return file;
  std::size_t at = 8 + std::size_t{ChunkLength(file.data())};
  if (at > file.size()) return file;
  std::vector<unsigned char> out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at));
  while (file.size() - at >= 8) {
    const unsigned char* header = file.data() + at;
    const std::uint32_t length = ChunkLength(header);
    if (length > file.size() - at - 8) break;
    const unsigned char* body = header + 8;
    const bool open =
        std::memcmp(header, "MTrk", 4) == 0 &&
        (length < kEndOfTrack.size() ||
         !std::equal(kEndOfTrack.begin(), kEndOfTrack.end(), body + length - kEndOfTrack.size()));
    const auto newLength =
        static_cast<std::uint32_t>(open ? length + 1 + kEndOfTrack.size() : length);
    out.insert(out.end(), header, header + 4);
    for (const int shift : {24, 16, 8, 0})
      out.push_back(static_cast<unsigned char>(newLength >> shift));
    out.insert(out.end(), body, body + length);
    if (open) {
      out.push_back(0);  // at once after the track's last event
      out.insert(out.end(), kEndOfTrack.begin(), kEndOfTrack.end());
    }
    at += 8 + std::size_t{length};
  }
  out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
  return out;
}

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

bool MusicSynth::Load(Piece& piece) {
  SDL_RWops* stream = SDL_RWFromConstMem(piece.file.data(), static_cast<int>(piece.file.size()));
  if (stream == nullptr) return false;
  piece.music.reset(Mix_LoadMUSType_RW(stream, MUS_MID, SDL_TRUE));
  if (!piece.music) {
    std::fprintf(stderr, "lumivesk: audio: Timidity: %s\n", Mix_GetError());
    return false;
  }
  return true;
}

// Without patches (none shipped, or not arrived yet) the piece is kept to play silently.
bool MusicSynth::Prepare(const MidiSong* song, const std::vector<unsigned char>& file) {
  Piece piece;
  piece.file = WithTrackEnds(file);
  if (!soundFont_.empty() && !Load(piece)) return false;
  pieces_[song] = std::move(piece);
  return true;
}

int MusicSynth::UsePatches(std::string config) {
  if (!soundFont_.empty() || config.empty()) return 0;  // only the first arrival counts
  soundFont_ = std::move(config);
  int heard = 0;
  for (auto& [song, piece] : pieces_) {
    if (!piece.music && !Load(piece)) continue;  // refused: that piece stays silent
    ++heard;
  }
  // A piece that plays once has gone by unheard; a looping one starts again, now heard.
  if (song_ != nullptr && loop_) Play(song_, loop_);
  return heard;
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
  loop_ = loop;
  const auto found = pieces_.find(song);
  if (found == pieces_.end() || !found->second.music) return;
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
  const auto found = pieces_.find(song_);
  return found == pieces_.end() || !found->second.music || Mix_PlayingMusic() != 0;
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
