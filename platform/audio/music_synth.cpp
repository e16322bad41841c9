// MIDI music on one FluidSynth synthesizer shared by every piece, fed through SDL_mixer's
// music hook.
#include "platform/audio/music_synth.h"

#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace Platform {
namespace {

// Mixer volume 128 is FluidSynth's gain 1.2, as SDL_mixer set it for MIDI music, so that the
// music keeps its loudness.
constexpr float kFullGain = 1.2f;
constexpr int kFullMixerVolume = 128;
// A looping song shorter than this loops at this period: a song of a few samples would
// otherwise restart the synthesizer thousands of times in one audio buffer.
constexpr double kShortestLoopSeconds = 0.05;
// Stereo frames rendered at a time for outputs that are not stereo.
constexpr int kScratchFrames = 512;
// FluidSynth's own messages, at most this many per run: a file it cannot read must not fill
// the log.
constexpr int kMaxSynthMessages = 20;

std::atomic<int> synthMessages{0};

void LogSynthMessage(int level, const char* message, void* /*data*/) {
  const int count = synthMessages.fetch_add(1);
  if (count < kMaxSynthMessages) {
    std::fprintf(stderr, "lumivesk: audio: synthesizer%s: %s\n", level <= FLUID_ERR ? " error" : "",
                 message);
  } else if (count == kMaxSynthMessages) {
    std::fprintf(stderr, "lumivesk: audio: further synthesizer messages are not shown\n");
  }
}

}  // namespace

MusicSynth::MusicSynth(int sampleRate, std::string soundFont)
    : sampleRate_(sampleRate), soundFont_(std::move(soundFont)) {
  stereo_.resize(static_cast<std::size_t>(kScratchFrames) * 2);
  if (soundFont_.empty()) {
    ready_ = true;
    return;
  }
  starter_ = std::thread([this] { Start(); });
}

MusicSynth::~MusicSynth() {
  if (starter_.joinable()) starter_.join();
  if (pinner_.joinable()) pinner_.join();
  std::lock_guard lock(mutex_);
  if (synth_ != nullptr) delete_fluid_synth(synth_);
  if (settings_ != nullptr) delete_fluid_settings(settings_);
  synth_ = nullptr;
  settings_ = nullptr;
}

// The starting thread: settings, synthesizer and soundfont, then published to the others.
void MusicSynth::Start() {
  for (const int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
    fluid_set_log_function(level, level <= FLUID_WARN ? LogSynthMessage : nullptr, nullptr);
  }
  fluid_settings_t* settings = new_fluid_settings();
  fluid_synth_t* synth = nullptr;
  if (settings != nullptr) {
    fluid_settings_setnum(settings, "synth.sample-rate", static_cast<double>(sampleRate_));
    // Only the instruments the songs use are read from the soundfont (a few of its 6 MB).
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    synth = new_fluid_synth(settings);
  }
  const int fontId = synth != nullptr ? fluid_synth_sfload(synth, soundFont_.c_str(), 1) : -1;
  if (synth != nullptr && fontId == FLUID_FAILED) {
    std::fprintf(stderr, "lumivesk: audio: cannot load the soundfont %s, music stays silent\n",
                 soundFont_.c_str());
    delete_fluid_synth(synth);
    synth = nullptr;
  }
  {
    std::lock_guard lock(mutex_);
    settings_ = settings;
    synth_ = synth;
    fontId_ = synth != nullptr ? fontId : -1;
    if (synth_ != nullptr) fluid_synth_set_gain(synth_, gain_);
    restart_ = true;
    pinning_ = synth_ != nullptr;  // songs prepared while starting
  }
  if (synth != nullptr) PinWanted();
  ready_ = true;
}

// Reads the samples of every instrument the prepared songs want and no one has read yet,
// until there are none left: on the starting thread, or on a thread of its own for songs
// prepared later, so that no loading frame waits for the disk.
void MusicSynth::PinWanted() {
  for (;;) {
    std::vector<MidiPreset> presets;
    {
      std::lock_guard lock(mutex_);
      if (pinned_ == wanted_.size()) {
        pinning_ = false;
        return;
      }
      presets.assign(wanted_.begin() + static_cast<std::ptrdiff_t>(pinned_), wanted_.end());
      pinned_ = wanted_.size();
    }
    Pin(presets);
  }
}

