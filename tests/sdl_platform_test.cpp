// Tests of the SDL platform on the offscreen driver with the software renderer: pictures and
// their cells, refusing bad picture files, transparency, blend modes, boxes, deleting and
// restoring images, the font cache, the pad word and the letterbox.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/sdl_font.h"
#include "platform/render/sdl_images.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/window_watch.h"
#include "tests/scratch_folder.h"
#include "tests/support/environment.h"
#include "tests/support/run_program.h"

namespace fs = std::filesystem;
using Platform::BlendMode;
using Platform::SdlPlatform;

namespace {

constexpr std::uint32_t Magenta = 0xFFFF00FF;
constexpr std::uint32_t Green = 0xFF00FF00;

void UseHeadlessDrivers() {
  TestSupport::SetEnvironment("SDL_VIDEODRIVER", "offscreen", true);
  TestSupport::SetEnvironment("SDL_AUDIODRIVER", "dummy", true);
  TestSupport::SetEnvironment("SDL_FRAMEBUFFER_ACCELERATION", "0", true);
}

std::vector<unsigned char> ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A surface of the given size whose pixels (0xAARRGGBB) come from a function of x and y.
Platform::SdlPtr<SDL_Surface> MakeSurface(int w, int h,
                                          const std::function<std::uint32_t(int, int)>& argb) {
  Platform::SdlPtr<SDL_Surface> surface(
      SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(surface->pixels) +
                                                 y * surface->pitch);
    for (int x = 0; x < w; ++x) row[x] = argb(x, y);
  }
  return surface;
}

// Each channel within tolerance.
::testing::AssertionResult ColorNear(std::uint32_t actual, std::uint32_t expected,
                                     int tolerance = 2) {
  for (int shift : {16, 8, 0}) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > tolerance) {
      return ::testing::AssertionFailure()
             << std::hex << "got 0x" << actual << ", expected 0x" << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

class SdlPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessDrivers();
    platform = std::make_unique<SdlPlatform>();
    platform->SetHardwareDrawing(false);
    ASSERT_EQ(platform->Start(), 0);
    platform->SetDrawTargetBackBuffer();
    platform->SetTransparentColor(255, 0, 255);
  }
  void TearDown() override { platform->Shutdown(); }

  std::string SavePng(const std::string& name, const Platform::SdlPtr<SDL_Surface>& surface) {
    const fs::path path = dir / name;
    EXPECT_EQ(IMG_SavePNG(surface.get(), TestFiles::Utf8(path).c_str()), 0) << IMG_GetError();
    return path.string();
  }

  // A 64 x 32 picture of 16 x 16 cells, each cell one flat colour telling its index.
  static std::uint32_t CellColor(int index) {
    return 0xFF000000u | static_cast<std::uint32_t>(index * 30 + 10) << 16 | 0x4080u;
  }
  std::string GridPicture() {
    return SavePng("grid.png", MakeSurface(64, 32, [](int x, int y) {
                     return CellColor(y / 16 * 4 + x / 16);
                   }));
  }

  std::uint32_t Pixel(int x, int y) { return platform->ReadBackBufferPixel(x, y); }

  TestFiles::ScratchFolder folder{"lumivesk-sdl-"};
  const fs::path dir = folder.Path();
  std::unique_ptr<SdlPlatform> platform;
};

TEST_F(SdlPlatformTest, DividedPictureGivesOneHandlePerCellRowMajor) {
  const std::string path = GridPicture();
  std::array<int, 8> handles{};
  ASSERT_EQ(platform->LoadDividedImage(path, 8, 4, 2, 16, 16, handles.data()), 0);
  for (int i = 0; i < 8; ++i) {
    int w = 0;
    int h = 0;
    ASSERT_EQ(platform->GetImageSize(handles[i], &w, &h), 0);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    // Drawn centred at (100 + 20 i, 100): its centre pixel shows the cell's own colour.
    EXPECT_EQ(platform->DrawRotated(100 + 20 * i, 100, 1.0, 0.0, handles[i], true, false), 0);
    EXPECT_TRUE(ColorNear(Pixel(100 + 20 * i, 100), CellColor(i) & 0xFFFFFF, 0)) << "cell " << i;
  }
}

TEST_F(SdlPlatformTest, PictureFromMemoryIsRecognisedByItsContent) {
  const auto bytes = ReadBytes(GridPicture());
  std::array<int, 2> handles{};
  ASSERT_EQ(platform->CreateDividedImageFromMemory(bytes.data(), bytes.size(), 2, 2, 1, 32, 32,
                                                   handles.data()),
            0);
  int w = 0;
  int h = 0;
  ASSERT_EQ(platform->GetImageSize(handles[1], &w, &h), 0);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
}

// Bytes of a PNG that declares the given size and holds nothing else.
std::vector<unsigned char> PngHeader(std::uint32_t w, std::uint32_t h) {
  std::vector<unsigned char> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                      0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  for (std::uint32_t v : {w, h}) {
    for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<unsigned char>(v >> shift));
  }
  for (int b : {8, 6, 0, 0, 0, 0, 0, 0, 0})
    bytes.push_back(static_cast<unsigned char>(b));  // depth.., CRC
  for (int i = 0; i < 64; ++i) bytes.push_back(0);
  return bytes;
}

TEST_F(SdlPlatformTest, BadPictureFilesAreRefusedWithoutHandles) {
  const auto good = ReadBytes(GridPicture());
  const std::string tooWide =
      SavePng("wide.png", MakeSurface(8193, 1, [](int, int) { return Green; }));
  std::vector<unsigned char> bmpHuge(54, 0);
  bmpHuge[0] = 'B';
  bmpHuge[1] = 'M';
  bmpHuge[14] = 40;
  for (int i : {18, 22}) bmpHuge[i + 2] = 0x10;  // 0x100000 pixels each way
  std::vector<unsigned char> gifHugeFrame = {'G',  'I',  'F',  '8',  '9',  'a', 16, 0, 16,
                                             0,    0,    0,    0,    0x2C, 0,   0,  0, 0,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0,    2,   0};
  std::vector<unsigned char> jpegHuge = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11,   8, 0xEA,
                                         0x60, 0xEA, 0x60, 1,    1, 0x11, 0};
  std::vector<unsigned char> corrupt = good;
  for (std::size_t i = 40; i < corrupt.size(); ++i) corrupt[i] = static_cast<unsigned char>(i * 7);

  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
  };
  const std::vector<Case> cases = {
      {"huge declared PNG", PngHeader(100000, 100000)},
      {"huge declared BMP", bmpHuge},
      {"huge GIF frame", gifHugeFrame},
      {"huge declared JPEG", jpegHuge},
      {"wider than 8192", ReadBytes(tooWide)},
      {"truncated PNG", std::vector<unsigned char>(good.begin(), good.begin() + 60)},
      {"corrupt PNG data", corrupt},
      {"PNG header only", std::vector<unsigned char>(good.begin(), good.begin() + 8)},
      {"empty", {}},
      {"one byte", {0x42}},
      {"text", {'h', 'e', 'l', 'l', 'o', '\n'}},
  };
  for (const auto& c : cases) {
    const fs::path path = dir / "bad.bin";
    WriteBytes(path, c.bytes);
    std::array<int, 4> handles = {-7, -7, -7, -7};
    EXPECT_EQ(platform->LoadDividedImage(path.string(), 4, 2, 2, 4, 4, handles.data()), -1)
        << c.name;
    EXPECT_EQ(platform->CreateDividedImageFromMemory(c.bytes.data(), c.bytes.size(), 4, 2, 2, 4, 4,
                                                     handles.data()),
              -1)
        << c.name;
    EXPECT_EQ(handles[0], -7) << c.name;
  }
  std::array<int, 1> handle{};
  EXPECT_EQ(
      platform->LoadDividedImage((dir / "missing.png").string(), 1, 1, 1, 4, 4, handle.data()), -1);
}

