// The one synthesizer behind all MIDI music: FluidSynth with the General MIDI soundfont, made
// once when sound starts, on a thread of its own so that no frame waits for the soundfont to
// load, and shared by every piece. Pieces are MidiSong event lists read at loading; this plays
// one of them by handing its events to the synthesizer as the output reaches their times, so
// nothing is parsed in the audio thread and a song can never make the synthesizer spin.
//
// FluidSynth is chosen here and nowhere else: a port without it gives this class another body
// (the rest of the audio code sees only Play, Stop, SetVolume, SetPaused and Render).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/midi_song.h"

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace Platform {

class MusicSynth {
 public:
  // Starts making the synthesizer for output at sampleRate with the soundfont at soundFont on
  // a thread of its own. With an empty soundFont there is no synthesizer: music plays silently.
  MusicSynth(int sampleRate, std::string soundFont);
  // Waits for the starting thread, then frees the synthesizer. The audio callback must no
  // longer call Render.
  ~MusicSynth();
  MusicSynth(const MusicSynth&) = delete;
  MusicSynth& operator=(const MusicSynth&) = delete;

  // Plays song from its start (looping it when loop is set), in place of whatever played. The
  // song must outlive its playing (until Stop, the next Play or destruction). A song that holds
  // no notes plays once, silently, and never loops. If the synthesizer is still starting, the
  // song begins once it is ready.
  void Play(const MidiSong* song, bool loop);
  void Stop();
  // Output gain as a mixer volume 0..128 (128: FluidSynth's gain 1.2).
  void SetVolume(int mixerVolume);
  // While paused the song stands still and nothing sounds.
  void SetPaused(bool paused);

  int SampleRate() const { return sampleRate_; }
  const std::string& SoundFont() const { return soundFont_; }
  bool IsPlaying() const;
  bool IsPaused() const;
  float Gain() const;
  // Waits until the starting thread has finished; true when a synthesizer with the soundfont
  // exists then.
  bool WaitUntilReady();

  // Audio thread: fills frames frames of interleaved signed 16-bit samples, channels each.
  void Render(std::int16_t* out, int frames, int channels);

 private:
  void Start();
  void Send(const MidiEvent& event);
  void RenderFrames(std::int16_t* out, int frames, int channels);

  const int sampleRate_;
  const std::string soundFont_;
  std::thread starter_;
  std::atomic<bool> ready_{false};

  mutable std::mutex mutex_;  // everything below; the audio thread renders under it
  _fluid_hashtable_t* settings_ = nullptr;
  _fluid_synth_t* synth_ = nullptr;
  const MidiSong* song_ = nullptr;
  bool loop_ = false;
  bool playing_ = false;
  bool paused_ = false;
  bool restart_ = false;  // reset the synthesizer before the next sample
  float gain_ = 1.2f;
  std::size_t next_ = 0;
  std::int64_t position_ = 0;
  std::int64_t period_ = 0;           // samples from the start to the loop (or the end)
  std::vector<std::int16_t> stereo_;  // for outputs that are not stereo
};

}  // namespace Platform
