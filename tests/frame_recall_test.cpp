// FrameRecall decides which draws of a frame to make, hold or take from kept pixels. Played
// against a model window whose "pixels" are the list of draws made since the last clear, every
// frame must end with exactly the pixels that drawing it from the start gives, whatever the
// frames before were; and frames that repeat must in fact be spared their draws.
#include "platform/render/frame_recall.h"

#include <gtest/gtest.h>

#include <functional>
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
      Make(recall_.Draw(i), std::string(recall_.Text(i)));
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

// Every field of a draw tells two draws apart, both as values and to FrameRecall: a draw that
// differs in any one field from the last frame's is made again.
TEST(FrameRecallTest, EveryFieldOfADrawTellsDrawsApart) {
  struct Field {
    const char* name;
    std::function<void(FrameDraw&)> change;
  };
  const std::vector<Field> fields{
      {"kind", [](FrameDraw& d) { d.kind = FrameDraw::Kind::MirroredPicture; }},
      {"red", [](FrameDraw& d) { d.red = 1; }},
      {"green", [](FrameDraw& d) { d.green = 1; }},
      {"blue", [](FrameDraw& d) { d.blue = 1; }},
      {"blend", [](FrameDraw& d) { d.blend = Platform::BlendMode::Additive; }},
      {"parameter", [](FrameDraw& d) { d.parameter = 1; }},
      {"fontSize", [](FrameDraw& d) { d.fontSize = 24; }},
      {"fontType", [](FrameDraw& d) { d.fontType = 2; }},
      {"x1", [](FrameDraw& d) { d.x1 += 1; }},
      {"y1", [](FrameDraw& d) { d.y1 = 1; }},
      {"x2", [](FrameDraw& d) { d.x2 = 1; }},
      {"y2", [](FrameDraw& d) { d.y2 = 1; }},
      {"left", [](FrameDraw& d) { d.left = 0.5F; }},
      {"top", [](FrameDraw& d) { d.top = 0.5F; }},
      {"width", [](FrameDraw& d) { d.width = 0.5F; }},
      {"height", [](FrameDraw& d) { d.height = 0.5F; }},
      {"pivotX", [](FrameDraw& d) { d.pivotX = 0.5F; }},
      {"pivotY", [](FrameDraw& d) { d.pivotY = 0.5F; }},
      {"pivoted", [](FrameDraw& d) { d.pivoted = true; }},
      {"angle", [](FrameDraw& d) { d.angle = 0.25; }},
      {"handle", [](FrameDraw& d) { d.handle = 3; }},
      {"transparent", [](FrameDraw& d) { d.transparent = true; }},
      {"mirror", [](FrameDraw& d) { d.mirror = true; }},
      {"filled", [](FrameDraw& d) { d.filled = true; }},
      {"color", [](FrameDraw& d) { d.color = 0x010203; }},
      {"edgeColor", [](FrameDraw& d) { d.edgeColor = 0x010203; }},
  };
  // A field added to FrameDraw belongs in the table above; this size is the reminder.
  static_assert(sizeof(FrameDraw) == 88, "add the new field of FrameDraw to this table");
  for (const Field& field : fields) {
    SCOPED_TRACE(field.name);
    const FrameDraw before = Box(7);
    FrameDraw after = before;
    field.change(after);
    EXPECT_NE(before, after);
    EXPECT_EQ(before, Box(7));

    FrameRecall recall;
    ModelWindow window(recall);
    window.Draw(Clear());
    window.Draw(before);
    window.EndFrame();
    window.ResetCounts();
    window.Draw(Clear());
    window.Draw(after);
    window.EndFrame();
    EXPECT_EQ(window.made(), 2) << "the changed draw is made again";
  }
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

// ---- Frames made only where they differ ----

// A window of GridWidth x GridHeight pixels, each holding the ids of the boxes drawn over it
// since the last clear, in order: the same draws in the same order give the same pixels.
constexpr int GridWidth = 16;
constexpr int GridHeight = 12;
using Grid = std::vector<std::vector<int>>;

// A box covering x, y to x + w, y + h; its id tells it apart.
FrameDraw Rect(int id, int x, int y, int w, int h) {
  FrameDraw draw;
  draw.kind = FrameDraw::Kind::Box;
  draw.color = static_cast<Platform::Color>(id);
  draw.x1 = x;
  draw.y1 = y;
  draw.x2 = x + w;
  draw.y2 = y + h;
  return draw;
}

// A box blended over the whole grid: a fade, a new id for each step of it.
FrameDraw Fade(int id) {
  FrameDraw draw = Rect(id, 0, 0, GridWidth, GridHeight);
  draw.filled = true;
  draw.blend = Platform::BlendMode::Alpha;
  draw.parameter = 128;
  return draw;
}

SDL_Rect Bounds(const FrameDraw& draw) {
  if (draw.kind == FrameDraw::Kind::Clear) return SDL_Rect{0, 0, GridWidth, GridHeight};
  return SDL_Rect{draw.x1, draw.y1, draw.x2 - draw.x1, draw.y2 - draw.y1};
}

void Paint(Grid* grid, const FrameDraw& draw) {
  for (int y = 0; y < GridHeight; ++y) {
    for (int x = 0; x < GridWidth; ++x) {
      std::vector<int>& pixel = (*grid)[static_cast<std::size_t>(y * GridWidth + x)];
      if (draw.kind == FrameDraw::Kind::Clear) {
        pixel.clear();
      } else if (x >= draw.x1 && x < draw.x2 && y >= draw.y1 && y < draw.y2) {
        pixel.push_back(static_cast<int>(draw.color));
      }
    }
  }
}

Grid Drawn(const std::vector<FrameDraw>& frame) {
  Grid grid(GridWidth * GridHeight);
  for (const FrameDraw& draw : frame) Paint(&grid, draw);
  return grid;
}

// What the platform does for FrameRecall with measuring on, on the grid's pixels.
class GridWindow {
 public:
  explicit GridWindow(FrameRecall& recall) : recall_(recall) {
    recall_.SetMeasure([](const FrameDraw& draw, std::string_view) { return Bounds(draw); },
                       GridWidth, GridHeight);
  }

  void Draw(const FrameDraw& draw) {
    const FrameRecall::Step step = recall_.Add(draw);
    Follow(step);
    if (!step.hold) Make(draw);
  }
  void Settle() { Follow(recall_.Settle()); }
  void EndFrame(bool mayRecall = true) {
    Settle();
    recall_.EndFrame(mayRecall);
  }
  void DrawFrame(const std::vector<FrameDraw>& frame) {
    for (const FrameDraw& draw : frame) Draw(draw);
    EndFrame();
  }

  const Grid& Pixels() const { return pixels_; }
  // Whether the pixels under a closing fade are kept aside when the step leaves the choice (the
  // platform may lack the memory); the platform letting them go.
  void SetKeepsUnfaded(bool keeps) { keepsUnfaded_ = keeps; }
  void DropUnfaded() { recall_.ForgetUnfaded(); }
  int made() const { return made_; }
  int spared() const { return spared_; }
  void ResetCounts() { made_ = spared_ = 0; }

 private:
  void Follow(const FrameRecall::Step& step) {
    if (step.sparse) {
      ASSERT_TRUE(hasKept_);
      ++spared_;
      CopyRegion(kept_, &pixels_);
      for (const std::uint32_t index : recall_.Only()) Make(recall_.Draw(index));
      if (step.underFade) MakeFade(step.unfadedWhole);
      return;
    }
    if (step.restore) {
      ASSERT_TRUE(hasKept_) << "put back pixels that were never kept";
      pixels_ = kept_;
    }
    for (std::size_t i = step.replayFrom; i < step.replayTo; ++i) Make(recall_.Draw(i));
    if (step.keep) {
      kept_ = pixels_;
      hasKept_ = true;
      recall_.Kept();
    }
  }
  void Make(const FrameDraw& draw) {
    ++made_;
    Paint(&pixels_, draw);
  }
  // Copies the pixels within the step's region.
  void CopyRegion(const Grid& from, Grid* to) const {
    for (const SDL_Rect& rect : recall_.Region().Rects()) {
      for (int y = rect.y; y < rect.y + rect.h; ++y) {
        for (int x = rect.x; x < rect.x + rect.w; ++x) {
          const auto at = static_cast<std::size_t>(y * GridWidth + x);
          (*to)[at] = from[at];
        }
      }
    }
  }
  // The frame's closing fade, over the pixels under it: those of the window within the region
  // (everywhere when whole), those kept under the last fade elsewhere.
  void MakeFade(bool whole) {
    const FrameDraw& fade = recall_.Draw(recall_.DrawCount() - 1);
    if (!whole) {
      ASSERT_TRUE(hasUnfaded_) << "pixels under a fade used without being kept";
      CopyRegion(pixels_, &unfaded_);
    } else if (keepsUnfaded_) {
      unfaded_ = pixels_;
    } else {
      recall_.ForgetUnfaded();
      Make(fade);
      return;
    }
    hasUnfaded_ = true;
    recall_.UnfadedKept();
    pixels_ = unfaded_;
    Make(fade);
  }

  FrameRecall& recall_;
  Grid pixels_ = Grid(GridWidth * GridHeight);
  Grid kept_;
  bool hasKept_ = false;
  Grid unfaded_;
  bool hasUnfaded_ = false;
  bool keepsUnfaded_ = true;
  int made_ = 0;
  int spared_ = 0;
};

// A menu: a backdrop, a band that pulses (a new id each frame) on the second row, then a line
// of text on each row.
std::vector<FrameDraw> Menu(int pulse) {
  std::vector<FrameDraw> frame{Clear(), Rect(1, 0, 0, GridWidth, GridHeight),
                               Rect(1000 + pulse, 0, 2, GridWidth, 2)};
  for (int row = 0; row < 6; ++row) frame.push_back(Rect(10 + row, 1, row * 2, 6, 2));
  return frame;
}

// Draws six frames, each checked against drawing it whole; once the pixels are kept (from the
// fourth frame on) each must be made only where it differs, with `made` draws.
void ExpectMadeWhereTheyDiffer(const std::function<std::vector<FrameDraw>(int)>& frameAt, int made,
                               const char* what) {
  FrameRecall recall;
  GridWindow window(recall);
  for (int step = 0; step < 6; ++step) {
    window.ResetCounts();
    window.DrawFrame(frameAt(step));
    ASSERT_EQ(window.Pixels(), Drawn(frameAt(step))) << "step " << step;
    if (step >= 3) {
      EXPECT_EQ(window.spared(), 1) << "step " << step;
      EXPECT_EQ(window.made(), made) << what << ", step " << step;
    }
  }
}

TEST(FrameRecallTest, APulsingBandRedrawsOnlyTheDrawsOverIt) {
  ExpectMadeWhereTheyDiffer(Menu, 2, "the band and the one line over it");
}

// A draw that touches the region only once another draw made whole has grown it must be
// made too, even though it comes before that draw: putting back the region would otherwise
// take its pixels away.
TEST(FrameRecallTest, DrawsReachedThroughOthersAreMadeToo) {
  ExpectMadeWhereTheyDiffer(
      [](int step) {
        return std::vector<FrameDraw>{Clear(),
                                      Rect(1, 14, 10, 2, 2),             // stays, out of the way
                                      Rect(100 + step % 2, 5, 5, 2, 2),  // changes every frame
                                      Rect(2, 0, 0, 3, 3),               // touches only draw 4
                                      Rect(3, 2, 2, 4, 4),  // touches draw 3 and the change
                                      Rect(4, 10, 0, 2, 2)};
      },
      3, "the change and draws 3 and 4");
}

// A board: a backdrop, a row of cells, and a bar over two of them that pulses every frame.
// A card turning anywhere on the board must not cost a frame drawn whole once the pixels have
// been kept before the first card that turned: the pixels stay kept there while the bar pulses
// on its own, since the bar's frames make little before it.
TEST(FrameRecallTest, PixelsKeptEarlyServeChangesFurtherOn) {
  const auto board = [](int pulse, int turning, int turn) {
    std::vector<FrameDraw> frame{Clear(), Rect(1, 0, 0, GridWidth, GridHeight)};
    for (int cell = 0; cell < 8; ++cell) {
      frame.push_back(Rect(cell == turning ? 500 + turn : 10 + cell, cell * 2, 4, 2, 2));
    }
    frame.push_back(Rect(1000 + pulse, 12, 0, 4, GridHeight));  // over cells 6 and 7
    return frame;
  };
  FrameRecall recall;
  GridWindow window(recall);
  int pulse = 0;
  const auto play = [&](int turning, int frames) {
    for (int turn = 0; turn < frames; ++turn, ++pulse) {
      window.ResetCounts();
      window.DrawFrame(board(pulse, turning, turn));
      ASSERT_EQ(window.Pixels(), Drawn(board(pulse, turning, turn)));
    }
  };
  play(-1, 4);  // the bar alone
  play(2, 3);   // a card turns: the pixels are kept before it
  play(-1, 4);  // the bar alone again
  for (const int cell : {5, 3, 6}) {
    for (int turn = 0; turn < 3; ++turn, ++pulse) {
      SCOPED_TRACE("cell " + std::to_string(cell) + ", turn " + std::to_string(turn));
      window.ResetCounts();
      window.DrawFrame(board(pulse, cell, turn));
      ASSERT_EQ(window.Pixels(), Drawn(board(pulse, cell, turn)));
      EXPECT_EQ(window.spared(), 1);
      EXPECT_LE(window.made(), 5) << "the cards that changed, the bar and the cells under it";
    }
  }
}

// The board fading out while a card still falls: once the pixels under the fade are kept, each
// frame makes only the falling card and what it touches, then the fade from those pixels; and
// once the card has landed, the fade alone.
TEST(FrameRecallTest, AFadeOverAChangingFrameIsMadeOnlyWhereItDiffers) {
  const auto board = [](int step) {
    std::vector<FrameDraw> frame{Clear(), Rect(1, 0, 0, GridWidth, GridHeight)};
    for (int cell = 0; cell < 8; ++cell) frame.push_back(Rect(10 + cell, cell * 2, 8, 2, 2));
    frame.push_back(Rect(2, 0, 0, 4, 2));                   // a panel
    frame.push_back(Rect(3, 12, std::min(step, 6), 2, 2));  // the falling card, landed at 6
    frame.push_back(Fade(1000 + step));
    return frame;
  };
  FrameRecall recall;
  GridWindow window(recall);
  window.DrawFrame(board(0));
  for (int step = 1; step < 12; ++step) {
    window.ResetCounts();
    window.DrawFrame(board(step));
    ASSERT_EQ(window.Pixels(), Drawn(board(step))) << "step " << step;
    if (step >= 3) {
      EXPECT_EQ(window.spared(), 1) << "step " << step;
      const int most = step <= 6 ? 4 : 1;  // the card, the backdrop and a cell under it; the fade
      EXPECT_LE(window.made(), most) << "step " << step;
    }
  }
}

// As above, on the grid: random frames changed as the game changes them (a draw moved or
// replaced, draws added or dropped, a new scene, the last frame shown again), read part-way
// through at times. Every frame must end with the pixels of drawing it whole, and most frames
// must have been made only where they differed.
TEST(FrameRecallTest, FramesMadeOnlyWhereTheyDifferEndWithThePixelsOfDrawingThemWhole) {
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto chance = [&random](int percent) {
      return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    const auto pick = [&random](int below) {
      return std::uniform_int_distribution<int>(0, below - 1)(random);
    };
    int next = 100;
    const auto box = [&] {
      const int x = pick(GridWidth);
      const int y = pick(GridHeight);
      return Rect(next++, x, y, 1 + pick(GridWidth - x), 1 + pick(std::min(4, GridHeight - y)));
    };
    const auto scene = [&] {
      std::vector<FrameDraw> frame{Clear()};
      for (int i = 5 + pick(30); i > 0; --i) frame.push_back(box());
      return frame;
    };
    FrameRecall recall;
    GridWindow window(recall);
    std::vector<FrameDraw> frame = scene();
    int spared = 0;
    int fadeFrames = 0;
    for (int f = 0; f < 600; ++f) {
      if (chance(60)) frame[1 + pick(static_cast<int>(frame.size()) - 1)] = box();
      if (chance(20)) frame[1 + pick(static_cast<int>(frame.size()) - 1)] = box();
      if (chance(8)) frame.push_back(box());
      if (chance(8) && frame.size() > 3) frame.pop_back();
      if (chance(3)) frame = scene();
      std::vector<FrameDraw> drawn = frame;
      // Now and then a fade over the whole frame, at the end or part-way through.
      if (fadeFrames > 0 || chance(4)) {
        fadeFrames = fadeFrames > 0 ? fadeFrames - 1 : 10 + pick(30);
        const auto at =
            chance(10) ? drawn.begin() + 1 + pick(static_cast<int>(drawn.size()) - 1) : drawn.end();
        drawn.insert(at, Fade(chance(70) ? next++ : 99));
      }
      window.SetKeepsUnfaded(!chance(10));
      if (chance(3)) window.DropUnfaded();
      if (chance(3)) drawn.clear();  // the last frame shown again
      const int readAt = chance(15) && !drawn.empty() ? pick(static_cast<int>(drawn.size())) : -1;
      window.ResetCounts();
      for (int i = 0; i < static_cast<int>(drawn.size()); ++i) {
        window.Draw(drawn[static_cast<std::size_t>(i)]);
        if (i == readAt) {
          window.Settle();
          const std::vector<FrameDraw> sofar(drawn.begin(), drawn.begin() + i + 1);
          ASSERT_EQ(window.Pixels(), Drawn(sofar)) << "frame " << f << ", read after draw " << i;
        }
      }
      if (chance(2)) {
        window.Settle();
        recall.Forget();
      }
      window.EndFrame(!chance(2));
      spared += window.spared();
      if (!drawn.empty()) {
        ASSERT_EQ(window.Pixels(), Drawn(drawn)) << "frame " << f;
      }
    }
    EXPECT_GT(spared, 200) << "frames made only where they differed";
  }
}

}  // namespace
