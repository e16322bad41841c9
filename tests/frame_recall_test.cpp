// FrameRecall decides which draws of a frame to make, hold or take from kept pixels. Played
// against a model window whose "pixels" are the list of draws made since the last clear, every
// frame must end with exactly the pixels that drawing it from the start gives, whatever the
// frames before were; and frames that repeat must in fact be spared their draws.
#include "platform/frame_recall.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Platform::FrameDraw;
using Platform::FrameRecall;

FrameDraw Clear() { return FrameDraw{}; }

FrameDraw Box(int id) {
  FrameDraw draw;
  draw.kind = FrameDraw::Kind::Box;
  draw.x1 = id;
  return draw;
}

// A draw as the model tells it apart: its kind, its id, and its text.
struct Made {
  bool clear = false;
  int id = 0;
  std::string text;
  bool operator==(const Made&) const = default;
};

// What the platform does for FrameRecall, on pixels that are the draws made since the last
// clear.
class ModelWindow {
 public:
  explicit ModelWindow(FrameRecall& recall) : recall_(recall) {}

  void Draw(const FrameDraw& draw, const std::string& text = {}) {
    const FrameRecall::Step step = recall_.Add(draw, text);
    Follow(step);
    if (step.hold) {
      ++held_;
    } else {
      Make(draw, text);
    }
  }
  // Before the pixels are read or shown.
  void Settle() { Follow(recall_.Settle()); }
  void EndFrame(bool mayRecall = true) {
    Settle();
    recall_.EndFrame(mayRecall);
  }

  const std::vector<Made>& Pixels() const { return pixels_; }
  int made() const { return made_; }
  int held() const { return held_; }
  int restores() const { return restores_; }
  void ResetCounts() { made_ = held_ = restores_ = 0; }

 private:
  void Follow(const FrameRecall::Step& step) {
    if (step.restore) {
      ASSERT_TRUE(hasKept_) << "put back pixels that were never kept";
      pixels_ = kept_;
      ++restores_;
    }
    for (std::size_t i = step.replayFrom; i < step.replayTo; ++i) {
      const FrameDraw& draw = recall_.Draw(i);
      Make(draw, std::string(recall_.Text(draw)));
    }
    if (step.keep) {
      kept_ = pixels_;
      hasKept_ = true;
      recall_.Kept();
    }
  }
  void Make(const FrameDraw& draw, const std::string& text) {
    ++made_;
    if (draw.kind == FrameDraw::Kind::Clear) {
      pixels_.clear();
    } else {
      pixels_.push_back(Made{false, draw.x1, text});
    }
  }

  FrameRecall& recall_;
  std::vector<Made> pixels_;
  std::vector<Made> kept_;
  bool hasKept_ = false;
  int made_ = 0;
  int held_ = 0;
  int restores_ = 0;
};

// Draws a whole frame; the model's pixels must then be those of drawing it all.
void DrawFrame(ModelWindow& window, const std::vector<FrameDraw>& frame,
               std::vector<Made>* expected) {
  for (const FrameDraw& draw : frame) {
    if (draw.kind == FrameDraw::Kind::Clear) {
      expected->clear();
    } else {
      expected->push_back(Made{false, draw.x1, {}});
    }
    window.Draw(draw);
  }
  window.EndFrame();
}

std::vector<FrameDraw> Scene(int boxes, int first = 1) {
  std::vector<FrameDraw> frame{Clear()};
  for (int i = 0; i < boxes; ++i) frame.push_back(Box(first + i));
  return frame;
}

TEST(FrameRecallTest, AFrameTheSameAsTheLastIsNotDrawnAtAll) {
  FrameRecall recall;
  ModelWindow window(recall);
  std::vector<Made> expected;
  DrawFrame(window, Scene(20), &expected);
  window.ResetCounts();
  for (const FrameDraw& draw : Scene(20)) window.Draw(draw);
  window.Settle();
  EXPECT_TRUE(recall.Unchanged());
  EXPECT_EQ(window.made(), 0);
  EXPECT_EQ(window.held(), 21);
  EXPECT_EQ(window.Pixels(), expected);
}

TEST(FrameRecallTest, AFadeOverAStillPictureStartsFromThePixelsKeptBeforeIt) {
  FrameRecall recall;
  ModelWindow window(recall);
  std::vector<Made> expected;
  // A fade: the same 40 draws, then a box that changes every frame.
  for (int step = 0; step < 10; ++step) {
    std::vector<FrameDraw> frame = Scene(40);
    frame.push_back(Box(1000 + step));
    window.ResetCounts();
    DrawFrame(window, frame, &expected);
    ASSERT_EQ(window.Pixels(), expected) << "step " << step;
    if (step >= 2) {
      EXPECT_EQ(window.restores(), 1) << "step " << step;
      EXPECT_EQ(window.made(), 1) << "only the fade is drawn at step " << step;
    }
  }
}

TEST(FrameRecallTest, AChangeInTheMiddleKeepsTheDrawsBeforeItAndRedrawsTheRest) {
  FrameRecall recall;
  ModelWindow window(recall);
  std::vector<Made> expected;
  for (int step = 0; step < 6; ++step) {
    std::vector<FrameDraw> frame = Scene(50);
    frame[30] = Box(500 + step);  // the cursor
    window.ResetCounts();
    DrawFrame(window, frame, &expected);
    ASSERT_EQ(window.Pixels(), expected);
    if (step >= 2) {
      EXPECT_EQ(window.made(), 21) << "draws 30 to 50 at step " << step;
    }
  }
}

