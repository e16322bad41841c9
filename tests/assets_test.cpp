// Checks of the finished files in Resource/: every picture has the size and cell grid the
// game divides it into and is transparent where the game draws it transparently, every sound
// effect is clean 44.1 kHz 16-bit audio, and both MIDI pieces loop without a seam.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// LUMIVESK_SOURCE_DIR must be defined at compile time. Paths are built from the source tree, so
// the tests do not depend on the working directory.
std::string ResourcePath(const std::string& relative) {
  return std::string(LUMIVESK_SOURCE_DIR) + "/Resource/" + relative;
}

// ---------------------------------------------------------------------------- pictures

struct SurfaceDeleter {
  // This lets unique_ptr free SDL surfaces with SDL_FreeSurface instead of delete.
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A picture decoded to 32-bit RGBA, so that pixels can be read the same way for every file.
class Picture {
 public:
  // If loading or conversion fails, rgba_ stays null and Loaded() is false. Width, Height and At
  // may only be called on a loaded picture. The decoded original is freed when the constructor
  // ends.
  explicit Picture(const std::string& name) {
    SurfacePtr loaded(IMG_Load(ResourcePath("image/" + name + ".png").c_str()));
    if (loaded) {
      rgba_.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    }
  }
  bool Loaded() const { return rgba_ != nullptr; }
  int Width() const { return rgba_->w; }
  int Height() const { return rgba_->h; }
  // Rows are found through pitch, because a row may hold more bytes than 4 * w. RGBA32 then stores
  // R, G, B, A as four bytes, so for x = 3, y = 2 and pitch 2048 the pixel starts at byte 2 * 2048
  // + 12. Coordinates are not checked.
  SDL_Color At(int x, int y) const {
    const auto* row = static_cast<const std::uint8_t*>(rgba_->pixels) + y * rgba_->pitch;
    const std::uint8_t* p = row + 4 * x;
    return SDL_Color{p[0], p[1], p[2], p[3]};
  }
  // Transparent as the game draws it: alpha 0, or the magenta colour key.
  bool TransparentAt(int x, int y) const {
    const SDL_Color c = At(x, y);
    // The colour-key test ignores alpha, so opaque magenta counts as transparent.
    return c.a == 0 || (c.r == 255 && c.g == 0 && c.b == 255);
  }
  // Number of pixels in a rectangle that would be drawn.
  int VisibleIn(int x0, int y0, int w, int h) const {
    int count = 0;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        count += TransparentAt(x, y) ? 0 : 1;
      }
    }
    return count;
  }

 private:
  SurfacePtr rgba_;
};

struct PictureCase {
  const char* name;
  int cellsAcross;
  int cellsDown;
  int cellWidth;
  int cellHeight;
  bool opaque;          // drawn without transparency: every pixel must be opaque
  bool roundedCorners;  // every cell is a card or panel with transparent corners
};

// Each picture's size is its cell count times its cell size: card is 4 by 4 cells of 64, so it
// must be 256 by 256.
const PictureCase kPictures[] = {
    {"background", 1, 1, 512, 384, true, false}, {"titleBg", 1, 1, 512, 384, true, false},
    {"ascii8", 16, 8, 8, 8, false, false},       {"card", 4, 4, 64, 64, false, true},
    {"card2", 4, 1, 64, 64, false, false},       {"cardTarget", 6, 2, 64, 64, false, true},
    {"player", 2, 1, 32, 32, false, false},
};

class AssetsPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(AssetsPicture, HasTheSizeOfItsCellGrid) {
  const PictureCase& c = GetParam();
  const Picture picture(c.name);
  ASSERT_TRUE(picture.Loaded()) << c.name << ": " << IMG_GetError();
  EXPECT_EQ(picture.Width(), c.cellsAcross * c.cellWidth);
  EXPECT_EQ(picture.Height(), c.cellsDown * c.cellHeight);
}