// Reads the instruments' samples now. An instrument the soundfont lacks is left to the
// synthesizer's own fallback (the bank's first kit, or the same program in bank 0), which is
// pinned instead. The synthesizer takes its own lock.
void MusicSynth::Pin(const std::vector<MidiPreset>& presets) const {
  for (const MidiPreset& preset : presets) {
    if (fluid_synth_pin_preset(synth_, fontId_, preset.bank, preset.program) == FLUID_OK) continue;
    const MidiPreset fallback =
        preset.bank == MidiDrumBank ? MidiPreset{MidiDrumBank, 0} : MidiPreset{0, preset.program};
    fluid_synth_pin_preset(synth_, fontId_, fallback.bank, fallback.program);
  }
}

// SDL_mixer's music hook: the synthesizer fills the stream (signed 16-bit samples, the format
// the device is opened with and SDL_mixer keeps).
void MusicSynth::Hook(void* self, unsigned char* stream, int bytes) {
  auto* synth = static_cast<MusicSynth*>(self);
  const int frameBytes = static_cast<int>(sizeof(std::int16_t)) * synth->outputChannels_;
  synth->Render(reinterpret_cast<std::int16_t*>(stream), bytes / frameBytes,
                synth->outputChannels_);
}

void MusicSynth::Attach(int outputChannels) {
  outputChannels_ = outputChannels;
  Mix_HookMusic(&MusicSynth::Hook, this);
}

// After the hook is gone (SDL_mixer takes the device lock) Render is never called again.
void MusicSynth::Detach() {
  Mix_HookMusic(nullptr, nullptr);
  Stop();
}

// The song's events are all this synthesizer needs, and its instruments' samples in memory.
bool MusicSynth::Prepare(const MidiSong* song, const std::vector<unsigned char>& /*file*/) {
  std::lock_guard lock(mutex_);
  for (const MidiPreset& preset : PresetsOf(*song)) {
    if (std::find(wanted_.begin(), wanted_.end(), preset) == wanted_.end()) {
      wanted_.push_back(preset);
    }
  }
  // Before the synthesizer is ready its starting thread reads them; while a reading thread
  // runs it takes the new ones too.
  if (synth_ != nullptr && !pinning_ && pinned_ < wanted_.size()) {
    if (pinner_.joinable()) pinner_.join();  // finished: it cleared pinning_ before leaving
    pinning_ = true;
    pinner_ = std::thread([this] { PinWanted(); });
  }
  return true;
}
void MusicSynth::Forget(const MidiSong* /*song*/) {}

bool MusicSynth::WaitUntilReady() {
  if (starter_.joinable()) starter_.join();
  std::lock_guard lock(mutex_);
  return synth_ != nullptr;
}

void MusicSynth::Play(const MidiSong* song, bool loop) {
  std::lock_guard lock(mutex_);
  song_ = song;
  playing_ = song != nullptr;
  loop_ = loop && song != nullptr && song->hasNotes;
  next_ = 0;
  position_ = 0;
  restart_ = true;
  period_ = 0;
  if (song != nullptr) {
    const auto shortest = static_cast<std::int64_t>(kShortestLoopSeconds * sampleRate_);
    period_ = loop_ ? std::max(song->lengthSamples, shortest) : song->lengthSamples;
  }
}

void MusicSynth::Stop() {
  std::lock_guard lock(mutex_);
  song_ = nullptr;
  playing_ = false;
}

void MusicSynth::SetVolume(int mixerVolume) {
  std::lock_guard lock(mutex_);
  gain_ = static_cast<float>(std::clamp(mixerVolume, 0, kFullMixerVolume)) * kFullGain /
          static_cast<float>(kFullMixerVolume);
  if (synth_ != nullptr) fluid_synth_set_gain(synth_, gain_);
}

void MusicSynth::SetPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

bool MusicSynth::IsPlaying() const {
  std::lock_guard lock(mutex_);
  return playing_;
}

bool MusicSynth::IsPaused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

