// A simulated display for virtual clocks (see virtual_display.h).
#include "platform/stand_in/virtual_display.h"

#include <algorithm>

namespace Platform {

VirtualDisplay::VirtualDisplay(std::int64_t origin, int hz) : origin_(origin), hz_(hz) {}

std::int64_t VirtualDisplay::FrameShown(std::int64_t now) {
  if (jitter_) {
    std::mt19937& random = *jitter_;
    if (std::uniform_int_distribution<int>(1, StallEvery)(random) == 1) {
      return now + StallMilliseconds;
    }
    const std::int64_t lowest = std::max<std::int64_t>(1, 250 / hz_);
    const std::int64_t highest = std::max<std::int64_t>(lowest, 3000 / hz_);
    return now + std::uniform_int_distribution<std::int64_t>(lowest, highest)(random);
  }
  // The refresh k after the origin falls at ceil(k * 1000 / hz): the first one after now.
  const std::int64_t since = std::max<std::int64_t>(now - origin_, 0);
  const std::int64_t k = since * hz_ / 1000 + 1;
  return origin_ + (k * 1000 + hz_ - 1) / hz_;
}

}  // namespace Platform
