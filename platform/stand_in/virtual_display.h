// A simulated display for virtual clocks (the harness, tests): each presented frame ends at
// the display's next refresh, or, with jitter, after an irregular time drawn from a seed.
#pragma once

#include <cstdint>
#include <optional>
#include <random>

namespace Platform {

class VirtualDisplay {
 public:
  static constexpr int DefaultRefreshRate = 60;
  static constexpr int MaxRefreshRate = 1000;
  // One frame in this many stalls (with jitter), as a machine busy elsewhere would.
  static constexpr int StallEvery = 64;
  static constexpr std::int64_t StallMilliseconds = 250;

  // Refreshes fall at `origin` + ceil(k * 1000 / hz) ms for k = 1, 2, ...
  explicit VirtualDisplay(std::int64_t origin = 0, int hz = DefaultRefreshRate);

  // hz from 1 to MaxRefreshRate.
  void SetRefreshRate(int hz) { hz_ = hz; }
  int RefreshRate() const { return hz_; }
  // Irregular frames from a seed: each lasts between a quarter and three times the refresh
  // period (at least 1 ms), and now and then a frame stalls for StallMilliseconds.
  void SetJitter(std::uint32_t seed) { jitter_.emplace(seed); }

  // The clock value at which a frame presented at `now` has been shown: the first refresh
  // after `now`, or now plus an irregular time.
  std::int64_t FrameShown(std::int64_t now);

 private:
  std::int64_t origin_;
  int hz_;
  std::optional<std::mt19937> jitter_;
};

}  // namespace Platform
