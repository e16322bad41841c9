// Resource files that once broke loading, on the real SDL platform: pictures with bytes after
// their end marker, pictures cut short, CMYK JPEGs, files over the picture size limit, named
// pipes and other non-files, WAV files with a long tail, and sound and music handles that
// named each other.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/rc/resources.h"
#include "platform/audio/sdl_audio.h"
#include "platform/audio/sound_checks.h"
#include "platform/platform.h"
#include "rc_fixtures.h"
#include "tests/support/environment.h"

namespace {

using RcFixtures::Bytes;

Bytes Append(Bytes data, const Bytes& tail) {
  data.insert(data.end(), tail.begin(), tail.end());
  return data;
}

const Bytes kZeros(300, 0);
const Bytes kText{'s', 'a', 'v', 'e', 'd', ' ', 'b', 'y',  ' ',  'a',  'n',
                  ' ', 'e', 'd', 'i', 't', 'o', 'r', '\n', 0xFF, 0xD8, 0x3B};

class ResourceFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(stage.started); }

  // Loads data as a 2 x 2 grid of 4 x 4 cells, from a file and from memory; 0 when both load.
  int LoadBoth(const Bytes& data) {
    RcFixtures::WriteFile("picture.bin", data);
    std::array<int, 4> handles{};
    const int fromFile =
        Platform::Get().LoadDividedImage("picture.bin", 4, 2, 2, 4, 4, handles.data());
    const int fromMemory = Platform::Get().CreateDividedImageFromMemory(data.data(), data.size(), 4,
                                                                        2, 2, 4, 4, handles.data());
    EXPECT_EQ(fromFile, fromMemory) << "a file and the same bytes in memory load alike";
    return fromFile;
  }

  RcFixtures::ScratchDirectory scratch;
  RcFixtures::SdlStage stage;
};

TEST_F(ResourceFilesTest, PicturesWithBytesAfterTheirEndLoad) {
  struct Case {
    const char* name;
    Bytes picture;
  };
  const std::vector<Case> cases{
      {"PNG", RcFixtures::MakePng(8, 8)},
      {"JPEG", RcFixtures::MakeJpeg(8, 8)},
      {"GIF", RcFixtures::MakeGif(8, 8)},
      {"BMP", RcFixtures::MakeBmp(8, 8)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadBoth(c.picture), 0) << c.name;
    EXPECT_EQ(LoadBoth(Append(c.picture, kZeros)), 0) << c.name << " padded with zeros";
    EXPECT_EQ(LoadBoth(Append(c.picture, kText)), 0) << c.name << " with text after its end";
  }
}

TEST_F(ResourceFilesTest, PicturesCutShortAreRefusedEvenWithBytesAfterTheCut) {
  struct Case {
    const char* name;
    Bytes picture;
    std::size_t cutFromEnd;
  };
  const std::vector<Case> cases{
      {"PNG without its end chunk", RcFixtures::MakePng(8, 8), 12},
      {"PNG cut in its data", RcFixtures::MakePng(8, 8), 40},
      {"JPEG without its end marker", RcFixtures::MakeJpeg(8, 8), 2},
      {"JPEG cut in its scan", RcFixtures::MakeJpeg(8, 8), 40},
      {"GIF without its trailer", RcFixtures::MakeGif(8, 8), 1},
      {"GIF cut in its image", RcFixtures::MakeGif(8, 8), 20},
  };
  for (const Case& c : cases) {
    const Bytes cut = RcFixtures::Truncated(c.picture, c.picture.size() - c.cutFromEnd);
    EXPECT_EQ(LoadBoth(cut), -1) << c.name;
    EXPECT_EQ(LoadBoth(Append(cut, kZeros)), -1) << c.name << ", then zeros";
  }
}

// tests/fixtures/cmyk.jpg: a 16 x 16 red square saved as a CMYK JPEG
// (convert -size 16x16 xc:'#ff0000' -colorspace CMYK -quality 90 cmyk.jpg).
TEST_F(ResourceFilesTest, CmykJpegIsRefusedRatherThanShownWithWrongColours) {
  const Bytes cmyk =
      RcFixtures::ReadFile(std::string(LUMIVESK_SOURCE_DIR) + "/tests/fixtures/cmyk.jpg");
  ASSERT_FALSE(cmyk.empty());
  EXPECT_EQ(LoadBoth(cmyk), -1);
  EXPECT_EQ(LoadBoth(RcFixtures::MakeJpeg(16, 16)), 0) << "three-channel JPEGs still load";
}