float MusicSynth::Gain() const {
  std::lock_guard lock(mutex_);
  return gain_;
}

void MusicSynth::Send(const MidiEvent& event) {
  const int channel = event.status & 0x0F;
  switch (event.status & 0xF0) {
    case 0x80:
      fluid_synth_noteoff(synth_, channel, event.data1);
      break;
    case 0x90:  // velocity 0 is a note-off to FluidSynth as to the MIDI standard
      fluid_synth_noteon(synth_, channel, event.data1, event.data2);
      break;
    case 0xA0:
      fluid_synth_key_pressure(synth_, channel, event.data1, event.data2);
      break;
    case 0xB0:
      fluid_synth_cc(synth_, channel, event.data1, event.data2);
      break;
    case 0xC0:
      fluid_synth_program_change(synth_, channel, event.data1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(synth_, channel, event.data1);
      break;
    case 0xE0:
      fluid_synth_pitch_bend(synth_, channel, event.data1 | event.data2 << 7);
      break;
    case 0xF0:
      fluid_synth_sysex(synth_,
                        reinterpret_cast<const char*>(song_->sysex.data() + event.sysexOffset),
                        static_cast<int>(event.sysexLength), nullptr, nullptr, nullptr, 0);
      break;
    default:
      break;
  }
}

void MusicSynth::RenderFrames(std::int16_t* out, int frames, int channels) {
  if (channels == 2) {
    fluid_synth_write_s16(synth_, frames, out, 0, 2, out, 1, 2);
    return;
  }
  while (frames > 0) {
    const int now = std::min(frames, kScratchFrames);
    fluid_synth_write_s16(synth_, now, stereo_.data(), 0, 2, stereo_.data(), 1, 2);
    for (int i = 0; i < now; ++i) {
      const int left = stereo_[2 * static_cast<std::size_t>(i)];
      const int right = stereo_[2 * static_cast<std::size_t>(i) + 1];
      std::int16_t* frame = out + static_cast<std::ptrdiff_t>(i) * channels;
      if (channels == 1) {
        frame[0] = static_cast<std::int16_t>((left + right) / 2);
      } else {
        frame[0] = static_cast<std::int16_t>(left);
        frame[1] = static_cast<std::int16_t>(right);
        std::fill(frame + 2, frame + channels, std::int16_t{0});
      }
    }
    out += static_cast<std::ptrdiff_t>(now) * channels;
    frames -= now;
  }
}

// Events are handed over at the first sample at or after their time; between them the
// synthesizer renders. Every pass of the loop either hands over an event, renders at least
// one frame or ends the song, and a loop lasts at least kShortestLoopSeconds: a buffer costs a
// bounded amount of work whatever the song holds.
void MusicSynth::Render(std::int16_t* out, int frames, int channels) {
  const auto silence = [&](int from) {
    std::fill(out + static_cast<std::ptrdiff_t>(from) * channels,
              out + static_cast<std::ptrdiff_t>(frames) * channels, std::int16_t{0});
  };
  std::lock_guard lock(mutex_);
  if (synth_ == nullptr || !playing_ || paused_ || song_ == nullptr || channels <= 0) {
    silence(0);
    return;
  }
  if (restart_) {
    fluid_synth_system_reset(synth_);
    fluid_synth_set_gain(synth_, gain_);
    restart_ = false;
  }
  const std::vector<MidiEvent>& events = song_->events;
  int done = 0;
  while (done < frames) {
    while (next_ < events.size() && events[next_].sample <= position_) Send(events[next_++]);
    if (next_ >= events.size() && position_ >= period_) {
      if (!loop_) {
        playing_ = false;
        silence(done);
        return;
      }
      fluid_synth_system_reset(synth_);
      fluid_synth_set_gain(synth_, gain_);
      next_ = 0;
      position_ = 0;
      continue;
    }
    const std::int64_t until = next_ < events.size() ? events[next_].sample : period_;
    const auto count = static_cast<int>(std::min<std::int64_t>(frames - done, until - position_));
    RenderFrames(out + static_cast<std::ptrdiff_t>(done) * channels, count, channels);
    done += count;
    position_ += count;
  }
}

}  // namespace Platform
