// Picture files that once broke loading, on the real SDL platform: pictures with bytes after
// their end marker, pictures cut short, CMYK JPEGs, files over the picture size limit, named
// pipes and other non-files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/rc/resources.h"
#include "platform/platform.h"
#include "rc_fixtures.h"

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
  };
  for (const Case& c : cases) {
    ASSERT_EQ(::mkfifo(c.path, 0600), 0) << c.name;
    int result = 0;
    EXPECT_FALSE(BlocksOnPipe(c.path, [&] { result = c.load(); })) << c.name;
    EXPECT_EQ(result, -1) << c.name << " from a named pipe";
    std::filesystem::remove(c.path);
    std::filesystem::create_directory(c.path);
    EXPECT_EQ(c.load(), -1) << c.name << " from a directory";
    std::filesystem::remove(c.path);
    std::filesystem::create_symlink("/dev/zero", c.path);
    EXPECT_EQ(c.load(), -1) << c.name << " from a device";
    std::filesystem::remove(c.path);
  }
}

}  // namespace
