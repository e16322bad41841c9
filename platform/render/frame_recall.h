// Frames that repeat the last one, wholly or up to some draw, are not drawn again from the
// start. Most frames of the game repeat the frame before almost entirely: the backdrop and the
// board stay, while the cursor bars pulse or a fade darkens a little more. FrameRecall keeps the
// list of the last frame's draws and decides, draw by draw, what the window's pixels need:
// - while a frame's draws are the same as the last frame's, nothing is drawn (they are held);
// - a frame whose draws are all the same as the last frame's is not drawn at all: the window
//   already shows it;
// - at the first draw that differs, the held draws are drawn after all, or, when the pixels
//   from part-way through an earlier frame were kept and the held draws begin with the draws
//   made before them, those pixels are put back and only the rest of the held draws is drawn.
// The pixels are kept just before the first draw that differed, so the next frame differing
// from there on starts from them. Decisions only: the platform draws, keeps and puts back.
//
// Given a way to measure where a draw may touch the pixels, a frame that differs after the kept
// pixels is made only where it differs: the draws from there on are held to the end of the
// frame, then the kept pixels are put back only where the two frames' differing draws lie, and
// only the draws that touch that region are made, the region growing by each of them until no
// held draw touches it. A pixel outside it is covered by the same draws in the same order in
// both frames, so it already shows this frame.
//
// A frame that ends with a fade over the whole frame (a box blended over everything) differs
// from the last one everywhere, however little changed under the fade. The pixels under the
// last frame's fade may be kept aside as well: the frame is then made only where it differs
// under the fade, those pixels are brought up to date there, and the fade is made from them.
//
// Recall is sound only where the window keeps its pixels from one frame to the next (drawing
// straight into them) and a frame starts with a clear, so that the same draws give the same
// pixels whatever the window showed before.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame_draw.h"
#include "platform/platform.h"
#include "platform/render/pixel_region.h"

namespace Platform {

class FrameRecall {
 public:
  // A frame with more draws or more text than this is drawn as it comes and not recalled.
  static constexpr std::size_t MaxDraws = 1024;
  static constexpr std::size_t MaxTextBytes = 16 * 1024;
  // Keeping pixels costs a copy of the frame; before fewer draws than this it saves nothing.
  static constexpr std::size_t MinDrawsBeforeKept = 2;

  // What the pixels need before a draw (or a read of the pixels) can go on.
  struct Step {
    bool hold = false;     // the new draw is held: draw nothing
    bool restore = false;  // put back the kept pixels first
    // Then make these draws of the frame (Draw(i)), in order.
    std::size_t replayFrom = 0;
    std::size_t replayTo = 0;
    // Then keep the pixels and call Kept(): they stand before draw replayTo.
    bool keep = false;
    // Made only where it differs: put back the kept pixels within Region() alone (the pixels
    // elsewhere stand as they are and still differ from the kept ones), then make the draws
    // Only() lists instead of replayFrom..replayTo.
    bool sparse = false;
    // The frame ends with a fade over the whole frame, left out of Only(): once those draws are
    // made, keep the pixels under the fade (only within Region() when the unfaded pixels held
    // the last frame's, all of them otherwise) and call UnfadedKept(), then make the fade
    // (the frame's last draw) from them.
    bool underFade = false;
    bool unfadedWhole = false;
  };
  // Where a draw may touch the pixels: a rectangle surely covering every pixel it changes.
  using Measure = std::function<SDL_Rect(const FrameDraw& draw, std::string_view text)>;

  FrameRecall();
  // Frames of this size are then made only where they differ (see above).
  void SetMeasure(Measure measure, int width, int height);

