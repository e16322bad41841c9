// Reading scrambled ".img" pictures: a BMP, GIF, JPEG or PNG file stored with every byte from
// offset 2 complemented. The first two bytes are not kept; each format's signature is written
// over them in turn until the platform's decoder accepts the picture.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/rc/resources.h"
#include "platform/platform.h"

namespace Framework::Rc {
namespace {

// A scrambled file must hold the two signature bytes.
constexpr std::size_t kMinScrambledBytes = 2;

// The first two signature bytes of BMP, GIF, JPEG and PNG, in the order they are tried.
constexpr std::array<std::array<unsigned char, 2>, 4> kSignatures{{
    {0x42, 0x4D},
    {0x47, 0x49},
    {0xFF, 0xD8},
    {0x89, 0x50},
}};

// Reads the whole file at path through the platform, which opens regular files only (never
// blocking on a named pipe) and refuses a file larger than the limit shared with plain pictures
// before allocating for it.
bool ReadScrambledFile(const std::string& path, std::vector<unsigned char>& data) {
  const Platform::FileContents file =
      Platform::Get().ReadFileContents(path, Platform::MaxPictureFileBytes);
  if (file.status != Platform::ReadStatus::Ok || file.bytes.size() < kMinScrambledBytes) {
    return false;
  }
  data.assign(file.bytes.begin(), file.bytes.end());
  return true;
}

}  // namespace

bool RcLoader::LoadScrambledImage(const char* name, ImageCell* cells, int cellsAcross,
                                  int cellsDown, int cellWidth, int cellHeight) {
  if (cellsAcross <= 0 || cellsDown <= 0) return false;
  const int total = cellsAcross * cellsDown;

  const std::string path = DataFolder() + "image/" + name + ".img";
  std::vector<unsigned char> data;
  if (!ReadScrambledFile(path, data)) return false;

  for (unsigned char& byte : data) byte = static_cast<unsigned char>(~byte);

  std::vector<int> handles(static_cast<std::size_t>(total), -1);
  auto& platform = Platform::Get();
  for (const auto& signature : kSignatures) {
    data[0] = signature[0];
    data[1] = signature[1];
    if (platform.CreateDividedImageFromMemory(data.data(), data.size(), total, cellsAcross,
                                              cellsDown, cellWidth, cellHeight,
                                              handles.data()) == 0) {
      for (int i = 0; i < total; ++i) cells[i].handle = handles[static_cast<std::size_t>(i)];
      return true;
    }
  }
  return false;
}

}  // namespace Framework::Rc
