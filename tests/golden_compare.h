// Comparison of a harness screenshot with a committed golden picture in tests/golden/, shared
// by the screenshot tests. A pixel differs when one of its channels is off by more than
// ChannelTolerance (font anti-aliasing); at most DifferingShare of the pixels may differ.
// With LUMIVESK_UPDATE_GOLDEN=1 the screenshot is written over the golden picture instead.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace Golden {

namespace fs = std::filesystem;

inline constexpr int ChannelTolerance = 2;
inline constexpr double DifferingShare = 0.005;

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The picture at path in 32-bit RGBA, or null.
inline SurfacePtr LoadRgba(const fs::path& path) {
  SurfacePtr loaded(IMG_Load(path.string().c_str()));
  if (!loaded) return nullptr;
  return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

struct Difference {
  long differing = 0;
  int largest = 0;
};

inline Difference Compare(const SDL_Surface* a, const SDL_Surface* b) {
  Difference result;
  for (int y = 0; y < a->h; ++y) {
    const auto* rowA = static_cast<const unsigned char*>(a->pixels) + y * a->pitch;
    const auto* rowB = static_cast<const unsigned char*>(b->pixels) + y * b->pitch;
    for (int x = 0; x < a->w * 4; x += 4) {
      int pixel = 0;
      for (int channel = 0; channel < 4; ++channel) {
        pixel = std::max(pixel, std::abs(rowA[x + channel] - rowB[x + channel]));
      }
      result.largest = std::max(result.largest, pixel);
      if (pixel > ChannelTolerance) ++result.differing;
    }
  }
  return result;
}

// The harness program the screenshot tests run: LUMIVESK_HARNESS from the environment when
// set (the Windows CI points it at the Windows harness under Wine), else the one built here.
inline std::string HarnessProgram() {
  const char* chosen = std::getenv("LUMIVESK_HARNESS");
  return chosen != nullptr && chosen[0] != '\0' ? std::string(chosen)
                                                : std::string(LUMIVESK_HARNESS);
}

inline bool UpdatingGoldens() {
  const char* update = std::getenv("LUMIVESK_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

// Expects the screenshot at shot to match tests/golden/<name>.png (or rewrites that picture).
inline void ExpectMatches(const fs::path& shot, const std::string& name) {
  SCOPED_TRACE(name);
  const fs::path golden = fs::path(LUMIVESK_SOURCE_DIR) / "tests" / "golden" / (name + ".png");
  if (UpdatingGoldens()) {
    fs::create_directories(golden.parent_path());
    fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
    std::cout << "wrote " << golden << "\n";
    return;
  }
  const SurfacePtr expected = LoadRgba(golden);
  ASSERT_NE(expected, nullptr) << golden << ": " << IMG_GetError()
                               << " (LUMIVESK_UPDATE_GOLDEN=1 writes it)";
  const SurfacePtr actual = LoadRgba(shot);
  ASSERT_NE(actual, nullptr) << IMG_GetError();
  ASSERT_EQ(actual->w, expected->w);
  ASSERT_EQ(actual->h, expected->h);

  const Difference difference = Compare(actual.get(), expected.get());
  const long allowed = static_cast<long>(DifferingShare * actual->w * actual->h);
  EXPECT_LE(difference.differing, allowed)
      << difference.differing << " pixels differ (largest channel difference " << difference.largest
      << ") from " << golden;
  if (difference.differing > allowed) {
    const fs::path kept = fs::temp_directory_path() / (name + "-actual.png");
    fs::copy_file(shot, kept, fs::copy_options::overwrite_existing);
    ADD_FAILURE() << "the screenshot is kept as " << kept;
  }
}

}  // namespace Golden
