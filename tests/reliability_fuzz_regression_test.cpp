// Inputs that once crashed a fuzz target, replayed through the same code on every test run.
// Each file in tests/fuzz_regressions is a fuzz input exactly as the target received it; its
// name starts with the target's name. Picture inputs: one byte choosing the path (bit 0:
// scrambled ".img" through the resource loader, else from memory through the platform) and
// the cell layout (bits 1-3: one of the game's seven pictures, 7: one pixel), then the file.
// Also checks that the pictures the fix must still accept load.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/rc/resources.h"
#include "framework/rc/sound.h"
#include "platform/audio/sdl_audio.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_platform.h"
#include "tests/scratch_folder.h"
#include "tests/support/environment.h"

namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const unsigned char* data, std::size_t size) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::vector<fs::path> KeptInputs(const std::string& target) {
  std::vector<fs::path> inputs;
  for (const auto& entry :
       fs::directory_iterator(fs::path(LUMIVESK_SOURCE_DIR) / "tests" / "fuzz_regressions")) {
    if (entry.path().filename().string().starts_with(target + "-")) {
      inputs.push_back(entry.path());
    }
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// The SDL platform started headless in a scratch directory that holds Resource/image, as the
// picture fuzz target runs it.
class ReliabilityPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestSupport::SetEnvironment("SDL_VIDEODRIVER", "offscreen", true);
    TestSupport::SetEnvironment("SDL_AUDIODRIVER", "dummy", true);
    TestSupport::SetEnvironment("SDL_FRAMEBUFFER_ACCELERATION", "0", true);
    scratch = TestFiles::MakeScratchFolder("lumivesk-regress-");
    fs::create_directories(scratch / "Resource" / "image");
    previous = fs::current_path();
    fs::current_path(scratch);

    auto sdl = std::make_unique<Platform::SdlPlatform>();
    platform = sdl.get();
    platform->SetHardwareDrawing(false);
    Platform::Install(std::move(sdl));
    ASSERT_EQ(platform->Start(), 0);
    platform->SetTransparentColor(255, 0, 255);
    Framework::Rc::RcLoader::GetInstance().Reset();
  }

  void TearDown() override {
    Framework::Rc::RcLoader::GetInstance().Reset();
    Platform::Uninstall();  // shuts SDL down
    fs::current_path(previous);
    fs::remove_all(scratch);
  }

  // Loads one picture input the way the fuzz target does; true when it was accepted.
  bool Load(const std::vector<unsigned char>& input) {
    const bool scrambled = (input.at(0) & 1) != 0;
    const int layoutIndex = (input[0] >> 1) & 7;
    int across = 1, down = 1, cellWidth = 1, cellHeight = 1;
    if (layoutIndex < static_cast<int>(Framework::Rc::ImageTable.size())) {
      const auto& entry = Framework::Rc::ImageTable[static_cast<std::size_t>(layoutIndex)];
      across = entry.cellsAcross;
      down = entry.cellsDown;
      cellWidth = entry.cellWidth;
      cellHeight = entry.cellHeight;
    }
    const int total = across * down;
    bool loaded = false;
    if (scrambled) {
      WriteBytes("Resource/image/kept.img", input.data() + 1, input.size() - 1);
      std::vector<ImageCell> cells(static_cast<std::size_t>(total));
      loaded = Framework::Rc::RcLoader::GetInstance().LoadScrambledImage(
          "kept", cells.data(), across, down, cellWidth, cellHeight);
    } else {
      std::vector<int> handles(static_cast<std::size_t>(total), -1);
      loaded =
          platform->CreateDividedImageFromMemory(input.data() + 1, input.size() - 1, total, across,
                                                 down, cellWidth, cellHeight, handles.data()) == 0;
    }
    platform->DeleteAllImages();
    return loaded;
  }

  fs::path scratch;
  fs::path previous;
  Platform::SdlPlatform* platform = nullptr;
};

// A damaged GIF whose LZW codes point past the decoder's table made SDL2_image write through a
// wild pointer; such pictures are now refused, plain or scrambled.
TEST_F(ReliabilityPictureTest, KeptCrashingPicturesAreRefusedWithoutHarm) {
  const auto inputs = KeptInputs("picture");
  ASSERT_FALSE(inputs.empty());
  for (const fs::path& path : inputs) {
    EXPECT_FALSE(Load(ReadBytes(path))) << path.filename();
  }
}

// What the GIF check must let through: the seed GIFs (written by ImageMagick) plain and
// scrambled, and the game's own PNG pictures.
TEST_F(ReliabilityPictureTest, WellFormedPicturesStillLoad) {
  const fs::path seeds = fs::path(LUMIVESK_SOURCE_DIR) / "fuzz" / "corpus" / "picture";
  for (const char* name : {"plain-gif", "scrambled-gif", "plain-png", "plain-bmp", "plain-jpg",
                           "game-player", "game-ascii8-scrambled"}) {
    EXPECT_TRUE(Load(ReadBytes(seeds / name))) << name;
  }
}

// SdlAudio on the dummy driver, with the sound files written to a scratch directory.
class ReliabilitySoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestSupport::SetEnvironment("SDL_AUDIODRIVER", "dummy", true);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    ASSERT_EQ(audio.Open(), 0);
    scratch = TestFiles::MakeScratchFolder("lumivesk-sound-");
  }
  void TearDown() override {
    audio.Close();
    SDL_Quit();
    fs::remove_all(scratch);
  }

  // Loads one sound input the way the fuzz target does; true when it was accepted.
  bool Load(const std::vector<unsigned char>& input) {
    constexpr std::array<const char*, 3> Extensions = {"wav", "mp3", "mid"};
    const char* extension = Extensions[input.at(0) % Extensions.size()];
    const fs::path path = scratch / (std::string("kept.") + extension);
    WriteBytes(path, input.data() + 1, input.size() - 1);
    if (std::string(extension) == "mid") return audio.LoadMusic(path.string()) >= 0;
    return audio.LoadSound(path.string(), 3) >= 0;
  }

  Platform::SdlAudio audio;
  fs::path scratch;
};

// A WAV whose data chunk claimed 4 GB in a 90-byte file made SDL allocate all of it.
TEST_F(ReliabilitySoundTest, KeptCrashingSoundsAreRefusedWithoutHarm) {
  const auto inputs = KeptInputs("sound");
  ASSERT_FALSE(inputs.empty());
  for (const fs::path& path : inputs) {
    EXPECT_FALSE(Load(ReadBytes(path))) << path.filename();
  }
}

TEST_F(ReliabilitySoundTest, WellFormedSoundsStillLoad) {
  const fs::path seeds = fs::path(LUMIVESK_SOURCE_DIR) / "fuzz" / "corpus" / "sound";
  for (const char* name : {"s16.wav", "u8.wav", "one-track.mid"}) {
    EXPECT_TRUE(Load(ReadBytes(seeds / name))) << name;
  }
  for (const char* name : {"cursor18.wav", "bom27_a.wav"}) {
    std::vector<unsigned char> input{0};
    const auto file = ReadBytes(fs::path(LUMIVESK_SOURCE_DIR) / "Resource" / "sound" / name);
    input.insert(input.end(), file.begin(), file.end());
    EXPECT_TRUE(Load(input)) << name;
  }
}

}  // namespace