TEST_F(SdlPlatformTest, PictureSmallerThanItsGridIsRefused) {
  const std::string path = GridPicture();  // 64 x 32
  std::array<int, 8> handles{};
  EXPECT_EQ(platform->LoadDividedImage(path, 8, 4, 2, 16, 17, handles.data()), -1);
  EXPECT_EQ(platform->LoadDividedImage(path, 5, 5, 1, 16, 16, handles.data()), -1);
  EXPECT_EQ(platform->LoadDividedImage(path, 9, 4, 2, 16, 16, handles.data()), -1);  // > grid
  EXPECT_EQ(platform->LoadDividedImage(path, 8, 4, 2, 16, 16, nullptr), -1);
  EXPECT_EQ(platform->LoadDividedImage(path, 1, 1, 1, 64, 32, handles.data()), 0);  // exact fit
}

TEST(SdlImagesPeek, ReadsTheDeclaredSizeOfEachFormat) {
  UseHeadlessDrivers();
  const TestFiles::ScratchFolder folder("lumivesk-peek-");
  const fs::path& dir = folder.Path();
  auto surface = MakeSurface(37, 21, [](int x, int) { return x % 2 ? Green : Magenta; });
  ASSERT_EQ(IMG_SavePNG(surface.get(), TestFiles::Utf8(dir / "p.png").c_str()), 0);
  ASSERT_EQ(SDL_SaveBMP(surface.get(), TestFiles::Utf8(dir / "p.bmp").c_str()), 0);
  // A stored JPEG: the Windows SDL_image writes none.
  fs::copy_file(fs::path(LUMIVESK_SOURCE_DIR) / "tests" / "fixtures" / "gradient-37x21.jpg",
                dir / "p.jpg");
  const std::vector<unsigned char> gif = {
      'G',  'I',  'F', '8', '7', 'a', 37, 0, 21,   0, 0x80, 0, 0, 0,  0, 0,  255, 255, 255,
      0x21, 0xF9, 4,   1,   0,   0,   0,  0, 0x2C, 0, 0,    0, 0, 37, 0, 21, 0,   0};
  for (const char* name : {"p.png", "p.bmp", "p.jpg"}) {
    const auto bytes = ReadBytes(dir / name);
    int w = 0;
    int h = 0;
    ASSERT_TRUE(Platform::PeekPictureSize(bytes.data(), bytes.size(), &w, &h)) << name;
    EXPECT_EQ(w, 37) << name;
    EXPECT_EQ(h, 21) << name;
  }
  int w = 0;
  int h = 0;
  ASSERT_TRUE(Platform::PeekPictureSize(gif.data(), gif.size(), &w, &h));
  EXPECT_EQ(w, 37);
  EXPECT_EQ(h, 21);
  const std::vector<unsigned char> cutGif(gif.begin(), gif.begin() + 20);
  EXPECT_FALSE(Platform::PeekPictureSize(cutGif.data(), cutGif.size(), &w, &h));
}

TEST_F(SdlPlatformTest, MagentaAndOwnAlphaAreTransparentInTransparentDraws) {
  // Columns: magenta, green, fully transparent red.
  const std::string path =
      SavePng("keyed.png", MakeSurface(3, 1, [](int x, int) {
                return std::array<std::uint32_t, 3>{Magenta, Green, 0x00FF0000}[x];
              }));
  std::array<int, 1> handle{};
  ASSERT_EQ(platform->LoadDividedImage(path, 1, 1, 1, 3, 1, handle.data()), 0);
  platform->DrawBox(0, 0, 100, 100, platform->GetColor(0, 0, 255), true);
  // Scale 2 centred at (10, 10): columns at x 7-8, 9-10, 11-12.
  platform->DrawRotated(10, 10, 2.0, 0.0, handle[0], true, false);
  EXPECT_TRUE(ColorNear(Pixel(7, 9), 0x0000FF, 0));
  EXPECT_TRUE(ColorNear(Pixel(9, 9), 0x00FF00, 0));
  EXPECT_TRUE(ColorNear(Pixel(11, 9), 0x0000FF, 0));
  // Without transparency the key colour is drawn as it is.
  platform->DrawRotated(10, 30, 2.0, 0.0, handle[0], false, false);
  EXPECT_TRUE(ColorNear(Pixel(7, 29), 0xFF00FF, 0));
}

TEST_F(SdlPlatformTest, BlendModesAndBrightnessMixBoxes) {
  struct Case {
    const char* name;
    std::uint32_t background;
    BlendMode mode;
    int parameter;
    std::array<int, 3> brightness;
    std::uint32_t box;
    std::uint32_t expected;
  };
  const std::vector<Case> cases = {
      {"none ignores the parameter",
       0x000000,
       BlendMode::None,
       10,
       {255, 255, 255},
       0xFFFFFF,
       0xFFFFFF},
      {"alpha half", 0x000000, BlendMode::Alpha, 128, {255, 255, 255}, 0xFFFFFF, 0x808080},
      {"alpha clamped to opaque",
       0x0000FF,
       BlendMode::Alpha,
       400,
       {255, 255, 255},
       0xFF0000,
       0xFF0000},
      {"alpha clamped to nothing",
       0x0000FF,
       BlendMode::Alpha,
       -5,
       {255, 255, 255},
       0xFF0000,
       0x0000FF},
      {"additive full", 0x640A0A, BlendMode::Additive, 255, {255, 255, 255}, 0x640000, 0xC80A0A},
      {"additive half strength",
       0x0A0A0A,
       BlendMode::Additive,
       128,
       {255, 255, 255},
       0xC80000,
       0x6E0A0A},
      {"brightness scales colour",
       0x000000,
       BlendMode::None,
       0,
       {128, 255, 300},
       0xFFFFFF,
       0x80FFFF},
  };
  for (const auto& c : cases) {
    platform->SetBlendMode(BlendMode::None, 0);
    platform->SetDrawBrightness(255, 255, 255);
    platform->DrawBox(0, 0, 50, 50, c.background, true);
    platform->SetBlendMode(c.mode, c.parameter);
    platform->SetDrawBrightness(c.brightness[0], c.brightness[1], c.brightness[2]);
    platform->DrawBox(10, 10, 40, 40, c.box, true);
    EXPECT_TRUE(ColorNear(Pixel(20, 20), c.expected)) << c.name;
  }
}

