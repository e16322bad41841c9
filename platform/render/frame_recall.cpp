// Which draws of a frame the window's pixels still hold from the last frame, and which must be
// made again.
#include "platform/render/frame_recall.h"

#include <algorithm>
#include <utility>

namespace Platform {

FrameRecall::FrameRecall() {
  // Reserved once: recording a frame never allocates.
  for (Frame* frame : {&current_, &previous_, &kept_}) {
    frame->draws.reserve(MaxDraws);
    frame->text.reserve(MaxTextBytes);
  }
  only_.reserve(MaxDraws);
  making_.reserve(MaxDraws);
}

void FrameRecall::SetMeasure(Measure measure, int width, int height) {
  measure_ = std::move(measure);
  width_ = width;
  height_ = height;
  region_ = PixelRegion(width, height);
}

bool FrameRecall::Same(const Entry& a, const Frame& ofA, const Entry& b, const Frame& ofB) {
  return a.draw == b.draw && ofA.TextOf(a) == ofB.TextOf(b);
}

bool FrameRecall::BeginsWithKept(const Frame& frame) const {
  if (frame.draws.size() < kept_.draws.size()) return false;
  for (std::size_t i = 0; i < kept_.draws.size(); ++i) {
    if (!Same(frame.draws[i], frame, kept_.draws[i], kept_)) return false;
  }
  return true;
}

FrameRecall::Step FrameRecall::Add(const FrameDraw& draw, std::string_view text) {
  if (unrecorded_ || current_.draws.size() >= MaxDraws ||
      text.size() > MaxTextBytes - current_.text.size()) {
    // Too much to remember: what is held is drawn, and this frame is drawn as it comes.
    const Step step = Settle();
    unrecorded_ = true;
    unchanged_ = false;
    return step;
  }
  Entry entry{.draw = draw,
              .textStart = static_cast<std::uint32_t>(current_.text.size()),
              .textLength = static_cast<std::uint32_t>(text.size())};
  current_.text.append(text);
  const std::size_t index = current_.draws.size();
  const bool same =
      index < previous_.draws.size() && Same(entry, current_, previous_.draws[index], previous_);
  if (measure_) entry.bounds = same ? previous_.draws[index].bounds : measure_(draw, text);
  current_.draws.push_back(entry);
  unchanged_ = false;
  if (divergedAt_ < 0 && !same) divergedAt_ = static_cast<std::ptrdiff_t>(index);
  if (sparing_ || (holding_ && divergedAt_ < 0)) {
    heldAny_ = true;
    return Step{.hold = true};
  }
  if (!holding_) return Step{};
  holding_ = false;
  if (MaySpare(index)) {
    sparing_ = true;
    heldAny_ = true;
    return Step{.hold = true};
  }
  return CatchUp(index);
}

bool FrameRecall::MaySpare(std::size_t at) const {
  const std::size_t keptCount = KeptDraws();
  if (!measure_ || keptCount == 0 || at < keptCount || !previousBeginsWithKept_) return false;
  // Pixels are better kept anew there (CatchUp) when the last frame, differing from the same
  // draw, had to make much of what came before it; and a draw over the whole frame leaves
  // nothing to spare. Otherwise the pixels stay kept where they are: the earlier they stand,
  // the more of the changes to come they serve (a card turned anywhere on the board).
  if (at > keptCount && static_cast<std::ptrdiff_t>(at) == lastDivergedAt_ && !lastSparedCheaply_) {
    return false;
  }
  if (at == previous_.draws.size()) return false;  // a longer frame: the rest is drawn on top
  if (at >= current_.draws.size()) return true;
  // A fade over the whole frame where the last frame ended with one, over pixels kept aside:
  // what lies under it is made only where it differs (Spare).
  if (unfadedValid_ && at + 1 == previous_.draws.size() &&
      FadesWholeFrame(current_.draws[at].draw)) {
    return true;
  }
  const SDL_Rect& bounds = current_.draws[at].bounds;
  return bounds.x > 0 || bounds.y > 0 || bounds.x + bounds.w < width_ ||
         bounds.y + bounds.h < height_;
}

bool FrameRecall::FadesWholeFrame(const FrameDraw& draw) const {
  const bool blended = draw.blend == BlendMode::Alpha || draw.blend == BlendMode::Additive;
  return draw.kind == FrameDraw::Kind::Box && draw.filled && blended && width_ > 0 &&
         std::min(draw.x1, draw.x2) <= 0 && std::min(draw.y1, draw.y2) <= 0 &&
         std::max(draw.x1, draw.x2) >= width_ && std::max(draw.y1, draw.y2) >= height_;
}

FrameRecall::Step FrameRecall::Spare() {
  sparing_ = false;
  const std::size_t from = KeptDraws();
  const std::size_t count = current_.draws.size();
  const std::size_t before = previous_.draws.size();
  const auto at = static_cast<std::size_t>(divergedAt_);
  // A closing fade over the whole frame is left out: what lies under it is made here, and the
  // fade is made over that. The last frame's closing fade is left out too when the pixels under
  // it are kept aside, which then stand for that frame everywhere the draws are the same.
  const bool underFade = at < count && FadesWholeFrame(current_.draws[count - 1].draw);
  const bool lastUnfaded = underFade && unfadedValid_ && before > at &&
                           FadesWholeFrame(previous_.draws[before - 1].draw);
  const std::size_t end = underFade ? count - 1 : count;
  const std::size_t beforeEnd = lastUnfaded ? before - 1 : before;
  // Where the frames' draws differ: under this frame's draw and under the last frame's.
  region_.Clear();
  making_.assign(count, false);
  for (std::size_t i = at; i < std::max(end, beforeEnd); ++i) {
    if (i < end && i < beforeEnd &&
        Same(current_.draws[i], current_, previous_.draws[i], previous_)) {
      continue;
    }
    if (i < end) {
      making_[i] = true;
      region_.Add(current_.draws[i].bounds);
    }
    if (i < beforeEnd) region_.Add(previous_.draws[i].bounds);
  }
  // Every draw from the kept pixels on that touches the region is made again, whole: the region
  // grows by it, which may bring in draws passed over already.
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t i = from; i < end; ++i) {
      if (making_[i] || !region_.Touches(current_.draws[i].bounds)) continue;
      making_[i] = true;
      region_.Add(current_.draws[i].bounds);
      grew = true;
    }
  }
  only_.clear();
  for (std::size_t i = from; i < end; ++i) {
    if (making_[i]) only_.push_back(static_cast<std::uint32_t>(i));
  }
  const bool madeBefore = !only_.empty() && only_.front() < at;
  const long long frameArea = static_cast<long long>(width_) * height_;
  // A frame made whole under its fade to keep the pixels there is no sign that the kept pixels
  // stand too early: the frames after it are made from those under the fade.
  const bool keepingUnfaded =
      underFade && !lastUnfaded && before > 0 && FadesWholeFrame(previous_.draws[before - 1].draw);
  sparedCheaply_ = !madeBefore || keepingUnfaded || region_.Area() * 2 <= frameArea;
  return Step{.restore = true,
              .replayFrom = count,
              .replayTo = count,
              .sparse = true,
              .underFade = underFade,
              .unfadedWhole = underFade && !lastUnfaded};
}

