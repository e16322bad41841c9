// Standard MIDI files read into one time-ordered list of events.
#include "platform/audio/midi_song.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace Platform {
namespace {

// Used until the first tempo event in merged time order; since all tracks are merged before
// timing, a tempo event in any track sets the tempo for every track.
constexpr std::uint32_t kDefaultTempo = 500000;  // microseconds per quarter note (120 bpm)
// Times beyond this many samples (over six thousand years) are held there.
constexpr double kLatestSample = 9.0e15;

// Reads the bytes most significant first; for example 00 00 01 E0 gives 480. The caller must make
// sure that many bytes can be read at p.
std::uint32_t BigEndian(const unsigned char* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

// A track's events with their times still in ticks.
struct TickEvent {
  // Only Channel and Sysex items become song events; Tempo and End items only drive the timing and
  // the song's length.
  enum class Kind { Channel, Sysex, Tempo, End };
  // This is the absolute tick from the track's start, the sum of all deltas so far.
  std::uint64_t tick = 0;
  Kind kind = Kind::Channel;
  MidiEvent event;
  std::uint32_t tempo = 0;
};

// A cursor over one chunk's bytes; at_ only advances within size_, so at_ never exceeds size_.
class TrackReader {
 public:
  TrackReader(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

  bool AtEnd() const { return at_ >= size_; }
  bool Byte(std::uint8_t* value) {
    if (at_ >= size_) return false;
    *value = data_[at_++];
    return true;
  }
  // A variable-length quantity: at most four bytes, seven bits each.
  bool Quantity(std::uint32_t* value) {
    *value = 0;
    // For example, bytes 81 00 give (1 << 7) | 0 = 128. A fourth byte that still has its high bit
    // set fails, so the largest value is 0x0FFFFFFF.
    for (int i = 0; i < 4; ++i) {
      std::uint8_t byte = 0;
      if (!Byte(&byte)) return false;
      *value = (*value << 7) | (byte & 0x7Fu);
      if ((byte & 0x80) == 0) return true;
    }
    return false;
  }
  // Skips length bytes, pointing at them; false when they run past the track.
  bool Skip(std::uint32_t length, const unsigned char** start) {
    // Written as size_ - at_ so that at_ + length cannot overflow.
    if (length > size_ - at_) return false;
    *start = data_ + at_;
    at_ += length;
    return true;
  }

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Returns false so that callers can write return Fail(...).
bool Fail(std::string* reason, const char* text) {
  *reason = text;
  return false;
}

// Reads one track chunk's events, appending them (and system exclusive bytes) in file order.
bool ReadTrack(const unsigned char* data, std::size_t size, std::vector<TickEvent>* events,
               std::vector<std::uint8_t>* sysex, std::string* reason) {
  TrackReader reader(data, size);
  std::uint64_t tick = 0;
  // Zero means no running status is in force.
  std::uint8_t running = 0;
  while (!reader.AtEnd()) {
    std::uint32_t delta = 0;
    if (!reader.Quantity(&delta)) return Fail(reason, "an event's time does not parse");
    tick += delta;
    std::uint8_t first = 0;
    if (!reader.Byte(&first)) return Fail(reason, "a track ends inside an event");
    TickEvent item;
    item.tick = tick;
    if (first < 0xF0) {
      // A channel message, its status given or carried over from the one before.
      const bool carried = first < 0x80;
      // A data byte can only reuse a status if an earlier channel message set one.
      if (carried && running == 0) return Fail(reason, "a data byte stands where a status must");
      const std::uint8_t status = carried ? running : first;
      running = status;
      // Program change (Cx) and channel pressure (Dx) take one data byte and leave data2 at 0;
      // every other channel message takes two.
      const int count = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
      std::uint8_t bytes[2] = {0, 0};
      for (int i = 0; i < count; ++i) {
        // With a carried status, the byte already read is the first data byte.
        if (i == 0 && carried) {
          bytes[0] = first;
        } else if (!reader.Byte(&bytes[i])) {
          return Fail(reason, "a track ends inside an event");
        }
        if (bytes[i] >= 0x80) return Fail(reason, "a status byte stands where data must");
      }
      item.kind = TickEvent::Kind::Channel;
      item.event.status = status;
      item.event.data1 = bytes[0];
      item.event.data2 = bytes[1];
      events->push_back(item);
      continue;
    }
    running = 0;  // system exclusive and meta events end a running status
    std::uint32_t length = 0;
    const unsigned char* body = nullptr;
    // F7 messages are bounds-checked and then dropped; only F0 messages become events.
    if (first == 0xF0 || first == 0xF7) {
      if (!reader.Quantity(&length) || !reader.Skip(length, &body)) {
        return Fail(reason, "a system exclusive message runs past its track");
      }
      if (first == 0xF0) {
        // A trailing F7 is dropped, so only the body is kept; a 5-byte body ending in F7 keeps 4
        // bytes.
        const std::uint32_t kept = length > 0 && body[length - 1] == 0xF7 ? length - 1 : length;
        item.kind = TickEvent::Kind::Sysex;
        item.event.status = 0xF0;
        item.event.sysexOffset = static_cast<std::uint32_t>(sysex->size());
        item.event.sysexLength = kept;
        sysex->insert(sysex->end(), body, body + kept);
        events->push_back(item);
      }
      continue;
    }
    // Here first lies in F1..FE.
    if (first != 0xFF) return Fail(reason, "a status byte no file may hold");
    std::uint8_t type = 0;
    if (!reader.Byte(&type) || !reader.Quantity(&length) || !reader.Skip(length, &body)) {
      return Fail(reason, "a meta event runs past its track");
    }
    // Other meta types, and tempo events shorter than 3 bytes, are skipped once their length is
    // checked.
    if (type == 0x51 && length >= 3) {
      item.kind = TickEvent::Kind::Tempo;
      item.tempo = BigEndian(body, 3);
      // A tempo of zero would make every later tick last no time at all.
      if (item.tempo == 0) return Fail(reason, "a tempo of zero");
      events->push_back(item);
    } else if (type == 0x2F) {
      // An end-of-track event stops the reading; any bytes after it in the chunk are ignored.
      break;
    }
  }
  // An end marker is added whether the track ended by meta event or by running out, so
  // lengthSamples reaches the track's last tick.
  TickEvent end;
  end.tick = tick;
  end.kind = TickEvent::Kind::End;
  events->push_back(end);
  return true;
}

}  // namespace

bool ParseMidiSong(const unsigned char* data, std::size_t size, int sampleRate, MidiSong* song,
                   std::string* reason) {
  *song = MidiSong{};
  if (sampleRate <= 0) return Fail(reason, "no sample rate");
  // 14 bytes is the 8-byte chunk header plus the 6 header fields every file needs.
  if (size < 14 || std::memcmp(data, "MThd", 4) != 0) return Fail(reason, "not a MIDI file");
  const std::uint32_t headerLength = BigEndian(data + 4, 4);
  // Here size >= 14, so size - 8 cannot wrap. Header bytes beyond six are skipped by starting at 8
  // + headerLength.
  if (headerLength < 6 || headerLength > size - 8) return Fail(reason, "the header is cut short");
  const std::uint32_t format = BigEndian(data + 8, 2);
  const std::uint32_t tracks = BigEndian(data + 10, 2);
  const std::uint32_t division = BigEndian(data + 12, 2);
  if (format > 2) return Fail(reason, "an unknown file format");
  if (tracks == 0) return Fail(reason, "no tracks");

  // Seconds per tick: metrical timing scales by the tempo, SMPTE timing is fixed.
  double smpteTicksPerSecond = 0;
  if ((division & 0x8000) != 0) {
    // The high byte is the frame rate, negated, as a signed byte: 0xE7 is -25, giving 25.
    const int framesPerSecond = -static_cast<int>(static_cast<std::int8_t>(division >> 8));
    const std::uint32_t ticksPerFrame = division & 0xFF;
    if ((framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 &&
         framesPerSecond != 30) ||
        ticksPerFrame == 0) {
      return Fail(reason, "an unknown SMPTE timing");
    }
    // 29 stands for 30000/1001, about 29.97 frames per second.
    const double frames = framesPerSecond == 29 ? 30000.0 / 1001.0 : framesPerSecond;
    // For example, 25 frames times 40 ticks per frame gives 1000 ticks per second.
    smpteTicksPerSecond = frames * ticksPerFrame;
  } else if (division == 0) {
    return Fail(reason, "zero ticks per quarter note");
  }

  std::vector<TickEvent> events;
  std::size_t at = 8 + headerLength;
  std::uint32_t trackChunks = 0;
  while (at < size) {
    if (size - at < 8) return Fail(reason, "a chunk header is cut short");
    const std::uint32_t length = BigEndian(data + at + 4, 4);
    // Written as a subtraction so the sum cannot overflow.
    if (length > size - at - 8) return Fail(reason, "a chunk runs past the end of the file");
    // Chunks of other types, and MTrk chunks beyond the header's count, are skipped once their
    // length is checked.
    if (std::memcmp(data + at, "MTrk", 4) == 0 && trackChunks < tracks) {
      ++trackChunks;
      if (!ReadTrack(data + at + 8, length, &events, &song->sysex, reason)) return false;
    }
    at += 8 + length;
  }
  if (trackChunks < tracks) return Fail(reason, "fewer tracks than the header names");

  // Events were appended track by track in file order, so the stable sort keeps that order among
  // equal ticks.
  std::stable_sort(events.begin(), events.end(),
                   [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });
  const double samplesPerMicrosecond = sampleRate / 1.0e6;
  std::uint32_t tempo = kDefaultTempo;
  std::uint64_t lastTick = 0;
  double microseconds = 0;
  song->events.reserve(events.size());
  for (const TickEvent& item : events) {
    // Each interval is timed with the tempo in force before this event, so a tempo change counts
    // only from its own tick. For example, division 480 at 500000 over 960 ticks gives 1,000,000
    // microseconds, which is 44100 samples at 44100 Hz.
    const auto ticks = static_cast<double>(item.tick - lastTick);
    microseconds +=
        smpteTicksPerSecond > 0 ? ticks * 1.0e6 / smpteTicksPerSecond : ticks * tempo / division;
    lastTick = item.tick;
    // The clamp keeps the conversion to int64 in range for extreme tick counts.
    const auto sample = static_cast<std::int64_t>(
        std::min(std::floor(microseconds * samplesPerMicrosecond), kLatestSample));
    // End markers count here as well, so silence at the end of a track is part of the length.
    song->lengthSamples = std::max(song->lengthSamples, sample);
    switch (item.kind) {
      case TickEvent::Kind::Tempo:
        tempo = item.tempo;
        break;
      case TickEvent::Kind::End:
        break;
      case TickEvent::Kind::Channel:
      case TickEvent::Kind::Sysex: {
        MidiEvent event = item.event;
        event.sample = sample;
        if ((event.status & 0xF0) == 0x90 && event.data2 > 0) song->hasNotes = true;
        song->events.push_back(event);
        break;
      }
    }
  }
  return true;
}

// The presets come from a single pass over the merged events, which are in time order, so each
// channel's bank and program state follows playback order.
std::vector<MidiPreset> PresetsOf(const MidiSong& song) {
  constexpr int Channels = 16;
  constexpr int DrumChannel = 9;
  std::vector<MidiPreset> presets;
  const auto add = [&presets](MidiPreset preset) {
    if (std::find(presets.begin(), presets.end(), preset) == presets.end()) {
      presets.push_back(preset);
    }
  };
  std::array<int, Channels> bank{};
  std::array<bool, Channels> chosen{};
  for (const MidiEvent& event : song.events) {
    if (event.status >= 0xF0) continue;
    const int channel = event.status & 0x0F;
    // The bank is read before this event is applied. The drum channel ignores bank select.
    const int bankOf = channel == DrumChannel ? MidiDrumBank : bank[channel];
    switch (event.status & 0xF0) {
      case 0xB0:
        // Controller 0 is bank select, with values 0..127, and it applies to later program changes
        // on that channel.
        if (event.data1 == 0) bank[channel] = event.data2;  // bank select
        break;
      case 0xC0:
        add(MidiPreset{bankOf, event.data1});
        chosen[channel] = true;
        break;
      case 0x90:
        // A channel that plays notes before any program change uses program 0 of its current bank;
        // it is added once, and a later program change still adds its own preset.
        if (event.data2 > 0 && !chosen[channel]) {
          add(MidiPreset{bankOf, 0});
          chosen[channel] = true;
        }
        break;
      default:
        break;
    }
  }
  return presets;
}

}  // namespace Platform
