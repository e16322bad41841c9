// Test helpers for the resource tests: a scratch directory that becomes the current directory
// (with Resource/image and Resource/sound inside), and writers for small picture, sound and
// music files in every format the game reads, plus broken variants of them.
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/rc/resources.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/stand_in/recording_platform.h"
#include "tests/recorded_calls.h"
#include "tests/scratch_folder.h"

namespace RcFixtures {

using Bytes = std::vector<unsigned char>;

// Creates a fresh directory with Resource/image and Resource/sound, makes it the current
// directory, and on destruction restores the previous one and removes everything.
class ScratchDirectory {
 public:
  ScratchDirectory() : previous_(std::filesystem::current_path()), folder_("lumivesk-rc-") {
    std::filesystem::create_directories(Path() / "Resource" / "image");
    std::filesystem::create_directories(Path() / "Resource" / "sound");
    std::filesystem::current_path(Path());
  }
  ~ScratchDirectory() {
    std::error_code error;
    std::filesystem::current_path(previous_, error);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& Path() const { return folder_.Path(); }

 private:
  std::filesystem::path previous_;
  TestFiles::ScratchFolder folder_;  // removed after the current folder is restored
};

inline void WriteFile(const std::string& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The scrambled form: bytes from offset 2 complemented, the first two kept.
inline Bytes Scramble(Bytes data) {
  for (std::size_t i = 2; i < data.size(); ++i) data[i] = static_cast<unsigned char>(~data[i]);
  return data;
}

inline Bytes Truncated(Bytes data, std::size_t keep) {
  data.resize(std::min(keep, data.size()));
  return data;
}

// Overwrites the middle of the data with a pattern, leaving the signature in place.
inline Bytes Corrupted(Bytes data) {
  for (std::size_t i = 12; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 37u);
  return data;
}

// A magenta-framed picture with a colour gradient inside.
inline SDL_Surface* MakeSurface(int width, int height) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
  if (surface == nullptr) throw std::runtime_error(SDL_GetError());
  auto* pixels = static_cast<unsigned char*>(surface->pixels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* p = pixels + y * surface->pitch + x * 3;
      p[0] = static_cast<unsigned char>(x);
      p[1] = static_cast<unsigned char>(y);
      p[2] = static_cast<unsigned char>(x + y);
    }
  }
  return surface;
}

inline Bytes SaveWith(int width, int height, int (*save)(SDL_Surface*, SDL_RWops*)) {
  SDL_Surface* surface = MakeSurface(width, height);
  Bytes out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4 + 4096);
  SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  const int result = save(surface, rw);
  const Sint64 written = SDL_RWtell(rw);
  SDL_RWclose(rw);
  SDL_FreeSurface(surface);
  if (result != 0 || written <= 0) throw std::runtime_error("cannot encode picture");
  out.resize(static_cast<std::size_t>(written));
  return out;
}