TEST_P(AssetsPicture, IsOpaqueOrTransparentWhereTheGameRelies) {
  const PictureCase& c = GetParam();
  const Picture picture(c.name);
  ASSERT_TRUE(picture.Loaded()) << c.name;
  // Opaque means every pixel counts as visible, so the count equals width times height.
  if (c.opaque) {
    EXPECT_EQ(picture.VisibleIn(0, 0, picture.Width(), picture.Height()),
              picture.Width() * picture.Height());
  }
  if (c.roundedCorners) {
    // In each cell the four corner pixels must be transparent and the centre visible. For
    // cardTarget cell (5, 1) that is x 320 to 383, y 64 to 127, with the centre at (352, 96).
    for (int row = 0; row < c.cellsDown; ++row) {
      for (int col = 0; col < c.cellsAcross; ++col) {
        const int x = col * c.cellWidth, y = row * c.cellHeight;
        const int r = x + c.cellWidth - 1, b = y + c.cellHeight - 1;
        SCOPED_TRACE(::testing::Message() << c.name << " cell " << col << "," << row);
        EXPECT_TRUE(picture.TransparentAt(x, y));
        EXPECT_TRUE(picture.TransparentAt(r, y));
        EXPECT_TRUE(picture.TransparentAt(x, b));
        EXPECT_TRUE(picture.TransparentAt(r, b));
        EXPECT_FALSE(picture.TransparentAt(x + c.cellWidth / 2, y + c.cellHeight / 2));
      }
    }
  }
}

// The file name becomes the test name, which gtest requires to consist of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, AssetsPicture, ::testing::ValuesIn(kPictures),
                         [](const auto& p) { return std::string(p.param.name); });

// Codes start at 32 in cell 0, sixteen to a row. Code 65 is offset 33, which gives x = 1 * 8 = 8
// and y = 2 * 8 = 16. Cells 32 and 127 must be blank. Every glyph from 33 to 126 must show
// something, with fewer than 48 of its 64 pixels visible and its rightmost column clear.
TEST(AssetsFont, EveryDrawnCodeHasAGlyphOnATransparentCell) {
  const Picture font("ascii8");
  ASSERT_TRUE(font.Loaded());
  for (int code = 32; code < 128; ++code) {
    const int x = (code - 32) % 16 * 8, y = (code - 32) / 16 * 8;
    SCOPED_TRACE(::testing::Message() << "code " << code);
    const int visible = font.VisibleIn(x, y, 8, 8);
    if (code >= 33 && code <= 126) {
      EXPECT_GT(visible, 0);
      EXPECT_LT(visible, 48);                        // a glyph, not a filled block
      EXPECT_EQ(font.VisibleIn(x + 7, y, 1, 8), 0);  // the gap to the next glyph is clear
    } else {
      EXPECT_EQ(visible, 0);
    }
  }
}

TEST(AssetsFont, DistinctCharactersHaveDistinctGlyphs) {
  const Picture font("ascii8");
  ASSERT_TRUE(font.Loaded());
  // Each glyph's 8 by 8 visibility mask is a map key. emplace refuses a repeat, and it->second
  // then names the earlier code with the same mask.
  std::map<std::vector<bool>, int> seen;
  for (int code = 33; code <= 126; ++code) {
    const int x0 = (code - 32) % 16 * 8, y0 = (code - 32) / 16 * 8;
    std::vector<bool> bits;
    for (int y = y0; y < y0 + 8; ++y) {
      for (int x = x0; x < x0 + 8; ++x) {
        bits.push_back(!font.TransparentAt(x, y));
      }
    }
    const auto [it, inserted] = seen.emplace(bits, code);
    EXPECT_TRUE(inserted) << "code " << code << " looks like code " << it->second;
  }
}

TEST(AssetsCard2, BacksAreFilledTheFrameAndCursorAreOpenInside) {
  const Picture card2("card2");
  ASSERT_TRUE(card2.Loaded());
  // Every one of the four cells has transparent top-left and bottom-right corners; the probes
  // below test the inside of each.
  for (int cell = 0; cell < 4; ++cell) {
    SCOPED_TRACE(::testing::Message() << "cell " << cell);
    EXPECT_TRUE(card2.TransparentAt(cell * 64, 0));
    EXPECT_TRUE(card2.TransparentAt(cell * 64 + 63, 63));
  }
  EXPECT_FALSE(card2.TransparentAt(32, 32));        // seen back
  EXPECT_FALSE(card2.TransparentAt(64 + 32, 32));   // never-seen back
  EXPECT_FALSE(card2.TransparentAt(128 + 32, 32));  // cell frame
  EXPECT_TRUE(card2.TransparentAt(192 + 32, 32));   // the cursor's inside shows the card
  EXPECT_FALSE(card2.TransparentAt(192 + 4, 32));   // the cursor's frame
  // SDL_Color channels are promoted to int before subtracting, so abs sees signed differences. The
  // two backs must differ by more than 40 summed over R, G and B.
  const SDL_Color seen = card2.At(20, 32), unseen = card2.At(64 + 20, 32);
  EXPECT_GT(std::abs(seen.r - unseen.r) + std::abs(seen.g - unseen.g) + std::abs(seen.b - unseen.b),
            40)
      << "the two backs must differ clearly";
}