  // A draw of this frame (text: a text draw's bytes). Unless the step holds it, the platform
  // makes the draw itself once the step is done.
  Step Add(const FrameDraw& draw, std::string_view text = {});
  // Before the pixels are read or shown: the step that makes them this frame's so far.
  Step Settle();
  // The pixels were kept as a step asked.
  void Kept();
  // The pixels under this frame's closing fade were kept as a step asked.
  void UnfadedKept();
  // The pixels under the last fade are no longer kept.
  void ForgetUnfaded() { unfadedValid_ = false; }
  // Whether the draw is a box blended over the whole frame.
  bool FadesWholeFrame(const FrameDraw& draw) const;
  // After Settle: every draw of this frame so far repeats the last frame's, which the window
  // shows; a frame that ends so need not be shown again.
  bool Unchanged() const { return unchanged_; }
  // Whether draws were held this frame (not made, yet standing in the pixels).
  bool HeldAny() const { return heldAny_; }
  // The frame was shown. mayRecall: the window keeps these pixels for the next frame. A frame
  // without draws shows the last one again, which then stands for the next frame as well.
  void EndFrame(bool mayRecall);
  // Pictures, the window or the draw target changed: neither the last frame nor the kept
  // pixels can stand for anything any more. The platform settles the frame first.
  void Forget();

  const FrameDraw& Draw(std::size_t index) const { return current_.draws[index].draw; }
  std::string_view Text(std::size_t index) const { return current_.TextOf(current_.draws[index]); }
  std::size_t DrawCount() const { return current_.draws.size(); }
  // How many of the kept pixels' draws (0: none kept).
  std::size_t KeptDraws() const { return keptValid_ ? kept_.draws.size() : 0; }
  // A sparse step's region and draws (indices into this frame, in order).
  const PixelRegion& Region() const { return region_; }
  std::span<const std::uint32_t> Only() const { return only_; }

 private:
  // A draw as a frame keeps it: its text's bytes in the frame's text store, and where it may
  // touch the pixels (when measuring is on; not part of what makes two draws the same).
  struct Entry {
    FrameDraw draw;
    std::uint32_t textStart = 0;
    std::uint32_t textLength = 0;
    SDL_Rect bounds{};
  };
  struct Frame {
    std::vector<Entry> draws;
    std::string text;
    std::string_view TextOf(const Entry& entry) const {
      return std::string_view(text).substr(entry.textStart, entry.textLength);
    }
    void Clear() {
      draws.clear();
      text.clear();
    }
  };
  // Whether two entries give the same pixels: the same draw with the same text.
  static bool Same(const Entry& a, const Frame& ofA, const Entry& b, const Frame& ofB);
  // Whether the frame's first draws are the kept pixels' draws.
  bool BeginsWithKept(const Frame& frame) const;
  // The step that makes the pixels stand after the first `count` draws of this frame, all held.
  Step CatchUp(std::size_t count);
  // Whether a frame first differing from the last at draw `at` can be made only where it
  // differs, starting from the kept pixels.
  bool MaySpare(std::size_t at) const;
  // The step that makes this frame's draws so far only where they differ from the last frame's.
  Step Spare();

  Frame current_;
  Frame previous_;
  Frame kept_;              // the draws the kept pixels stand after
  bool keptValid_ = false;  // the platform holds those pixels
  bool previousBeginsWithKept_ = false;
  bool previousRecalls_ = false;  // the last frame was recorded whole, starting with a clear
  bool holding_ = false;
  bool heldAny_ = false;
  bool unchanged_ = false;
  bool unrecorded_ = false;  // this frame is drawn as it comes (too long, or forgotten)
  std::size_t pendingKeep_ = 0;
  Measure measure_;
  bool sparing_ = false;  // held since the first difference, to be made only where it differs
  // This frame, and the last one, were made only where they differed without making much of
  // what came before their first difference.
  bool sparedCheaply_ = false;
  bool lastSparedCheaply_ = false;
  int width_ = 0;
  int height_ = 0;
  PixelRegion region_{0, 0};
  std::vector<std::uint32_t> only_;
  std::vector<bool> making_;  // Spare's work: the draws to make
  // Where this frame and the last one first differed (-1: nowhere yet).
  std::ptrdiff_t divergedAt_ = -1;
  std::ptrdiff_t lastDivergedAt_ = -1;
  // The platform holds the pixels under the last frame's closing fade; and this frame's, once
  // kept, stand under draw unfadedAt_ (a frame that goes on drawing after it ends otherwise).
  bool unfadedValid_ = false;
  std::size_t unfadedAt_ = 0;
  bool unfadedThisFrame_ = false;
};

}  // namespace Platform
