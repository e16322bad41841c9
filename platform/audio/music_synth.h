// The one synthesizer behind all MIDI music, shared by every piece. Pieces are MidiSong event
// lists read and checked at loading, so a piece that loads can be played.
//
// On Linux it is FluidSynth with the General MIDI soundfont, made once when sound starts, on a
// thread of its own so that no frame waits for the soundfont to load. Playing hands the song's
// events to the synthesizer as the output reaches their times, through SDL_mixer's music hook,
// so nothing is parsed in the audio thread and a song can never make the synthesizer spin.
//
// On Windows (no FluidSynth) it is SDL_mixer's built-in Timidity with the instrument patches
// shipped beside the executable: each piece is handed to SDL_mixer once, from the checked bytes
// of its file, when it loads. In a browser page the patches arrive after the game has started
// (UsePatches): until then the pieces play silently. Both keep the music's volume apart from
// the sound effects'.
//
// The rest of the audio code sees only this interface; music_synth.cpp and
// music_synth_timidity.cpp are its two bodies.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/midi_song.h"

#if defined(_WIN32) || defined(__EMSCRIPTEN__)  // SDL_mixer's Timidity
#include <map>
#include <memory>
struct _Mix_Music;
#else
struct _fluid_hashtable_t;
struct _fluid_synth_t;
#endif

namespace Platform {

class MusicSynth {
 public:
  // Starts making the synthesizer for output at sampleRate with the soundfont at soundFont (on
  // Windows: Timidity's configuration file, already given to SDL_mixer) on a thread of its
  // own. With an empty soundFont there is no synthesizer: music plays silently.
  MusicSynth(int sampleRate, std::string soundFont);
  // Waits for the starting thread, then frees the synthesizer. It must be detached.
  ~MusicSynth();
  MusicSynth(const MusicSynth&) = delete;
  MusicSynth& operator=(const MusicSynth&) = delete;

  // Starts feeding SDL_mixer's music output with outputChannels channels of signed 16-bit
  // samples (an open device); Detach stops it and halts the music. Sound effects keep their
  // own volumes either way.
  void Attach(int outputChannels);
  void Detach();
  // Makes a song that loaded ready to play; file holds the bytes it was read from. False when
  // the synthesizer refuses it. Forget frees what Prepare made (before the device closes).
  bool Prepare(const MidiSong* song, const std::vector<unsigned char>& file);
  void Forget(const MidiSong* song);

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

#if defined(_WIN32) || defined(__EMSCRIPTEN__)  // SDL_mixer's Timidity
  // Patches that arrive after the start (a browser page fetches them once the title shows):
  // config is Timidity's configuration file, already given to SDL_mixer. Every piece prepared
  // so far is handed to SDL_mixer now, and a looping piece that played silently starts again
  // with sound. Returns how many pieces can now be heard.
  int UsePatches(std::string config);
#endif

  // Audio thread: fills frames frames of interleaved signed 16-bit samples, channels each
  // (silence on Windows, where SDL_mixer renders the music itself).
  void Render(std::int16_t* out, int frames, int channels);

 private:
  const int sampleRate_;
  std::string soundFont_;  // set once; on Timidity also when the patches arrive late

#if defined(_WIN32) || defined(__EMSCRIPTEN__)  // SDL_mixer's Timidity
  struct MusicDeleter {
    void operator()(_Mix_Music* piece) const;
  };
  struct Piece {
    std::vector<unsigned char> file;                  // SDL_mixer may read it while the piece plays
    std::unique_ptr<_Mix_Music, MusicDeleter> music;  // none (silent) until there are patches
  };
  // Hands the piece to SDL_mixer; false when Timidity refuses it.
  static bool Load(Piece& piece);
  std::map<const MidiSong*, Piece> pieces_;
  const MidiSong* song_ = nullptr;
  bool loop_ = false;
  bool paused_ = false;
  int volume_ = 128;
#else
  static void Hook(void* self, unsigned char* stream, int bytes);
  void Start();
  void PinWanted();
  void Pin(const std::vector<MidiPreset>& presets) const;
  void Send(const MidiEvent& event);
  void RenderFrames(std::int16_t* out, int frames, int channels);

  std::thread starter_;
  std::atomic<bool> ready_{false};
  int outputChannels_ = 2;

  mutable std::mutex mutex_;  // everything below; the audio thread renders under it
  _fluid_hashtable_t* settings_ = nullptr;
  _fluid_synth_t* synth_ = nullptr;
  int fontId_ = -1;
  // Instruments the prepared songs use: their samples are read when the song is prepared (or
  // the synthesizer is ready), never while it plays.
  std::vector<MidiPreset> wanted_;
  std::size_t pinned_ = 0;  // wanted_[0, pinned_) are read or being read
  bool pinning_ = false;    // a thread is reading them
  std::thread pinner_;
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
#endif
};

}  // namespace Platform
