// Reading scrambled ".img" pictures: a BMP, GIF, JPEG or PNG file stored with every byte from
// offset 2 complemented. The first two bytes are not kept; each format's signature is written
// over them in turn until the platform's decoder accepts the picture.
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "framework/rc/resources.h"
#include "platform/platform.h"

namespace Framework::Rc {
namespace {

// A scrambled file must hold the two signature bytes; anything above this is not one of the
// game's pictures and is refused before a buffer of that size is allocated.
constexpr long kMinScrambledBytes = 2;
constexpr long kMaxScrambledBytes = 64L * 1024 * 1024;

// The first two signature bytes of BMP, GIF, JPEG and PNG, in the order they are tried.
constexpr std::array<std::array<unsigned char, 2>, 4> kSignatures{{
    {0x42, 0x4D},
    {0x47, 0x49},
    {0xFF, 0xD8},
    {0x89, 0x50},
}};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads the whole file at path into data (closing it before returning); false when it cannot
// be opened, measured or read, or its size is outside the accepted range.
bool ReadScrambledFile(const std::string& path, std::vector<unsigned char>& data) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file.get());
  if (size < kMinScrambledBytes || size > kMaxScrambledBytes) return false;
  if (std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
  data.resize(static_cast<std::size_t>(size));
  return std::fread(data.data(), 1, data.size(), file.get()) == data.size();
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