// One limit for plain and scrambled pictures: a small valid BMP made larger than the limit by
// bytes after its pixels (which the BMP reader would ignore) is refused in both forms.
TEST_F(ResourceFilesTest, PictureFilesOverTheLimitAreRefusedInBothForms) {
  const Bytes bmp = RcFixtures::MakeBmp(512, 384);
  for (const char* form : {"Resource/image/background.bmp", "Resource/image/background.img"}) {
    const bool scrambled = std::string(form).ends_with(".img");
    RcFixtures::WriteFile(form, scrambled ? RcFixtures::Scramble(bmp) : bmp);
    ASSERT_TRUE(Framework::Rc::RcLoader::GetInstance().LoadImageCells(
        "background", background.data(), 1, 1, 512, 384))
        << form << " within the limit";
    std::filesystem::resize_file(form, Platform::MaxPictureFileBytes + 1);  // sparse
    EXPECT_FALSE(Framework::Rc::RcLoader::GetInstance().LoadImageCells(
        "background", background.data(), 1, 1, 512, 384))
        << form << " over the limit";
    std::filesystem::remove(form);
  }
}

#ifndef _WIN32  // named pipes and devices in the file system are POSIX things
// Runs load while a helper stands ready to open the pipe's writing end: that succeeds only
// while a reader holds the pipe open, which a loader that opens without blocking never does for
// longer than a check. The helper waits half a second before it tries, so a loader that returns
// at once is never disturbed; one that blocks is freed (it then reads an empty file).
bool BlocksOnPipe(const std::string& pipe, const std::function<void()>& load) {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::atomic<bool> blocked{false};
  std::thread helper([&] {
    std::unique_lock lock(mutex);
    while (!finished) {
      if (done.wait_for(lock, std::chrono::milliseconds(500), [&] { return finished; })) break;
      const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        blocked = true;
        ::close(fd);
      }
    }
  });
  load();
  {
    std::lock_guard lock(mutex);
    finished = true;
  }
  done.notify_all();
  helper.join();
  return blocked;
}
#endif

TEST_F(ResourceFilesTest, PipesAndOtherNonFilesAreRefusedWithoutBlocking) {
  struct Case {
    const char* name;
    const char* path;
    std::function<int()> load;
  };
  auto& loader = Framework::Rc::RcLoader::GetInstance();
  const std::vector<Case> cases{
      {"picture", "Resource/image/card.png",
       [] {
         std::array<int, 16> handles{};
         return Platform::Get().LoadDividedImage("Resource/image/card.png", 16, 4, 4, 64, 64,
                                                 handles.data());
       }},
      {"scrambled picture", "Resource/image/card.img",
       [&loader] { return loader.LoadScrambledImage("card", card.data(), 4, 4, 64, 64) ? 0 : -1; }},
      {"sound", "Resource/sound/cursor18.wav",
       [] { return Platform::Get().LoadSound("Resource/sound/cursor18.wav", 3); }},
      {"music", "Resource/sound/hana.mid",
       [] { return Platform::Get().LoadMusic("Resource/sound/hana.mid"); }},
  };
  for (const Case& c : cases) {
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(c.path, 0600), 0) << c.name;
    int result = 0;
    EXPECT_FALSE(BlocksOnPipe(c.path, [&] { result = c.load(); })) << c.name;
    EXPECT_EQ(result, -1) << c.name << " from a named pipe";
    std::filesystem::remove(c.path);
#endif
    std::filesystem::create_directory(c.path);
    EXPECT_EQ(c.load(), -1) << c.name << " from a directory";
    std::filesystem::remove(c.path);
#ifndef _WIN32
    std::filesystem::create_symlink("/dev/zero", c.path);
    EXPECT_EQ(c.load(), -1) << c.name << " from a device";
    std::filesystem::remove(c.path);
#endif
  }
}

