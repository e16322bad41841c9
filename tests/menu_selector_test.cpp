// The menu cursor: weighted positions, wrap, travel at a fixed rate, exact arrival, jumps by
// direct assignment and the move sound.
#include "ui/menu_selector.h"

#include <gtest/gtest.h>

#include <vector>

#include "menus_fixture.h"

namespace {

using menus_test::MenusFixture;

class MenuSelectorTest : public MenusFixture {
 protected:
  // Sets up count items, gives the first weights.size() items their weights, and attaches cursor18
  // as the move sound so that SoundsPlayed(cursor18) counts each sounded move.
  MenuSelector Make(int count, std::vector<double> weights = {}) {
    MenuSelector selector;
    selector.Setup(count);
    for (int i = 0; i < static_cast<int>(weights.size()); ++i) {
      selector.SetWeight(i, weights[static_cast<std::size_t>(i)]);
    }
    selector.moveSound = &cursor18;
    return selector;
  }

  // Advances until the cursor rests (at most `limit` frames); returns the frames taken and
  // collects every shown value on the way.
  static int Settle(MenuSelector& selector, std::vector<double>* path = nullptr, int limit = 100) {
    int frames = 0;
    // The frame count covers only Advance calls made here, so callers add any frame they advanced
    // themselves; limit keeps a cursor that never rests from hanging the test.
    while (!selector.IsAtRest() && frames < limit) {
      selector.Advance(0.2);
      ++frames;
      if (path != nullptr) path->push_back(selector.shown);
    }
    return frames;
  }
};

TEST_F(MenuSelectorTest, PositionsAreSumsOfTheWeightsBefore) {
  const MenuSelector selector = Make(6, {1, 2, 1, 1, 2, 1});
  // Each position is the running sum of the weights before it: 0, 0+1, 1+2=3, 3+1=4, 4+1=5, 5+2=7.
  const double expected[] = {0, 1, 3, 4, 5, 7};
  for (int i = 0; i < 6; ++i) {
    EXPECT_DOUBLE_EQ(selector.PositionOf(i), expected[i]) << "item " << i;
  }
}

TEST_F(MenuSelectorTest, MoveTravelsAtTheRateAndArrivesExactly) {
  MenuSelector selector = Make(6, {1, 2, 1, 1, 2, 1});
  selector.Move(+1);
  EXPECT_EQ(selector.current, 1);
  EXPECT_EQ(selector.target, 1);
  EXPECT_FALSE(selector.IsAtRest());
  EXPECT_EQ(SoundsPlayed(cursor18), 1);

  selector.Advance(0.2);  // the first step happens in the frame of the input
  EXPECT_DOUBLE_EQ(selector.shown, 0.2);
  // A gap of weight 1 at 0.2 a frame is 1/0.2 = 5 frames; the range of 4 to 5 leaves room for
  // rounding in the summed steps.
  const int frames = 1 + Settle(selector);
  EXPECT_GE(frames, 4);
  EXPECT_LE(frames, 5);
  EXPECT_EQ(selector.shown, 1.0);  // exact: arrival stores the position itself
  EXPECT_TRUE(selector.IsAtRest());

  // A gap of weight 2 takes about twice as long.
  selector.Move(+1);
  // From position 1 to 3 is a gap of 2, so 2/0.2 = 10 frames, again with one frame of slack.
  const int longFrames = Settle(selector);
  EXPECT_GE(longFrames, 9);
  EXPECT_LE(longFrames, 10);
  EXPECT_EQ(selector.shown, 3.0);
  EXPECT_EQ(SoundsPlayed(cursor18), 2);
}

TEST_F(MenuSelectorTest, WrapsBothWaysAndTravelsAcrossTheWholeList) {
  MenuSelector selector = Make(3);
  // From item 0, -1 wraps to the last item, yet the shown value travels forward from 0 to 2 rather
  // than jumping.
  selector.Move(-1);
  EXPECT_EQ(selector.current, 2);
  std::vector<double> path;
  Settle(selector, &path);
  ASSERT_FALSE(path.empty());
  for (std::size_t i = 1; i < path.size(); ++i) {
    EXPECT_GT(path[i], path[i - 1]) << "travels down through every position";
  }
  EXPECT_EQ(selector.shown, 2.0);

  // From the last item, +1 wraps to item 0 and the shown value runs back from 2 to 0.
  selector.Move(+1);
  EXPECT_EQ(selector.current, 0);
  path.clear();
  Settle(selector, &path);
  for (std::size_t i = 1; i < path.size(); ++i) {
    EXPECT_LT(path[i], path[i - 1]) << "travels back up";
  }
  EXPECT_EQ(selector.shown, 0.0);
  EXPECT_EQ(SoundsPlayed(cursor18), 2);
}

TEST_F(MenuSelectorTest, MoveWhileTravellingIsIgnored) {
  MenuSelector selector = Make(3);
  selector.Move(+1);
  selector.Advance(0.2);
  // Both moves come while the cursor is still travelling, so neither changes current or target,
  // and neither plays a sound.
  selector.Move(+1);
  selector.Move(-1);
  EXPECT_EQ(selector.current, 1);
  EXPECT_EQ(selector.target, 1);
  EXPECT_EQ(SoundsPlayed(cursor18), 1);
}

TEST_F(MenuSelectorTest, WithoutWrapTheEndsHoldSilently) {
  MenuSelector selector = Make(3);
  selector.wrap = false;
  selector.Move(-1);
  EXPECT_EQ(selector.current, 0);
  EXPECT_TRUE(selector.IsAtRest());
  // Setting current, target and shown together puts the cursor at rest on the last item without a
  // move, so the next Move tests the end itself.
  selector.current = selector.target = 2;
  selector.shown = 2.0;
  selector.Move(+1);
  EXPECT_EQ(selector.current, 2);
  EXPECT_EQ(SoundsPlayed(cursor18), 0);
}

TEST_F(MenuSelectorTest, OneItemWrapsOntoItselfWithoutSound) {
  MenuSelector selector = Make(0);  // Setup(0) gives one item
  EXPECT_EQ(selector.itemCount, 1);
  EXPECT_EQ(selector.weights.size(), 1u);
  selector.Move(+1);
  selector.Move(-1);
  EXPECT_EQ(selector.current, 0);
  EXPECT_EQ(SoundsPlayed(cursor18), 0);
}

TEST_F(MenuSelectorTest, DirectAssignmentArrivesAtOnceWithoutSound) {
  MenuSelector selector = Make(6, {1, 2, 1, 1, 2, 1});
  // Only current changes here; the next Advance sets shown to PositionOf(5) = 7 and target to 5 in
  // one frame.
  selector.current = 5;
  selector.Advance(0.2);
  EXPECT_EQ(selector.shown, 7.0);
  EXPECT_EQ(selector.target, 5);
  EXPECT_TRUE(selector.IsAtRest());
  EXPECT_EQ(SoundsPlayed(cursor18), 0);
}

TEST_F(MenuSelectorTest, WeightsOutsideTheListAreIgnoredAndSetupResetsThem) {
  MenuSelector selector = Make(3, {2, 2, 2});
  // Indexes -1 and 3 are outside three items, so PositionOf(2) stays 2+2 = 4.
  selector.SetWeight(-1, 5.0);
  selector.SetWeight(3, 5.0);
  EXPECT_DOUBLE_EQ(selector.PositionOf(2), 4.0);
  // Setup sets every weight back to 1, so item 3 of four sits at 3.
  selector.Setup(4);
  EXPECT_EQ(selector.itemCount, 4);
  EXPECT_DOUBLE_EQ(selector.PositionOf(3), 3.0);
}

TEST_F(MenuSelectorTest, NoMoveSoundWhenSoundEffectsAreOff) {
  // With sound effects off the cursor still moves, but no PlaySound call is made.
  Framework::Application::GetInstance().seEnabled = false;
  MenuSelector selector = Make(3);
  selector.Move(+1);
  EXPECT_EQ(selector.current, 1);
  EXPECT_EQ(rec->CountNamed("PlaySound"), 0);
}

TEST_F(MenuSelectorTest, MoveSoundPlaysAtTheEffectVolume) {
  Framework::Application::GetInstance().seVolume = 64;
  MenuSelector selector = Make(3);
  selector.Move(+1);
  // The volume is set once, for the cursor18 handle, from the application's effect volume.
  const auto volumes = Calls("SetSoundVolume");
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ(volumes[0], Call::SetSoundVolume(64, cursor18.handle));
}

}  // namespace
