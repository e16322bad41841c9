// Frame pacing: the logic clock that lets the game advance exactly 60 steps per second of
// real time whatever the display does, and the count of frames shown in the last second.
#pragma once

#include <cstdint>

namespace Framework {

class Application;

struct FramePacer {
  // Every rule of the game counts steps of this rate.
  static constexpr std::int32_t StepsPerSecond = 60;
  // At most this many steps run before a frame is drawn: a display slower than 15 frames per
  // second slows the game down instead of making every frame slower still, and after a stall
  // (window dragged, machine suspended) the game goes on without a burst of catch-up steps.
  static constexpr std::int32_t MaxStepsPerFrame = 4;
  // Logic time is kept in ticks of 1/60 ms, so that one step is exactly StepTicks.
  static constexpr std::int64_t TicksPerMillisecond = StepsPerSecond;
  static constexpr std::int64_t StepTicks = 1000;
  // A frame's first step is let through this much before it is due, and each further step of
  // the same frame this much. Display frames and the millisecond clock wobble by a
  // millisecond or two; without the margins a 60 Hz display would now and then get no step
  // in one frame and two in the next. The rate stays exact (the margins only move the steps'
  // phase), and the smaller margin of further steps keeps a display a little faster than
  // 60 Hz from getting two steps in a frame after one with none.
  static constexpr std::int64_t FirstStepEarlyTicks = 6 * TicksPerMillisecond;
  static constexpr std::int64_t NextStepEarlyTicks = 2 * TicksPerMillisecond;

  std::int32_t framesThisSecond = 0;
  std::int32_t lastFps = 0;
  std::int64_t secondStart = 0;
  // Logic time not yet stepped, in ticks; the first step is due at once.
  std::int64_t owedTicks = StepTicks;
  std::int64_t lastClock = 0;  // clock value of the previous TakeDueSteps
  bool clockSeen = false;      // lastClock holds a reading

  // Reads the platform's millisecond clock (the only place the game does).
  static std::int64_t ReadClock();
  // How many logic steps are due at `now` (0 to MaxStepsPerFrame); they count as run.
  int TakeDueSteps(std::int64_t now);
  // The clock starts again at `now` with one step due at once, as at the start: the time since
  // the last reading (the game was paused) is not owed.
  void Restart(std::int64_t now);
  // Milliseconds from `now` until the next step is due; 0 when one is due.
  std::int64_t MillisecondsUntilNextStep(std::int64_t now) const;
  // Counts one displayed frame and copies the count of the last whole second into
  // application.measuredFps.
  void CountFrame(std::int64_t now, Application& application);
};

}  // namespace Framework
