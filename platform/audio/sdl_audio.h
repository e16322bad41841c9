// Sound effects and MIDI music on SDL2_mixer, used by the SDL platform. Sounds and pieces of
// music share one handle numbering, so a handle names one thing of one kind: a music handle
// given to a sound operation (or the other way round) is refused. Everything loaded is freed
// by Close.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;

namespace Platform {

struct MidiSong;
class MusicSynth;

// Where the audio's problems are written besides standard error (the game's log, so that a
// player without a terminal learns why there is no sound); none when empty.
void SetAudioLog(std::function<void(std::string_view)> log);

class SdlAudio {
 public:
  // With synthesizeMusic false no soundfont is loaded and music plays silently (fuzzing, where
  // loading the soundfont at every opening would dominate).
  explicit SdlAudio(bool synthesizeMusic = true);
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Starts making the music synthesizer and loading its soundfont on a thread of its own, before
  // the device opens (at the start of the program, so that no frame waits for it).
  void StartSynthesizer();
  // Opens the audio device; when none can be opened, opens the dummy driver and goes on
  // silently. Also picks the General MIDI soundfont. 0 on success.
  int Open();
  // Stops everything, frees every sound and piece of music and closes the device.
  void Close();

  int LoadSound(const std::string& path, int bufferCount);
  // MIDI only: a file that is not a standard MIDI file whose every event parses is refused (-1).
  int LoadMusic(const std::string& path);
  int SetSoundVolume(int level, int handle);
  // Plays on the sound's next channel in turn, from the top (a channel still sounding is
  // cut off); fromTop false behaves the same. Play type 3 loops, any other plays once.
  int PlaySound(int handle, int playType, bool fromTop);
  int StopSound(int handle);
  // Level 0 pauses the music (see the .cpp); any other level sets the synthesizer's gain.
  int SetMusicVolume(int level);
  int PlayMusic(int handle, int playType);
  int StopMusic(int handle);

  // Mixer volume (0..128) of a sound volume level: gain sqrt(level / 255).
  static int SoundMixerVolume(int level);
  // Mixer volume (1..128) of a music volume level, from the synthesizer attenuation
  // (10000 * level / 256 - 10000 hundredths of a decibel, 0 at 255).
  static int MusicMixerVolume(int level);

  // Introspection for tests and diagnostics.
  bool IsOpen() const { return open; }
  bool HasSoundFont() const { return !soundFont.empty(); }
  // Mixer channel the sound's latest play used, or -1.
  int LastChannel(int handle) const;
  // True while music level 0 holds the music paused.
  bool IsMusicSilenced() const { return musicSilenced; }
  // Whether a piece is playing (it stops by itself only when it was not looped).
  bool IsMusicPlaying() const;
  // The synthesizer's output gain (1.2 at full volume).
  float MusicGain() const;
  // Waits until the synthesizer has started; true when it has a soundfont.
  bool WaitForSynthesizer();
  // The instrument patches have arrived after the start (a browser page fetches them once the
  // title shows; timidity/timidity.cfg beside the program): the music loaded so far is heard
  // from now on. Returns how many pieces can be heard (0 without patches or sound).
  int TakeArrivedPatches();

 private:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const;
  };
  struct Sound {
    std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;
    int firstChannel = 0;
    int channelCount = 0;
    int nextChannel = 0;  // index within the sound's own channels
    int lastChannel = -1;
    int volume = 128;
  };
  using Music = std::unique_ptr<MidiSong>;

  enum class HandleKind { Sound, Music };
  struct HandleEntry {
    HandleKind kind;
    std::size_t index;  // into sounds or music
  };

  bool OpenDevice();
  void PickSoundFont();
  const HandleEntry* FindHandle(int handle, HandleKind kind) const;
  int AddHandle(HandleKind kind, std::size_t index);
  Sound* FindSound(int handle);
  Music* FindMusic(int handle);

  bool synthesizeMusic = true;
  bool musicOutput = false;  // the open device can carry synthesized music
  bool open = false;
  bool musicSilenced = false;
  int totalChannels = 0;
  int musicVolume = 128;
  int sampleRate = 44100;
  std::string soundFont;
  std::vector<Sound> sounds;
  std::vector<Music> music;
  std::vector<HandleEntry> handles;   // index = handle
  std::shared_ptr<MusicSynth> synth;  // while open (kept beyond, see SharedSynth)
};

}  // namespace Platform