TEST(AssetsPlayer, FiguresStandOnATransparentBackground) {
  const Picture player("player");
  ASSERT_TRUE(player.Loaded());
  for (int cell = 0; cell < 2; ++cell) {
    SCOPED_TRACE(::testing::Message() << "figure " << cell);
    const int x = cell * 32;
    EXPECT_TRUE(player.TransparentAt(x, 0));
    EXPECT_TRUE(player.TransparentAt(x + 31, 0));
    EXPECT_TRUE(player.TransparentAt(x, 31));
    // The figure must cover more than 200 pixels, yet leave more than 200 of its 1024 transparent.
    EXPECT_GT(player.VisibleIn(x, 0, 32, 32), 200);
    EXPECT_LT(player.VisibleIn(x, 0, 32, 32), 32 * 32 - 200);
  }
}

// ---------------------------------------------------------------------------- sound effects

struct WavCase {
  const char* name;
  int minMs;
  int maxMs;
};

// Each effect's length in milliseconds must fall inside its range.
const WavCase kEffects[] = {
    {"cursor18", 20, 120}, {"cursor33", 120, 450}, {"swing32", 150, 500}, {"bom27_a", 250, 800}};

class AssetsEffect : public ::testing::TestWithParam<WavCase> {};

TEST_P(AssetsEffect, IsClean44kHz16BitAudio) {
  const WavCase& c = GetParam();
  SDL_AudioSpec wavFormat{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // SDL_LoadWAV returns null on failure. After success, the sample buffer belongs to owned and is
  // freed with SDL_FreeWAV.
  ASSERT_NE(SDL_LoadWAV(ResourcePath(std::string("sound/") + c.name + ".wav").c_str(), &wavFormat,
                        &buffer, &length),
            nullptr)
      << SDL_GetError();
  std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(buffer, &SDL_FreeWAV);
  EXPECT_EQ(wavFormat.freq, 44100);
  // The format is asserted because everything after this reads the bytes as signed 16-bit samples.
  ASSERT_EQ(wavFormat.format, AUDIO_S16LSB);
  ASSERT_GE(wavFormat.channels, 1);
  // count is samples across all channels and frames is samples per channel. With 22050 frames, ms
  // = 22050 * 1000 / 44100 = 500.
  const std::size_t count = length / 2;
  const std::size_t frames = count / wavFormat.channels;
  ASSERT_GT(frames, 0u);
  const int ms = static_cast<int>(frames * 1000 / 44100);
  EXPECT_GE(ms, c.minMs);
  EXPECT_LE(ms, c.maxMs);

  // The bytes are copied into Sint16 storage rather than read through a cast pointer, so reading
  // does not depend on the buffer's alignment.
  std::vector<Sint16> samples(count);
  SDL_memcpy(samples.data(), buffer, count * 2);
  int peak = 0;
  for (const Sint16 s : samples) {
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  EXPECT_LT(peak, 32000) << "clipping";
  EXPECT_GT(peak, 3000) << "too quiet to hear";
  // Samples are interleaved by channel, so the first frame is samples[0 .. channels-1] and the
  // last starts at count - channels. Each must be under 64 in magnitude.
  for (int ch = 0; ch < wavFormat.channels; ++ch) {
    EXPECT_LT(std::abs(static_cast<int>(samples[ch])), 64) << "click at the start";
    EXPECT_LT(std::abs(static_cast<int>(samples[count - wavFormat.channels + ch])), 64)
        << "click at the end";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, AssetsEffect, ::testing::ValuesIn(kEffects),
                         [](const auto& p) { return std::string(p.param.name); });

// ---------------------------------------------------------------------------- music

// What the loop checks need from a Standard MIDI File.
struct MidiSummary {
  // endTick is the largest end-of-track tick over all tracks, and seconds is the time up to it
  // through the tempo map.
  int ticksPerQuarter = 0;
  std::uint32_t endTick = 0;  // the latest end-of-track
  double seconds = 0.0;
  int barTicks = 0;                 // from the time signature (4/4 when there is none)
  std::vector<std::string> faults;  // anything that breaks a clean loop
  int notes = 0;
  bool hasProgram = false;
};

// Every byte is read through at(), so reading past the end throws std::out_of_range, which
// ReadMidi turns into no result. pos_ is the single read cursor, shared by all the helpers.
class MidiReader {
 public:
  explicit MidiReader(std::vector<std::uint8_t> data) : data_(std::move(data)) {}

  std::optional<MidiSummary> Read() {
    MidiSummary summary;
    // The header chunk must be "MThd" with length 6, format 0 or 1, at least one track, and a tick
    // division from 1 to 0x7FFF; a set top bit would mean SMPTE timing, which this does not
    // handle.
    if (!Expect("MThd") || Be32() != 6) return std::nullopt;
    const int format = Be16(), tracks = Be16(), division = Be16();
    if (format > 1 || tracks < 1 || division <= 0 || division >= 0x8000) return std::nullopt;
    summary.ticksPerQuarter = division;
    summary.barTicks = 4 * division;
    // The default tempo is 500000 microseconds per quarter at tick 0; a tempo event at tick 0
    // overwrites it.
    std::map<std::uint32_t, std::uint32_t> tempos{{0, 500000}};
    for (int t = 0; t < tracks; ++t) {
      if (!Expect("MTrk")) return std::nullopt;
      const std::uint32_t length = Be32();
      // Each track must end inside the file, and ReadTrack must stop exactly at this end.
      const std::size_t end = pos_ + length;
      if (end > data_.size() || !ReadTrack(end, &summary, &tempos)) return std::nullopt;
    }
    // Time: walk the tempo map up to the end.
    double micros = 0.0;
    std::uint32_t tick = 0, tempo = 500000;
    for (const auto& [at, value] : tempos) {
      const std::uint32_t upTo = std::min(at, summary.endTick);
      micros += static_cast<double>(upTo - tick) * tempo / division;
      tick = upTo;
      tempo = value;
    }
    micros += static_cast<double>(summary.endTick - tick) * tempo / division;
    summary.seconds = micros / 1e6;
    return summary;
  }

 private:
  // tick sums the delta times. status carries running status: a data byte reuses the last status
  // byte, and one before any status makes the track fail.
  bool ReadTrack(std::size_t end, MidiSummary* summary,
                 std::map<std::uint32_t, std::uint32_t>* tempos) {
    std::uint32_t tick = 0;
    std::uint8_t status = 0;
    std::map<int, int> sounding;  // channel * 128 + key -> notes on
    bool ended = false;
    while (pos_ < end && !ended) {
      tick += VarLen();
      std::uint8_t byte = data_.at(pos_);
      if (byte & 0x80) {
        status = byte;
        ++pos_;
      } else if (status == 0) {
        return false;
      }
      // Meta events: 0x2F ends the track; 0x51 is a 3-byte big-endian tempo; 0x58 is a time
      // signature whose second byte is a power of two. For 3/4 at 480 ticks per quarter, barTicks
      // = 3 * 480 * 4 / 4 = 1440.
      if (status == 0xFF) {
        const std::uint8_t type = data_.at(pos_++);
        const std::uint32_t len = VarLen();
        if (type == 0x2F) {
          ended = true;
        } else if (type == 0x51 && len == 3) {
          (*tempos)[tick] = (data_.at(pos_) << 16) | (data_.at(pos_ + 1) << 8) | data_.at(pos_ + 2);
          if (tick != 0) summary->faults.push_back("tempo change after tick 0");
        } else if (type == 0x58 && len >= 2) {
          summary->barTicks =
              data_.at(pos_) * summary->ticksPerQuarter * 4 / (1 << data_.at(pos_ + 1));
        }
        pos_ += len;
        // Meta and system-exclusive events cancel running status, so a following data byte without
        // a status fails the track.
        status = 0;
        continue;
      }
      if (status == 0xF0 || status == 0xF7) {
        pos_ += VarLen();
        status = 0;
        continue;
      }
      // Program change and channel pressure carry one data byte and the rest two. A note-on with
      // velocity 0 counts as a note-off. A note is keyed by channel * 128 + key.
      const int kind = status & 0xF0, channel = status & 0x0F;
      const int a = data_.at(pos_++);
      const int b = (kind == 0xC0 || kind == 0xD0) ? 0 : data_.at(pos_++);
      const int key = channel * 128 + a;
      if (kind == 0x90 && b > 0) {
        ++sounding[key];
        ++summary->notes;
      } else if (kind == 0x80 || kind == 0x90) {
        if (sounding[key] == 0)
          summary->faults.push_back("note-off without note-on");
        else
          --sounding[key];
      } else if (kind == 0xC0) {
        summary->hasProgram = true;
        if (tick != 0) summary->faults.push_back("program change after tick 0");
      }
    }
    // A track must hold an end-of-track event that falls exactly at its chunk's end, and every
    // note it started must have ended.
    if (!ended || pos_ != end) return false;
    for (const auto& [key, count] : sounding) {
      if (count != 0) {
        summary->faults.push_back("note " + std::to_string(key % 128) + " on channel " +
                                  std::to_string(key / 128) + " still sounds at the end");
      }
    }
    summary->endTick = std::max(summary->endTick, tick);
    return true;
  }

  // Compares four bytes with the tag and advances only on a match.
  bool Expect(const char* tag) {
    if (pos_ + 4 > data_.size() ||
        std::string(data_.begin() + pos_, data_.begin() + pos_ + 4) != tag)
      return false;
    pos_ += 4;
    return true;
  }
  std::uint32_t Be32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | data_.at(pos_++);
    return v;
  }
  int Be16() {
    const int v = (data_.at(pos_) << 8) | data_.at(pos_ + 1);
    pos_ += 2;
    return v;
  }
  // Seven bits per byte, most significant first, continuing while the top bit is set, for at most
  // four bytes: 0x81 0x00 gives 128.
  std::uint32_t VarLen() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t byte = data_.at(pos_++);
      v = (v << 7) | (byte & 0x7F);
      if (!(byte & 0x80)) break;
    }
    return v;
  }

  std::vector<std::uint8_t> data_;
  std::size_t pos_ = 0;
};