TEST_F(SdlPlatformTest, BoxesEndBeforeTheirSecondCorner) {
  const auto white = platform->GetColor(255, 255, 255);
  EXPECT_EQ(white, 0xFFFFFFu);
  EXPECT_EQ(platform->GetColor(300, -4, 0x12), 0xFF0012u);
  platform->DrawBox(10, 10, 20, 20, white, true);
  EXPECT_EQ(Pixel(10, 10), 0xFFFFFFu);
  EXPECT_EQ(Pixel(19, 19), 0xFFFFFFu);
  EXPECT_EQ(Pixel(20, 19), 0u);
  EXPECT_EQ(Pixel(19, 20), 0u);
  EXPECT_EQ(Pixel(9, 9), 0u);
  platform->DrawBox(100, 100, 110, 120, white, false);
  EXPECT_EQ(Pixel(100, 110), 0xFFFFFFu);
  EXPECT_EQ(Pixel(109, 119), 0xFFFFFFu);
  EXPECT_EQ(Pixel(105, 110), 0u);  // inside the outline
  EXPECT_EQ(Pixel(110, 110), 0u);
  EXPECT_EQ(Pixel(105, 120), 0u);
  platform->ClearDrawTarget();
  EXPECT_EQ(Pixel(15, 15), 0u);
}

TEST_F(SdlPlatformTest, StretchedAndAboutAPointDrawsPlaceTheCellExactly) {
  const std::string path = SavePng("green.png", MakeSurface(8, 8, [](int, int) { return Green; }));
  std::array<int, 1> handle{};
  ASSERT_EQ(platform->LoadDividedImage(path, 1, 1, 1, 8, 8, handle.data()), 0);
  ASSERT_EQ(platform->DrawStretched(100, 50, 132, 54, handle[0], true), 0);
  EXPECT_EQ(Pixel(100, 50), 0x00FF00u);
  EXPECT_EQ(Pixel(131, 53), 0x00FF00u);
  EXPECT_EQ(Pixel(132, 53), 0u);
  EXPECT_EQ(Pixel(99, 50), 0u);
  // The cell's point (2, 2) lands on (200, 200) at scale 2: it covers 196..211.
  ASSERT_EQ(platform->DrawRotatedAbout(200, 200, 2, 2, 2.0, 0.0, handle[0], true, false), 0);
  EXPECT_EQ(Pixel(196, 196), 0x00FF00u);
  EXPECT_EQ(Pixel(211, 211), 0x00FF00u);
  EXPECT_EQ(Pixel(195, 200), 0u);
  EXPECT_EQ(Pixel(212, 200), 0u);
}

TEST_F(SdlPlatformTest, DeletingAllImagesInvalidatesEveryHandleForGood) {
  const std::string path = GridPicture();
  std::array<int, 8> first{};
  ASSERT_EQ(platform->LoadDividedImage(path, 8, 4, 2, 16, 16, first.data()), 0);
  platform->DeleteAllImages();
  for (int handle : first) {
    int w = 0;
    int h = 0;
    EXPECT_EQ(platform->GetImageSize(handle, &w, &h), -1);
    EXPECT_EQ(platform->DrawRotated(50, 50, 1.0, 0.0, handle, true, false), -1);
    EXPECT_EQ(platform->DrawRotatedAbout(50, 50, 0, 0, 1.0, 0.0, handle, true, false), -1);
    EXPECT_EQ(platform->DrawStretched(0, 0, 10, 10, handle, true), -1);
  }
  EXPECT_EQ(Pixel(50, 50), 0u);
  std::array<int, 8> second{};
  ASSERT_EQ(platform->LoadDividedImage(path, 8, 4, 2, 16, 16, second.data()), 0);
  for (int handle : first) {
    EXPECT_EQ(platform->GetImageSize(handle, nullptr, nullptr), -1) << "stale handle " << handle;
  }
  EXPECT_EQ(platform->GetImageSize(second[7], nullptr, nullptr), 0);
}

// What the restore callback sees; a plain function, as the interface takes.
struct RestoreProbe {
  SdlPlatform* platform = nullptr;
  std::string path;
  int calls = 0;
  int handle = -1;
  bool oldHandleGone = false;
  int oldHandle = -1;
};
RestoreProbe probe;

void ReloadForProbe() {
  ++probe.calls;
  probe.oldHandleGone = probe.platform->GetImageSize(probe.oldHandle, nullptr, nullptr) == -1;
  probe.platform->LoadDividedImage(probe.path, 1, 1, 1, 8, 8, &probe.handle);
}

TEST_F(SdlPlatformTest, DeviceResetDropsImagesAndCallsTheRestoreCallback) {
  const std::string path = SavePng("green.png", MakeSurface(8, 8, [](int, int) { return Green; }));
  probe = RestoreProbe{platform.get(), path};
  ASSERT_EQ(platform->LoadDividedImage(path, 1, 1, 1, 8, 8, &probe.oldHandle), 0);
  platform->SetGraphicsRestoreCallback(&ReloadForProbe);
  for (Uint32 type : {SDL_RENDER_DEVICE_RESET, SDL_RENDER_TARGETS_RESET}) {
    SDL_Event event{};
    event.type = type;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    EXPECT_EQ(platform->ProcessMessages(), 0);
    EXPECT_TRUE(probe.oldHandleGone);
    probe.oldHandle = probe.handle;
  }
  EXPECT_EQ(probe.calls, 2);
  ASSERT_EQ(platform->DrawRotated(20, 20, 1.0, 0.0, probe.handle, true, false), 0);
  EXPECT_EQ(Pixel(20, 20), 0x00FF00u);
  platform->SetGraphicsRestoreCallback(nullptr);
}

TEST_F(SdlPlatformTest, ClosingTheWindowEndsMessageProcessing) {
  EXPECT_EQ(platform->ProcessMessages(), 0);
  SDL_Event event{};
  event.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
  EXPECT_NE(platform->ProcessMessages(), 0);
  EXPECT_NE(platform->ProcessMessages(), 0);  // stays closed
}

// Pushes a window event for the platform's window.
void PushWindowEvent(Uint8 which) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = which;
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// Losing the focus returns at once (the game then shows its pause); from then on message
// processing waits for the next message, until the focus returns or the window closes.
TEST_F(SdlPlatformTest, LostFocusPausesUntilTheFocusReturnsOrTheWindowCloses) {
  EXPECT_TRUE(platform->HasFocus());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(platform->ProcessMessages(), 0);
  EXPECT_FALSE(platform->HasFocus());
  std::thread focuser([] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); });
  EXPECT_EQ(platform->ProcessMessages(), 0);
  focuser.join();
  EXPECT_TRUE(platform->HasFocus());
  // Closed from elsewhere while paused: message processing returns and reports it.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(platform->ProcessMessages(), 0);
  std::thread closer([] { PushWindowEvent(SDL_WINDOWEVENT_CLOSE); });
  EXPECT_NE(platform->ProcessMessages(), 0);
  closer.join();
}

