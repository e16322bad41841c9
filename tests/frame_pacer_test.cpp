// Tests of the frame pacer: the logic clock gives 60 steps per second of real time whatever
// the display's rate, one step per frame at 60 Hz, a cap after stalls, the clock's wrap, and
// the frames-per-second count.
#include "framework/frame_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/stand_in/virtual_display.h"
#include "shell_fixture.h"

namespace {

using Framework::FramePacer;

class PacerTest : public ShellTest::PlatformTest {
 protected:
  FramePacer pacer;
};

// Steps per displayed frame over `frames` frames of a display at `hz`; *last is the clock at
// the last frame.
std::vector<int> StepsPerFrame(FramePacer& pacer, int hz, int frames, std::int64_t start,
                               std::int64_t* last = nullptr) {
  Platform::VirtualDisplay display(start, hz);
  std::vector<int> steps;
  std::int64_t now = start;
  for (int frame = 0; frame < frames; ++frame) {
    if (last != nullptr) *last = now;
    steps.push_back(pacer.TakeDueSteps(now));
    now = display.FrameShown(now);
  }
  return steps;
}

int Sum(const std::vector<int>& values) {
  int sum = 0;
  for (const int value : values) sum += value;
  return sum;
}

TEST_F(PacerTest, EveryDisplayRateGetsSixtyStepsPerSecond) {
  struct Case {
    int hz;
    int fewest;  // steps in one frame, after the first
    int most;
  };
  const std::vector<Case> cases = {
      {60, 1, 1},  {30, 2, 2}, {20, 3, 3}, {144, 0, 1}, {120, 0, 1},
      {240, 0, 1}, {75, 0, 1}, {50, 1, 2}, {59, 1, 2},  {61, 0, 1},
  };
  for (const auto& c : cases) {
    FramePacer fresh;
    std::int64_t last = 0;
    const std::vector<int> steps = StepsPerFrame(fresh, c.hz, c.hz * 10, 500000, &last);
    EXPECT_EQ(steps.front(), 1) << c.hz << " Hz: the first frame runs the first step";
    // The first step at the start, then one per 1000/60 ms of the clock.
    EXPECT_NEAR(Sum(steps), static_cast<double>(1 + (last - 500000) * 60 / 1000), 1) << c.hz;
    for (std::size_t i = 1; i < steps.size(); ++i) {
      ASSERT_GE(steps[i], c.fewest) << c.hz << " Hz, frame " << i;
      ASSERT_LE(steps[i], c.most) << c.hz << " Hz, frame " << i;
    }
  }
}

TEST_F(PacerTest, SlowDisplayIsCappedAndTheGameSlowsDown) {
  // 10 frames per second would need 6 steps per frame; 4 run.
  const std::vector<int> steps = StepsPerFrame(pacer, 10, 50, 500000);
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_EQ(steps[i], 4) << i;
}

TEST_F(PacerTest, LongStallResumesWithoutABurst) {
  std::int64_t now = 500000;
  for (int frame = 0; frame < 60; ++frame, now += 17) pacer.TakeDueSteps(now);
  now += 10000;  // ten seconds without a frame
  EXPECT_EQ(pacer.TakeDueSteps(now), FramePacer::MaxStepsPerFrame);
  // From then on one step per 60 Hz frame again, no catching up.
  Platform::VirtualDisplay display(now, 60);
  int later = 0;
  for (int frame = 0; frame < 120; ++frame) {
    now = display.FrameShown(now);
    const int steps = pacer.TakeDueSteps(now);
    EXPECT_EQ(steps, 1) << frame;
    later += steps;
  }
  EXPECT_EQ(later, 120);
}

TEST_F(PacerTest, WaitEndsWhenTheNextStepIsDue) {
  // A timer-paced loop: sleep as long as asked, then take the due steps.
  std::int64_t now = 500000;
  int steps = 0;
  int wakes = 0;
  while (now < 510000) {
    const std::int64_t wait = pacer.MillisecondsUntilNextStep(now);
    now += wait;
    const int due = pacer.TakeDueSteps(now);
    EXPECT_EQ(due, 1) << "after waiting " << wait << " ms at " << now;
    steps += due;
    ++wakes;
    const std::int64_t next = pacer.MillisecondsUntilNextStep(now);
    ASSERT_TRUE(next >= 11 && next <= 17) << next << " ms at " << now;
  }
  // The first at the start, then one per 1000/60 ms (the last may come a little early).
  EXPECT_NEAR(steps, 601, 1);
  EXPECT_EQ(wakes, steps);
}

TEST_F(PacerTest, ClockWrapCountsAsOneStepAndPacingGoesOn) {
  constexpr std::int64_t top = 2147483647;
  ASSERT_EQ(pacer.TakeDueSteps(top - 20), 1);
  EXPECT_EQ(pacer.TakeDueSteps(3), 1);  // the clock started again at 0
  EXPECT_EQ(pacer.TakeDueSteps(5), 0);
  EXPECT_EQ(pacer.TakeDueSteps(3 + 17), 1);
}

TEST_F(PacerTest, FirstFrameOfTheRunShowsOneFramePerSecond) {
  app.measuredFps = 0;
  pacer.CountFrame(86400000, app);
  EXPECT_EQ(app.measuredFps, 1);
  EXPECT_EQ(pacer.secondStart, 86400000);
}

TEST_F(PacerTest, WindowCountsFramesUpToAndIncludingTheOneThatClosesIt) {
  pacer.CountFrame(500000, app);  // closes the first window at once
  for (std::int64_t clock = 500001; clock < 501000; ++clock) {
    pacer.CountFrame(clock, app);
    ASSERT_EQ(app.measuredFps, 1);
  }
  pacer.CountFrame(501000, app);  // 1000 frames from 500001 to 501000
  EXPECT_EQ(app.measuredFps, 1000);
  EXPECT_EQ(pacer.framesThisSecond, 0);
  EXPECT_EQ(pacer.secondStart, 501000);
}

TEST_F(PacerTest, ClockWrapClosesTheCountingWindow) {
  constexpr std::int64_t top = 2147483647;
  pacer.CountFrame(top - 500, app);
  pacer.CountFrame(top - 100, app);
  pacer.CountFrame(3, app);
  EXPECT_EQ(pacer.secondStart, 3);
  EXPECT_EQ(app.measuredFps, 2);  // the frame at top - 100 and this one
}

}  // namespace
