// Standard MIDI files read completely when they load: every chunk and every event is checked
// and the events of all tracks are merged into one list timed in output samples. A file that
// loads can be played by stepping through that list; nothing is parsed while the music plays,
// so a broken file is caught at loading and never in the audio thread. Plain C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// Larger MIDI files are refused unread; the game's pieces are a few kilobytes.
inline constexpr std::size_t MaxMidiFileBytes = 16 * 1024 * 1024;

struct MidiEvent {
  std::int64_t sample = 0;  // when, in output samples from the start of the song
  std::uint8_t status = 0;  // 0x80..0xEF: a channel message; 0xF0: system exclusive
  std::uint8_t data1 = 0;
  std::uint8_t data2 = 0;
  std::uint32_t sysexOffset = 0;  // system exclusive: its bytes in MidiSong::sysex
  std::uint32_t sysexLength = 0;
};

struct MidiSong {
  std::vector<MidiEvent> events;    // in time order (ties keep track, then file, order)
  std::vector<std::uint8_t> sysex;  // the bytes of system exclusive messages, without F0/F7
  std::int64_t lengthSamples = 0;   // where the song ends: its last event or end of track
  bool hasNotes = false;            // any note-on with a nonzero velocity
};

// A General MIDI instrument: bank and program, as a synthesizer selects it.
struct MidiPreset {
  int bank = 0;
  int program = 0;
  bool operator==(const MidiPreset&) const = default;
};

// The drum channel (channel 10) takes its kits from this bank.
inline constexpr int MidiDrumBank = 128;

// Every instrument the song selects, in the order first selected: program changes (with the
// bank a controller 0 chose on that channel before, or the drum bank on channel 10), and the
// default instrument of a channel that plays notes before its first program change.
std::vector<MidiPreset> PresetsOf(const MidiSong& song);

// Reads a standard MIDI file (format 0, 1 or 2; metrical or SMPTE timing) for output at
// sampleRate. False with a reason when the file is not one: a header or chunk cut short, fewer
// tracks than the header names, an event that does not parse (a data byte where a status byte
// must be, a status byte that no file may hold, a length past the end of its track).
bool ParseMidiSong(const unsigned char* data, std::size_t size, int sampleRate, MidiSong* song,
                   std::string* reason);

}  // namespace Platform