TEST_F(SdlPlatformTest, ScreenshotHoldsTheBackBuffer) {
  platform->DrawBox(0, 0, 1024, 768, platform->GetColor(10, 20, 30), true);
  platform->DrawBox(1000, 700, 1024, 768, platform->GetColor(200, 100, 0), true);
  const std::string path = (dir / "shot.png").string();
  ASSERT_TRUE(platform->SaveBackBufferPng(path));
  platform->Present();
  Platform::SdlPtr<SDL_Surface> shot(IMG_Load(path.c_str()));
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->w, 1024);
  EXPECT_EQ(shot->h, 768);
  Platform::SdlPtr<SDL_Surface> argb(
      SDL_ConvertSurfaceFormat(shot.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  const auto* pixels = static_cast<const std::uint32_t*>(argb->pixels);
  EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x0A141Eu);
  EXPECT_EQ(pixels[767 * (argb->pitch / 4) + 1023] & 0xFFFFFF, 0xC86400u);
}

TEST_F(SdlPlatformTest, EdgedStringsAreRasterisedOnceAndDrawnFromTheCache) {
  if (platform->FontFile().empty()) GTEST_SKIP() << "no Japanese-capable font installed";
  EXPECT_EQ(platform->GetFontSize(), 16);
  platform->SetFontSize(24);
  platform->SetFontType(3);
  EXPECT_EQ(platform->GetFontSize(), 24);
  const auto before = platform->TextRasterizations();
  platform->DrawEdgedString(100, 100, "設定", 0xFFFFFF, 0xFF0000);
  EXPECT_EQ(platform->TextRasterizations(), before + 2);  // text and edge
  // A steady frame, even in other colours, rasterises nothing.
  platform->ClearDrawTarget();
  platform->DrawEdgedString(100, 100, "設定", 0xFFFFFF, 0xFF0000);
  platform->DrawEdgedString(100, 100, "設定", 0x7F7F7F, 0x7F0000);
  EXPECT_EQ(platform->TextRasterizations(), before + 2);
  platform->ClearDrawTarget();
  platform->DrawEdgedString(100, 100, "設定", 0xFFFFFF, 0xFF0000);
  bool sawText = false;
  bool sawEdge = false;
  for (int y = 98; y < 130; ++y) {
    for (int x = 98; x < 150; ++x) {
      const std::uint32_t p = Pixel(x, y);
      sawText = sawText || p == 0xFFFFFF;
      sawEdge = sawEdge || p == 0xFF0000;
    }
  }
  EXPECT_TRUE(sawText);
  EXPECT_TRUE(sawEdge);
  platform->SetFontSize(-1);
  EXPECT_EQ(platform->GetFontSize(), 16);
  platform->DrawString(0, 0, "FPS", 0xFF0000);
  EXPECT_EQ(platform->TextRasterizations(), before + 4);  // new size: text and black edge
  platform->DrawString(0, 0, "", 0xFF0000);
  EXPECT_EQ(platform->TextRasterizations(), before + 4);
}