FrameRecall::Step FrameRecall::Settle() {
  if (sparing_) return Spare();
  if (!holding_) return Step{};
  holding_ = false;
  const std::size_t count = current_.draws.size();
  // The window shows exactly these draws; a frame without any shows the last one again.
  if (count == previous_.draws.size() || count == 0) {
    unchanged_ = true;
    return Step{};
  }
  if (divergedAt_ < 0) divergedAt_ = static_cast<std::ptrdiff_t>(count);  // a shorter frame
  if (MaySpare(count)) return Spare();
  return CatchUp(count);
}

FrameRecall::Step FrameRecall::CatchUp(std::size_t count) {
  // A frame longer than the last one, the same as far as that went: the window shows its
  // draws so far already.
  if (count == previous_.draws.size()) return Step{};
  Step step;
  step.replayTo = count;
  const std::size_t keptCount = KeptDraws();
  // The held draws are the last frame's; the kept pixels serve when those began with the kept
  // pixels' draws and this frame got that far.
  if (keptCount > 0 && count >= keptCount && previousBeginsWithKept_) {
    step.restore = true;
    step.replayFrom = keptCount;
    // Frames that now keep differing further on are better served by pixels kept there; two
    // frames in a row differing from the same draw make that likely.
    step.keep = count > keptCount && static_cast<std::ptrdiff_t>(count) == lastDivergedAt_;
  } else {
    step.replayFrom = 0;
    step.keep = count >= MinDrawsBeforeKept;
  }
  if (step.keep) pendingKeep_ = count;
  return step;
}

void FrameRecall::Kept() {
  const auto first = current_.draws.begin();
  kept_.draws.assign(first, first + static_cast<std::ptrdiff_t>(pendingKeep_));
  kept_.text.assign(current_.text);
  keptValid_ = true;
}

void FrameRecall::UnfadedKept() {
  unfadedThisFrame_ = true;
  unfadedAt_ = current_.draws.empty() ? 0 : current_.draws.size() - 1;
}

void FrameRecall::EndFrame(bool mayRecall) {
  if (current_.draws.empty() && !unrecorded_) {
    // The last frame shown again: it still stands for the next one.
    if (!mayRecall) {
      keptValid_ = false;
      previousRecalls_ = false;
      unfadedValid_ = false;
    }
    unfadedThisFrame_ = false;
    holding_ = previousRecalls_;
    heldAny_ = false;
    unchanged_ = false;
    return;
  }
  const bool whole = !unrecorded_;
  // The pixels under the fade stand for this frame when kept under its last draw, or when the
  // frame repeated the last one, whose kept pixels they were.
  const bool unfadedStands =
      unfadedThisFrame_ ? !current_.draws.empty() && unfadedAt_ + 1 == current_.draws.size()
                        : unchanged_ && unfadedValid_;
  unfadedValid_ = mayRecall && whole && unfadedStands;
  unfadedThisFrame_ = false;
  previousBeginsWithKept_ = whole && keptValid_ && BeginsWithKept(current_);
  std::swap(previous_, current_);
  current_.Clear();
  previousRecalls_ = mayRecall && whole && !previous_.draws.empty() &&
                     previous_.draws.front().draw.kind == FrameDraw::Kind::Clear;
  if (!mayRecall) keptValid_ = false;
  holding_ = previousRecalls_;
  lastDivergedAt_ = divergedAt_;
  divergedAt_ = -1;
  lastSparedCheaply_ = sparedCheaply_;
  sparedCheaply_ = false;
  sparing_ = false;
  heldAny_ = false;
  unchanged_ = false;
  unrecorded_ = false;
}

void FrameRecall::Forget() {
  keptValid_ = false;
  unfadedValid_ = false;
  unfadedThisFrame_ = false;
  previousBeginsWithKept_ = false;
  previousRecalls_ = false;
  previous_.Clear();
  holding_ = false;
  sparing_ = false;
  unchanged_ = false;
  // What this frame drew so far may no longer mean the same pictures.
  unrecorded_ = true;
}

}  // namespace Platform
