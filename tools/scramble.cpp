// lumivesk-scramble: turns a BMP, GIF, JPEG or PNG picture into the game's scrambled ".img"
// form. The first two bytes are copied as they are (the game replaces them with each format's
// signature when it reads the file back) and every later byte is stored complemented.
//
// Usage: lumivesk-scramble IN OUT.img
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Pictures larger than this are refused rather than read into memory.
constexpr long kMaxInputBytes = 64L * 1024 * 1024;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct Signature {
  std::string_view format;
  std::array<unsigned char, 4> bytes;
  std::size_t length;
};

// The leading bytes by which each accepted format is recognised.
constexpr std::array<Signature, 4> kSignatures{{
    {"BMP", {'B', 'M', 0, 0}, 2},
    {"GIF", {'G', 'I', 'F', '8'}, 4},
    {"JPEG", {0xFF, 0xD8, 0xFF, 0}, 3},
    {"PNG", {0x89, 'P', 'N', 'G'}, 4},
}};

bool HasKnownSignature(const std::vector<unsigned char>& data) {
  for (const Signature& signature : kSignatures) {
    if (data.size() >= signature.length &&
        std::memcmp(data.data(), signature.bytes.data(), signature.length) == 0) {
      return true;
    }
  }
  return false;
}

void Fail(const std::string& message) {
  std::fprintf(stderr, "lumivesk-scramble: %s\n", message.c_str());
}

std::string ErrnoText() { return std::strerror(errno); }

// Reads the whole file into data; false with a message on failure.
bool ReadWhole(const char* path, std::vector<unsigned char>& data) {
  File file(std::fopen(path, "rb"));
  if (!file) {
    Fail(std::string("cannot open ") + path + ": " + ErrnoText());
    return false;
  }
  if (std::fseek(file.get(), 0, SEEK_END) != 0) {
    Fail(std::string("cannot seek in ") + path + ": " + ErrnoText());
    return false;
  }
  const long size = std::ftell(file.get());
  if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
    Fail(std::string("cannot find the size of ") + path + ": " + ErrnoText());
    return false;
  }
  if (size > kMaxInputBytes) {
    Fail(std::string(path) + " is larger than 64 MiB");
    return false;
  }
  data.resize(static_cast<std::size_t>(size));
  if (!data.empty() && std::fread(data.data(), 1, data.size(), file.get()) != data.size()) {
    Fail(std::string("cannot read ") + path);
    return false;
  }
  return true;
}

bool WriteWhole(const char* path, const std::vector<unsigned char>& data) {
  File file(std::fopen(path, "wb"));
  if (!file) {
    Fail(std::string("cannot create ") + path + ": " + ErrnoText());
    return false;
  }
  if (std::fwrite(data.data(), 1, data.size(), file.get()) != data.size()) {
    Fail(std::string("cannot write ") + path + ": " + ErrnoText());
    return false;
  }
  // Close here so that a failed flush is reported, not lost in the destructor.
  if (std::fclose(file.release()) != 0) {
    Fail(std::string("cannot write ") + path + ": " + ErrnoText());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: lumivesk-scramble IN OUT.img\n", stderr);
    return 2;
  }
  std::vector<unsigned char> data;
  if (!ReadWhole(argv[1], data)) return 1;
  if (!HasKnownSignature(data)) {
    Fail(std::string(argv[1]) + " is not a BMP, GIF, JPEG or PNG picture");
    return 1;
  }
  for (std::size_t i = 2; i < data.size(); ++i) {
    data[i] = static_cast<unsigned char>(~data[i]);
  }
  if (!WriteWhole(argv[2], data)) {
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