// A window of the back buffer's size gets the frame drawn straight into its pixels; any
// other size gets it through the back buffer, scaled. Resizing switches at the next present,
// and either way the frame reads the same and reaches the window.
TEST_F(SdlPlatformTest, FramesGoStraightIntoAWindowOfTheirSizeAndScaledIntoAnyOther) {
  struct Case {
    int width;
    int height;
    bool straight;
  };
  const Case cases[] = {{1024, 768, true}, {1600, 1200, false}, {1024, 768, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    SDL_SetWindowSize(platform->Window(), c.width, c.height);
    platform->Present();  // the next frame's target is chosen here
    EXPECT_EQ(platform->DrawsIntoWindowPixels(), c.straight);
    platform->ClearDrawTarget();
    platform->SetBlendMode(BlendMode::None, 0);
    platform->DrawBox(100, 100, 200, 200, platform->GetColor(255, 0, 0), true);
    EXPECT_EQ(Pixel(150, 150), 0xFF0000u);
    EXPECT_EQ(Pixel(50, 50), 0x000000u);
    platform->Present();
    SDL_Surface* window = SDL_GetWindowSurface(platform->Window());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->w, c.width);
    const double scale = static_cast<double>(c.width) / 1024;
    const int x = static_cast<int>(150 * scale);
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    const auto* row = static_cast<const unsigned char*>(window->pixels) + x * window->pitch;
    SDL_GetRGB(*reinterpret_cast<const Uint32*>(row + x * 4), window->format, &r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
  }
}

// With vertical sync asked for, every frame shown waits for the display's next refresh, also
// when only part of it changed or it repeats the last one wholly (neither goes through
// SDL_RenderPresent): otherwise the main loop, which relies on presenting to wait, would come
// round several times a refresh and show a frame rate of 180. A lower bound only: a busy
// machine can only make it slower.
TEST_F(SdlPlatformTest, WithVerticalSyncEveryFrameShownWaitsForTheNextRefresh) {
  SDL_SetWindowSize(platform->Window(), 1024, 768);
  platform->Present();
  ASSERT_TRUE(platform->DrawsIntoWindowPixels());
  platform->SetVSyncWait(true);
  constexpr int Frames = 13;
  const Uint64 start = SDL_GetTicks64();
  for (int frame = 0; frame < Frames; ++frame) {
    platform->ClearDrawTarget();
    platform->SetBlendMode(BlendMode::None, 0);
    platform->DrawBox(0, 0, 1024, 768, platform->GetColor(0, 0, 80), true);
    // The first frames change a small box, the later ones repeat the frame before wholly.
    const int x = frame < 6 ? 100 + 10 * frame : 160;
    platform->DrawBox(x, 100, x + 20, 120, platform->GetColor(255, 255, 0), true);
    platform->Present();
  }
  const Uint64 elapsed = SDL_GetTicks64() - start;
  EXPECT_GE(elapsed, Uint64{(Frames - 2) * 16}) << "frames shown without waiting";
  platform->SetVSyncWait(false);
}

TEST(SdlFontTest, WithoutAFontNothingIsDrawnAndTheSizeIsUnknown) {
  UseHeadlessDrivers();
  ASSERT_EQ(TTF_Init(), 0);
  Platform::SdlPtr<SDL_Surface> target(
      SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
  Platform::SdlPtr<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(target.get()));
  ASSERT_TRUE(renderer);
  Platform::SdlFont font;
  EXPECT_EQ(font.Size(), -1);
  std::array<Platform::SdlDrawCache::Draw, Platform::SdlDrawCache::MaxLayers> layers;
  EXPECT_EQ(font.Layers(renderer.get(), 0, 0, "text", 0xFFFFFF, 0, Platform::DrawStyle{}, layers),
            0u);
  font.SetFile("/nonexistent/font.ttf");
  EXPECT_EQ(font.SetType(-1), 0);
  EXPECT_EQ(font.Type(), 0);
  EXPECT_EQ(font.Layers(renderer.get(), 0, 0, "text", 0xFFFFFF, 0, Platform::DrawStyle{}, layers),
            0u);
  EXPECT_EQ(font.CachedStrings(), 0u);
  font.Close();
  renderer.reset();
  TTF_Quit();
}

TEST(SdlInputTest, KeyboardTableSetsTheBitsOfEachKey) {
  struct Case {
    SDL_Scancode key;
    int word;
  };
  const std::vector<Case> cases = {
      {SDL_SCANCODE_KP_2, 0x0001},
      {SDL_SCANCODE_DOWN, 0x0001},
      {SDL_SCANCODE_KP_4, 0x0002},
      {SDL_SCANCODE_LEFT, 0x0002},
      {SDL_SCANCODE_KP_6, 0x0004},
      {SDL_SCANCODE_RIGHT, 0x0004},
      {SDL_SCANCODE_KP_8, 0x0008},
      {SDL_SCANCODE_UP, 0x0008},
      {SDL_SCANCODE_Z, 0x0010},
      {SDL_SCANCODE_X, 0x0020},
      {SDL_SCANCODE_C, 0x0040},
      {SDL_SCANCODE_A, 0x0080},
      {SDL_SCANCODE_S, 0x0100},
      {SDL_SCANCODE_D, 0x0200},
      {SDL_SCANCODE_Q, 0x0400},
      {SDL_SCANCODE_W, 0x0800},
      {SDL_SCANCODE_ESCAPE, 0x1000},
      {SDL_SCANCODE_KP_5, 0},
      // Enter, keypad Enter and Space decide as Z does (Space keeps its own bit too);
      // Backspace cancels as X does.
      {SDL_SCANCODE_RETURN, 0x0010},
      {SDL_SCANCODE_KP_ENTER, 0x0010},
      {SDL_SCANCODE_SPACE, 0x2010},
      {SDL_SCANCODE_BACKSPACE, 0x0020},
      // Keys for requests outside the pad word set no bit.
      {SDL_SCANCODE_P, 0},
      {SDL_SCANCODE_F11, 0},
      {SDL_SCANCODE_LALT, 0},
  };
  std::array<Uint8, SDL_NUM_SCANCODES> keys{};
  EXPECT_EQ(Platform::KeyboardPadWord(keys.data(), SDL_NUM_SCANCODES), 0);
  for (const auto& c : cases) {
    keys.fill(0);
    keys[c.key] = 1;
    EXPECT_EQ(Platform::KeyboardPadWord(keys.data(), SDL_NUM_SCANCODES), c.word)
        << SDL_GetScancodeName(c.key);
  }
  keys.fill(0);
  keys[SDL_SCANCODE_DOWN] = keys[SDL_SCANCODE_KP_2] = keys[SDL_SCANCODE_Z] = 1;
  EXPECT_EQ(Platform::KeyboardPadWord(keys.data(), SDL_NUM_SCANCODES), 0x0011);
  // A short state array (an older SDL) is read only as far as it goes.
  EXPECT_EQ(Platform::KeyboardPadWord(keys.data(), SDL_SCANCODE_DOWN), 0x0010);
  EXPECT_EQ(Platform::KeyboardPadWord(nullptr, 0), 0);
}

TEST(SdlInputTest, EnterWithAltOrSwallowedDoesNotDecide) {
  struct Case {
    std::vector<SDL_Scancode> keys;
    bool swallowed;
    int word;
  };
  const std::vector<Case> cases = {
      {{SDL_SCANCODE_LALT, SDL_SCANCODE_RETURN}, false, 0},
      {{SDL_SCANCODE_RALT, SDL_SCANCODE_KP_ENTER}, false, 0},
      {{SDL_SCANCODE_RETURN}, true, 0},
      {{SDL_SCANCODE_KP_ENTER}, true, 0},
      // The other decide keys still work meanwhile.
      {{SDL_SCANCODE_RETURN, SDL_SCANCODE_Z}, true, 0x0010},
      {{SDL_SCANCODE_LALT, SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE}, false, 0x2010},
      {{SDL_SCANCODE_LALT, SDL_SCANCODE_X}, false, 0x0020},
  };
  for (const auto& c : cases) {
    std::array<Uint8, SDL_NUM_SCANCODES> keys{};
    for (const SDL_Scancode key : c.keys) keys[key] = 1;
    EXPECT_EQ(Platform::KeyboardPadWord(keys.data(), SDL_NUM_SCANCODES, c.swallowed), c.word)
        << SDL_GetScancodeName(c.keys.back()) << " swallowed " << c.swallowed;
  }
}

TEST(SdlInputTest, ControllerStickDpadAndButtons) {
  using Snapshot = Platform::ControllerSnapshot;
  auto with = [](std::int16_t x, std::int16_t y, std::vector<SDL_GameControllerButton> pressed) {
    Snapshot s;
    s.stickX = x;
    s.stickY = y;
    for (auto b : pressed) s.buttons[static_cast<std::size_t>(b)] = true;
    return s;
  };
  struct Case {
    const char* name;
    Snapshot snapshot;
    int word;
  };
  const std::vector<Case> cases = {
      {"centred", with(0, 0, {}), 0},
      {"inside the dead zone", with(11000, -11000, {}), 0},
      {"stick left", with(-20000, 0, {}), 0x2},
      {"stick right", with(32767, 0, {}), 0x4},
      {"stick up", with(0, -32768, {}), 0x8},
      {"stick down", with(0, 12000, {}), 0x1},
      {"d-pad up and left",
       with(0, 0, {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_LEFT}), 0xA},
      {"A decides", with(0, 0, {SDL_CONTROLLER_BUTTON_A}), 0x10},
      {"B cancels", with(0, 0, {SDL_CONTROLLER_BUTTON_B}), 0x20},
      {"start", with(0, 0, {SDL_CONTROLLER_BUTTON_START}), 1 << 10},
      {"left shoulder", with(0, 0, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER}), 1 << 13},
  };
  for (const auto& c : cases) EXPECT_EQ(Platform::ControllerPadWord(c.snapshot), c.word) << c.name;
}

// A mapping database adds its lines; a missing one is no error, one that is not a readable
// file is logged and refused without blocking.
TEST_F(SdlPlatformTest, ControllerMappingsAreAddedFromAFileBesideTheData) {
  const std::string mapping =
      "03000000de2800000512000011010000,Lumivesk Test Pad,a:b0,b:b1,start:b7,"
      "leftx:a0,lefty:a1,platform:" +
      std::string(SDL_GetPlatform()) + ",\n";  // SDL skips lines for other systems
  const fs::path file = dir / "gamecontrollerdb.txt";
  WriteBytes(file, std::vector<unsigned char>(mapping.begin(), mapping.end()));
  EXPECT_EQ(platform->AddControllerMappings(file.string()), 1);
  const std::unique_ptr<char, void (*)(void*)> added(
      SDL_GameControllerMappingForGUID(
          SDL_JoystickGetGUIDFromString("03000000de2800000512000011010000")),
      SDL_free);
  ASSERT_NE(added, nullptr);
  EXPECT_NE(std::string(added.get()).find("Lumivesk Test Pad"), std::string::npos);

  EXPECT_EQ(platform->AddControllerMappings((dir / "missing.txt").string()), -1);
  const fs::path empty = dir / "empty.txt";
  WriteBytes(empty, {});
  EXPECT_EQ(platform->AddControllerMappings(empty.string()), 0);
#ifndef _WIN32  // Windows has no named pipes in its file system
  const fs::path fifo = dir / "fifo.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(platform->AddControllerMappings(fifo.string()), -1);
#endif
  EXPECT_EQ(platform->AddControllerMappings(dir.string()), -1);
}