TEST(FrameRecallTest, AFrameShownAgainWithoutDrawsLeavesTheLastOneToRecall) {
  FrameRecall recall;
  ModelWindow window(recall);
  std::vector<Made> expected;
  DrawFrame(window, Scene(20), &expected);
  window.ResetCounts();
  window.Settle();
  EXPECT_TRUE(recall.Unchanged()) << "nothing new to show";
  window.EndFrame();
  for (const FrameDraw& draw : Scene(20)) window.Draw(draw);
  window.EndFrame();
  EXPECT_EQ(window.made(), 0) << "the frame after repeats the one shown twice";
  EXPECT_EQ(window.Pixels(), expected);
}

TEST(FrameRecallTest, FramesAreDrawnWholeWhereRecallCannotServe) {
  struct Case {
    const char* name;
    std::vector<FrameDraw> frame;
    bool mayRecall;
  };
  std::vector<FrameDraw> withoutClear = Scene(10);
  withoutClear.erase(withoutClear.begin());
  const std::vector<Case> cases = {
      {"a frame that does not start with a clear", withoutClear, true},
      {"the window did not keep its pixels", Scene(10), false},
      {"more draws than are remembered", Scene(FrameRecall::MaxDraws + 5), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameRecall recall;
    ModelWindow window(recall);
    for (int repeat = 0; repeat < 3; ++repeat) {
      window.ResetCounts();
      for (const FrameDraw& draw : c.frame) window.Draw(draw);
      window.EndFrame(c.mayRecall);
      EXPECT_EQ(window.held(), 0);
      EXPECT_EQ(window.made(), static_cast<int>(c.frame.size()));
    }
  }
}

TEST(FrameRecallTest, TextAndDrawingStateTellDrawsApart) {
  FrameRecall recall;
  ModelWindow window(recall);
  FrameDraw text = Box(7);
  text.kind = FrameDraw::Kind::Text;
  window.Draw(Clear());
  window.Draw(text, "SCORE 10");
  window.EndFrame();
  window.ResetCounts();
  window.Draw(Clear());
  window.Draw(text, "SCORE 20");
  window.EndFrame();
  EXPECT_EQ(window.made(), 2) << "new text is drawn";
  EXPECT_EQ(window.Pixels().back().text, "SCORE 20");

  FrameDraw dimmer = text;
  dimmer.red = 128;
  window.ResetCounts();
  window.Draw(Clear());
  window.Draw(dimmer, "SCORE 20");
  window.EndFrame();
  EXPECT_EQ(window.made(), 2) << "a changed brightness is drawn";
}

TEST(FrameRecallTest, ForgettingDrawsTheNextFrameWhole) {
  FrameRecall recall;
  ModelWindow window(recall);
  std::vector<Made> expected;
  DrawFrame(window, Scene(10), &expected);
  DrawFrame(window, Scene(10), &expected);
  recall.Forget();  // pictures reloaded: handle 3 may be another picture now
  window.ResetCounts();
  DrawFrame(window, Scene(10), &expected);
  EXPECT_EQ(window.made(), 11);
  EXPECT_EQ(window.Pixels(), expected);
}

// Frames made from the last one by the changes the game makes (a draw changed, draws added
// or dropped at the end, the clear left out, a new scene), with the pixels read part-way
// through some frames: every frame must end with the pixels of drawing it whole.
TEST(FrameRecallTest, EveryFrameEndsWithThePixelsOfDrawingItWhole) {
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto chance = [&random](int percent) {
      return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    const auto pick = [&random](int below) {
      return std::uniform_int_distribution<int>(0, below - 1)(random);
    };
    FrameRecall recall;
    ModelWindow window(recall);
    std::vector<Made> expected;
    std::vector<FrameDraw> frame = Scene(30);
    int next = 100;
    for (int f = 0; f < 400; ++f) {
      if (chance(30)) frame[1 + pick(static_cast<int>(frame.size()) - 1)] = Box(next++);
      if (chance(10)) frame.push_back(Box(next++));
      if (chance(10) && frame.size() > 3) frame.pop_back();
      if (chance(5)) frame = Scene(5 + pick(40), next += 100);
      std::vector<FrameDraw> drawn = frame;
      if (chance(5)) drawn.erase(drawn.begin());  // no clear this time
      if (chance(5)) drawn.clear();               // the last frame shown again
      const int readAt = chance(20) && !drawn.empty() ? pick(static_cast<int>(drawn.size())) : -1;
      for (int i = 0; i < static_cast<int>(drawn.size()); ++i) {
        const FrameDraw& draw = drawn[static_cast<std::size_t>(i)];
        if (draw.kind == FrameDraw::Kind::Clear) {
          expected.clear();
        } else {
          expected.push_back(Made{false, draw.x1, {}});
        }
        window.Draw(draw);
        if (i == readAt) {
          window.Settle();
          ASSERT_EQ(window.Pixels(), expected) << "frame " << f << ", read after draw " << i;
        }
      }
      if (chance(3)) {
        window.Settle();
        recall.Forget();
      }
      window.EndFrame(!chance(3));
      ASSERT_EQ(window.Pixels(), expected) << "frame " << f;
    }
  }
}

}  // namespace
