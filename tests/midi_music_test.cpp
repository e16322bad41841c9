// MIDI music: files read whole when they load (legal ones of every timing play, broken ones are
// refused and named by the loader), and the one shared synthesizer, which renders any song that
// loaded in bounded time.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/rc/resources.h"
#include "platform/audio/midi_song.h"
#include "platform/audio/music_synth.h"
#include "platform/audio/sdl_audio.h"
#include "rc_fixtures.h"

namespace {

using Platform::MidiSong;
using RcFixtures::Bytes;

constexpr int kRate = 44100;

// The synthesizer renders the music itself with FluidSynth on Linux. On Windows the music is
// SDL_mixer's Timidity, rendered in SDL_mixer's own output (under Wine the Linux soundfont
// would be found through drive Z: all the same).
#ifdef _WIN32
constexpr bool kRendersThroughFluidSynth = false;
#else
constexpr bool kRendersThroughFluidSynth = true;
#endif
constexpr const char* kTimidityNote =
    "FluidSynth's rendering; Windows plays music through SDL_mixer's Timidity "
    "(sdl_audio_win32_test.cpp)";

// A file of one track holding body (its end-of-track added), with the given division.
Bytes MidiFile(const Bytes& body, std::uint16_t division = 96, bool endOfTrack = true) {
  Bytes track = body;
  if (endOfTrack) track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  Bytes out{'M',
            'T',
            'h',
            'd',
            0,
            0,
            0,
            6,
            0,
            0,
            0,
            1,
            static_cast<unsigned char>(division >> 8),
            static_cast<unsigned char>(division)};
  out.insert(out.end(), {'M', 'T', 'r', 'k', 0, 0, static_cast<unsigned char>(track.size() >> 8),
                         static_cast<unsigned char>(track.size())});
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

// Note on at 0, note off 384 ticks later.
const Bytes kOneNote{0x00, 0x90, 60, 100, 0x83, 0x00, 0x80, 60, 0};

struct SongCase {
  const char* name;
  Bytes file;
  bool loads;
  bool hasNotes;
  std::int64_t lastEventSample;  // -1: not checked
};

const std::vector<SongCase>& SongCases() {
  static const std::vector<SongCase> cases{
      {"metrical, 96 ticks a quarter at 120 bpm", MidiFile(kOneNote), true, true, 88200},
      // 25 frames of 40 ticks: 1000 ticks a second, so 384 ticks are 0.384 s.
      {"SMPTE timing", MidiFile(kOneNote, 0xE728), true, true, 16934},
      {"SMPTE at 29.97 frames", MidiFile(kOneNote, 0xE350), true, true, -1},
      {"a tempo of one second a quarter",
       MidiFile({0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}),
       true, true, 44100},
      {"running status", MidiFile({0x00, 0x90, 60, 100, 0x10, 64, 100, 0x10, 60, 0, 0x00, 64, 0}),
       true, true, -1},
      {"no events at all", MidiFile({}), true, false, -1},
      {"notes of velocity 0 only", MidiFile({0x00, 0x90, 60, 0}), true, false, -1},
      {"no end-of-track event", MidiFile(kOneNote, 96, false), true, true, -1},
      {"a system exclusive message",
       MidiFile({0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x00, 0x90, 60, 100}), true, true,
       -1},
      {"a data byte before any status", MidiFile({0x00, 60, 100}), false, false, -1},
      {"a status byte where data must be", MidiFile({0x00, 0x90, 60, 0x90}), false, false, -1},
      {"a status no file may hold", MidiFile({0x00, 0xF4, 0x00}), false, false, -1},
      {"a meta event past its track", MidiFile({0x00, 0xFF, 0x01, 0x7F, 'a'}, 96, false), false,
       false, -1},
      {"a system exclusive past its track", MidiFile({0x00, 0xF0, 0x40, 0x01}, 96, false), false,
       false, -1},
      {"a time of five bytes", MidiFile({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100}), false,
       false, -1},
      {"an event cut off by the end of its track", MidiFile({0x00, 0x90, 60}, 96, false), false,
       false, -1},
      {"zero ticks a quarter", MidiFile(kOneNote, 0), false, false, -1},
      {"SMPTE at 23 frames", MidiFile(kOneNote, 0xE928), false, false, -1},
      {"a tempo of zero", MidiFile({0x00, 0xFF, 0x51, 0x03, 0, 0, 0}), false, false, -1},
      {"the header only", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}, false, false,
       -1},
  };
  return cases;
}

TEST(MidiSong, LegalFilesOfEveryTimingLoadAndBrokenEventsAreRefused) {
  for (const SongCase& c : SongCases()) {
    MidiSong song;
    std::string reason;
    const bool loaded =
        Platform::ParseMidiSong(c.file.data(), c.file.size(), kRate, &song, &reason);
    EXPECT_EQ(loaded, c.loads) << c.name << ": " << reason;
    if (!loaded || !c.loads) continue;
    EXPECT_EQ(song.hasNotes, c.hasNotes) << c.name;
    if (c.lastEventSample >= 0) {
      ASSERT_FALSE(song.events.empty()) << c.name;
      EXPECT_EQ(song.events.back().sample, c.lastEventSample) << c.name;
    }
  }
}

TEST(MidiSong, TracksAreMergedInTimeOrder) {
  // Format 1, two tracks: the second's note comes first in time.
  Bytes file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96};
  for (const Bytes& track : {Bytes{0x60, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00},
                             Bytes{0x30, 0x91, 64, 100, 0x00, 0xFF, 0x2F, 0x00}}) {
    file.insert(file.end(),
                {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<unsigned char>(track.size())});
    file.insert(file.end(), track.begin(), track.end());
  }
  MidiSong song;
  std::string reason;
  ASSERT_TRUE(Platform::ParseMidiSong(file.data(), file.size(), kRate, &song, &reason)) << reason;
  ASSERT_EQ(song.events.size(), 2u);
  EXPECT_EQ(song.events[0].status, 0x91);
  EXPECT_EQ(song.events[0].sample, 11025);
  EXPECT_EQ(song.events[1].sample, 22050);
  EXPECT_EQ(song.lengthSamples, 22050);
}