TEST_F(SdlPlatformTest, PadStateWithoutKeysOrControllersIsZero) {
  for (int code : {0x1001, 0x1002, 0x1000, 1, 2, 0}) EXPECT_EQ(platform->GetPadState(code), 0);
  EXPECT_FALSE(platform->IsEscapeDown());
}

// With text input on, an input method (a Japanese one in kana mode) would take the game's
// letter keys before they arrive as keys.
TEST_F(SdlPlatformTest, TextInputIsOffOnceStarted) {
  platform->ProcessMessages();
  EXPECT_FALSE(SDL_IsTextInputActive());
}

// A player without a terminal finds in Log.txt why the game is silent.
TEST(SdlPlatformAudio, AFailedAudioDeviceIsExplainedInTheLog) {
  UseHeadlessDrivers();
  const auto audioDriver = TestSupport::GetEnvironment("SDL_AUDIODRIVER");
  TestSupport::SetEnvironment("SDL_AUDIODRIVER", "no-such-driver");
  TestFiles::ScratchFolder folder{"lumivesk-audio-log-"};
  const fs::path log = folder.Path() / "Log.txt";
  {
    SdlPlatform platform;
    platform.SetHardwareDrawing(false);
    platform.SetLogFile(TestFiles::Utf8(log));
    platform.SetLogOutput(true);
    ASSERT_EQ(platform.Start(), 0);
    platform.Shutdown();
  }
  TestSupport::RestoreEnvironment("SDL_AUDIODRIVER", audioDriver);
  std::ifstream file(log);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("audio: no audio driver, going on without sound"), std::string::npos) << text;
}