// A stream over memory that counts the reads and seeks made on it.
struct CountingStream {
  explicit CountingStream(const Bytes& data) : bytes(data) {
    stream = SDL_AllocRW();
    stream->hidden.unknown.data1 = this;
    stream->size = [](SDL_RWops* rw) { return static_cast<Sint64>(Self(rw)->bytes.size()); };
    stream->seek = [](SDL_RWops* rw, Sint64 offset, int whence) -> Sint64 {
      CountingStream* self = Self(rw);
      ++self->calls;
      const Sint64 base = whence == RW_SEEK_SET   ? 0
                          : whence == RW_SEEK_CUR ? self->at
                                                  : static_cast<Sint64>(self->bytes.size());
      self->at = base + offset;
      return self->at;
    };
    stream->read = [](SDL_RWops* rw, void* out, size_t size, size_t count) -> size_t {
      CountingStream* self = Self(rw);
      ++self->calls;
      const auto available = static_cast<Sint64>(self->bytes.size()) - self->at;
      const size_t whole =
          available <= 0 ? 0 : std::min<size_t>(count, static_cast<size_t>(available) / size);
      std::memcpy(out, self->bytes.data() + self->at, whole * size);
      self->at += static_cast<Sint64>(whole * size);
      return whole;
    };
  }
  ~CountingStream() { SDL_FreeRW(stream); }
  static CountingStream* Self(SDL_RWops* rw) {
    return static_cast<CountingStream*>(rw->hidden.unknown.data1);
  }

  const Bytes& bytes;
  SDL_RWops* stream = nullptr;
  Sint64 at = 0;
  int calls = 0;
};

TEST(WaveChunkWalk, StopsAtTheDataChunkWhateverFollows) {
  const Bytes wav = RcFixtures::MakeWav(100);
  const Bytes longTail = Append(wav, Bytes(4 * 1024 * 1024, 0));  // 512 Ki empty chunks
  CountingStream plain(wav);
  CountingStream tailed(longTail);
  EXPECT_TRUE(Platform::WaveChunksFit(plain.stream));
  EXPECT_TRUE(Platform::WaveChunksFit(tailed.stream));
  EXPECT_EQ(tailed.calls, plain.calls) << "the tail is never walked";
  EXPECT_EQ(tailed.at, 0) << "the stream is left at its start";

  // A chunk before the data that claims more than the file holds is still refused.
  Bytes overrun = wav;
  overrun.insert(overrun.begin() + 12, {'L', 'I', 'S', 'T', 0xFF, 0xFF, 0xFF, 0x7F});
  CountingStream broken(overrun);
  EXPECT_FALSE(Platform::WaveChunksFit(broken.stream));
}

TEST(WaveChunkWalk, WaveWithALongTailLoadsAndPlays) {
  RcFixtures::ScratchDirectory scratch;
  TestSupport::SetEnvironment("SDL_AUDIODRIVER", "dummy");
  Platform::SdlAudio audio;
  ASSERT_EQ(audio.Open(), 0);
  RcFixtures::WriteFile("tail.wav", Append(RcFixtures::MakeWav(100), Bytes(1024 * 1024, 0)));
  const int sound = audio.LoadSound("tail.wav", 3);
  EXPECT_GE(sound, 0);
  EXPECT_EQ(audio.PlaySound(sound, 1, true), 0);
  audio.Close();
  SDL_Quit();
}

// A sound effect stored as MIDI holds a music handle; it must not name a loaded sound.
TEST(SdlAudioHandles, SoundAndMusicHandlesNeverNameEachOther) {
  RcFixtures::ScratchDirectory scratch;
  TestSupport::SetEnvironment("SDL_AUDIODRIVER", "dummy");
  Platform::SdlAudio audio;
  ASSERT_EQ(audio.Open(), 0);
  RcFixtures::WriteFile("click.wav", RcFixtures::MakeWav(100));
  RcFixtures::WriteFile("effect.mid", RcFixtures::MakeMidi());
  const int sound = audio.LoadSound("click.wav", 3);
  const int music = audio.LoadMusic("effect.mid");
  ASSERT_GE(sound, 0);
  ASSERT_GE(music, 0);
  EXPECT_NE(sound, music);
  EXPECT_EQ(audio.PlaySound(music, 1, true), -1) << "a music handle plays no sound effect";
  EXPECT_EQ(audio.SetSoundVolume(255, music), -1);
  EXPECT_EQ(audio.StopSound(music), -1);
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_EQ(audio.PlayMusic(sound, 3), -1) << "a sound handle plays no music";
  EXPECT_EQ(audio.StopMusic(sound), -1);
  EXPECT_EQ(audio.PlaySound(sound, 1, true), 0);
  EXPECT_EQ(audio.PlayMusic(music, 3), 0);
  audio.Close();
  SDL_Quit();
}

}  // namespace
