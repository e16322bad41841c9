// Tests of the frame pacer: which passes become frames with and without timer pacing, the
// frames-per-second count, and the clock's wrap, driven by the virtual clock.
#include "framework/frame_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "shell_fixture.h"

namespace {

class PacerTest : public ShellTest::PlatformTest {
 protected:
  bool PassAt(std::int32_t clock) {
    rec->clock = clock;
    return pacer.IsFrameDue(app);
  }

  Framework::FramePacer pacer;
};

TEST_F(PacerTest, TimedPassesFiveMillisecondsApartBecomeFramesEveryTwenty) {
  app.timerPacing = true;
  constexpr std::int32_t start = 500000;
  std::vector<int> frames;
  for (int offset = 0; offset <= 100; offset += 5) {
    if (PassAt(start + offset)) frames.push_back(offset);
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 20, 40, 60, 80, 100}));
  EXPECT_EQ(pacer.lastFrame, start + 100);
}

TEST_F(PacerTest, UntimedEveryPassIsAFrameAndLastFrameStays) {
  app.timerPacing = false;
  pacer.lastFrame = 1234;
  for (std::int32_t clock = 500000; clock < 500010; ++clock) {
    EXPECT_TRUE(PassAt(clock)) << clock;
  }
  EXPECT_EQ(pacer.lastFrame, 1234);
}

TEST_F(PacerTest, FirstCallOfTheRunShowsOneFramePerSecond) {
  for (const bool timed : {true, false}) {
    pacer = {};
    app.timerPacing = timed;
    app.measuredFps = 0;
    EXPECT_TRUE(PassAt(86400000));
    EXPECT_EQ(app.measuredFps, 1) << timed;
    EXPECT_EQ(pacer.secondStart, 86400000);
  }
}

TEST_F(PacerTest, PassThatIsNotAFrameChangesNoCounter) {
  app.timerPacing = true;
  ASSERT_TRUE(PassAt(500000));
  ASSERT_TRUE(PassAt(500016));
  app.measuredFps = 77;  // so a copy would show
  const Framework::FramePacer before = pacer;
  EXPECT_FALSE(PassAt(500031));
  EXPECT_EQ(pacer.framesThisSecond, before.framesThisSecond);
  EXPECT_EQ(pacer.lastFps, before.lastFps);
  EXPECT_EQ(pacer.lastFrame, before.lastFrame);
  EXPECT_EQ(pacer.secondStart, before.secondStart);
  EXPECT_EQ(app.measuredFps, 77);
}

TEST_F(PacerTest, WindowCountsFramesUpToAndIncludingTheOneThatClosesIt) {
  app.timerPacing = false;
  ASSERT_TRUE(PassAt(500000));  // closes the first window at once
  for (std::int32_t clock = 500001; clock < 501000; ++clock) {
    ASSERT_TRUE(PassAt(clock));
    ASSERT_EQ(app.measuredFps, 1);
  }
  ASSERT_TRUE(PassAt(501000));  // 1000 frames from 500001 to 501000
  EXPECT_EQ(app.measuredFps, 1000);
  EXPECT_EQ(pacer.framesThisSecond, 0);
  EXPECT_EQ(pacer.secondStart, 501000);
}

TEST_F(PacerTest, PeriodNearTheTopOfTheClockIsComputedWithoutOverflow) {
  app.timerPacing = true;
  constexpr std::int32_t top = 2147483647;
  ASSERT_TRUE(PassAt(top - 10));
  EXPECT_FALSE(PassAt(top));  // lastFrame + 16 lies beyond the 32-bit range
  EXPECT_EQ(pacer.lastFrame, top - 10);
}

TEST_F(PacerTest, ClockWrapCountsAsADueFrameAndClosesTheWindow) {
  app.timerPacing = true;
  constexpr std::int32_t top = 2147483647;
  ASSERT_TRUE(PassAt(top - 500));
  ASSERT_TRUE(PassAt(top - 100));
  ASSERT_EQ(pacer.framesThisSecond, 1);

  EXPECT_TRUE(PassAt(3));  // the clock started again at 0
  EXPECT_EQ(pacer.lastFrame, 3);
  EXPECT_EQ(pacer.secondStart, 3);
  EXPECT_EQ(app.measuredFps, 2);  // the frame at top - 100 and this one

  EXPECT_FALSE(PassAt(10));  // pacing goes on from the new clock
  EXPECT_TRUE(PassAt(19));
}

}  // namespace