// A game controller plugged in as SDL's virtual joystick, with every button.
class VirtualController {
 public:
  explicit VirtualController(SdlPlatform& platform) {
    // The offscreen window never has the focus, and SDL ignores joysticks of unfocused windows.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) return;
    index_ = index;
    joystick_ = SDL_JoystickOpen(index);
    platform.ProcessMessages();  // the platform opens the controller it was told about
  }
  ~VirtualController() {
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
  }
  VirtualController(const VirtualController&) = delete;
  VirtualController& operator=(const VirtualController&) = delete;
  bool Plugged() const { return joystick_ != nullptr; }
  void Set(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(SdlPlatformTest, PadStateIsReadAfreshOnEveryCall) {
  VirtualController pad(*platform);
  if (!pad.Plugged()) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  ASSERT_EQ(platform->GetPadState(0x1001), 0);
  // The button goes down after the last message processing: the next read sees it at once.
  pad.Set(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_EQ(platform->GetPadState(0x1001), 0x10);
  pad.Set(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_EQ(platform->GetPadState(0x1001), 0);
}

TEST_F(SdlPlatformTest, PressAndReleaseBetweenTwoReadsCountsOnce) {
  VirtualController pad(*platform);
  if (!pad.Plugged()) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  // The controller's B button, down and up again while the game drew a frame.
  pad.Set(SDL_CONTROLLER_BUTTON_B, true);
  platform->ProcessMessages();
  pad.Set(SDL_CONTROLLER_BUTTON_B, false);
  // Z on the keyboard, tapped likewise (its key-down event, then the key is up).
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_Z;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  EXPECT_EQ(platform->GetPadState(0x1001), 0x30);
  EXPECT_EQ(platform->GetPadState(0x1001), 0);  // once only
  // A key-down that the system repeats while the key is held is not a new press.
  key.key.repeat = 1;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  EXPECT_EQ(platform->GetPadState(0x1001), 0);
}

TEST(SdlPlatformLetterbox, KeepsTheAspectAndCentres) {
  struct Case {
    int w, h;
    SDL_Rect expected;
  };
  const std::vector<Case> cases = {
      {1024, 768, {0, 0, 1024, 768}},   {1920, 1080, {240, 0, 1440, 1080}},
      {1280, 1024, {0, 32, 1280, 960}}, {800, 600, {0, 0, 800, 600}},
      {0, 0, {0, 0, 1024, 768}},
  };
  for (const auto& c : cases) {
    const SDL_Rect r = Platform::LetterboxRect(c.w, c.h);
    EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h;
  }
}

TEST(SdlPlatformLetterbox, IntegerScalingUsesWholeFactorsAndFitsWhenTooSmall) {
  struct Case {
    Platform::Scaling scaling;
    int w, h;
    SDL_Rect expected;
  };
  using Platform::Scaling;
  const std::vector<Case> cases = {
      {Scaling::Integer, 1024, 768, {0, 0, 1024, 768}},
      {Scaling::Integer, 1280, 800, {128, 16, 1024, 768}},
      {Scaling::Integer, 2048, 1536, {0, 0, 2048, 1536}},
      {Scaling::Integer, 3840, 2160, {896, 312, 2048, 1536}},
      {Scaling::Integer, 2047, 1600, {511, 416, 1024, 768}},
      // Too small for factor 1: fitted as in the other mode.
      {Scaling::Integer, 906, 680, {0, 0, 906, 679}},
      {Scaling::Integer, 1000, 800, {0, 25, 1000, 750}},
      {Scaling::Fit, 1280, 800, {107, 0, 1066, 800}},
      {Scaling::Fit, 3840, 2160, {480, 0, 2880, 2160}},
  };
  for (const auto& c : cases) {
    const SDL_Rect r = Platform::ScaledRect(c.scaling, c.w, c.h);
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) +
                             (c.scaling == Scaling::Integer ? " integer" : " fit");
    EXPECT_EQ(r.x, c.expected.x) << what;
    EXPECT_EQ(r.y, c.expected.y) << what;
    EXPECT_EQ(r.w, c.expected.w) << what;
    EXPECT_EQ(r.h, c.expected.h) << what;
  }
}

// The first window keeps 1024 x 768 where it fits with its frame and shrinks, aspect kept,
// where it would not (a 1366 x 768 laptop with a taskbar).
TEST(SdlPlatformLetterbox, FirstWindowFitsTheUsableDesktop) {
  struct Case {
    SDL_Rect usable;
    SDL_Point expected;
  };
  const std::vector<Case> cases = {
      {{0, 0, 1920, 1040}, {1024, 768}}, {{0, 0, 1040, 816}, {1024, 768}},
      {{0, 0, 1366, 728}, {906, 680}},   {{0, 0, 1366, 768}, {960, 720}},
      {{0, 0, 1024, 768}, {960, 720}},   {{0, 0, 800, 600}, {736, 552}},
      {{0, 0, 0, 0}, {1024, 768}},  // unknown: the usual size
  };
  for (const auto& c : cases) {
    const SDL_Point size = Platform::FirstWindowSize(c.usable);
    EXPECT_EQ(size.x, c.expected.x) << c.usable.w << "x" << c.usable.h;
    EXPECT_EQ(size.y, c.expected.y) << c.usable.w << "x" << c.usable.h;
  }
}

// An upright picture (480 x 960) lands the same way: across a phone's width, and with bars at
// the sides of a landscape window; the first window on an upright desktop keeps its shape.
TEST(SdlPlatformLetterbox, UprightPictureKeepsItsShape) {
  constexpr SDL_Point Upright{480, 960};
  struct Case {
    int w, h;
    SDL_Rect expected;
  };
  const std::vector<Case> cases = {
      {480, 960, {0, 0, 480, 960}},
      {1080, 2220, {0, 30, 1080, 2160}},
      {1024, 768, {320, 0, 384, 768}},
      {540, 1110, {0, 15, 540, 1080}},
  };
  for (const auto& c : cases) {
    const SDL_Rect r = Platform::LetterboxRect(c.w, c.h, Upright);
    EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h;
  }
  const SDL_Rect doubled = Platform::ScaledRect(Platform::Scaling::Integer, 1000, 2000, Upright);
  EXPECT_EQ(doubled.w, 960);
  EXPECT_EQ(doubled.h, 1920);
  const SDL_Point first = Platform::FirstWindowSize(SDL_Rect{0, 0, 540, 1110}, Upright);
  EXPECT_EQ(first.x, 480);
  EXPECT_EQ(first.y, 960);
  const SDL_Point smaller = Platform::FirstWindowSize(SDL_Rect{0, 0, 400, 800}, Upright);
  EXPECT_EQ(smaller.x * 2, smaller.y);
  EXPECT_LE(smaller.x, 400 - Platform::WindowFrameWidth);
}

// A stored window position is kept while the window's title bar can be grabbed on one of the
// displays; a window that would open off every display opens at the default place instead.
TEST(SdlPlatformLetterbox, StoredWindowPositionOffEveryDisplayIsNotUsed) {
  const std::vector<SDL_Rect> one = {{0, 0, 1920, 1040}};
  // Two displays side by side, the second one higher up and with a panel at its top.
  const std::vector<SDL_Rect> two = {{0, 0, 1920, 1040}, {1920, -200, 1280, 960}};
  const std::vector<SDL_Rect> none;
  const SDL_Point size{1024, 768};
  struct Case {
    const char* name;
    const std::vector<SDL_Rect>& displays;
    SDL_Point stored;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"top left", one, {0, 0}, true},
      {"in the middle", one, {400, 200}, true},
      {"far to the right", one, {100000, 0}, false},
      {"far to the left", one, {-100000, 0}, false},
      {"below the bottom", one, {0, 5000}, false},
      {"above the top", one, {0, -2000}, false},
      {"just past the right edge", one, {1920, 100}, false},
      {"a sliver at the right edge", one, {1900, 100}, false},
      {"the title bar half off the right edge", one, {1400, 100}, true},
      {"most of it off the left edge", one, {-900, 100}, true},
      {"only the bottom on the display", one, {0, -700}, false},
      {"the title bar at the bottom edge", one, {0, 1030}, false},
      {"on the second display", two, {2000, 0}, true},
      {"above the first, beside the second", two, {1920 + 100, -150}, true},
      {"above the first display only", two, {100, -150}, false},
      {"past the second display", two, {3300, 0}, false},
      {"no displays known", none, {100000, 0}, true},
      {"the ends of the range", one, {2147483647, -2147483647 - 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<SDL_Point> position =
        Platform::StoredWindowPosition(c.displays, c.stored, size);
    ASSERT_EQ(position.has_value(), c.kept);
    if (position) {
      EXPECT_EQ(position->x, c.stored.x);
      EXPECT_EQ(position->y, c.stored.y);
    }
  }
}

TEST(SdlPlatformRandom, UniformOverTheWholeRangeAndRepeatableBySeed) {
  SdlPlatform a;
  SdlPlatform b;
  a.SetRandomSeed(42);
  b.SetRandomSeed(42);
  std::array<int, 4> seen{};
  for (int i = 0; i < 400; ++i) {
    const int value = a.Random(3);
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 3);
    ++seen[static_cast<std::size_t>(value)];
    EXPECT_EQ(b.Random(3), value);
  }
  for (int count : seen) EXPECT_GT(count, 50);
  EXPECT_EQ(a.Random(0), 0);
  EXPECT_EQ(a.Random(-5), 0);
}

// The error message drawn in the game's window with the game's font: the Japanese text is
// rendered with real glyphs (SDL's X11 box showed it as mojibake), in light pixels on the
// panel, and presented.
TEST_F(SdlPlatformTest, ErrorScreenDrawsTheMessageWithTheGamesFont) {
  if (platform->FontFile().empty()) GTEST_SKIP() << "no Japanese-capable font installed";
  const std::string text = "以下のファイルを開けませんでした。\r\n-> hana";
  {
    Platform::SdlPtr<TTF_Font> font(TTF_OpenFont(platform->FontFile().c_str(), 22));
    ASSERT_NE(font, nullptr);
    for (const Uint32 glyph : {0x4EE5u, 0x30D5u, 0x304Cu}) {  // 以 フ が
      EXPECT_NE(TTF_GlyphIsProvided32(font.get(), glyph), 0) << std::hex << glyph;
    }
  }
  ASSERT_TRUE(platform->DrawErrorScreen("Error", text));
  // Light text pixels on the dark panel, in the band of the message's lines.
  std::vector<std::uint32_t> pixels;
  ASSERT_TRUE(platform->ReadBackBuffer(&pixels));
  int light = 0;
  int rows = 0;
  for (int y = 0; y < 768; ++y) {
    bool lightRow = false;
    for (int x = 112; x < 912; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y * 1024 + x)];
      if (((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) > 180 && (p & 0xFF) > 180) {
        ++light;
        lightRow = true;
      }
    }
    rows += lightRow ? 1 : 0;
  }
  EXPECT_GT(light, 500);  // the title, two lines and the button's label
  EXPECT_GT(rows, 60);
  // Without a font there is nothing to draw it with.
  SdlPlatform fontless;
  EXPECT_FALSE(fontless.DrawErrorScreen("Error", text));
}

#ifndef _WIN32
// A bare X server of 1920 x 1080 (Xvfb, no window manager) for one test; stopped at the end.
class BareXServer {
 public:
  BareXServer() {
    if (access("/usr/bin/Xvfb", X_OK) != 0) return;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(pipeEnds[0]);
      const std::string fd = std::to_string(pipeEnds[1]);
      // -noreset: by default the server resets as its last client leaves, and a client
      // connecting meanwhile (the next start) is refused.
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
            "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipeEnds[1]);
    char number[16] = {};
    std::size_t got = 0;
    while (pid_ > 0 && got + 1 < sizeof number) {
      const ssize_t n = read(pipeEnds[0], number + got, 1);
      if (n <= 0 || number[got] == '\n') break;
      ++got;
    }
    close(pipeEnds[0]);
    if (got > 0) display_ = ":" + std::string(number, got);
  }
  ~BareXServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  BareXServer(const BareXServer&) = delete;
  BareXServer& operator=(const BareXServer&) = delete;
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Where the X server has the game's window (found by its caption): "WIDTHxHEIGHT+X+Y" as
// xwininfo tells it (empty when it cannot be asked).
std::string XGeometry(const std::string& display, const fs::path& scratch) {
  TestSupport::ProgramRun run;
  run.arguments = {"/usr/bin/xwininfo", "-display", display, "-name", "Lumivesk"};
  run.outputFile = scratch / "xwininfo.txt";
  if (TestSupport::RunProgram(run) != 0) return {};
  std::ifstream in(run.outputFile);
  std::string line;
  int x = 0, y = 0, width = 0, height = 0;
  while (std::getline(in, line)) {
    const auto value = [&line](const char* label, int* into) {
      const std::size_t at = line.find(label);
      if (at != std::string::npos) *into = std::atoi(line.c_str() + at + std::strlen(label));
    };
    value("Absolute upper-left X:", &x);
    value("Absolute upper-left Y:", &y);
    value("Width:", &width);
    value("Height:", &height);
  }
  return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" +
         std::to_string(y);
}

// Full screen on a bare X server (kiosks, some handhelds, minimal desktops): no window manager
// makes the window as large as the display, so the game does; the window then covers the whole
// display as the picture SDL draws for it does, and going back to a window restores it.
TEST(SdlPlatformBareX, FullScreenCoversTheDisplayWithoutAWindowManager) {
  if (access("/usr/bin/xwininfo", X_OK) != 0) GTEST_SKIP() << "no xwininfo";
  BareXServer server;
  if (server.Display().empty()) GTEST_SKIP() << "no Xvfb";
  const auto display = TestSupport::GetEnvironment("DISPLAY");
  const auto driver = TestSupport::GetEnvironment("SDL_VIDEODRIVER");
  TestSupport::SetEnvironment("DISPLAY", server.Display());
  TestSupport::SetEnvironment("SDL_VIDEODRIVER", "x11");
  TestSupport::SetEnvironment("SDL_AUDIODRIVER", "dummy", true);
  TestFiles::ScratchFolder scratch("lumivesk-bare-x-");
  for (const bool startFull : {true, false}) {
    SCOPED_TRACE(startFull ? "started full screen" : "started in a window");
    SdlPlatform platform;
    platform.SetLogToStderr(true);
    platform.SetHardwareDrawing(false);
    platform.SetWindowed(!startFull);
    ASSERT_EQ(platform.Start(), 0);
    ASSERT_FALSE(Platform::HasWindowManager(platform.Window()));
    const auto settle = [&platform] {
      for (int i = 0; i < 5; ++i) {
        platform.ProcessMessages();
        SDL_Delay(20);
      }
    };
    const auto sdlSize = [&platform] {
      int w = 0, h = 0;
      SDL_GetWindowSize(platform.Window(), &w, &h);
      return std::to_string(w) + "x" + std::to_string(h);
    };
    for (const bool full : {startFull, !startFull, startFull, !startFull}) {
      platform.SetWindowed(!full);
      settle();
      const std::string geometry = XGeometry(server.Display(), scratch.Path());
      ASSERT_FALSE(geometry.empty());
      if (full) {
        EXPECT_EQ(geometry, "1920x1080+0+0");
      } else {
        EXPECT_EQ(geometry.substr(0, geometry.find('+')), "1024x768") << geometry;
      }
      // What SDL draws for is what the X server shows.
      EXPECT_EQ(sdlSize(), geometry.substr(0, geometry.find('+')));
    }
    platform.Shutdown();
  }
  TestSupport::RestoreEnvironment("DISPLAY", display);
  TestSupport::RestoreEnvironment("SDL_VIDEODRIVER", driver);
}
#endif

TEST(SdlPlatformSystem, MessageBoxTextIsLatinWithTheGamesMessagesInEnglish) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"DirectXの初期化に失敗しました", "The graphics could not be started."},
      {"以下のファイルを開けませんでした。\r\n-> hana",
       "The following file could not be opened:\r\n-> hana"},
      {"以下のファイルを開けませんでした。\r\n-> カード",
       "The following file could not be opened:\r\n-> \n(The full message is on standard "
       "error.)"},
      {"plain text", "plain text"},
  };
  for (const auto& c : cases) EXPECT_EQ(Platform::LatinErrorText(c.text), c.expected) << c.text;
}