bool Silent(const std::vector<std::int16_t>& samples) {
  for (const std::int16_t sample : samples) {
    if (sample != 0) return false;
  }
  return true;
}

// Every song that loads, looped, renders two seconds in audio-sized buffers and returns: none
// makes the synthesizer spin. Songs with notes sound; songs without play silently and end.
// The instruments a song selects, read when it is prepared so that none is read from the
// soundfont while the music plays.
TEST(MidiSong, PresetsAreTheInstrumentsTheSongSelects) {
  using Platform::MidiPreset;
  constexpr int Drums = Platform::MidiDrumBank;
  struct Case {
    const char* name;
    Bytes body;
    std::vector<MidiPreset> presets;
  };
  const std::vector<Case> cases = {
      {"notes before any program change: the default piano", kOneNote, {{0, 0}}},
      {"a program change, then notes", {0x00, 0xC0, 40, 0x00, 0x90, 60, 100}, {{0, 40}}},
      {"a bank select before the program change",
       {0x00, 0xB1, 0x00, 8, 0x00, 0xC1, 4, 0x00, 0x91, 60, 100},
       {{8, 4}}},
      {"the drum channel takes its kits from the drum bank",
       {0x00, 0x99, 36, 100, 0x00, 0xC9, 25, 0x00, 0x99, 38, 100},
       {{Drums, 0}, {Drums, 25}}},
      {"the same instrument on two channels counts once",
       {0x00, 0xC0, 40, 0x00, 0xC1, 40, 0x00, 0x90, 60, 100, 0x00, 0x91, 60, 100},
       {{0, 40}}},
      {"a silent note selects nothing", {0x00, 0x92, 60, 0}, {}},
      {"a program change without notes still counts", {0x00, 0xC3, 73}, {{0, 73}}},
  };
  for (const Case& c : cases) {
    const Bytes file = MidiFile(c.body);
    MidiSong song;
    std::string reason;
    ASSERT_TRUE(Platform::ParseMidiSong(file.data(), file.size(), kRate, &song, &reason)) << c.name;
    const std::vector<MidiPreset> presets = Platform::PresetsOf(song);
    ASSERT_EQ(presets.size(), c.presets.size()) << c.name;
    for (std::size_t i = 0; i < presets.size(); ++i) {
      EXPECT_EQ(presets[i].bank, c.presets[i].bank) << c.name << " #" << i;
      EXPECT_EQ(presets[i].program, c.presets[i].program) << c.name << " #" << i;
    }
  }
}

