// Frame pacing: the logic clock (60 steps per second of real time) and the frames-per-second
// count.
#include "framework/frame_pacer.h"

#include <algorithm>

#include "framework/application.h"
#include "platform/platform.h"

namespace Framework {
namespace {

constexpr std::int64_t MaxOwedTicks = FramePacer::MaxStepsPerFrame * FramePacer::StepTicks;

}  // namespace

std::int64_t FramePacer::ReadClock() { return Platform::Get().GetMilliseconds(); }

int FramePacer::TakeDueSteps(std::int64_t now) {
  if (clockSeen) {
    // The platform clock counts up to 2^31 - 1 ms and then starts again at 0 (after about
    // 24.8 days). A clock below the previous reading can only mean that wrap: one step's
    // time is taken to have passed, so the game neither stalls nor races.
    const std::int64_t elapsed =
        now >= lastClock ? now - lastClock : StepTicks / TicksPerMillisecond;
    owedTicks += elapsed * TicksPerMillisecond;
  }
  lastClock = now;
  clockSeen = true;
  // The backlog beyond a frame's worth of steps is dropped, not caught up later.
  owedTicks = std::min(owedTicks, MaxOwedTicks);
  int steps = 0;
  while (steps < MaxStepsPerFrame &&
         owedTicks >= StepTicks - (steps == 0 ? FirstStepEarlyTicks : NextStepEarlyTicks)) {
    owedTicks -= StepTicks;
    ++steps;
  }
  return steps;
}

void FramePacer::Restart(std::int64_t now) {
  owedTicks = StepTicks;
  lastClock = now;
  clockSeen = true;
}

std::int64_t FramePacer::MillisecondsUntilNextStep(std::int64_t now) const {
  std::int64_t owed = owedTicks;
  if (clockSeen && now >= lastClock) owed += (now - lastClock) * TicksPerMillisecond;
  const std::int64_t missing = StepTicks - FirstStepEarlyTicks - owed;
  if (missing <= 0) return 0;
  return (missing + TicksPerMillisecond - 1) / TicksPerMillisecond;
}

void FramePacer::CountFrame(std::int64_t now, Application& application) {
  ++framesThisSecond;
  // A clock below the start of the counting window has wrapped: the window closes.
  if (now < secondStart || now >= secondStart + 1000) {
    lastFps = framesThisSecond;
    framesThisSecond = 0;
    secondStart = now;
  }
  application.measuredFps = lastFps;
}

}  // namespace Framework