// SDL's own box is as wide as its longest line: a message naming long folders is wrapped so the
// box fits a small screen, losing nothing but the spaces it breaks at.
TEST(SdlPlatformSystem, MessageBoxTextIsWrappedToFitTheScreen) {
  const std::string deep = "/home/player/" + std::string(90, 'd') + "/lumivesk/Resource/";
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"short line\nanother", "short line\nanother"},
      {std::string(72, 'a'), std::string(72, 'a')},
      {std::string(60, 'a') + " " + std::string(20, 'b') + "\r\nend",
       std::string(60, 'a') + "\n" + std::string(20, 'b') + "\r\nend"},
      {std::string(100, 'x'), std::string(72, 'x') + "\n" + std::string(28, 'x')},
      {"Lumivesk cannot find its pictures and sounds. It looked in:\n" + deep,
       "Lumivesk cannot find its pictures and sounds. It looked in:\n/home/player/\n" +
           std::string(72, 'd') + "\n" + std::string(18, 'd') + "/lumivesk/Resource/"},
  };
  for (const auto& c : cases) {
    const std::string text = Platform::LatinErrorText(c.text);
    EXPECT_EQ(text, c.expected);
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); start <= text.size();
         start = end + 1, end = text.find('\n', start)) {
      EXPECT_LE(std::min(end, text.size()) - start, Platform::MessageBoxColumns + 1) << text;
      if (end == std::string::npos) break;
    }
  }
}

TEST(SdlPlatformSystem, HeadlessErrorBoxGoesToStandardError) {
  UseHeadlessDrivers();
  SdlPlatform platform;
  ::testing::internal::CaptureStderr();
  platform.ShowErrorBox("Init Error", "DirectXの初期化に失敗しました");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Init Error: DirectXの初期化に失敗しました\n");
  EXPECT_NE(platform.ExecutablePath().find("lumivesk-platform-tests"), std::string::npos);
  EXPECT_GE(platform.GetMilliseconds(), 0);
}

// The clock counts from the machine's start, as /proc/uptime does, not from SDL's start, so
// that the first frame of a run already closes a whole second of the frames-per-second count.
TEST(SdlPlatformSystem, ClockCountsFromTheMachinesStart) {
#ifdef _WIN32
  // Under Wine /proc/uptime is the Linux host's, not Windows' own clock.
  GTEST_SKIP() << "the Windows clock is checked against the tick count in os_win32_test.cpp";
#endif
  SdlPlatform platform;
  std::ifstream uptimeFile("/proc/uptime");
  double uptime = 0;
  if (!(uptimeFile >> uptime)) GTEST_SKIP() << "no /proc/uptime";
  const auto expected = static_cast<std::int64_t>(uptime * 1000) & 0x7FFFFFFF;
  EXPECT_NEAR(static_cast<double>(platform.GetMilliseconds()), static_cast<double>(expected), 50.0);
  platform.Shutdown();
}

TEST(SdlPlatformSystem, LogLinesGoToLogTxtOnlyWhenSwitchedOn) {
  const TestFiles::ScratchFolder folder("lumivesk-log-");
  const fs::path& dir = folder.Path();
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  {
    SdlPlatform platform;
    platform.Log("not written");
    EXPECT_FALSE(fs::exists("Log.txt"));
    platform.SetLogOutput(true);
    platform.Log("first line");
    platform.Log("second line");
  }
  std::ifstream log("Log.txt");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  fs::current_path(previous);
  EXPECT_EQ(text, "first line\nsecond line\n");
}

}  // namespace
