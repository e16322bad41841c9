// Fuzz target for pictures: any bytes go through the platform's picture loading from memory
// (header checks, SDL2_image decoding, cells as textures) exactly as the game loads a plain
// picture, or are stored as a scrambled ".img" file and read by the resource loader the way
// the game reads one. Input: one byte choosing the path (bit 0: scrambled) and the cell layout
// (bits 1-3: one of the game's seven pictures or a single pixel), then the file's bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/rc/resources.h"
#include "fuzz_common.h"
#include "platform/sdl/sdl_platform.h"

namespace {

struct Layout {
  int across;
  int down;
  int cellWidth;
  int cellHeight;
};

// The game's pictures, then one pixel (so small inputs reach the drawing code).
Layout LayoutOf(int index) {
  const auto& table = Framework::Rc::ImageTable;
  if (index < static_cast<int>(table.size())) {
    const auto& entry = table[static_cast<std::size_t>(index)];
    return {entry.cellsAcross, entry.cellsDown, entry.cellWidth, entry.cellHeight};
  }
  return {1, 1, 1, 1};
}

Platform::SdlPlatform* platform = nullptr;

// Each handle names a cell of the asked size and can be drawn.
void CheckCells(const std::vector<int>& handles, const Layout& layout) {
  for (const int handle : handles) {
    int width = 0;
    int height = 0;
    if (platform->GetImageSize(handle, &width, &height) != 0 || width != layout.cellWidth ||
        height != layout.cellHeight) {
      Fuzz::Fail("a loaded cell has the wrong size or no picture");
    }
  }
  platform->DrawRotated(512, 384, 1.0, 0.5, handles.front(), true, false);
  platform->DrawStretched(0, 0, 1024, 768, handles.back(), false);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  auto sdl = std::make_unique<Platform::SdlPlatform>();
  platform = sdl.get();
  platform->SetHardwareDrawing(false);
  Platform::Install(std::move(sdl));
  if (platform->Start() != 0) Fuzz::Fail("the SDL platform did not start");
  platform->SetTransparentColor(255, 0, 255);
  // The loader reads scrambled pictures from Resource/image under the current directory.
  const std::string& directory = Fuzz::ScratchDirectory();
  if (::chdir(directory.c_str()) != 0) Fuzz::Fail("cannot enter " + directory);
  ::mkdir("Resource", 0755);
  ::mkdir("Resource/image", 0755);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return -1;
  const bool scrambled = (data[0] & 1) != 0;
  const Layout layout = LayoutOf((data[0] >> 1) & 7);
  const std::uint8_t* file = data + 1;
  const std::size_t fileSize = size - 1;
  const int total = layout.across * layout.down;

  std::vector<int> handles(static_cast<std::size_t>(total), -1);
  bool loaded = false;
  if (scrambled) {
    const std::string_view bytes(reinterpret_cast<const char*>(file), fileSize);
    if (!Fuzz::WriteFile("Resource/image/fuzz.img", bytes)) Fuzz::Fail("cannot write fuzz.img");
    std::vector<ImageCell> cells(static_cast<std::size_t>(total));
    loaded = Framework::Rc::RcLoader::GetInstance().LoadScrambledImage(
        "fuzz", cells.data(), layout.across, layout.down, layout.cellWidth, layout.cellHeight);
    for (std::size_t i = 0; i < cells.size(); ++i) handles[i] = cells[i].handle;
  } else {
    loaded = platform->CreateDividedImageFromMemory(file, fileSize, total, layout.across,
                                                    layout.down, layout.cellWidth,
                                                    layout.cellHeight, handles.data()) == 0;
  }
  if (loaded) CheckCells(handles, layout);
  platform->DeleteAllImages();
  return 0;
}