// Prepared songs' instruments, read before they play, sound from the first buffer; so do
// the instruments of a song that never was prepared, read when it selects them.
TEST(MusicSynth, PreparedAndUnpreparedInstrumentsSound) {
  if (!kRendersThroughFluidSynth) GTEST_SKIP() << kTimidityNote;
  const std::string font = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  if (!std::filesystem::exists(font)) GTEST_SKIP() << "no General MIDI soundfont installed";
  Platform::MusicSynth synth(kRate, font);
  const Bytes strings = MidiFile({0x00, 0xC0, 48, 0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0});
  const Bytes drums = MidiFile({0x00, 0x99, 38, 120, 0x60, 0x89, 38, 0});
  MidiSong prepared;
  MidiSong unprepared;
  std::string reason;
  ASSERT_TRUE(Platform::ParseMidiSong(strings.data(), strings.size(), kRate, &prepared, &reason));
  ASSERT_TRUE(Platform::ParseMidiSong(drums.data(), drums.size(), kRate, &unprepared, &reason));
  ASSERT_TRUE(synth.Prepare(&prepared, strings));  // may run while the synthesizer starts
  ASSERT_TRUE(synth.WaitUntilReady());
  for (const MidiSong* song : {&prepared, &unprepared}) {
    synth.Play(song, false);
    std::vector<std::int16_t> buffer(4096 * 2);
    synth.Render(buffer.data(), 4096, 2);
    EXPECT_FALSE(Silent(buffer)) << (song == &prepared ? "prepared" : "unprepared");
  }
}

TEST(MusicSynth, EverySongThatLoadsRendersInBoundedTime) {
  if (!kRendersThroughFluidSynth) GTEST_SKIP() << kTimidityNote;
  const std::string font = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  if (!std::filesystem::exists(font)) GTEST_SKIP() << "no General MIDI soundfont installed";
  Platform::MusicSynth synth(kRate, font);
  ASSERT_TRUE(synth.WaitUntilReady());
  std::vector<SongCase> cases = SongCases();
  // A song one tick long: looping it would restart the synthesizer at every other sample.
  cases.push_back({"one tick long", MidiFile({0x00, 0x90, 60, 100, 0x01, 0x80, 60, 0}, 96, false),
                   true, true, -1});
  for (const SongCase& c : cases) {
    if (!c.loads) continue;
    MidiSong song;
    std::string reason;
    ASSERT_TRUE(Platform::ParseMidiSong(c.file.data(), c.file.size(), kRate, &song, &reason));
    synth.Play(&song, true);
    std::vector<std::int16_t> heard;
    std::vector<std::int16_t> buffer(1024 * 2);
    for (int i = 0; i < 2 * kRate / 1024; ++i) {
      synth.Render(buffer.data(), 1024, 2);
      heard.insert(heard.end(), buffer.begin(), buffer.end());
    }
    EXPECT_EQ(Silent(heard), !c.hasNotes) << c.name;
    EXPECT_EQ(synth.IsPlaying(), c.hasNotes) << c.name << ": songs with notes loop";
    synth.Stop();
  }
}

TEST(MusicSynth, PausedMusicStandsStillAndIsSilent) {
  Platform::MusicSynth synth(kRate, "");  // no soundfont: the song still advances its state
  MidiSong song;
  std::string reason;
  const Bytes file = MidiFile(kOneNote);
  ASSERT_TRUE(Platform::ParseMidiSong(file.data(), file.size(), kRate, &song, &reason));
  synth.Play(&song, false);
  synth.SetPaused(true);
  std::vector<std::int16_t> buffer(512 * 2, 7);
  synth.Render(buffer.data(), 512, 2);
  EXPECT_TRUE(Silent(buffer));
  EXPECT_TRUE(synth.IsPaused());
  EXPECT_TRUE(synth.IsPlaying());
}

// Through the loader on the real platform: a legal file loads, a broken one is named for the
// loading screen's error box. Playing and closing never block.
TEST(MidiLoading, BrokenMusicIsNamedByTheLoaderAndLegalMusicPlays) {
  RcFixtures::ScratchDirectory scratch;
  RcFixtures::SdlStage stage;
  ASSERT_TRUE(stage.started);
  auto& loader = Framework::Rc::RcLoader::GetInstance();
  for (const SongCase& c : SongCases()) {
    Framework::Rc::ResetResourceGlobals();
    loader.Reset();
    loader.musicList = Framework::Rc::BgmTable.data();
    loader.musicCount = 1;
    RcFixtures::WriteFile("Resource/sound/hana.mid", c.file);
    const int result = loader.LoadMusicStep();
    EXPECT_EQ(result, c.loads ? 1 : -1) << c.name;
    EXPECT_EQ(loader.hasError, !c.loads) << c.name;
    EXPECT_STREQ(loader.errorName.data(), c.loads ? "" : "Resource/sound/hana.mid") << c.name;
    if (c.loads) {
      EXPECT_EQ(Platform::Get().PlayMusic(hana.handle, Platform::PlayLoop), 0) << c.name;
    }
  }
  Framework::Rc::ResetResourceGlobals();
  loader.Reset();
}

}  // namespace