// No result when the file is missing, malformed or truncated.
std::optional<MidiSummary> ReadMidi(const std::string& name) {
  std::ifstream file(ResourcePath("sound/" + name + ".mid"), std::ios::binary);
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)),
                                 std::istreambuf_iterator<char>());
  try {
    return MidiReader(std::move(data)).Read();
  } catch (const std::out_of_range&) {
    return std::nullopt;  // truncated file
  }
}

class AssetsMusic : public ::testing::TestWithParam<const char*> {};

// The piece must last 60 to 120 seconds, hold more than 100 notes and set an instrument.
TEST_P(AssetsMusic, ParsesAndLastsOneToTwoMinutes) {
  const auto midi = ReadMidi(GetParam());
  ASSERT_TRUE(midi.has_value()) << GetParam() << ".mid does not parse";
  EXPECT_GE(midi->seconds, 60.0);
  EXPECT_LE(midi->seconds, 120.0);
  EXPECT_GT(midi->notes, 100);
  EXPECT_TRUE(midi->hasProgram);
}

TEST_P(AssetsMusic, LoopsWithoutAHangingNoteOrASeam) {
  const auto midi = ReadMidi(GetParam());
  ASSERT_TRUE(midi.has_value());
  // The streamed message is evaluated only when the check fails, so front() is reached only when
  // faults is not empty.
  EXPECT_TRUE(midi->faults.empty()) << midi->faults.front();
  ASSERT_GT(midi->barTicks, 0);
  // The end must fall on a bar line: in 4/4 at 480 ticks per quarter, endTick must be a multiple
  // of 1920.
  EXPECT_EQ(midi->endTick % static_cast<std::uint32_t>(midi->barTicks), 0u)
      << "the piece must end on a bar line";
}

INSTANTIATE_TEST_SUITE_P(Files, AssetsMusic, ::testing::Values("hana", "peterwolf"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
