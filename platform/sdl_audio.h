// Sound effects and MIDI music on SDL2_mixer, used by the SDL platform. Handles are indices
// into the loaded sounds and pieces of music; everything loaded is freed by Close.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace Platform {

class SdlAudio {
 public:
  SdlAudio();
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the audio device; when none can be opened, opens the dummy driver and goes on
  // silently. Also picks the General MIDI soundfont. 0 on success.
  int Open();
  // Stops everything, frees every sound and piece of music and closes the device.
  void Close();

  int LoadSound(const std::string& path, int bufferCount);
  // MIDI only: a file that is not a well-formed standard MIDI file is refused (-1).
  int LoadMusic(const std::string& path);
  int SetSoundVolume(int level, int handle);
  // Plays on the sound's next channel in turn, from the top (a channel still sounding is
  // cut off); fromTop false behaves the same. Play type 3 loops, any other plays once.
  int PlaySound(int handle, int playType, bool fromTop);
  int StopSound(int handle);
  // Level 0 pauses the music (see the .cpp); any other level sets the mixer volume.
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

 private:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const;
  };
  struct MusicDeleter {
    void operator()(_Mix_Music* music) const;
  };
  struct Sound {
    std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;
    int firstChannel = 0;
    int channelCount = 0;
    int nextChannel = 0;  // index within the sound's own channels
    int lastChannel = -1;
    int volume = 128;
  };
  // Null music: a MIDI file accepted while no soundfont is installed; it plays silently.
  using Music = std::unique_ptr<_Mix_Music, MusicDeleter>;

  bool OpenDevice();
  void PickSoundFont();
  Sound* FindSound(int handle);
  bool ValidMusic(int handle) const;

  bool open = false;
  bool musicSilenced = false;
  int totalChannels = 0;
  int musicVolume = 128;
  std::string soundFont;
  // timidity.cfg of the patches shipped beside the executable, when there are some.
  std::string bundledPatches;
  std::vector<Sound> sounds;
  std::vector<Music> music;
};

}  // namespace Platform