inline Bytes MakeBmp(int width, int height) {
  return SaveWith(width, height,
                  [](SDL_Surface* s, SDL_RWops* rw) { return SDL_SaveBMP_RW(s, rw, 0); });
}
inline Bytes MakePng(int width, int height) {
  return SaveWith(width, height,
                  [](SDL_Surface* s, SDL_RWops* rw) { return IMG_SavePNG_RW(s, rw, 0); });
}
// JPEGs are stored rather than encoded: not every SDL_image writes them (the Windows one reads
// JPEG through stb_image and writes none). tests/fixtures/gradient-WxH.jpg are MakeSurface's
// picture saved by SDL_image with libjpeg at quality 90, in the sizes the tests use.
inline Bytes MakeJpeg(int width, int height) {
  const std::string name = std::string(LUMIVESK_SOURCE_DIR) + "/tests/fixtures/gradient-" +
                           std::to_string(width) + "x" + std::to_string(height) + ".jpg";
  std::ifstream in(name, std::ios::binary);
  if (!in) throw std::runtime_error("no stored JPEG " + name);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A GIF with a 128-colour grey palette whose LZW stream holds only literal codes (a clear
// code every 100 pixels keeps the code width at 8 bits).
inline Bytes MakeGif(int width, int height) {
  Bytes out{'G', 'I', 'F', '8', '9', 'a'};
  auto put16 = [&out](int v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
  };
  put16(width);
  put16(height);
  out.insert(out.end(), {0xF6, 0, 0});  // global table of 128 colours
  for (int i = 0; i < 128; ++i) out.insert(out.end(), 3, static_cast<unsigned char>(i * 2));
  out.push_back(0x2C);
  put16(0);
  put16(0);
  put16(width);
  put16(height);
  out.push_back(0);
  out.push_back(7);  // minimum code size

  Bytes stream;
  std::uint32_t bits = 0;
  int bitCount = 0;
  auto emit = [&](int code) {
    bits |= static_cast<std::uint32_t>(code) << bitCount;
    bitCount += 8;
    while (bitCount >= 8) {
      stream.push_back(static_cast<unsigned char>(bits & 0xFF));
      bits >>= 8;
      bitCount -= 8;
    }
  };
  constexpr int kClear = 128;
  constexpr int kEnd = 129;
  const long pixels = static_cast<long>(width) * height;
  for (long i = 0; i < pixels; ++i) {
    if (i % 100 == 0) emit(kClear);
    emit(static_cast<int>(i % 128));
  }
  emit(kEnd);
  for (std::size_t at = 0; at < stream.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, stream.size() - at);
    out.push_back(static_cast<unsigned char>(n));
    out.insert(out.end(), stream.begin() + static_cast<long>(at),
               stream.begin() + static_cast<long>(at + n));
  }
  out.push_back(0);
  out.push_back(0x3B);
  return out;
}

inline std::uint32_t Crc32(const unsigned char* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A PNG whose header declares width × height (checksum fixed up) over a tiny image's data.
inline Bytes PngDeclaring(int width, int height) {
  Bytes png = MakePng(4, 4);
  auto put32 = [&png](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
  };
  put32(16, static_cast<std::uint32_t>(width));
  put32(20, static_cast<std::uint32_t>(height));
  put32(29, Crc32(png.data() + 12, 17));
  return png;
}

// A BMP whose header declares width × height over a tiny image's data.
inline Bytes BmpDeclaring(int width, int height) {
  Bytes bmp = MakeBmp(4, 4);
  for (int i = 0; i < 4; ++i) {
    bmp[18 + i] = static_cast<unsigned char>(static_cast<std::uint32_t>(width) >> (8 * i));
    bmp[22 + i] = static_cast<unsigned char>(static_cast<std::uint32_t>(height) >> (8 * i));
  }
  return bmp;
}

// A mono 16-bit PCM WAV of the given length of silence with a short click.
inline Bytes MakeWav(int milliseconds) {
  const std::uint32_t samples = static_cast<std::uint32_t>(22050 * milliseconds / 1000);
  const std::uint32_t dataBytes = samples * 2;
  Bytes out;
  auto text = [&out](const char* s) { out.insert(out.end(), s, s + 4); };
  auto put = [&out](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  text("RIFF");
  put(36 + dataBytes, 4);
  text("WAVE");
  text("fmt ");
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(22050, 4);
  put(44100, 4);
  put(2, 2);
  put(16, 2);
  text("data");
  put(dataBytes, 4);
  for (std::uint32_t i = 0; i < samples; ++i) put(i < 64 ? 8000u : 0u, 2);
  return out;
}

// A one-track standard MIDI file holding one long note.
inline Bytes MakeMidi() {
  return {'M',  'T',  'h',  'd', 0, 0, 0, 6,  0, 0, 0, 1, 0, 96,  // format 0, 1 track, 96 tpq
          'M',  'T',  'r',  'k', 0, 0, 0, 13,                     // track of 13 bytes
          0x00, 0x90, 60,   100,                                  // note on
          0x83, 0x00, 0x80, 60,  0,                               // note off after 384 ticks
          0x00, 0xFF, 0x2F, 0x00};                                // end of track
}

// The real SDL platform on the headless drivers (offscreen video, dummy audio), wrapped in
// the recording stand-in so that tests can read the calls made; installed while it lives.
class SdlStage {
 public:
  SdlStage() {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    SDL_setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    sdl_ = std::make_unique<Platform::SdlPlatform>();
    sdl_->SetWindowed(true);
    // The software renderer: the offscreen driver's OpenGL path loads Mesa, which the sanitizer
    // build reports as leaking once SDL unloads it.
    sdl_->SetHardwareDrawing(false);
    auto recording = std::make_unique<Platform::RecordingPlatform>(sdl_.get());
    rec = recording.get();
    Platform::Install(std::move(recording));
    started = rec->Start() == 0;
    if (started) rec->SetTransparentColor(255, 0, 255);
  }
  ~SdlStage() {
    Platform::Uninstall();
    sdl_->Shutdown();
  }
  SdlStage(const SdlStage&) = delete;
  SdlStage& operator=(const SdlStage&) = delete;

  Platform::SdlPlatform& Sdl() { return *sdl_; }

  Platform::RecordingPlatform* rec = nullptr;
  bool started = false;

 private:
  std::unique_ptr<Platform::SdlPlatform> sdl_;
};

// Writes all thirteen resource files into the current directory's Resource/: every picture
// as a PNG of exactly its grid's size, the effects as WAV and the music as MIDI. A path
// (relative to Resource/) named in skip is left out.
inline void WriteAllResources(const std::string& skip = "") {
  for (const auto& entry : Framework::Rc::ImageTable) {
    const std::string path = std::string("image/") + entry.name + ".png";
    if (path == skip) continue;
    WriteFile("Resource/" + path,
              MakePng(entry.cellsAcross * entry.cellWidth, entry.cellsDown * entry.cellHeight));
  }
  for (const auto& entry : Framework::Rc::SeTable) {
    const std::string path = std::string("sound/") + entry.name + ".wav";
    if (path != skip) WriteFile("Resource/" + path, MakeWav(200));
  }
  for (const auto& entry : Framework::Rc::BgmTable) {
    const std::string path = std::string("sound/") + entry.name + ".mid";
    if (path != skip) WriteFile("Resource/" + path, MakeMidi());
  }
}

}  // namespace RcFixtures
